/*
 * Turns a screen size into a UI scale by linear interpolation over curve keys, holding the end
 * values outside their range. SetDPICurve sorts the keys, which the lookup relies on.
 */
#include "Engine/UserInterfaceSettings.h"

#include <algorithm>

float UUserInterfaceSettings::GetDPIScaleBasedOnSize(FIntPoint Size) const
{
	if (DPICurveKeys.Num() == 0)
	{
		return 1.0f;
	}
	const float Side = static_cast<float>(std::min(Size.X, Size.Y));
	if (Side <= DPICurveKeys[0].Key)
	{
		return DPICurveKeys[0].Value;
	}
	for (int32 Index = 1; Index < DPICurveKeys.Num(); ++Index)
	{
		const TPair<float, float>& A = DPICurveKeys[Index - 1];
		const TPair<float, float>& B = DPICurveKeys[Index];
		if (Side <= B.Key)
		{
			// With keys (1000, 1) and (2000, 2), a size of 2560 x 1500 has a Side of 1500 and
			// gives 1.5.
			const float Span = B.Key - A.Key;
			return Span > 0.f ? A.Value + (B.Value - A.Value) * ((Side - A.Key) / Span) : B.Value;
		}
	}
	return DPICurveKeys.Last().Value;
}

void UUserInterfaceSettings::SetDPICurve(TArray<TPair<float, float>> Keys)
{
	std::stable_sort(Keys.begin(), Keys.end(), [](const TPair<float, float>& A, const TPair<float, float>& B) { return A.Key < B.Key; });
	DPICurveKeys = std::move(Keys);
}
