#pragma once
// FColor: 8-bit sRGB-encoded channels with a linear alpha, stored B, G, R, A so the four bytes
// read as the little-endian word A << 24 | R << 16 | G << 8 | B.
// FLinearColor: four floats in linear space.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/UnrealMathUtility.h"
#include "Templates/TypeHash.h"

struct FColor;

struct FLinearColor
{
	float R = 0.f;
	float G = 0.f;
	float B = 0.f;
	float A = 0.f;

	CORE_API static const FLinearColor White;
	CORE_API static const FLinearColor Gray;
	CORE_API static const FLinearColor Black;
	CORE_API static const FLinearColor Transparent;
	CORE_API static const FLinearColor Red;
	CORE_API static const FLinearColor Green;
	CORE_API static const FLinearColor Blue;
	CORE_API static const FLinearColor Yellow;

	// Linear value of each 8-bit sRGB code: code <= 10 is code / 255 / 12.92, otherwise
	// ((code / 255 + 0.055) / 1.055) ^ 2.4 (so 128 gives 0.2158605).
	CORE_API static const float sRGBToLinearTable[256];

	constexpr FLinearColor() = default;
	constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f) : R(InR), G(InG), B(InB), A(InA) {}
	explicit constexpr FLinearColor(EForceInit) {}
	// From sRGB bytes: the same as FromSRGBColor.
	CORE_API FLinearColor(const FColor& Color);

	// RGB through the sRGB table, alpha divided by 255.
	CORE_API static FLinearColor FromSRGBColor(const FColor& Color);

	// Clamped to [0, 1], sRGB-encoded and rounded to the nearest byte; alpha is rounded linearly.
	CORE_API FColor ToFColorSRGB() const;
	// Clamped to [0, 1] and, with bSRGB, sRGB-encoded; every channel is then scaled by 255.999 and
	// truncated, as the engine's plain conversion does.
	CORE_API FColor ToFColor(bool bSRGB) const;
	// Each channel's byte is the clamped value times 255, rounded; no sRGB encoding.
	CORE_API FColor QuantizeRound() const;

	// (R, G, B) in linear RGB to (hue in degrees [0, 360), saturation, value) in R, G, B; alpha kept.
	CORE_API FLinearColor LinearRGBToHSV() const;
	// The reverse: R holds the hue in degrees, G the saturation and B the value.
	CORE_API FLinearColor HSVToLinearRGB() const;

	float& Component(int32 Index) { check(Index >= 0 && Index < 4); return (&R)[Index]; }
	const float& Component(int32 Index) const { check(Index >= 0 && Index < 4); return (&R)[Index]; }

	constexpr FLinearColor operator+(const FLinearColor& C) const { return FLinearColor(R + C.R, G + C.G, B + C.B, A + C.A); }
	constexpr FLinearColor operator-(const FLinearColor& C) const { return FLinearColor(R - C.R, G - C.G, B - C.B, A - C.A); }
	constexpr FLinearColor operator*(const FLinearColor& C) const { return FLinearColor(R * C.R, G * C.G, B * C.B, A * C.A); }
	constexpr FLinearColor operator/(const FLinearColor& C) const { return FLinearColor(R / C.R, G / C.G, B / C.B, A / C.A); }
	constexpr FLinearColor operator*(float S) const { return FLinearColor(R * S, G * S, B * S, A * S); }
	constexpr FLinearColor operator/(float S) const { return FLinearColor(R / S, G / S, B / S, A / S); }
	FLinearColor& operator+=(const FLinearColor& C) { R += C.R; G += C.G; B += C.B; A += C.A; return *this; }
	FLinearColor& operator-=(const FLinearColor& C) { R -= C.R; G -= C.G; B -= C.B; A -= C.A; return *this; }
	FLinearColor& operator*=(const FLinearColor& C) { R *= C.R; G *= C.G; B *= C.B; A *= C.A; return *this; }
	FLinearColor& operator*=(float S) { R *= S; G *= S; B *= S; A *= S; return *this; }
	constexpr bool operator==(const FLinearColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
	constexpr bool operator!=(const FLinearColor& C) const { return !(*this == C); }
	bool Equals(const FLinearColor& C, float Tolerance = UE_KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(R - C.R) < Tolerance && FMath::Abs(G - C.G) < Tolerance && FMath::Abs(B - C.B) < Tolerance
			&& FMath::Abs(A - C.A) < Tolerance;
	}

	FLinearColor GetClamped(float InMin = 0.0f, float InMax = 1.0f) const
	{
		return FLinearColor(FMath::Clamp(R, InMin, InMax), FMath::Clamp(G, InMin, InMax), FMath::Clamp(B, InMin, InMax),
			FMath::Clamp(A, InMin, InMax));
	}
	FLinearColor CopyWithNewOpacity(float NewOpacity) const { FLinearColor C = *this; C.A = NewOpacity; return C; }
	float GetMax() const { return FMath::Max(FMath::Max(FMath::Max(R, G), B), A); }
	float GetMin() const { return FMath::Min(FMath::Min(FMath::Min(R, G), B), A); }
	bool IsAlmostBlack() const { return R * R < UE_DELTA && G * G < UE_DELTA && B * B < UE_DELTA; }

	FString ToString() const { return FString::Printf(TEXT("(R=%f,G=%f,B=%f,A=%f)"), R, G, B, A); }
};

