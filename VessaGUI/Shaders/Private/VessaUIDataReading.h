#pragma once
// What the UI's shaders read of the data textures a canvas keeps beside its vertices:
// - the render-layer table: a vertex under a render layer is stored in its layer's own space, and
//   the layer's row (three texels, the columns of an affine matrix) brings it into the canvas, so
//   a moving layer only rewrites its row;
// - the clip data texture: a widget's clip chain as one row of levels (VessaUIClipShading lays
//   the row out and evaluates a level), read at the pixel's point in the canvas and softened by one
//   pixel of that level, while the widget hit test reads the same row with hard edges.
#include "RHIShader.h"
#include "VessaUIClipShading.h"
#include "VessaUIDrawMemo.h"

namespace VessaUIDataReading
{
using VessaUIShaderMemo::TDrawRowMemo;

// Texel 0 of a widget-data row (its render kind and paint row), as RHIShader::Load reads it.
FVector4f WidgetKindTexel(const FRHITexture* WidgetData, int32 WidgetRow);

// The column of the widget-data row that names the widget's clip row, and the one that names its
// render layer's row.
constexpr int32 ClipRowColumn = 1;
constexpr int32 LayerRowColumn = 15;

// The widget-data row a vertex names in UV1.x, or -1 when it names none.
int32 WidgetRowOf(float UV1X);

// The row of the clip data texture that clips a widget-data row's element (0: none).
float ClipRowOf(const FRHITexture* WidgetData, int32 WidgetRow);

// The canvas-space position of a vertex: unchanged unless its widget-data row names a row of the
// render-layer table, whose matrix then carries it out of its layer.
FVector3f CanvasPosition(const FRHITexture* LayerTable, const FRHITexture* WidgetData, int32 WidgetRow, const FVector3f& Position);

// The texels of one clip-data row up to its last level; the number read.
int32 ReadClipRow(const FRHITexture* ClipData, int32 Row, FVector4f (&OutTexels)[VessaUIClip::MaskRowTexels]);

// The clip masks a row's textured levels sample, by slot.
struct FClipMasks
{
	const FRHITexture* Texture[2] = {nullptr, nullptr};
	const FRHISamplerState* Sampler[2] = {nullptr, nullptr};
};

// The product of the coverages of a row's levels at a canvas point whose screen-pixel steps are
// DDX and DDY (in canvas units): each level's edge is softened over one pixel of its own plane.
float ClipCoverage(const FVector4f* Texels, int32 NumTexels, const FVector3f& Point, const FVector3f& DDX, const FVector3f& DDY,
	const FClipMasks& Masks);

// The texels of the clip-data row named by RowValue, up to its last level and the terminator
// after it, kept for the draw; null when the row clips nothing.
const FVector4f* ClipRowTexels(const FRHITexture* ClipData, float RowValue, int32& OutNumTexels);

// The same for the row named by RowValue (a float as the data rows carry it; 0 or less: no clip).
float ClipRowCoverage(const FRHITexture* ClipData, float RowValue, const FVector3f& Point, const FVector3f& DDX, const FVector3f& DDY,
	const FClipMasks& Masks);

// The clip of an element drawn alone (post-process output, backdrop composites): its row is named
// in UV1.x (interpolant 0's Z) and its canvas point comes in interpolant CanvasInterpolant; the
// parameters carry the clip data texture and the two masks under the UI's names.
template <typename TParameters>
float ElementClipCoverage(const TParameters& P, const FPixelShaderInput& In, int32 CanvasInterpolant)
{
	if (CanvasInterpolant >= In.NumInterpolants) return 1.f;
	const FVector4f Point = In.Get(CanvasInterpolant);
	const FVector4f& DX = In.DDX[CanvasInterpolant];
	const FVector4f& DY = In.DDY[CanvasInterpolant];
	FClipMasks Masks;
	Masks.Texture[0] = P.VessaUI_MaskTex0;
	Masks.Texture[1] = P.VessaUI_MaskTex1;
	Masks.Sampler[0] = P.VessaUI_MaskTexSampler0;
	Masks.Sampler[1] = P.VessaUI_MaskTexSampler1;
	return ClipRowCoverage(P.ClipDataTex, In.Get(0).Z, FVector3f(Point.X, Point.Y, Point.Z), FVector3f(DX.X, DX.Y, DX.Z),
		FVector3f(DY.X, DY.Y, DY.Z), Masks);
}
} // namespace VessaUIDataReading
