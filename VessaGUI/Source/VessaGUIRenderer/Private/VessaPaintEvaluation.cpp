/*
 * Works out gradient colours one point at a time. ReadRow decodes a row of texels into a prepared
 * paint; a point then becomes a place along the stops, two neighbouring premultiplied stops are
 * mixed, and the mix is taken out of its space into linear colour. VessaPaint::Evaluate rebuilds
 * the settings on each call and keeps just the last sine and cosine per thread, while
 * FVessaPaintEvaluator prepares settings and stop colours once for many points. Both go through
 * the same position and span helpers. Corner paints skip the stops and blend their colours across
 * the box.
 */
#include "VessaPaintEvaluation.h"

#include <cmath>
#include <cstring>

namespace
{
enum : uint8
{
	TypeNone = 0,
	TypeLinear = 1,
	TypeRadial = 2,
	TypeConic = 3,
	TypeDiamond = 4,
	TypeCorners = 5,
	TypeReflected = 6,
	SpreadRepeat = 1,
	SpreadReflect = 2,
	MixSrgb = 0,
	MixOklab = 2,
	ShapeCircle = 1,
	SizeFarthestSide = 1,
	SizeClosestCorner = 2,
	SizeClosestSide = 3,
	SizeExplicit = 4,
};

float Finite(float Value, float Fallback) { return std::isfinite(Value) ? Value : Fallback; }

// Rounding down keeps the result non-negative for negative input: Frac(-0.25) is 0.75. The conic
// angle and both spreads rely on this to wrap below zero.
float Frac(float X) { return X - std::floor(X); }

// One colour channel of a space that mixes them one by one (sRGB, linear) out of premultiplied form.
float PaintChannelFromMixSpace(float C, float A, uint8 Space)
{
	// Dividing by 1 gives the value itself: opaque paints skip the division.
	C = A > 0.f ? (A == 1.f ? C : C / A) : 0.f;
	// The decode clamps to 0..1, so an sRGB channel cannot come out above 1; a linear one can.
	if (Space == MixSrgb) C = VessaPaint::SrgbDecode(C);
	return FMath::Max(C, 0.f);
}

FLinearColor FromMixSpace(const FVessaPaintMix& Mix, uint8 Space)
{
	if (Space != MixOklab)
	{
		return FLinearColor(
			PaintChannelFromMixSpace(Mix.C0, Mix.A, Space), PaintChannelFromMixSpace(Mix.C1, Mix.A, Space), PaintChannelFromMixSpace(Mix.C2, Mix.A, Space), Mix.A);
	}
	// A fully transparent mix becomes black instead of dividing by zero.
	const float C0 = Mix.A > 0.f ? Mix.C0 / Mix.A : 0.f;
	const float C1 = Mix.A > 0.f ? Mix.C1 / Mix.A : 0.f;
	const float C2 = Mix.A > 0.f ? Mix.C2 / Mix.A : 0.f;
	// Oklab to linear RGB: one matrix, a cube, a second matrix. A grey has C1 = C2 = 0, so L, M
	// and S all equal C0, and C0 = 0.5 gives about 0.125 in each channel.
	const float L = C0 + 0.39633778f * C1 + 0.21580376f * C2;
	const float M = C0 - 0.105561346f * C1 - 0.06385417f * C2;
	const float S = C0 - 0.08948418f * C1 - 1.2914855f * C2;
	const float L3 = L * L * L, M3 = M * M * M, S3 = S * S * S;
	const float R = 4.0767417f * L3 - 3.3077116f * M3 + 0.23096994f * S3;
	const float G = -1.268438f * L3 + 2.6097574f * M3 - 0.34131938f * S3;
	const float B = -0.0041960864f * L3 - 0.7034186f * M3 + 1.7076147f * S3;
	// Colours outside the RGB gamut come out with negative channels, which are cut to 0; values
	// above 1 pass through.
	return FLinearColor(FMath::Max(R, 0.f), FMath::Max(G, 0.f), FMath::Max(B, 0.f), Mix.A);
}

FLinearColor PaintCornersAt(const FVessaPreparedPaint& P, FVector2f Point)
{
	// With fewer than four stops the last one fills the remaining corners: two stops give 0, 1, 1,
	// 1. Needs at least one stop, which the callers check first.
	auto Corner = [&P](int32 I) { return P.Colors[FMath::Min(I, P.NumStops - 1)]; };
	// Points outside the box take the colour of the nearest edge.
	const float Cu = FMath::Clamp(Point.X, 0.f, 1.f), Cv = FMath::Clamp(Point.Y, 0.f, 1.f);
	const FVessaPaintMix Top = Corner(0).Lerp(Corner(1), Cu);
	const FVessaPaintMix Bottom = Corner(2).Lerp(Corner(3), Cu);
	return FromMixSpace(Top.Lerp(Bottom, Cv), P.Interpolation);
}
}

