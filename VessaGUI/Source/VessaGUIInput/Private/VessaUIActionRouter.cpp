/*
 * Routes key and analog input per user, offering it to the focused widget first, and lets keys the
 * widget leaves alone trigger registered actions. A press picks at most one action, and HeldKeys
 * remembers who took the key for the repeats and the release that follow. Actions without a hold
 * time run on the press, while the others are only started there and are advanced and fired by
 * Tick. Callbacks and broadcasts may change the action list, so handle ids, not pointers, are
 * carried across them. After teardown, keys and ticks are ignored.
 */
#include "VessaUIActionRouter.h"

#include "Core/VessaWidget.h"
#include "EnhancedInputSubsystems.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Event/VessaKeyEventData.h"
#include "Event/VessaKeyEventDispatch.h"
#include "GameFramework/PlayerController.h"
#include "Misc/App.h"
#include "VessaUIServiceLifecycle.h"
#include "VessaEventSystem.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"
#include "VessaUINavigationScope.h"
#include "VessaUINavigationStack.h"

namespace
{
// A scope reference that was set once and whose scope is gone.
bool IsStale(const FVessaUIRegisteredAction& Registration)
{
	// A scope that was never set marks a global action, which must survive pruning. A plain
	// validity test could not tell the two apart.
	return !Registration.Scope.IsExplicitlyNull() && !Registration.Scope.IsValid();
}

bool OwnKeyMatches(const FVessaUIInputActionData& Row, const FKey& Key, bool bShift, bool bCtrl, bool bAlt, bool bCmd)
{
	// The gamepad key matches whatever modifiers are held.
	if (Row.GamepadKey.IsValid() && Row.GamepadKey == Key)
	{
		return true;
	}
	// Required modifiers must be down, but extra ones do no harm: a row for Ctrl+S also matches
	// Ctrl+Shift+S. HandleKeyPress settles such overlaps by the number of modifiers.
	return Row.KeyboardKey.IsValid() && Row.KeyboardKey == Key && (!Row.bRequiresShift || bShift) && (!Row.bRequiresCtrl || bCtrl)
		&& (!Row.bRequiresAlt || bAlt) && (!Row.bRequiresCmd || bCmd);
}

float HoldFraction(const FVessaUIRegisteredAction& Registration)
{
	const float HoldTime = Registration.Definition.HoldTime;
	// The HoldTime test also prevents a division by zero. With 0.3 of 1.2 seconds elapsed the
	// result is 0.25.
	return Registration.bHoldActive && HoldTime > 0.f ? FMath::Clamp(Registration.HoldElapsed / HoldTime, 0.f, 1.f) : 0.f;
}
}

UVessaUIActionRouter* UVessaUIActionRouter::Get(const UObject* WorldContextObject)
{
	return VessaUIServiceLifecycle::FindInWorld<UVessaUIActionRouter>(WorldContextObject);
}

bool UVessaUIActionRouter::ShouldCreateSubsystem(UObject* Outer) const
{
	return !IsRunningCommandlet() && Super::ShouldCreateSubsystem(Outer);
}

void UVessaUIActionRouter::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	VessaUIServiceLifecycle::Start(this, Collection, false);
}

void UVessaUIActionRouter::Deinitialize()
{
	TeardownWorldUI();
	Super::Deinitialize();
}

void UVessaUIActionRouter::OnUIManagerTeardown(UWorld* World)
{
	(void)World;
	TeardownWorldUI();
}

void UVessaUIActionRouter::TeardownWorldUI()
{
	// Both the manager teardown and Deinitialize lead here, and the second call must do nothing.
	if (bTornDown)
	{
		return;
	}
	bTornDown = true;
	// The screens go with the world: nobody is left to tell that their bindings changed.
	RegisteredActions.Reset();
	// Held keys refer to actions by handle id, so they go together with the list.
	HeldKeys.Reset();
	AnalogStates.Reset();
}

// Registration ------------------------------------------------------------------------------------

