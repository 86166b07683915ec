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

float Frac(float X) { return X - std::floor(X); }

FLinearColor FromMixSpace(const FVessaPaintMix& Mix, uint8 Space)
{
	float C0 = Mix.A > 0.f ? Mix.C0 / Mix.A : 0.f;
	float C1 = Mix.A > 0.f ? Mix.C1 / Mix.A : 0.f;
	float C2 = Mix.A > 0.f ? Mix.C2 / Mix.A : 0.f;
	if (Space == MixSrgb)
	{
		C0 = VessaPaint::SrgbDecode(C0);
		C1 = VessaPaint::SrgbDecode(C1);
		C2 = VessaPaint::SrgbDecode(C2);
	}
	else if (Space == MixOklab)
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

bool ReadRow(const FVector4f* Row, int32 NumTexels, FVessaPreparedPaint& Out)
{
	if (!Row || NumTexels < FVessaPreparedPaint::RowTexels)
	{
		return false;
	}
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
		const bool bCorner = P.Size != SizeFarthestSide && P.Size != SizeClosestSide;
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

FLinearColor Evaluate(const FVessaPreparedPaint& P, FVector2f Point, float InAspect, const FVessaPaintOffsets& Offsets)
{
	if (P.Type == TypeNone || P.NumStops == 0) return FLinearColor(1.f, 1.f, 1.f, 1.f);
	const float A = std::isfinite(InAspect) ? InAspect : 1.f;
	const float U = Point.X, V = Point.Y;

	if (P.Type == TypeCorners)
	{
		auto Corner = [&P](int32 I) { return P.Colors[FMath::Min(I, P.NumStops - 1)]; };
		const float Cu = FMath::Clamp(U, 0.f, 1.f), Cv = FMath::Clamp(V, 0.f, 1.f);
		const FVessaPaintMix Top = Corner(0).Lerp(Corner(1), Cu);
		const FVessaPaintMix Bottom = Corner(2).Lerp(Corner(3), Cu);
		return FromMixSpace(Top.Lerp(Bottom, Cv), P.Interpolation);
	}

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
	if (!Turn.bValid || std::memcmp(&Turn.Degrees, &AngleDegrees, sizeof(float)) != 0)
	{
		const float Theta = FMath::DegreesToRadians(AngleDegrees);
		Turn.S = std::sin(Theta);
		Turn.C = std::cos(Theta);
		Turn.Degrees = AngleDegrees;
		Turn.bValid = true;
	}
	const float S = Turn.S, C = Turn.C;
	const FVector2f Centre(P.Center.X + Offsets.CenterOffset.X, P.Center.Y + Offsets.CenterOffset.Y);
	float T = 0.f;
	switch (P.Type)
	{
	case TypeLinear:
	case TypeReflected:
	{
		// A linear gradient runs across the whole box, so it is centred on the box itself.
		const FVector2f From = P.Type == TypeLinear ? FVector2f(0.5f + Offsets.CenterOffset.X, 0.5f + Offsets.CenterOffset.Y) : Centre;
		const float Along = (U - From.X) * A * S - (V - From.Y) * C;
		const float Length = FMath::Max(std::fabs(A * S) + std::fabs(C), 0.000001f);
		T = P.Type == TypeLinear ? Along / Length + 0.5f : 2.f * std::fabs(Along) / Length;
		break;
	}
	case TypeRadial:
	case TypeDiamond:
	{
		const bool bEllipse = P.Type == TypeDiamond || P.Shape != ShapeCircle;
		const FVector2f R = RadialExtent(P, Centre, A, bEllipse);
		const float D = (U - Centre.X) * A, E = V - Centre.Y;
		const float Xr = (C * D + S * E) / R.X, Yr = (C * E - S * D) / R.Y;
		T = P.Type == TypeRadial ? std::sqrt(Xr * Xr + Yr * Yr) : std::fabs(Yr) + std::fabs(Xr);
		break;
	}
	case TypeConic:
	{
		const float Alpha = std::atan2((U - Centre.X) * A, Centre.Y - V) * 57.295776f;
		T = Frac((Alpha - AngleDegrees) / 360.f);
		break;
	}
	default: break;
	}

	const float K = 1.f / FMath::Max(P.Scale * Offsets.Scale, 0.0001f);
	const float O = P.Offset + Offsets.Phase;
	T = P.Type == TypeLinear ? (T - 0.5f) * K + 0.5f - O : T * K - O;

	const float P0 = P.Positions[0], Pn = P.Positions[P.NumStops - 1];
	const float W = Pn - P0;
	if (W > 0.f)
	{
		if (P.Spread == SpreadRepeat) T = P0 + W * Frac((T - P0) / W);
		else if (P.Spread == SpreadReflect) T = P0 + W * (1.f - std::fabs(2.f * Frac((T - P0) / W / 2.f) - 1.f));
	}

	FVessaPaintMix Mixed;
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
}