namespace
{
// Gathers what stays the same for all points of a paint. S and C must be the sine and cosine of
// P.Angle + Offsets.AngleOffset; they are passed in so that a caller can reuse them.
FVessaPaintPointSettings MakePaintPointSettings(const FVessaPreparedPaint& P, float InAspect, const FVessaPaintOffsets& Offsets, float S, float C)
{
	FVessaPaintPointSettings K;
	const float A = std::isfinite(InAspect) ? InAspect : 1.f;
	K.Aspect = A;
	K.AngleDegrees = P.Angle + Offsets.AngleOffset;
	K.Sin = S;
	K.Cos = C;
	K.Centre = FVector2f(P.Center.X + Offsets.CenterOffset.X, P.Center.Y + Offsets.CenterOffset.Y);
	switch (P.Type)
	{
	case TypeLinear:
	case TypeReflected:
		// A linear gradient runs across the whole box, so it is centred on the box itself.
		K.From = P.Type == TypeLinear ? FVector2f(0.5f + Offsets.CenterOffset.X, 0.5f + Offsets.CenterOffset.Y) : K.Centre;
		// Lengths are in box heights, so the box is A wide and 1 high. At 90 degrees with aspect 2
		// the length is 2; at 45 degrees with aspect 1 it is about 1.414, the diagonal.
		K.Length = FMath::Max(std::fabs(A * S) + std::fabs(C), 0.000001f);
		break;
	case TypeRadial:
	case TypeDiamond:
		// A diamond gets separate radii per axis whatever its Shape says; the circle shape counts
		// for radial paints alone.
		K.Radii = VessaPaint::RadialExtent(P, K.Centre, A, P.Type == TypeDiamond || P.Shape != ShapeCircle);
		break;
	default: break;
	}
	// The inverse of the scale: a scale of 2 gives 0.5, so the stops spread over twice the
	// distance. The floor keeps zero and negative scales from dividing by zero or flipping the
	// paint.
	K.Stretch = 1.f / FMath::Max(P.Scale * Offsets.Scale, 0.0001f);
	K.Phase = P.Offset + Offsets.Phase;
	return K;
}

// The point's place along the stops, after the stretch, the phase and the spread.
float PaintPositionAt(const FVessaPreparedPaint& P, const FVessaPaintPointSettings& K, FVector2f Point)
{
	const float U = Point.X, V = Point.Y;
	const float A = K.Aspect, S = K.Sin, C = K.Cos;
	float T = 0.f;
	switch (P.Type)
	{
	case TypeLinear:
	case TypeReflected:
	{
		// At 0 degrees T grows from bottom to top, at 90 from left to right. With aspect 2 and 90
		// degrees, the right edge gives Along = 0.5 * 2 = 1 and T = 1 / 2 + 0.5 = 1.
		const float Along = (U - K.From.X) * A * S - (V - K.From.Y) * C;
		T = P.Type == TypeLinear ? Along / K.Length + 0.5f : 2.f * std::fabs(Along) / K.Length;
		break;
	}
	case TypeRadial:
	case TypeDiamond:
	{
		const float D = (U - K.Centre.X) * A, E = V - K.Centre.Y;
		// The offset from the centre is turned by the angle and divided by the radii, so T is 1
		// exactly on the ellipse or diamond outline.
		const float Xr = (C * D + S * E) / K.Radii.X, Yr = (C * E - S * D) / K.Radii.Y;
		T = P.Type == TypeRadial ? std::sqrt(Xr * Xr + Yr * Yr) : std::fabs(Yr) + std::fabs(Xr);
		break;
	}
	case TypeConic:
	{
		// Taking x first and the upward distance second puts zero at the top and runs clockwise: a
		// point straight right of the centre is at 90 degrees, so T = 0.25 for an unturned paint.
		const float Alpha = std::atan2((U - K.Centre.X) * A, K.Centre.Y - V) * 57.295776f;
		T = Frac((Alpha - K.AngleDegrees) / 360.f);
		break;
	}
	default: break;
	}

	// A linear paint stretches about its middle, the others from their start. With a stretch of
	// 0.5 and no phase, T = 1 becomes 0.75 for linear and 0.5 for the rest.
	T = P.Type == TypeLinear ? (T - 0.5f) * K.Stretch + 0.5f - K.Phase : T * K.Stretch - K.Phase;

	// Spreads repeat the range between the first and last stop, not 0..1. For stops from 0.2 to
	// 0.6 and T = 0.7, repeat gives 0.3 and reflect 0.5. A zero-width range is left alone.
	const float P0 = P.Positions[0], Pn = P.Positions[P.NumStops - 1];
	const float W = Pn - P0;
	if (W > 0.f)
	{
		if (P.Spread == SpreadRepeat) T = P0 + W * Frac((T - P0) / W);
		else if (P.Spread == SpreadReflect) T = P0 + W * (1.f - std::fabs(2.f * Frac((T - P0) / W / 2.f) - 1.f));
	}
	return T;
}

// For a place strictly inside the stops: the span it falls in (OutSpan to OutSpan + 1) and how
// far along it.
float PaintSpanWeight(const FVessaPreparedPaint& P, float T, int32& OutSpan)
{
	// A place exactly on a stop belongs to the span after it, so where two stops share a position
	// the later colour wins. The search ends at the last span at the latest, which keeps I + 1 a
	// valid stop.
	int32 I = 0;
	while (I + 2 < P.NumStops && !(T < P.Positions[I + 1])) ++I;
	OutSpan = I;
	// The minimum width keeps coinciding stops from dividing by zero.
	const float Span = FMath::Max(P.Positions[I + 1] - P.Positions[I], 0.000000001f);
	return (T - P.Positions[I]) / Span;
}

FVessaPaintMix PaintMixAt(const FVessaPreparedPaint& P, const FVessaPaintPointSettings& K, FVector2f Point)
{
	const float T = PaintPositionAt(P, K, Point);
	// Places before the first or after the last stop hold that stop's colour, so the span search
	// sees inner places.
	if (P.NumStops == 1 || T <= P.Positions[0]) return P.Colors[0];
	if (T >= P.Positions[P.NumStops - 1]) return P.Colors[P.NumStops - 1];
	int32 I = 0;
	const float Weight = PaintSpanWeight(P, T, I);
	return P.Colors[I].Lerp(P.Colors[I + 1], Weight);
}
}

