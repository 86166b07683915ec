#pragma once
// Script classes: classes defined at run time on a native class, the stand-in for blueprint
// classes. They may add properties, set defaults (applied to each new object after its native
// constructor, overwriting only the fields they set) and override events and interface
// events with callables. Add properties before the class makes its first object.
#include "UObject/Object.h"

namespace UE::CoreUObject
{
// Null (with a log line) when Parent is null or the name is taken in Outer. ClassObjectClass
// chooses the class of the class object itself (a subclass of UBlueprintGeneratedClass whose
// reflected members the class carries); none gives a plain UBlueprintGeneratedClass.
UBlueprintGeneratedClass* CreateScriptClass(UClass* Parent, const TCHAR* Name, UObject* Outer = nullptr, UClass* ClassObjectClass = nullptr);

FProperty* AddScriptPropertyImpl(UClass* Class, FProperty* Property, int32 Size, int32 Alignment);
template <typename T>
FProperty* AddScriptProperty(UClass* Class, FName Name, EPropertyFlags Flags = CPF_None)
{
	return AddScriptPropertyImpl(Class, Private::MakeProperty<T>(Name, Flags, 0), static_cast<int32>(sizeof(T)), static_cast<int32>(alignof(T)));
}

// Imports the value text (the ini form) into the class's default object; false when the class
// has no such property or the text is not a value of it.
bool SetScriptDefault(UClass* Class, FName PropertyName, const TCHAR* ValueText);

// A function of the script's own, without parameters: found by FindFunction and run by
// ProcessEvent as a native one is. Null (with a log line) for a native class or a taken name.
UFunction* AddScriptFunction(UClass* Class, FName FunctionName, UFunction::FScriptCallable Callable);

// Gives a script function made by AddScriptFunction a parameter, in declaration order, before
// it first runs. The callable reads it with Function->GetParam<T>(Parms, Name). Null (with a log
// line) for a native function, a taken name or a function that already has a return value.
FProperty* AddScriptFunctionParamImpl(UFunction* Function, FProperty* Property, int32 Size, int32 Alignment);
template <typename T>
FProperty* AddScriptFunctionParam(UFunction* Function, FName Name)
{
	return AddScriptFunctionParamImpl(Function, Private::MakeProperty<T>(Name, CPF_Parm, 0), static_cast<int32>(sizeof(T)), static_cast<int32>(alignof(T)));
}
// Its return value, "ReturnValue", always the last parameter.
template <typename T>
FProperty* AddScriptFunctionReturn(UFunction* Function)
{
	return AddScriptFunctionParamImpl(Function, Private::MakeProperty<T>(FName(TEXT("ReturnValue")), CPF_Parm | CPF_OutParm | CPF_ReturnParm, 0),
		static_cast<int32>(sizeof(T)), static_cast<int32>(alignof(T)));
}

// Overrides the event of that name (a UEVENT or UINTERFACE_EVENT of a parent or of an
// implemented interface). The callable reads and writes the parameter block through the
// function's properties (Function->GetParam<T>(Parms, TEXT("Name")), "ReturnValue"); it may
// run the native implementation as a script's parent call does:
// Function->GetSuperFunction()->Invoke(Object, Parms).
UFunction* OverrideEvent(UClass* Class, FName EventName, UFunction::FScriptCallable Callable);

// The class implements the interface in script only: Execute_ dispatchers reach its overrides,
// Cast to the native interface gives null.
void ImplementInterfaceInScript(UClass* Class, UClass* InterfaceClass);
}
