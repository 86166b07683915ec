/*
 * Changes the glyph vertices of a text mesh in place, by an amount eased from a per-character
 * weight. ApplyToGeometry drives the work: it fetches the ease function, walks the selected
 * characters, calls PrepareCharacter, turns the clamped weight into an eased amount and passes the
 * vertex range to ApplyToCharacter. Subclasses supply the actual move, turn, scale, fade or
 * recolour. The random variants store their draw in Drawn during PrepareCharacter and read it in
 * ApplyToCharacter, so that order must hold. The geometry helpers at the top also serve the wave
 * properties.
 */
#include "TextAnimation/VessaTextAnimationEasedProperties.h"

#include "Visuals/VessaText.h"
#include "Visuals/VessaUIGeometry.h"

#include <cmath>

namespace VessaTextAnimation
{
FVector3f GlyphPivot(const FVessaUIGeometry& G, int32 First, int32 Count)
{
	// The first vertex is read unconditionally and the sum is divided by Count, so callers need
	// Count >= 1. HasGeometry guarantees that before a glyph gets here.
	FVector3f Sum = G.LocalVertices[First].Position;
	for (int32 i = First + 1; i < First + Count; ++i)
	{
		Sum += G.LocalVertices[i].Position;
	}
	return Sum * (1.0f / float(Count));
}

void RotateGlyph(FVessaUIGeometry& G, int32 First, int32 Count, float Pitch, float Yaw, float Roll)
{
	constexpr float DegreesToRadians = 0.017453292f;
	const float SP = std::sin(Pitch * DegreesToRadians), CP = std::cos(Pitch * DegreesToRadians);
	const float SY = std::sin(Yaw * DegreesToRadians), CY = std::cos(Yaw * DegreesToRadians);
	const float SR = std::sin(Roll * DegreesToRadians), CR = std::cos(Roll * DegreesToRadians);
	// Each row is where one axis ends up, so an offset is turned by summing component times row.
	// With Yaw 90 alone, Row0 is (0, 1, 0) and Row1 is (-1, 0, 0): an offset along X comes out
	// along Y.
	const FVector3f Row0(CP * CY, CP * SY, SP);
	const FVector3f Row1(SR * SP * CY - CR * SY, SR * SP * SY + CR * CY, -SR * CP);
	const FVector3f Row2(-(CR * SP * CY + SR * SY), CY * SR - CR * SP * SY, CR * CP);
	// Taken before the loop, because the loop overwrites the positions this average is made from.
	const FVector3f Pivot = GlyphPivot(G, First, Count);
	for (int32 i = First; i < First + Count; ++i)
	{
		FVector3f& P = G.LocalVertices[i].Position;
		const FVector3f D = P - Pivot;
		P = Pivot + Row0 * D.X + Row1 * D.Y + Row2 * D.Z;
	}
}

void ScaleGlyph(FVessaUIGeometry& G, int32 First, int32 Count, const FVector3f& Factor)
{
	const FVector3f Pivot = GlyphPivot(G, First, Count);
	for (int32 i = First; i < First + Count; ++i)
	{
		FVector3f& P = G.LocalVertices[i].Position;
		// Scales component by component about the centre: a factor of 1 keeps an axis as it is, 0
		// flattens the glyph onto the pivot along it.
		P = Pivot + (P - Pivot) * Factor;
	}
}

bool HasGeometry(const FVessaUITextCharProperty& Char, int32 VertexLimit)
{
	// The whole vertex range must lie below the limit: start 8 with 4 vertices passes at a limit
	// of 12 and fails at 11. Characters without vertices fail on the count.
	return Char.VertCount >= 1 && Char.StartVertIndex >= 0 && Char.StartVertIndex + Char.VertCount <= VertexLimit;
}

FVector ColorToHSV(FColor Color)
{
	constexpr float Inverse255 = 0.003921569f;
	// The bytes are scaled to 0..1 without sRGB decoding, and HSVToColor skips the encoding too,
	// so the round trip stays consistent. Hue is in degrees, saturation and value in 0..1.
	const FLinearColor HSV = FLinearColor(Color.R * Inverse255, Color.G * Inverse255, Color.B * Inverse255, 1.0f).LinearRGBToHSV();
	return FVector(HSV.R, HSV.G, HSV.B);
}

FColor HSVToColor(const FVector& HSV)
{
	const FLinearColor RGB = FLinearColor(float(HSV.X), float(HSV.Y), float(HSV.Z), 1.0f).HSVToLinearRGB();
	// Adding 0.5 before truncating rounds to the nearest byte: 0.2 gives 51.5 and so 51, 1.0 gives
	// 255.5 and so 255.
	auto Channel = [](float V) { return uint8(FMath::Clamp(V, 0.0f, 1.0f) * 255.0f + 0.5f); };
	return FColor(Channel(RGB.R), Channel(RGB.G), Channel(RGB.B), 255);
}
}

