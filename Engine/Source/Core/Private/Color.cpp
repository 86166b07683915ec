#include "Math/Color.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
struct FSRGBTable
{
	float Values[256];
	constexpr FSRGBTable() : Values{} {}
};

float DecodeSRGB(int32 Code)
{
	const double C = double(Code) / 255.0;
	return float(C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4));
}

double EncodeSRGB(double Linear)
{
	return Linear <= 0.0031308 ? Linear * 12.92 : std::pow(Linear, 1.0 / 2.4) * 1.055 - 0.055;
}

uint8 RoundToByte(float Value01) { return uint8(FMath::Clamp(FMath::RoundToInt32(Value01 * 255.f), 0, 255)); }

// The sRGB code of a linear value already clamped to 0..1, by the defining formula.
uint8 EncodeSRGBByteByFormula(float Clamped)
{
	return uint8(FMath::Clamp(FMath::FloorToInt64(EncodeSRGB(Clamped) * 255.0 + 0.5), int64(0), int64(255)));
}

// The formula's code only ever rises with its input, so each code starts at one float: the
// code of a value is the number of those starts at or below it. Buckets of 1/4096 narrow the
// search to the code at the bucket's start and the one or two starts inside the bucket (the
// steepest stretch of the curve gains less than one code per bucket). The starts are found
// with the formula itself, so every float gives the formula's byte.
struct FSRGBEncodeTable
{
	static constexpr int32 Buckets = 4096;
	// Starts[Code] is the least float in 0..1 whose code is Code or more.
	float Starts[257];
	uint8 BucketCode[Buckets + 1];

	FSRGBEncodeTable()
	{
		Starts[0] = 0.f;
		for (int32 Code = 1; Code < 256; ++Code)
		{
			uint32 Lo = 0;
			uint32 Hi = 0x3F800000u; // 1.0f, whose code is 255
			while (Lo < Hi)
			{
				const uint32 Mid = Lo + (Hi - Lo) / 2;
				float Value;
				std::memcpy(&Value, &Mid, sizeof(Value));
				if (EncodeSRGBByteByFormula(Value) >= Code) Hi = Mid;
				else Lo = Mid + 1;
			}
			std::memcpy(&Starts[Code], &Lo, sizeof(float));
		}
		Starts[256] = std::numeric_limits<float>::infinity();
		for (int32 Index = 0; Index <= Buckets; ++Index)
		{
			BucketCode[Index] = EncodeSRGBByteByFormula(float(Index) / float(Buckets));
		}
	}

	uint8 Encode(float Clamped) const
	{
		int32 Code = BucketCode[int32(Clamped * float(Buckets))];
		while (Clamped >= Starts[Code + 1])
		{
			++Code;
		}
		return uint8(Code);
	}
};

const FSRGBEncodeTable& GetSRGBEncodeTable()
{
	static const FSRGBEncodeTable Table;
	return Table;
}
}

// Filled once at load, before anything can ask for a colour conversion.
const float FLinearColor::sRGBToLinearTable[256] = {
#define MV_SRGB_ROW(N) DecodeSRGB(N), DecodeSRGB(N + 1), DecodeSRGB(N + 2), DecodeSRGB(N + 3), DecodeSRGB(N + 4), DecodeSRGB(N + 5), \
	DecodeSRGB(N + 6), DecodeSRGB(N + 7)
	MV_SRGB_ROW(0), MV_SRGB_ROW(8), MV_SRGB_ROW(16), MV_SRGB_ROW(24), MV_SRGB_ROW(32), MV_SRGB_ROW(40), MV_SRGB_ROW(48), MV_SRGB_ROW(56),
	MV_SRGB_ROW(64), MV_SRGB_ROW(72), MV_SRGB_ROW(80), MV_SRGB_ROW(88), MV_SRGB_ROW(96), MV_SRGB_ROW(104), MV_SRGB_ROW(112), MV_SRGB_ROW(120),
	MV_SRGB_ROW(128), MV_SRGB_ROW(136), MV_SRGB_ROW(144), MV_SRGB_ROW(152), MV_SRGB_ROW(160), MV_SRGB_ROW(168), MV_SRGB_ROW(176),
	MV_SRGB_ROW(184), MV_SRGB_ROW(192), MV_SRGB_ROW(200), MV_SRGB_ROW(208), MV_SRGB_ROW(216), MV_SRGB_ROW(224), MV_SRGB_ROW(232),
	MV_SRGB_ROW(240), MV_SRGB_ROW(248),
#undef MV_SRGB_ROW
};