FVessaUIActionHandle UVessaUIActionRouter::RegisterAction(UVessaUINavigationScope* InScope, FDataTableRowHandle InAction,
	FVessaUIActionExecutedDelegate InCallback, int32 InUserIndex, bool bDisplayInActionBar)
{
	if (!IsValid(InAction.DataTable))
	{
		// An id of -1 marks a failed registration; ExecuteAction turns negative ids away.
		return FVessaUIActionHandle(-1);
	}
	const FVessaUIInputActionData* Row =
		InAction.DataTable->FindRow<FVessaUIInputActionData>(InAction.RowName, TEXT("VessaUIActionRouter::RegisterAction"));
	if (!Row)
	{
		return FVessaUIActionHandle(-1);
	}
	// Dead entries are removed before the new one is added, because removing them later would move
	// the element the reference below points to.
	PruneStaleActions();
	FVessaUIRegisteredAction& Registration = RegisteredActions.AddDefaulted_GetRef();
	Registration.HandleId = NextHandleId++;
	Registration.UserIndex = InUserIndex;
	// Without a scope the reference stays unset, which IsRegistrationActive treats as active at
	// any time.
	if (InScope)
	{
		Registration.Scope = InScope;
	}
	// The row is copied, so the action does not depend on the table afterwards.
	Registration.Definition = *Row;
	Registration.Callback = InCallback;
	// The caller and the row must both allow the action bar.
	Registration.bShowInActionBar = bDisplayInActionBar && Row->bDisplayInActionBar;
	// Read before the broadcast, since a listener that registers or unregisters actions can move
	// the array and leave Registration dangling.
	const int32 Id = Registration.HandleId;
	OnBindingsChanged.Broadcast(InUserIndex);
	return FVessaUIActionHandle(Id);
}

void UVessaUIActionRouter::UnregisterAction(FVessaUIActionHandle InHandle)
{
	TArray<int32> Users;
	// Runs backwards because RemoveAt shifts the later elements down.
	for (int32 Index = RegisteredActions.Num() - 1; Index >= 0; --Index)
	{
		if (RegisteredActions[Index].HandleId == InHandle.Id)
		{
			Users.AddUnique(RegisteredActions[Index].UserIndex);
			RegisteredActions.RemoveAt(Index);
		}
	}
	// Told only after the loop, as listeners may change the list. An unknown handle collects no
	// users and so causes no broadcast.
	for (const int32 User : Users)
	{
		OnBindingsChanged.Broadcast(User);
	}
}

void UVessaUIActionRouter::UnregisterScope(UVessaUINavigationScope* InScope)
{
	// A null scope is refused here; global actions have to be removed by their handles.
	if (!InScope)
	{
		return;
	}
	TArray<int32> RemovedUsers;
	RegisteredActions.RemoveAll([InScope, &RemovedUsers](const FVessaUIRegisteredAction& Registration)
	{
		if (Registration.Scope.IsExplicitlyNull() || Registration.Scope.Get() != InScope)
		{
			return false;
		}
		RemovedUsers.Add(Registration.UserIndex);
		return true;
	});
	for (const int32 User : RemovedUsers)
	{
		OnBindingsChanged.Broadcast(User);
	}
}

void UVessaUIActionRouter::RefreshInputActionKeys()
{
	TArray<int32> Users;
	for (FVessaUIRegisteredAction& Registration : RegisteredActions)
	{
		// Only drops the cached keys; ResolveActionKeys queries them again when next needed.
		// Without this call after a mapping change, the old keys would stay in use.
		Registration.bMappedKeysResolved = false;
		Registration.MappedKeys.Reset();
		Users.AddUnique(Registration.UserIndex);
	}
	for (const int32 User : Users)
	{
		OnBindingsChanged.Broadcast(User);
	}
}

void UVessaUIActionRouter::PruneStaleActions()
{
	// No OnBindingsChanged is sent for these. A key still held for a pruned action keeps its id,
	// which FindRegistration then no longer finds.
	RegisteredActions.RemoveAll([](const FVessaUIRegisteredAction& Registration) { return IsStale(Registration); });
}