using namespace VessaTextAnimation;

// Ease ----------------------------------------------------------------------------------------

void UVessaMeshModifierTextAnimation_PropertyWithEase::SetEaseType(EVessaTweenEase Value)
{
	if (EaseType != Value)
	{
		EaseType = Value;
		// GetEaseFunction returns the cached function as long as it is set, so without this reset
		// the old ease would stay in use.
		CachedEase = nullptr;
		MarkOwnerTextDirty();
	}
}

void UVessaMeshModifierTextAnimation_PropertyWithEase::SetEaseCurve(UCurveFloat* Value)
{
	if (EaseCurve != Value)
	{
		EaseCurve = Value;
		// The cache can stay, since the curve function reads EaseCurve at call time. With another
		// ease type the curve has no effect, so the text needs no rebuild.
		if (EaseType == EVessaTweenEase::CurveFloat)
		{
			MarkOwnerTextDirty();
		}
	}
}

FVessaEaseFunction UVessaMeshModifierTextAnimation_PropertyWithEase::GetEaseFunction()
{
	// A curve function depends on a live object, so it is reused only while CachedEaseOwner is
	// valid; functions from MakeEaseFunction have no such condition.
	if (CachedEase && (!bCachedEaseNeedsOwner || CachedEaseOwner.IsValid()))
	{
		return CachedEase;
	}
	bCachedEaseNeedsOwner = false;
	if (EaseType == EVessaTweenEase::CurveFloat)
	{
		// Bound weakly: once this property is gone the function must not reach it.
		TWeakObjectPtr<UVessaMeshModifierTextAnimation_PropertyWithEase> Weak(this);
		CachedEase = [Weak](float C, float B, float T, float D) -> float {
			const UVessaMeshModifierTextAnimation_PropertyWithEase* Self = Weak.Get();
			if (Self && Self->EaseCurve)
			{
				return B + C * Self->EaseCurve->GetFloatValue(T / D);
			}
			// Without a curve the ease is linear from B to B + C. A duration below 0.0001 jumps to
			// the end value instead of dividing by it.
			return D >= 0.0001f ? B + C * T / D : B + C;
		};
		CachedEaseOwner = this;
		bCachedEaseNeedsOwner = true;
		return CachedEase;
	}
	CachedEase = MakeEaseFunction(EaseType);
	if (!CachedEase)
	{
		// A type for which MakeEaseFunction yields nothing falls back to a sine ease.
		CachedEase = MakeEaseFunction(EVessaTweenEase::InOutSine);
	}
	return CachedEase;
}

void UVessaMeshModifierTextAnimation_PropertyWithEase::ApplyToGeometry(
	const TArray<FVessaUITextCharProperty>& Chars, const FVessaTextAnimationSelection& Selection, FVessaUIGeometry& G)
{
	const FVessaEaseFunction Ease = GetEaseFunction();
	BeginApplication();
	const int32 Limit = GetVertexLimit(G);
	for (int32 i = Selection.StartIndex; i < Selection.EndIndex; ++i)
	{
		// Runs before the geometry test on purpose: a character without vertices still uses up its
		// random draws, so the values of later characters do not depend on which ones have
		// geometry.
		PrepareCharacter();
		const FVessaUITextCharProperty& C = Chars[i];
		if (!HasGeometry(C, Limit))
		{
			continue;
		}
		// Weights are indexed from the start of the selection, not of the text: with StartIndex 5,
		// character 7 reads Weights[2].
		const float W = FMath::Clamp(Selection.Weights[i - Selection.StartIndex], 0.0f, 1.0f);
		const float Eased = Ease ? Ease(1.0f, 0.0f, W, 1.0f) : W;
		ApplyToCharacter(G, C.StartVertIndex, C.VertCount, Eased);
	}
}

