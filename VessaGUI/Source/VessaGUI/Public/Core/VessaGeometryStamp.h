#pragma once
// The widgets' geometry stamp.
//
// Moves whenever any widget's place, size, pivot or transform may have changed: every time a
// widget's rectangle is marked dirty and every time its world transform goes stale. A copy of
// widget geometry taken at one stamp (centres for a search over many widgets) stays exact
// while the stamp reads the same. Marks that change nothing still move it: a holder only ever
// rebuilds too often, never too seldom.
#include "CoreMinimal.h"

namespace VessaGUI
{
int64 GetGeometryStamp();
void BumpGeometryStamp();

// The hit-test stamp moves whenever what lets a widget's visual be hit may have changed other
// than its geometry: raycastable or hit-test visibility in the hierarchy, perspective in the
// hierarchy, and the membership of a canvas's visual list or child canvas list. Raycasters keep
// per canvas the visuals a ray may hit, with their bounds, while this stamp, the geometry stamp
// and the deletion epoch stay the same. (A visual's own raycast flags are read on every ray.)
int64 GetHitTestStamp();
void BumpHitTestStamp();
}
