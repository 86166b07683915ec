// Gradient texts, as styles, presets and the rich-text gradient tag give them. A text that
// reads gives a gradient of finite numbers only, so painting it cannot turn to NaN; a text that
// does not read says why.
#include "FuzzSupport.h"
#include "Library/VessaGradient.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	FVessaGradient Gradient;
	FString Message;
	if (!FVessaGradient::ParseText(MvFuzzUtf8(Data, Size), Gradient, &Message))
	{
		MV_FUZZ_CHECK(!Message.IsEmpty(), "a refused gradient says why");
		return 0;
	}
	for (const FVessaGradientStop& Stop : Gradient.Stops)
	{
		MV_FUZZ_CHECK(std::isfinite(Stop.Position), "a stop's position is finite");
	}
	MV_FUZZ_CHECK(std::isfinite(Gradient.Angle) && std::isfinite(Gradient.Center.X) && std::isfinite(Gradient.Center.Y) &&
			std::isfinite(Gradient.Radius.X) && std::isfinite(Gradient.Radius.Y) && std::isfinite(Gradient.Scale) &&
			std::isfinite(Gradient.Offset),
		"a gradient's numbers are finite");
	return 0;
}
