#pragma once
// UVessaUIBPLibrary: the UI's script functions: firing UI event delegates from scripts,
// registering script delegates as native listeners of the typed variants, duplicating widgets,
// attaching a widget root to a scene component, creating and placing widgets, finding actor
// components, sprite metrics and synthetic controller input.
#include "CoreMinimal.h"
#include "Assets/VessaUISpriteInfo.h"
#include "Components/ActorComponent.h"
#include "Components/SceneComponent.h"
#include "Core/VessaWidget.h"
#include "GameFramework/PlayerController.h"
#include "UserWidget/VessaUserWidget.h"
#include "Event/VessaUIEventDelegate.h"
#include "GameFramework/Actor.h"
#include "InputCoreTypes.h"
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

class APlayerController;
class UActorComponent;
class USceneComponent;
class UVessaUserWidget;
class UVessaWidget;


DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIWidgetCreatedDynamicDelegate, UVessaUserWidget*, Widget);

// A component of an actor found again after a reload: by class, and by object name where the
// actor has several of the class.
struct FVessaUIComponentReference
{
	USTRUCT_BODY(FVessaUIComponentReference, VessaGUI)

	FVessaUIComponentReference() = default;
	explicit FVessaUIComponentReference(UClass* InHelperClass) : HelperClass(InHelperClass) {}

	// Resolves the reference; whether it names a live component now.
	bool IsValid() const;

	UPROPERTY(HelperActor, CPF_Edit)
	TObjectPtr<AActor> HelperActor;
	UPROPERTY(HelperClass, CPF_Edit)
	TObjectPtr<UClass> HelperClass;
	UPROPERTY(HelperComponentName, CPF_Edit | CPF_EditConst)
	FName HelperComponentName;
	UPROPERTY(TargetComp, CPF_Transient)
	mutable TObjectPtr<UActorComponent> TargetComp;
};

// A widget to copy later, with whether it was live when it was taken.
struct FVessaUIDuplicateDataContainer
{
	USTRUCT_BODY(FVessaUIDuplicateDataContainer, VessaGUI)

