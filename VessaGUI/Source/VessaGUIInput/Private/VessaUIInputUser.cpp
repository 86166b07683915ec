/*
 * Keeps one user's input state: pointer records keyed by ID, the active device and gamepad model,
 * the mouse cursor, the event systems it broadcasts to, and its shutdown. Event handlers can call
 * back in here at almost any point, so dispatch is counted in DispatchDepth, and work that would
 * pull records from under a running handler goes through RunOrDefer and waits in DeferredCalls
 * until the depth is back at zero. A handler may also destroy the user, so code that continues
 * after an event first checks a weak pointer to itself. Stop ends the cycle: it sends the closing
 * events first, then sets bStopped and empties the tables.
 */
#include "VessaUIInputUser.h"
#include "Components/InputComponent.h"
#include "CoreGlobals.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/InputDeviceSubsystem.h"
#include "GameFramework/PlayerController.h"
#include "VessaEventSystem.h"
#include "VessaGameViewportClient.h"
#include "VessaStandaloneInputModule.h"
#include "VessaUIInputSubsystem.h"

namespace
{
// Deferred calls one flush runs at most; calls queued beyond that are dropped, so that
// handlers that keep queueing cannot hold the frame forever.
constexpr int32 MaxDeferredCallsPerFlush = 1024;
}

UVessaUIInputUser::~UVessaUIInputUser() = default;

UWorld* UVessaUIInputUser::GetWorld() const
{
	const UObject* Outer = GetOuter();
	return Outer ? Outer->GetWorld() : nullptr;
}

UVessaUIInputSubsystem* UVessaUIInputUser::GetInputSubsystem() const
{
	return Cast<UVessaUIInputSubsystem>(GetOuter());
}

ULocalPlayer* UVessaUIInputUser::GetLocalPlayer() const
{
	const UWorld* World = GetWorld();
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance && UserIndex >= 0 ? GameInstance->GetLocalPlayerByIndex(UserIndex) : nullptr;
}

APlayerController* UVessaUIInputUser::GetPlayerController() const
{
	return UVessaEventSystem::GetPlayerControllerForUser(this, UserIndex);
}

// A destroyed widget reports None here although FocusCause may still hold the cause it was focused
// with.
EVessaUIFocusCause UVessaUIInputUser::GetFocusCause() const
{
	return IsValid(FocusedWidget.Get()) ? FocusCause : EVessaUIFocusCause::None;
}

// With the setting off, focus is shown in all cases. Otherwise the cause decides, and a pending
// cause outranks the stored one so that the answer is already right during a navigation step. A
// cause that is neither pointer, navigation nor tab, such as Script, follows the last kind of
// input: shown after a key, hidden after a mouse press.
bool UVessaUIInputUser::IsFocusVisible() const
{
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	if (!Settings || !Settings->bFocusVisibleOnlyFromKeys)
	{
		return true;
	}
	const EVessaUIFocusCause Cause = PendingFocusCause != EVessaUIFocusCause::None ? PendingFocusCause : FocusCause;
	switch (Cause)
	{
	case EVessaUIFocusCause::Pointer: return false;
	case EVessaUIFocusCause::Navigation:
	case EVessaUIFocusCause::Tab: return true;
	default: return bKeyInputActive;
	}
}

// Broadcasts on a change of the result, not on each call, so callers may run it after anything
// that could affect visibility.
void UVessaUIInputUser::UpdateFocusVisible()
{
	const bool bVisible = IsFocusVisible();
	if (bVisible != bFocusVisible)
	{
		bFocusVisible = bVisible;
		NativeFocusVisibleChangedEvent.Broadcast(bVisible);
	}
}

void UVessaUIInputUser::SetKeyInputActive(bool bActive)
{
	if (bKeyInputActive != bActive)
	{
		bKeyInputActive = bActive;
	}
	// Runs even when the flag did not change, because the focus cause or the setting may have
	// changed since the last check.
	UpdateFocusVisible();
}

// Pointer tables -------------------------------------------------------------------------------

UVessaPointerEventData* UVessaUIInputUser::FindPointerEventData(int32 PointerID) const
{
	const TObjectPtr<UVessaPointerEventData>* Found = PointerEventDataMap.Find(PointerID);
	return Found ? Found->Get() : nullptr;
}

