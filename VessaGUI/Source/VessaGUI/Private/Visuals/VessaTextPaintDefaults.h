#pragma once
// What a text's paints and unset paint slots hold: an empty linear gradient pointing down,
// whatever the gradient type's own defaults are.
#include "Library/VessaGradient.h"

namespace VessaTextPaintDefaults
{
FVessaGradient MakeTextPaintGradient();
}
