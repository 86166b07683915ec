#include "Library/VessaGradient.h"

#include "Library/VessaStyleFunctions.h"

#include <cmath>

namespace
{
constexpr int32 MaxStops = 16;

// A colour in the mixing space, premultiplied by its alpha.
struct FMix
{
	float C0 = 0.f, C1 = 0.f, C2 = 0.f, A = 0.f;
	FMix Lerp(const FMix& To, float T) const
	{
		return {C0 + (To.C0 - C0) * T, C1 + (To.C1 - C1) * T, C2 + (To.C2 - C2) * T, A + (To.A - A) * T};
	}
};

// The gradient as evaluation reads it: enumerations in range, finite numbers, at most 16 stops
// whose positions never go down. Lives on the stack.
struct FPrepared
{
	EVessaPaintType Type;
	EVessaPaintSpread Spread;
	EVessaPaintInterpolation Interpolation;
	EVessaPaintRadialShape Shape;
	EVessaPaintRadialSize Size;
	float Angle, Scale, Offset;
	FVector2f Center, Radius;
	int32 NumStops = 0;
	float Positions[MaxStops];
	FMix Colors[MaxStops];
};

float Finite(float Value, float Fallback) { return std::isfinite(Value) ? Value : Fallback; }

FMix ToMixSpace(FColor Color, EVessaPaintInterpolation Space)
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

FLinearColor FromMixSpace(const FMix& Mix, EVessaPaintInterpolation Space)
{
	float C0 = Mix.A > 0.f ? Mix.C0 / Mix.A : 0.f;
	float C1 = Mix.A > 0.f ? Mix.C1 / Mix.A : 0.f;
	float C2 = Mix.A > 0.f ? Mix.C2 / Mix.A : 0.f;
	if (Space == EVessaPaintInterpolation::SRGB)
	{
		const FVector3f Linear = SrgbToLinear(FVector3f(C0, C1, C2));
		C0 = Linear.X;
		C1 = Linear.Y;
		C2 = Linear.Z;
	}
	else if (Space == EVessaPaintInterpolation::Oklab)
	{
		const float L = C0 + 0.39633778f * C1 + 0.21580376f * C2;
		const float M = C0 - 0.105561346f * C1 - 0.06385417f * C2;
		const float S = C0 - 0.08948418f * C1 - 1.2914855f * C2;
		const float L3 = L * L * L, M3 = M * M * M, S3 = S * S * S;
		C0 = 4.0767417f * L3 - 3.3077116f * M3 + 0.23096994f * S3;
		C1 = -1.268438f * L3 + 2.6097574f * M3 - 0.34131938f * S3;
		C2 = -0.0041960864f * L3 - 0.7034186f * M3 + 1.7076147f * S3;
	}
	return FLinearColor(FMath::Max(C0, 0.f), FMath::Max(C1, 0.f), FMath::Max(C2, 0.f), Mix.A);
}

FPrepared Prepare(const FVessaGradient& G)
{
	FPrepared P;
	P.Type = static_cast<uint8>(G.Type) >= 7 ? EVessaPaintType::None : G.Type;
	P.Spread = static_cast<uint8>(G.Spread) >= 3 ? EVessaPaintSpread::Pad : G.Spread;
	P.Interpolation = static_cast<uint8>(G.Interpolation) >= 3 ? EVessaPaintInterpolation::SRGB : G.Interpolation;
	P.Shape = static_cast<uint8>(G.Shape) >= 2 ? EVessaPaintRadialShape::Ellipse : G.Shape;
	P.Size = static_cast<uint8>(G.Size) >= 5 ? EVessaPaintRadialSize::FarthestCorner : G.Size;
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
		if (!std::isfinite(Position)) Position = I > 0 ? P.Positions[I - 1] : 0.f;
		if (I > 0) Position = FMath::Max(Position, Highest);
		Highest = I > 0 ? FMath::Max(Highest, Position) : Position;
		P.Positions[I] = Position;
		P.Colors[I] = ToMixSpace(G.Stops[I].Color, P.Interpolation);
	}
	return P;
}

