/*
 * Puts a three-state check box on top of a two-state toggle component that sits on the Box part.
 * User clicks reach HandleToggleValueChanged through the component; code goes through
 * SetCheckedState, which asks the component to change and lets the same handler finish the work.
 * CheckedState and bIsOn mirror the component, and Undetermined is held as a component that is
 * off. Where the state is already settled, the component is updated without notification so that
 * the handler does not run again. Until the parts are bound, setters only store their values, and
 * ApplyStyle copies them into the component later.
 */
#include "Controls/VessaToggle.h"

#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaWidgetSpec.h"
#include "Layout/VessaPanelSlot.h"
#include "Shapes/VessaRectBlock.h"
#include "Visuals/VessaText.h"

#include <utility>

namespace VessaToggleInternal
{
// An image size component at or below this is not stated.
constexpr double UnstatedSize = 1e-4;

const TCHAR* const CheckMark = TEXT("\u2713");
const TCHAR* const EmDash = TEXT("\u2014");

// One component above the threshold is enough, and callers then use the whole image size.
bool HasStatedSize(const FVector2D& Size)
{
	return FMath::Abs(Size.X) > UnstatedSize || FMath::Abs(Size.Y) > UnstatedSize;
}

void SlotCentered(UVessaPanelSlot* Slot)
{
	Slot->SetHorizontalAlignment(EVessaPanelHorizontalAlignment::Center);
	Slot->SetVerticalAlignment(EVessaPanelVerticalAlignment::Center);
}
}

void UVessaToggle::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("Box")), &BoxNode, true});
	OutParts.Add({FName(TEXT("Tick")), &TickNode, true});
	OutParts.Add({FName(TEXT("Mark")), &MarkNode, false});
}

void UVessaToggle::BuildDefaultParts()
{
	FVessaWidgetSpec Tick;
	Tick.Name = FName(TEXT("Tick"));
	Tick.VisualClass = UVessaText::StaticClass();
	Tick.OnVisualCreated(&VessaPartInit::TextCheckMark).OnVisualCreated(&VessaPartInit::TextCentered).OnLayoutElementCreated(&VessaToggleInternal::SlotCentered);

	FVessaWidgetSpec Mark;
	Mark.Name = FName(TEXT("Mark"));
	Mark.VisualClass = UVessaRectBlock::StaticClass();
	// Starts hidden; RefreshCheckVisuals shows it once the brush of the current state has an
	// image.
	Mark.OnWidgetCreated(&VessaPartInit::Deactivate).OnLayoutElementCreated(&VessaToggleInternal::SlotCentered);

	FVessaWidgetSpec Box;
	Box.Name = FName(TEXT("Box"));
	Box.VisualClass = UVessaRectBlock::StaticClass();
	// An overlay lets Tick and Mark share the same centred place, as only one of them is shown at
	// a time.
	Box.OnWidgetCreated(&VessaPartInit::StretchToParent).WithOverlayLayout();
	Box.AddChildren(std::move(Tick), std::move(Mark));
	UVessaWidget::BuildFromSpec(this, std::move(Box));
}

void UVessaToggle::OnPartsBound()
{
	ToggleBehaviour = VessaControls::FindOrAddToggleComponent(BoxNode);
	// Also covers a missing Box, for which the lookup returns null, so BoxNode can be dereferenced
	// below.
	if (!ToggleBehaviour)
	{
		return;
	}
	ToggleBehaviour->SetTransitionTarget(BoxNode->GetVisual());
	ToggleBehaviour->SetToggleTransitionTarget(TickNode ? TickNode->GetVisual() : nullptr);
	// Weak binding to this toggle: if it is destroyed before the component, the handlers are no
	// longer called.
	ToggleBehaviour->OnValueChangedNative.AddWeakLambda(this, [this](bool bValue) { HandleToggleValueChanged(bValue); });
	ToggleBehaviour->OnPressedNative.AddWeakLambda(this, [this] {
		OnPressedNative.Broadcast();
		OnPressed.Broadcast();
	});
	ToggleBehaviour->OnReleasedNative.AddWeakLambda(this, [this] {
		OnReleasedNative.Broadcast();
		OnReleased.Broadcast();
	});
	ToggleBehaviour->OnHoveredNative.AddWeakLambda(this, [this] {
		OnHoveredNative.Broadcast();
		OnHovered.Broadcast();
	});
	ToggleBehaviour->OnUnhoveredNative.AddWeakLambda(this, [this] {
		OnUnhoveredNative.Broadcast();
		OnUnhovered.Broadcast();
	});
	BindInteractiveFace(ToggleBehaviour, BoxNode, nullptr);
}

