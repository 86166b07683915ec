/*
 * Joins script and native callers to the input user that holds the live state of one player's UI
 * input. Settings travel inwards through the setters, while hits, events and device changes come
 * back out through the delegates, some of them in both a script and a native form. The static
 * routing functions work on the widget and event data they are given, so they need no event system
 * instance. The subsystem, the current module and the user are all held weakly, so any of them may
 * vanish first. A user index written during a dispatch waits until that dispatch ends.
 */
#pragma once
// UVessaEventSystem: the blueprint face of one user's UI input in a world. It keeps the user's
// tuning values and mirrors every change into the input user, forwards queries and commands
// to it, and offers the routing that delivers a pointer event to the components of a widget
// and bubbles it up while every receiver agrees. It never ticks: the input subsystem drives
// the input user.
#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Engine/InputKeyReflection.h"
#include "Event/VessaGestureEventData.h"
#include "Event/VessaPointerEventData.h"
#include "UObject/ScriptDelegates.h"
#include "VessaBaseInputModule.h"
#include "VessaUIInputTypes.h"

class APlayerController;
class UVessaBaseInputModule;
class UVessaUIInputSubsystem;
class UVessaUIInputUser;
struct FKey;

// The macro takes each parameter as a type and a name, separated by a comma. Being a dynamic
// delegate, it finds its handlers by function name, so a bound handler must be a reflected
// function with this exact signature.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FVessaUIRaycastHitDynamicDelegate, bool, IsHit, const FVessaUIHitResult&, HitResult,
	UVessaWidget*, HitObject);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaUIBaseEventDataDynamicDelegate, UVessaBaseEventData*, Data);
// Device and model changes are also offered as native multicast delegates further down, because
// native code can bind lambdas and plain methods there, which a dynamic delegate does not accept.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaUIInputDeviceChangedDynamicDelegate, EVessaUIInputDevice, Device);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaUIGamepadModelChangedDynamicDelegate, EVessaUIGamepadModel, Model);

// The component owns its tuning values but none of its partners: every object it refers to sits in
// a weak pointer. It must therefore be ready to find no subsystem, module or user at any call.
class UVessaEventSystem : public UActorComponent
{
	UCLASS_BODY(UVessaEventSystem, UActorComponent, VessaGUIInput, TEXT("Engine"))

public:
	// The constructor also runs for the class default object, which has no world, so finding the
	// subsystem or the user cannot be done here and belongs to BeginPlay or later.
	UVessaEventSystem();

	// Routing ---------------------------------------------------------------------------------
	// Delivers the event to every component of the widget that implements the interface, then
	// to the parent while no receiver answered false and the parent is still the parent.
	static void RouteEvent(UVessaWidget* Widget, UVessaBaseEventData* EventData, UClass* InterfaceClass,
		bool (*Handler)(UObject* Component, UVessaBaseEventData* EventData), bool bBubble);

