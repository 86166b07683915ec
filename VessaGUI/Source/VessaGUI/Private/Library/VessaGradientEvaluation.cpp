/*
 * Turns a gradient into numbers for painting, either evaluated at a point or packed as a row of
 * texels. Both go through VessaPrepareGradient, which replaces out-of-range and non-finite
 * settings and converts the stop colours, so they work from the same values. Evaluate keeps its
 * last evaluator per thread and rebuilds it when an input differs in its bits. A new field that
 * affects painting therefore has to be added to the preparation, to the comparison and to the copy
 * in Evaluate.
 */
#include "Library/VessaGradient.h"

#include "HAL/ThreadScratch.h"
#include "Library/VessaGradientPreparation.h"
#include "Library/VessaStyleFunctions.h"
#include "VessaPaintEvaluation.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int32 MaxStops = FVessaPreparedPaint::MaxStops;

float Finite(float Value, float Fallback) { return std::isfinite(Value) ? Value : Fallback; }

// Converts in stages, sRGB to linear to Oklab, and stops at the one Space asks for. Alpha is
// multiplied in last because the conversions need the plain colour. Red with alpha 128 in sRGB
// gives about (0.502, 0, 0, 0.502), and opaque white in Oklab about (1, 0, 0, 1).
FVessaPaintMix ToMixSpace(FColor Color, EVessaPaintInterpolation Space)
{
	float R = Color.R / 255.f, G = Color.G / 255.f, B = Color.B / 255.f;
	const float A = Color.A / 255.f;
	if (Space != EVessaPaintInterpolation::SRGB)
	{
		const FVector3f Linear = SrgbToLinear(FVector3f(R, G, B));
		R = Linear.X;
		G = Linear.Y;
		B = Linear.Z;
	}
	if (Space == EVessaPaintInterpolation::Oklab)
	{
		const float L = std::cbrt(0.41222146f * R + 0.53633255f * G + 0.051445995f * B);
		const float M = std::cbrt(0.2119035f * R + 0.6806995f * G + 0.10739696f * B);
		const float S = std::cbrt(0.08830246f * R + 0.28171885f * G + 0.6299787f * B);
		R = 0.21045426f * L + 0.7936178f * M - 0.004072047f * S;
		G = 1.9779985f * L - 2.4285922f * M + 0.4505937f * S;
		B = 0.025904037f * L + 0.78277177f * M - 0.80867577f * S;
	}
	return {R * A, G * A, B * A, A};
}
}

// The gradient as evaluation reads it: enumerations in range, finite numbers, at most 16 stops
// whose positions never go down.
FVessaPreparedPaint VessaPrepareGradient(const FVessaGradient& G)
{
	FVessaPreparedPaint P;
	// An enumeration value past its range becomes sRGB here and 0 in the fields below.
	const EVessaPaintInterpolation Space = static_cast<uint8>(G.Interpolation) >= 3 ? EVessaPaintInterpolation::SRGB : G.Interpolation;
	P.Type = static_cast<uint8>(G.Type) >= 7 ? 0 : static_cast<uint8>(G.Type);
	P.Spread = static_cast<uint8>(G.Spread) >= 3 ? 0 : static_cast<uint8>(G.Spread);
	P.Interpolation = static_cast<uint8>(Space);
	P.Shape = static_cast<uint8>(G.Shape) >= 2 ? 0 : static_cast<uint8>(G.Shape);
	P.Size = static_cast<uint8>(G.Size) >= 5 ? 0 : static_cast<uint8>(G.Size);
	P.Angle = Finite(G.Angle, 180.f);
	P.Scale = Finite(G.Scale, 1.f);
	P.Offset = Finite(G.Offset, 0.f);
	P.Center = FVector2f(Finite(G.Center.X, 0.5f), Finite(G.Center.Y, 0.5f));
	P.Radius = FVector2f(Finite(G.Radius.X, 0.5f), Finite(G.Radius.Y, 0.5f));
	P.NumStops = FMath::Min(G.Stops.Num(), MaxStops);
	float Highest = 0.f;
	for (int32 I = 0; I < P.NumStops; ++I)
	{
		float Position = G.Stops[I].Position;
		// A non-finite position takes that of the stop before, or 0 for the first stop.
		if (!std::isfinite(Position)) Position = I > 0 ? P.Positions[I - 1] : 0.f;
		if (I > 0) Position = FMath::Max(Position, Highest);
		// The first position is kept as written, even below 0, and later ones are raised to the
		// highest so far: 0.2, 0.8, 0.5 becomes 0.2, 0.8, 0.8.
		Highest = I > 0 ? FMath::Max(Highest, Position) : Position;
		P.Positions[I] = Position;
		P.Colors[I] = ToMixSpace(G.Stops[I].Color, Space);
	}
	return P;
}

