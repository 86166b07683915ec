/*
 * Lets the user pick a key or key chord by clicking a button face and then pressing the key. A
 * click toggles listening, and BeginKeyCapture then spawns an actor whose input component binds
 * the keys that may be chosen. A press goes through HandleCapturedKey, which adds held modifiers,
 * to NotifyChordPressed, which cancels, ignores or accepts it, and on to SetSelectedChord, which
 * stores and announces it. Handlers may destroy the selector or change the selection during a
 * broadcast, so the code checks IsGone and SelectionSerial before it goes on.
 */
#include "Controls/VessaInputKeySelector.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidgetSpec.h"
#include "Engine/InputKeyReflection.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Layout/VessaPanelSlot.h"
#include "Shapes/VessaRectBlock.h"
#include "Visuals/VessaText.h"

#include <limits>
#include <utility>

namespace VessaInputKeySelectorInternal
{
bool IsLiveObject(const UObject* Object)
{
	return Object && IsValid(Object) && !Object->IsUnreachable();
}

bool IsOneOfTheEightModifiers(const FKey& Key)
{
	return Key == EKeys::LeftShift || Key == EKeys::RightShift || Key == EKeys::LeftControl || Key == EKeys::RightControl
		|| Key == EKeys::LeftAlt || Key == EKeys::RightAlt || Key == EKeys::LeftCommand || Key == EKeys::RightCommand;
}

// Compares the key by name along with all four modifier flags, so K and Ctrl+K are different
// chords.
bool SameChord(const FInputChord& A, const FInputChord& B)
{
	return A.Key.GetFName() == B.Key.GetFName() && A.bShift == B.bShift && A.bCtrl == B.bCtrl && A.bAlt == B.bAlt && A.bCmd == B.bCmd;
}

UVessaText* TextOf(UVessaWidget* Widget)
{
	return Widget ? Cast<UVessaText>(Widget->GetVisual()) : nullptr;
}
}

// By default both the Escape key and the right gamepad face button count as escape keys;
// SetEscapeKeys replaces the whole list.
UVessaInputKeySelector::UVessaInputKeySelector()
{
	EscapeKeys.Add(EKeys::Escape);
	EscapeKeys.Add(EKeys::Gamepad_FaceButton_Right);
}

void UVessaInputKeySelector::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("Face")), &FaceNode, true});
	OutParts.Add({FName(TEXT("Label")), &LabelNode, true});
}

void UVessaInputKeySelector::BuildDefaultParts()
{
	FVessaWidgetSpec Face;
	Face.Name = FName(TEXT("Face"));
	Face.VisualClass = UVessaRectBlock::StaticClass();
	Face.OnWidgetCreated(&VessaPartInit::StretchToParent).WithOverlayLayout();
	FVessaWidgetSpec Label;
	Label.Name = FName(TEXT("Label"));
	Label.VisualClass = UVessaText::StaticClass();
	Label.OnVisualCreated(&VessaPartInit::TextCentered).OnLayoutElementCreated(&VessaPartInit::SlotFillFill);
	UVessaWidget::BuildFromSpec(this, std::move(Face.AddChild(std::move(Label))));
}

void UVessaInputKeySelector::OnPartsBound()
{
	ButtonBehaviour = VessaControls::FindOrAddButtonComponent(FaceNode);
	if (ButtonBehaviour && FaceNode)
	{
		ButtonBehaviour->SetTransitionTarget(FaceNode->GetVisual());
		// The same click starts and stops listening. Mouse buttons are left out of the capture, so
		// the second click is not taken as the chosen key.
		ButtonBehaviour->OnClickNative.AddWeakLambda(this, [this] { SetListening(!bIsListening); });
	}
}

// Covers both an object that is being collected and a widget whose lifecycle has ended while the
// object still exists.
bool UVessaInputKeySelector::IsGone() const
{
	return !VessaInputKeySelectorInternal::IsLiveObject(this) || GetLifecycleState() == EVessaWidgetLifecycleState::Destroyed;
}

void UVessaInputKeySelector::NativeConstruct()
{
	// The flag is set by NativeDestruct and would otherwise keep a selector that is constructed
	// again from listening or selecting.
	bDestructing = false;
	Super::NativeConstruct();
}

void UVessaInputKeySelector::NativeDestruct()
{
	// Raised before listening is cancelled, so that from here on SetListening refuses to start and
	// SetSelectedChord refuses to store.
	bDestructing = true;
	CancelListening();
	// Cancelling can run handlers that destroy this widget, in which case the base class must not
	// be called.
	if (!IsGone())
	{
		Super::NativeDestruct();
	}
}

