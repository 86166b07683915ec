#pragma once
// The widgets' hierarchy stamp.
//
// Moves whenever something a widget reads from above itself may have changed: a parent link,
// the canvas that draws it or that canvas's place among canvases, a tint, opacity or pixel
// snapping setting anywhere in a tree, a canvas's scale, render mode, target or default
// material, and the current culture. A value derived from those (a text's canvas scale, its
// inherited colour, its culture name) and taken at one stamp stays exact while the stamp reads
// the same, so a holder compares one number instead of walking up the parents again. Like the
// geometry stamp it moves for marks that change nothing: a holder only ever recomputes too
// often, never too seldom.
#include "CoreMinimal.h"

namespace VessaGUI
{
int64 GetHierarchyStamp();
void BumpHierarchyStamp();
// Binds the culture listener that moves the stamp (once; later calls do nothing).
void WatchCultureForHierarchyStamp();
}
