/*
 * Runs the edit session of a text field: what starts it, how keys and pointers act on it and what
 * ends it. ActivateInput remembers the text for a later revert, claims text input for one user and
 * places the caret; DeactivateInput takes this back and may submit. Keys arrive either with
 * modifier bits or through a player controller, and both routes sort out Tab and gamepad confirm
 * keys before HandleKeyDown. Pointer handlers get a caret stop from FindStopUnderPointer.
 * bSubmitted and LastSubmittedText keep the end of a session from submitting the same text twice.
 */
#include "Interaction/UITextInput.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Event/VessaPointerEventData.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "HAL/PlatformApplicationMisc.h"
#include "Interaction/UITextInputMethodContext.h"
#include "UObject/UObjectIterator.h"
#include "VessaEventSystem.h"
#include "VessaUIInputKeyConfig.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"
#include "Visuals/VessaText.h"

namespace
{
// The keys an active field takes away from navigation and input actions.
const TCHAR* const UITextInputActivation_ConsumedKeyNames[] = {
	TEXT("BackSpace"), TEXT("Tab"), TEXT("Enter"), TEXT("Pause"), TEXT("CapsLock"), TEXT("SpaceBar"), TEXT("PageUp"), TEXT("PageDown"),
	TEXT("End"), TEXT("Home"), TEXT("Left"), TEXT("Up"), TEXT("Right"), TEXT("Down"), TEXT("Insert"), TEXT("Delete"), TEXT("Zero"),
	TEXT("One"), TEXT("Two"), TEXT("Three"), TEXT("Four"), TEXT("Five"), TEXT("Six"), TEXT("Seven"), TEXT("Eight"), TEXT("Nine"),
	TEXT("A"), TEXT("B"), TEXT("C"), TEXT("D"), TEXT("E"), TEXT("F"), TEXT("G"), TEXT("H"), TEXT("I"), TEXT("J"), TEXT("K"),
	TEXT("L"), TEXT("M"), TEXT("N"), TEXT("O"), TEXT("P"), TEXT("Q"), TEXT("R"), TEXT("S"), TEXT("T"), TEXT("U"), TEXT("V"),
	TEXT("W"), TEXT("X"), TEXT("Y"), TEXT("Z"), TEXT("NumPadZero"), TEXT("NumPadOne"), TEXT("NumPadTwo"), TEXT("NumPadThree"),
	TEXT("NumPadFour"), TEXT("NumPadFive"), TEXT("NumPadSix"), TEXT("NumPadSeven"), TEXT("NumPadEight"), TEXT("NumPadNine"),
	TEXT("Multiply"), TEXT("Add"), TEXT("Subtract"), TEXT("Decimal"), TEXT("Divide"), TEXT("LeftShift"), TEXT("RightShift"),
	TEXT("LeftControl"), TEXT("RightControl"), TEXT("LeftAlt"), TEXT("RightAlt"), TEXT("LeftCommand"), TEXT("RightCommand"),
	TEXT("Semicolon"), TEXT("Equals"), TEXT("Comma"), TEXT("Underscore"), TEXT("Hyphen"), TEXT("Period"), TEXT("Slash"),
	TEXT("Tilde"), TEXT("LeftBracket"), TEXT("Backslash"), TEXT("RightBracket"), TEXT("Apostrophe"), TEXT("F10"),
	TEXT("Gamepad_Special_Right"), TEXT("Ampersand"), TEXT("Asterix"), TEXT("Caret"), TEXT("Colon"), TEXT("Dollar"),
	TEXT("Exclamation"), TEXT("LeftParantheses"), TEXT("RightParantheses"), TEXT("Quote"),
};

// The order is fixed: entry n stands for bit n of the ModifierBits in HandleKeyWithModifierBits.
const FKey UITextInputActivation_ModifierKeys[8] = {EKeys::LeftShift, EKeys::RightShift, EKeys::LeftControl, EKeys::RightControl,
	EKeys::LeftAlt, EKeys::RightAlt, EKeys::LeftCommand, EKeys::RightCommand};

// A widget counts as being under itself, and a null widget is under nothing.
bool UITextInputActivation_IsUnder(const UVessaWidget* Widget, const UVessaWidget* Root)
{
	for (const UVessaWidget* W = Widget; W; W = W->GetParent())
	{
		if (W == Root) return true;
	}
	return false;
}
} // namespace