namespace
{
bool VessaGradientSameBits(float A, float B)
{
	return std::memcmp(&A, &B, sizeof(float)) == 0;
}

// Whether two gradients prepare alike: every field Prepare reads, floats by their bits (so that a
// NaN matches itself and -0 is not taken for +0).
// Kept holds only the stops an evaluator reads (the first MaxStops); those alone tell two
// gradients apart.
bool VessaGradientEvaluationSameInputs(const FVessaGradient& Kept, const FVessaGradient& B)
{
	const FVessaGradient& A = Kept;
	// A gradient of 20 stops is kept as 16, so the kept count is compared with 16 and not with 20.
	if (A.Type != B.Type || A.Shape != B.Shape || A.Size != B.Size || A.Spread != B.Spread || A.Interpolation != B.Interpolation
		|| A.Stops.Num() != FMath::Min(B.Stops.Num(), MaxStops))
	{
		return false;
	}
	if (!VessaGradientSameBits(A.Angle, B.Angle) || !VessaGradientSameBits(A.Scale, B.Scale) || !VessaGradientSameBits(A.Offset, B.Offset)
		|| !VessaGradientSameBits(A.Center.X, B.Center.X) || !VessaGradientSameBits(A.Center.Y, B.Center.Y)
		|| !VessaGradientSameBits(A.Radius.X, B.Radius.X) || !VessaGradientSameBits(A.Radius.Y, B.Radius.Y))
	{
		return false;
	}
	for (int32 I = 0; I < A.Stops.Num(); ++I)
	{
		if (!VessaGradientSameBits(A.Stops[I].Position, B.Stops[I].Position) || A.Stops[I].Color != B.Stops[I].Color)
		{
			return false;
		}
	}
	return true;
}

bool VessaGradientSameTransform(const FVessaPaintTransform& A, const FVessaPaintTransform& B)
{
	return VessaGradientSameBits(A.Phase, B.Phase) && VessaGradientSameBits(A.AngleOffset, B.AngleOffset)
		&& VessaGradientSameBits(A.CenterOffset.X, B.CenterOffset.X) && VessaGradientSameBits(A.CenterOffset.Y, B.CenterOffset.Y)
		&& VessaGradientSameBits(A.Scale, B.Scale);
}
}

FVessaPaintEvaluator VessaMakeGradientEvaluator(const FVessaGradient& Gradient, float Aspect, const FVessaPaintTransform& Transform)
{
	FVessaPaintOffsets Offsets;
	Offsets.Phase = Transform.Phase;
	Offsets.AngleOffset = Transform.AngleOffset;
	Offsets.CenterOffset = Transform.CenterOffset;
	Offsets.Scale = Transform.Scale;
	return FVessaPaintEvaluator(VessaPrepareGradient(Gradient), Aspect, Offsets);
}

bool FVessaGradient::IsSet() const
{
	const uint8 Kind = static_cast<uint8>(Type);
	return Kind >= 1 && Kind <= 6 && Stops.Num() > 0;
}

FVector2f FVessaGradient::ComputeRadialExtent(float Aspect) const
{
	const FVessaPreparedPaint P = VessaPrepareGradient(*this);
	const uint8 Radial = static_cast<uint8>(EVessaPaintType::Radial);
	const uint8 Diamond = static_cast<uint8>(EVessaPaintType::Diamond);
	if (P.Type != Radial && P.Type != Diamond) return FVector2f(0.5f, 0.5f);
	// A diamond is measured as an ellipse whatever its Shape says.
	const bool bEllipse = P.Type == Diamond || P.Shape == static_cast<uint8>(EVessaPaintRadialShape::Ellipse);
	return VessaPaint::RadialExtent(P, P.Center, std::isfinite(Aspect) ? Aspect : 1.f, bEllipse);
}