// Returns null when the record is missing and bCreate is false or the user has stopped; callers
// must handle that. Refusing after Stop keeps late input from filling the emptied tables again.
UVessaPointerEventData* UVessaUIInputUser::FindOrCreatePointerEventData(int32 PointerID, bool bCreate)
{
	if (UVessaPointerEventData* Existing = FindPointerEventData(PointerID))
	{
		return Existing;
	}
	if (!bCreate || bStopped)
	{
		return nullptr;
	}
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>(this);
	Data->PointerID = PointerID;
	Data->UserIndex = UserIndex;
	Data->InputType = DefaultInputType;
	// Matches the off-viewport position used by MoveMouseOffViewport, so a first real position
	// such as (300, 200) counts as a move.
	Data->PointerPosition = FVector(-1, -1, 0);
	PointerEventDataMap.Add(PointerID, Data);
	InitPointerState(Data);
	return Data;
}

// Hands a new record the clicks saved under the same pointer ID, so that a click count can
// continue across records. The history is taken out of the map and thus used once. PointerID must
// be set before this call, as it is the key for both maps.
void UVessaUIInputUser::InitPointerState(UVessaPointerEventData* Data)
{
	FVessaSavedClickHistory History;
	if (!ClickHistories.RemoveAndCopyValue(Data->PointerID, History))
	{
		return;
	}
	Data->ClickTime = History.ClickTime;
	Data->ClickCount = History.ClickCount;
	Data->LastClickWidget = History.LastClickWidget.Get();
	Data->LastClickMouseButtonType = History.LastClickMouseButtonType;
	Data->LastClickPressPointerPosition = History.LastClickPressPointerPosition;
	Data->LastClickPressWorldPoint = History.LastClickPressWorldPoint;
	// Actor targets are restored just when they are still alive, which also avoids creating an
	// empty PointerTargets entry.
	if (IsValid(History.PressTarget.Get()))
	{
		PointerTargets.FindOrAdd(Data->PointerID).PressTarget = History.PressTarget;
	}
	if (IsValid(History.LastClickTarget.Get()))
	{
		FVessaUIPointerTargets& Targets = PointerTargets.FindOrAdd(Data->PointerID);
		Targets.LastClickTarget = History.LastClickTarget;
		Targets.LastClickTime = History.LastClickTime;
	}
}

// Erases the pointer from the tables without sending any event. Callers that owe widgets an exit
// or a cancelled press must run ResetPointer first, as ForgetPointer does.
void UVessaUIInputUser::RemovePointerRecords(int32 PointerID)
{
	PointerEventDataMap.Remove(PointerID);
	PointerTargets.Remove(PointerID);
	RaycastCache.Remove(PointerID);
	PressRaycasters.Remove(PointerID);
	PressedChains.Remove(PointerID);
	MovedPointers.Remove(PointerID);
}

void UVessaUIInputUser::RemovePointerEventData(int32 PointerID)
{
	// The lambda may run later, after the user has gone, so it holds a weak pointer and not this.
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	RunOrDefer([WeakThis, PointerID]() {
		if (UVessaUIInputUser* User = WeakThis.Get())
		{
			User->RemovePointerRecords(PointerID);
		}
	});
}

namespace
{
// Returns a copy of the keys, so handlers may add or remove records during the caller's loop;
// sorting makes the order independent of the map's layout.
TArray<int32> SortedPointerIds(const TMap<int32, TObjectPtr<UVessaPointerEventData>>& Map)
{
	TArray<int32> Ids;
	for (const auto& Pair : Map)
	{
		Ids.Add(Pair.Key);
	}
	Ids.Sort();
	return Ids;
}
}

void UVessaUIInputUser::ResetAllPointers()
{
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	RunOrDefer([WeakThis]() {
		UVessaUIInputUser* User = WeakThis.Get();
		if (!User)
		{
			return;
		}
		for (int32 Id : SortedPointerIds(User->PointerEventDataMap))
		{
			User->ResetPointer(Id);
		}
	});
}