void UVessaUIActionRouter::ResolveActionKeys(FVessaUIRegisteredAction& Registration) const
{
	if (Registration.bMappedKeysResolved)
	{
		return;
	}
	// Set before the lookup, so an empty result is cached as well, until RefreshInputActionKeys
	// clears the flag.
	Registration.bMappedKeysResolved = true;
	Registration.MappedKeys.Reset();
	if (Registration.Definition.InputAction.IsNull())
	{
		return;
	}
	const ULocalPlayer* Player = UVessaUIInputSubsystem::GetLocalPlayerForUser(this, Registration.UserIndex);
	const UEnhancedInputLocalPlayerSubsystem* Input = Player ? Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
	if (!Input)
	{
		return;
	}
	const UInputAction* Action = Registration.Definition.InputAction.Get();
	if (!Action)
	{
		// Loads on the spot if the action asset is not in memory yet, which blocks the calling
		// thread.
		Action = Registration.Definition.InputAction.LoadSynchronous();
	}
	if (!Action)
	{
		return;
	}
	Registration.MappedKeys = Input->QueryKeysMappedToAction(Action);
}

// Returns a pointer into RegisteredActions that holds only until an action is added or removed.
// Look the id up again after running a callback or broadcast.
FVessaUIRegisteredAction* UVessaUIActionRouter::FindRegistration(int32 HandleId)
{
	return RegisteredActions.FindByPredicate([HandleId](const FVessaUIRegisteredAction& R) { return R.HandleId == HandleId; });
}

const FVessaUIRegisteredAction* UVessaUIActionRouter::FindRegistration(int32 HandleId) const
{
	return RegisteredActions.FindByPredicate([HandleId](const FVessaUIRegisteredAction& R) { return R.HandleId == HandleId; });
}

bool UVessaUIActionRouter::IsRegistrationActive(const FVessaUIRegisteredAction& Registration) const
{
	if (Registration.Scope.IsExplicitlyNull())
	{
		return true;
	}
	const UVessaUINavigationScope* Scope = Registration.Scope.Get();
	if (!Scope)
	{
		return false;
	}
	const UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(this);
	// A scoped action counts only while its scope is the active one for its own user, and without
	// a stack it is inactive.
	return Stack && Stack->GetActiveScope(Registration.UserIndex) == Scope;
}

// Keys ----------------------------------------------------------------------------------------------

UVessaKeyEventData* UVessaUIActionRouter::GetKeyEvent()
{
	// One event object serves all dispatches from this router, so its contents last only until the
	// next event is filled in.
	if (!IsValid(KeyEvent))
	{
		KeyEvent = NewObject<UVessaKeyEventData>(this);
	}
	return KeyEvent;
}

void UVessaUIActionRouter::FillKeyEvent(int32 UserIndex, const FKey& Key, bool bPressed, bool bShift, bool bCtrl, bool bAlt, bool bCmd,
	bool bRepeat)
{
	UVessaKeyEventData* Event = GetKeyEvent();
	Event->KeyEventType = bPressed ? EVessaUIKeyEventType::KeyDown : EVessaUIKeyEventType::KeyUp;
	Event->UserIndex = UserIndex;
	Event->Key = Key;
	Event->bIsPressed = bPressed;
	Event->bIsRepeat = bRepeat;
	Event->bShiftDown = bShift;
	Event->bCtrlDown = bCtrl;
	Event->bAltDown = bAlt;
	Event->bCmdDown = bCmd;
	// The shared object still holds the last event's values. A leftover handled flag or analog
	// value would otherwise reach the next receiver.
	Event->AnalogValue = 0.f;
	Event->Character.Reset();
	Event->bHandled = false;
	Event->FocusedWidget = nullptr;
}

bool UVessaUIActionRouter::HandleKey(int32 InUserIndex, FKey InKey, bool bPressed)
{
	const APlayerController* Controller = UVessaUIInputSubsystem::GetPlayerControllerForUser(this, InUserIndex);
	auto Down = [Controller](const TCHAR* Left, const TCHAR* Right)
	{
		// Either side of the keyboard counts, and without a controller the modifiers read as up.
		return Controller && (Controller->IsInputKeyDown(FKey(Left)) || Controller->IsInputKeyDown(FKey(Right)));
	};
	return HandleKeyWithModifiers(InUserIndex, InKey, bPressed, Down(TEXT("LeftShift"), TEXT("RightShift")),
		Down(TEXT("LeftControl"), TEXT("RightControl")), Down(TEXT("LeftAlt"), TEXT("RightAlt")),
		Down(TEXT("LeftCommand"), TEXT("RightCommand")));
}

