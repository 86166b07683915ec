/*
 * Runs a radio button on a toggle component attached to its box, and adds an undetermined state
 * that the toggle's on/off value cannot hold. Parts are declared and built first, then the toggle
 * is wired to them, and styling pushes sizes, colours and the stored state into it. CheckedState
 * and bIsOn mirror the toggle: without one they are the state itself, and with one its value event
 * brings changes back and updates both fields before listeners hear of them.
 */
#include "Controls/VessaRadioButton.h"

#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaWidgetSpec.h"
#include "Layout/VessaPanelSlot.h"
#include "Shapes/VessaRectBlock.h"

#include <utility>

namespace VessaRadioButtonInternal
{
constexpr double UnstatedSize = 1e-4;

// One axis is enough: (0, 20) counts as stated and is used whole, width 0 included, while (0, 0)
// sends the caller to the style's own size.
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

void UVessaRadioButton::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("Box")), &BoxNode, true});
	OutParts.Add({FName(TEXT("Dot")), &DotNode, true});
}

// The dot's spec is completed before it is moved into the box's, as nothing set on it afterwards
// would reach the tree. The names repeat those in DeclareParts.
void UVessaRadioButton::BuildDefaultParts()
{
	FVessaWidgetSpec Dot;
	Dot.Name = FName(TEXT("Dot"));
	Dot.VisualClass = UVessaRectBlock::StaticClass();
	Dot.OnLayoutElementCreated(&VessaRadioButtonInternal::SlotCentered);

	FVessaWidgetSpec Box;
	Box.Name = FName(TEXT("Box"));
	Box.VisualClass = UVessaRectBlock::StaticClass();
	Box.OnWidgetCreated(&VessaPartInit::StretchToParent).WithOverlayLayout();
	Box.AddChild(std::move(Dot));
	UVessaWidget::BuildFromSpec(this, std::move(Box));
}

void UVessaRadioButton::OnPartsBound()
{
	ToggleBehaviour = VessaControls::FindOrAddToggleComponent(BoxNode);
	if (!ToggleBehaviour)
	{
		return;
	}
	ToggleBehaviour->SetAutoFindToggleGroupInParent(bAutoGroupWithSiblings);
	ToggleBehaviour->SetTransitionTarget(BoxNode->GetVisual());
	// The box visual takes the hover and press colours, the dot visual the on and off colours.
	ToggleBehaviour->SetToggleTransitionTarget(DotNode ? DotNode->GetVisual() : nullptr);
	// The weak binding ties the callback to this object's lifetime, so it does not run once the
	// radio button is gone.
	ToggleBehaviour->OnValueChangedNative.AddWeakLambda(this, [this](bool bValue) { HandleToggleValueChanged(bValue); });
}