void UUITextInput::RaiseActivation(bool bValue)
{
	OnInputActivateNative.Broadcast(bValue);
	OnInputActivateBP.Broadcast(bValue);
	OnInputActivate.FireEvent(bValue);
}

// Brings the display up to date first, so the hit test measures the text as it is now. On false
// the outputs are not written, so callers set them beforehand.
bool UUITextInput::FindStopUnderPointer(UVessaPointerEventData* EventData, int32& OutStop, int32& OutLine)
{
	UVessaText* Visual = GetTextComponent();
	if (!Visual || !IsValid(EventData))
	{
		return false;
	}
	UpdateDisplayAndScroll();
	FVector2f Position(0.f, 0.f);
	Visual->FindCharacterIndexAtWorldPosition(EventData->GetWorldPointInPlane(), Position, OutLine, OutStop);
	return true;
}

// Activation -----------------------------------------------------------------------------

void UUITextInput::ActivateInput(UVessaPointerEventData* EventData)
{
	UVessaText* Visual = GetTextComponent();
	if (!Visual)
	{
		return;
	}
	UpdateDisplayAndScroll();
	// A second activation is no new session: the caret goes to the end, while the remembered text,
	// the user and the events stay as they were.
	if (bInputActive)
	{
		SetCaretAndAnchor(FMath::Max(Visual->GetLastCharacterIndex(), 0));
		ShowCaret(false);
		UpdateDisplayAndScroll();
		return;
	}
	const bool bLiveEvent = IsValid(EventData);
	const UVessaWidget* Widget = GetWidget();
	// The user comes from the event, else from the widget's owner, else it is 0. Selection, Tab
	// navigation and the confirm key look the user up by this index later.
	ActiveUserIndex = bLiveEvent ? EventData->UserIndex : (Widget ? Widget->GetOwningPlayerIndex() : 0);
	const bool bPointerActivation = bLiveEvent && EventData->InputType == EVessaUIPointerInputType::Pointer;

	if (!VirtualKeyboardEntry)
	{
		VirtualKeyboardEntry = MakeShared<FUIVirtualKeyboardEntry>(this);
	}
	if (!TextInputMethodContext)
	{
		TextInputMethodContext = MakeShared<FUITextInputMethodContext>(this);
	}
	// A device without a keyboard types through the on-screen one; elsewhere the platform's
	// input method composes into the field.
	if (FSlateApplication::IsInitialized())
	{
		if (FPlatformApplicationMisc::RequiresVirtualKeyboard())
		{
			// Unless the trigger covers all focus events, only a pointer opens the on-screen
			// keyboard; reaching the field by navigation does not.
			if (VirtualKeyboardTrigger == EVirtualKeyboardTrigger::OnAllFocusEvents || bPointerActivation)
			{
				FSlateApplication::Get().ShowVirtualKeyboard(true, GetVirtualKeyboardUserId(), VirtualKeyboardEntry);
			}
		}
		else
		{
			RegisterTextInputMethod();
		}
	}

	bInputActive = true;
	ApplyOverflowMode();
	// Typing changes a little text at a time; the visual may lay out only what changed.
	Visual->SetIncrementalLayoutRequested(true);
	bSubmitted = false;
	LastSubmittedText.Reset();
	// This is the text CancelInput goes back to.
	TextAtActivation = Text;
	UVessaUIInputSubsystem::ActivateTextInputTarget(this, ActiveUserIndex);
	SetCanExecuteTick(true);

	if (Text.IsEmpty())
	{
		SetCaretAndAnchor(0);
		ShowCaret(false);
	}
	else if (bSelectAllWhenActivateInput)
	{
		SelectAll();
	}
	else if (bPointerActivation)
	{
		// Stop begins at 0, so a failed lookup puts the caret at the start.
		int32 Stop = 0;
		int32 Line = 0;
		FindStopUnderPointer(EventData, Stop, Line);
		SetCaretAndAnchor(Stop);
		ShowCaret(false);
		UpdateDisplayAndScroll();
	}
	else
	{
		const int32 Last = FMath::Max(Visual->GetLastCharacterIndex(), 0);
		// The old caret is clamped because the text may have become shorter since: a stop of 12
		// with a last stop of 5 becomes 5.
		SetCaretAndAnchor(bIsCaretMovedWhenGainFocus ? Last : FMath::Clamp(CaretStop, 0, Last));
		ShowCaret(false);
		UpdateDisplayAndScroll();
	}
	UpdatePlaceHolder();

	// bInputActive is already set, so a select event caused by this selection does not make
	// OnPointerSelect start the input again.
	if (UVessaWidget* Own = GetWidget())
	{
		if (UVessaEventSystem* Events = UVessaEventSystem::GetVessaEventSystemInstance(this, ActiveUserIndex))
		{
			if (bLiveEvent)
			{
				Events->SetSelectWidget(Own, EventData);
			}
			else
			{
				Events->SetSelectComponentWithDefault(Own);
			}
		}
	}
	// The event comes last, so listeners find the caret, the target and the selection in place.
	RaiseActivation(true);
}

