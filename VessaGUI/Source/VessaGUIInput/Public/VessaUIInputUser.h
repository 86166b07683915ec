#pragma once
// UVessaUIInputUser: the input state of one user index in one world. It queues the pointer and
// scroll input that arrives during a frame, turns it into raycasts and pointer events once a
// frame, and keeps the user's focused widget. Handlers run inside its dispatches and may call
// back into it: what would change the pointer tables or the user index while a dispatch runs
// waits in its deferred calls until the outermost dispatch ends.
#include "CoreMinimal.h"
#include "Components/InputComponent.h"
#include "Containers/Set.h"
#include "Event/VessaGestureEventData.h"
#include "Event/VessaPointerEventData.h"
#include "Event/VessaUIInputTypes.h"
#include "Templates/Function.h"
#include "VessaUIInputTypes.h"

class AActor;
class APlayerController;
class ULocalPlayer;
class UInputComponent;
class UVessaBaseInputModule;
class UVessaEventSystem;
class UVessaUIInputSubsystem;

class UVessaUIInputUser : public UObject
{
	UCLASS_BODY(UVessaUIInputUser, UObject, VessaGUIInput)

public:
	DECLARE_MULTICAST_DELEGATE_OneParam(FInputEvent, UVessaBaseEventData*);
	DECLARE_MULTICAST_DELEGATE_ThreeParams(FRaycastHitEvent, bool, const FVessaUIHitResult&, UVessaWidget*);
	DECLARE_MULTICAST_DELEGATE_TwoParams(FPointerInputTypeChangedEvent, int32, EVessaUIPointerInputType);
	DECLARE_MULTICAST_DELEGATE_OneParam(FInputDeviceChangedEvent, EVessaUIInputDevice);
	DECLARE_MULTICAST_DELEGATE_OneParam(FGamepadModelChangedEvent, EVessaUIGamepadModel);
	DECLARE_MULTICAST_DELEGATE_OneParam(FFocusVisibleChangedEvent, bool);

	~UVessaUIInputUser() override;
	UWorld* GetWorld() const override;

	UFUNCTION(GetUserIndex, FUNC_BlueprintCallable)
	int32 GetUserIndex() const { return UserIndex; }
	UFUNCTION(IsScriptUser, FUNC_BlueprintCallable)
	bool IsScriptUser() const { return bIsScriptUser; }
	UFUNCTION(GetFocusedWidget, FUNC_BlueprintCallable)
	UVessaWidget* GetFocusedWidget() const { return FocusedWidget.Get(); }
	UFUNCTION(GetFocusCause, FUNC_BlueprintCallable)
	EVessaUIFocusCause GetFocusCause() const;
	UFUNCTION(IsFocusVisible, FUNC_BlueprintCallable)
	bool IsFocusVisible() const;
	UFUNCTION(GetPlayerController, FUNC_BlueprintCallable)
	APlayerController* GetPlayerController() const;
	ULocalPlayer* GetLocalPlayer() const;
	UVessaUIInputSubsystem* GetInputSubsystem() const;
	bool IsStopped() const { return bStopped; }
	bool IsDispatching() const { return DispatchDepth > 0 || bFlushingDeferredCalls; }

	// Pointer tables ----------------------------------------------------------------------
	UVessaPointerEventData* FindPointerEventData(int32 PointerID) const;
	UVessaPointerEventData* FindOrCreatePointerEventData(int32 PointerID, bool bCreate = true);
	const TMap<int32, TObjectPtr<UVessaPointerEventData>>& GetPointerEventDataMap() const { return PointerEventDataMap; }
	void RemovePointerEventData(int32 PointerID);
	// Every pointer exits, is released and ends its drag, in ascending id order; the data stay.
	void ResetAllPointers();
	// The same, then the pointers are forgotten.
	void ForgetAllPointers();
	void ForgetPointer(int32 PointerID);
	// Exits and releases one pointer; its data stay.
	void ResetPointer(int32 PointerID);
	// Drops the pointer's queued input and ends its press without exits.
	void ReleasePointerNow(int32 PointerID);
	void PrunePointersOfStaleRaycasters();
	void ValidatePressedWidgets();

