/*
 * Turns pointer positions and navigation presses into a number between two bounds, and lays out a
 * handle and a fill widget to show it. Pointer events go through PointerToValue and navigation
 * through OnNavigate; both end in SetValueClamped, which stores the value, redraws and then
 * notifies. The layout depends on the value, the bounds, the direction and the size of the parts'
 * parent widgets, so a change to one of these has to lead to UpdateVisuals. Mouse capture and
 * controller capture are separate flags, and their events go out only when a flag really flips.
 */
#include "Interaction/UISlider.h"

#include "Core/VessaWidget.h"
#include "Event/VessaPointerEventData.h"
#include "Interaction/UIInteractionMath.h"

namespace UISliderLocal
{
constexpr float MinLength = 1e-4f;

// The area is the part's parent, looked up once and then kept in the caller's weak pointer, so
// that pointer must be cleared when the part is replaced. A missing part gives null even while a
// cached area is still alive.
UVessaWidget* AreaOf(TWeakObjectPtr<UVessaWidget>& Area, const TWeakObjectPtr<UVessaWidget>& Part)
{
	if (!Part.IsValid())
	{
		return nullptr;
	}
	if (!Area.IsValid())
	{
		Area = Part->GetParent();
	}
	return IsValid(Area.Get()) ? Area.Get() : nullptr;
}
}

UUISlider::UUISlider() : OnValueChanged(EVessaUIEventDelegateParameterType::Double)
{
}

void UUISlider::Start()
{
	Super::Start();
	UpdateVisuals();
}

void UUISlider::OnDisable()
{
	Super::OnDisable();
	// Listeners hear of the end only if a capture was running; otherwise this does nothing.
	EndControllerCapture();
}

void UUISlider::OnInteractableChanged(bool Interactable)
{
	Super::OnInteractableChanged(Interactable);
	// The state is asked for again after the base class has handled the change, rather than taken
	// from the argument.
	if (!IsInteractable())
	{
		EndControllerCapture();
	}
}

void UUISlider::OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged)
{
	Super::OnDimensionsChanged(PivotChanged, WidthChanged, HeightChanged);
	UpdateVisuals();
}

void UUISlider::OnChildDimensionsChanged(UVessaWidget* Child, bool PivotChanged, bool WidthChanged, bool HeightChanged)
{
	Super::OnChildDimensionsChanged(Child, PivotChanged, WidthChanged, HeightChanged);
	// UpdateVisuals itself resizes the fill and the handle, so answering their changes would call
	// it again from its own work. What matters here is another child, such as the area, changing
	// its width or height.
	if (Child != Fill.Get() && Child != Handle.Get() && (WidthChanged || HeightChanged))
	{
		UpdateVisuals();
	}
}

float UUISlider::GetNormalizedValue() const
{
	const float Range = MaxValue - MinValue;
	// Bounds 10 and 20 with a value of 15 give 0.5. Bounds that nearly coincide give 0 instead of
	// a division by almost nothing.
	return FMath::Abs(Range) > 1e-4f ? FMath::Clamp((Value - MinValue) / Range, 0.f, 1.f) : 0.f;
}

float UUISlider::RoundAndClamp(float InValue) const
{
	// Rounding comes before the clamp, so a bound wins over whole numbers: 5 with a maximum of 4.5
	// ends at 4.5.
	float Result = WholeNumbers ? static_cast<float>(UIInteractionMath::RoundHalfToEven(InValue)) : InValue;
	// The minimum is applied last, so it wins over a maximum below it.
	Result = FMath::Min(Result, MaxValue);
	return FMath::Max(Result, MinValue);
}

void UUISlider::SetValueClamped(float InValue, bool bNotify)
{
	const float NewValue = RoundAndClamp(InValue);
	// An unchanged value neither redraws nor notifies, so a listener that writes the same value
	// back causes no loop.
	if (NewValue == Value)
	{
		return;
	}
	// The value is stored and drawn before the broadcasts, so handlers already find the new state.
	Value = NewValue;
	UpdateVisuals();
	if (bNotify)
	{
		OnValueChangedNative.Broadcast(Value);
		OnValueChangedBP.Broadcast(Value);
		OnValueChanged.FireEvent(static_cast<double>(Value));
	}
}