void UVessaToggle::ApplyStyle_Implementation()
{
	using namespace VessaToggleInternal;
	FVessaToggleStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupToggleStyle);

	VessaControls::SetUniformCornerRadius(BoxNode, Resolved.CornerRadius);
	ApplyFaceStyle(Resolved.StateFaces, Resolved.BoxBrush);
	// A stated image size beats BoxSize: an image of 24 by 24 gives a 24 by 24 control even if
	// BoxSize is 16 by 16.
	const FVector2D Size = HasStatedSize(Resolved.BoxBrush.ImageSize) ? Resolved.BoxBrush.ImageSize : Resolved.BoxSize;
	SetWidth(static_cast<float>(Size.X));
	SetHeight(static_cast<float>(Size.Y));
	if (UVessaPanelSlot* Slot = GetPanelSlot())
	{
		Slot->SyncAuthoredSize();
	}
	if (UVessaText* Text = TickNode ? Cast<UVessaText>(TickNode->GetVisual()) : nullptr)
	{
		Text->SetFontSize(static_cast<float>(Resolved.TickSize.Y));
	}

	// Size and faces are already applied; everything below needs the component.
	if (!ToggleBehaviour)
	{
		return;
	}
	// The stored on flag and check state may disagree after an edit; the check state wins
	// except that an on flag lifts Unchecked to Checked.
	if (bIsOn != (CheckedState == EVessaCheckState::Checked))
	{
		// On with Unchecked becomes Checked; off with Checked turns the flag on; on with
		// Undetermined turns the flag off.
		if (CheckedState == EVessaCheckState::Unchecked)
		{
			CheckedState = EVessaCheckState::Checked;
		}
		else
		{
			bIsOn = CheckedState == EVessaCheckState::Checked;
		}
	}
	RefreshCheckVisuals(false);
	// Without notification, because restyling must not raise change events.
	ToggleBehaviour->SetIsOnWithoutNotify(CheckedState == EVessaCheckState::Checked);
	ToggleBehaviour->SetNormalColor(Resolved.BoxNormal);
	ToggleBehaviour->SetHoveredColor(Resolved.BoxHovered);
	ToggleBehaviour->SetPressedColor(Resolved.BoxPressed);
	ToggleBehaviour->SetDisabledColor(Resolved.BoxDisabled);
	ToggleBehaviour->SetFocusedColor(Resolved.BoxFocused);
	ToggleBehaviour->SetUseFocusedVisuals(true);
	ToggleBehaviour->SetAnimDuration(Resolved.TransitionDuration);
	CopyMethodsIntoToggle();
	ToggleBehaviour->SetOnColor(Resolved.TickChecked);
	// Forced, so the off colour is written again even if it is unchanged, now that the transition
	// duration and the on colour are in place.
	RefreshCheckVisuals(true);
}

