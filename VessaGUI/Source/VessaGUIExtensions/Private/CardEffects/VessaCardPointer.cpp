/*
 * Finds where a pointer's ray crosses the plane X = 0 of a widget's local space, and reports
 * failure when there is no usable raycaster or ray, or when the plane cannot be hit.
 */
#include "CardEffects/VessaCardPointer.h"

#include "Core/VessaUIInputServices.h"
#include "Core/VessaWidget.h"
#include "Event/VessaPointerEventData.h"

namespace VessaCardPointer
{
bool GetPointerLocalPosition(const UVessaWidget* Widget, int32 UserIndex, int32 PointerId, FVector& OutLocal)
{
	if (!Widget)
	{
		return false;
	}
	UVessaUIInputServices* Services = UVessaUIInputServices::Get(Widget);
	UVessaPointerEventData* Pointer = Services ? Services->FindPointerEventData(UserIndex, PointerId) : nullptr;
	UVessaBaseRaycaster* Raycaster = Pointer ? Pointer->Raycaster.Get() : nullptr;
	if (!IsValid(Raycaster))
	{
		return false;
	}
	FVector Origin, Direction, End;
	float Length = 0.0f;
	if (!Raycaster->GenerateRay(Pointer, Origin, Direction, End, Length))
	{
		return false;
	}
	const FMatrix ToLocal = Widget->GetRenderMatrix().Inverse();
	const FVector4 LocalOrigin = ToLocal.TransformPosition(Origin);
	const FVector4 LocalDirection = ToLocal.TransformVector(Direction);
	// A ray almost parallel to the plane would make the division below blow up.
	if (FMath::Abs(LocalDirection.X) < 1e-4)
	{
		return false;
	}
	// Solves LocalOrigin.X + T * LocalDirection.X = 0: an origin at -100 and a direction of 0.5
	// give T = 200. A negative T puts the plane behind the ray's start.
	const double T = -LocalOrigin.X / LocalDirection.X;
	if (T < 0.0)
	{
		return false;
	}
	OutLocal = FVector(LocalOrigin.X + T * LocalDirection.X, LocalOrigin.Y + T * LocalDirection.Y, LocalOrigin.Z + T * LocalDirection.Z);
	return true;
}
}