// Transforms ----------------------------------------------------------------------------------

namespace
{
void MoveGlyph(FVessaUIGeometry& G, int32 First, int32 Count, const FVector3f& Offset)
{
	for (int32 i = First; i < First + Count; ++i)
	{
		G.LocalVertices[i].Position += Offset;
	}
}

FVector3f ToFloat(const FVector& V)
{
	return FVector3f(float(V.X), float(V.Y), float(V.Z));
}

FVector3f EasedScale(const FVector3f& Scale, float Eased)
{
	// Eases from the neutral scale 1, not from 0: a scale of 3 at an eased amount of 0.5 gives 2.
	return FVector3f(1.0f + (Scale.X - 1.0f) * Eased, 1.0f + (Scale.Y - 1.0f) * Eased, 1.0f + (Scale.Z - 1.0f) * Eased);
}

double Draw(const FRandomStream& Stream, double Min, double Max)
{
	// GetFraction advances the seed even through a const reference, so each call consumes one
	// number. The fraction is below 1, and a Min above Max simply runs the range backwards.
	return Min + (Max - Min) * double(Stream.GetFraction());
}
}

void UVessaMeshModifierTextAnimation_PositionProperty::ApplyToCharacter(FVessaUIGeometry& G, int32 First, int32 Count, float Eased)
{
	MoveGlyph(G, First, Count, ToFloat(Position) * Eased);
}

void UVessaMeshModifierTextAnimation_RotationProperty::ApplyToCharacter(FVessaUIGeometry& G, int32 First, int32 Count, float Eased)
{
	RotateGlyph(G, First, Count, float(rotator.Pitch) * Eased, float(rotator.Yaw) * Eased, float(rotator.Roll) * Eased);
}

void UVessaMeshModifierTextAnimation_ScaleProperty::ApplyToCharacter(FVessaUIGeometry& G, int32 First, int32 Count, float Eased)
{
	ScaleGlyph(G, First, Count, EasedScale(ToFloat(Scale), Eased));
}

void UVessaMeshModifierTextAnimation_PositionRandomProperty::PrepareCharacter()
{
	// The order Z, Y, X decides which number of the stream each axis gets; reordering these lines
	// changes the result for the same seed.
	Drawn.Z = float(Draw(Stream, Min.Z, Max.Z));
	Drawn.Y = float(Draw(Stream, Min.Y, Max.Y));
	Drawn.X = float(Draw(Stream, Min.X, Max.X));
}

void UVessaMeshModifierTextAnimation_PositionRandomProperty::ApplyToCharacter(FVessaUIGeometry& G, int32 First, int32 Count, float Eased)
{
	MoveGlyph(G, First, Count, Drawn * Eased);
}

void UVessaMeshModifierTextAnimation_RotationRandomProperty::PrepareCharacter()
{
	Drawn.Roll = Draw(Stream, Min.Roll, Max.Roll);
	Drawn.Yaw = Draw(Stream, Min.Yaw, Max.Yaw);
	Drawn.Pitch = Draw(Stream, Min.Pitch, Max.Pitch);
}

void UVessaMeshModifierTextAnimation_RotationRandomProperty::ApplyToCharacter(FVessaUIGeometry& G, int32 First, int32 Count, float Eased)
{
	RotateGlyph(G, First, Count, float(Drawn.Pitch) * Eased, float(Drawn.Yaw) * Eased, float(Drawn.Roll) * Eased);
}

void UVessaMeshModifierTextAnimation_ScaleRandomProperty::PrepareCharacter()
{
	Drawn.Z = float(Draw(Stream, Min.Z, Max.Z));
	Drawn.Y = float(Draw(Stream, Min.Y, Max.Y));
	Drawn.X = float(Draw(Stream, Min.X, Max.X));
}

void UVessaMeshModifierTextAnimation_ScaleRandomProperty::ApplyToCharacter(FVessaUIGeometry& G, int32 First, int32 Count, float Eased)
{
	ScaleGlyph(G, First, Count, EasedScale(Drawn, Eased));
}

// Alpha and colour ----------------------------------------------------------------------------

