#include "ObjectSystem.h"
#include "UObject/ScriptClass.h"
#include "UObject/UnrealType.h"

using namespace UE::CoreUObject::Private;

namespace UE::CoreUObject
{
UBlueprintGeneratedClass* CreateScriptClass(UClass* Parent, const TCHAR* Name, UObject* Outer)
{
	if (!Parent)
	{
		UE_LOG(LogUObject, Error, TEXT("A script class needs a parent class"));
		return nullptr;
	}
	if (!Outer) Outer = GetTransientPackage();
	if (GetHashTables().ByName.Contains(FNameKey{Outer, FName(Name)}))
	{
		UE_LOG(LogUObject, Error, TEXT("Cannot make script class %s: the name is taken in %s"), Name, *Outer->GetPathName());
		return nullptr;
	}
	Parent->EnsureLinked();
	UBlueprintGeneratedClass* Class = NewObject<UBlueprintGeneratedClass>(Outer, FName(Name), RF_Public);
	Class->SetSuperStruct(Parent);
	Class->ClassFlags = (EClassFlags)((Parent->ClassFlags & ~(CLASS_Native | CLASS_Abstract | CLASS_Intrinsic | CLASS_Interface)) | CLASS_Constructed);
	Class->ClassConfigName = Parent->ClassConfigName;
	Class->ClassGeneratedBy = Parent->GetNativeClass();
	Class->SetPropertiesSize(Parent->GetPropertiesSize(), Parent->GetMinAlignment());
	Class->AddToRoot();
	GetHashTables().AllClasses.push_back(Class);
	return Class;
}

FProperty* AddScriptPropertyImpl(UClass* Class, FProperty* Property, int32 Size, int32 Alignment)
{
	if (!Class || Class->IsNative() || Class->HasDefaultObject())
	{
		UE_LOG(LogUObject, Error, TEXT("Property %s can only be added to a script class before its first object"), *Property->GetName());
		delete Property;
		return nullptr;
	}
	Class->EnsureLinked();
	const int32 Offset = (Class->GetPropertiesSize() + Alignment - 1) / Alignment * Alignment;
	Property->SetOffset_Internal(Offset);
	Class->AddCppProperty(Property);
	Class->SetPropertiesSize(Offset + Size, std::max(Class->GetMinAlignment(), Alignment));
	return Property;
}

bool SetScriptDefault(UClass* Class, FName PropertyName, const TCHAR* ValueText)
{
	FProperty* Property = Class ? Class->FindPropertyByName(PropertyName) : nullptr;
	if (!Property || Class->IsNative())
	{
		UE_LOG(LogUObject, Warning, TEXT("No script default %s on %s"), *PropertyName.ToString(), Class ? *Class->GetName() : TEXT("None"));
		return false;
	}
	UObject* CDO = Class->GetDefaultObject();
	if (!CDO || !Property->ImportText_InContainer(ValueText, CDO, CDO, PPF_None)) return false;
	Class->ScriptDefaultProperties.AddUnique(Property);
	return true;
}

UFunction* OverrideEvent(UClass* Class, FName EventName, UFunction::FScriptCallable Callable)
{
	UFunction* Parent = Class && Class->GetSuperClass() ? Class->GetSuperClass()->FindFunctionByName(EventName) : nullptr;
	if (!Parent && Class)
	{
		for (const FImplementedInterface& I : Class->Interfaces)
		{
			if (I.Class && (Parent = I.Class->FindFunctionByName(EventName))) break;
		}
	}
	if (!Class || Class->IsNative() || !Parent)
	{
		UE_LOG(LogUObject, Error, TEXT("Cannot override %s: no such event on the parent class"), *EventName.ToString());
		return nullptr;
	}
	UFunction* Function = NewObject<UFunction>(Class, EventName, RF_Public);
	Function->SetSuperStruct(Parent);
	Function->FunctionFlags = (EFunctionFlags)(Parent->FunctionFlags & ~FUNC_Native);
	Function->ParmsSize = Parent->ParmsSize;
	Function->NumParms = Parent->NumParms;
	Function->ReturnValueOffset = Parent->ReturnValueOffset;
	Function->SetScriptCallable(std::move(Callable));
	Function->AddToRoot();
	Class->AddFunction(Function);
	return Function;
}

void ImplementInterfaceInScript(UClass* Class, UClass* InterfaceClass)
{
	if (!Class || !InterfaceClass || Class->ImplementsInterface(InterfaceClass)) return;
	FImplementedInterface Entry;
	Entry.Class = InterfaceClass;
	Class->Interfaces.Add(Entry);
}
}