void UVessaUIInputUser::ForgetAllPointers()
{
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	RunOrDefer([WeakThis]() {
		UVessaUIInputUser* User = WeakThis.Get();
		if (!User)
		{
			return;
		}
		// One list serves both loops. All pointers are reset before the first record is removed,
		// so a handler reacting to one pointer still finds the others. A record that a handler
		// creates meanwhile is not in the list and stays.
		const TArray<int32> Ids = SortedPointerIds(User->PointerEventDataMap);
		for (int32 Id : Ids)
		{
			User->ResetPointer(Id);
		}
		for (int32 Id : Ids)
		{
			User->RemovePointerRecords(Id);
		}
	});
}

void UVessaUIInputUser::ForgetPointer(int32 PointerID)
{
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	RunOrDefer([WeakThis, PointerID]() {
		if (UVessaUIInputUser* User = WeakThis.Get())
		{
			User->ResetPointer(PointerID);
			User->RemovePointerRecords(PointerID);
		}
	});
}

// Ends what the pointer is doing but keeps its record: the press is cancelled first, then the exit
// is sent. An unknown ID is ignored. The dispatch bracket makes removals requested by handlers
// wait until Data is no longer used here.
void UVessaUIInputUser::ResetPointer(int32 PointerID)
{
	UVessaPointerEventData* Data = FindPointerEventData(PointerID);
	if (!Data)
	{
		return;
	}
	BeginDispatch();
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	CancelPointerPress(Data);
	// The flag keeps a second reset from sending the exit again. The stack is tested too, because
	// the entered widget may be gone while its stack still has entries.
	if (!Data->bPointerExitDelivered)
	{
		if (IsValid(Data->EnterWidget.Get()) || Data->EnterWidgetStack.Num() > 0)
		{
			UpdateEnterExit(Data, Data->EnterWidget.Get(), nullptr);
		}
		UpdateHoveredActor(Data, nullptr);
		Data->bPointerExitDelivered = true;
	}
	RaycastCache.Remove(PointerID);
	PressRaycasters.Remove(PointerID);
	if (WeakThis.IsValid())
	{
		EndDispatch();
	}
}

// Releases a pointer without waiting for the frame. Its queued entries are dropped first, or a
// press still in the queue would be replayed after the release.
void UVessaUIInputUser::ReleasePointerNow(int32 PointerID)
{
	QueuedPointerInput.RemoveAll([PointerID](const FVessaUIQueuedPointerInput& Entry) { return Entry.PointerID == PointerID; });
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	RunOrDefer([WeakThis, PointerID]() {
		UVessaUIInputUser* User = WeakThis.Get();
		UVessaPointerEventData* Data = User ? User->FindPointerEventData(PointerID) : nullptr;
		if (!Data)
		{
			return;
		}
		User->BeginDispatch();
		User->CancelPointerPress(Data);
		// Both flags are cleared together, so the next frame sees no press or release transition
		// for this pointer.
		Data->bPressed = false;
		Data->bWasPressed = false;
		User->PressRaycasters.Remove(PointerID);
		if (WeakThis.IsValid())
		{
			User->EndDispatch();
		}
	});
}

void UVessaUIInputUser::PrunePointersOfStaleRaycasters()
{
	// IDs are collected first because ResetPointer removes from PressRaycasters, which must not
	// happen while iterating over it.
	TArray<int32> Stale;
	for (const auto& Pair : PressRaycasters)
	{
		if (!Pair.Value.IsValid())
		{
			Stale.Add(Pair.Key);
		}
	}
	for (int32 Id : Stale)
	{
		PressRaycasters.Remove(Id);
		ResetPointer(Id);
	}
}

