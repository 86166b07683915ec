/*
 * Shows a value and a size, both from 0 to 1, as a handle within an area, and turns presses, drags
 * and navigation into value changes. Setters clamp their input, ignore what has not changed and
 * lay the handle out again; those that notify raise their events only after that. Layout callbacks
 * repeat the placement without raising anything. Direction is applied at the edges, in placement
 * and input, so the stored value itself is never mirrored.
 */
#include "Interaction/UIScrollbar.h"

#include "Core/VessaWidget.h"
#include "Event/VessaPointerEventData.h"

namespace UIScrollbarLocal
{
constexpr float MinTravel = 1e-4f;
}

UUIScrollbar::UUIScrollbar() : OnValueChanged(EVessaUIEventDelegateParameterType::Double)
{
	// OnRegister reads this and makes the widget unfocusable unless the flag has since been turned
	// on.
	bCanNavigateHere = false;
}

void UUIScrollbar::OnRegister()
{
	Super::OnRegister();
	if (!bCanNavigateHere)
	{
		if (UVessaWidget* Widget = GetWidget())
		{
			Widget->SetIsFocusable(false);
		}
	}
}

void UUIScrollbar::OnEnable()
{
	Super::OnEnable();
	ApplyValueToVisual();
}

void UUIScrollbar::Start()
{
	Super::Start();
	ApplyValueToVisual();
}

void UUIScrollbar::OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged)
{
	Super::OnDimensionsChanged(PivotChanged, WidthChanged, HeightChanged);
	ApplyValueToVisual();
}

void UUIScrollbar::OnChildDimensionsChanged(UVessaWidget* Child, bool PivotChanged, bool WidthChanged, bool HeightChanged)
{
	Super::OnChildDimensionsChanged(Child, PivotChanged, WidthChanged, HeightChanged);
	// The handle's own size changes come from the layout itself.
	if (Child != Handle.Get() && (WidthChanged || HeightChanged))
	{
		ApplyValueToVisual();
	}
}

// Falls back to the handle's parent when no area is set or the old one is gone, and remembers it.
UVessaWidget* UUIScrollbar::ResolveArea()
{
	if (!HandleArea.IsValid())
	{
		if (UVessaWidget* HandleWidget = Handle.Get())
		{
			HandleArea = HandleWidget->GetParent();
		}
	}
	return HandleArea.Get();
}

// Looks up the same fallback as ResolveArea without storing it, since this is const. With no area
// the length is 0, which leaves no travel and so switches off presses and drags.
float UUIScrollbar::GetHandleAreaLength() const
{
	const UVessaWidget* Area = HandleArea.Get();
	if (!Area && Handle.IsValid())
	{
		Area = Handle->GetParent();
	}
	if (!IsValid(Area))
	{
		return 0.f;
	}
	return IsHorizontal() ? Area->GetWidth() : Area->GetHeight();
}

// Raises the size so the handle is never shorter than MinHandleSize, up to the whole area. A
// minimum of 20 in an area of 100 turns a size of 0.1 into 0.2, while Size itself stays unchanged.
float UUIScrollbar::GetEffectiveSize() const
{
	float S = FMath::Clamp(Size, 0.f, 1.f);
	const float Length = GetHandleAreaLength();
	if (Length > UIScrollbarLocal::MinTravel && MinHandleSize > 0.f)
	{
		S = FMath::Clamp(FMath::Max(MinHandleSize / Length, S), 0.f, 1.f);
	}
	return S;
}

// The distance the handle can move: an area of 100 with an effective size of 0.2 leaves 80.
// Callers must check it against MinTravel before dividing by it.
float UUIScrollbar::GetTravelLength() const
{
	const float Length = GetHandleAreaLength();
	return FMath::Max(Length - GetEffectiveSize() * Length, 0.f);
}

void UUIScrollbar::ApplyValueToVisual()
{
	UVessaWidget* HandleWidget = Handle.Get();
	UVessaWidget* Area = IsValid(HandleWidget) ? ResolveArea() : nullptr;
	if (!IsValid(Area))
	{
		return;
	}
	const bool bHorizontal = IsHorizontal();
	const float Along = bHorizontal ? Area->GetWidth() : Area->GetHeight();
	const float Across = bHorizontal ? Area->GetHeight() : Area->GetWidth();
	// Padding applies on both sides, so 20 across with a padding of 3 leaves 14. Too much padding
	// gives 0, not a negative size.
	const float Cross = FMath::Max(Across - 2.f * FMath::Max(HandlePadding, 0.f), 0.f);
	const float Length = FMath::Max(GetEffectiveSize() * Along, 0.f);
	const float Travel = FMath::Max(Along - Length, 0.f);
	float T = FMath::Clamp(Value, 0.f, 1.f);
	// Only the drawn position is flipped; Value keeps its meaning.
	if (IsReversed())
	{
		T = 1.f - T;
	}
	if (bHorizontal)
	{
		// With pivot and anchors on the left edge, the anchored x is the gap before the handle. An
		// area of 200 and a handle of 50 leave 150 of travel, so a value of 0.5 puts it at 75.
		HandleWidget->SetPivot(FVector2D(0, 0.5));
		HandleWidget->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0, 0.5), FVector2D(0, 0.5), false, false);
		HandleWidget->SetAnchoredPositionAndSizeDelta(FVector2D(Travel * T, 0), FVector2D(Length, Cross));
	}
	else
	{
		// The same scheme from the bottom edge, as y points up.
		HandleWidget->SetPivot(FVector2D(0.5, 0));
		HandleWidget->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.5, 0), FVector2D(0.5, 0), false, false);
		HandleWidget->SetAnchoredPositionAndSizeDelta(FVector2D(0, Travel * T), FVector2D(Cross, Length));
	}
}