void UUITextInput::DeactivateInput(bool InFireEvent)
{
	// Many paths end a session, and some may do so twice; only the first has an effect.
	if (!bInputActive)
	{
		return;
	}
	UnregisterTextInputMethod();
	// A running composition is closed while the input still counts as active.
	if (TextInputMethodContext && TextInputMethodContext->IsComposing())
	{
		TextInputMethodContext->EndCompositionFor(InFireEvent);
	}
	// Remains of an unfinished character must not run into the next session.
	PendingHighSurrogate = 0;
	KeyTypedUnit = 0;
	if (FSlateApplication::IsInitialized() && FPlatformApplicationMisc::RequiresVirtualKeyboard())
	{
		FSlateApplication::Get().ShowVirtualKeyboard(false, GetVirtualKeyboardUserId());
	}
	// The flag falls before any event below, so a handler that calls DeactivateInput again returns
	// at once.
	bInputActive = false;
	ApplyOverflowMode();
	if (UVessaText* Visual = GetTextComponent())
	{
		Visual->SetIncrementalLayoutRequested(false);
	}
	UVessaUIInputSubsystem::ClearTextInputTarget(this);
	SetCanExecuteTick(false);
	UpdateCaretPosition(true);
	// With the anchor on the caret nothing stays selected.
	AnchorStop = CaretStop;
	AnchorLine = CaretLine;
	ClearCompositionVisuals();
	HideContextMenu();
	UpdatePlaceHolder();

	// If a submit key sent "abc" and the field stayed active, leaving it unedited submits nothing
	// more, while leaving it with "abcd" submits again.
	const bool bUnchanged = bSubmitted || (LastSubmittedText.IsSet() && LastSubmittedText.GetValue() == Text);
	if (InFireEvent && bSubmitWhenDeactivate && !bUnchanged)
	{
		Submit();
	}
	bSubmitted = false;
	LastSubmittedText.Reset();
	if (InFireEvent)
	{
		RaiseActivation(false);
	}
}

void UUITextInput::Submit()
{
	// Set before the handlers run, so one that ends the session does not cause a second submit.
	bSubmitted = true;
	// The copy gives all three kinds of listener the same string even if a handler changes the
	// text.
	const FString Value = Text;
	OnSubmitNative.Broadcast(Value);
	OnSubmitBP.Broadcast(Value);
	OnSubmit.FireEvent(Value);
}

void UUITextInput::FinishSubmitKey()
{
	// A submit handler may have ended the session already.
	if (!bInputActive)
	{
		return;
	}
	if (bClearKeyboardFocusOnCommit)
	{
		DeactivateInput(true);
		return;
	}
	// The session goes on. Lowering the flag lets later edits be submitted, and the remembered
	// text tells DeactivateInput whether there were any.
	bSubmitted = false;
	LastSubmittedText = Text;
	if (bSelectAllTextOnCommit)
	{
		SelectAll();
	}
}

void UUITextInput::CancelInput()
{
	if (!bInputActive)
	{
		return;
	}
	if (bRevertTextOnEscape)
	{
		// Nothing was changed, so there is nothing to revert; the flag only keeps DeactivateInput
		// from submitting. Otherwise the old text is put back and submitted, so that listeners
		// hear of the value that now holds.
		if (Text == TextAtActivation)
		{
			bSubmitted = true;
		}
		else
		{
			SetTextInternal(TextAtActivation, true);
			Submit();
		}
	}
	DeactivateInput(true);
}

