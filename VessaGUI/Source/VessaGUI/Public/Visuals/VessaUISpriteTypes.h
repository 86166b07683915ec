#pragma once
// How the sprite and texture visuals lay their image over the widget's rectangle.
#include "UObject/Object.h"
#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

// Normal: one stretched quad. Sliced / SlicedFrame: nine-slice with or without its centre (a
// plain quad when the image has no border). Tiled: the image repeated. Filled: part of the quad.
UENUM(EVessaUISpriteDrawType, uint8, VessaGUI, Normal = 0, Sliced = 1, SlicedFrame = 2, Tiled = 3, Filled = 4)
// The fill origin only means something to the radial fills.
UENUM(EVessaUISpriteFillMethod, uint8, VessaGUI, Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4)
