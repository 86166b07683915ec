// The input user's key routing: who takes a pressed key (a text input, the UI's confirm,
// direction, page, extent, tab-switch and back keys), recorded per key so that the release
// reaches the same receiver; and the text-key input component that hands raw keys to an
// active text input.
#include "Core/VessaGUISettings.h"
#include "Core/VessaWidget.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Event/VessaKeyEventData.h"
#include "Event/VessaKeyEventDispatch.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "Library/VessaUIScrollRoutines.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "VessaUIActionRouter.h"
#include "VessaUIDragDrop.h"
#include "VessaUIVirtualCursorSubsystem.h"
#include "VessaUIInputKeyConfig.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"
#include "VessaUINavigationScope.h"
#include "VessaUINavigationStack.h"
#include "VessaUINestedSurface.h"
#include "VessaUITabNavigation.h"

namespace
{
// Next and Prev are the sequential moves. CanNavigate and ResolveAndRouteDirectionKey treat them
// apart from the other directions, because they can follow the hierarchy tab order and are dropped
// when Control, Alt or Command is held.
bool IsTabDirection(EVessaUINavigationDirection Direction)
{
	return Direction == EVessaUINavigationDirection::Next || Direction == EVessaUINavigationDirection::Prev;
}

// Gives null for an object that is null, being destroyed or not a text input, so callers need one
// null check before they use the target.
IVessaUITextInputTarget* AsTextTarget(UObject* Object)
{
	return IsValid(Object) ? Cast<IVessaUITextInputTarget>(Object) : nullptr;
}
}

// Helpers ------------------------------------------------------------------------------------

void UVessaUIInputUser::WriteKeyRecord(const FKey& Key, EVessaUIKeyHandler Code, EVessaUINavigationDirection Direction)
{
	// Without this check a stopped user would gather records whose releases it no longer routes.
	if (!Key.IsValid() || bStopped)
	{
		return;
	}
	FVessaUIKeyRecord Record;
	Record.Code = Code;
	Record.Direction = Direction;
	// Add replaces an earlier record of the same key, so a key has at most one receiver at a time
	// and the last write wins.
	KeyRecords.Add(Key, Record);
}

// Offers one press or release to the action router and reports whether it took the key. Without a
// router the answer is false, so callers go on to the UI's own handling.
bool UVessaUIInputUser::AskRouter(const FKey& Key, bool bPressed, const FModifierKeysState* Modifiers)
{
	UVessaUIActionRouter* Router = UVessaUIActionRouter::Get(this);
	if (!Router)
	{
		return false;
	}
	// Null modifiers mean that the caller does not know the state. The router then gets the call
	// without modifiers, rather than four false flags that would claim nothing is held.
	if (!Modifiers)
	{
		return Router->HandleKey(UserIndex, Key, bPressed);
	}
	return Router->HandleKeyWithModifiers(UserIndex, Key, bPressed, Modifiers->IsShiftDown(), Modifiers->IsControlDown(),
		Modifiers->IsAltDown(), Modifiers->IsCommandDown());
}

// Sends a key repeat to the router. Unlike AskRouter it fills in missing modifiers through
// ReadModifiers, and it leaves the key records as they are, since the receiver of the key was
// settled by its press.
bool UVessaUIInputUser::RouteKeyToActions(const FKey& Key, const FModifierKeysState* Modifiers)
{
	UVessaUIActionRouter* Router = UVessaUIActionRouter::Get(this);
	if (!Router)
	{
		return false;
	}
	const FModifierKeysState State = ReadModifiers(Modifiers);
	return Router->HandleKeyRepeat(UserIndex, Key, State.IsShiftDown(), State.IsControlDown(), State.IsAltDown(), State.IsCommandDown());
}

// Closes a press that is still on record before the same key is pressed again. Without it the new
// record would overwrite the old one, and the first receiver would not get its release.
void UVessaUIInputUser::ReleaseFirst(const FKey& Key, const FModifierKeysState* Modifiers)
{
	if (KeyRecords.Contains(Key))
	{
		RouteKeyRelease(Key, Modifiers);
	}
}

