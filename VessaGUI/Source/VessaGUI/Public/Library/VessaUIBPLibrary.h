#pragma once
// UVessaUIBPLibrary: the UI's script functions. Here: firing UI event delegates from scripts,
// registering script delegates as native listeners of the typed variants, duplicating widgets
// and attaching a widget root to a scene component.
#include "CoreMinimal.h"
#include "Event/VessaUIEventDelegate.h"
#include "GameFramework/Actor.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "UObject/ScriptDelegates.h"

DECLARE_DYNAMIC_DELEGATE(FVessaUIEventDelegate_Empty_DynamicDelegate);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Asset_DynamicDelegate, UObject*, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Bool_DynamicDelegate, bool, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Class_DynamicDelegate, UClass*, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Color_DynamicDelegate, FColor, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Double_DynamicDelegate, double, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_VessaWidget_DynamicDelegate, UVessaWidget*, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Float_DynamicDelegate, float, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Int32_DynamicDelegate, int32, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Int64_DynamicDelegate, int64, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_LinearColor_DynamicDelegate, FLinearColor, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Name_DynamicDelegate, FName, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_PointerEvent_DynamicDelegate, UVessaPointerEventData*, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Quaternion_DynamicDelegate, FQuat, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Rotator_DynamicDelegate, FRotator, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_String_DynamicDelegate, FString, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Text_DynamicDelegate, FText, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_UInt8_DynamicDelegate, uint8, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Vector2_DynamicDelegate, FVector2D, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Vector3_DynamicDelegate, FVector, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Vector4_DynamicDelegate, FVector4, Value);

// A plain event delegate fired with a value of one type.
#define VESSA_UI_EXECUTE_FUNCTION(TypeName, ParamType) \
	UFUNCTION(VessaUIEventDelegateExecute##TypeName, FUNC_BlueprintCallable, "InEvent", "InParameter") \
	static void VessaUIEventDelegateExecute##TypeName(FVessaUIEventDelegate& InEvent, ParamType InParameter);

// Per typed variant: register a script delegate as a native listener (it is called while its
// object lives and has the function), unregister it by its handle, and fire.
#define VESSA_UI_TYPED_FUNCTIONS(TypeName, ExecuteName, ParamType) \
	UFUNCTION(VessaUIEventDelegate_##TypeName##_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate") \
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_##TypeName##_Register(FVessaUIEventDelegate_##TypeName& InEvent, \
		const FVessaUIEventDelegate_##TypeName##_DynamicDelegate& InDelegate); \
	UFUNCTION(VessaUIEventDelegate_##TypeName##_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle") \
	static void VessaUIEventDelegate_##TypeName##_Unregister(FVessaUIEventDelegate_##TypeName& InEvent, \
		const FVessaUIDelegateHandleWrapper& InDelegateHandle); \
	UFUNCTION(VessaUIEventDelegate_##ExecuteName##_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter") \
	static void VessaUIEventDelegate_##ExecuteName##_Execute(FVessaUIEventDelegate_##TypeName& InEvent, ParamType InParameter);

// The typed delegates as (suffix, value kind, parameter type): one list serves the declarations and the bodies.
#define VESSA_UI_FOR_EACH_TYPED_DELEGATE(X) \
	X(Asset, Object, UObject*) \
	X(Bool, Bool, bool) \
	X(Class, Class, UClass*) \
	X(Color, Color, const FColor&) \
	X(Double, Double, double) \
	X(VessaWidget, VessaWidget, UVessaWidget*) \
	X(Float, Float, float) \
	X(Int32, Int32, int32) \
	X(Int64, Int64, int64) \
	X(LinearColor, LinearColor, const FLinearColor&) \
	X(Name, Name, const FName&) \
	X(PointerEvent, PointerEvent, UVessaPointerEventData*) \
	X(Quaternion, Quaternion, const FQuat&) \
	X(Rotator, Rotator, const FRotator&) \
	X(String, String, const FString&) \
	X(Text, Text, const FText&) \
	X(UInt8, UInt8, uint8) \
	X(Vector2, Vector2, const FVector2D&) \
	X(Vector3, Vector3, const FVector&) \
	X(Vector4, Vector4, const FVector4&)

class USceneComponent;
class UVessaWidget;

class UVessaUIBPLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UVessaUIBPLibrary, UBlueprintFunctionLibrary, VessaGUI)

public:
	// Actor and Object fire the object form.
	UFUNCTION(VessaUIEventDelegateExecuteEmpty, FUNC_BlueprintCallable, "InEvent")
	static void VessaUIEventDelegateExecuteEmpty(FVessaUIEventDelegate& InEvent);
	VESSA_UI_EXECUTE_FUNCTION(Actor, AActor*)
	VESSA_UI_EXECUTE_FUNCTION(Bool, bool)
	VESSA_UI_EXECUTE_FUNCTION(Class, UClass*)
	VESSA_UI_EXECUTE_FUNCTION(Color, const FColor&)
	VESSA_UI_EXECUTE_FUNCTION(Float, float)
	VESSA_UI_EXECUTE_FUNCTION(Int32, int32)
	VESSA_UI_EXECUTE_FUNCTION(LinearColor, const FLinearColor&)
	VESSA_UI_EXECUTE_FUNCTION(Name, const FName&)
	VESSA_UI_EXECUTE_FUNCTION(Object, UObject*)
	VESSA_UI_EXECUTE_FUNCTION(PointerEvent, UVessaPointerEventData*)
	VESSA_UI_EXECUTE_FUNCTION(Quaternion, const FQuat&)
	VESSA_UI_EXECUTE_FUNCTION(Rotator, const FRotator&)
	VESSA_UI_EXECUTE_FUNCTION(String, const FString&)
	VESSA_UI_EXECUTE_FUNCTION(Text, const FText&)
	VESSA_UI_EXECUTE_FUNCTION(UInt8, uint8)
	VESSA_UI_EXECUTE_FUNCTION(Vector2, const FVector2D&)
	VESSA_UI_EXECUTE_FUNCTION(Vector3, const FVector&)
	VESSA_UI_EXECUTE_FUNCTION(Vector4, const FVector4&)

	UFUNCTION(VessaUIEventDelegate_Empty_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Empty_Register(FVessaUIEventDelegate_Empty& InEvent,
		const FVessaUIEventDelegate_Empty_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Empty_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Empty_Unregister(FVessaUIEventDelegate_Empty& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Empty_Execute, FUNC_BlueprintCallable, "InEvent")
	static void VessaUIEventDelegate_Empty_Execute(FVessaUIEventDelegate_Empty& InEvent);
	VESSA_UI_FOR_EACH_TYPED_DELEGATE(VESSA_UI_TYPED_FUNCTIONS)

	// A registered copy of Target's subtree under Parent, in Parent's outer; null without a live
	// Parent or Target.
	UFUNCTION(DuplicateWidget, FUNC_BlueprintCallable, "WorldContextObject", "Target", "Parent")
	static UVessaWidget* DuplicateWidget(UObject* WorldContextObject, UVessaWidget* Target, UVessaWidget* Parent);
	// Makes the canvas of a parentless root follow the scene component, and keeps the root from
	// being destroyed as a parked widget. False unless both are live and the root has no parent
	// and has a canvas.
	UFUNCTION(AttachWidgetToSceneComponent, FUNC_BlueprintCallable, "InRoot", "InSceneComponent")
	static bool AttachWidgetToSceneComponent(UVessaWidget* InRoot, USceneComponent* InSceneComponent);
};

#undef VESSA_UI_EXECUTE_FUNCTION
#undef VESSA_UI_TYPED_FUNCTIONS