void UVessaRadioButton::ApplyStyle_Implementation()
{
	using namespace VessaRadioButtonInternal;
	FVessaRadioButtonStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupRadioButtonStyle);

	VessaControls::SetUniformCornerRadius(BoxNode, Resolved.CornerRadius);
	// Half the shorter side rounds the dot off: a DotSize of 12 by 16 gives a radius of 6.
	VessaControls::SetUniformCornerRadius(DotNode, static_cast<float>(FMath::Min(Resolved.DotSize.X, Resolved.DotSize.Y) / 2.0));
	VessaControls::ApplyFaceBrush(BoxNode, Resolved.BoxBrush);
	VessaControls::ApplyFaceBrush(DotNode, Resolved.DotBrush);
	const FVector2D Size = HasStatedSize(Resolved.BoxBrush.ImageSize) ? Resolved.BoxBrush.ImageSize : Resolved.BoxSize;
	SetWidth(static_cast<float>(Size.X));
	SetHeight(static_cast<float>(Size.Y));
	if (UVessaPanelSlot* Slot = GetPanelSlot())
	{
		Slot->SyncAuthoredSize();
	}
	if (DotNode)
	{
		const FVector2D Dot = HasStatedSize(Resolved.DotBrush.ImageSize) ? Resolved.DotBrush.ImageSize : Resolved.DotSize;
		DotNode->SetWidth(static_cast<float>(Dot.X));
		DotNode->SetHeight(static_cast<float>(Dot.Y));
		if (UVessaPanelSlot* Slot = DotNode->GetPanelSlot())
		{
			Slot->CaptureAuthoredLayout(true);
		}
	}

	if (!ToggleBehaviour)
	{
		return;
	}
	// The two stored fields can disagree before they reach the toggle. Unchecked with bIsOn true
	// becomes Checked; otherwise CheckedState wins, so Checked turns bIsOn on and Undetermined
	// turns it off.
	if (bIsOn != (CheckedState == EVessaCheckState::Checked))
	{
		if (CheckedState == EVessaCheckState::Unchecked)
		{
			CheckedState = EVessaCheckState::Checked;
		}
		else
		{
			bIsOn = CheckedState == EVessaCheckState::Checked;
		}
	}
	// Restyling must not look like a user's change, so the value goes in without an event.
	// Undetermined goes in as off.
	ToggleBehaviour->SetIsOnWithoutNotify(CheckedState == EVessaCheckState::Checked);
	ToggleBehaviour->SetNormalColor(Resolved.BoxNormal);
	ToggleBehaviour->SetHoveredColor(Resolved.BoxHovered);
	ToggleBehaviour->SetPressedColor(Resolved.BoxPressed);
	ToggleBehaviour->SetDisabledColor(Resolved.BoxDisabled);
	ToggleBehaviour->SetFocusedColor(Resolved.BoxFocused);
	ToggleBehaviour->SetUseFocusedVisuals(true);
	ToggleBehaviour->SetAnimDuration(Resolved.TransitionDuration);
	ToggleBehaviour->SetAcceptedMouseButtons(AcceptedMouseButtons);
	ToggleBehaviour->SetOnColor(Resolved.DotChecked);
	RefreshDotColor(true);
}

// The toggle knows two colours, so the undetermined look is made by giving its off state the
// checked colour. Call this after CheckedState has changed, since the colour is chosen from it.
void UVessaRadioButton::RefreshDotColor(bool bForce)
{
	if (!ToggleBehaviour)
	{
		return;
	}
	FVessaRadioButtonStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupRadioButtonStyle);
	const FColor Off = CheckedState == EVessaCheckState::Undetermined ? Resolved.DotChecked : Resolved.DotUnchecked;
	if (bForce || Off != ToggleBehaviour->GetOffColor())
	{
		ToggleBehaviour->SetOffColor(Off);
	}
}

void UVessaRadioButton::SetStyle(const FVessaRadioButtonStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

EVessaCheckState UVessaRadioButton::GetCheckedState() const
{
	return VessaControls::ReadCheckState(ToggleBehaviour, CheckedState);
}

bool UVessaRadioButton::IsChecked() const
{
	return GetCheckedState() == EVessaCheckState::Checked;
}

bool UVessaRadioButton::GetIsOn() const
{
	return ToggleBehaviour ? ToggleBehaviour->GetValue() : bIsOn;
}

void UVessaRadioButton::RaiseCheckStateChanged(EVessaCheckState State)
{
	OnCheckStateChangedNative.Broadcast(State);
	OnCheckStateChanged.Broadcast(State);
}

// Without a toggle the state is just stored, with no event, until ApplyStyle hands it over. With
// one, Undetermined is handled here by hand, while a real on/off change goes through the toggle.
void UVessaRadioButton::SetCheckedState(EVessaCheckState InCheckedState)
{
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
		// Remembered before bIsOn is overwritten, because the on/off events below are due only if
		// the radio was on: Checked to Undetermined raises them, Unchecked to Undetermined does
		// not.
		const bool bWasOn = bIsOn;
		CheckedState = EVessaCheckState::Undetermined;
		bIsOn = false;
		RefreshDotColor(false);
		// The group forgets a selection that went undetermined.
		if (UUIToggleGroup* Group = ToggleBehaviour->GetToggleGroup())
		{
			Group->DeselectToggle(ToggleBehaviour);
		}
		ToggleBehaviour->SetIsOnWithoutNotify(false);
		RaiseCheckStateChanged(EVessaCheckState::Undetermined);
		if (bWasOn)
		{
			OnToggleChangedNative.Broadcast(false);
			OnToggleChanged.Broadcast(false);
			OnValueChangedBP.Broadcast(false);
		}
		return;
	}
	const bool bWanted = InCheckedState == EVessaCheckState::Checked;
	// Neither field is written on this path; that is left to HandleToggleValueChanged, which is
	// bound to the toggle's value event.
	if (ToggleBehaviour->GetValue() != bWanted)
	{
		ToggleBehaviour->SetIsOn(bWanted);
		return;
	}
	// Here the toggle already has the wanted value, as when Undetermined becomes Unchecked and
	// both are off. The fields and the state event are then handled directly.
	if (InCheckedState == CheckedState)
	{
		return;
	}
	CheckedState = InCheckedState;
	bIsOn = bWanted;
	RefreshDotColor(false);
	RaiseCheckStateChanged(InCheckedState);
}