// Cancels presses whose widget was destroyed or moved in the hierarchy since the press. Entries
// are sorted into two lists: Dropped ones are merely forgotten, because the press is over, has
// become a drag operation or belongs to another widget now; Cancelled ones also get their press
// cancelled.
void UVessaUIInputUser::ValidatePressedWidgets()
{
	TArray<int32> Dropped;
	TArray<int32> Cancelled;
	for (const auto& Pair : PressedChains)
	{
		UVessaPointerEventData* Data = FindPointerEventData(Pair.Key);
		UVessaWidget* Widget = Pair.Value.Widget.Get();
		if (!Data || !Data->bWasPressed || Data->DragOperation || Widget != Data->PressWidget.Get())
		{
			Dropped.Add(Pair.Key);
			continue;
		}
		bool bUnchanged = IsValid(Widget);
		if (bUnchanged)
		{
			// Compares the parents of today with the recorded ones, nearest first. With [Panel,
			// Root] recorded, a widget now directly under Root fails at index 0. If only Panel is
			// left above it, the loop ends with Index 1 against 2 entries, which the count check
			// after the loop catches.
			int32 Index = 0;
			for (UVessaWidget* P = Widget->GetParent(); P; P = P->GetParent(), ++Index)
			{
				if (Index >= Pair.Value.Ancestors.Num() || Pair.Value.Ancestors[Index].Get() != P)
				{
					bUnchanged = false;
					break;
				}
			}
			bUnchanged = bUnchanged && Index == Pair.Value.Ancestors.Num();
		}
		if (!bUnchanged)
		{
			Cancelled.Add(Pair.Key);
		}
	}
	for (int32 Id : Dropped)
	{
		PressedChains.Remove(Id);
	}
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	for (int32 Id : Cancelled)
	{
		PressedChains.Remove(Id);
		UVessaPointerEventData* Data = FindPointerEventData(Id);
		if (!Data)
		{
			continue;
		}
		BeginDispatch();
		// Marks the up and end-drag events as not yet delivered for this press before the cancel;
		// the widget pointers are cleared after it.
		Data->bPointerUpDelivered = false;
		Data->bEndDragDelivered = false;
		CancelPointerPress(Data);
		Data->PressWidget = nullptr;
		Data->DragWidget = nullptr;
		PressRaycasters.Remove(Id);
		if (!WeakThis.IsValid())
		{
			return;
		}
		EndDispatch();
	}
}

// Dispatch -----------------------------------------------------------------------------------

void UVessaUIInputUser::EndDispatch()
{
	// Closes one level of dispatch. Nested levels just count down, and the outermost one runs the
	// waiting calls.
	if (DispatchDepth > 0)
	{
		--DispatchDepth;
	}
	if (DispatchDepth == 0)
	{
		FlushDeferredCalls();
	}
}

void UVessaUIInputUser::Defer(TFunction<void()> Call)
{
	DeferredCalls.Add(std::move(Call));
}

// Runs the call at once when no dispatch is under way. Callers therefore cannot assume that it has
// happened, or that it has not, when this returns.
void UVessaUIInputUser::RunOrDefer(TFunction<void()> Call)
{
	if (IsDispatching())
	{
		Defer(std::move(Call));
		return;
	}
	Call();
}

void UVessaUIInputUser::FlushDeferredCalls()
{
	// A call run by the flush may itself open and close a dispatch; the nested flush returns here
	// and leaves the queue to the outer loop, which keeps calls in order.
	if (bFlushingDeferredCalls || DispatchDepth > 0)
	{
		return;
	}
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	bFlushingDeferredCalls = true;
	int32 Ran = 0;
	while (DeferredCalls.Num() > 0 && Ran < MaxDeferredCallsPerFlush)
	{
		// The call is moved out and its slot removed before it runs, since it may add to
		// DeferredCalls and reallocate the array.
		TFunction<void()> Call = std::move(DeferredCalls[0]);
		DeferredCalls.RemoveAt(0);
		++Ran;
		Call();
		if (!WeakThis.IsValid())
		{
			// The flag is left alone here because it is a member of an object that is no longer
			// there.
			return;
		}
	}
	// What is left may be a user's teardown or a pointer reset: it waits for the next flush.
	bFlushingDeferredCalls = false;
}

// Drops entries of destroyed event systems, then fills a separate array, so handlers can add or
// remove systems while a caller broadcasts over its copy.
void UVessaUIInputUser::GetEventSystems(TArray<UVessaEventSystem*>& OutEventSystems)
{
	EventSystems.RemoveAll([](const TWeakObjectPtr<UVessaEventSystem>& Entry) { return !Entry.IsValid(); });
	OutEventSystems.Reset();
	for (const TWeakObjectPtr<UVessaEventSystem>& Entry : EventSystems)
	{
		OutEventSystems.Add(Entry.Get());
	}
}

void UVessaUIInputUser::AddEventSystem(UVessaEventSystem* EventSystem)
{
	const TWeakObjectPtr<UVessaEventSystem> Entry(EventSystem);
	if (!EventSystems.Contains(Entry))
	{
		EventSystems.Add(Entry);
	}
}