// False leaves the key to others. In a field where Tab types a tab character, Ctrl+Tab moves the
// focus; in other fields plain Tab moves it and Ctrl+Tab is not handled. Alt or Command with Tab
// is refused in both.
bool UUITextInput::HandleTabKey(bool bShift, bool bCtrl, bool bAlt, bool bCommand)
{
	if (bAlt || bCommand)
	{
		return false;
	}
	const bool bTypesTab = bAllowMultiLine && bTabTypesTabCharacter;
	if (bTypesTab && !bCtrl)
	{
		// Where character events arrive, the tab comes in through them, and typing it here too
		// would enter it twice.
		if (!HaveCharacterEventsArrived())
		{
			TypeFromKey(9);
		}
		return true;
	}
	if (!bTypesTab && bCtrl)
	{
		return false;
	}
	// Missing settings count as Tab navigation being on.
	if (const UVessaGUISettings* Settings = UVessaGUISettings::Get(); Settings && !Settings->bTabNavigation)
	{
		return false;
	}
	// The index is copied because handlers called by DeactivateInput could activate the field
	// again for another user. Editing ends first, so the field has released its keys when the
	// navigation is requested.
	const int32 User = ActiveUserIndex;
	DeactivateInput(true);
	if (UVessaUIInputSubsystem* Input = UVessaUIInputSubsystem::Get(this))
	{
		if (UVessaUIInputUser* InputUser = Input->FindInputUser(User))
		{
			InputUser->RequestNavigation(bShift ? EVessaUINavigationDirection::Prev : EVessaUINavigationDirection::Next);
		}
	}
	return true;
}

void UUITextInput::CommitOnUnboundConfirmKey(const FKey& Key)
{
	const UVessaUIInputSubsystem* Input = UVessaUIInputSubsystem::Get(this);
	const UVessaUIInputUser* InputUser = Input ? Input->FindInputUser(ActiveUserIndex) : nullptr;
	// A confirm key bound to the field's own keys is typing, not committing.
	if (InputUser && InputUser->IsTextKeyHeld(Key))
	{
		return;
	}
	// Submit raises bSubmitted, so the DeactivateInput that follows does not submit again.
	Submit();
	DeactivateInput(true);
}

void UUITextInput::GetConsumedKeys(TArray<FKey>& OutKeys) const
{
	OutKeys.Reset();
	OutKeys.Reserve(int32(UE_ARRAY_COUNT(UITextInputActivation_ConsumedKeyNames)) + 2);
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	// The field needs Tab either to type it or to move the focus; when it does neither, the key
	// stays free for others.
	const bool bKeepTab = (bAllowMultiLine && bTabTypesTabCharacter) || !Settings || Settings->bTabNavigation;
	for (const TCHAR* Name : UITextInputActivation_ConsumedKeyNames)
	{
		const FKey Key(Name);
		// Ignored keys are left out here and refused in HandleKeyWithModifierBits, so both agree.
		if (IgnoreKeys.Contains(Key) || (!bKeepTab && Key == EKeys::Tab))
		{
			continue;
		}
		OutKeys.Add(Key);
	}
	const TArray<FKey>& Confirm = FVessaUIInputKeyConfig::Get().GetConfirmKeys();
	const FKey& Accept = EKeys::GetGamepadAcceptKey();
	if (Accept.IsValid() && Accept.IsGamepadKey() && Confirm.Contains(Accept) && !IgnoreKeys.Contains(Accept))
	{
		OutKeys.Add(Accept);
	}
	// Only gamepad keys are taken from the confirm list. AddUnique matters because the accept key,
	// or a gamepad key from the table, may be in the list already.
	for (const FKey& Key : Confirm)
	{
		if (Key.IsValid() && Key.IsGamepadKey() && !IgnoreKeys.Contains(Key))
		{
			OutKeys.AddUnique(Key);
		}
	}
}