bool UVessaUIActionRouter::HandleKeyWithModifiers(int32 InUserIndex, FKey InKey, bool bPressed, bool bShiftDown, bool bCtrlDown,
	bool bAltDown, bool bCmdDown)
{
	if (bTornDown)
	{
		return false;
	}
	return bPressed ? HandleKeyPress(InUserIndex, InKey, bShiftDown, bCtrlDown, bAltDown, bCmdDown, false)
					: HandleKeyRelease(InUserIndex, InKey, bShiftDown, bCtrlDown, bAltDown, bCmdDown);
}

bool UVessaUIActionRouter::HandleKeyRepeat(int32 InUserIndex, const FKey& InKey, bool bShiftDown, bool bCtrlDown, bool bAltDown,
	bool bCmdDown)
{
	if (bTornDown || !InKey.IsValid())
	{
		return false;
	}
	PruneStaleActions();
	// The owner stored at the press decides: a negative id is the focused widget, others are
	// actions. Keys without an owner, and actions without a hold time, go on to HandleKeyPress, so
	// such an action can run again on each repeat.
	if (const int32* HandleId = HeldKeys.Find(TPair<int32, FKey>(InUserIndex, InKey)))
	{
		if (*HandleId < 0)
		{
			// The widget that took the press gets the repeats; the key stays its own either way.
			if (UVessaWidget* Focused = UVessaUIInputSubsystem::GetUsableFocusedWidgetForUser(this, InUserIndex))
			{
				FillKeyEvent(InUserIndex, InKey, true, bShiftDown, bCtrlDown, bAltDown, bCmdDown, true);
				VessaKeyEventDispatch::DispatchKeyEvent(Focused, KeyEvent);
			}
			return true;
		}
		// Restarting here would keep a hold longer than the repeat delay from ever completing.
		const FVessaUIRegisteredAction* Registration = FindRegistration(*HandleId);
		if (Registration && Registration->Definition.HoldTime > 0.f)
		{
			return true;
		}
	}
	return HandleKeyPress(InUserIndex, InKey, bShiftDown, bCtrlDown, bAltDown, bCmdDown, true);
}