namespace VessaPaint
{
float SrgbDecode(float C)
{
	C = FMath::Clamp(C, 0.f, 1.f);
	return C <= 0.04045f ? C / 12.92f : std::pow((C + 0.055f) / 1.055f, 2.4f);
}

float SrgbEncode(float C)
{
	C = FMath::Clamp(C, 0.f, 1.f);
	return C <= 0.0031308f ? 12.92f * C : 1.055f * std::pow(C, 1.f / 2.4f) - 0.055f;
}

// Texels 0 to 3 hold the settings, 4 to 7 the positions, four to a texel, and the colours start at
// texel 8. Out is written only on success, so a failed read leaves the caller's paint as it was.
bool ReadRow(const FVector4f* Row, int32 NumTexels, FVessaPreparedPaint& Out)
{
	if (!Row || NumTexels < FVessaPreparedPaint::RowTexels)
	{
		return false;
	}
	// Fractions are cut off (2.9 reads as 2); negative, NaN and too large values take the
	// fallback.
	auto Enum = [](float Value, int32 Count, int32 Fallback) {
		return uint8(Value >= 0.f && Value < float(Count) ? int32(Value) : Fallback);
	};
	FVessaPreparedPaint P;
	P.Type = Enum(Row[0].X, 7, TypeNone);
	P.Spread = Enum(Row[0].Y, 3, 0);
	P.Interpolation = Enum(Row[0].Z, 3, MixSrgb);
	P.NumStops = Enum(Row[0].W, FVessaPreparedPaint::MaxStops + 1, 0);
	if (P.Type == TypeNone || P.NumStops == 0)
	{
		return false;
	}
	P.Angle = Finite(Row[1].X, 180.f);
	P.Scale = Finite(Row[1].Y, 1.f);
	P.Offset = Finite(Row[1].Z, 0.f);
	P.Shape = Enum(Row[1].W, 2, 0);
	P.Center = FVector2f(Finite(Row[2].X, 0.5f), Finite(Row[2].Y, 0.5f));
	P.Radius = FVector2f(Finite(Row[2].Z, 0.5f), Finite(Row[2].W, 0.5f));
	P.Size = Enum(Row[3].X, 5, 0);
	float Highest = 0.f;
	for (int32 I = 0; I < P.NumStops; ++I)
	{
		// Positions may not decrease, because the span search depends on their order: 0, 0.6, 0.4
		// is read as 0, 0.6, 0.6. A non-finite position takes the one before it.
		const float Position = Finite(Row[4 + I / 4][I % 4], Highest);
		Highest = I > 0 ? FMath::Max(Highest, Position) : Position;
		P.Positions[I] = Highest;
		const FVector4f& C = Row[8 + I];
		P.Colors[I] = {Finite(C.X, 0.f), Finite(C.Y, 0.f), Finite(C.Z, 0.f), Finite(C.W, 0.f)};
	}
	Out = P;
	return true;
}

FVector2f RadialExtent(const FVessaPreparedPaint& P, FVector2f C, float Aspect, bool bEllipse)
{
	float Rx, Ry;
	if (P.Size == SizeExplicit)
	{
		Rx = Aspect * P.Radius.X;
		Ry = bEllipse ? P.Radius.Y : Rx;
	}
	else
	{
		const bool bClosest = P.Size == SizeClosestSide || P.Size == SizeClosestCorner;
		// A Size of 0 matches none of the named cases and so means the farthest corner.
		const bool bCorner = P.Size != SizeFarthestSide && P.Size != SizeClosestSide;
		const float Dy1 = std::fabs(1.f - C.Y), Dy2 = std::fabs(C.Y);
		const float Dx1 = std::fabs(1.f - C.X) * Aspect, Dx2 = std::fabs(C.X) * Aspect;
		const float Ex = bClosest ? FMath::Min(Dx1, Dx2) : FMath::Max(Dx1, Dx2);
		const float Ey = bClosest ? FMath::Min(Dy1, Dy2) : FMath::Max(Dy1, Dy2);
		if (bEllipse)
		{
			// Scaling both side distances by the square root of 2 puts the corner on the ellipse,
			// since 1/2 + 1/2 = 1, and keeps their ratio.
			Rx = bCorner ? Ex * 1.4142135f : Ex;
			Ry = bCorner ? Ey * 1.4142135f : Ey;
		}
		else
		{
			const float R = bCorner ? std::sqrt(Ex * Ex + Ey * Ey) : (bClosest ? FMath::Min(Ex, Ey) : FMath::Max(Ex, Ey));
			Rx = Ry = R;
		}
	}
	// A centre on an edge has a closest side at distance 0; the floor keeps later divisions
	// finite.
	return FVector2f(FMath::Max(Rx, 1e-6f), FMath::Max(Ry, 1e-6f));
}

FLinearColor Evaluate(const FVessaPreparedPaint& P, FVector2f Point, float InAspect, const FVessaPaintOffsets& Offsets)
{
	if (P.Type == TypeNone || P.NumStops == 0) return FLinearColor(1.f, 1.f, 1.f, 1.f);
	if (P.Type == TypeCorners) return PaintCornersAt(P, Point);
	const float AngleDegrees = P.Angle + Offsets.AngleOffset;
	// A paint is evaluated at many points under one angle: the sine and cosine of the last angle
	// are kept per thread.
	struct FKeptTurn
	{
		float Degrees = 0.f;
		float S = 0.f;
		float C = 1.f;
		bool bValid = false;
	};
	thread_local FKeptTurn Turn;
	// Comparing bits rather than values lets a NaN angle match itself instead of being worked out
	// again for each point.
	if (!Turn.bValid || std::memcmp(&Turn.Degrees, &AngleDegrees, sizeof(float)) != 0)
	{
		const float Theta = FMath::DegreesToRadians(AngleDegrees);
		Turn.S = std::sin(Theta);
		Turn.C = std::cos(Theta);
		Turn.Degrees = AngleDegrees;
		Turn.bValid = true;
	}
	const FVessaPaintPointSettings Settings = MakePaintPointSettings(P, InAspect, Offsets, Turn.S, Turn.C);
	return FromMixSpace(PaintMixAt(P, Settings, Point), P.Interpolation);
}
}