// Shows the current state either as an image in Mark or as a glyph in Tick, depending on whether
// that state's brush has an image. It reads CheckedState, so callers update that field first.
void UVessaToggle::RefreshCheckVisuals(bool bForce)
{
	using namespace VessaToggleInternal;
	FVessaToggleStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupToggleStyle);
	const FVessaUIFaceBrush& Brush = CheckedState == EVessaCheckState::Checked ? Resolved.CheckedBrush
		: CheckedState == EVessaCheckState::Undetermined							? Resolved.UndeterminedBrush
																					: Resolved.UncheckedBrush;
	const bool bHasImage = Brush.Image != nullptr;
	if (MarkNode)
	{
		MarkNode->SetWidgetActive(bHasImage);
		if (bHasImage)
		{
			VessaControls::ApplyFaceBrush(MarkNode, Brush);
			const FVector2D Size = HasStatedSize(Brush.ImageSize) ? Brush.ImageSize : Resolved.TickSize;
			MarkNode->SetWidth(static_cast<float>(Size.X));
			MarkNode->SetHeight(static_cast<float>(Size.Y));
			if (UVessaPanelSlot* Slot = MarkNode->GetPanelSlot())
			{
				Slot->CaptureAuthoredLayout(true);
			}
		}
	}
	if (TickNode)
	{
		TickNode->SetWidgetActive(!bHasImage);
		if (UVessaText* Text = Cast<UVessaText>(TickNode->GetVisual()))
		{
			// Unchecked gets the check mark too; how far it shows depends on the off colour set
			// below, not on the text.
			Text->SetText(FText::FromString(FString(CheckedState == EVessaCheckState::Undetermined ? EmDash : CheckMark)));
		}
	}
	if (ToggleBehaviour)
	{
		// Undetermined shows the glyph in the checked colour while the component is off.
		const FColor Off = CheckedState == EVessaCheckState::Undetermined ? Resolved.TickChecked : Resolved.TickUnchecked;
		// Skips an equal colour unless forced, so a plain state change does not set it needlessly.
		if (bForce || Off != ToggleBehaviour->GetOffColor())
		{
			ToggleBehaviour->SetOffColor(Off);
		}
	}
}

