/*
 * Evaluates a colour from per-channel curves and finds the time span they cover together.
 */
#include "Curves/CurveFloat.h"

FLinearColor UCurveLinearColor::GetLinearColorValue(float InTime) const
{
	auto Channel = [&](int32 I, float Default) { return FloatCurves.IsValidIndex(I) ? FloatCurves[I].Eval(InTime, Default) : Default; };
	// Missing channels default to 0, alpha to 1: no curves give opaque black.
	return FLinearColor(Channel(0, 0.0f), Channel(1, 0.0f), Channel(2, 0.0f), Channel(3, 1.0f));
}

void UCurveLinearColor::GetTimeRange(float& MinTime, float& MaxTime) const
{
	bool bAny = false;
	MinTime = MaxTime = 0.0f;
	for (const FRichCurve& C : FloatCurves)
	{
		if (C.Keys.IsEmpty()) continue;
		float Lo, Hi;
		C.GetTimeRange(Lo, Hi);
		// The first non-empty curve replaces the initial zeros.
		MinTime = bAny ? FMath::Min(MinTime, Lo) : Lo;
		MaxTime = bAny ? FMath::Max(MaxTime, Hi) : Hi;
		bAny = true;
	}
}