FVessaPaintEvaluator::FVessaPaintEvaluator(const FVessaPreparedPaint& InPaint, float Aspect, const FVessaPaintOffsets& Offsets)
	: Paint(InPaint)
{
	// Evaluate returns before it reads the settings or stop colours of these paints, so there is
	// nothing to prepare.
	if (Paint.Type == TypeNone || Paint.NumStops == 0 || Paint.Type == TypeCorners) return;
	const float Theta = FMath::DegreesToRadians(Paint.Angle + Offsets.AngleOffset);
	Settings = MakePaintPointSettings(Paint, Aspect, Offsets, std::sin(Theta), std::cos(Theta));
	const int32 Count = FMath::Clamp(Paint.NumStops, 0, FVessaPreparedPaint::MaxStops);
	for (int32 I = 0; I < Count; ++I) StopColors[I] = FromMixSpace(Paint.Colors[I], Paint.Interpolation);
	// A lerp between equal ends gives that end exactly (for a finite weight), so its channel out
	// of the mixing space is the stop's. Oklab mixes the channels, so there only a span equal in
	// all four is steady. A -0 or infinite end would not come out as itself and stays on the
	// general path.
	auto Same = [](float A, float B) { return std::memcmp(&A, &B, sizeof(float)) == 0 && std::isfinite(A) && !(A == 0.f && std::signbit(A)); };
	for (int32 I = 0; I + 1 < Count; ++I)
	{
		const FVessaPaintMix& From = Paint.Colors[I];
		const FVessaPaintMix& To = Paint.Colors[I + 1];
		// A changing alpha changes the division that undoes premultiplication, so no channel of
		// such a span counts as steady.
		if (!Same(From.A, To.A)) continue;
		// Bit 8 stands for alpha, and 1, 2 and 4 for the colour channels. A span where only C1
		// changes gives 8 + 1 + 4 = 13; 15 means the whole span is one colour.
		uint8 Steady = 8;
		Steady |= Same(From.C0, To.C0) ? 1 : 0;
		Steady |= Same(From.C1, To.C1) ? 2 : 0;
		Steady |= Same(From.C2, To.C2) ? 4 : 0;
		if (Paint.Interpolation == MixOklab && Steady != 15) Steady = 0;
		SteadyChannels[I] = Steady;
	}
}