void UUISlider::SetBound(float NewMin, float NewMax, bool KeepRelativeValue, bool FireEvent)
{
	// The relative position has to be read while the old bounds are in place. With bounds 0 to 10,
	// a value of 5 and a new maximum of 20, keeping it gives 0.5 and so 10; otherwise the value
	// stays 5.
	const float Normalized = GetNormalizedValue();
	MinValue = NewMin;
	MaxValue = NewMax;
	const float Wanted = KeepRelativeValue ? MinValue + (MaxValue - MinValue) * Normalized : Value;
	Value = RoundAndClamp(Wanted);
	UpdateVisuals();
	if (FireEvent)
	{
		OnValueChangedNative.Broadcast(Value);
		OnValueChanged.FireEvent(static_cast<double>(Value));
	}
}

void UUISlider::SetMinValue(float InMinValue, bool KeepRelativeValue, bool FireEvent)
{
	if (InMinValue != MinValue)
	{
		SetBound(InMinValue, MaxValue, KeepRelativeValue, FireEvent);
	}
}

void UUISlider::SetMaxValue(float InMaxValue, bool KeepRelativeValue, bool FireEvent)
{
	if (InMaxValue != MaxValue)
	{
		SetBound(MinValue, InMaxValue, KeepRelativeValue, FireEvent);
	}
}

void UUISlider::SetWholeNumbers(bool InValue)
{
	if (InValue == WholeNumbers)
	{
		return;
	}
	WholeNumbers = InValue;
	// Switching on rounds the current value at once, without any event; switching off leaves the
	// value as it is.
	if (WholeNumbers)
	{
		const float Rounded = RoundAndClamp(Value);
		if (Rounded != Value)
		{
			Value = Rounded;
			UpdateVisuals();
		}
	}
}

void UUISlider::SetDirectionType(EUISliderDirectionType InDirection)
{
	if (InDirection != DirectionType)
	{
		DirectionType = InDirection;
		UpdateVisuals();
	}
}

void UUISlider::SetFill(UVessaWidget* InFill)
{
	if (Fill.Get() != InFill)
	{
		Fill = InFill;
		// Without this AreaOf would go on returning the parent of the old fill.
		FillArea = nullptr;
		UpdateVisuals();
	}
}

void UUISlider::SetHandle(UVessaWidget* InHandle)
{
	if (Handle.Get() != InHandle)
	{
		Handle = InHandle;
		HandleArea = nullptr;
		UpdateVisuals();
	}
}

void UUISlider::SetRequiresControllerLock(bool InValue)
{
	if (InValue == RequiresControllerLock)
	{
		return;
	}
	RequiresControllerLock = InValue;
	// OnNavigate no longer asks for the capture once the lock is off, so a running one has no
	// further use.
	if (!RequiresControllerLock)
	{
		EndControllerCapture();
	}
}

void UUISlider::SetControllerCaptured(bool InValue)
{
	if (InValue == bControllerCaptured)
	{
		return;
	}
	bControllerCaptured = InValue;
	if (bControllerCaptured)
	{
		OnControllerCaptureBeginNative.Broadcast();
	}
	else
	{
		OnControllerCaptureEndNative.Broadcast();
	}
}

void UUISlider::EndControllerCapture()
{
	SetControllerCaptured(false);
}

void UUISlider::BeginMouseCapture()
{
	if (!bMouseCaptured)
	{
		bMouseCaptured = true;
		OnMouseCaptureBeginNative.Broadcast();
	}
}

void UUISlider::EndMouseCapture()
{
	if (bMouseCaptured)
	{
		bMouseCaptured = false;
		OnMouseCaptureEndNative.Broadcast();
	}
}

void UUISlider::UpdateVisuals()
{
	const bool bHorizontal = IsHorizontal();
	const float Normalized = GetNormalizedValue();
	if (UVessaWidget* HandleWidget = Handle.Get(); IsValid(HandleWidget))
	{
		if (UVessaWidget* Area = UISliderLocal::AreaOf(HandleArea, Handle))
		{
			// The handle is placed from the left or bottom edge of the area. Reversed, with a
			// normalized value of 0.25 and an area 200 wide, C is 0.75 and the handle sits at 150.
			const float C = IsReversed() ? 1.f - Normalized : Normalized;
			// The size is read before the pivot and anchors change and is written back with the
			// position, so the handle keeps it.
			const FVector2D HandleSize(HandleWidget->GetWidth(), HandleWidget->GetHeight());
			HandleWidget->SetPivot(FVector2D(0.5, 0.5));
			const FVector2D Anchor = bHorizontal ? FVector2D(0, 0.5) : FVector2D(0.5, 0);
			HandleWidget->SetHorizontalAndVerticalAnchorMinMax(Anchor, Anchor, false, false);
			const FVector2D Position = bHorizontal ? FVector2D(C * Area->GetWidth(), 0) : FVector2D(0, C * Area->GetHeight());
			HandleWidget->SetAnchoredPositionAndSizeDelta(Position, HandleSize);
		}
	}
	if (UVessaWidget* FillWidget = Fill.Get(); IsValid(FillWidget))
	{
		if (UVessaWidget* Area = UISliderLocal::AreaOf(FillArea, Fill))
		{
			// Pivot and anchor share the edge where the value is lowest, so the fill grows away
			// from it. Moving the edge already reverses the picture, which is why Normalized is
			// not flipped as it is for the handle.
			const double Side = IsReversed() ? 1.0 : 0.0;
			const FVector2D Anchor = bHorizontal ? FVector2D(Side, 0.5) : FVector2D(0.5, Side);
			FillWidget->SetPivot(Anchor);
			FillWidget->SetHorizontalAndVerticalAnchorMinMax(Anchor, Anchor, false, false);
			const FVector2D FillSize = bHorizontal ? FVector2D(Normalized * Area->GetWidth(), Area->GetHeight())
												   : FVector2D(Area->GetWidth(), Normalized * Area->GetHeight());
			FillWidget->SetAnchoredPositionAndSizeDelta(FVector2D(0, 0), FillSize);
		}
	}
}