void UVessaInputKeySelector::NativeOnDisable()
{
	CancelListening();
	if (!IsGone())
	{
		Super::NativeOnDisable();
	}
}

void UVessaInputKeySelector::ApplyStyle_Implementation()
{
	FVessaInputKeySelectorStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupInputKeySelectorStyle);
	// The key and the chord can be set apart from each other, so they are matched here without a
	// broadcast. A valid chord wins: chord Ctrl+K with key F makes the key K. With an empty chord
	// and key F, the chord becomes plain F.
	if (SelectedKey.GetFName() != SelectedChord.Key.GetFName())
	{
		if (SelectedChord.Key.IsValid())
		{
			SelectedKey = SelectedChord.Key;
		}
		else
		{
			SelectedChord = FInputChord(SelectedKey);
		}
	}
	if (FaceNode)
	{
		if (UVessaRectBlock* Block = Cast<UVessaRectBlock>(FaceNode->GetVisual()))
		{
			Block->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Value);
			Block->SetCornerRadius(FVector4f(Resolved.CornerRadius, Resolved.CornerRadius, Resolved.CornerRadius, Resolved.CornerRadius));
		}
		VessaControls::ApplyFaceBrush(FaceNode, Resolved.FaceBrush);
	}
	if (LabelNode)
	{
		if (UVessaText* Text = VessaInputKeySelectorInternal::TextOf(LabelNode))
		{
			Text->SetColor(Resolved.LabelColor);
			Text->SetFontSize(Resolved.FontSize);
		}
		if (UVessaPanelSlot* Slot = LabelNode->GetPanelSlot())
		{
			Slot->SetPadding(Resolved.ContentPadding);
		}
	}
	RefreshLabel();
	RefreshStateColours();
	SetHeight(Resolved.Height);
	if (UVessaPanelSlot* Slot = GetPanelSlot())
	{
		Slot->SyncAuthoredSize();
	}
}

// The listening prompt comes first, then the chosen chord, then the text for no key. An empty
// custom text falls back to the built-in localized one.
void UVessaInputKeySelector::RefreshLabel()
{
	UVessaText* Text = VessaInputKeySelectorInternal::TextOf(LabelNode);
	if (!Text)
	{
		return;
	}
	if (bIsListening)
	{
		Text->SetText(ListeningText.IsEmpty() ? NSLOCTEXT("VessaInputKeySelector", "Listening", "Press a key...") : ListeningText);
	}
	else if (SelectedChord.Key.IsValid())
	{
		const bool bAnyModifier = SelectedChord.bShift || SelectedChord.bCtrl || SelectedChord.bAlt || SelectedChord.bCmd;
		Text->SetText(bAnyModifier ? SelectedChord.GetInputText(true) : SelectedChord.Key.GetDisplayName(true));
	}
	else
	{
		Text->SetText(NoKeyText.IsEmpty() ? NSLOCTEXT("VessaInputKeySelector", "NoKey", "Unbound") : NoKeyText);
	}
}

void UVessaInputKeySelector::RefreshStateColours()
{
	if (!ButtonBehaviour)
	{
		return;
	}
	FVessaInputKeySelectorStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupInputKeySelectorStyle);
	// While listening, the normal, hovered and pressed colours are the same, so moving the pointer
	// does not hide that state.
	ButtonBehaviour->SetNormalColor(bIsListening ? Resolved.Listening : Resolved.Normal);
	ButtonBehaviour->SetHoveredColor(bIsListening ? Resolved.Listening : Resolved.Hovered);
	ButtonBehaviour->SetPressedColor(bIsListening ? Resolved.Listening : Resolved.Pressed);
	ButtonBehaviour->SetDisabledColor(Resolved.Disabled);
	ButtonBehaviour->SetFocusedColor(Resolved.Focused);
	ButtonBehaviour->SetUseFocusedVisuals(true);
	ButtonBehaviour->SetAnimDuration(Resolved.TransitionDuration);
}

// Starting is refused during destruction or while inactive in the hierarchy, but stopping is
// always possible. Listening does not depend on the capture: without one, chords can still be
// passed to NotifyChordPressed.
void UVessaInputKeySelector::SetListening(bool bInListening)
{
	if (bInListening && (bDestructing || !GetWidgetActiveInHierarchy()))
	{
		return;
	}
	if (bIsListening == bInListening)
	{
		return;
	}
	bIsListening = bInListening;
	if (bInListening)
	{
		if (bCaptureKeysWhileListening)
		{
			BeginKeyCapture();
		}
	}
	else
	{
		EndKeyCapture();
	}
	if (IsGone())
	{
		return;
	}
	RefreshLabel();
	RefreshStateColours();
	OnIsListeningChangedNative.Broadcast(bInListening);
	if (!IsGone())
	{
		OnIsListeningChanged.Broadcast(bInListening);
	}
}