inline FLinearColor operator*(float S, const FLinearColor& C) { return C * S; }

struct FColor
{
	uint8 B = 0;
	uint8 G = 0;
	uint8 R = 0;
	uint8 A = 0;

	CORE_API static const FColor White;
	CORE_API static const FColor Black;
	CORE_API static const FColor Transparent;
	CORE_API static const FColor Red;
	CORE_API static const FColor Green;
	CORE_API static const FColor Blue;
	CORE_API static const FColor Yellow;

	constexpr FColor() = default;
	constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : B(InB), G(InG), R(InR), A(InA) {}
	explicit constexpr FColor(EForceInit) {}
	// From the packed word A << 24 | R << 16 | G << 8 | B.
	explicit constexpr FColor(uint32 InColor)
		: B(uint8(InColor)), G(uint8(InColor >> 8)), R(uint8(InColor >> 16)), A(uint8(InColor >> 24))
	{
	}

	constexpr uint32 DWColor() const { return uint32(A) << 24 | uint32(R) << 16 | uint32(G) << 8 | uint32(B); }
	constexpr uint32 ToPackedARGB() const { return DWColor(); }
	constexpr uint32 ToPackedRGBA() const { return uint32(R) << 24 | uint32(G) << 16 | uint32(B) << 8 | uint32(A); }

	constexpr bool operator==(const FColor& C) const { return DWColor() == C.DWColor(); }
	constexpr bool operator!=(const FColor& C) const { return !(*this == C); }
	// Channel-wise addition, saturating at 255.
	FColor& operator+=(const FColor& C)
	{
		R = uint8(FMath::Min(int32(R) + int32(C.R), 255));
		G = uint8(FMath::Min(int32(G) + int32(C.G), 255));
		B = uint8(FMath::Min(int32(B) + int32(C.B), 255));
		A = uint8(FMath::Min(int32(A) + int32(C.A), 255));
		return *this;
	}

	constexpr FColor WithAlpha(uint8 Alpha) const { return FColor(R, G, B, Alpha); }
	// Each byte divided by 255, without sRGB decoding.
	FLinearColor ReinterpretAsLinear() const
	{
		return FLinearColor(float(R) / 255.f, float(G) / 255.f, float(B) / 255.f, float(A) / 255.f);
	}

	FString ToString() const { return FString::Printf(TEXT("(R=%i,G=%i,B=%i,A=%i)"), int32(R), int32(G), int32(B), int32(A)); }
};

static_assert(sizeof(FColor) == 4 && sizeof(FLinearColor) == 16, "colour layout");

inline uint32 GetTypeHash(const FColor& C) { return C.DWColor(); }
inline uint32 GetTypeHash(const FLinearColor& C)
{
	return HashCombine(HashCombine(HashCombine(GetTypeHash(C.R), GetTypeHash(C.G)), GetTypeHash(C.B)), GetTypeHash(C.A));
}