	// The quoted names repeat the C++ parameters in their order, here and in the functions below.
	// Renaming, adding or moving a parameter means changing both lines together. Being static, the
	// functions can deliver an event to a widget even where no event system is at hand.
	UFUNCTION(ExecuteEvent_OnPointerEnter, FUNC_BlueprintCallable | FUNC_Static, "TargetWidget", "EventData", "AllowEventBubbleUp")
	static void ExecuteEvent_OnPointerEnter(UVessaWidget* TargetWidget, UVessaPointerEventData* EventData, bool AllowEventBubbleUp);
	UFUNCTION(ExecuteEvent_OnPointerExit, FUNC_BlueprintCallable | FUNC_Static, "TargetWidget", "EventData", "AllowEventBubbleUp")
	static void ExecuteEvent_OnPointerExit(UVessaWidget* TargetWidget, UVessaPointerEventData* EventData, bool AllowEventBubbleUp);
	UFUNCTION(ExecuteEvent_OnPointerDown, FUNC_BlueprintCallable | FUNC_Static, "TargetWidget", "EventData", "AllowEventBubbleUp")
	static void ExecuteEvent_OnPointerDown(UVessaWidget* TargetWidget, UVessaPointerEventData* EventData, bool AllowEventBubbleUp);
	UFUNCTION(ExecuteEvent_OnPointerUp, FUNC_BlueprintCallable | FUNC_Static, "TargetWidget", "EventData", "AllowEventBubbleUp")
	static void ExecuteEvent_OnPointerUp(UVessaWidget* TargetWidget, UVessaPointerEventData* EventData, bool AllowEventBubbleUp);
	UFUNCTION(ExecuteEvent_OnPointerClick, FUNC_BlueprintCallable | FUNC_Static, "TargetWidget", "EventData", "AllowEventBubbleUp")
	static void ExecuteEvent_OnPointerClick(UVessaWidget* TargetWidget, UVessaPointerEventData* EventData, bool AllowEventBubbleUp);
	UFUNCTION(ExecuteEvent_OnPointerDoubleClick, FUNC_BlueprintCallable | FUNC_Static, "TargetWidget", "EventData", "AllowEventBubbleUp")
	static void ExecuteEvent_OnPointerDoubleClick(UVessaWidget* TargetWidget, UVessaPointerEventData* EventData, bool AllowEventBubbleUp);
	UFUNCTION(ExecuteEvent_OnPointerLongPress, FUNC_BlueprintCallable | FUNC_Static, "TargetWidget", "EventData", "AllowEventBubbleUp")
	static void ExecuteEvent_OnPointerLongPress(UVessaWidget* TargetWidget, UVessaPointerEventData* EventData, bool AllowEventBubbleUp);
	UFUNCTION(ExecuteEvent_OnPointerBeginDrag, FUNC_BlueprintCallable | FUNC_Static, "TargetWidget", "EventData", "AllowEventBubbleUp")
	static void ExecuteEvent_OnPointerBeginDrag(UVessaWidget* TargetWidget, UVessaPointerEventData* EventData, bool AllowEventBubbleUp);
	UFUNCTION(ExecuteEvent_OnPointerDrag, FUNC_BlueprintCallable | FUNC_Static, "TargetWidget", "EventData", "AllowEventBubbleUp")
	static void ExecuteEvent_OnPointerDrag(UVessaWidget* TargetWidget, UVessaPointerEventData* EventData, bool AllowEventBubbleUp);
	UFUNCTION(ExecuteEvent_OnPointerEndDrag, FUNC_BlueprintCallable | FUNC_Static, "TargetWidget", "EventData", "AllowEventBubbleUp")
	static void ExecuteEvent_OnPointerEndDrag(UVessaWidget* TargetWidget, UVessaPointerEventData* EventData, bool AllowEventBubbleUp);
	UFUNCTION(ExecuteEvent_OnPointerDragDrop, FUNC_BlueprintCallable | FUNC_Static, "TargetWidget", "EventData", "AllowEventBubbleUp")
	static void ExecuteEvent_OnPointerDragDrop(UVessaWidget* TargetWidget, UVessaPointerEventData* EventData, bool AllowEventBubbleUp);
	UFUNCTION(ExecuteEvent_OnPointerScroll, FUNC_BlueprintCallable | FUNC_Static, "TargetWidget", "EventData", "AllowEventBubbleUp")
	static void ExecuteEvent_OnPointerScroll(UVessaWidget* TargetWidget, UVessaPointerEventData* EventData, bool AllowEventBubbleUp);
	// Select and deselect take the base event type, unlike the pointer events above, because a
	// selection can also change without pointer data. SetSelectWidget accepts the same base type,
	// so its event data fits here without a cast.
	UFUNCTION(ExecuteEvent_OnPointerSelect, FUNC_BlueprintCallable | FUNC_Static, "TargetWidget", "EventData", "AllowEventBubbleUp")
	static void ExecuteEvent_OnPointerSelect(UVessaWidget* TargetWidget, UVessaBaseEventData* EventData, bool AllowEventBubbleUp);
	UFUNCTION(ExecuteEvent_OnPointerDeselect, FUNC_BlueprintCallable | FUNC_Static, "TargetWidget", "EventData", "AllowEventBubbleUp")
	static void ExecuteEvent_OnPointerDeselect(UVessaWidget* TargetWidget, UVessaBaseEventData* EventData, bool AllowEventBubbleUp);
	// Pinch and swipe take gesture data instead of pointer data, so the two kinds of event cannot
	// be mixed up at compile time.
	UFUNCTION(ExecuteEvent_OnPointerPinch, FUNC_BlueprintCallable | FUNC_Static, "TargetWidget", "GestureEventData", "AllowEventBubbleUp")
	static void ExecuteEvent_OnPointerPinch(UVessaWidget* TargetWidget, UVessaGestureEventData* GestureEventData, bool AllowEventBubbleUp);
	UFUNCTION(ExecuteEvent_OnPointerSwipe, FUNC_BlueprintCallable | FUNC_Static, "TargetWidget", "GestureEventData", "AllowEventBubbleUp")
	static void ExecuteEvent_OnPointerSwipe(UVessaWidget* TargetWidget, UVessaGestureEventData* GestureEventData, bool AllowEventBubbleUp);