// Returns true if the press was used, including one that cancels or is a modifier held for a
// chord, and false if it was ignored.
bool UVessaInputKeySelector::NotifyChordPressed(const FInputChord& InChord)
{
	if (IsGone() || bDestructing || !bIsListening || !InChord.Key.IsValid())
	{
		return false;
	}
	// Checked before the gamepad filter, so a gamepad escape key still cancels when gamepad keys
	// cannot be chosen.
	if (bEscapeCancels && EscapeKeys.Contains(InChord.Key))
	{
		SetListening(false);
		return true;
	}
	if (!bAllowGamepadKeys && InChord.Key.IsGamepadKey())
	{
		return false;
	}
	// A modifier alone does not end listening when chords are allowed. For Ctrl+K, the Ctrl press
	// is taken and waits, and the K press then completes the chord. With chords off, Ctrl itself
	// becomes the selection.
	if (bAllowModifierKeys && VessaInputKeySelectorInternal::IsOneOfTheEightModifiers(InChord.Key))
	{
		return true;
	}
	// Stopping runs handlers first. If one of them selects another chord, the number changes and
	// this press is dropped in favour of the newer choice.
	const int64 Serial = SelectionSerial;
	SetListening(false);
	if (!IsGone() && !bDestructing && SelectionSerial == Serial)
	{
		SetSelectedChord(InChord);
	}
	return true;
}

void UVessaInputKeySelector::SetSelectedChord(const FInputChord& InChord)
{
	if (bDestructing || IsGone())
	{
		return;
	}
	// Choosing the same chord again refreshes the label but tells no listener.
	if (VessaInputKeySelectorInternal::SameChord(InChord, SelectedChord))
	{
		SelectedKey = InChord.Key;
		RefreshLabel();
		return;
	}
	const int64 Serial = ++SelectionSerial;
	SelectedChord = InChord;
	SelectedKey = InChord.Key;
	RefreshLabel();
	// The handlers get this copy, so one that changes the storage behind InChord cannot alter what
	// later listeners receive.
	const FInputChord Chord = InChord;
	// Asked before each broadcast, because any handler may end the widget or select something
	// else. A nested selection has done its own broadcasts, and the older one must not follow with
	// a stale key.
	auto StillCurrent = [this, Serial, &Chord] {
		return !IsGone() && !bDestructing && SelectionSerial == Serial && VessaInputKeySelectorInternal::SameChord(SelectedChord, Chord)
			&& SelectedKey.GetFName() == Chord.Key.GetFName();
	};
	if (!StillCurrent()) return;
	OnChordSelectedNative.Broadcast(Chord);
	if (!StillCurrent()) return;
	OnChordSelected.Broadcast(Chord);
	if (!StillCurrent()) return;
	OnKeySelectedNative.Broadcast(Chord.Key);
	if (!StillCurrent()) return;
	OnKeySelected.Broadcast(Chord.Key);
	if (!StillCurrent()) return;
	OnValueChangedBP.Broadcast(Chord.Key);
}

void UVessaInputKeySelector::SetListeningText(const FText& InListeningText)
{
	ListeningText = InListeningText;
	RefreshLabel();
}

void UVessaInputKeySelector::SetNoKeyText(const FText& InNoKeyText)
{
	NoKeyText = InNoKeyText;
	RefreshLabel();
}

void UVessaInputKeySelector::SetAllowGamepadKeys(bool bInAllowGamepadKeys)
{
	bAllowGamepadKeys = bInAllowGamepadKeys;
	// Which keys are bound is decided when the capture begins, so a running capture has to be
	// rebuilt.
	RestartKeyCapture();
}

void UVessaInputKeySelector::SetEscapeCancels(bool bInEscapeCancels)
{
	bEscapeCancels = bInEscapeCancels;
	RestartKeyCapture();
}

void UVessaInputKeySelector::SetEscapeKeys(const TArray<FKey>& InKeys)
{
	EscapeKeys = InKeys;
	RestartKeyCapture();
}

void UVessaInputKeySelector::SetCaptureKeysWhileListening(bool bInCaptureKeysWhileListening)
{
	if (bCaptureKeysWhileListening == bInCaptureKeysWhileListening)
	{
		return;
	}
	bCaptureKeysWhileListening = bInCaptureKeysWhileListening;
	// Switching this while listening adds or removes the capture but leaves the listening state as
	// it is.
	if (bIsListening)
	{
		if (bCaptureKeysWhileListening)
		{
			BeginKeyCapture();
		}
		else
		{
			EndKeyCapture();
		}
	}
}

