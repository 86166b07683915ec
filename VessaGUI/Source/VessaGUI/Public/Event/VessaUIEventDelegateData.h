#pragma once
// One script target of a UI event delegate: a function of a receiver object, the parameter
// type it takes, and whether it receives the fired value or a fixed value stored with the
// entry. The receiver is given directly (run-time binding) or found again through a binding
// path kept with the entry (a widget, a class, a component index and name), so that events
// authored in a widget asset survive duplication and re-creation of the tree.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectPtr.h"

class UVessaWidget;
class FProperty;

// The value types an event and a target function can carry; the numbers are stored.
UENUM(EVessaUIEventDelegateParameterType, uint8, VessaGUI, None, Empty, Bool, Float, Double, Int8, UInt8, Int16, UInt16,
	Int32, UInt32, Int64, UInt64, Vector2, Vector3, Vector4, Color, LinearColor, Quaternion, String, Asset, VessaWidget,
	PointerEvent, Class, Rotator, Name, Text, Struct)

struct FVessaUIEventDelegateData
{
	USTRUCT_BODY(FVessaUIEventDelegateData, VessaGUI)

	// Whether a live receiver is available now: the cached one, else the binding path's.
	bool ResolveTarget();
	// Whether the cached function may be called on Target as it is.
	bool IsCacheFunctionValid(const UObject* Target) const;
	// Looks the function up by name, checks its signature against ParamType and calls it with
	// Params (the fired value), or with the stored value when Params is null.
	void FindAndExecute(UObject* Target, void* Params);
	// Calls Function on Target with the stored value.
	void ExecuteWithStoredParameter(UObject* Target, UFunction* Function);
	// Calls Function on Target with the fired value; an object value of another class than the
	// parameter's is handed over as null.
	void ExecuteWithArgument(UObject* Target, UFunction* Function, void* Params);

	// The binding path.
	UPROPERTY(HelperWidget)
	TObjectPtr<UVessaWidget> HelperWidget;
	UPROPERTY(HelperClass)
	TObjectPtr<UClass> HelperClass;
	UPROPERTY(HelperComponentIndex)
	int32 HelperComponentIndex = -1;
	UPROPERTY(HelperComponentName)
	FName HelperComponentName;
	// The receiver: given by AddTarget, or the last result of resolving the path.
	UPROPERTY(TargetObject, CPF_Transient)
	TObjectPtr<UObject> TargetObject;
	UPROPERTY(FunctionName)
	FName FunctionName;
	UPROPERTY(ParamType)
	EVessaUIEventDelegateParameterType ParamType = EVessaUIEventDelegateParameterType::None;
	// The stored value: raw little-endian bytes, or the archive form of strings, names, texts.
	UPROPERTY(ParamBuffer)
	TArray<uint8> ParamBuffer;
	UPROPERTY(StructValue)
	FString StructValue;
	UPROPERTY(StructValueType)
	TObjectPtr<UScriptStruct> StructValueType;
	UPROPERTY(ReferenceObject)
	TObjectPtr<UObject> ReferenceObject;
	UPROPERTY(bUseNativeParameter)
	bool bUseNativeParameter = false;
	UPROPERTY(CacheFunction, CPF_Transient)
	TObjectPtr<UFunction> CacheFunction;
};

namespace VessaUIEventDelegate
{
// The object a binding path names, or null with the reason in OutError.
UObject* FindBindingTarget(UVessaWidget* Widget, UClass* Class, int32 ComponentIndex, FName ComponentName,
	int32* OutComponentIndex, FString* OutError);
// Whether a script function parameter of this kind can receive an event value, and as which type.
bool GetParameterTypeOfProperty(const FProperty* Property, EVessaUIEventDelegateParameterType& OutType);
// Whether the function can be bound as a target that takes a value of the type.
bool IsFunctionCompatibleWithParameterType(const UFunction* Function, EVessaUIEventDelegateParameterType Type);
// The size of a stored value in bytes; 0 for the types without a raw stored form.
int32 GetParameterTypeSize(EVessaUIEventDelegateParameterType Type);
// Brings a stored buffer to the type's size, widening the single-precision vector forms that
// older versions wrote; false when nothing had to change.
bool UpgradeParameterBuffer(EVessaUIEventDelegateParameterType Type, TArray<uint8>& Buffer);
// Logs a report of the event delegate family (namespace "VessaGUIEventDelegate").
void Report(const FText& Message);
}

#include "Core/VessaWidget.h"