void FVessaGradient::WritePaintRow(TArray<FVector4f>& OutRow) const
{
	const FVessaPreparedPaint P = VessaPrepareGradient(*this);
	// Needs at least 24 texels: 4 for settings, 4 for positions packed four to a texel, then one
	// colour per stop from texel 8. Stop 5 has its position in texel 5, component 1, and its
	// colour in texel 13.
	OutRow.SetNumUninitialized(PaintRowTexels);
	// Resizing leaves the texels uninitialised, and the slots of absent stops are not written
	// below.
	for (FVector4f& Texel : OutRow) Texel = FVector4f(0.f, 0.f, 0.f, 0.f);
	OutRow[0] = FVector4f(float(P.Type), float(P.Spread), float(P.Interpolation), static_cast<float>(P.NumStops));
	OutRow[1] = FVector4f(P.Angle, P.Scale, P.Offset, float(P.Shape));
	OutRow[2] = FVector4f(P.Center.X, P.Center.Y, P.Radius.X, P.Radius.Y);
	OutRow[3] = FVector4f(float(P.Size), 0.f, 0.f, 0.f);
	for (int32 I = 0; I < P.NumStops; ++I)
	{
		OutRow[4 + I / 4][I % 4] = P.Positions[I];
		const FVessaPaintMix& Mix = P.Colors[I];
		OutRow[8 + I] = FVector4f(Mix.C0, Mix.C1, Mix.C2, Mix.A);
	}
	for (FVector4f& Texel : OutRow)
	{
		for (int32 C = 0; C < 4; ++C)
		{
			float& Value = Texel[C];
			// -0 == 0 holds, and NaN fails every comparison: both become +0.
			if (Value == 0.f || Value != Value) Value = 0.f;
		}
	}
}

FLinearColor FVessaGradient::Evaluate(FVector2f Point, float InAspect, const FVessaPaintTransform& Transform) const
{
	// Painting evaluates one gradient at every vertex of a text or every texel of a ramp: the
	// evaluator of the last gradient, aspect and transform is kept per thread, compared bit for bit.
	struct FKeptEvaluator
	{
		// Room for every stop an evaluator reads, so that taking a new gradient never allocates.
		FKeptEvaluator() { Source.Stops.Reserve(MaxStops); }
		FVessaGradient Source;
		float Aspect = 0.f;
		FVessaPaintTransform Transform;
		FVessaPaintEvaluator Evaluator;
		bool bValid = false;
	};
	// Each thread has an evaluator of its own, so no lock is needed.
	constinit thread_local TThreadScratch<FKeptEvaluator> KeptOfThread;
	FKeptEvaluator& Kept = KeptOfThread.Get();
	// bValid comes first, as the kept inputs mean nothing before the first gradient is stored.
	// Comparing bits lets a NaN aspect match itself instead of forcing a rebuild at each point.
	if (!Kept.bValid || !VessaGradientSameBits(Kept.Aspect, InAspect) || !VessaGradientSameTransform(Kept.Transform, Transform)
		|| !VessaGradientEvaluationSameInputs(Kept.Source, *this))
	{
		Kept.Evaluator = VessaMakeGradientEvaluator(*this, InAspect, Transform);
		// Copied field by field so that Stops reuses its reserved room and holds at most 16
		// entries; assigning the whole gradient would bring its full list along.
		Kept.Source.Type = Type;
		Kept.Source.Stops.Reset();
		Kept.Source.Stops.Append(Stops.GetData(), FMath::Min(Stops.Num(), MaxStops));
		Kept.Source.Angle = Angle;
		Kept.Source.Center = Center;
		Kept.Source.Shape = Shape;
		Kept.Source.Size = Size;
		Kept.Source.Radius = Radius;
		Kept.Source.Spread = Spread;
		Kept.Source.Scale = Scale;
		Kept.Source.Offset = Offset;
		Kept.Source.Interpolation = Interpolation;
		Kept.Aspect = InAspect;
		Kept.Transform = Transform;
		Kept.bValid = true;
	}
	return Kept.Evaluator.Evaluate(Point);
}
