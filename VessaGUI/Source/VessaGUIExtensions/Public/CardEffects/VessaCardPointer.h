#pragma once
// Where a user's pointer crosses a widget's plane, for the card effects that follow it.
#include "CoreMinimal.h"

#ifndef VESSAGUIEXTENSIONS_API
#define VESSAGUIEXTENSIONS_API
#endif

class UVessaWidget;

namespace VessaCardPointer
{
// The point in the widget's local space (X is 0, Y to the right, Z up) where the pointer's
// current ray meets the widget's plane through its render matrix; false without pointer data,
// a raycaster or a ray, or when the ray runs along the plane or away from it.
VESSAGUIEXTENSIONS_API bool GetPointerLocalPosition(const UVessaWidget* Widget, int32 UserIndex, int32 PointerId, FVector& OutLocal);
}