void UVessaUIInputUser::RemoveEventSystem(UVessaEventSystem* EventSystem)
{
	EventSystems.Remove(TWeakObjectPtr<UVessaEventSystem>(EventSystem));
	if (RegisteredEventSystem.Get() == EventSystem)
	{
		RegisteredEventSystem.Reset();
	}
}

void UVessaUIInputUser::BroadcastInputEvent(UVessaBaseEventData* EventData)
{
	NativeInputEvent.Broadcast(EventData);
	if (UVessaUIInputSubsystem* Subsystem = GetInputSubsystem())
	{
		Subsystem->NativeInputEvent.Broadcast(EventData);
	}
	TArray<UVessaEventSystem*> Systems;
	GetEventSystems(Systems);
	for (UVessaEventSystem* System : Systems)
	{
		System->InputEventBP.Broadcast(EventData);
	}
}

void UVessaUIInputUser::BroadcastRaycastHit(bool bIsHit, const FVessaUIHitResult& HitResult, UVessaWidget* HitObject)
{
	if (!bRayEventEnable)
	{
		return;
	}
	NativeRaycastHitEvent.Broadcast(bIsHit, HitResult, HitObject);
	TArray<UVessaEventSystem*> Systems;
	GetEventSystems(Systems);
	for (UVessaEventSystem* System : Systems)
	{
		System->RaycastHitEventBP.Broadcast(bIsHit, HitResult, HitObject);
	}
}

// Device -------------------------------------------------------------------------------------

bool UVessaUIInputUser::SetGamepadModel(EVessaUIGamepadModel Model)
{
	if (Model == GamepadModel)
	{
		return false;
	}
	// Stored before the broadcasts, so handlers read the new model and setting the same one again
	// from a handler ends at the check above.
	GamepadModel = Model;
	NativeGamepadModelChangedEvent.Broadcast(Model);
	TArray<UVessaEventSystem*> Systems;
	GetEventSystems(Systems);
	for (UVessaEventSystem* System : Systems)
	{
		System->GamepadModelChangedEventBP.Broadcast(Model);
	}
	return true;
}

// Prefers the device used last, unless that is the keyboard and mouse. The platform's primary
// device is a weaker guess and is used when bAllowPrimary permits it. Returns -1 when there is no
// player or no device.
int32 UVessaUIInputUser::ResolveGamepadDeviceId(bool bAllowPrimary) const
{
	const ULocalPlayer* Player = GetLocalPlayer();
	if (!Player)
	{
		return -1;
	}
	const FPlatformUserId PlatformUser = FPlatformUserId::CreateFromInternalId(Player->GetPlatformUserId());
	if (const UInputDeviceSubsystem* Devices = UInputDeviceSubsystem::Get())
	{
		const FInputDeviceId Recent = Devices->GetMostRecentlyUsedInputDeviceId(PlatformUser);
		if (Recent.GetId() >= 0
			&& Devices->GetInputDeviceHardwareIdentifier(Recent).PrimaryDeviceType != EHardwareDevicePrimaryType::KeyboardAndMouse)
		{
			return Recent.GetId();
		}
	}
	if (!bAllowPrimary)
	{
		return -1;
	}
	const int32 Primary = IPlatformInputDeviceMapper::Get().GetPrimaryInputDeviceForUser(PlatformUser).GetId();
	return Primary >= 0 ? Primary : -1;
}

namespace
{
EVessaUIGamepadModel ModelOfDevice(int32 DeviceId)
{
	return DeviceId >= 0 ? UVessaUIInputSubsystem::GamepadModelForInputDevice(FInputDeviceId::CreateFromInternalId(DeviceId)) : EVessaUIGamepadModel::Generic;
}
}