	// Other statics -----------------------------------------------------------------------------
	UFUNCTION(GetVessaEventSystemInstance, FUNC_BlueprintCallable | FUNC_Static, "WorldContextObject", "UserIndex")
	static UVessaEventSystem* GetVessaEventSystemInstance(UObject* WorldContextObject, int32 UserIndex);
	UFUNCTION(GetPlayerControllerForUser, FUNC_BlueprintCallable | FUNC_Static, "WorldContextObject", "InUserIndex")
	static APlayerController* GetPlayerControllerForUser(const UObject* WorldContextObject, int32 InUserIndex);
	// The result is a double because a float gets too coarse for short intervals in a long
	// session: at 100000 seconds neighbouring floats are about 0.008 apart. Subtract two readings
	// first and narrow the difference afterwards, if a float is needed at all.
	UFUNCTION(GetPointerClockSeconds, FUNC_BlueprintCallable | FUNC_Static, "WorldContextObject")
	static double GetPointerClockSeconds(const UObject* WorldContextObject);
	// Takes just the key, with no world or user, so it can classify a key before any event system
	// exists.
	UFUNCTION(GetInputDeviceForKey, FUNC_BlueprintCallable | FUNC_Static, "InKey")
	static EVessaUIInputDevice GetInputDeviceForKey(const FKey& InKey);
	UFUNCTION(GetGamepadModelForDeviceName, FUNC_BlueprintCallable | FUNC_Static, "InInputDeviceName", "InHardwareDeviceIdentifier")
	static EVessaUIGamepadModel GetGamepadModelForDeviceName(const FString& InInputDeviceName, const FString& InHardwareDeviceIdentifier);

	// Tuning --------------------------------------------------------------------------------------
	UFUNCTION(GetNavigateInputIntervalForFirstTime, FUNC_BlueprintCallable)
	float GetNavigateInputIntervalForFirstTime() const;
	UFUNCTION(SetNavigateInputIntervalForFirstTime, FUNC_BlueprintCallable, "Value")
	void SetNavigateInputIntervalForFirstTime(float Value);
	// The tuning getters are const and GetInputUser is not, so they cannot look the user up
	// through it. They answer from the values stored in this component, which exist even while no
	// user is bound.
	UFUNCTION(GetNavigateInputInterval, FUNC_BlueprintCallable)
	float GetNavigateInputInterval() const;
	UFUNCTION(SetNavigateInputInterval, FUNC_BlueprintCallable, "Value")
	void SetNavigateInputInterval(float Value);
	UFUNCTION(GetNavigationRepeatInGameTime, FUNC_BlueprintCallable)
	bool GetNavigationRepeatInGameTime() const;
	UFUNCTION(SetNavigationRepeatInGameTime, FUNC_BlueprintCallable, "Value")
	void SetNavigationRepeatInGameTime(bool Value);
	UFUNCTION(GetDoubleClickTime, FUNC_BlueprintCallable)
	float GetDoubleClickTime() const;
	UFUNCTION(SetDoubleClickTime, FUNC_BlueprintCallable, "Value")
	void SetDoubleClickTime(float Value);
	UFUNCTION(GetLongPressTime, FUNC_BlueprintCallable)
	float GetLongPressTime() const;
	UFUNCTION(SetLongPressTime, FUNC_BlueprintCallable, "Value")
	void SetLongPressTime(float Value);
	UFUNCTION(GetSwipeMinDistance, FUNC_BlueprintCallable)
	float GetSwipeMinDistance() const;
	UFUNCTION(SetSwipeMinDistance, FUNC_BlueprintCallable, "Value")
	void SetSwipeMinDistance(float Value);
	UFUNCTION(GetSwipeMaxDuration, FUNC_BlueprintCallable)
	float GetSwipeMaxDuration() const;
	UFUNCTION(SetSwipeMaxDuration, FUNC_BlueprintCallable, "Value")
	void SetSwipeMaxDuration(float Value);
	UFUNCTION(GetPinchMinDistanceChange, FUNC_BlueprintCallable)
	float GetPinchMinDistanceChange() const;
	UFUNCTION(SetPinchMinDistanceChange, FUNC_BlueprintCallable, "Value")
	void SetPinchMinDistanceChange(float Value);
	UFUNCTION(GetScrollNavigationTargetIntoView, FUNC_BlueprintCallable)
	bool GetScrollNavigationTargetIntoView() const;
	UFUNCTION(SetScrollNavigationTargetIntoView, FUNC_BlueprintCallable, "Value")
	void SetScrollNavigationTargetIntoView(bool Value);
	UFUNCTION(GetAnimateNavigationScroll, FUNC_BlueprintCallable)
	bool GetAnimateNavigationScroll() const;
	UFUNCTION(SetAnimateNavigationScroll, FUNC_BlueprintCallable, "Value")
	void SetAnimateNavigationScroll(bool Value);
	UFUNCTION(GetDefaultInputType, FUNC_BlueprintCallable)
	EVessaUIPointerInputType GetDefaultInputType() const;
	UFUNCTION(SetDefaultInputType, FUNC_BlueprintCallable, "Value")
	void SetDefaultInputType(EVessaUIPointerInputType Value);
	UFUNCTION(GetApplyHoverCursor, FUNC_BlueprintCallable)
	bool GetApplyHoverCursor() const;
	UFUNCTION(SetApplyHoverCursor, FUNC_BlueprintCallable, "Value")
	void SetApplyHoverCursor(bool Value);
	// Two arguments keep this from serving as a plain property setter, which is why
	// bRayEventEnable is registered without accessors. The caller decides with bClearEvent, on
	// each call, whether the change also clears event state.
	UFUNCTION(SetRaycastEnable, FUNC_BlueprintCallable, "bEnable", "bClearEvent")
	void SetRaycastEnable(bool bEnable, bool bClearEvent);
	// Returns the applied index. While a change is queued during a dispatch, this still gives the
	// old one.
	UFUNCTION(GetUserIndex, FUNC_BlueprintCallable)
	int32 GetUserIndex() const { return UserIndex; }
	// Example: the index is 0 and a handler writes 1, then 0, within one dispatch. The second
	// write is compared with the queued 1, not the applied 0, so it counts as a change and the
	// index ends as 0. Compared with the applied value it would be dropped, and the index would
	// end as 1.
	UFUNCTION(SetUserIndex, FUNC_BlueprintCallable, "Value")
	void SetUserIndex(int32 Value);