// The native event goes first. Value and handle are already up to date when listeners run, so they
// can read the bar's state.
void UUIScrollbar::RaiseValueChanged()
{
	OnValueChangedNative.Broadcast(Value);
	OnValueChangedBP.Broadcast(Value);
	OnValueChanged.FireEvent(static_cast<double>(Value));
}

// An unchanged value raises no event, which also ends any exchange between a bar and a listener
// that sets it back.
void UUIScrollbar::SetValue(float InValue)
{
	const float Clamped = FMath::Clamp(InValue, 0.f, 1.f);
	if (Clamped != Value)
	{
		Value = Clamped;
		ApplyValueToVisual();
		RaiseValueChanged();
	}
}

// For owners that mirror their own state into the bar, as the scroll view does on each progress
// update.
void UUIScrollbar::SetValueWithoutNotify(float InValue)
{
	const float Clamped = FMath::Clamp(InValue, 0.f, 1.f);
	if (Clamped != Value)
	{
		Value = Clamped;
		ApplyValueToVisual();
	}
}

void UUIScrollbar::SetValueAndSize(float InValue, float InSize, bool FireEvent)
{
	const float NewValue = FMath::Clamp(InValue, 0.f, 1.f);
	const float NewSize = FMath::Clamp(InSize, 0.f, 1.f);
	const bool bValueChanged = NewValue != Value;
	if (!bValueChanged && NewSize == Size)
	{
		return;
	}
	Value = NewValue;
	Size = NewSize;
	ApplyValueToVisual();
	// A change of size alone raises no event, even when FireEvent is true.
	if (FireEvent && bValueChanged)
	{
		RaiseValueChanged();
	}
}

void UUIScrollbar::SetSize(float InSize)
{
	const float Clamped = FMath::Clamp(InSize, 0.f, 1.f);
	if (Clamped != Size)
	{
		Size = Clamped;
		ApplyValueToVisual();
	}
}

void UUIScrollbar::SetDirectionType(EUIScrollbarDirectionType InDirection)
{
	if (InDirection != DirectionType)
	{
		DirectionType = InDirection;
		ApplyValueToVisual();
	}
}

// The area is always taken anew from the handle's parent, replacing an earlier one. A null handle
// clears both, and the placement then does nothing.
void UUIScrollbar::SetHandle(UVessaWidget* InHandle)
{
	Handle = InHandle;
	HandleArea = IsValid(InHandle) ? InHandle->GetParent() : nullptr;
	ApplyValueToVisual();
}

void UUIScrollbar::SetHandlePadding(float InValue)
{
	const float Clamped = FMath::Max(InValue, 0.f);
	if (Clamped != HandlePadding)
	{
		HandlePadding = Clamped;
		ApplyValueToVisual();
	}
}

void UUIScrollbar::SetMinHandleSize(float InValue)
{
	const float Clamped = FMath::Max(InValue, 0.f);
	if (Clamped != MinHandleSize)
	{
		MinHandleSize = Clamped;
		ApplyValueToVisual();
	}
}

// Shifts the pivot-based coordinate so that 0 is the area's left or bottom edge. With a width of
// 200 and a pivot of 0.5, a local y of -100 to 100 becomes 0 to 200.
float UUIScrollbar::GetPointerAxisPosition(const UVessaPointerEventData* EventData, const UVessaWidget* Area) const
{
	const FVector Local = Area->GetWorldTransform().InverseTransformPosition(EventData->GetWorldPointInPlane());
	const FVector2D Pivot = Area->GetPivot();
	// Local y and z are the area's x and y (y up), measured from its pivot.
	return IsHorizontal() ? static_cast<float>(Local.Y) + static_cast<float>(Pivot.X) * Area->GetWidth()
						  : static_cast<float>(Local.Z) + static_cast<float>(Pivot.Y) * Area->GetHeight();
}

// Presses and drags both end here and may pass values outside 0 to 1, which SetValue clamps.
void UUIScrollbar::SetValueFromInput(float InValue)
{
	SetValue(InValue);
}

