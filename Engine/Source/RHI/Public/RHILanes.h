#pragma once
// How many pixels the rasteriser's inner loops carry side by side. The baseline build has four
// float lanes; a processor with eight (AVX2) runs the shading loops with them, each lane doing one
// pixel's float operations in the same order, so a picture's bytes do not depend on the choice.
#include "CoreTypes.h"

namespace RHIShader
{
// Whether the processor has the eight-lane instructions (asked once).
RHI_API bool HasWideLanes();
// Eight lanes are used where the processor has them, unless "MV_RHI_LANES" is "sse2" in the
// environment when the program starts. Tests turn them off to compare the two.
RHI_API void SetWideLanesEnabled(bool bEnabled);
// On, and the processor has them.
RHI_API bool AreWideLanesEnabled();
}