FVector2f ExtentAt(const FPrepared& P, FVector2f C, float Aspect, bool bEllipse)
{
	float Rx, Ry;
	if (P.Size == EVessaPaintRadialSize::Explicit)
	{
		Rx = Aspect * P.Radius.X;
		Ry = bEllipse ? P.Radius.Y : Rx;
	}
	else
	{
		const bool bClosest = P.Size == EVessaPaintRadialSize::ClosestSide || P.Size == EVessaPaintRadialSize::ClosestCorner;
		const bool bCorner = P.Size == EVessaPaintRadialSize::ClosestCorner || P.Size == EVessaPaintRadialSize::FarthestCorner;
		const float Dy1 = std::fabs(1.f - C.Y), Dy2 = std::fabs(C.Y);
		const float Dx1 = std::fabs(1.f - C.X) * Aspect, Dx2 = std::fabs(C.X) * Aspect;
		const float Ex = bClosest ? FMath::Min(Dx1, Dx2) : FMath::Max(Dx1, Dx2);
		const float Ey = bClosest ? FMath::Min(Dy1, Dy2) : FMath::Max(Dy1, Dy2);
		if (bEllipse)
		{
			Rx = bCorner ? Ex * 1.4142135f : Ex;
			Ry = bCorner ? Ey * 1.4142135f : Ey;
		}
		else
		{
			const float R = bCorner ? std::sqrt(Ex * Ex + Ey * Ey) : (bClosest ? FMath::Min(Ex, Ey) : FMath::Max(Ex, Ey));
			Rx = Ry = R;
		}
	}
	return FVector2f(FMath::Max(Rx, 1e-6f), FMath::Max(Ry, 1e-6f));
}

float Frac(float X) { return X - std::floor(X); }
}

bool FVessaGradient::IsSet() const
{
	const uint8 Kind = static_cast<uint8>(Type);
	return Kind >= 1 && Kind <= 6 && Stops.Num() > 0;
}

FVector2f FVessaGradient::ComputeRadialExtent(float Aspect) const
{
	const FPrepared P = Prepare(*this);
	if (P.Type != EVessaPaintType::Radial && P.Type != EVessaPaintType::Diamond) return FVector2f(0.5f, 0.5f);
	const bool bEllipse = P.Type == EVessaPaintType::Diamond || P.Shape == EVessaPaintRadialShape::Ellipse;
	return ExtentAt(P, P.Center, std::isfinite(Aspect) ? Aspect : 1.f, bEllipse);
}

