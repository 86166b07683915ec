/*
 * Flattens a list of image adjustments into fixed blocks of floats plus baked colour ramps.
 * PackAdjustments clears the pack, gives each enabled and known entry the next block, and writes
 * that entry's parameters at positions set by its kind. Curves and gradient maps also bake a row
 * of ramp texels whose row number equals their block number. The positions are a contract with
 * whatever reads the pack, so moving one here means changing the reader too.
 */
#include "Library/VessaAdjustmentPacking.h"

#include "Library/VessaStyleFunctions.h"

namespace
{
float Bool(bool bValue) { return bValue ? 1.f : 0.f; }

// How many of an entry's four rows its kind fills; 0 for a kind the table has no entry for.
int32 ListedRows(EVessaAdjustmentType Type)
{
	using enum EVessaAdjustmentType;
	switch (Type)
	{
	case BrightnessContrast: case Curves: case Exposure: case Vibrance: case Invert: case Posterize: case Threshold: case GradientMap: case LookupTable:
		return 1;
	case Levels: case HueSaturation: case PhotoFilter: return 2;
	case ColorBalance: case BlackAndWhite: return 3;
	case ChannelMixer: return 4;
	default: return 0;
	}
}
// Plain scaling without any colour space conversion: 255 gives 1 and 51 gives 0.2.
float Channel(uint8 Byte) { return static_cast<float>(Byte) / 255.f; }

// Fills three floats from First on and leaves the next one alone: First 4 writes 4, 5 and 6, so
// index 7 stays free for a flag.
void Put(float* Block, int32 First, const FVector3f& V)
{
	Block[First] = V.X;
	Block[First + 1] = V.Y;
	Block[First + 2] = V.Z;
}

void PutColor(float* Block, int32 First, FColor Color)
{
	Block[First] = Channel(Color.R);
	Block[First + 1] = Channel(Color.G);
	Block[First + 2] = Channel(Color.B);
}

// A channel curve at x; one without keys (or no curve at all) passes x through.
float ChannelCurve(const UCurveLinearColor* Curve, int32 Index, float X)
{
	if (!Curve || !Curve->FloatCurves.IsValidIndex(Index) || Curve->FloatCurves[Index].Keys.Num() == 0) return X;
	return FMath::Clamp(Curve->FloatCurves[Index].Eval(X), 0.f, 1.f);
}

// The master curve runs first and its clamped result feeds the three channel curves, so the order
// matters when both are set. Without any keys the ramp is the identity: texel 51 holds 0.2 in each
// colour channel.
void BakeCurves(const FVessaAdjustment& Adjustment, FFloat16Color* Row)
{
	const UCurveFloat* Master = Adjustment.MasterCurve.Get();
	const UCurveLinearColor* Curve = Adjustment.Curve.Get();
	for (int32 I = 0; I < FVessaAdjustmentPack::RampWidth; ++I)
	{
		float X = static_cast<float>(I) / 255.f;
		if (Master && Master->FloatCurve.Keys.Num() > 0) X = FMath::Clamp(Master->FloatCurve.Eval(X), 0.f, 1.f);
		Row[I] = FFloat16Color(FLinearColor(ChannelCurve(Curve, 0, X), ChannelCurve(Curve, 1, X), ChannelCurve(Curve, 2, X), 1.f));
	}
}

void BakeGradientMap(const FVessaAdjustment& Adjustment, FFloat16Color* Row)
{
	// An unset gradient bakes a grey ramp in which each texel holds its own position.
	if (!Adjustment.Gradient.IsSet())
	{
		for (int32 I = 0; I < FVessaAdjustmentPack::RampWidth; ++I)
		{
			const float X = static_cast<float>(I) / 255.f;
			Row[I] = FFloat16Color(FLinearColor(X, X, X, 1.f));
		}
		return;
	}
	// Sampled left to right along the middle: the ramp follows the stops, not the gradient's
	// own direction, spread or stretch.
	FVessaGradient Ramp = Adjustment.Gradient;
	// These overrides go to a local copy, so the caller's gradient keeps its type and angle.
	Ramp.Type = EVessaPaintType::Linear;
	Ramp.Angle = 90.f;
	Ramp.Spread = EVessaPaintSpread::Pad;
	Ramp.Scale = 1.f;
	Ramp.Offset = 0.f;
	for (int32 I = 0; I < FVessaAdjustmentPack::RampWidth; ++I)
	{
		const FLinearColor Linear = Ramp.Evaluate(FVector2f(static_cast<float>(I) / 255.f, 0.5f));
		// Evaluate yields linear colour, while the ramp stores sRGB-encoded values.
		const FVector3f Encoded = LinearToSrgb(FVector3f(Linear.R, Linear.G, Linear.B));
		Row[I] = FFloat16Color(FLinearColor(Encoded.X, Encoded.Y, Encoded.Z, 1.f));
	}
}
}

