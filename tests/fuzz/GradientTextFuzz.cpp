// Gradient texts, as styles, presets and the rich-text gradient tag give them. A text that
// reads paints a finite colour everywhere in and around its box.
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
	for (const float Aspect : {1.f, 0.25f, 3.f})
	{
		Gradient.ComputeRadialExtent(Aspect);
		for (int32 Y = -1; Y <= 5; ++Y)
		{
			for (int32 X = -1; X <= 5; ++X)
			{
				const FLinearColor Color = Gradient.Evaluate(FVector2f(float(X) / 4.f, float(Y) / 4.f), Aspect);
				MV_FUZZ_CHECK(std::isfinite(Color.R) && std::isfinite(Color.G) && std::isfinite(Color.B) && std::isfinite(Color.A),
					"a gradient paints finite colours");
			}
		}
	}
	return 0;
}