bool UVessaUIActionRouter::HandleKeyPress(int32 UserIndex, const FKey& Key, bool bShift, bool bCtrl, bool bAlt, bool bCmd, bool bRepeat)
{
	if (!Key.IsValid())
	{
		return false;
	}
	PruneStaleActions();
	const TPair<int32, FKey> HeldKey(UserIndex, Key);
	// The old owner is dropped before a new one is sought, so a press that nobody takes leaves no
	// entry behind.
	HeldKeys.Remove(HeldKey);

	if (UVessaWidget* Focused = UVessaUIInputSubsystem::GetUsableFocusedWidgetForUser(this, UserIndex))
	{
		FillKeyEvent(UserIndex, Key, true, bShift, bCtrl, bAlt, bCmd, bRepeat);
		if (VessaKeyEventDispatch::DispatchKeyEvent(Focused, KeyEvent))
		{
			// The widget used the press, so no action sees it. The -1 lets repeats and the release
			// recognise the key as taken.
			HeldKeys.Add(HeldKey, -1);
			return true;
		}
	}

	const UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(this);
	// Read after the dispatch above, whose handlers may have switched scopes.
	const UVessaUINavigationScope* ActiveScope = Stack ? Stack->GetActiveScope(UserIndex) : nullptr;
	int32 Winner = INDEX_NONE;
	// The first pass looks at actions of the active scope, the second at global ones, and only if
	// the first found none. Even a mapped key in the active scope therefore beats a global
	// action's own key.
	for (int32 Pass = 0; Pass < 2 && Winner == INDEX_NONE; ++Pass)
	{
		int32 OwnMatch = INDEX_NONE;
		int32 OwnModifiers = -1;
		int32 MappedMatch = INDEX_NONE;
		for (int32 Index = RegisteredActions.Num() - 1; Index >= 0; --Index)
		{
			FVessaUIRegisteredAction& Registration = RegisteredActions[Index];
			if (Registration.UserIndex != UserIndex)
			{
				continue;
			}
			const bool bGlobal = Registration.Scope.IsExplicitlyNull();
			const bool bInPass = Pass == 0 ? (!bGlobal && ActiveScope && Registration.Scope.Get() == ActiveScope) : bGlobal;
			if (!bInPass)
			{
				continue;
			}
			if (OwnKeyMatches(Registration.Definition, Key, bShift, bCtrl, bAlt, bCmd))
			{
				// Newest first: a tie keeps the newer one.
				const int32 Modifiers = Registration.Definition.CountRequiredModifiers();
				// The strict comparison lets the more specific binding win. With Ctrl held, a
				// newer plain S scores 0 and an older Ctrl+S scores 1, so Ctrl+S is chosen.
				if (Modifiers > OwnModifiers)
				{
					OwnMatch = Index;
					OwnModifiers = Modifiers;
				}
			}
			else if (!Registration.Definition.InputAction.IsNull())
			{
				ResolveActionKeys(Registration);
				// Mapped keys carry no modifier count here, so the newest match simply stays.
				if (MappedMatch == INDEX_NONE && Registration.MappedKeys.Contains(Key))
				{
					MappedMatch = Index;
				}
			}
		}
		if (OwnMatch != INDEX_NONE)
		{
			Winner = OwnMatch;
			if (MappedMatch != INDEX_NONE)
			{
				// An own key and an Enhanced Input mapping claimed the same key in one pass. The
				// own key wins and the clash is recorded.
				ConflictingKeys.Add(Key);
			}
		}
		else
		{
			Winner = MappedMatch;
		}
	}
	if (Winner == INDEX_NONE)
	{
		// No owner was stored, so the matching release will report the key as unused too.
		return false;
	}

	FVessaUIRegisteredAction& Registration = RegisteredActions[Winner];
	const int32 HandleId = Registration.HandleId;
	// Stored before the callback runs, so that a release handled from inside it finds the owner.
	// Registration must not be touched after RunCallback, which may change the array.
	HeldKeys.Add(HeldKey, HandleId);
	if (Registration.Definition.HoldTime <= 0.f)
	{
		RunCallback(HandleId);
		return true;
	}
	// Only starts the hold; Tick counts it and runs the callback.
	Registration.bHoldActive = true;
	Registration.HoldElapsed = 0.f;
	Registration.bHoldCompleted = false;
	return true;
}

bool UVessaUIActionRouter::HandleKeyRelease(int32 UserIndex, const FKey& Key, bool bShift, bool bCtrl, bool bAlt, bool bCmd)
{
	PruneStaleActions();
	// The focused widget hears of the release even if it did not take the press, and its answer is
	// ignored. The return value depends on whether the key had an owner.
	if (UVessaWidget* Focused = UVessaUIInputSubsystem::GetUsableFocusedWidgetForUser(this, UserIndex))
	{
		FillKeyEvent(UserIndex, Key, false, bShift, bCtrl, bAlt, bCmd);
		VessaKeyEventDispatch::DispatchKeyEvent(Focused, KeyEvent);
	}
	int32 HandleId = INDEX_NONE;
	if (!HeldKeys.RemoveAndCopyValue(TPair<int32, FKey>(UserIndex, Key), HandleId))
	{
		return false;
	}
	if (FVessaUIRegisteredAction* Registration = HandleId >= 0 ? FindRegistration(HandleId) : nullptr)
	{
		// Still true after a completed hold, because Tick then sets only bHoldCompleted. Releasing
		// the key thus takes the reported progress back to 0 whether or not the hold finished.
		const bool bWasHolding = Registration->bHoldActive;
		const float HoldTime = Registration->Definition.HoldTime;
		Registration->bHoldActive = false;
		Registration->HoldElapsed = 0.f;
		Registration->bHoldCompleted = false;
		if (bWasHolding && HoldTime > 0.f)
		{
			OnHoldProgressChanged.Broadcast(HandleId, 0.f);
		}
	}
	return true;
}