	bool bIsValid = false;
	UPROPERTY(Template)
	TObjectPtr<UVessaWidget> Template;
};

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

	// Creation: each new widget is awake, started once the UI manager has begun, and parked
	// until it gets a parent; null without a UI manager.
	UFUNCTION(ConstructWidget, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "DisplayName", "VisualClass")
	static UVessaWidget* ConstructWidget(UObject* WorldContextObject, const FString& DisplayName, UClass* VisualClass);
	UFUNCTION(CreateVessaWidgetOfClass, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "InWidgetClass")
	static UVessaUserWidget* CreateVessaWidgetOfClass(UObject* WorldContextObject, UClass* InWidgetClass);
	// The widget object without its tree, so that the caller can set properties first.
	UFUNCTION(BeginDeferredCreateVessaWidget, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "WidgetType", "OwningPlayer")
	static UVessaUserWidget* BeginDeferredCreateVessaWidget(UObject* WorldContextObject, UClass* WidgetType, APlayerController* OwningPlayer);
	// Null when the widget was built already.
	UFUNCTION(FinishDeferredCreateVessaWidget, FUNC_Static | FUNC_BlueprintCallable, "Widget")
	static UVessaUserWidget* FinishDeferredCreateVessaWidget(UVessaUserWidget* Widget);
	UFUNCTION(PrepareDuplicateData, FUNC_Static | FUNC_BlueprintCallable, "Target", "Data")
	static void PrepareDuplicateData(UVessaWidget* Target, FVessaUIDuplicateDataContainer& Data);
	UFUNCTION(DuplicateWidgetWithPreparedData, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "Data", "Parent")
	static UVessaWidget* DuplicateWidgetWithPreparedData(UObject* WorldContextObject, const FVessaUIDuplicateDataContainer& Data, UVessaWidget* Parent);

	// Placement: the first local player's screen root.
	UFUNCTION(AddWidgetOfClassToScreen, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "InWidgetClass", "InCallbackBeforeAlive",
		"SortOrder")
	static UVessaUserWidget* AddWidgetOfClassToScreen(UObject* WorldContextObject, UClass* InWidgetClass,
		const FVessaUIWidgetCreatedDynamicDelegate& InCallbackBeforeAlive, int32 SortOrder);
	UFUNCTION(AddWidgetOfClassToViewport, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "InWidgetClass", "SortOrder")
	static UVessaUserWidget* AddWidgetOfClassToViewport(UObject* WorldContextObject, UClass* InWidgetClass, int32 SortOrder);
	UFUNCTION(RemoveFromViewport, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "InRoot")
	static void RemoveFromViewport(UObject* WorldContextObject, UVessaWidget* InRoot);
	UFUNCTION(IsInViewport, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "InRoot")
	static bool IsInViewport(UObject* WorldContextObject, UVessaWidget* InRoot);
	UFUNCTION(GetOrCreateScreenSpaceUIRoot, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject")
	static UVessaWidget* GetOrCreateScreenSpaceUIRoot(UObject* WorldContextObject);
	UFUNCTION(IsWidgetParked, FUNC_Static | FUNC_BlueprintCallable, "InWidget")
	static bool IsWidgetParked(UVessaWidget* InWidget);
	UFUNCTION(ForceLayoutPrepass, FUNC_Static | FUNC_BlueprintCallable, "InWidget")
	static void ForceLayoutPrepass(UVessaWidget* InWidget);
	UFUNCTION(InvalidateLayout, FUNC_Static | FUNC_BlueprintCallable, "InWidget")
	static void InvalidateLayout(UVessaWidget* InWidget);

	// Actor components, searched depth first through attached actors; actors in the exclusion
	// set are skipped with everything attached below them.
	UFUNCTION(GetComponentInChildren, FUNC_Static | FUNC_BlueprintCallable, "InActor", "ComponentClass", "IncludeSelf", "InExcludeNode")
	static UActorComponent* GetComponentInChildren(AActor* InActor, UClass* ComponentClass, bool IncludeSelf, const TSet<AActor*>& InExcludeNode);
	UFUNCTION(GetComponentsInChildren, FUNC_Static | FUNC_BlueprintCallable, "InActor", "ComponentClass", "IncludeSelf", "InExcludeNode")
	static TArray<UActorComponent*> GetComponentsInChildren(AActor* InActor, UClass* ComponentClass, bool IncludeSelf, const TSet<AActor*>& InExcludeNode);
	// Up the attach parents; the stop node itself is not searched.
	UFUNCTION(GetComponentInParent, FUNC_Static | FUNC_BlueprintCallable, "InActor", "ComponentClass", "IncludeSelf", "InStopNode")
	static UActorComponent* GetComponentInParent(AActor* InActor, UClass* ComponentClass, bool IncludeSelf, AActor* InStopNode);
	// Only a component of exactly that class.
	UFUNCTION(VessaUICompRef_GetComponent, FUNC_Static | FUNC_BlueprintCallable, "InVessaUIComponentReference", "InComponentType")
	static UActorComponent* VessaUICompRef_GetComponent(const FVessaUIComponentReference& InVessaUIComponentReference, UClass* InComponentType);
	UFUNCTION(K2_VessaUICompRef_GetComponent, FUNC_Static | FUNC_BlueprintCallable, "InVessaUICompRef", "OutResult")
	static void K2_VessaUICompRef_GetComponent(const FVessaUIComponentReference& InVessaUICompRef, UActorComponent*& OutResult);
	UFUNCTION(VessaUICompRef_GetActor, FUNC_Static | FUNC_BlueprintCallable, "InVessaUIComponentReference")
	static AActor* VessaUICompRef_GetActor(const FVessaUIComponentReference& InVessaUIComponentReference);

	// Sprite metrics.
	UFUNCTION(GetSpriteSize, FUNC_Static | FUNC_BlueprintCallable, "InSpriteInfo", "width", "height")
	static void GetSpriteSize(const FVessaUISpriteInfo& InSpriteInfo, int32& width, int32& height);
	// Truncated toward zero; NaN gives 0 and values beyond the int32 range are clamped.
	UFUNCTION(GetSpriteBorderSize, FUNC_Static | FUNC_BlueprintCallable, "InSpriteInfo", "borderLeft", "borderRight", "borderTop", "borderBottom")
	static void GetSpriteBorderSize(const FVessaUISpriteInfo& InSpriteInfo, int32& borderLeft, int32& borderRight, int32& borderTop, int32& borderBottom);
	// UV0 is the corner with the smallest u and the largest v, UV3 the opposite one.
	UFUNCTION(GetSpriteUV, FUNC_Static | FUNC_BlueprintCallable, "InSpriteInfo", "UV0X", "UV0Y", "UV3X", "UV3Y")
	static void GetSpriteUV(const FVessaUISpriteInfo& InSpriteInfo, float& UV0X, float& UV0Y, float& UV3X, float& UV3Y);
	// The outer UV rectangle, as GetSpriteUV gives it: callers rely on the two agreeing.
	UFUNCTION(GetSpriteBorderUV, FUNC_Static | FUNC_BlueprintCallable, "InSpriteInfo", "borderUV0X", "borderUV0Y", "borderUV3X", "borderUV3Y")
	static void GetSpriteBorderUV(const FVessaUISpriteInfo& InSpriteInfo, float& borderUV0X, float& borderUV0Y, float& borderUV3X, float& borderUV3Y);

	// Controller input as the platform would hand it over: the primary user, the default device.
	UFUNCTION(VessaGUIExecuteControllerInputAction, FUNC_Static | FUNC_BlueprintCallable, "inputKey", "pressOrRelease")
	static void VessaGUIExecuteControllerInputAction(const FKey& inputKey, bool pressOrRelease);
	UFUNCTION(VessaUIExecuteControllerInputAxis, FUNC_Static | FUNC_BlueprintCallable, "inputKey", "value")
	static void VessaUIExecuteControllerInputAxis(const FKey& inputKey, float value);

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
