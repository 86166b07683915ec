/*
 * Keeps an on/off state, switches it on pointer input and shows it as a colour, an image brush or
 * a custom transition. SetIsOnInternal settles a change with the toggle group, then notifies
 * listeners, then calls ApplyToggleVisuals. Toggle and group call each other during a change, and
 * their checks for an unchanged state or selection end the recursion. Awake joins the group; Start
 * claims the selection if the toggle is on and draws the first state without animation.
 */
#include "Interaction/UIToggle.h"

#include "Visuals/VessaImage.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Event/VessaPointerDownUpInterface.h"
#include "Event/VessaPointerEventData.h"
#include "VessaTweenBPLibrary.h"
#include "VessaUIInputHelpers.h"

UUIToggle::UUIToggle() : OnValueChanged(EVessaUIEventDelegateParameterType::Bool)
{
	SkipNativeTick(StaticClass());
	SkipNativeTransformNotify(StaticClass());
}

void UUIToggle::Awake()
{
	Super::Awake();
	// A group assigned beforehand wins. Otherwise the nearest ancestor with a group is taken; the
	// search starts at the parent, so a group on the toggle's own widget is not found.
	if (!ToggleGroup.IsValid() && bAutoFindToggleGroupInParent)
	{
		UUIToggleGroup* Found = nullptr;
		const UVessaWidget* Widget = GetWidget();
		for (UVessaWidget* Ancestor = Widget ? Widget->GetParent() : nullptr; Ancestor; Ancestor = Ancestor->GetParent())
		{
			if (!IsValid(Ancestor))
			{
				continue;
			}
			if (UUIToggleGroup* Group = Ancestor->GetComponent<UUIToggleGroup>())
			{
				Found = Group;
				break;
			}
		}
		ToggleGroup = Found;
	}
	if (UUIToggleGroup* Group = ToggleGroup.Get())
	{
		// Registering a toggle that is on makes it the selection at once, so of several that begin
		// on, the last to register stays on.
		Group->RegisterToggle(this);
	}
}

void UUIToggle::Start()
{
	Super::Start();
	if (UUIToggleGroup* Group = ToggleGroup.Get(); Group && bIsOn)
	{
		Group->SetSelection(this);
	}
	ApplyToggleVisuals(true);
}

void UUIToggle::OnDestroy()
{
	Super::OnDestroy();
	if (UUIToggleGroup* Group = ToggleGroup.Get())
	{
		// Leaves without a report of -1, so destroying the selected toggle raises no group event
		// here.
		Group->UnregisterToggle(this, false);
	}
}

bool UUIToggle::OnPointerEnter_Implementation(UVessaPointerEventData* EventData)
{
	const bool bResult = Super::OnPointerEnter_Implementation(EventData);
	OnHoveredNative.Broadcast();
	return bResult;
}

bool UUIToggle::OnPointerExit_Implementation(UVessaPointerEventData* EventData)
{
	const bool bResult = Super::OnPointerExit_Implementation(EventData);
	OnUnhoveredNative.Broadcast();
	return bResult;
}

bool UUIToggle::OnPointerDown_Implementation(UVessaPointerEventData* EventData)
{
	if (!IsPointerButtonAccepted(EventData))
	{
		return true;
	}
	const bool bResult = Super::OnPointerDown_Implementation(EventData);
	if (!IsInteractable())
	{
		return bResult;
	}
	const TPair<int32, int32> Key = MakeUserPointerKey(EventData);
	// Taken out before counting, so that only other pointers count. While A is held, a press by B
	// is not the first and neither broadcasts nor flips.
	TogglePressingPointers.Remove(Key);
	const bool bFirst = TogglePressingPointers.Num() == 0;
	TogglePressingPointers.Add(Key);
	bTogglePressed = true;
	if (bFirst)
	{
		OnPressedNative.Broadcast();
		if (ShouldActivateOnDown(EventData))
		{
			Flip();
		}
	}
	return bResult;
}

bool UUIToggle::OnPointerUp_Implementation(UVessaPointerEventData* EventData)
{
	// The key goes even if the button is not accepted or the toggle has been disabled meanwhile,
	// so no stale pointer stays behind. With A and B held, A's release leaves one and only B's
	// counts as the last; a release without a recorded press counts as none.
	const bool bLast = TogglePressingPointers.Remove(MakeUserPointerKey(EventData)) > 0 && TogglePressingPointers.Num() == 0;
	bTogglePressed = TogglePressingPointers.Num() > 0;
	const bool bAccepted = IsPointerButtonAccepted(EventData);
	const bool bResult = Super::OnPointerUp_Implementation(EventData);
	if (bLast)
	{
		OnReleasedNative.Broadcast();
	}
	if (bAccepted && IsInteractable() && ShouldActivateOnUp(EventData) && TogglePressingPointers.Num() == 0)
	{
		Flip();
	}
	return bAccepted ? bResult : true;
}

