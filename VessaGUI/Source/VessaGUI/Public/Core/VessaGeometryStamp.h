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
}