	// Dispatch ----------------------------------------------------------------------------
	void BeginDispatch() { ++DispatchDepth; }
	void EndDispatch();
	// Runs the call now, or once the running dispatches have ended.
	void Defer(TFunction<void()> Call);
	void RunOrDefer(TFunction<void()> Call);
	void FlushDeferredCalls();
	void GetEventSystems(TArray<UVessaEventSystem*>& OutEventSystems);
	void AddEventSystem(UVessaEventSystem* EventSystem);
	void RemoveEventSystem(UVessaEventSystem* EventSystem);
	void BroadcastInputEvent(UVessaBaseEventData* EventData);
	void BroadcastRaycastHit(bool bIsHit, const FVessaUIHitResult& HitResult, UVessaWidget* HitObject);

	// Senders: each counts a dispatch, routes with bubbling and tells the listeners.
	void SendPointerDown(UVessaWidget* Widget, UVessaPointerEventData* Data);
	void SendPointerUp(UVessaWidget* Widget, UVessaPointerEventData* Data);
	void SendPointerClick(UVessaWidget* Widget, UVessaPointerEventData* Data);
	void SendPointerDoubleClick(UVessaWidget* Widget, UVessaPointerEventData* Data);
	void SendPointerLongPress(UVessaWidget* Widget, UVessaPointerEventData* Data);
	void SendPointerBeginDrag(UVessaWidget* Widget, UVessaPointerEventData* Data);
	void SendPointerDrag(UVessaWidget* Widget, UVessaPointerEventData* Data);
	void SendPointerEndDrag(UVessaWidget* Widget, UVessaPointerEventData* Data);
	void SendPointerDragDrop(UVessaWidget* Widget, UVessaPointerEventData* Data);
	void SendPointerScroll(UVessaWidget* Widget, UVessaPointerEventData* Data);
	void SendSelectEvent(UVessaWidget* Widget, UVessaBaseEventData* Data);
	void SendPointerPinch(UVessaWidget* Widget, UVessaGestureEventData* Data);
	void SendPointerSwipe(UVessaWidget* Widget, UVessaGestureEventData* Data);
	void SendEventToActor(AActor* Actor, UVessaPointerEventData* Data, EVessaUIPointerEventType Type, bool bBubble);

	// Pointer processing ------------------------------------------------------------------
	bool RaycastPointer(UVessaPointerEventData* Data, FVessaPointerRaycastResult& OutResult);
	void ProcessPointer(UVessaPointerEventData* Data, bool bHit, const FVessaPointerRaycastResult& Result, bool& bOutHandled,
		FVessaUIHitResult& OutHit);
	void UpdateEnterExit(UVessaPointerEventData* Data, UVessaWidget* OldWidget, UVessaWidget* NewWidget);
	void CancelPointerPress(UVessaPointerEventData* Data);
	// Every dragging pointer ends its drag without a drop; queued while dispatching.
	void CancelDrags();
	void DetectSwipe(UVessaPointerEventData* Data);
	void ApplyHoverCursor(UVessaPointerEventData* Data);
	void RestoreMouseCursor();
	static UVessaWidget* FindHandlerWidget(UVessaWidget* Widget, UClass* InterfaceClass);

	// Input entry points ------------------------------------------------------------------
	UVessaPointerEventData* SetPointerPosition(int32 PointerID, const FVector& Position);
	// The mouse pointer leaves the viewport: it moves to (-1, -1), so its hover ends. Only a
	// real mouse pointer is parked, and never while an overriding module feeds the mouse.
	void MoveMouseOffViewport();
	void QueuePointerInput(int32 PointerID, const FVector& Position, bool bPressed, EVessaUIMouseButtonType Button, bool bRemoveAfter);
	void QueueScrollInput(int32 PointerID, const FVector2D& Axis);
	const TArray<FVessaUIQueuedPointerInput>& GetQueuedPointerInput() const { return QueuedPointerInput; }
	const TArray<FVessaUIQueuedScrollInput>& GetQueuedScrollInput() const { return QueuedScrollInput; }
	void HandleNavigationInput(EVessaUINavigationDirection Direction, bool bPress, int32 PointerID);
	void HandleNavigationTrigger(bool bPress, int32 PointerID);
	void RequestNavigation(EVessaUINavigationDirection Direction);
	// The step asked for and not taken yet; None when there is none.
	EVessaUINavigationDirection GetPendingNavigation() const { return PendingNavigation; }
	bool SetPointerInputType(UVessaPointerEventData* Data, EVessaUIPointerInputType InputType);
	void SetRaycastEnabled(bool bEnable, bool bClearEvent);
	bool GetRaycastEnabled() const { return bRayEventEnable; }
	bool GetOverriddenMousePosition(FVector2D& OutPosition) const;