bool UUIToggle::OnPointerClick_Implementation(UVessaPointerEventData* EventData)
{
	if (!IsPointerButtonAccepted(EventData))
	{
		return true;
	}
	// The ShouldActivate checks decide whether down, up or click flips. Here, as on release, Flip
	// waits until no pointer is still pressing.
	if (IsInteractable() && ShouldActivateOnClick(EventData) && TogglePressingPointers.Num() == 0)
	{
		Flip();
	}
	return AllowEventBubbleUp;
}

bool UUIToggle::OnPointerDoubleClick_Implementation(UVessaPointerEventData* EventData)
{
	// The second press of a pair arrives as a double click; for a toggle it is just a press.
	return IVessaPointerDownUpInterface::Execute_OnPointerDown(this, EventData);
}

void UUIToggle::SetIsOn(bool Value)
{
	SetIsOnInternal(Value, true);
}

int32 UUIToggle::GetIndexInGroup()
{
	UUIToggleGroup* Group = ToggleGroup.Get();
	return Group ? Group->GetToggleIndex(this) : -1;
}

// When B goes on while A is the group's selection, A goes off and notifies first, then the group
// reports B's index, and B notifies last.
void UUIToggle::SetIsOnInternal(bool Value, bool bNotify)
{
	if (Value == bIsOn)
	{
		return;
	}
	UUIToggleGroup* Group = ToggleGroup.Get();
	// The current selection cannot be switched off directly in a group that requires one.
	// SetSelection moves LastSelect beforehand, which lets its own call through.
	if (Group && !Group->bAllowNoneSelected && Group->LastSelect.Get() == this && !Value)
	{
		return;
	}
	// Must be written before the group is called: SetSelection calls SetIsOn(true) on this toggle
	// again, which has to end at the unchanged value.
	bIsOn = Value;
	if (Group)
	{
		if (bIsOn)
		{
			Group->SetSelection(this);
		}
		else if (Group->LastSelect.Get() == this)
		{
			Group->LastSelect = nullptr;
			Group->RaiseNoneSelected();
		}
	}
	// bNotify covers only the toggle's own events; the group raises its report either way.
	if (bNotify)
	{
		OnValueChangedNative.Broadcast(bIsOn);
		OnValueChangedBP.Broadcast(bIsOn);
		OnValueChanged.FireEvent(bIsOn);
	}
	// Reads bIsOn afresh, so if a listener has switched the toggle again, the visuals follow the
	// latest state.
	ApplyToggleVisuals(false);
}

void UUIToggle::SetOnColor(FColor Value)
{
	OnColor = Value;
	// A colour that is not on show now is only stored and appears at the next switch.
	if (bIsOn)
	{
		ApplyToggleVisuals(true);
	}
}

void UUIToggle::SetOffColor(FColor Value)
{
	OffColor = Value;
	if (!bIsOn)
	{
		ApplyToggleVisuals(true);
	}
}

void UUIToggle::SetToggleTransitionTarget(UVessaVisual* Value)
{
	if (ToggleTransitionTarget.Get() == Value)
	{
		return;
	}
	ToggleTransitionTarget = Value;
	ApplyToggleVisuals(true);
}

void UUIToggle::SetToggleGroup(UUIToggleGroup* InGroupComp)
{
	if (ToggleGroup.Get() == InGroupComp)
	{
		return;
	}
	// The old group reports -1 if this toggle was its selection, while the toggle keeps its state.
	// If it is on, it then becomes the new group's selection and switches off the former one. Null
	// leaves it ungrouped.
	if (UUIToggleGroup* Current = ToggleGroup.Get())
	{
		Current->UnregisterToggle(this, true);
	}
	if (IsValid(InGroupComp))
	{
		InGroupComp->RegisterToggle(this);
	}
	ToggleGroup = InGroupComp;
}

void UUIToggle::SetCustomToggleTransition(UUIToggleTransition* Value)
{
	CustomToggleTransition = Value;
}