bool UUITextInput::HandleKeyWithModifierBits(const FKey& Key, uint8 ModifierBits)
{
	if (IgnoreKeys.Contains(Key) || !bInputActive)
	{
		return false;
	}
	// The input method is working on this key, so it is claimed but does nothing here.
	if (IsComposing())
	{
		return true;
	}
	if (!GetTextComponent())
	{
		return false;
	}
	// Each modifier has a left and a right bit. Bits 0x05 are left Shift and left Control, so
	// bShift and bCtrl are true and the other two false.
	const bool bShift = (ModifierBits & 0x03) != 0;
	const bool bCtrl = (ModifierBits & 0x0C) != 0;
	const bool bAlt = (ModifierBits & 0x30) != 0;
	const bool bCommand = (ModifierBits & 0xC0) != 0;
	if (Key == EKeys::Tab)
	{
		return HandleTabKey(bShift, bCtrl, bAlt, bCommand);
	}
	if (Key.IsGamepadKey() && FVessaUIInputKeyConfig::Get().GetConfirmKeys().Contains(Key))
	{
		CommitOnUnboundConfirmKey(Key);
		return true;
	}
	// Answers from the given bits whether a modifier is held; any other key counts as not held.
	HandleKeyDown(Key, bCtrl, bShift, bAlt, [ModifierBits](const FKey& Held) {
		for (int32 Bit = 0; Bit < 8; ++Bit)
		{
			if (Held == UITextInputActivation_ModifierKeys[Bit])
			{
				return (ModifierBits & (1 << Bit)) != 0;
			}
		}
		return false;
	});
	return true;
}

bool UUITextInput::HandleKeyFromPlayerInput(const FKey& Key, APlayerController* Controller)
{
	if (!bInputActive)
	{
		return false;
	}
	// While the game is paused, the key is dropped if the settings say that this kind of UI
	// follows the pause.
	if (const UWorld* World = GetWorld(); World && World->IsPaused())
	{
		const UVessaUISettings* Settings = GetDefault<UVessaUISettings>();
		const UVessaWidget* Widget = GetWidget();
		// A nested canvas keeps its own default mode; what the widget is drawn as is its root's.
		UVessaCanvas* Canvas = Widget ? Widget->GetRenderCanvas() : nullptr;
		UVessaCanvas* Root = IsValid(Canvas) ? Canvas->GetRootCanvas() : nullptr;
		// A widget without a valid root canvas is treated as world space.
		const bool bScreenSpace = IsValid(Root) && Root->IsScreenSpaceOverlay();
		if (Settings && (bScreenSpace ? Settings->bScreenSpaceUIAffectByGamePause : Settings->bWorldSpaceUIAffectByGamePause))
		{
			return false;
		}
	}
	UPlayerInput* PlayerInput = IsValid(Controller) ? Controller->GetPlayerInput() : nullptr;
	// Here a key during composition is not claimed, unlike in HandleKeyWithModifierBits.
	if (IsComposing() || !PlayerInput || !GetTextComponent())
	{
		return false;
	}
	const bool bShift = PlayerInput->IsPressed(EKeys::LeftShift) || PlayerInput->IsPressed(EKeys::RightShift);
	const bool bCtrl = PlayerInput->IsPressed(EKeys::LeftControl) || PlayerInput->IsPressed(EKeys::RightControl);
	const bool bAlt = PlayerInput->IsPressed(EKeys::LeftAlt) || PlayerInput->IsPressed(EKeys::RightAlt);
	const bool bCommand = PlayerInput->IsPressed(EKeys::LeftCommand) || PlayerInput->IsPressed(EKeys::RightCommand);
	if (Key == EKeys::Tab)
	{
		return HandleTabKey(bShift, bCtrl, bAlt, bCommand);
	}
	if (Key.IsGamepadKey() && FVessaUIInputKeyConfig::Get().GetConfirmKeys().Contains(Key))
	{
		CommitOnUnboundConfirmKey(Key);
		return true;
	}
	HandleKeyDown(Key, bCtrl, bShift, bAlt, [PlayerInput](const FKey& Held) { return PlayerInput->IsPressed(Held); });
	return true;
}

bool UUITextInput::HandleCapturedKey(const FKey& Key, bool bPressed, APlayerController* Controller)
{
	// Only presses act; a release returns false.
	return bPressed && HandleKeyFromPlayerInput(Key, Controller);
}