	// The frame: queued input, idle pointers, scrolls and the pinch.
	void ProcessFrameInput();
	void NavigatePointer(UVessaPointerEventData* Data, EVessaUINavigationDirection Direction, bool bSelect);
	// The target of one navigation step from the focused widget, written into the result as
	// its hit; false when there is none.
	bool ResolveNavigationTarget(EVessaUINavigationDirection Direction, UVessaPointerEventData* Data, FVessaPointerRaycastResult& OutResult);
	// Where navigation starts when nothing is focused: the active scope's focus target, else
	// the first selectable of the user's screen roots.
	UVessaWidget* FindDefaultFirstSelectable() const;
	static void GatherUserNavigationRoots(const UObject* WorldContextObject, int32 UserIndex, TArray<UVessaWidget*>& OutRoots);
	// The navigable component of the widget or its nearest ancestor, else of its first
	// navigable descendant.
	static UVessaUIBehaviour* FindNavigableComponentForWidget(UVessaWidget* Widget);
	void UpdateNavigationRepeat(UVessaPointerEventData* Data);
	void UpdatePinch();

	// Focus -------------------------------------------------------------------------------
	void SetSelectComponent(UVessaWidget* Widget, UVessaBaseEventData* EventData, EVessaUIFocusCause Cause);
	void SelectWithEventData(UVessaWidget* Widget, UVessaBaseEventData* EventData);
	static EVessaUIFocusCause CauseForEventData(const UVessaBaseEventData* EventData);
	void SyncSelectedComponent();
	UVessaWidget* GetUsableFocusedWidget() const;
	void UpdateFocusVisible();
	int64 GetFocusChangeCounter() const { return FocusChangeCounter; }

	// Device ------------------------------------------------------------------------------
	bool SetGamepadModel(EVessaUIGamepadModel Model);
	EVessaUIGamepadModel GetGamepadModel() const { return GamepadModel; }
	bool ReportInputDevice(EVessaUIInputDevice Device, int32 ControllerId);
	// The device a key belongs to becomes the current one; keyboard keys show focus, mouse
	// buttons hide it.
	void ReportInputDeviceForKey(const FKey& Key, int32 DeviceId);
	void NoteInputKey(const FKey& Key, int32 DeviceId) { ReportInputDeviceForKey(Key, DeviceId); }
	EVessaUIInputDevice GetCurrentInputDevice() const { return CurrentInputDevice; }
	bool RefreshGamepadModel();
	int32 GetGamepadDeviceId() const { return CachedInputDeviceId; }