	// Forwarding ------------------------------------------------------------------------------------
	UFUNCTION(GetCurrentInputModule, FUNC_BlueprintCallable)
	UVessaBaseInputModule* GetCurrentInputModule() const;
	// This and most of the queries below are not const, because they go through GetInputUser,
	// which is not const either.
	UFUNCTION(GetCurrentInputDevice, FUNC_BlueprintCallable)
	EVessaUIInputDevice GetCurrentInputDevice();
	UFUNCTION(GetCurrentGamepadModel, FUNC_BlueprintCallable)
	EVessaUIGamepadModel GetCurrentGamepadModel();
	UFUNCTION(RefreshGamepadModel, FUNC_BlueprintCallable)
	bool RefreshGamepadModel();
	UFUNCTION(ReportInputDevice, FUNC_BlueprintCallable, "InDevice")
	bool ReportInputDevice(EVessaUIInputDevice InDevice);
	// The flag and the model travel together, so a caller that ends the override still has to pass
	// some model.
	UFUNCTION(SetGamepadModelOverride, FUNC_BlueprintCallable, "bInOverride", "InModel")
	void SetGamepadModelOverride(bool bInOverride, EVessaUIGamepadModel InModel);
	UFUNCTION(GetCurrentSelectedComponent, FUNC_BlueprintCallable, "InPointerID")
	UVessaWidget* GetCurrentSelectedComponent(int32 InPointerID);
	UFUNCTION(SetSelectWidget, FUNC_BlueprintCallable, "InSelectWidget", "EventData")
	void SetSelectWidget(UVessaWidget* InSelectWidget, UVessaBaseEventData* EventData);
	// For callers that have no event data to pass along with the selection.
	UFUNCTION(SetSelectComponentWithDefault, FUNC_BlueprintCallable, "InSelectWidget")
	void SetSelectComponentWithDefault(UVessaWidget* InSelectWidget);
	UFUNCTION(GetHighlightedComponentForNavigation, FUNC_BlueprintCallable, "InPointerID")
	UVessaWidget* GetHighlightedComponentForNavigation(int32 InPointerID);
	// The widget comes first and the pointer ID second, the reverse of ActivateNavigationInput
	// below.
	UFUNCTION(SetHighlightedComponentForNavigation, FUNC_BlueprintCallable, "InComp", "InPointerID")
	void SetHighlightedComponentForNavigation(UVessaWidget* InComp, int32 InPointerID);
	UFUNCTION(ActivateNavigationInput, FUNC_BlueprintCallable, "InPointerID", "InDefaultHighlightedComponent")
	void ActivateNavigationInput(int32 InPointerID, UVessaWidget* InDefaultHighlightedComponent);
	UFUNCTION(SetPointerInputTypeByPointerID, FUNC_BlueprintCallable, "InPointerID", "InInputType")
	bool SetPointerInputTypeByPointerID(int32 InPointerID, EVessaUIPointerInputType InInputType);
	// With bCreateIfNotExist false this is a pure lookup, so the result must be tested for null
	// when the pointer ID may be unknown.
	UFUNCTION(GetPointerEventData, FUNC_BlueprintCallable, "PointerID", "bCreateIfNotExist")
	UVessaPointerEventData* GetPointerEventData(int32 PointerID, bool bCreateIfNotExist);
	// Works by ID, so a pointer a caller kept from GetPointerEventData is not reset by this call.
	UFUNCTION(RemovePointerEventData, FUNC_BlueprintCallable, "PointerID")
	void RemovePointerEventData(int32 PointerID);
	UFUNCTION(IsPointerOverUIByPointerID, FUNC_BlueprintCallable, "PointerID")
	bool IsPointerOverUIByPointerID(int32 PointerID);
	UFUNCTION(ClearEvent, FUNC_BlueprintCallable)
	void ClearEvent();
	UFUNCTION(GetPlayerController, FUNC_BlueprintCallable)
	APlayerController* GetPlayerController();