void UVessaUIActionRouter::RunCallback(int32 HandleId)
{
	// Copied: the callback may unregister its own action.
	const FVessaUIRegisteredAction* Registration = FindRegistration(HandleId);
	if (!Registration)
	{
		return;
	}
	const FVessaUIActionExecutedDelegate Callback = Registration->Callback;
	Callback.ExecuteIfBound();
}

bool UVessaUIActionRouter::ExecuteAction(FVessaUIActionHandle InHandle)
{
	PruneStaleActions();
	const FVessaUIRegisteredAction* Registration = InHandle.Id >= 0 ? FindRegistration(InHandle.Id) : nullptr;
	// An action of a scope that is not active cannot be run by handle either.
	if (!Registration || !IsRegistrationActive(*Registration))
	{
		return false;
	}
	// Runs at once, whatever the action's hold time.
	RunCallback(InHandle.Id);
	return true;
}

float UVessaUIActionRouter::GetHoldProgress(FVessaUIActionHandle InHandle) const
{
	const FVessaUIRegisteredAction* Registration = FindRegistration(InHandle.Id);
	return Registration ? HoldFraction(*Registration) : 0.f;
}

void UVessaUIActionRouter::GetDisplayBindings(int32 InUserIndex, TArray<FVessaUIActionBinding>& OutBindings)
{
	OutBindings.Reset();
	// These defaults apply when the user has no input user yet.
	EVessaUIInputDevice Device = EVessaUIInputDevice::MouseAndKeyboard;
	EVessaUIGamepadModel Model = EVessaUIGamepadModel::Generic;
	const UVessaUIInputSubsystem* Input = UVessaUIInputSubsystem::Get(this);
	if (const UVessaUIInputUser* User = Input ? Input->FindInputUser(InUserIndex) : nullptr)
	{
		Device = User->GetCurrentInputDevice();
		Model = User->GetGamepadModel();
	}
	// The newest actions come first in the result.
	for (int32 Index = RegisteredActions.Num() - 1; Index >= 0; --Index)
	{
		FVessaUIRegisteredAction& Registration = RegisteredActions[Index];
		if (Registration.UserIndex != InUserIndex || !Registration.bShowInActionBar || !IsRegistrationActive(Registration))
		{
			continue;
		}
		const FVessaUIInputActionData& Row = Registration.Definition;
		FKey Key = Device == EVessaUIInputDevice::Gamepad ? Row.GamepadKey
			: Device == EVessaUIInputDevice::Touch		  ? FKey()
														  : Row.KeyboardKey;
		// When the row names no key for this device, the first suitable key mapped to its input
		// action is shown instead.
		if (!Key.IsValid() && !Row.InputAction.IsNull())
		{
			ResolveActionKeys(Registration);
			for (const FKey& Mapped : Registration.MappedKeys)
			{
				if (Mapped.IsValid() && Mapped.IsGamepadKey() == (Device == EVessaUIInputDevice::Gamepad) && !Mapped.IsTouch())
				{
					Key = Mapped;
					break;
				}
			}
		}
		if (!Key.IsValid())
		{
			// With no key to show, the action is left out of the list.
			continue;
		}
		FVessaUIActionBinding& Binding = OutBindings.AddDefaulted_GetRef();
		Binding.Handle = FVessaUIActionHandle(Registration.HandleId);
		Binding.DisplayName = Row.DisplayName;
		Binding.Key = Key;
		if (Device == EVessaUIInputDevice::Gamepad)
		{
			const TSoftObjectPtr<UTexture2D>* ModelIcon = Row.GamepadModelIcons.Find(Model);
			// An icon for the exact gamepad model wins; a missing or empty one falls back to the
			// general gamepad icon.
			Binding.Icon = ModelIcon && !ModelIcon->IsNull() ? *ModelIcon : Row.GamepadIcon;
		}
		else if (Device == EVessaUIInputDevice::MouseAndKeyboard)
		{
			Binding.Icon = Row.KeyboardIcon;
		}
		Binding.HoldTime = Row.HoldTime;
		Binding.HoldProgress = HoldFraction(Registration);
	}
}