void PackAdjustments(const TArray<FVessaAdjustment>& Adjustments, float Intensity, uint8 Mode, FVessaAdjustmentPack& OutPack)
{
	// A pack may be reused, so the count, blocks and texture of an earlier call are cleared first.
	// Ramp texels are only sized, and rows are written just for the kinds that bake one.
	OutPack.Count = 0;
	for (int32& Word : OutPack.Padding) Word = 0;
	for (auto& Block : OutPack.Blocks)
		for (float& F : Block) F = 0.f;
	OutPack.LookupTexture.Reset();
	OutPack.Mode = Mode;
	OutPack.Intensity = FMath::Clamp(Intensity, 0.f, 1.f);
	OutPack.Ramps.SetNum(FVessaAdjustmentPack::NumRampTexels);

	using enum EVessaAdjustmentType;
	for (const FVessaAdjustment& A : Adjustments)
	{
		// The limit counts packed entries, not list positions, so disabled entries ahead of an
		// enabled one do not use up room.
		if (OutPack.Count >= FVessaAdjustmentPack::MaxAdjustments) break;
		const int32 Listed = ListedRows(A.Type);
		if (!A.bEnabled || Listed == 0) continue;
		// Blocks are filled without gaps: for a disabled Levels followed by an enabled Invert,
		// Invert gets block 0.
		const int32 V = OutPack.Count++;
		// The block is four rows of four floats. For Levels, with two rows listed, the loop below
		// sets F[11] and F[15] to 1.
		float* F = OutPack.Blocks[V];
		// The rows a kind does not fill read as (0, 0, 0, 1).
		for (int32 R = Listed; R < 4; ++R) F[4 * R + 3] = 1.f;
		F[0] = static_cast<float>(static_cast<uint8>(A.Type));
		// Block 2 owns the texels from 2 * RampWidth on. Kinds that bake a ramp store the same
		// number in F[1].
		FFloat16Color* Row = OutPack.Ramps.GetData() + V * FVessaAdjustmentPack::RampWidth;
		switch (A.Type)
		{
		case BrightnessContrast: F[1] = A.Brightness; F[2] = A.Contrast; break;
		case Levels:
			F[1] = A.InputBlack; F[2] = A.InputWhite; F[3] = A.Gamma; F[4] = A.OutputBlack; F[5] = A.OutputWhite;
			break;
		case Curves:
			F[1] = static_cast<float>(V);
			BakeCurves(A, Row);
			break;
		case Exposure: F[1] = A.Exposure; F[2] = A.ExposureOffset; F[3] = A.ExposureGamma; break;
		case HueSaturation: F[1] = A.Hue; F[2] = A.Saturation; F[3] = A.Lightness; F[4] = Bool(A.bColorize); break;
		case Vibrance: F[1] = A.Vibrance; F[2] = A.VibranceSaturation; break;
		case ColorBalance:
			Put(F, 1, A.Shadows);
			Put(F, 4, A.Midtones);
			// Takes the slot left free between the midtones in 4 to 6 and the highlights from 8.
			F[7] = Bool(A.bPreserveLuminosity);
			Put(F, 8, A.Highlights);
			break;
		case BlackAndWhite:
			F[1] = A.Reds; F[2] = A.Yellows; F[3] = A.Greens; F[4] = A.Cyans; F[5] = A.Blues; F[6] = A.Magentas;
			PutColor(F, 8, A.TintColor);
			F[11] = FMath::Clamp(A.TintStrength, 0.f, 1.f);
			break;
		case PhotoFilter:
			PutColor(F, 1, A.FilterColor);
			F[4] = FMath::Clamp(A.Density, 0.f, 1.f);
			F[5] = Bool(A.bPreserveLuminosity);
			break;
		case ChannelMixer:
			Put(F, 1, A.RedMix);
			Put(F, 4, A.GreenMix);
			Put(F, 8, A.BlueMix);
			Put(F, 12, A.MixConstants);
			F[15] = Bool(A.bMonochrome);
			break;
		case Invert: break;
		// Posterizing needs at least two levels, so 0, 1 and negatives become 2, while 5 stays 5.
		case Posterize: F[1] = static_cast<float>(A.PosterizeLevels < 3 ? 2 : A.PosterizeLevels); break;
		case Threshold: F[1] = A.ThresholdLevel; break;
		case GradientMap:
			F[1] = static_cast<float>(V);
			F[2] = Bool(A.bReverse);
			BakeGradientMap(A, Row);
			break;
		case LookupTable:
			F[1] = FMath::Clamp(A.Intensity, 0.f, 1.f);
			// The pack holds a single lookup texture, and the first entry that has one supplies
			// it.
			if (!OutPack.LookupTexture.Get()) OutPack.LookupTexture = A.LookupTable.Get();
			break;
		default: break;
		}
	}
}