void UVessaMeshModifierTextAnimation_AlphaProperty::ApplyToCharacter(FVessaUIGeometry& G, int32 First, int32 Count, float Eased)
{
	for (int32 i = First; i < First + Count; ++i)
	{
		uint8& A = G.VertexAttributes[i].Color.A;
		// Kept as the stored data expects: the target wraps to its low eight bits. Taken through a
		// wide integer, as a product past the int32 range has no defined conversion; every float
		// that large is a multiple of 256, so it wraps to 0, as does a product that is no number.
		const float Product = float(A) * Alpha;
		// Alpha 0.5 on a byte of 200 aims at 100, and an eased amount of 0.5 then stores 150.
		// Alpha 2 aims at 400, which wraps to 144.
		const int32 Target = std::isfinite(Product) ? int32(int64(FMath::Clamp(double(Product), -9.0e18, 9.0e18)) & 0xFF) : 0;
		A = uint8(int32(float(A) + float(Target - A) * Eased));
	}
}

namespace
{
uint8 BlendChannel(uint8 From, uint8 To, float Eased)
{
	// The difference is taken in signed integers so that fading down works, and the result is
	// truncated: 0 to 255 at 0.5 gives 127.
	return uint8(int32(float(From) + float(int32(To) - int32(From)) * Eased));
}
}

void UVessaMeshModifierTextAnimation_ColorProperty::BlendColors(FVessaUIGeometry& G, int32 First, int32 Count, FColor Target, bool bHSV, float Eased)
{
	const FVector TargetHSV = bHSV ? ColorToHSV(Target) : FVector::ZeroVector;
	for (int32 i = First; i < First + Count; ++i)
	{
		FColor& C = G.VertexAttributes[i].Color;
		if (!bHSV)
		{
			C = FColor(BlendChannel(C.R, Target.R, Eased), BlendChannel(C.G, Target.G, Eased), BlendChannel(C.B, Target.B, Eased),
				BlendChannel(C.A, Target.A, Eased));
			continue;
		}
		const FVector Own = ColorToHSV(C);
		// Each vertex starts from its own colour, so a gradient within the glyph is blended rather
		// than replaced. Hue moves linearly in degrees: from 350 to 10, half way is 180. Alpha has
		// no place in HSV and is blended separately below.
		const FColor RGB = HSVToColor(Own + (TargetHSV - Own) * double(Eased));
		C = FColor(RGB.R, RGB.G, RGB.B, BlendChannel(C.A, Target.A, Eased));
	}
}

void UVessaMeshModifierTextAnimation_ColorProperty::SetUseHSV(bool Value)
{
	if (bUseHSV != Value)
	{
		bUseHSV = Value;
		if (UVessaText* Text = GetOwnerText())
		{
			Text->MarkColorDirty();
		}
	}
}

void UVessaMeshModifierTextAnimation_ColorProperty::ApplyToCharacter(FVessaUIGeometry& G, int32 First, int32 Count, float Eased)
{
	BlendColors(G, First, Count, Color, bUseHSV, Eased);
}

void UVessaMeshModifierTextAnimation_ColorRandomProperty::SetUseHSV(bool Value)
{
	if (bUseHSV != Value)
	{
		bUseHSV = Value;
		if (UVessaText* Text = GetOwnerText())
		{
			Text->MarkColorDirty();
		}
	}
}

void UVessaMeshModifierTextAnimation_ColorRandomProperty::PrepareCharacter()
{
	auto Channel = [this](uint8 Low, uint8 High) -> uint8 {
		// An inverted range yields Low without consuming a number, which shifts the draws of the
		// channels after it.
		if (High < Low)
		{
			return Low;
		}
		// The + 1 makes High reachable: for 10 to 12 a fraction of 0.5 gives 1.5, cut to 1, hence
		// 11. As the fraction stays below 1, High is never exceeded.
		return uint8(Low + int32(Stream.GetFraction() * float(int32(High) - int32(Low) + 1)));
	};
	Drawn.A = Channel(Min.A, Max.A);
	Drawn.B = Channel(Min.B, Max.B);
	Drawn.G = Channel(Min.G, Max.G);
	Drawn.R = Channel(Min.R, Max.R);
}

void UVessaMeshModifierTextAnimation_ColorRandomProperty::ApplyToCharacter(FVessaUIGeometry& G, int32 First, int32 Count, float Eased)
{
	UVessaMeshModifierTextAnimation_ColorProperty::BlendColors(G, First, Count, Drawn, bUseHSV, Eased);
}