// Returns true when the kind of device changed. Key input state, gamepad model and
// LastControllerId are updated even if it did not, so a second gamepad can change the model while
// this returns false.
bool UVessaUIInputUser::ReportInputDevice(EVessaUIInputDevice Device, int32 ControllerId)
{
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	if (Device == EVessaUIInputDevice::Gamepad)
	{
		SetKeyInputActive(true);
		if (!WeakThis.IsValid())
		{
			return false;
		}
		int32 Resolved = -1;
		bool bResolved = false;
		if (ControllerId >= 0)
		{
			// A report that names its device settles the device for the whole frame.
			DeviceIdFrame = GFrameCounter;
			Resolved = ControllerId;
			bResolved = true;
		}
		else if (DeviceIdFrame != GFrameCounter)
		{
			// An unnamed report looks up the device unless a named one already arrived in this
			// frame. The primary device is accepted just when switching to the gamepad; later on
			// it could replace a better known device.
			Resolved = ResolveGamepadDeviceId(false);
			bResolved = Resolved >= 0;
			if (!bResolved && CurrentInputDevice != EVessaUIInputDevice::Gamepad)
			{
				Resolved = ResolveGamepadDeviceId(true);
				bResolved = Resolved >= 0;
			}
		}
		if (bResolved && Resolved != CachedInputDeviceId)
		{
			CachedInputDeviceId = Resolved;
			if (!bGamepadModelOverride)
			{
				SetGamepadModel(ModelOfDevice(Resolved));
				if (!WeakThis.IsValid())
				{
					return false;
				}
			}
		}
	}
	else if (Device == EVessaUIInputDevice::Touch)
	{
		SetKeyInputActive(false);
		if (!WeakThis.IsValid())
		{
			return false;
		}
	}
	if (ControllerId >= 0)
	{
		LastControllerId = ControllerId;
	}
	if (Device == CurrentInputDevice)
	{
		return false;
	}
	CurrentInputDevice = Device;
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	// Touch leaves the cursor as it is. The cursor is changed only for a viewport client in
	// UI-only input, so it stays untouched when the game shares the input.
	if (Device != EVessaUIInputDevice::Touch && Settings && Settings->bHideCursorOnGamepad)
	{
		APlayerController* Controller = GetPlayerController();
		const ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
		const UVessaGameViewportClient* Client = Player ? Cast<UVessaGameViewportClient>(Player->ViewportClient.Get()) : nullptr;
		if (Client && Client->bUIOnlyInput)
		{
			Controller->bShowMouseCursor = Device != EVessaUIInputDevice::Gamepad;
		}
	}
	NativeInputDeviceChangedEvent.Broadcast(Device);
	if (UVessaUIInputSubsystem* Subsystem = GetInputSubsystem())
	{
		Subsystem->NativeInputDeviceChangedEvent.Broadcast(UserIndex, Device);
	}
	TArray<UVessaEventSystem*> Systems;
	GetEventSystems(Systems);
	for (UVessaEventSystem* System : Systems)
	{
		System->InputDeviceChangedEventBP.Broadcast(Device);
	}
	return true;
}

void UVessaUIInputUser::ReportInputDeviceForKey(const FKey& Key, int32 DeviceId)
{
	if (!Key.IsValid())
	{
		return;
	}
	EVessaUIInputDevice Device = EVessaUIInputDevice::MouseAndKeyboard;
	if (Key.IsTouch())
	{
		Device = EVessaUIInputDevice::Touch;
	}
	else if (Key.IsGamepadKey())
	{
		Device = EVessaUIInputDevice::Gamepad;
	}
	else
	{
		// Keyboard keys turn key input on and mouse buttons turn it off. Touch and gamepad keys
		// are left to ReportInputDevice, which sets the state itself.
		const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
		SetKeyInputActive(!Key.IsMouseButton());
		if (!WeakThis.IsValid())
		{
			return;
		}
	}
	ReportInputDevice(Device, DeviceId);
}

bool UVessaUIInputUser::RefreshGamepadModel()
{
	if (bGamepadModelOverride)
	{
		return false;
	}
	// With no device known yet, the primary one is accepted and cached; if none is found the ID
	// stays negative and the model becomes Generic.
	if (CachedInputDeviceId < 0)
	{
		CachedInputDeviceId = ResolveGamepadDeviceId(true);
	}
	return SetGamepadModel(ModelOfDevice(CachedInputDeviceId));
}

bool UVessaUIInputUser::GetOverriddenMousePosition(FVector2D& OutPosition) const
{
	const UVessaStandaloneInputModule* Module = Cast<UVessaStandaloneInputModule>(CurrentInputModule.Get());
	if (!IsValid(Module) || !Module->GetOverrideMousePosition())
	{
		return false;
	}
	OutPosition = Module->OverrideMousePosition;
	return true;
}

// Cursor -------------------------------------------------------------------------------------

