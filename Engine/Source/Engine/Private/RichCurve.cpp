/*
 * Stores a curve as keys sorted by time and evaluates it by constant, linear or cubic
 * interpolation. Adding a key or changing its mode recomputes the automatic tangents, which Eval
 * uses for cubic segments and for linear extrapolation past cubic end segments. Eval depends on
 * the sort order that AddKey maintains.
 */
#include "Curves/RichCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
// Evaluates a cubic Bezier by repeated linear blending; Alpha 0 gives P0 and 1 gives P3.
float BezierInterp(float P0, float P1, float P2, float P3, float Alpha)
{
	const float P01 = P0 + (P1 - P0) * Alpha;
	const float P12 = P1 + (P2 - P1) * Alpha;
	const float P23 = P2 + (P3 - P2) * Alpha;
	const float P012 = P01 + (P12 - P01) * Alpha;
	const float P123 = P12 + (P23 - P12) * Alpha;
	return P012 + (P123 - P012) * Alpha;
}
}

int32 FRichCurve::AddKey(float InTime, float InValue, ERichCurveInterpMode Mode)
{
	int32 Index = 0;
	while (Index < Keys.Num() && Keys[Index].Time < InTime) ++Index;
	// A key with the same time as an existing one goes in front of it; nothing is replaced. The
	// returned index holds only until another key is inserted at or before it.
	Keys.Insert(FRichCurveKey(InTime, InValue, Mode), Index);
	AutoSetTangents();
	return Index;
}

void FRichCurve::SetKeyInterpMode(int32 KeyIndex, ERichCurveInterpMode Mode)
{
	if (!Keys.IsValidIndex(KeyIndex)) return;
	Keys[KeyIndex].InterpMode = Mode;
	AutoSetTangents();
}

void FRichCurve::AutoSetTangents(float Tension)
{
	for (int32 I = 0; I < Keys.Num(); ++I)
	{
		FRichCurveKey& K = Keys[I];
		// Tangents of other modes are left alone, so values set by hand survive.
		if (K.InterpMode != RCIM_Cubic || (K.TangentMode != RCTM_Auto && K.TangentMode != RCTM_SmartAuto)) continue;
		float Tangent = 0.0f;
		if (I > 0 && I < Keys.Num() - 1)
		{
			const FRichCurveKey& Prev = Keys[I - 1];
			const FRichCurveKey& Next = Keys[I + 1];
			const float TimeSpan = std::max(1.e-4f, Next.Time - Prev.Time);
			// The slope runs from the previous key to the next. Neighbours (0, 0) and (2, 4) give
			// 4 / 2 = 2 at zero tension; a tension of 1 flattens it to 0. The first and last keys
			// stay flat.
			Tangent = (1.0f - Tension) * ((K.Value - Prev.Value) + (Next.Value - K.Value)) / TimeSpan;
		}
		K.ArriveTangent = K.LeaveTangent = Tangent;
	}
}

float FRichCurve::Eval(float InTime, float InDefaultValue) const
{
	// This value marks DefaultValue as unset, as Reset leaves it, and lets the caller's default
	// through.
	const float Default = DefaultValue == 3.402823466e+38f ? InDefaultValue : DefaultValue;
	if (Keys.IsEmpty()) return Default;
	const FRichCurveKey& First = Keys[0];
	const FRichCurveKey& Last = Keys.Last();
	if (Keys.Num() == 1 || InTime <= First.Time)
	{
		if (Keys.Num() > 1 && PreInfinityExtrap == RCCE_Linear && First.InterpMode != RCIM_Constant)
		{
			const float Slope = First.InterpMode == RCIM_Cubic ? First.LeaveTangent : (Keys[1].Value - First.Value) / std::max(1.e-8f, Keys[1].Time - First.Time);
			return First.Value + Slope * (InTime - First.Time);
		}
		return First.Value;
	}
	if (InTime >= Last.Time)
	{
		// At least two keys exist here, since the branch above returns for a single key.
		const FRichCurveKey& Prev = Keys[Keys.Num() - 2];
		if (PostInfinityExtrap == RCCE_Linear && Prev.InterpMode != RCIM_Constant)
		{
			const float Slope = Prev.InterpMode == RCIM_Cubic ? Last.ArriveTangent : (Last.Value - Prev.Value) / std::max(1.e-8f, Last.Time - Prev.Time);
			return Last.Value + Slope * (InTime - Last.Time);
		}
		return Last.Value;
	}
	// Finds the last key at or before InTime. The end cases have returned already, so a following
	// key exists. At exactly a key's time the later segment is used, so a constant curve steps at
	// that moment.
	int32 I = 0;
	while (I + 1 < Keys.Num() && Keys[I + 1].Time <= InTime) ++I;
	const FRichCurveKey& A = Keys[I];
	const FRichCurveKey& B = Keys[I + 1];
	const float Diff = B.Time - A.Time;
	if (Diff <= 0.0f || A.InterpMode == RCIM_Constant) return A.Value;
	const float Alpha = (InTime - A.Time) / Diff;
	if (A.InterpMode == RCIM_Linear) return A.Value + (B.Value - A.Value) * Alpha;
	const float OneThird = 1.0f / 3.0f;
	// The inner control points lie a third of the way in: a leave tangent of 2 over a Diff of 3
	// puts the first at A.Value + 2.
	return BezierInterp(A.Value, A.Value + A.LeaveTangent * Diff * OneThird, B.Value - B.ArriveTangent * Diff * OneThird, B.Value, Alpha);
}

void FRichCurve::GetTimeRange(float& OutMin, float& OutMax) const
{
	OutMin = Keys.IsEmpty() ? 0.0f : Keys[0].Time;
	OutMax = Keys.IsEmpty() ? 0.0f : Keys.Last().Time;
}

void FRichCurve::Reset()
{
	Keys.Reset();
	DefaultValue = 3.402823466e+38f;
}
