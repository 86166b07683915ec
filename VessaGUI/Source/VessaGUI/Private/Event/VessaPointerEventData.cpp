#include "Event/VessaPointerEventData.h"
#include "Core/VessaWidget.h"

bool UVessaPointerEventData::IsPointerOverUI() const
{
	return EnterWidgetStack.Num() > 0 && EnterWidgetStack[0] != nullptr;
}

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
	if (!IsValid(PressRaycaster))
	{
		return WorldPoint;
	}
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
	const double T = (FVector::DotProduct(PressWorldPoint, PressWorldNormal) - FVector::DotProduct(Origin, PressWorldNormal)) / Facing;
	return Origin + Direction * T;
}

FVector UVessaPointerEventData::GetLocalPointInPlane() const
{
	return PressWorldToLocalTransform.TransformPosition(GetWorldPointInPlane());
}

FVector UVessaPointerEventData::GetCumulativeMoveDelta() const
{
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