void FVessaGradient::WritePaintRow(TArray<FVector4f>& OutRow) const
{
	const FPrepared P = Prepare(*this);
	OutRow.SetNumUninitialized(PaintRowTexels);
	for (FVector4f& Texel : OutRow) Texel = FVector4f(0.f, 0.f, 0.f, 0.f);
	auto AsFloat = [](auto Enum) { return static_cast<float>(static_cast<uint8>(Enum)); };
	OutRow[0] = FVector4f(AsFloat(P.Type), AsFloat(P.Spread), AsFloat(P.Interpolation), static_cast<float>(P.NumStops));
	OutRow[1] = FVector4f(P.Angle, P.Scale, P.Offset, AsFloat(P.Shape));
	OutRow[2] = FVector4f(P.Center.X, P.Center.Y, P.Radius.X, P.Radius.Y);
	OutRow[3] = FVector4f(AsFloat(P.Size), 0.f, 0.f, 0.f);
	for (int32 I = 0; I < P.NumStops; ++I)
	{
		OutRow[4 + I / 4][I % 4] = P.Positions[I];
		const FMix& Mix = P.Colors[I];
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
	const FPrepared P = Prepare(*this);
	if (P.Type == EVessaPaintType::None || P.NumStops == 0) return FLinearColor(1.f, 1.f, 1.f, 1.f);
	const float A = std::isfinite(InAspect) ? InAspect : 1.f;
	const float U = Point.X, V = Point.Y;

	if (P.Type == EVessaPaintType::Corners)
	{
		auto Corner = [&P](int32 I) { return P.Colors[FMath::Min(I, P.NumStops - 1)]; };
		const float Cu = FMath::Clamp(U, 0.f, 1.f), Cv = FMath::Clamp(V, 0.f, 1.f);
		const FMix Top = Corner(0).Lerp(Corner(1), Cu);
		const FMix Bottom = Corner(2).Lerp(Corner(3), Cu);
		return FromMixSpace(Top.Lerp(Bottom, Cv), P.Interpolation);
	}

	const float AngleDegrees = P.Angle + Transform.AngleOffset;
	const float Theta = FMath::DegreesToRadians(AngleDegrees);
	const float S = std::sin(Theta), C = std::cos(Theta);
	const FVector2f Centre(P.Center.X + Transform.CenterOffset.X, P.Center.Y + Transform.CenterOffset.Y);
	float T = 0.f;
	switch (P.Type)
	{
	case EVessaPaintType::Linear:
	case EVessaPaintType::Reflected:
	{
		// A linear gradient runs across the whole box, so it is centred on the box itself.
		const FVector2f From = P.Type == EVessaPaintType::Linear
			? FVector2f(0.5f + Transform.CenterOffset.X, 0.5f + Transform.CenterOffset.Y) : Centre;
		const float Along = (U - From.X) * A * S - (V - From.Y) * C;
		const float Length = FMath::Max(std::fabs(A * S) + std::fabs(C), 0.000001f);
		T = P.Type == EVessaPaintType::Linear ? Along / Length + 0.5f : 2.f * std::fabs(Along) / Length;
		break;
	}
	case EVessaPaintType::Radial:
	case EVessaPaintType::Diamond:
	{
		const bool bEllipse = P.Type == EVessaPaintType::Diamond || P.Shape != EVessaPaintRadialShape::Circle;
		const FVector2f R = ExtentAt(P, Centre, A, bEllipse);
		const float D = (U - Centre.X) * A, E = V - Centre.Y;
		const float Xr = (C * D + S * E) / R.X, Yr = (C * E - S * D) / R.Y;
		T = P.Type == EVessaPaintType::Radial ? std::sqrt(Xr * Xr + Yr * Yr) : std::fabs(Yr) + std::fabs(Xr);
		break;
	}
	case EVessaPaintType::Conic:
	{
		const float Alpha = std::atan2((U - Centre.X) * A, Centre.Y - V) * 57.295776f;
		T = Frac((Alpha - AngleDegrees) / 360.f);
		break;
	}
	default: break;
	}

	const float K = 1.f / FMath::Max(P.Scale * Transform.Scale, 0.0001f);
	const float O = P.Offset + Transform.Phase;
	T = P.Type == EVessaPaintType::Linear ? (T - 0.5f) * K + 0.5f - O : T * K - O;

	const float P0 = P.Positions[0], Pn = P.Positions[P.NumStops - 1];
	const float W = Pn - P0;
	if (W > 0.f)
	{
		if (P.Spread == EVessaPaintSpread::Repeat) T = P0 + W * Frac((T - P0) / W);
		else if (P.Spread == EVessaPaintSpread::Reflect) T = P0 + W * (1.f - std::fabs(2.f * Frac((T - P0) / W / 2.f) - 1.f));
	}

	FMix Mixed;
	if (P.NumStops == 1 || T <= P0) Mixed = P.Colors[0];
	else if (T >= Pn) Mixed = P.Colors[P.NumStops - 1];
	else
	{
		int32 I = 0;
		while (I + 2 < P.NumStops && !(T < P.Positions[I + 1])) ++I;
		const float Span = FMath::Max(P.Positions[I + 1] - P.Positions[I], 0.000000001f);
		Mixed = P.Colors[I].Lerp(P.Colors[I + 1], (T - P.Positions[I]) / Span);
	}
	return FromMixSpace(Mixed, P.Interpolation);
}