void UUISlider::PointerToValue(const UVessaPointerEventData* EventData)
{
	if (bLocked || !IsValid(EventData))
	{
		return;
	}
	// The handle's area is the track; the fill's area stands in when there is no handle.
	UVessaWidget* Area = UISliderLocal::AreaOf(HandleArea, Handle);
	if (!Area)
	{
		Area = UISliderLocal::AreaOf(FillArea, Fill);
	}
	if (!Area)
	{
		return;
	}
	const bool bHorizontal = IsHorizontal();
	const float Length = bHorizontal ? Area->GetWidth() : Area->GetHeight();
	// Length is the divisor of the fraction below.
	if (FMath::Abs(Length) <= UISliderLocal::MinLength)
	{
		return;
	}
	const FTransform AreaWorld = Area->GetWorldTransform();
	const FVector Scale = AreaWorld.GetScale3D();
	// A scale with an axis near zero is not inverted; the pointer then counts as being on the
	// area's pivot.
	const bool bDegenerate = FMath::Abs(Scale.X) < 1e-8 || FMath::Abs(Scale.Y) < 1e-8 || FMath::Abs(Scale.Z) < 1e-8;
	const FVector Local = bDegenerate ? FVector(0, 0, 0) : AreaWorld.InverseTransformPosition(EventData->GetWorldPointInPlane());
	const FVector2D Pivot = Area->GetPivot();
	// Local y and z are the area's x and y (y up), measured from its pivot.
	float Fraction = bHorizontal ? (static_cast<float>(Local.Y) + static_cast<float>(Pivot.X) * Area->GetWidth()) / Area->GetWidth()
								 : (static_cast<float>(Local.Z) + static_cast<float>(Pivot.Y) * Area->GetHeight()) / Area->GetHeight();
	// With a width of 200, a pivot of 0.5 and a local y of 50 the fraction is (50 + 100) / 200 =
	// 0.75; reversed it is 0.25, the mirror of what UpdateVisuals does to the handle.
	if (IsReversed())
	{
		Fraction = 1.f - Fraction;
	}
	const float Extent = FMath::Clamp(Fraction, 0.f, 1.f) * (MaxValue - MinValue);
	float NewValue = MinValue + Extent;
	if (MouseUsesStep && StepSize > 1e-4f)
	{
		// Steps count from the minimum, to the nearest one. With minimum 1, step 0.5 and extent
		// 0.8, the floor of 2.1 is 2 and the value is 2. The clamp is needed because the last step
		// can overshoot: 0 to 10 in steps of 4 would reach 12.
		NewValue = MinValue + StepSize * FMath::FloorToFloat(Extent / StepSize + 0.5f);
		NewValue = FMath::Max(FMath::Min(NewValue, MaxValue), MinValue);
	}
	SetValueClamped(NewValue, true);
}

bool UUISlider::IsDragCapturingPointer(const UVessaPointerEventData* EventData)
{
	// Touch fingers and the like capture once they drag, so a tap that scrolls a page past the
	// slider does not grab it.
	return IsValid(EventData) && EventData->PointerID >= 100 && EventData->PointerID <= 999;
}