// Prefers the state that came with the event and otherwise asks the player's input. With no
// controller or no player input the result is a default state.
FModifierKeysState UVessaUIInputUser::ReadModifiers(const FModifierKeysState* Modifiers) const
{
	if (Modifiers)
	{
		return *Modifiers;
	}
	const APlayerController* Controller = GetPlayerController();
	const UPlayerInput* Input = Controller ? Controller->GetPlayerInput() : nullptr;
	return Input ? Input->GetModifierKeysState() : FModifierKeysState();
}

// A widget can keep the focus while it is hidden or disabled through an ancestor, so both states
// are read for the whole hierarchy. Confirm, page and extent keys depend on this check.
bool UVessaUIInputUser::IsFocusedWidgetUsable() const
{
	const UVessaWidget* Widget = FocusedWidget.Get();
	return IsValid(Widget) && Widget->GetWidgetActiveInHierarchy() && Widget->GetIsEnabledInHierarchy();
}

// Tells whether a direction key counts as used by the UI. Next and Prev under hierarchy order need
// a real destination, found by a trial run of the tab search; the remaining cases need just a
// usable focused widget.
bool UVessaUIInputUser::CanNavigate(EVessaUINavigationDirection Direction) const
{
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	if (IsTabDirection(Direction) && Settings && Settings->TabOrder == EVessaUITabOrder::Hierarchy)
	{
		// Only a move that would land somewhere uses the key; a query never closes popups.
		const UVessaWidget* Focused = FocusedWidget.Get();
		return IsValid(VessaTabNavigation::ResolveTabNavigation(this, UserIndex, IsValid(Focused) ? FocusedWidget.Get() : nullptr,
			Direction == EVessaUINavigationDirection::Prev, false).Widget);
	}
	return GetUsableFocusedWidget() != nullptr;
}

// Runs the forward tab search from the focused widget, or from no widget when the focus is gone.
// The last argument is false, as in CanNavigate, so the question leaves popups open.
bool UVessaUIInputUser::HasNavigationTarget() const
{
	UVessaWidget* Focused = FocusedWidget.Get();
	return IsValid(VessaTabNavigation::ResolveTabNavigation(this, UserIndex, IsValid(Focused) ? Focused : nullptr, false, false).Widget);
}

// Routing ------------------------------------------------------------------------------------

bool UVessaUIInputUser::RouteSlateKey(const FKey& Key, bool bPressed, const FModifierKeysState* Modifiers, bool& bOutTextHandled)
{
	// The order of the tests below decides who gets a key that fits several roles: text input
	// first, then confirm, virtual cursor, directions, page and extent, tab switch and at last the
	// rest. Moving a test changes the receiver of such keys.
	bOutTextHandled = false;
	if (bStopped)
	{
		return false;
	}
	if (!bPressed)
	{
		// The record must be read here, because RouteKeyRelease removes it and the caller still
		// has to learn whether the text input had the key.
		const FVessaUIKeyRecord* Record = KeyRecords.Find(Key);
		bOutTextHandled = Record && Record->Code == EVessaUIKeyHandler::TextInput;
		return RouteKeyRelease(Key, Modifiers);
	}
	// A second press without a release in between, as after a lost key-up, first ends the old
	// press with its own receiver.
	ReleaseFirst(Key, Modifiers);
	if (RouteTextInputKey(Key, true, Modifiers))
	{
		WriteKeyRecord(Key, EVessaUIKeyHandler::TextInput);
		bOutTextHandled = true;
		return true;
	}
	const FVessaUIInputKeyConfig& Config = FVessaUIInputKeyConfig::Get();
	if (Config.IsConfirmKey(Key))
	{
		return RouteConfirmKey(Key, true, Modifiers);
	}
	// Modifier keys pass by the virtual cursor branch, which would report them as used; unless
	// configured for another role they end in RouteOtherKey, which returns false for them.
	if (!Key.IsModifierKey())
	{
		if (const UVessaUIVirtualCursorSubsystem* Cursor = UVessaUIVirtualCursorSubsystem::Get(this); Cursor && Cursor->IsVirtualCursorActiveForUser(UserIndex))
		{
			return RouteKeyUnderVirtualCursor(Key, Modifiers);
		}
	}
	if (Config.HasDirectionEntry(Key))
	{
		return ResolveAndRouteDirectionKey(Key, true, Modifiers);
	}
	if (Config.FindPageEntry(Key) || Config.FindExtentEntry(Key))
	{
		return RoutePageOrExtentKey(Key, Modifiers);
	}
	if (Config.GetTabKeyStep(Key) != 0)
	{
		return RouteTabSwitchKey(Key, Modifiers);
	}
	return RouteOtherKey(Key, true, Modifiers);
}

