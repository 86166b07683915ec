#pragma once
// Marking many objects as garbage at once.
#include "CoreTypes.h"

class UObject;

// UObject::MarkAsGarbage of each object in turn, with the validity serial moved once after the
// last mark rather than after each: a teardown marks thousands of objects at once, and each
// move is an atomic that holds up the memory reads around it.
void MarkObjectsAsGarbage(UObject* const* Objects, int32 Num);
