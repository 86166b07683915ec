/*
 * Turns a sprite description, a draw type and fill settings into a call on one of the image
 * geometry builders, and decides how much of a visual to rebuild when its fill settings change.
 * Build takes size, pivot and canvas from the visual's widget, so a visual without a widget
 * produces nothing. The two mark functions act only on Filled images, because Build passes the
 * fill to no other draw type. No state is kept here.
 */
#include "VessaImageVisualGeometry.h"
#include "Core/VessaWidget.h"
#include "Geometry/VessaUIImageGeometry.h"
#include "Visuals/VessaVisualBatchMesh.h"

namespace VessaImageVisuals
{
void Build(UVessaVisualBatchMesh& Visual, FVessaUIGeometry& G, EVessaUISpriteDrawType DrawType, const FVessaUISpriteInfo& Info,
	float PixelsPerUnitMultiplier, const FFill& Fill, bool bTriangles, bool bPositions, bool bUVs, bool bColors, const FColor* InColor)
{
	UVessaWidget* Widget = Visual.GetWidget();
	if (!Widget)
	{
		return;
	}
	const float W = Widget->GetWidth();
	const float H = Widget->GetHeight();
	const FVector2f Pivot(static_cast<float>(Widget->GetPivot().X), static_cast<float>(Widget->GetPivot().Y));
	UVessaCanvas* Canvas = Widget->GetRenderCanvas();
	// A caller's colour replaces the visual's final colour outright; the two are not combined.
	const FColor Color = InColor ? *InColor : Visual.GetFinalColor();
	switch (DrawType)
	{
	case EVessaUISpriteDrawType::Sliced:
	case EVessaUISpriteDrawType::SlicedFrame:
		// Without a border there is nothing to slice, so both sliced types drop through to the
		// plain quad and PixelsPerUnitMultiplier goes unused.
		if (Info.HasBorder())
		{
			FVessaUIImageGeometry::BuildSliced(G, DrawType == EVessaUISpriteDrawType::Sliced, W, H, Pivot, Info, Canvas, &Visual, Color,
				PixelsPerUnitMultiplier, bTriangles, bPositions, bUVs, bColors);
			return;
		}
		[[fallthrough]];
	case EVessaUISpriteDrawType::Normal:
		FVessaUIImageGeometry::BuildSimpleQuad(G, W, H, Pivot, Info, Canvas, &Visual, Color, bTriangles, bPositions, bUVs, bColors);
		return;
	case EVessaUISpriteDrawType::Filled:
		switch (Fill.Method)
		{
		case EVessaUISpriteFillMethod::Horizontal:
		case EVessaUISpriteFillMethod::Vertical:
			FVessaUIImageGeometry::BuildFilledLinear(G, W, H, Pivot, Info, Fill.bFlip, Fill.Amount, Fill.Method == EVessaUISpriteFillMethod::Horizontal,
				Canvas, &Visual, Color, bTriangles, bPositions, bUVs, bColors);
			return;
		case EVessaUISpriteFillMethod::Radial90:
			FVessaUIImageGeometry::BuildFilledRadial90(G, W, H, Pivot, Info, Fill.bFlip, Fill.Amount, Fill.Origin, Canvas, &Visual, Color, bTriangles,
				bPositions, bUVs, bColors);
			return;
		case EVessaUISpriteFillMethod::Radial180:
			FVessaUIImageGeometry::BuildFilledRadial180(G, W, H, Pivot, Info, Fill.bFlip, Fill.Amount, Fill.Origin, Canvas, &Visual, Color, bTriangles,
				bPositions, bUVs, bColors);
			return;
		case EVessaUISpriteFillMethod::Radial360:
			FVessaUIImageGeometry::BuildFilledRadial360(G, W, H, Pivot, Info, Fill.bFlip, Fill.Amount, Fill.Origin, Canvas, &Visual, Color, bTriangles,
				bPositions, bUVs, bColors);
			return;
		}
		// A fill method outside the cases above leaves the geometry as it was.
		return;
	default:
		return;
	}
}

// Build does not pass the origin to horizontal and vertical fills, so a new origin marks nothing
// for them. Radial90 asks for a partial update, while Radial180 and Radial360 set every flag.
void MarkFillOriginChanged(UVessaVisualBatchMesh& Visual, EVessaUISpriteDrawType DrawType, EVessaUISpriteFillMethod Method)
{
	if (DrawType != EVessaUISpriteDrawType::Filled)
	{
		return;
	}
	switch (Method)
	{
	case EVessaUISpriteFillMethod::Radial90: Visual.MarkVerticesDirty(false, true, true, false); break;
	case EVessaUISpriteFillMethod::Radial180:
	case EVessaUISpriteFillMethod::Radial360: Visual.MarkVerticesDirty(true, true, true, true); break;
	default: break;
	}
}

void MarkFillShapeChanged(UVessaVisualBatchMesh& Visual, EVessaUISpriteDrawType DrawType)
{
	if (DrawType == EVessaUISpriteDrawType::Filled)
	{
		Visual.MarkVerticesDirty(false, true, true, false);
	}
}
}