// First step of the UI's key routes: the router may claim a press before the UI acts on it. True
// means the key is recorded for the router and the caller must stop; false means no record was
// written, and the caller has to write its own.
bool UVessaUIInputUser::OfferPressToRouter(const FKey& Key, const FModifierKeysState* Modifiers, bool bReportDevice)
{
	if (bReportDevice)
	{
		ReportInputDeviceForKey(Key, -1);
	}
	// After RouteSlateKey the old record is normally gone already; this covers a route method that
	// is entered directly.
	ReleaseFirst(Key, Modifiers);
	if (!AskRouter(Key, true, Modifiers))
	{
		return false;
	}
	WriteKeyRecord(Key, EVessaUIKeyHandler::ActionRouter);
	return true;
}

bool UVessaUIInputUser::RouteKeyUnderVirtualCursor(const FKey& Key, const FModifierKeysState* Modifiers)
{
	if (OfferPressToRouter(Key, Modifiers))
	{
		return true;
	}
	// The cursor stands for the pointer: page, tab-switch and back keys would act behind it.
	WriteKeyRecord(Key, EVessaUIKeyHandler::Unhandled);
	return true;
}

// Hands a press to the text input if it is editing and lists the key among its captured keys. It
// writes no record itself: RouteSlateKey does that on true, and the record is what later keeps the
// release from the router.
bool UVessaUIInputUser::RouteTextInputKey(const FKey& Key, bool bPressed, const FModifierKeysState* Modifiers)
{
	(void)Modifiers;
	IVessaUITextInputTarget* Target = AsTextTarget(TextInputTarget.Get());
	if (!bPressed || !Target || !Target->IsEditingText())
	{
		return false;
	}
	TArray<FKey> Keys;
	Target->GetCapturedKeys(Keys);
	if (!Keys.Contains(Key))
	{
		return false;
	}
	ReportInputDeviceForKey(Key, -1);
	// Reporting may have run listeners that dropped the target.
	Target = AsTextTarget(TextInputTarget.Get());
	return Target && Target->HandleCapturedKey(Key, true, GetPlayerController());
}

// Offers the confirm key to the router, then to an active virtual cursor, then to the focused
// widget as a submit. The code recorded on the way tells RouteKeyRelease which of them has to see
// the key come up.
bool UVessaUIInputUser::RouteConfirmKey(const FKey& Key, bool bPressed, const FModifierKeysState* Modifiers)
{
	if (!bPressed)
	{
		return RouteKeyRelease(Key, Modifiers);
	}
	if (OfferPressToRouter(Key, Modifiers))
	{
		return true;
	}
	if (UVessaUIVirtualCursorSubsystem* Cursor = UVessaUIVirtualCursorSubsystem::Get(this); Cursor && Cursor->IsVirtualCursorActiveForUser(UserIndex))
	{
		// This sets the cursor's confirm state to pressed. The VirtualCursor record makes
		// RouteKeyRelease set it back to false; without that record the cursor would stay pressed.
		Cursor->SetConfirmPressedForUser(UserIndex, true);
		WriteKeyRecord(Key, EVessaUIKeyHandler::VirtualCursor);
		return true;
	}
	if (UITakesKeys() && IsFocusedWidgetUsable())
	{
		HandleNavigationTrigger(true, 0);
		WriteKeyRecord(Key, EVessaUIKeyHandler::Submit);
		return true;
	}
	WriteKeyRecord(Key, EVessaUIKeyHandler::Unhandled);
	return false;
}