	// Keys ----------------------------------------------------------------------------------
	// A key from Slate; true when the UI consumed it. Modifiers may be null (then read from
	// the player's input).
	bool RouteSlateKey(const FKey& Key, bool bPressed, const FModifierKeysState* Modifiers, bool& bOutTextHandled);
	bool RouteConfirmKey(const FKey& Key, bool bPressed, const FModifierKeysState* Modifiers);
	bool ResolveAndRouteDirectionKey(const FKey& Key, bool bPressed, const FModifierKeysState* Modifiers);
	bool RouteDirectionKey(const FKey& Key, EVessaUINavigationDirection Direction, bool bPressed, const FModifierKeysState* Modifiers);
	bool RoutePageOrExtentKey(const FKey& Key, const FModifierKeysState* Modifiers);
	bool RouteTabSwitchKey(const FKey& Key, const FModifierKeysState* Modifiers);
	bool RouteOtherKey(const FKey& Key, bool bPressed, const FModifierKeysState* Modifiers);
	bool RouteTextInputKey(const FKey& Key, bool bPressed, const FModifierKeysState* Modifiers);
	// While the virtual cursor is active it takes every key the action router leaves.
	bool RouteKeyUnderVirtualCursor(const FKey& Key, const FModifierKeysState* Modifiers);
	bool RouteKeyRelease(const FKey& Key, const FModifierKeysState* Modifiers);
	// A press every key path offers first: the device is reported (unless asked not to), a hold
	// of the key still running is released, then the action router is asked; true when an
	// action took the key (its record written).
	bool OfferPressToRouter(const FKey& Key, const FModifierKeysState* Modifiers, bool bReportDevice = true);
	bool HandleKeyUp(const FKey& Key, const FModifierKeysState* Modifiers) { return RouteKeyRelease(Key, Modifiers); }
	// Offers a key's auto-repeat from Slate to the action router alone; true when an action
	// took it. A hold the first press started keeps running.
	bool RouteKeyToActions(const FKey& Key, const FModifierKeysState* Modifiers);
	// Whether navigation can use a key of that direction now: a tab move needs somewhere to
	// land, any other move a focused widget the user can see and use.
	bool CanNavigate(EVessaUINavigationDirection Direction) const;
	// Whether a Next move by the tab order would land on a live widget.
	bool HasNavigationTarget() const;
	// The widget that takes the user's previous-tab and next-tab keys, or none.
	UVessaWidget* FindTabSwitchTarget() const;
	// Whether the UI's own key, hover and navigation handling runs for this user.
	bool IsUIInputAllowed() const { return UITakesKeys(); }
	const TMap<FKey, FVessaUIKeyRecord>& GetKeyRecords() const { return KeyRecords; }
	// Text input ----------------------------------------------------------------------------
	UObject* GetTextInputTarget() const { return TextInputTarget.Get(); }
	UVessaBaseInputModule* GetCurrentInputModule() const { return CurrentInputModule.Get(); }
	void SetTextInputTarget(UObject* Target) { TextInputTarget = Target; }
	// Rebuilds the text-key input component for the keys the target handles.
	void RefreshTextInputKeys();
	// Drops the text-key input component from the controller it is pushed on.
	void PopTextInputKeys();
	UInputComponent* GetTextKeysComponent() const { return TextKeys; }
	// Whether the key went down through the text-key bindings and has not come up yet.
	bool IsTextKeyHeld(const FKey& Key) const { return HeldTextKeys.Contains(Key); }
	// A typed character: the text target takes it when editing, else the focused widget gets
	// it as a KeyChar event. True when taken.
	bool HandleCharacter(TCHAR Character);

	// Runs Stop, or schedules it while a dispatch runs.
	void Teardown();
	void Stop();

	// Identity
	int32 UserIndex = 0;
	bool bIsScriptUser = false;
	TWeakObjectPtr<UVessaEventSystem> RegisteredEventSystem;
	TWeakObjectPtr<UVessaBaseInputModule> CurrentInputModule;
	bool bProcessing = false;

	// Tuning copied from the event systems.
	bool bRayEventEnable = true;
	bool bApplyHoverCursor = true;
	EVessaUIPointerInputType DefaultInputType = EVessaUIPointerInputType::Pointer;
	float NavigateInputIntervalForFirstTime = 0.5f;
	float NavigateInputInterval = 0.2f;
	float DoubleClickTime = 0.3f;
	float LongPressTime = 0.5f;
	float SwipeMinDistance = 80.f;
	float SwipeMaxDuration = 0.5f;
	float PinchMinDistanceChange = 12.f;
	bool bScrollNavigationTargetIntoView = true;
	bool bAnimateNavigationScroll = true;
	bool bNavigationRepeatInGameTime = false;

	bool bGamepadModelOverride = false;
	bool bKeyInputActive = false;
	bool bFocusVisible = false;

	FInputEvent NativeInputEvent;
	FRaycastHitEvent NativeRaycastHitEvent;
	FPointerInputTypeChangedEvent NativePointerInputTypeChangedEvent;
	FInputDeviceChangedEvent NativeInputDeviceChangedEvent;
	FGamepadModelChangedEvent NativeGamepadModelChangedEvent;
	FFocusVisibleChangedEvent NativeFocusVisibleChangedEvent;

	// Counted for tests and diagnostics: fresh raycasts made (cache misses).
	int32 RaycastCount = 0;

protected:
	UPROPERTY(PointerEventDataMap)
	TMap<int32, TObjectPtr<UVessaPointerEventData>> PointerEventDataMap;
	UPROPERTY(TextKeys, CPF_Transient)
	TObjectPtr<UInputComponent> TextKeys;
	UPROPERTY(PinchEventData)
	TObjectPtr<UVessaGestureEventData> PinchEventData;

private:
	friend class UVessaEventSystem;
	friend class UVessaUIInputSubsystem;