bool UUIScrollbar::OnPointerDown_Implementation(UVessaPointerEventData* EventData)
{
	if (!IsPointerButtonAccepted(EventData))
	{
		return true;
	}
	Super::OnPointerDown_Implementation(EventData);
	// A disabled bar keeps its place, as a disabled slider does.
	if (!IsInteractable() || !IsValid(EventData) || EventData->InputType == EVessaUIPointerInputType::Navigation)
	{
		return AllowEventBubbleUp;
	}
	UVessaWidget* Area = ResolveArea();
	// A press on the handle itself must not move it; only a press beside it jumps.
	if (!IsValid(Area) || (EventData->EnterWidget && EventData->EnterWidget == Handle.Get()))
	{
		return AllowEventBubbleUp;
	}
	const float Travel = GetTravelLength();
	// A handle that fills its area has nowhere to go, and the division below would be by almost
	// zero.
	if (Travel <= UIScrollbarLocal::MinTravel)
	{
		return AllowEventBubbleUp;
	}
	const float HandleLength = GetEffectiveSize() * GetHandleAreaLength();
	// Centres the handle on the pointer. With a handle of 50 and a travel of 150, a press at 100
	// gives (100 - 25) / 150 = 0.5.
	float NewValue = FMath::Clamp(GetPointerAxisPosition(EventData, Area) - HandleLength * 0.5f, 0.f, Travel) / Travel;
	if (IsReversed())
	{
		NewValue = 1.f - NewValue;
	}
	SetValueFromInput(NewValue);
	return AllowEventBubbleUp;
}

bool UUIScrollbar::OnPointerUp_Implementation(UVessaPointerEventData* EventData)
{
	if (!IsPointerButtonAccepted(EventData))
	{
		// The base class receives the release whichever button it was; only the returned value
		// differs.
		Super::OnPointerUp_Implementation(EventData);
		return true;
	}
	Super::OnPointerUp_Implementation(EventData);
	return AllowEventBubbleUp;
}

void UUIScrollbar::DragToValue(const UVessaPointerEventData* EventData)
{
	const float Travel = GetTravelLength();
	if (!IsInteractable() || !IsValid(EventData) || Travel <= UIScrollbarLocal::MinTravel)
	{
		return;
	}
	// Both points go through the transform captured at the press, so the comparison holds even if
	// the bar moves during the drag.
	const FVector Now = EventData->PressWorldToLocalTransform.TransformPosition(EventData->GetWorldPointInPlane());
	const FVector Press = EventData->PressWorldToLocalTransform.TransformPosition(EventData->PressWorldPoint);
	const float Moved = static_cast<float>(IsHorizontal() ? Now.Y - Press.Y : Now.Z - Press.Z);
	// Moving 30 over a travel of 150 changes the value by 0.2, so a drag begun at 0.3 gives 0.5,
	// or 0.1 on a reversed bar.
	const float Delta = (IsReversed() ? -Moved : Moved) / Travel;
	// Counted from the start value each time, so rounding does not build up. A pointer dragged
	// past the end has to come back before the handle moves again.
	SetValueFromInput(DragStartValue + Delta);
}

bool UUIScrollbar::OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData)
{
	if (!IsPointerButtonAccepted(EventData))
	{
		return true;
	}
	// Taken when the drag begins, so it includes a jump already made by the press.
	DragStartValue = Value;
	DragToValue(EventData);
	return AllowEventBubbleUp;
}

bool UUIScrollbar::OnPointerDrag_Implementation(UVessaPointerEventData* EventData)
{
	if (!IsPointerButtonAccepted(EventData))
	{
		return true;
	}
	DragToValue(EventData);
	return AllowEventBubbleUp;
}

bool UUIScrollbar::OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData)
{
	if (!IsPointerButtonAccepted(EventData))
	{
		return true;
	}
	// Applies the release point too, in case the pointer moved after the last drag event.
	DragToValue(EventData);
	return AllowEventBubbleUp;
}

bool UUIScrollbar::OnNavigate_Implementation(EVessaUINavigationDirection Direction, TScriptInterface<IVessaNavigationInterface>& Result)
{
	float Sign = 0.f;
	switch (DirectionType)
	{
	case EUIScrollbarDirectionType::LeftToRight:
		Sign = Direction == EVessaUINavigationDirection::Left ? -1.f : Direction == EVessaUINavigationDirection::Right ? 1.f : 0.f;
		break;
	case EUIScrollbarDirectionType::RightToLeft:
		Sign = Direction == EVessaUINavigationDirection::Right ? -1.f : Direction == EVessaUINavigationDirection::Left ? 1.f : 0.f;
		break;
	case EUIScrollbarDirectionType::BottomToTop:
		Sign = Direction == EVessaUINavigationDirection::Down ? -1.f : Direction == EVessaUINavigationDirection::Up ? 1.f : 0.f;
		break;
	// Any remaining direction is handled as top to bottom, where Down raises the value.
	default:
		Sign = Direction == EVessaUINavigationDirection::Up ? -1.f : Direction == EVessaUINavigationDirection::Down ? 1.f : 0.f;
		break;
	}
	// Moves across the bar, or on a disabled bar, go to the base class for ordinary navigation.
	if (Sign == 0.f || !IsInteractable())
	{
		return Super::OnNavigate_Implementation(Direction, Result);
	}
	// At either end the clamped value stays the same and raises no event, yet the move is still
	// consumed.
	SetValue(Value + Sign * NavigationChangeInterval);
	// The bar keeps the focus: no target.
	Result = TScriptInterface<IVessaNavigationInterface>();
	return true;
}