// Turns a key into a direction, with Shift taken into account, and passes it on. The direction may
// come out as None, which RouteDirectionKey treats as an ordinary key.
bool UVessaUIInputUser::ResolveAndRouteDirectionKey(const FKey& Key, bool bPressed, const FModifierKeysState* Modifiers)
{
	if (!bPressed)
	{
		return RouteKeyRelease(Key, Modifiers);
	}
	const FModifierKeysState State = ReadModifiers(Modifiers);
	EVessaUINavigationDirection Direction = FVessaUIInputKeyConfig::Get().GetDirectionForKey(Key, State.IsShiftDown());
	// With Control, Alt or Command held, a key mapped to Next or Prev is a shortcut and not a tab
	// move. For example, Control with a key mapped to Next becomes None and reaches RouteOtherKey.
	if (IsTabDirection(Direction) && (State.IsControlDown() || State.IsAltDown() || State.IsCommandDown()))
	{
		Direction = EVessaUINavigationDirection::None;
	}
	return RouteDirectionKey(Key, Direction, true, Modifiers);
}

// Starts a navigation step unless the router or an active virtual cursor takes the key first. The
// direction is stored with the record, so the release ends the same direction even if Shift has
// changed since: a press routed as Prev is released as Prev.
bool UVessaUIInputUser::RouteDirectionKey(const FKey& Key, EVessaUINavigationDirection Direction, bool bPressed,
	const FModifierKeysState* Modifiers)
{
	if (!bPressed)
	{
		return RouteKeyRelease(Key, Modifiers);
	}
	if (Direction == EVessaUINavigationDirection::None)
	{
		return RouteOtherKey(Key, true, Modifiers);
	}
	if (OfferPressToRouter(Key, Modifiers))
	{
		return true;
	}
	// The stick moves the virtual cursor: directions do not navigate meanwhile.
	if (const UVessaUIVirtualCursorSubsystem* Cursor = UVessaUIVirtualCursorSubsystem::Get(this); Cursor && Cursor->IsVirtualCursorActiveForUser(UserIndex))
	{
		WriteKeyRecord(Key, EVessaUIKeyHandler::Unhandled);
		return true;
	}
	if (!UITakesKeys())
	{
		WriteKeyRecord(Key, EVessaUIKeyHandler::Unhandled);
		return false;
	}
	HandleNavigationInput(Direction, true, 0);
	WriteKeyRecord(Key, EVessaUIKeyHandler::Navigation, Direction);
	// The record above is written even when this returns false, because the navigation input has
	// begun and needs its release either way.
	return CanNavigate(Direction);
}

// Scrolls around the focused widget by pages or to an edge. The scroll happens at once on the
// press, so the key is recorded as Unhandled and its release has nothing to undo.
bool UVessaUIInputUser::RoutePageOrExtentKey(const FKey& Key, const FModifierKeysState* Modifiers)
{
	if (OfferPressToRouter(Key, Modifiers))
	{
		return true;
	}
	WriteKeyRecord(Key, EVessaUIKeyHandler::Unhandled);
	if (!UITakesKeys() || !IsFocusedWidgetUsable())
	{
		return false;
	}
	const FVessaUIInputKeyConfig& Config = FVessaUIInputKeyConfig::Get();
	UVessaWidget* Widget = FocusedWidget.Get();
	if (const FVessaUIPageKey* Page = Config.FindPageEntry(Key))
	{
		return VessaUIScroll::ScrollByPage(Widget, Page->Pages, true);
	}
	if (const FVessaUIExtentKey* Extent = Config.FindExtentEntry(Key))
	{
		return VessaUIScroll::ScrollToEdge(Widget, Extent->bToStart);
	}
	return false;
}

// Finds the nearest tab switcher and moves it one tab. Like page keys it acts on the press alone,
// hence the Unhandled record before the search.
bool UVessaUIInputUser::RouteTabSwitchKey(const FKey& Key, const FModifierKeysState* Modifiers)
{
	if (OfferPressToRouter(Key, Modifiers))
	{
		return true;
	}
	WriteKeyRecord(Key, EVessaUIKeyHandler::Unhandled);
	const int32 Step = FVessaUIInputKeyConfig::Get().GetTabKeyStep(Key);
	if (Step == 0 || !UITakesKeys())
	{
		return false;
	}
	UVessaWidget* Target = FindTabSwitchTarget();
	IVessaUITabSwitchTarget* Switcher = Target ? Cast<IVessaUITabSwitchTarget>(Target) : nullptr;
	// FindTabSwitchTarget returns a widget, yet the switcher may be one of its components. The
	// loop repeats that search and takes the first component that accepts this user; the reset to
	// null keeps a refusing one from being used after the loop.
	if (!Switcher && Target)
	{
		for (UVessaUIBehaviour* Component : Target->GetAllComponents())
		{
			if (IsValid(Component) && (Switcher = Cast<IVessaUITabSwitchTarget>(Component)) != nullptr && Switcher->CanSwitchTabs(UserIndex))
			{
				break;
			}
			Switcher = nullptr;
		}
	}
	// The sign of the step gives the way: a step of 1 passes true, a step of -1 passes false.
	return Switcher && Switcher->SwitchTab(UserIndex, Step > 0);
}

