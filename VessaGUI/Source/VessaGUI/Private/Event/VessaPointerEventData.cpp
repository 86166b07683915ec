/*
 * Answers spatial questions about a pointer press and drag, and prints pointer and gesture events
 * as text. The world point queries build on one ray, taken from an override or from the raycaster
 * of the press, and cast it either to the press distance or onto the plane through the press
 * point. The local point and the move delta are derived from those two results. Without a valid
 * press raycaster they all fall back on the last WorldPoint.
 */
#include "Event/VessaPointerEventData.h"
#include "Core/VessaWidget.h"
#include "Event/VessaGestureEventData.h"

bool UVessaPointerEventData::IsPointerOverUI() const
{
	// Only the first entry decides: a stack whose first entry is null counts as not over UI,
	// whatever follows it.
	return EnterWidgetStack.Num() > 0 && EnterWidgetStack[0] != nullptr;
}

// The override wins over the raycaster. With neither, the origin is zero and GetDragRayDirection
// gives +X, so the two still form a usable ray.
FVector UVessaPointerEventData::GetDragRayOrigin() const
{
	if (bUseDragRayOverride)
	{
		return DragRayOrigin;
	}
	return IsValid(PressRaycaster) ? PressRaycaster->GetRayOrigin() : FVector(0, 0, 0);
}

FVector UVessaPointerEventData::GetDragRayDirection() const
{
	if (bUseDragRayOverride)
	{
		return DragRayDirection;
	}
	return IsValid(PressRaycaster) ? PressRaycaster->GetRayDirection() : FVector(1, 0, 0);
}

FVector UVessaPointerEventData::GetWorldPointSpherical() const
{
	// Tested before the override is looked at: a drag ray override has no effect here while the
	// press raycaster is invalid.
	if (!IsValid(PressRaycaster))
	{
		return WorldPoint;
	}
	// The distance stays that of the press, so the point moves over a sphere around the ray
	// origin. With origin (0,0,0), direction (0,1,0) and a press distance of 200 the result is
	// (0,200,0).
	return GetDragRayOrigin() + GetDragRayDirection() * static_cast<double>(PressDistance);
}

FVector UVessaPointerEventData::GetWorldPointInPlane() const
{
	if (!IsValid(PressRaycaster))
	{
		return WorldPoint;
	}
	const FVector Origin = GetDragRayOrigin();
	const FVector Direction = GetDragRayDirection();
	const double Facing = FVector::DotProduct(Direction, PressWorldNormal);
	// A ray along the plane never meets it (or lies in it everywhere): the last hit is the
	// only point that means anything then.
	if (FMath::Abs(Facing) <= 1e-8)
	{
		return WorldPoint;
	}
	// Solves for the T at which Origin + Direction * T has the same dot product with the normal as
	// the press point. Origin (0,0,100), direction (0,0,-1), press point (5,5,0) and normal
	// (0,0,1) give (0 - 100) / -1 = 100, hence the point (0,0,0). T is not clamped: a plane behind
	// the origin gives a negative T.
	const double T = (FVector::DotProduct(PressWorldPoint, PressWorldNormal) - FVector::DotProduct(Origin, PressWorldNormal)) / Facing;
	return Origin + Direction * T;
}

FVector UVessaPointerEventData::GetLocalPointInPlane() const
{
	return PressWorldToLocalTransform.TransformPosition(GetWorldPointInPlane());
}

FVector UVessaPointerEventData::GetCumulativeMoveDelta() const
{
	// Uses the spherical point, not the one in the plane, so the delta can point out of the press
	// plane.
	return GetWorldPointSpherical() - PressWorldPoint;
}

void UVessaPointerEventData::SetHighlightedWidgetForNavigation(UVessaWidget* InWidget)
{
	HighlightedComponentForNavigation = InWidget;
	// A held direction is delivered again at once from the new highlight.
	NextNavigationRepeatTime = 0.f;
}

UVessaWidget* UVessaPointerEventData::GetHighlightedComponentForNavigation() const
{
	return HighlightedComponentForNavigation.Get();
}

namespace
{
FString VectorText(const FVector& V)
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), V.X, V.Y, V.Z);
}

FString Vector2Text(const FVector2D& V)
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f"), V.X, V.Y);
}

FString NameOrNull(const UObject* Object)
{
	// Tests for null only, while DisplayNameOrNull also prints "null" for a widget that still
	// exists but is no longer valid.
	return Object ? Object->GetName() : FString(TEXT("null"));
}

FString DisplayNameOrNull(const UVessaWidget* Widget)
{
	return IsValid(Widget) ? Widget->GetDisplayName() : FString(TEXT("null"));
}
}