	// Native ---------------------------------------------------------------------------------------
	UVessaUIInputUser* GetInputUser();
	// Binding does not keep the user alive, since the one member that can hold it is the weak
	// CachedInputUser. DetachFromInputUser is the counterpart that ends the link.
	void BindInputUser(UVessaUIInputUser* User);
	void DetachFromInputUser();
	// Returned by reference so that handlers are added to the delegate that gets broadcast; a
	// handler added to a copy would never be called. The reference points into this component and
	// must not outlive it.
	TMulticastDelegate<void(EVessaUIInputDevice)>& GetNativeInputDeviceChangedEvent();
	TMulticastDelegate<void(EVessaUIGamepadModel)>& GetNativeGamepadModelChangedEvent();
	// Copies every tuning value from the user (an implicit event system starts as its user is).
	void CopyTuningFrom(const UVessaUIInputUser& User);

	void BeginPlay() override;
	void EndPlay(EEndPlayReason::Type Reason) override;
	// Garbage collection calls this even for a component that never began play, where EndPlay did
	// not run. Partners may already be gone by then, so each weak pointer has to be tested before
	// use.
	void BeginDestroy() override;

	// A weak pointer needs no UPROPERTY: it reads as null once its target is destroyed and does
	// not hold the target in memory.
	TWeakObjectPtr<UVessaUIInputSubsystem> OwningInputSubsystem;
	// The module points back through its own weak EventSystem, so the pair forms no ownership
	// cycle and either side can be destroyed first.
	TWeakObjectPtr<UVessaBaseInputModule> CurrentInputModule;
	// Scripts may bind to these four events but not broadcast them, as they are assignable and not
	// callable. Transient keeps the bindings out of saved data.
	UPROPERTY(RaycastHitEventBP, CPF_BlueprintAssignable | CPF_Transient)
	FVessaUIRaycastHitDynamicDelegate RaycastHitEventBP;
	// Handlers receive the base event type and have to cast for anything more specific.
	UPROPERTY(InputEventBP, CPF_BlueprintAssignable | CPF_Transient)
	FVessaUIBaseEventDataDynamicDelegate InputEventBP;
	UPROPERTY(InputDeviceChangedEventBP, CPF_BlueprintAssignable | CPF_Transient)
	FVessaUIInputDeviceChangedDynamicDelegate InputDeviceChangedEventBP;
	UPROPERTY(GamepadModelChangedEventBP, CPF_BlueprintAssignable | CPF_Transient)
	FVessaUIGamepadModelChangedDynamicDelegate GamepadModelChangedEventBP;
	// Not reflected, so it is neither saved with a level nor visible to scripts. It stays false
	// unless native code sets it.
	bool bCreatedBySubsystem = false;

protected:
	// Registered with a getter but no setter: a new index has to pass through SetUserIndex, which
	// can put it off until a running dispatch ends.
	UPROPERTY(UserIndex, CPF_Edit, &ThisClass::GetUserIndex)
	int32 UserIndex = 0;
	UPROPERTY(bRayEventEnable, CPF_Edit)
	bool bRayEventEnable = true;
	// From here on each property names both accessors, so a reflected write can use the setter and
	// reach the input user. Assigning the field directly changes this copy alone and leaves the
	// user with the old value.
	UPROPERTY(bApplyHoverCursor, CPF_Edit, &ThisClass::GetApplyHoverCursor, &ThisClass::SetApplyHoverCursor)
	bool bApplyHoverCursor = true;
	UPROPERTY(DefaultInputType, CPF_Edit, &ThisClass::GetDefaultInputType, &ThisClass::SetDefaultInputType)
	EVessaUIPointerInputType DefaultInputType = EVessaUIPointerInputType::Pointer;
	UPROPERTY(NavigateInputIntervalForFirstTime, CPF_Edit, &ThisClass::GetNavigateInputIntervalForFirstTime, &ThisClass::SetNavigateInputIntervalForFirstTime)
	float NavigateInputIntervalForFirstTime = 0.5f;
	UPROPERTY(NavigateInputInterval, CPF_Edit, &ThisClass::GetNavigateInputInterval, &ThisClass::SetNavigateInputInterval)
	float NavigateInputInterval = 0.2f;
	UPROPERTY(bNavigationRepeatInGameTime, CPF_Edit, &ThisClass::GetNavigationRepeatInGameTime, &ThisClass::SetNavigationRepeatInGameTime)
	bool bNavigationRepeatInGameTime = false;
	UPROPERTY(DoubleClickTime, CPF_Edit, &ThisClass::GetDoubleClickTime, &ThisClass::SetDoubleClickTime)
	float DoubleClickTime = 0.3f;
	UPROPERTY(LongPressTime, CPF_Edit, &ThisClass::GetLongPressTime, &ThisClass::SetLongPressTime)
	float LongPressTime = 0.5f;
	UPROPERTY(SwipeMinDistance, CPF_Edit, &ThisClass::GetSwipeMinDistance, &ThisClass::SetSwipeMinDistance)
	float SwipeMinDistance = 80.f;
	// Read together with SwipeMinDistance: at the defaults, 80 units within 0.5 means an average
	// of at least 160 units per second. Raising the distance or lowering the duration both demand
	// a faster swipe.
	UPROPERTY(SwipeMaxDuration, CPF_Edit, &ThisClass::GetSwipeMaxDuration, &ThisClass::SetSwipeMaxDuration)
	float SwipeMaxDuration = 0.5f;
	UPROPERTY(PinchMinDistanceChange, CPF_Edit, &ThisClass::GetPinchMinDistanceChange, &ThisClass::SetPinchMinDistanceChange)
	float PinchMinDistanceChange = 12.f;
	UPROPERTY(bScrollNavigationTargetIntoView, CPF_Edit, &ThisClass::GetScrollNavigationTargetIntoView, &ThisClass::SetScrollNavigationTargetIntoView)
	bool bScrollNavigationTargetIntoView = true;
	UPROPERTY(bAnimateNavigationScroll, CPF_Edit, &ThisClass::GetAnimateNavigationScroll, &ThisClass::SetAnimateNavigationScroll)
	bool bAnimateNavigationScroll = true;

private:
	// Lets the subsystem reach ApplyUserIndex and the queued index, which other classes cannot
	// touch.
	friend class UVessaUIInputSubsystem;
	// The step that really changes the index. It is private so that outside callers use
	// SetUserIndex and do not switch users in the middle of a dispatch.
	void ApplyUserIndex(int32 Value);

	// Goes null by itself when the user is destroyed, so test it on each use. It is not mutable,
	// so const methods cannot refresh it.
	TWeakObjectPtr<UVessaUIInputUser> CachedInputUser;
	// The index a running dispatch will apply when it ends: later writes compare against it, so
	// writing the current index back inside the same dispatch still undoes the first write.
	TOptional<int32> QueuedUserIndex;
	// Private, so native code binds through the reference getters above.
	TMulticastDelegate<void(EVessaUIInputDevice)> NativeInputDeviceChangedEvent;
	TMulticastDelegate<void(EVessaUIGamepadModel)> NativeGamepadModelChangedEvent;
};