bool UVessaUIActionRouter::RouteAnalog(int32 UserIndex, const FKey& Key, float Value)
{
	FAnalogState& State = AnalogStates.FindOrAdd(TPair<int32, FKey>(UserIndex, Key));
	// Tiny changes repeat the last answer and leave LastValue alone, so slow drift still adds up.
	// After 0.5 was sent, 0.5005 is skipped and 0.5015 is sent.
	if (FMath::Abs(Value - State.LastValue) <= 0.001f)
	{
		return State.bLastAnswer;
	}
	// Written before the dispatch, so a handler that routes the same value again gets the early
	// return instead of recursing.
	State.LastValue = Value;
	State.bLastAnswer = false;
	bool bUsed = false;
	if (UVessaWidget* Focused = UVessaUIInputSubsystem::GetUsableFocusedWidgetForUser(this, UserIndex))
	{
		FillKeyEvent(UserIndex, Key, false, false, false, false, false);
		// Has to follow FillKeyEvent, which marks the event as a key up and sets the analog value
		// to 0.
		KeyEvent->KeyEventType = EVessaUIKeyEventType::AnalogValueChanged;
		KeyEvent->AnalogValue = Value;
		bUsed = VessaKeyEventDispatch::DispatchKeyEvent(Focused, KeyEvent);
	}
	// Dispatch may have run code that routed more analog input: look the entry up again.
	AnalogStates.FindOrAdd(TPair<int32, FKey>(UserIndex, Key)).bLastAnswer = bUsed;
	return bUsed;
}

// Holds -----------------------------------------------------------------------------------------------

void UVessaUIActionRouter::Tick(float DeltaTime)
{
	if (bTornDown)
	{
		return;
	}
	const UWorld* World = GetWorld();
	const float WorldDelta = World ? World->GetDeltaSeconds() : 0.f;
	// The world's delta follows time dilation; DeltaTime steps in when there is no world or its
	// delta is zero.
	const float Step = WorldDelta > 0.f ? WorldDelta : DeltaTime;
	// Reports and callbacks are collected first, because listeners may change RegisteredActions
	// while the loop still walks it.
	TArray<TPair<int32, float>> Reports;
	TArray<int32> ToFire;
	for (FVessaUIRegisteredAction& Registration : RegisteredActions)
	{
		// A completed hold stays marked until a release or new press resets it, so it fires once.
		if (!Registration.bHoldActive || Registration.bHoldCompleted)
		{
			continue;
		}
		if (!IsRegistrationActive(Registration))
		{
			// Losing the active scope cancels the hold. It does not resume when the scope returns,
			// and since key repeats do not restart holds, a new press is needed.
			Registration.bHoldActive = false;
			Registration.HoldElapsed = 0.f;
			Reports.Emplace(Registration.HandleId, 0.f);
			continue;
		}
		Registration.HoldElapsed += Step;
		const float HoldTime = Registration.Definition.HoldTime;
		Reports.Emplace(Registration.HandleId, HoldTime > 0.f ? FMath::Clamp(Registration.HoldElapsed / HoldTime, 0.f, 1.f) : 0.f);
		// With a HoldTime of 0.5 and steps of 0.2, progress goes 0.4, 0.8 and then 1, clamped from
		// 0.6 elapsed, and the callback fires on that third tick.
		if (Registration.HoldElapsed >= HoldTime)
		{
			Registration.bHoldCompleted = true;
			ToFire.Add(Registration.HandleId);
		}
	}
	for (const TPair<int32, float>& Report : Reports)
	{
		OnHoldProgressChanged.Broadcast(Report.Key, Report.Value);
	}
	// Runs after the reports, so listeners see full progress before the action happens.
	// RunCallback looks the id up again and skips an action that was unregistered in between.
	for (const int32 HandleId : ToFire)
	{
		RunCallback(HandleId);
	}
}
