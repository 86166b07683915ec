#include "VessaUIDataReading.h"
#include "VessaUIShaderMath.h"

#include <cmath>

namespace VessaUIDataReading
{
namespace
{
// Rows travel as floats: the nearest whole number, so that interpolation noise does not move them.
int32 RowIndexOf(float Value)
{
	return std::isfinite(Value) ? int32(std::lround(Value)) : -1;
}

bool HasRow(const FRHITexture* Texture, int32 Row)
{
	return Texture && Row >= 0 && Row < VessaUIShaderMath::ExtentOf(Texture).Y;
}

float Length2(float X, float Y)
{
	return std::sqrt(X * X + Y * Y);
}
} // namespace

FVector4f WidgetKindTexel(const FRHITexture* WidgetData, int32 WidgetRow)
{
	thread_local TDrawRowMemo<FVector4f> Memo RHI_STARTUP_THREAD_LOCAL;
	if (!Memo.Holds(WidgetData, WidgetRow)) Memo.Value = RHIShader::Load(WidgetData, FIntPoint(0, WidgetRow));
	return Memo.Value;
}

int32 WidgetRowOf(float UV1X)
{
	return RowIndexOf(UV1X);
}

float ClipRowOf(const FRHITexture* WidgetData, int32 WidgetRow)
{
	if (!HasRow(WidgetData, WidgetRow)) return 0.f;
	return RHIShader::Load(WidgetData, FIntPoint(ClipRowColumn, WidgetRow)).X;
}

FVector3f CanvasPosition(const FRHITexture* LayerTable, const FRHITexture* WidgetData, int32 WidgetRow, const FVector3f& Position)
{
	if (!HasRow(WidgetData, WidgetRow)) return Position;
	// Row 0 of the table is the identity and stands for no layer.
	const int32 LayerRow = RowIndexOf(RHIShader::Load(WidgetData, FIntPoint(LayerRowColumn, WidgetRow)).X);
	if (LayerRow <= 0 || !HasRow(LayerTable, LayerRow)) return Position;
	const FVector4f P(Position.X, Position.Y, Position.Z, 1.f);
	auto Column = [&](int32 K) {
		const FVector4f C = RHIShader::Load(LayerTable, FIntPoint(K, LayerRow));
		return P.X * C.X + P.Y * C.Y + P.Z * C.Z + P.W * C.W;
	};
	return FVector3f(Column(0), Column(1), Column(2));
}

int32 ReadClipRow(const FRHITexture* ClipData, int32 Row, FVector4f (&OutTexels)[VessaUIClip::MaskRowTexels])
{
	if (!HasRow(ClipData, Row)) return 0;
	const int32 Width = FMath::Min(VessaUIShaderMath::ExtentOf(ClipData).X, VessaUIClip::MaskRowTexels);
	int32 Count = 0;
	for (int32 Level = 0; Level < VessaUIClip::MaxLevels && Count + 5 <= Width; ++Level)
	{
		// Texel 3 of a level ends in 1; the zeros after the last level end the row.
		const FVector4f Sizes = RHIShader::Load(ClipData, FIntPoint(Count + 3, Row));
		if (Sizes.W != 1.f) break;
		const bool bBlock = Sizes.Z != 0.f;
		const int32 LevelTexels = bBlock ? 9 : 5;
		if (Count + LevelTexels > Width) break;
		for (int32 K = 0; K < LevelTexels; ++K)
		{
			OutTexels[Count + K] = K == 3 ? Sizes : RHIShader::Load(ClipData, FIntPoint(Count + K, Row));
		}
		Count += LevelTexels;
	}
	// A row that ends early ends with a terminator, so that the level reader stops there.
	if (Count + 5 <= VessaUIClip::MaskRowTexels)
	{
		for (int32 K = 0; K < 5; ++K) OutTexels[Count + K] = FVector4f(0.f, 0.f, 0.f, 0.f);
	}
	return Count;
}

float ClipCoverage(const FVector4f* Texels, int32 NumTexels, const FVector3f& Point, const FVector3f& DDX, const FVector3f& DDY,
	const FClipMasks& Masks)
{
	auto Sample = [&Masks](int32 Slot, const FVector2f& UV, FLinearColor& OutColor) {
		const int32 S = Slot == 1 ? 1 : 0;
		if (!Masks.Texture[S]) return false;
		OutColor = RHIShader::ToColor(RHIShader::SampleLevel(Masks.Texture[S], Masks.Sampler[S], UV, 0.f));
		return true;
	};
	float Coverage = 1.f;
	int32 Texel = 0;
	VessaUIClip::FVessaClipLevelShading Level;
	FVector2f LevelPoint;
	for (int32 Count = 0; Count < VessaUIClip::MaxLevels && Coverage > 0.f; ++Count)
	{
		const int32 First = Texel;
		if (!VessaUIClip::ReadRowLevel(Texels, NumTexels, Texel, Point, Level, LevelPoint)) break;
		// One screen pixel measured in the level's plane: the longer of the two pixel steps.
		const FVector4f& AxisX = Texels[First + 1];
		const FVector4f& AxisY = Texels[First + 2];
		auto Step = [&](const FVector3f& D) {
			return Length2(AxisX.X * D.X + AxisX.Y * D.Y + AxisX.Z * D.Z, AxisY.X * D.X + AxisY.Y * D.Y + AxisY.Z * D.Z);
		};
		const float PixelSize = FMath::Max(Step(DDX), Step(DDY));
		Coverage *= VessaUIClip::LevelCoverage(Level, LevelPoint, PixelSize, Sample);
	}
	return Coverage;
}

namespace
{
struct FClipRowTexels
{
	FVector4f Texels[VessaUIClip::MaskRowTexels];
	int32 Count = 0;
};
} // namespace

const FVector4f* ClipRowTexels(const FRHITexture* ClipData, float RowValue, int32& OutNumTexels)
{
	OutNumTexels = 0;
	const int32 Row = RowIndexOf(RowValue);
	if (Row <= 0) return nullptr;
	thread_local TDrawRowMemo<FClipRowTexels> Memo RHI_STARTUP_THREAD_LOCAL;
	FClipRowTexels& Read = Memo.Value;
	if (!Memo.Holds(ClipData, Row))
	{
		Read.Count = ReadClipRow(ClipData, Row, Read.Texels);
		// A row that fills the texture's width has no room for its terminator; what follows its
		// last level reads as the end of the row all the same.
		for (int32 K = Read.Count; K < FMath::Min(Read.Count + 5, int32(VessaUIClip::MaskRowTexels)); ++K) Read.Texels[K] = FVector4f(0.f, 0.f, 0.f, 0.f);
	}
	if (Read.Count == 0) return nullptr;
	OutNumTexels = FMath::Min(Read.Count + 5, int32(VessaUIClip::MaskRowTexels));
	return Read.Texels;
}

float ClipRowCoverage(const FRHITexture* ClipData, float RowValue, const FVector3f& Point, const FVector3f& DDX, const FVector3f& DDY,
	const FClipMasks& Masks)
{
	int32 NumTexels = 0;
	const FVector4f* Texels = ClipRowTexels(ClipData, RowValue, NumTexels);
	if (!Texels) return 1.f;
	return ClipCoverage(Texels, NumTexels, Point, DDX, DDY, Masks);
}
} // namespace VessaUIDataReading