void UVessaRadioButton::HandleToggleValueChanged(bool bValue)
{
	// Kept so that a toggle event which leaves the check state as it was does not raise the state
	// event again.
	const EVessaCheckState Previous = CheckedState;
	CheckedState = bValue ? EVessaCheckState::Checked : EVessaCheckState::Unchecked;
	bIsOn = bValue;
	RefreshDotColor(false);
	if (CheckedState != Previous)
	{
		RaiseCheckStateChanged(CheckedState);
	}
	// No native on/off twin here: the radio's listeners hear the blueprint events only.
	OnValueChangedBP.Broadcast(bValue);
	OnToggleChanged.Broadcast(bValue);
}

void UVessaRadioButton::SetAcceptedMouseButtons(int32 InAcceptedMouseButtons)
{
	AcceptedMouseButtons = InAcceptedMouseButtons;
	if (ToggleBehaviour)
	{
		ToggleBehaviour->SetAcceptedMouseButtons(AcceptedMouseButtons);
	}
}

// Switching this off leaves the current group in place, and switching it on does not replace a
// group already set.
void UVessaRadioButton::SetAutoGroupWithSiblings(bool bInAutoGroupWithSiblings)
{
	bAutoGroupWithSiblings = bInAutoGroupWithSiblings;
	if (!ToggleBehaviour)
	{
		return;
	}
	ToggleBehaviour->SetAutoFindToggleGroupInParent(bInAutoGroupWithSiblings);
	if (!bInAutoGroupWithSiblings || ToggleBehaviour->GetToggleGroup() || !BoxNode)
	{
		return;
	}
	UUIToggleGroup* Found = nullptr;
	// The nearest ancestor with a group wins. The climb stops, rather than skips, at an ancestor
	// that is being destroyed.
	for (UVessaWidget* Ancestor = BoxNode->GetParent(); Ancestor; Ancestor = Ancestor->GetParent())
	{
		if (!IsValid(Ancestor) || Ancestor->IsUnreachable())
		{
			break;
		}
		UUIToggleGroup* Group = Ancestor->GetComponent<UUIToggleGroup>();
		if (Group && IsValid(Group))
		{
			Found = Group;
			break;
		}
	}
	ToggleBehaviour->SetToggleGroup(Found);
}

UUIToggleGroup* UVessaRadioButton::GetToggleGroup() const
{
	return ToggleBehaviour ? ToggleBehaviour->GetToggleGroup() : nullptr;
}

// Needs the toggle from OnPartsBound; without it the group is not remembered.
void UVessaRadioButton::SetToggleGroup(UUIToggleGroup* InGroup)
{
	if (ToggleBehaviour)
	{
		ToggleBehaviour->SetToggleGroup(InGroup);
	}
}