void UVessaUIInputUser::RestoreMouseCursor()
{
	if (!bMouseCursorReplaced)
	{
		return;
	}
	bMouseCursorReplaced = false;
	if (APlayerController* Controller = GetPlayerController())
	{
		Controller->CurrentMouseCursor = SavedMouseCursor;
	}
}

void UVessaUIInputUser::ApplyHoverCursor(UVessaPointerEventData* Data)
{
	if (!Data || Data->PointerID != 0 || !bApplyHoverCursor)
	{
		return;
	}
	APlayerController* Controller = GetPlayerController();
	if (!Controller)
	{
		return;
	}
	// Searches from the end of the enter stack and takes the first live widget with a cursor other
	// than Default. If none has one, the controller's own cursor comes back.
	for (int32 Index = Data->EnterWidgetStack.Num() - 1; Index >= 0; --Index)
	{
		UVessaWidget* Widget = Data->EnterWidgetStack[Index].Get();
		if (IsValid(Widget) && Widget->GetCursor() != EMouseCursor::Default)
		{
			// Saved on the first replacement only. Going from a widget with a hand cursor straight
			// to one with a text cursor would otherwise save the hand as the controller's own.
			if (!bMouseCursorReplaced)
			{
				SavedMouseCursor = Controller->CurrentMouseCursor;
				bMouseCursorReplaced = true;
			}
			Controller->CurrentMouseCursor = static_cast<uint8>(Widget->GetCursor());
			return;
		}
	}
	RestoreMouseCursor();
}

// Lifecycle ----------------------------------------------------------------------------------

void UVessaUIInputUser::Teardown()
{
	if (bStopped)
	{
		return;
	}
	// A handler may ask for the teardown in the middle of a dispatch; the stop then waits until
	// that dispatch has ended.
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	RunOrDefer([WeakThis]() {
		if (UVessaUIInputUser* User = WeakThis.Get())
		{
			User->Stop();
		}
	});
}

// Closing events go out while the records still exist, and bStopped is set after them. Setting it
// earlier would make a Stop reached through a handler return without doing the work.
void UVessaUIInputUser::Stop()
{
	if (bStopped)
	{
		return;
	}
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	for (int32 Id : SortedPointerIds(PointerEventDataMap))
	{
		ResetPointer(Id);
		// ResetPointer can flush deferred calls, and one of them may be this same stop, which has
		// then already finished everything below.
		if (!WeakThis.IsValid() || bStopped)
		{
			return;
		}
	}
	if (IsValid(FocusedWidget.Get()))
	{
		// SetSelectComponent ignores a call without event data, so clearing the focus needs some:
		// pointer 0 by preference, then the lowest ID, then a fresh record that is not put in the
		// map.
		UVessaBaseEventData* Data = FindPointerEventData(0);
		if (!Data)
		{
			const TArray<int32> Ids = SortedPointerIds(PointerEventDataMap);
			Data = Ids.Num() > 0 ? FindPointerEventData(Ids[0]) : nullptr;
		}
		if (!Data)
		{
			UVessaPointerEventData* Fresh = NewObject<UVessaPointerEventData>(this);
			Fresh->UserIndex = UserIndex;
			Data = Fresh;
		}
		SetSelectComponent(nullptr, Data, CauseForEventData(Data));
		if (!WeakThis.IsValid())
		{
			return;
		}
	}
	FocusedWidget.Reset();
	TextInputTarget.Reset();
	if (APlayerController* Controller = TextKeysController.Get())
	{
		if (TextKeys)
		{
			Controller->PopInputComponent(TextKeys);
		}
	}
	TextKeysController.Reset();
	RestoreMouseCursor();
	bStopped = true;
	QueuedPointerInput.Empty();
	QueuedScrollInput.Empty();
	PointerEventDataMap.Empty();
	PointerTargets.Empty();
	RaycastCache.Empty();
	PressRaycasters.Empty();
	PressedChains.Empty();
	MovedPointers.Empty();
	// A stopped user holds no keys: a release arriving later must find nothing to route.
	KeyRecords.Empty();
	HeldTextKeys.Empty();
	ClickHistories.Empty();
	FocusCause = EVessaUIFocusCause::None;
	bPinching = false;
	PendingNavigation = EVessaUINavigationDirection::None;
	CurrentInputModule.Reset();
}