// Pointer and selection ------------------------------------------------------------------

bool UUITextInput::OnPointerEnter_Implementation(UVessaPointerEventData* EventData)
{
	Super::OnPointerEnter_Implementation(EventData);
	// Only navigation starts editing on entry; a mouse passing over the field does not.
	if (bAutoActivateInputWhenNavigateIn && IsValid(EventData) && EventData->InputType == EVessaUIPointerInputType::Navigation)
	{
		ActivateInput(EventData);
	}
	// A field shows the text beam over it unless its widget asks for another cursor.
	if (UVessaWidget* Own = GetWidget(); Own && Own->GetCursor() == EMouseCursor::Default)
	{
		Own->SetCursor(EMouseCursor::TextEditBeam);
	}
	return AllowEventBubbleUp;
}

bool UUITextInput::OnPointerDown_Implementation(UVessaPointerEventData* EventData)
{
	Super::OnPointerDown_Implementation(EventData);
	if (!IsValid(EventData))
	{
		return AllowEventBubbleUp;
	}
	PressWorldPoint = EventData->GetWorldPointInPlane();
	bPressed = true;
	// A left press may become a long press if the context menu is allowed. Release, the start of a
	// drag or a right click calls that off.
	bLongPress = bAllowContextMenu && EventData->MouseButtonType == EVessaUIMouseButtonType::Left;
	PressTime = GetPressClockSeconds();
	int32 Stop = 0;
	int32 Line = 0;
	// In an idle field the press leaves the caret alone; the click that follows activates the
	// field and places it.
	if (bInputActive && FindStopUnderPointer(EventData, Stop, Line))
	{
		SetCaretAndAnchor(Stop);
		ShowCaret(false);
		UpdateDisplayAndScroll();
	}
	return AllowEventBubbleUp;
}

bool UUITextInput::OnPointerUp_Implementation(UVessaPointerEventData* EventData)
{
	Super::OnPointerUp_Implementation(EventData);
	bLongPress = false;
	return AllowEventBubbleUp;
}

bool UUITextInput::OnPointerClick_Implementation(UVessaPointerEventData* EventData)
{
	// Activation comes before the menu, so a right click on an idle field opens the menu on an
	// active one.
	if (!bInputActive)
	{
		ActivateInput(EventData);
	}
	if (IsValid(EventData) && EventData->MouseButtonType == EVessaUIMouseButtonType::Right)
	{
		bLongPress = false;
		ShowContextMenu();
	}
	return AllowEventBubbleUp;
}

bool UUITextInput::OnPointerDoubleClick_Implementation(UVessaPointerEventData* EventData)
{
	if (!bInputActive)
	{
		return AllowEventBubbleUp;
	}
	int32 Stop = 0;
	int32 Line = 0;
	if (FindStopUnderPointer(EventData, Stop, Line))
	{
		// The word is chosen from the caret, so the caret must be under the pointer first.
		SetCaretAndAnchor(Stop);
		ShowCaret(false);
		UpdateDisplayAndScroll();
	}
	SelectWordAtCaret();
	return AllowEventBubbleUp;
}

bool UUITextInput::OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData)
{
	(void)EventData;
	bLongPress = false;
	return bInputActive ? AllowEventBubbleUp : true;
}

bool UUITextInput::OnPointerDrag_Implementation(UVessaPointerEventData* EventData)
{
	if (!bInputActive)
	{
		return true;
	}
	UVessaText* Visual = GetTextComponent();
	int32 Stop = 0;
	int32 Line = 0;
	if (Visual && FindStopUnderPointer(EventData, Stop, Line))
	{
		// Only the caret follows the pointer; the anchor stays where the press put it.
		const int32 Anchor = AnchorStop;
		const int32 AnchorLineHere = AnchorLine;
		// SetCaretAndAnchor moves both ends, which is why the anchor is saved and put back. After
		// a press at stop 3 and a drag to 8 the caret is 8 and the anchor 3. The rectangles are
		// updated only once the anchor is back.
		SetCaretAndAnchor(FMath::Min(Stop, FMath::Max(Visual->GetLastCharacterIndex(), 0)));
		AnchorStop = Anchor;
		AnchorLine = AnchorLineHere;
		UpdateSelectionRects();
		ShowCaret(true);
		UpdateDisplayAndScroll();
	}
	return AllowEventBubbleUp;
}