void UVessaToggle::SetStyle(const FVessaToggleStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

// The component knows only on and off, so a stored Undetermined wins over it. Otherwise the live
// value wins, and with no component the stored state is all there is.
EVessaCheckState VessaControls::ReadCheckState(const UUIToggle* Toggle, EVessaCheckState Stored)
{
	if (Toggle && Stored != EVessaCheckState::Undetermined)
	{
		return Toggle->GetValue() ? EVessaCheckState::Checked : EVessaCheckState::Unchecked;
	}
	return Stored;
}

EVessaCheckState UVessaToggle::GetCheckedState() const
{
	return VessaControls::ReadCheckState(ToggleBehaviour, CheckedState);
}

bool UVessaToggle::IsChecked() const
{
	return GetCheckedState() == EVessaCheckState::Checked;
}

// Undetermined reads as false, because the component is kept off in that state.
bool UVessaToggle::GetIsOn() const
{
	return ToggleBehaviour ? ToggleBehaviour->GetValue() : bIsOn;
}

bool UVessaToggle::IsPressed() const
{
	return ToggleBehaviour && ToggleBehaviour->GetCurrentSelectionState() == EUISelectableSelectionState::Pressed;
}

void UVessaToggle::RaiseCheckStateChanged(EVessaCheckState State)
{
	OnCheckStateChangedNative.Broadcast(State);
	OnCheckStateChanged.Broadcast(State);
}

void UVessaToggle::SetCheckedState(EVessaCheckState InCheckedState)
{
	// Without a component the state is only stored, and no event is raised; ApplyStyle hands it to
	// the component later.
	if (!ToggleBehaviour)
	{
		CheckedState = InCheckedState;
		bIsOn = InCheckedState == EVessaCheckState::Checked;
		return;
	}
	if (InCheckedState == EVessaCheckState::Undetermined)
	{
		if (CheckedState == EVessaCheckState::Undetermined)
		{
			return;
		}
		// Remembered because the toggle events below are due only if the flag really goes from on
		// to off. Unchecked to Undetermined raises just the check state event.
		const bool bWasOn = bIsOn;
		CheckedState = EVessaCheckState::Undetermined;
		bIsOn = false;
		RefreshCheckVisuals(false);
		// A notification here would reach HandleToggleValueChanged with false and turn the new
		// Undetermined into Unchecked.
		ToggleBehaviour->SetIsOnWithoutNotify(false);
		RaiseCheckStateChanged(EVessaCheckState::Undetermined);
		if (bWasOn)
		{
			OnToggleChangedNative.Broadcast(false);
			OnToggleChanged.Broadcast(false);
		}
		return;
	}
	const bool bWanted = InCheckedState == EVessaCheckState::Checked;
	if (ToggleBehaviour->GetValue() != bWanted)
	{
		// The rest happens in the value handler, unless the component (its group) refuses.
		TWeakObjectPtr<UVessaToggle> Self(this);
		const bool bWasApplying = bApplyingCheckedState;
		// Tells the handler that this change was asked for by code. From Undetermined, a request
		// for Checked then ends in Checked, while a click ends in Unchecked.
		bApplyingCheckedState = true;
		ToggleBehaviour->SetIsOn(bWanted);
		// Listeners run inside SetIsOn and may destroy this toggle, so the member is written only
		// if it still exists. Restoring the earlier value, not false, keeps nested calls right.
		if (Self.IsValid())
		{
			bApplyingCheckedState = bWasApplying;
		}
		return;
	}
	// The component already has the wanted value here. Undetermined to Unchecked is the case that
	// gets past this check: it raises the check state event but no toggle event, as on and off did
	// not change.
	if (InCheckedState == CheckedState)
	{
		return;
	}
	CheckedState = InCheckedState;
	bIsOn = bWanted;
	RefreshCheckVisuals(false);
	RaiseCheckStateChanged(InCheckedState);
}

// Fields and visuals are updated before any broadcast, so listeners that query the toggle read the
// new state.
void UVessaToggle::HandleToggleValueChanged(bool bValue)
{
	const EVessaCheckState Previous = CheckedState;
	if (Previous == EVessaCheckState::Undetermined && bValue && !bApplyingCheckedState)
	{
		// A click on an undetermined box clears it rather than checking it.
		CheckedState = EVessaCheckState::Unchecked;
		bIsOn = false;
		RefreshCheckVisuals(false);
		if (ToggleBehaviour)
		{
			// The click has already switched the component on, so it is put back to match
			// Unchecked.
			ToggleBehaviour->SetIsOnWithoutNotify(false);
		}
		RaiseCheckStateChanged(EVessaCheckState::Unchecked);
		return;
	}
	CheckedState = bValue ? EVessaCheckState::Checked : EVessaCheckState::Unchecked;
	bIsOn = bValue;
	RefreshCheckVisuals(false);
	// The check state event needs a real change of state, whereas the toggle events below follow
	// every value the component reports.
	if (CheckedState != Previous)
	{
		RaiseCheckStateChanged(CheckedState);
	}
	OnToggleChangedNative.Broadcast(bValue);
	OnToggleChanged.Broadcast(bValue);
	OnValueChangedBP.Broadcast(bValue);
}

// Needs a component; ApplyStyle returns before this call when there is none.
void UVessaToggle::CopyMethodsIntoToggle()
{
	ToggleBehaviour->SetClickMethod(ClickMethod);
	ToggleBehaviour->SetTouchMethod(TouchMethod);
	ToggleBehaviour->SetPressMethod(PressMethod);
	ToggleBehaviour->SetAcceptedMouseButtons(AcceptedMouseButtons);
}

// Stored as well as forwarded, so a value set before the parts are bound still arrives through
// CopyMethodsIntoToggle. The three method setters below work the same way.
void UVessaToggle::SetAcceptedMouseButtons(int32 InAcceptedMouseButtons)
{
	AcceptedMouseButtons = InAcceptedMouseButtons;
	if (ToggleBehaviour)
	{
		ToggleBehaviour->SetAcceptedMouseButtons(AcceptedMouseButtons);
	}
}

void UVessaToggle::SetClickMethod(EVessaUIClickMethod InMethod)
{
	ClickMethod = InMethod;
	if (ToggleBehaviour)
	{
		ToggleBehaviour->SetClickMethod(InMethod);
	}
}

void UVessaToggle::SetTouchMethod(EVessaUITouchMethod InMethod)
{
	TouchMethod = InMethod;
	if (ToggleBehaviour)
	{
		ToggleBehaviour->SetTouchMethod(InMethod);
	}
}

void UVessaToggle::SetPressMethod(EVessaUIPressMethod InMethod)
{
	PressMethod = InMethod;
	if (ToggleBehaviour)
	{
		ToggleBehaviour->SetPressMethod(InMethod);
	}
}
