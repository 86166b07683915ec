#pragma once
// The shared writers that turn an image description into a visual's triangles. Each resizes the
// geometry's arrays, writes only the channels whose change flag is set (triangles, positions,
// UVs, colours), snaps positions to screen pixels where the widget asks for it and fills default
// normals and tangents when the canvas wants them. They validate nothing: callers pass sprite
// sizes that are positive wherever padding or tiling divides by them.
#include "CoreMinimal.h"
#include "Assets/VessaUISpriteInfo.h"
#include "Math/Box2D.h"
#include "Visuals/VessaUIGeometry.h"

class UVessaCanvas;
class UVessaVisual;

struct VESSAGUI_API FVessaUIImageGeometry
{
	static void BuildSimpleQuad(FVessaUIGeometry& G, float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& Sprite,
		UVessaCanvas* Canvas, const UVessaVisual* Visual, FColor Color, bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged,
		bool bVertexColorChanged);
	static void BuildSliced(FVessaUIGeometry& G, bool bFillCenter, float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& Sprite,
		UVessaCanvas* Canvas, const UVessaVisual* Visual, FColor Color, float PixelsPerUnitMultiplier, bool bTriangleChanged, bool bVertexPositionChanged,
		bool bVertexUVChanged, bool bVertexColorChanged);
	static void BuildTiled(FVessaUIGeometry& G, const FVessaUISpriteInfo& Sprite, UVessaCanvas* Canvas, const UVessaVisual* Visual, float Width,
		float Height, const FVector2f& Pivot, int32 Columns, int32 Rows, float LastColumnWidth, float LastRowHeight, FColor Color, bool bTriangleChanged,
		bool bVertexPositionChanged, bool bVertexUVChanged, bool bVertexColorChanged);
	static void BuildFilledLinear(FVessaUIGeometry& G, float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& Sprite, bool bFlip,
		float Amount, bool bHorizontal, UVessaCanvas* Canvas, const UVessaVisual* Visual, FColor Color, bool bTriangleChanged, bool bVertexPositionChanged,
		bool bVertexUVChanged, bool bVertexColorChanged);
	static void BuildFilledRadial90(FVessaUIGeometry& G, float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& Sprite, bool bFlip,
		float Amount, uint8 Origin, UVessaCanvas* Canvas, const UVessaVisual* Visual, FColor Color, bool bTriangleChanged, bool bVertexPositionChanged,
		bool bVertexUVChanged, bool bVertexColorChanged);
	static void BuildFilledRadial180(FVessaUIGeometry& G, float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& Sprite, bool bFlip,
		float Amount, uint8 Origin, UVessaCanvas* Canvas, const UVessaVisual* Visual, FColor Color, bool bTriangleChanged, bool bVertexPositionChanged,
		bool bVertexUVChanged, bool bVertexColorChanged);
	static void BuildFilledRadial360(FVessaUIGeometry& G, float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& Sprite, bool bFlip,
		float Amount, uint8 Origin, UVessaCanvas* Canvas, const UVessaVisual* Visual, FColor Color, bool bTriangleChanged, bool bVertexPositionChanged,
		bool bVertexUVChanged, bool bVertexColorChanged);
	// The rounded-rectangle block's one quad, grown for the outer shadow, the outer extent, the
	// clamp rectangle and the soft edge. UV0 comes from UVSprite, UV2 from BodySprite.
	static void BuildRectBlockQuad(FVessaUIGeometry& G, bool bOuterShadow, const FVector2f& ShadowOffset, float ShadowSize, float ShadowBlur,
		bool bSoftEdge, float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& UVSprite, const FVessaUISpriteInfo& BodySprite,
		UVessaCanvas* Canvas, const UVessaVisual* Visual, FColor Color, bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged,
		bool bVertexColorChanged, float OuterExtent, const FBox2D* ClampRect = nullptr);

	// The tiling a caller passes to BuildTiled: columns and the last column's width (rows and the
	// last row's height likewise) for a rectangle and a tile size.
	static void ComputeTiling(float Length, float TileLength, int32& OutCount, float& OutLast);
	// The rectangle a single quad covers: the widget's, or with padding the part the sprite's
	// visible pixels take of it (Min is left-bottom).
	static FBox2f ComputeDrawRect(float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& Sprite);
	// The offset of the rectangle's centre from its pivot.
	static FVector2f CalculatePivotOffset(float Width, float Height, const FVector2f& Pivot);
	static void InitLocalVertices(FVessaUILocalVertex* Records, int32 Count);
	// Snaps [First, End) of the local positions to screen pixels when the visual, its widget and
	// its render layer allow it.
	static void SnapVerticesToPixels(FVessaUIGeometry& G, int32 First, int32 End, UVessaCanvas* Canvas, const UVessaVisual* Visual);
	// Only the four corners (0, 2, 6, 8) of the radial-360 grid.
	static void SnapRadial360CornersToPixels(FVessaUIGeometry& G, UVessaCanvas* Canvas, const UVessaVisual* Visual);
	static void SnapAllVerticesToPixels(FVessaUIGeometry& G, UVessaCanvas* Canvas, const UVessaVisual* Visual);
};
