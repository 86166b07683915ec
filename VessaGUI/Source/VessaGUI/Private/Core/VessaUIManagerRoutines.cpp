/*
 * Packs a list of stylize layers into the fixed rows of numbers that a shader reads, together with
 * opacity, blend mode and the margin the effects need around the content. PackStylizeLayers clears
 * the output, filters the layers and gives each accepted one the next block of rows, which
 * PackLayer fills by type. The first number of a block names the layer type, and the meaning of
 * the other numbers depends on it. A separate helper tests object flags.
 */
#include "Core/VessaUIManagerRoutines.h"

#include "UObject/Object.h"

namespace VessaGUI
{
namespace
{
// The float nearest 1/255; the shader was tuned against exactly this product.
constexpr float ByteToUnit = 0.003921569f;

void SetRow(FVessaUIStylizeData::FRow& Row, float X, float Y, float Z, float W)
{
	Row.X = X;
	Row.Y = Y;
	Row.Z = Z;
	Row.W = W;
}

// Packs one layer into its three rows and answers its extent.
float PackLayer(const FVessaStylizeLayer& L, float BurstTime, float BurstDuration, float BurstIntensity,
	FVessaUIStylizeData::FRow* Rows)
{
	FVessaUIStylizeData::FRow& A = Rows[0];
	FVessaUIStylizeData::FRow& B = Rows[1];
	FVessaUIStylizeData::FRow& C = Rows[2];
	switch (L.Type)
	{
	case EVessaStylizeType::CRT:
		// The row layout and the type number in the first place are shared with the shader, so a
		// change here needs the same change there.
		SetRow(A, 1.f, L.ScanlineStrength, L.ScanlineSpacing, L.Curvature);
		SetRow(B, L.PhosphorStrength, L.PhosphorSize, L.FlickerStrength, L.FlickerFrequency);
		return 0.f;
	case EVessaStylizeType::Glitch:
		SetRow(A, 2.f, L.BlockSize, L.BlockShift, L.Rate);
		SetRow(B, L.ColorSplit, L.LineJitter, L.LineDensity, float(L.Seed));
		SetRow(C, BurstTime, BurstDuration, BurstIntensity, L.GlitchIntensity);
		// The extent is the largest shift at combined strength: intensity 1 and burst 0.5 with
		// jitter 2, block shift 4 and colour split 2 give 1.5 * 8 = 12. Negative strengths count
		// as zero.
		return (FMath::Max(L.GlitchIntensity, 0.f) + FMath::Max(BurstIntensity, 0.f))
			* ((L.LineJitter + L.BlockShift) + L.ColorSplit);
	case EVessaStylizeType::ChromaticAberration:
		SetRow(A, 3.f, L.AberrationAmount, L.AberrationMode == EVessaChromaticAberrationMode::Directional ? 1.f : 0.f,
			L.AberrationAngle);
		return L.AberrationAmount;
	case EVessaStylizeType::Halftone:
		SetRow(A, 4.f, L.CellSize, L.ScreenAngle, L.bCMYK ? 1.f : 0.f);
		SetRow(B, L.HalftoneShape == EVessaHalftoneShape::Lines ? 1.f : 0.f, L.PaperColor.R * ByteToUnit,
			L.PaperColor.G * ByteToUnit, L.PaperColor.B * ByteToUnit);
		return L.CellSize;
	case EVessaStylizeType::Dither:
		// Snaps the matrix size to 4 or 8 and keeps at least two levels: size 6 with 1 level is
		// packed as 4 and 2.
		SetRow(A, 5.f, L.MatrixSize < 8 ? 4.f : 8.f, L.Levels < 3 ? 2.f : float(L.Levels), L.PixelSize);
		return 0.f;
	case EVessaStylizeType::FilmGrain:
		SetRow(A, 6.f, L.GrainIntensity, L.GrainSize, L.bAnimateGrain ? 1.f : 0.f);
		return 0.f;
	case EVessaStylizeType::Vignette:
		SetRow(A, 7.f, L.VignetteIntensity, L.VignetteRadius, L.VignetteSoftness);
		SetRow(B, L.VignetteRoundness, L.VignetteColor.R * ByteToUnit, L.VignetteColor.G * ByteToUnit,
			L.VignetteColor.B * ByteToUnit);
		return 0.f;
	case EVessaStylizeType::Posterize:
		SetRow(A, 8.f, L.Levels < 3 ? 2.f : float(L.Levels), 0.f, 0.f);
		return 0.f;
	case EVessaStylizeType::None:
		break;
	}
	return 0.f;
}
} // namespace

void PackStylizeLayers(const TArray<FVessaStylizeLayer>& Layers, float Opacity, uint8 BlendMode, float BurstTime,
	float BurstDuration, float BurstIntensity, FVessaUIStylizeData& OutData)
{
	// The output is reset in full first, so a reused object keeps no rows from a longer list.
	OutData.LayerCount = 0;
	for (FVessaUIStylizeData::FRow& Row : OutData.Rows)
	{
		Row = FVessaUIStylizeData::FRow();
	}
	OutData.CaptureMargin = 0.f;
	OutData.EffectBlendMode = BlendMode;
	// A value that is no number reads as none: the comparisons alone would let it through.
	OutData.Opacity = Opacity > 0.f ? (Opacity > 1.f ? 1.f : Opacity) : 0.f;

	for (const FVessaStylizeLayer& Layer : Layers)
	{
		const uint8 TypeNumber = uint8(Layer.Type);
		// Skipped layers take no block, so the packed ones stay adjacent and in order. Type
		// numbers above 8 have no packing, and layers past MaxLayers are dropped.
		if (!Layer.bEnabled || Layer.Type == EVessaStylizeType::None || TypeNumber > 8
			|| OutData.LayerCount >= FVessaUIStylizeData::MaxLayers)
		{
			continue;
		}
		FVessaUIStylizeData::FRow* Rows = &OutData.Rows[OutData.LayerCount * FVessaUIStylizeData::RowsPerLayer];
		// The rows a kind does not fill read as (0, 0, 0, 1); the kind's own rows are written whole.
		for (int32 R = 0; R < FVessaUIStylizeData::RowsPerLayer; ++R) Rows[R].W = 1.f;
		const float Extent = PackLayer(Layer, BurstTime, BurstDuration, BurstIntensity, Rows);
		++OutData.LayerCount;
		// Margins add up because each layer may displace what the one before it produced; a
		// negative extent does not shrink the total.
		OutData.CaptureMargin += FMath::Max(Extent, 0.f);
	}
}

bool IsTransactionalNotTransient(const UObject* Object)
{
	// Null answers false.
	return Object && Object->HasAnyFlags(RF_Transactional) && !Object->HasAnyFlags(RF_Transient);
}
} // namespace VessaGUI