// Last stop for keys without a role in the configuration, and for direction keys that resolved to
// None. Modifier keys return false before the router is asked and leave no record.
bool UVessaUIInputUser::RouteOtherKey(const FKey& Key, bool bPressed, const FModifierKeysState* Modifiers)
{
	if (bPressed)
	{
		ReportInputDeviceForKey(Key, -1);
	}
	if (Key.IsModifierKey())
	{
		return false;
	}
	if (!bPressed)
	{
		return RouteKeyRelease(Key, Modifiers);
	}
	// The device was reported at the top of this method, so the last argument keeps
	// OfferPressToRouter from reporting it twice.
	if (OfferPressToRouter(Key, Modifiers, false))
	{
		return true;
	}
	WriteKeyRecord(Key, EVessaUIKeyHandler::Unhandled);
	if (!FVessaUIInputKeyConfig::Get().IsBackKey(Key))
	{
		return false;
	}
	// A drag in progress takes the back key before any scope sees it.
	UVessaUIDragDropSubsystem* Drags = UVessaUIDragDropSubsystem::Get(this);
	if (Drags && Drags->CancelActiveDragForUser(UserIndex))
	{
		return true;
	}
	// Reached by a back key that neither the router nor a drag has used; the navigation stack then
	// decides, provided the UI takes keys at the moment.
	return UITakesKeys() && HandleBackKey();
}

// Ends a press with the receiver noted in its record. The router is asked about each release
// except those of text input keys, even if it did not take the press, and just after that does the
// recorded code apply.
bool UVessaUIInputUser::RouteKeyRelease(const FKey& Key, const FModifierKeysState* Modifiers)
{
	FVessaUIKeyRecord Record;
	// Taking the record out before any handler runs means that a nested release of the same key
	// finds nothing and cannot end the press twice.
	const bool bHadRecord = KeyRecords.RemoveAndCopyValue(Key, Record);
	if (bHadRecord && Record.Code == EVessaUIKeyHandler::TextInput)
	{
		return true;
	}
	if (AskRouter(Key, false, Modifiers))
	{
		return true;
	}
	if (!bHadRecord)
	{
		return false;
	}
	switch (Record.Code)
	{
	case EVessaUIKeyHandler::ActionRouter: return true;
	case EVessaUIKeyHandler::VirtualCursor:
		if (UVessaUIVirtualCursorSubsystem* Cursor = UVessaUIVirtualCursorSubsystem::Get(this))
		{
			Cursor->SetConfirmPressedForUser(UserIndex, false);
		}
		return true;
	case EVessaUIKeyHandler::Submit:
		HandleNavigationTrigger(false, 0);
		return IsFocusedWidgetUsable();
	case EVessaUIKeyHandler::Navigation:
		HandleNavigationInput(Record.Direction, false, 0);
		return CanNavigate(Record.Direction);
	default: return false;
	}
}

// Tab-switch target ----------------------------------------------------------------------------