	void InitPointerState(UVessaPointerEventData* Data);
	void RemovePointerRecords(int32 PointerID);
	void RememberPressRaycaster(UVessaPointerEventData* Data);
	void RememberPressedChain(UVessaPointerEventData* Data);
	void RememberClickHistory(UVessaPointerEventData* Data);
	void UpdateHoveredActor(UVessaPointerEventData* Data, AActor* NewActor);
	void ProcessComponentPress(UVessaPointerEventData* Data, const FVessaPointerRaycastResult& Result);
	void ReleaseComponentPress(UVessaPointerEventData* Data, bool bIsClick);
	bool CheckActorLongPress(UVessaPointerEventData* Data);
	void ProcessQueuedPointerEntry(UVessaPointerEventData* Data);
	bool NeedsHoverRefresh(const UVessaPointerEventData* Data) const;
	bool UITakesKeys() const;
	double GetPointerClock() const;
	void SortResults(TArray<FVessaPointerRaycastResult>& Results) const;
	void SetKeyInputActive(bool bActive);

	bool bStopped = false;
	int32 DispatchDepth = 0;
	bool bFlushingDeferredCalls = false;
	TArray<TFunction<void()>> DeferredCalls;
	TArray<TWeakObjectPtr<UVessaEventSystem>> EventSystems;

	EVessaUIInputDevice CurrentInputDevice = EVessaUIInputDevice::MouseAndKeyboard;
	EVessaUIGamepadModel GamepadModel = EVessaUIGamepadModel::Generic;
	int32 LastControllerId = -1;
	int32 CachedInputDeviceId = -1;

	TWeakObjectPtr<UVessaWidget> FocusedWidget;
	EVessaUIFocusCause FocusCause = EVessaUIFocusCause::None;
	// Set only while a navigation step selects: Tab for Next and Prev, else Navigation.
	EVessaUIFocusCause PendingFocusCause = EVessaUIFocusCause::None;
	int64 FocusChangeCounter = 0;
	TArray<FVessaPendingDeselect> PendingDeselects;

	uint8 SavedMouseCursor = 1;
	bool bMouseCursorReplaced = false;

	TWeakObjectPtr<UObject> TextInputTarget;
	TWeakObjectPtr<APlayerController> TextKeysController;
	TSet<FKey> HeldTextKeys;
	TMap<FKey, FVessaUIKeyRecord> KeyRecords;
	uint64 DeviceIdFrame = ~0ull;

	void WriteKeyRecord(const FKey& Key, EVessaUIKeyHandler Code, EVessaUINavigationDirection Direction = EVessaUINavigationDirection::None);
	bool AskRouter(const FKey& Key, bool bPressed, const FModifierKeysState* Modifiers);
	void ReleaseFirst(const FKey& Key, const FModifierKeysState* Modifiers);
	FModifierKeysState ReadModifiers(const FModifierKeysState* Modifiers) const;
	bool IsFocusedWidgetUsable() const;
	int32 ResolveGamepadDeviceId(bool bAllowPrimary) const;
	// The back action for this user: the navigation stack's back handling.
	bool HandleBackKey();
	UVessaWidget* GetActiveScopeWidget() const;
	void OnTextKeyPressed(FKey Key);
	void OnTextKeyRepeat(FKey Key);
	void OnTextKeyReleased(FKey Key);

	TArray<FVessaUIQueuedPointerInput> QueuedPointerInput;
	TArray<FVessaUIQueuedScrollInput> QueuedScrollInput;
	TSet<int32> MovedPointers;
	TMap<int32, FVessaUIPointerTargets> PointerTargets;
	TMap<int32, FVessaPointerRaycastCacheEntry> RaycastCache;
	TMap<int32, TWeakObjectPtr<UVessaBaseRaycaster>> PressRaycasters;
	TMap<int32, FVessaPressedChain> PressedChains;
	TMap<int32, FVessaSavedClickHistory> ClickHistories;
	TArray<FVessaPointerRaycastResult> FrameResults;
	EVessaUINavigationDirection PendingNavigation = EVessaUINavigationDirection::None;
	bool bPinching = false;
	double PinchStartDistance = 0.0;
	double LastPinchDistance = 0.0;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "VessaBaseInputModule.h"