// Takes the same cases in the same order as VessaPaint::Evaluate, so that the prepared shortcuts
// do not change which stop or span is chosen.
FLinearColor FVessaPaintEvaluator::Evaluate(FVector2f Point) const
{
	const FVessaPreparedPaint& P = Paint;
	if (P.Type == TypeNone || P.NumStops == 0) return FLinearColor(1.f, 1.f, 1.f, 1.f);
	if (P.Type == TypeCorners) return PaintCornersAt(P, Point);
	const float T = PaintPositionAt(P, Settings, Point);
	if (P.NumStops == 1 || T <= P.Positions[0]) return StopColors[0];
	if (T >= P.Positions[P.NumStops - 1]) return StopColors[P.NumStops - 1];
	int32 I = 0;
	const float Weight = PaintSpanWeight(P, T, I);
	// With an infinite or NaN weight even equal ends do not mix to themselves, so the shortcut is
	// dropped.
	const uint8 Steady = std::isfinite(Weight) ? SteadyChannels[I] : 0;
	if (Steady == 0) return FromMixSpace(P.Colors[I].Lerp(P.Colors[I + 1], Weight), P.Interpolation);
	const FLinearColor& Stop = StopColors[I];
	if (Steady == 15) return Stop;
	// Alpha is steady: only the changing channels go out of the mixing space.
	const FVessaPaintMix Mixed = P.Colors[I].Lerp(P.Colors[I + 1], Weight);
	return FLinearColor(Steady & 1 ? Stop.R : PaintChannelFromMixSpace(Mixed.C0, Mixed.A, P.Interpolation),
		Steady & 2 ? Stop.G : PaintChannelFromMixSpace(Mixed.C1, Mixed.A, P.Interpolation),
		Steady & 4 ? Stop.B : PaintChannelFromMixSpace(Mixed.C2, Mixed.A, P.Interpolation), Mixed.A);
}