void UVessaInputKeySelector::SetTextBlockVisibility(EVessaWidgetVisibility InVisibility)
{
	if (LabelNode)
	{
		LabelNode->SetVisibility(InVisibility);
	}
}

void UVessaInputKeySelector::SetStyle(const FVessaInputKeySelectorStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

// Acts only while a capture is running, so changing a setting on an idle selector starts nothing.
void UVessaInputKeySelector::RestartKeyCapture()
{
	if (InputAgent.IsValid())
	{
		EndKeyCapture();
		BeginKeyCapture();
	}
}

// Needs a world and a live owning player controller, and returns without a capture if either is
// missing. A second call during a capture has no effect.
void UVessaInputKeySelector::BeginKeyCapture()
{
	if (InputAgent.IsValid())
	{
		return;
	}
	UWorld* World = GetWorld();
	APlayerController* Controller = GetOwningPlayer();
	if (!World || !VessaInputKeySelectorInternal::IsLiveObject(Controller) || Controller->IsActorBeingDestroyed())
	{
		return;
	}
	AActor* Agent = World->SpawnActor<AActor>();
	if (!Agent)
	{
		return;
	}
	// Above every other input component, so the press reaches the selector before gameplay.
	Agent->InputPriority = std::numeric_limits<int32>::max();
	// EnableInput creates the input component and pushes it with the actor's priority, so that
	// priority has to be set first.
	Agent->EnableInput(Controller);
	// Stored before the component is checked, so EndKeyCapture can destroy the actor even if
	// nothing was bound.
	InputAgent = Agent;
	UInputComponent* Input = Agent->InputComponent;
	if (!Input)
	{
		return;
	}
	Input->Priority = std::numeric_limits<int32>::max();
	TArray<FKey> Keys;
	EKeys::GetAllKeys(Keys);
	for (const FKey& Key : Keys)
	{
		// Axes are not presses, AnyKey would stand for no particular key, and mouse buttons are
		// needed for clicking the face.
		if (!Key.IsValid() || Key.IsAnalog() || Key == EKeys::AnyKey || Key.IsMouseButton())
		{
			continue;
		}
		// Keys that cancel stay bound even when gamepad keys are off. With the default list, the
		// right face button still cancels, while other gamepad buttons are not bound.
		if (!bAllowGamepadKeys && Key.IsGamepadKey() && !(bEscapeCancels && EscapeKeys.Contains(Key)))
		{
			continue;
		}
		FInputKeyBinding& Binding = Input->BindKey(FInputChord(Key), IE_Pressed, this, &UVessaInputKeySelector::HandleCapturedKey);
		Binding.bConsumeInput = true;
		// Lets a key be chosen while the game is paused; HandleCapturedKey then applies the pause
		// settings.
		Binding.bExecuteWhenPaused = true;
	}
}

// Destroying the actor takes its bindings with it. The actor may already be gone, so the reference
// is reset either way.
void UVessaInputKeySelector::EndKeyCapture()
{
	if (AActor* Agent = InputAgent.Get())
	{
		Agent->Destroy();
	}
	InputAgent.Reset();
}

void UVessaInputKeySelector::HandleCapturedKey(FKey Key)
{
	UWorld* World = GetWorld();
	if (World && World->IsPaused())
	{
		UVessaCanvas* Canvas = GetRenderCanvas();
		UVessaCanvas* Root = Canvas ? Canvas->GetRootCanvas() : nullptr;
		const bool bScreenSpace = Root && Root->IsScreenSpaceOverlay();
		const UVessaUISettings* Settings = GetDefault<UVessaUISettings>();
		// A selector without a root canvas is judged by the world space setting. If the setting
		// ties the UI to the pause, the press is dropped and listening goes on.
		if (bScreenSpace ? Settings->bScreenSpaceUIAffectByGamePause : Settings->bWorldSpaceUIAffectByGamePause)
		{
			return;
		}
	}
	FInputChord Chord(Key);
	if (bAllowModifierKeys && FSlateApplication::IsInitialized())
	{
		// The bindings carry the bare key, so the held modifiers are read here. Left and right
		// variants end up in the same flag; with chords off, K pressed with Ctrl held stays plain
		// K.
		const FModifierKeysState Held = FSlateApplication::Get().GetModifierKeys();
		Chord = FInputChord(Key, Held.IsShiftDown(), Held.IsControlDown(), Held.IsAltDown(), Held.IsCommandDown());
	}
	NotifyChordPressed(Chord);
}