bool UUISlider::OnPointerDown_Implementation(UVessaPointerEventData* EventData)
{
	if (!IsPointerButtonAccepted(EventData))
	{
		return true;
	}
	Super::OnPointerDown_Implementation(EventData);
	if (!IsInteractable())
	{
		return AllowEventBubbleUp;
	}
	const bool bNavigation = IsValid(EventData) && EventData->InputType == EVessaUIPointerInputType::Navigation;
	if (!bNavigation)
	{
		EndControllerCapture();
		// A mouse press captures and moves the value at once; a pointer that captures by dragging
		// waits for OnPointerBeginDrag.
		if (!bLocked && !IsDragCapturingPointer(EventData))
		{
			BeginMouseCapture();
			PointerToValue(EventData);
		}
	}
	else if (RequiresControllerLock)
	{
		// One navigation press takes the capture and the next gives it back; in lock mode
		// OnNavigate changes the value only in between.
		SetControllerCaptured(!bControllerCaptured);
	}
	return AllowEventBubbleUp;
}

bool UUISlider::OnPointerUp_Implementation(UVessaPointerEventData* EventData)
{
	// Acceptance is asked before the base class runs. Unlike a press, a release reaches the base
	// class even for a button that is not accepted.
	const bool bAccepted = IsPointerButtonAccepted(EventData);
	Super::OnPointerUp_Implementation(EventData);
	if (!bAccepted)
	{
		return true;
	}
	if (!IsValid(EventData) || EventData->InputType != EVessaUIPointerInputType::Navigation)
	{
		EndMouseCapture();
	}
	return AllowEventBubbleUp;
}

bool UUISlider::OnPointerDeselect_Implementation(UVessaBaseEventData* EventData)
{
	Super::OnPointerDeselect_Implementation(EventData);
	EndControllerCapture();
	return AllowEventBubbleUp;
}

bool UUISlider::OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData)
{
	if (!IsPointerButtonAccepted(EventData))
	{
		return true;
	}
	if (!IsInteractable())
	{
		return AllowEventBubbleUp;
	}
	// A mouse drag normally holds the capture since its press, so this is where the touch-like
	// pointers get theirs.
	if (IsDragCapturingPointer(EventData) && !bMouseCaptured && !bLocked)
	{
		BeginMouseCapture();
	}
	PointerToValue(EventData);
	return AllowEventBubbleUp;
}

bool UUISlider::OnPointerDrag_Implementation(UVessaPointerEventData* EventData)
{
	if (!IsPointerButtonAccepted(EventData))
	{
		return true;
	}
	PointerToValue(EventData);
	return AllowEventBubbleUp;
}

bool UUISlider::OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData)
{
	if (!IsPointerButtonAccepted(EventData))
	{
		return true;
	}
	PointerToValue(EventData);
	return AllowEventBubbleUp;
}

bool UUISlider::OnNavigate_Implementation(EVessaUINavigationDirection Direction, TScriptInterface<IVessaNavigationInterface>& Result)
{
	// Plus one moves towards the maximum and minus one towards the minimum. A direction across the
	// slider's axis leaves 0 and goes to the base class.
	float Sign = 0.f;
	switch (DirectionType)
	{
	case EUISliderDirectionType::LeftToRight:
		Sign = Direction == EVessaUINavigationDirection::Left ? -1.f : Direction == EVessaUINavigationDirection::Right ? 1.f : 0.f;
		break;
	case EUISliderDirectionType::RightToLeft:
		Sign = Direction == EVessaUINavigationDirection::Right ? -1.f : Direction == EVessaUINavigationDirection::Left ? 1.f : 0.f;
		break;
	case EUISliderDirectionType::BottomToTop:
		Sign = Direction == EVessaUINavigationDirection::Down ? -1.f : Direction == EVessaUINavigationDirection::Up ? 1.f : 0.f;
		break;
	default:
		Sign = Direction == EVessaUINavigationDirection::Up ? -1.f : Direction == EVessaUINavigationDirection::Down ? 1.f : 0.f;
		break;
	}
	if (Sign != 0.f)
	{
		float Step = Sign * NavigationChangeInterval * (MaxValue - MinValue);
		// With whole numbers a small step could be rounded away: bounds 0 to 3 and an interval of
		// 0.1 give 0.3, and 2.3 would return to 2. It is raised to a full 1.
		if (WholeNumbers && Step != 0.f && FMath::Abs(Step) < 1.f)
		{
			Step = Step < 0.f ? -1.f : 1.f;
		}
		if (IsInteractable() && !bLocked && Step != 0.f && (!RequiresControllerLock || bControllerCaptured))
		{
			SetValueClamped(Value + Step, true);
			// The press counts as used even at a bound, where the value no longer moves.
			Result = TScriptInterface<IVessaNavigationInterface>();
			return true;
		}
		if (!IsInteractable())
		{
			EndControllerCapture();
		}
	}
	return Super::OnNavigate_Implementation(Direction, Result);
}