const FLinearColor FLinearColor::White(1.f, 1.f, 1.f);
const FLinearColor FLinearColor::Gray(0.5f, 0.5f, 0.5f);
const FLinearColor FLinearColor::Black(0.f, 0.f, 0.f);
const FLinearColor FLinearColor::Transparent(0.f, 0.f, 0.f, 0.f);
const FLinearColor FLinearColor::Red(1.f, 0.f, 0.f);
const FLinearColor FLinearColor::Green(0.f, 1.f, 0.f);
const FLinearColor FLinearColor::Blue(0.f, 0.f, 1.f);
const FLinearColor FLinearColor::Yellow(1.f, 1.f, 0.f);

const FColor FColor::White(255, 255, 255);
const FColor FColor::Black(0, 0, 0);
const FColor FColor::Transparent(0, 0, 0, 0);
const FColor FColor::Red(255, 0, 0);
const FColor FColor::Green(0, 255, 0);
const FColor FColor::Blue(0, 0, 255);
const FColor FColor::Yellow(255, 255, 0);

FLinearColor::FLinearColor(const FColor& Color) { *this = FromSRGBColor(Color); }

FLinearColor FLinearColor::FromSRGBColor(const FColor& Color)
{
	return FLinearColor(sRGBToLinearTable[Color.R], sRGBToLinearTable[Color.G], sRGBToLinearTable[Color.B], float(Color.A) * (1.0f / 255.0f));
}

FColor FLinearColor::ToFColorSRGB() const
{
	// NaN clamps to 0 (Clamp's comparisons are false for NaN, so handle it first).
	const FSRGBEncodeTable& Table = GetSRGBEncodeTable();
	auto Encode = [&Table](float C) -> uint8
	{
		const float Clamped = C == C ? FMath::Clamp(C, 0.f, 1.f) : 0.f;
		return Table.Encode(Clamped);
	};
	return FColor(Encode(R), Encode(G), Encode(B), RoundToByte(A == A ? FMath::Clamp(A, 0.f, 1.f) : 0.f));
}

FColor FLinearColor::ToFColor(bool bSRGB) const
{
	auto Convert = [bSRGB](float C, bool bColourChannel) -> uint8
	{
		float V = C == C ? FMath::Clamp(C, 0.f, 1.f) : 0.f;
		if (bSRGB && bColourChannel)
		{
			V = V <= 0.0031308f ? V * 12.92f : std::pow(V, 1.0f / 2.4f) * 1.055f - 0.055f;
		}
		return uint8(FMath::Clamp(FMath::FloorToInt32(V * 255.999f), 0, 255));
	};
	return FColor(Convert(R, true), Convert(G, true), Convert(B, true), Convert(A, false));
}

FColor FLinearColor::QuantizeRound() const
{
	auto Q = [](float C) { return RoundToByte(C == C ? FMath::Clamp(C, 0.f, 1.f) : 0.f); };
	return FColor(Q(R), Q(G), Q(B), Q(A));
}

FLinearColor FLinearColor::LinearRGBToHSV() const
{
	const float RGBMin = FMath::Min3(R, G, B);
	const float RGBMax = FMath::Max3(R, G, B);
	const float RGBRange = RGBMax - RGBMin;
	const float Hue = RGBMax == RGBMin ? 0.0f
		: RGBMax == R                  ? FMath::Fmod((((G - B) / RGBRange) * 60.0f) + 360.0f, 360.0f)
		: RGBMax == G                  ? (((B - R) / RGBRange) * 60.0f) + 120.0f
		: RGBMax == B                  ? (((R - G) / RGBRange) * 60.0f) + 240.0f
									   : 0.0f;
	const float Saturation = RGBMax == 0.0f ? 0.0f : RGBRange / RGBMax;
	return FLinearColor(Hue, Saturation, RGBMax, A);
}

FLinearColor FLinearColor::HSVToLinearRGB() const
{
	const float Hue = R;
	const float Saturation = G;
	const float Value = B;
	const float HDiv60 = Hue / 60.0f;
	const float HDiv60Floor = std::floor(HDiv60);
	const float HDiv60Fraction = HDiv60 - HDiv60Floor;
	const float RGBValues[4] = {
		Value,
		Value * (1.0f - Saturation),
		Value * (1.0f - (HDiv60Fraction * Saturation)),
		Value * (1.0f - ((1.0f - HDiv60Fraction) * Saturation)),
	};
	static constexpr uint32 RGBSwizzle[6][3] = {{0, 3, 1}, {2, 0, 1}, {1, 0, 3}, {1, 2, 0}, {3, 1, 0}, {0, 1, 2}};
	// Hues outside [0, 360) wrap onto the colour circle; a non-finite hue is taken as 0.
	const int64 Sector = FMath::IsFinite(HDiv60Floor) ? int64(HDiv60Floor) : 0;
	const uint32 SwizzleIndex = uint32(((Sector % 6) + 6) % 6);
	return FLinearColor(RGBValues[RGBSwizzle[SwizzleIndex][0]], RGBValues[RGBSwizzle[SwizzleIndex][1]], RGBValues[RGBSwizzle[SwizzleIndex][2]], A);
}