namespace
{
// A widget that is itself a switch target answers alone: if it refuses, its components are not
// asked. Otherwise one accepting component is enough.
bool AcceptsTabSwitch(UVessaWidget* Widget, int32 UserIndex)
{
	if (const IVessaUITabSwitchTarget* Own = Cast<IVessaUITabSwitchTarget>(Widget))
	{
		return Own->CanSwitchTabs(UserIndex);
	}
	for (UVessaUIBehaviour* Component : Widget->GetAllComponents())
	{
		const IVessaUITabSwitchTarget* Target = IsValid(Component) ? Cast<IVessaUITabSwitchTarget>(Component) : nullptr;
		if (Target && Target->CanSwitchTabs(UserIndex))
		{
			return true;
		}
	}
	return false;
}

// Depth-first search in child order that skips inactive widgets with everything below them.
UVessaWidget* FindTabSwitchBelow(UVessaWidget* Root, int32 UserIndex)
{
	TArray<UVessaWidget*> Stack;
	Stack.Add(Root);
	while (Stack.Num() > 0)
	{
		UVessaWidget* Widget = Stack.Pop();
		if (!IsValid(Widget) || !Widget->GetWidgetActiveInHierarchy())
		{
			continue;
		}
		if (AcceptsTabSwitch(Widget, UserIndex))
		{
			return Widget;
		}
		const TArray<UVessaWidget*> Children = Widget->GetChildren();
		// The stack gives back the last entry first, so children go in reversed: for A and B, B is
		// pushed before A, and A with its subtree is searched first.
		for (int32 Index = Children.Num() - 1; Index >= 0; --Index)
		{
			Stack.Add(Children[Index]);
		}
	}
	return nullptr;
}
}

// Looks upwards from the focus first, so the innermost tab view around the focused widget wins.
// Then it searches below the active scope's widget and at last below the player's screen root.
UVessaWidget* UVessaUIInputUser::FindTabSwitchTarget() const
{
	for (UVessaWidget* Widget = FocusedWidget.Get(); IsValid(Widget); Widget = Widget->GetParent())
	{
		if (AcceptsTabSwitch(Widget, UserIndex))
		{
			return Widget;
		}
	}
	if (UVessaWidget* ScopeWidget = GetActiveScopeWidget(); IsValid(ScopeWidget))
	{
		if (UVessaWidget* Found = FindTabSwitchBelow(ScopeWidget, UserIndex))
		{
			return Found;
		}
	}
	UWorld* World = GetWorld();
	const UVessaScreenUISubsystem* Screens = World ? World->GetSubsystem<UVessaScreenUISubsystem>() : nullptr;
	UVessaWidget* ScreenRoot = Screens ? Screens->GetScreenRoot(GetPlayerController()) : nullptr;
	return IsValid(ScreenRoot) ? FindTabSwitchBelow(ScreenRoot, UserIndex) : nullptr;
}

// Characters ----------------------------------------------------------------------------------

bool UVessaUIInputUser::HandleCharacter(TCHAR Character)
{
	// While text is being edited the character counts as handled whatever the target does with it,
	// so the focused widget does not get it as well.
	if (IVessaUITextInputTarget* Target = AsTextTarget(TextInputTarget.Get()); Target && Target->IsEditingText())
	{
		Target->HandleTextCharacter(Character);
		return true;
	}
	UVessaWidget* Widget = FocusedWidget.Get();
	if (!IsValid(Widget))
	{
		return false;
	}
	UVessaKeyEventData* Data = NewObject<UVessaKeyEventData>(this);
	Data->KeyEventType = EVessaUIKeyEventType::KeyChar;
	Data->UserIndex = UserIndex;
	Data->Character = FString::Chr(Character);
	// Characters arrive without modifiers here, so the state is read from the player's input.
	const FModifierKeysState State = ReadModifiers(nullptr);
	Data->bShiftDown = State.IsShiftDown();
	Data->bCtrlDown = State.IsControlDown();
	Data->bAltDown = State.IsAltDown();
	Data->bCmdDown = State.IsCommandDown();
	return VessaKeyEventDispatch::DispatchKeyEvent(Widget, Data);
}

// Text keys -----------------------------------------------------------------------------------

void UVessaUIInputUser::PopTextInputKeys()
{
	// The component is popped from the controller that it was pushed on, which may differ from the
	// user's present one.
	if (APlayerController* Controller = TextKeysController.Get(); Controller && TextKeys)
	{
		Controller->PopInputComponent(TextKeys);
	}
	// Held keys outlive the component: a key held while the target changes still owes the
	// key routing its release.
	TextKeysController.Reset();
}