FString UVessaPointerEventData::ToString() const
{
	FString Text;
	const UVessaWidget* Enter = EnterWidget.Get();
	Text += IsValid(Enter) ? FString::Printf(TEXT("\n\t\tenterWidget:%s, pathName:%s"), *Enter->GetDisplayName(), *Enter->GetPathName())
						   : FString(TEXT("\n\t\tenterWidget is null"));
	Text += EnterWidgetStack.Num() == 0 ? FString(TEXT("\n\t\tenterWidgetStack empty"))
										: FString::Printf(TEXT("\n\t\tenterWidgetStack count:%d"), EnterWidgetStack.Num());
	const UVessaWidget* Drag = DragWidget.Get();
	Text += IsValid(Drag) ? FString::Printf(TEXT("\n\t\tdragWidget:%s, pathName:%s"), *Drag->GetDisplayName(), *Drag->GetPathName())
						  : FString(TEXT("\n\t\tdragWidget is null"));
	Text += FString::Printf(TEXT("\n\t\tworldPoint:%s"), *VectorText(WorldPoint));
	// The move since the press, as the drag queries see it.
	Text += FString::Printf(TEXT("\n\t\tmoveDelta:%s"), *VectorText(GetCumulativeMoveDelta()));
	Text += FString::Printf(TEXT("\n\t\tscrollAxisValue:%s"), *Vector2Text(ScrollAxisValue));
	Text += FString::Printf(TEXT("\n\t\traycaster:%s"), *NameOrNull(Raycaster.Get()));
	switch (MouseButtonType)
	{
	case EVessaUIMouseButtonType::Left: Text += TEXT("\n\t\tmouseButtonType:Left"); break;
	case EVessaUIMouseButtonType::Middle: Text += TEXT("\n\t\tmouseButtonType:Middle"); break;
	case EVessaUIMouseButtonType::Right: Text += TEXT("\n\t\tmouseButtonType:Right"); break;
	default: break;
	}
	Text += FString::Printf(TEXT("\n\t\tpressWidget:%s"), *DisplayNameOrNull(PressWidget.Get()));
	Text += FString::Printf(TEXT("\n\t\tpressWorldPoint:%s"), *VectorText(PressWorldPoint));
	Text += FString::Printf(TEXT("\n\t\tpressWorldNormal:%s"), *VectorText(PressWorldNormal));
	Text += FString::Printf(TEXT("\n\t\tpressDistance:%f"), static_cast<double>(PressDistance));
	Text += FString::Printf(TEXT("\n\t\tpressRayOrigin:%s"), *VectorText(PressRayOrigin));
	Text += FString::Printf(TEXT("\n\t\tpressRayDirection:%s"), *VectorText(PressRayDirection));
	Text += FString::Printf(TEXT("\n\t\tpressRaycaster:%s"), *NameOrNull(PressRaycaster.Get()));
	Text += FString::Printf(TEXT("\n\t\tclickTime:%f"), ClickTime);
	Text += FString::Printf(TEXT("\n\t\tpressTime:%f"), PressTime);
	Text += FString::Printf(TEXT("\n\t\tisDragging:%s"), bIsDragging ? TEXT("true") : TEXT("false"));
	Text += FString::Printf(TEXT("\n\t\tdragWidget:%s"), *DisplayNameOrNull(Drag));
	// Indexed by the numeric value of EventType, so the order must follow the enum. Values 9 and
	// 10 hold null and print no line; 11 prints DragDrop.
	static const TCHAR* const TypeTexts[] = {TEXT("Click"), TEXT("Enter"), TEXT("Exit"), TEXT("Down"), TEXT("Up"), TEXT("BeginDrag"),
		TEXT("Drag"), TEXT("EndDrag"), TEXT("Scroll"), nullptr, nullptr, TEXT("DragDrop"), TEXT("Select"), TEXT("Deselect")};
	const int32 Type = static_cast<int32>(EventType);
	// The range is tested before the table is read, so a value of 14 or more is left out of the
	// text.
	if (Type >= 0 && Type < static_cast<int32>(UE_ARRAY_COUNT(TypeTexts)) && TypeTexts[Type])
	{
		Text += FString::Printf(TEXT("\n\t\teventType:%s"), TypeTexts[Type]);
	}
	const UVessaWidget* Pressed = PressWidget.Get();
	Text += IsValid(Pressed) ? FString::Printf(TEXT("\n\t\tpressHitWidget actor:%s, comp:%s"), *Pressed->GetDisplayName(), *Pressed->GetPathName())
							 : FString(TEXT("\n\t\tpressHitWidget is null"));
	return Text;
}

FString UVessaGestureEventData::ToString() const
{
	FString Text;
	// Only the fields that belong to the current gesture type are printed; the user, pointer and
	// widget lines follow for every type.
	switch (GestureType)
	{
	case EVessaUIGestureType::Pinch:
		Text += FString::Printf(TEXT("\n\t\tgesture:Pinch, scale:%f, distance:%f, delta:%f"), static_cast<double>(PinchScale),
			static_cast<double>(PinchDistance), static_cast<double>(PinchDistanceDelta));
		break;
	case EVessaUIGestureType::Swipe:
		Text += FString::Printf(TEXT("\n\t\tgesture:Swipe, direction:%d, delta:(%f,%f), duration:%f"), static_cast<int32>(SwipeDirection),
			SwipeDelta.X, SwipeDelta.Y, static_cast<double>(SwipeDuration));
		break;
	default: Text += TEXT("\n\t\tgesture:None"); break;
	}
	Text += FString::Printf(TEXT("\n\t\tuser:%d, pointers:%d, position:(%f,%f)"), UserIndex, PointerIDs.Num(), ScreenPosition.X, ScreenPosition.Y);
	const UVessaWidget* Target = Widget.Get();
	Text += IsValid(Target) ? FString::Printf(TEXT("\n\t\twidget:%s"), *Target->GetDisplayName()) : FString(TEXT("\n\t\twidget is null"));
	return Text;
}