void UUIToggle::ApplyToggleVisuals(bool bImmediate)
{
	UVessaVisual* Target = ToggleTransitionTarget.Get();
	if (ToggleTransitionType != EUISelectableTransitionType::Custom && !IsValid(Target))
	{
		return;
	}
	// A toggle that is disabled or not yet started takes its final look at once.
	const bool bInstant = bImmediate || !(IsStarted() && IsEnabled());
	// A running tween has to stop before a new value is set, or it would go on writing its own
	// colour over it.
	const auto KillRunningTween = [this] {
		if (ToggleTransitionTweener && UVessaTweenBPLibrary::IsTweening(this, ToggleTransitionTweener))
		{
			UVessaTweenBPLibrary::KillIfIsTweening(this, ToggleTransitionTweener, false);
		}
		ToggleTransitionTweener = nullptr;
	};
	switch (ToggleTransitionType)
	{
	case EUISelectableTransitionType::Color:
	{
		const FColor Wanted = bIsOn ? OnColor : OffColor;
		KillRunningTween();
		if (ToggleDuration > 0.f && !bInstant)
		{
			const TWeakObjectPtr<UVessaVisual> WeakTarget(Target);
			// The target is held weakly because the tween may outlive it; the getter then answers
			// with the end colour.
			FVessaTweenColorGetterFunction Getter = FVessaTweenColorGetterFunction::CreateLambda([WeakTarget, Wanted]() {
				const UVessaVisual* Current = WeakTarget.Get();
				return Current ? Current->GetColor() : Wanted;
			});
			FVessaTweenColorSetterFunction Setter = FVessaTweenColorSetterFunction::CreateUObject(Target, &UVessaVisual::SetColor);
			ToggleTransitionTweener = UVessaTweenBPLibrary::ColorTo(Target, Getter, Setter, Wanted, ToggleDuration);
			if (ToggleTransitionTweener)
			{
				UVessaWidget::SetWidgetTweenerAffectByGamePauseAndTimeDilation(GetWidget(), ToggleTransitionTweener);
				return;
			}
		}
		// Reached for an instant change, without a duration, or when no tween could be made.
		Target->SetColor(Wanted);
		return;
	}
	case EUISelectableTransitionType::ImageBrush:
	{
		UVessaImage* Image = Cast<UVessaImage>(Target);
		if (!Image)
		{
			return;
		}
		const FVessaUIImageBrush& Wanted = bIsOn ? OnImageBrush : OffImageBrush;
		KillRunningTween();
		// A brush with a resource replaces the whole brush without a fade. One without a resource
		// only tints the image already shown, and that tint can be tweened.
		if (IsValid(Wanted.ResourceObject.Get()))
		{
			Image->SetBrush(Wanted);
			return;
		}
		const FColor Tint = Wanted.TintColor;
		if (ToggleDuration > 0.f && !bInstant)
		{
			const TWeakObjectPtr<UVessaImage> WeakImage(Image);
			FVessaTweenColorGetterFunction Getter = FVessaTweenColorGetterFunction::CreateLambda([WeakImage, Tint]() {
				const UVessaImage* Current = WeakImage.Get();
				return Current ? Current->GetBrush().TintColor : Tint;
			});
			FVessaTweenColorSetterFunction Setter = FVessaTweenColorSetterFunction::CreateUObject(Image, &UVessaImage::SetBrushTintColor);
			ToggleTransitionTweener = UVessaTweenBPLibrary::ColorTo(Image, Getter, Setter, Tint, ToggleDuration);
			if (ToggleTransitionTweener)
			{
				UVessaWidget::SetWidgetTweenerAffectByGamePauseAndTimeDilation(GetWidget(), ToggleTransitionTweener);
				return;
			}
		}
		Image->SetBrushTintColor(Tint);
		return;
	}
	case EUISelectableTransitionType::Custom:
		if (UUIToggleTransition* Transition = CustomToggleTransition.Get())
		{
			if (bIsOn)
			{
				Transition->OnToggleOn(bInstant);
			}
			else
			{
				Transition->OnToggleOff(bInstant);
			}
		}
		return;
	default: return;
	}
}

// Toggle transition -------------------------------------------------------------------------------

UUIToggleTransition::UUIToggleTransition()
{
	SetStartWithTickEnabled(false);
}

// Only script classes answer; a native transition overrides the operations.
void UUIToggleTransition::OnToggleOn(bool InImmediateSet)
{
	if (IsBlueprintClass())
	{
		ReceiveToggleOn(InImmediateSet);
	}
}

void UUIToggleTransition::OnToggleOff(bool InImmediateSet)
{
	if (IsBlueprintClass())
	{
		ReceiveToggleOff(InImmediateSet);
	}
}

// Finds the toggle on the same widget and caches it weakly. If there is none, or the cached one is
// gone, the next call looks again.
UUIToggle* UUIToggleTransition::GetToggleComponent()
{
	if (UUIToggle* Cached = UIToggleComp.Get())
	{
		return Cached;
	}
	const UVessaWidget* Widget = GetWidget();
	UIToggleComp = Widget ? Widget->GetComponent<UUIToggle>() : nullptr;
	return UIToggleComp.Get();
}