// Rebuilds the key bindings for the present text target. The old component is popped first, so
// leaving early because there is no target, no controller or a stopped user leaves no bindings
// active.
void UVessaUIInputUser::RefreshTextInputKeys()
{
	PopTextInputKeys();
	IVessaUITextInputTarget* Target = AsTextTarget(TextInputTarget.Get());
	if (!Target || bStopped)
	{
		return;
	}
	APlayerController* Controller = GetPlayerController();
	if (!Controller)
	{
		return;
	}
	// The component is created with the controller as its outer, so it is reused for that
	// controller and replaced when the controller changes.
	if (!TextKeys || TextKeys->GetOuter() != Controller)
	{
		TextKeys = NewObject<UInputComponent>(Controller);
		// PushInputComponent places a component in the stack by its priority, so the value has to
		// be set before the push. Without blocking, components further down still receive their
		// input.
		TextKeys->Priority = 2147483646;
		TextKeys->bBlockInput = false;
	}
	// A reused component still holds the keys of the last target; without the reset they would
	// fire as well, and shared keys would fire twice.
	TextKeys->KeyBindings.Reset();
	TArray<FKey> Keys;
	Target->GetCapturedKeys(Keys);
	for (const FKey& Key : Keys)
	{
		TextKeys->BindKey(Key, IE_Pressed, this, &UVessaUIInputUser::OnTextKeyPressed);
		TextKeys->BindKey(Key, IE_Repeat, this, &UVessaUIInputUser::OnTextKeyRepeat);
		TextKeys->BindKey(Key, IE_Released, this, &UVessaUIInputUser::OnTextKeyReleased);
	}
	Controller->PushInputComponent(TextKeys);
	TextKeysController = Controller;
}

// Notes the key as held before the target sees it, so that OnTextKeyReleased accepts its release
// even if the target is dropped while handling the press.
void UVessaUIInputUser::OnTextKeyPressed(FKey Key)
{
	if (Key.IsValid() && !bStopped)
	{
		HeldTextKeys.Add(Key);
	}
	OnTextKeyRepeat(Key);
}

void UVessaUIInputUser::OnTextKeyRepeat(FKey Key)
{
	if (IVessaUITextInputTarget* Target = AsTextTarget(TextInputTarget.Get()))
	{
		Target->HandleCapturedKey(Key, true, TextKeysController.Get());
	}
}

// Passes a release on just for keys noted by OnTextKeyPressed. Taking the key out of the held set
// first means one release per held press.
void UVessaUIInputUser::OnTextKeyReleased(FKey Key)
{
	if (HeldTextKeys.Remove(Key) > 0)
	{
		RouteKeyRelease(Key, nullptr);
	}
}

// Scopes -------------------------------------------------------------------------------------

bool UVessaUIInputUser::HandleBackKey()
{
	UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(this);
	return Stack && Stack->HandleBack(UserIndex);
}

// Null when there is no stack, no active scope for this user or no widget on the scope;
// FindTabSwitchTarget then goes on to the screen root.
UVessaWidget* UVessaUIInputUser::GetActiveScopeWidget() const
{
	const UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(this);
	const UVessaUINavigationScope* Scope = Stack ? Stack->GetActiveScope(UserIndex) : nullptr;
	return Scope ? Scope->GetWidget() : nullptr;
}

// Drags ----------------------------------------------------------------------------------------

void UVessaUIInputUser::CancelDrags()
{
	// Each dragging pointer's press ends as if cancelled: end-drag without a drop, then up.
	RunOrDefer([WeakThis = TWeakObjectPtr<UVessaUIInputUser>(this)]()
	{
		// The call may run later than it was made, so the user is looked up again through the weak
		// pointer.
		UVessaUIInputUser* Self = WeakThis.Get();
		if (!Self)
		{
			return;
		}
		// The dragging pointers are collected first, because cancelling runs event handlers that
		// may change PointerEventDataMap during the walk.
		TArray<UVessaPointerEventData*> Dragging;
		for (const TPair<int32, TObjectPtr<UVessaPointerEventData>>& Pair : Self->PointerEventDataMap)
		{
			if (IsValid(Pair.Value) && Pair.Value->bIsDragging)
			{
				Dragging.Add(Pair.Value);
			}
		}
		for (UVessaPointerEventData* Data : Dragging)
		{
			if (WeakThis.IsValid() && IsValid(Data))
			{
				Self->CancelPointerPress(Data);
			}
		}
	});
}