bool UUITextInput::OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData)
{
	(void)EventData;
	return bInputActive ? AllowEventBubbleUp : true;
}

bool UUITextInput::OnPointerSelect_Implementation(UVessaBaseEventData* EventData)
{
	Super::OnPointerSelect_Implementation(EventData);
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	UVessaWidget* Widget = GetWidget();
	// Besides the setting, the event must be about this very widget, and a session already running
	// is left alone.
	if (bInputActive || !Settings || !Settings->bTabStartsTextEdit || !IsValid(EventData) || !Widget ||
		EventData->SelectedComponent != Widget)
	{
		return AllowEventBubbleUp;
	}
	UVessaPointerEventData* Pointer = Cast<UVessaPointerEventData>(EventData);
	const int32 User = Pointer ? Pointer->UserIndex : Widget->GetOwningPlayerIndex();
	const UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	// Only focus that came by Tab starts editing here. Pointer is null when the event is no
	// pointer event, which ActivateInput accepts.
	if (Services && Services->GetFocusCause(User) == EVessaUIFocusCause::Tab)
	{
		ActivateInput(Pointer);
	}
	return AllowEventBubbleUp;
}

bool UUITextInput::IsClickInsideContextMenu(UVessaBaseEventData* EventData) const
{
	const UVessaWidget* Menu = ContextMenuRoot.Get();
	if (!IsValid(Menu) || !IsValid(EventData))
	{
		return false;
	}
	const UVessaWidget* Blocker = ContextMenuBlocker.Get();
	// The blocker may lie outside the menu's own hierarchy, so it is checked separately.
	auto Inside = [Menu, Blocker](const UVessaWidget* W) {
		return W && (UITextInputActivation_IsUnder(W, Menu) || (IsValid(Blocker) && UITextInputActivation_IsUnder(W, Blocker)));
	};
	if (Inside(EventData->SelectedComponent))
	{
		return true;
	}
	const UVessaPointerEventData* Pointer = Cast<UVessaPointerEventData>(EventData);
	// The selected widget alone may not show a press on the menu, so the widget under a press
	// still in progress is checked too.
	return Pointer && Pointer->bPressed && Inside(Pointer->PressWidget);
}

bool UUITextInput::OnPointerDeselect_Implementation(UVessaBaseEventData* EventData)
{
	Super::OnPointerDeselect_Implementation(EventData);
	// DeactivateInput also hides the context menu, so running it for a click inside the menu would
	// take the menu away under that click.
	if (!IsClickInsideContextMenu(EventData))
	{
		DeactivateInput(true);
	}
	return AllowEventBubbleUp;
}

// Active inputs --------------------------------------------------------------------------

UUITextInput* UUITextInput::GetActiveTextInput()
{
	// Searches the game worlds and returns the first active field it meets. With several players
	// this may be anyone's; GetActiveTextInputForPlayer asks for one of them.
	for (TObjectIterator<UWorld> It; It; ++It)
	{
		UWorld* World = *It;
		if (!IsValid(World) || !World->IsGameWorld())
		{
			continue;
		}
		const UVessaUIInputSubsystem* Input = World->GetSubsystem<UVessaUIInputSubsystem>();
		if (!Input)
		{
			continue;
		}
		TArray<UVessaUIInputUser*> Users;
		Input->GetAllInputUsers(Users);
		for (const UVessaUIInputUser* User : Users)
		{
			if (UUITextInput* Found = IsValid(User) ? Cast<UUITextInput>(User->GetTextInputTarget()) : nullptr)
			{
				return Found;
			}
		}
	}
	return nullptr;
}

UUITextInput* UUITextInput::GetActiveTextInputForPlayer(UObject* WorldContextObject, int32 PlayerIndex)
{
	const UVessaUIInputSubsystem* Input = UVessaUIInputSubsystem::Get(WorldContextObject);
	const UVessaUIInputUser* User = Input ? Input->FindInputUser(PlayerIndex) : nullptr;
	// Null when the player is unknown, has no target or has a target of another type.
	return IsValid(User) ? Cast<UUITextInput>(User->GetTextInputTarget()) : nullptr;
}
