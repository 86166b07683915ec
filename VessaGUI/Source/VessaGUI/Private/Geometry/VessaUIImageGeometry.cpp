/*
 * Fills the vertex, attribute and index arrays of a UI image for its drawing styles: plain,
 * sliced, tiled, partly filled, and a block with room for a shadow. Each builder calls Prepare to
 * size the arrays and, if the triangles changed, write the indices; it stops there when nothing
 * else changed. Otherwise it writes corner positions from ComputeQuadRect, snaps them to pixels,
 * writes UVs and finishes with colours. The flags bTriangles, bPositions, bUVs and bColors say
 * what changed. Unflagged data mostly stays as an earlier call left it, so the first build of a
 * geometry should pass all four.
 */
#include "Geometry/VessaUIImageGeometry.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaCanvasPixelSnapping.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
struct FQuadRect
{
	float Left = 0.0f;
	float Right = 0.0f;
	float Bottom = 0.0f;
	float Top = 0.0f;
};

// The rectangle every single quad covers: the widget's rectangle, or with padding only the part
// the sprite's visible pixels take of it.
FQuadRect ComputeQuadRect(float W, float H, const FVector2f& Pivot, const FVessaUISpriteInfo& Sprite)
{
	// The pivot sits at the local origin: pivot 0 puts the centre at W / 2, so the rectangle runs
	// from 0 to W, and pivot 0.5 centres it on 0.
	float Cx = (0.5f - Pivot.X) * W;
	float Cy = (0.5f - Pivot.Y) * H;
	float Hx = W / 2.0f;
	float Hy = H / 2.0f;
	if (Sprite.HasPadding())
	{
		// Sx is local units per sprite pixel, with the padding counted in the full size. With W
		// 200, sprite width 80, left padding 20 and right padding 0, the full size is 100 and Sx
		// is 2. The half width becomes 80 and the centre moves by 80 - 100 + 40 = 20, so at pivot
		// 0.5 the quad runs from -60 to 100.
		const float Sx = W / float(uint16(int32(Sprite.Padding.Left + float(Sprite.Width) + Sprite.Padding.Right)));
		const float Sy = H / float(uint16(int32(float(Sprite.Height) + Sprite.Padding.Top + Sprite.Padding.Bottom)));
		Hx = Sx * float(Sprite.Width) * 0.5f;
		Hy = Sy * float(Sprite.Height) * 0.5f;
		Cx += Hx - W * 0.5f + Sx * Sprite.Padding.Left;
		Cy += Hy - H * 0.5f + Sy * Sprite.Padding.Bottom;
	}
	return FQuadRect{Cx - Hx, Cx + Hx, Cy - Hy, Cy + Hy};
}

// The image lies in the local YZ plane: the 2D X goes into Y, the 2D Y into Z, and the depth stays
// 0. PlanePos reads the pair back in the same order.
void SetPosition(FVessaUIGeometry& G, int32 I, float X, float Y) { G.LocalVertices[I].Position = FVector3f(0.0f, X, Y); }

void WriteQuadIndices(uint16* Out, uint16 Base)
{
	// Corners are 0 bottom-left, 1 bottom-right, 2 top-left and 3 top-right. Both triangles run
	// counter-clockwise and share the diagonal from 0 to 3.
	const uint16 Pattern[6] = {0, 3, 2, 0, 1, 3};
	for (int32 i = 0; i < 6; ++i)
	{
		Out[i] = uint16(Base + Pattern[i]);
	}
}

void WriteQuadPositions(FVessaUIGeometry& G, int32 Base, const FQuadRect& R)
{
	SetPosition(G, Base + 0, R.Left, R.Bottom);
	SetPosition(G, Base + 1, R.Right, R.Bottom);
	SetPosition(G, Base + 2, R.Left, R.Top);
	SetPosition(G, Base + 3, R.Right, R.Top);
}

// The simple quad's corner UVs: V runs downward, so the bottom edge takes MaxUV.Y.
void QuadUVs(const FVessaUISpriteInfo& S, FVector2f Out[4])
{
	Out[0] = FVector2f(S.MinUV.X, S.MaxUV.Y);
	Out[1] = FVector2f(S.MaxUV.X, S.MaxUV.Y);
	Out[2] = FVector2f(S.MinUV.X, S.MinUV.Y);
	Out[3] = FVector2f(S.MaxUV.X, S.MinUV.Y);
}

void WriteQuadUVs(FVessaUIGeometry& G, int32 Base, const FVessaUISpriteInfo& S)
{
	FVector2f UV[4];
	QuadUVs(S, UV);
	for (int32 i = 0; i < 4; ++i)
	{
		G.VertexAttributes[Base + i].UV0 = UV[i];
	}
}

// Covers the whole attribute array, so in a builder it has to run after Prepare has sized it.
void WriteColor(FVessaUIGeometry& G, FColor Color)
{
	for (FVessaUIVertexAttribute& A : G.VertexAttributes)
	{
		A.Color = Color;
	}
}

void WriteDefaultNormals(FVessaUIGeometry& G, UVessaCanvas* Canvas)
{
	// The values are constants, written only when the canvas asks for normals; the same query
	// later decides whether they are packed into the attributes.
	if (!IsValid(Canvas) || !Canvas->GetActualRequireNormalAndTangent())
	{
		return;
	}
	for (FVessaUILocalVertex& L : G.LocalVertices)
	{
		L.Normal = FVector3f(-1.0f, 0.0f, 0.0f);
		L.Tangent = FVector3f(0.0f, 1.0f, 0.0f);
	}
}

// Steps 6 and 7 of every builder but the rect block's quad.
void FinishColorAndNormals(FVessaUIGeometry& G, UVessaCanvas* Canvas, FColor Color, bool bColors)
{
	if (bColors)
	{
		WriteColor(G, Color);
	}
	WriteDefaultNormals(G, Canvas);
}

// Steps 1-3 of every builder: the arrays at their counts, the indices when the triangles
// changed, and whether anything else is to be written.
template <typename FIndexWriter>
bool Prepare(FVessaUIGeometry& G, int32 Vertices, int32 Indices, bool bTriangles, bool bPositions, bool bUVs, bool bColors, FIndexWriter&& WriteIndices)
{
	// The arrays are sized on each call whatever the flags say, but index values are written only
	// with bTriangles. A caller that changes the index count must pass bTriangles too, or the
	// added entries get no pattern. SetNum keeps the elements that remain, which lets unflagged
	// positions, UVs and colours survive.
	G.Indices.SetNum(Indices);
	if (bTriangles)
	{
		WriteIndices(G.Indices.GetData());
	}
	G.LocalVertices.SetNum(Vertices);
	G.VertexAttributes.SetNum(Vertices);
	// False when at most the triangles changed; the builders then return without writing vertex
	// data.
	return bPositions || bUVs || bColors;
}

FVector2f Lerp(const FVector2f& A, const FVector2f& B, float T) { return FVector2f(A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T); }
FVector2f Mid(const FVector2f& A, const FVector2f& B) { return FVector2f((A.X + B.X) * 0.5f, (A.Y + B.Y) * 0.5f); }
FVector2f PlanePos(const FVessaUIGeometry& G, int32 I) { return FVector2f(G.LocalVertices[I].Position.Y, G.LocalVertices[I].Position.Z); }

// Moves the vertices a radial sweep has not reached onto the moving point: the end of segment
// Segment and of every later one along Path. Positions and UVs each follow their own corners, so
// either can be written alone.
void ApplySweep(FVessaUIGeometry& G, const int32* Path, int32 NumPoints, int32 Segment, float Fraction, bool bPositions, bool bUVs)
{
	// Vertices beyond the moving point all land on it, so their triangles shrink to no area and
	// the indices need no change as the amount moves. Path 1, 3, 2 with segment 0 and fraction 0.5
	// puts corners 3 and 2 halfway between 1 and 3.
	const int32 From = Path[Segment];
	const int32 To = Path[Segment + 1];
	if (bPositions)
	{
		// Both ends are read before the loop, since its first write goes to To itself.
		const FVector2f P = Lerp(PlanePos(G, From), PlanePos(G, To), Fraction);
		for (int32 i = Segment + 1; i < NumPoints; ++i)
		{
			SetPosition(G, Path[i], P.X, P.Y);
		}
	}
	if (bUVs)
	{
		const FVector2f UV = Lerp(G.VertexAttributes[From].UV0, G.VertexAttributes[To].UV0, Fraction);
		for (int32 i = Segment + 1; i < NumPoints; ++i)
		{
			G.VertexAttributes[Path[i]].UV0 = UV;
		}
	}
}

// The simple quad's corners counter-clockwise from the bottom-left.
constexpr int32 QuadRing[4] = {0, 1, 3, 2};

void SnapRange(FVessaUIGeometry& G, const int32* Indices, int32 Count, UVessaCanvas* Canvas, const UVessaVisual* Visual);
}

// Helpers --------------------------------------------------------------------------------------

void FVessaUIGeometry::SetVertexColor(FColor InColor) { WriteColor(*this, InColor); }

// Gives callers the rectangle the builders start from, before pixel snapping moves its corners.
FBox2f FVessaUIImageGeometry::ComputeDrawRect(float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& Sprite)
{
	const FQuadRect R = ComputeQuadRect(Width, Height, Pivot, Sprite);
	return FBox2f(FVector2f(R.Left, R.Bottom), FVector2f(R.Right, R.Top));
}

void FVessaUIImageGeometry::ComputeTiling(float Length, float TileLength, int32& OutCount, float& OutLast)
{
	// The negated comparisons send NaN here too, along with zero and negative lengths.
	if (!(Length > 0.0f) || !(TileLength > 0.0f))
	{
		OutCount = 0;
		OutLast = 0.0f;
		return;
	}
	// A length of 250 over tiles of 100 gives 2.5: count 3 and a last tile of 50. An exact fit of
	// 200 gives count 3 as well, with a last tile of 0, which BuildTiled turns into a quad without
	// area.
	const float Tiles = Length / TileLength;
	const float Whole = std::trunc(Tiles);
	// A tile far smaller than the length must not overflow the count; such a count is refused
	// when the tiles are built.
	OutCount = Whole < 2147483520.0f ? int32(Whole) + 1 : INT32_MAX;
	OutLast = (Tiles - Whole) * TileLength;
}

// The same centre that ComputeQuadRect finds for a sprite without padding.
FVector2f FVessaUIImageGeometry::CalculatePivotOffset(float Width, float Height, const FVector2f& Pivot)
{
	return FVector2f((0.5f - Pivot.X) * Width, (0.5f - Pivot.Y) * Height);
}

// Sets the same normal and tangent as WriteDefaultNormals, but without asking a canvas. Records
// must point at no fewer than Count elements; a count of 0 writes nothing.
void FVessaUIImageGeometry::InitLocalVertices(FVessaUILocalVertex* Records, int32 Count)
{
	for (int32 i = 0; i < Count; ++i)
	{
		Records[i].Position = FVector3f(0.0f, 0.0f, 0.0f);
		Records[i].Normal = FVector3f(-1.0f, 0.0f, 0.0f);
		Records[i].Tangent = FVector3f(0.0f, 1.0f, 0.0f);
	}
}

// Snapping -------------------------------------------------------------------------------------

namespace
{
void SnapRange(FVessaUIGeometry& G, const int32* Indices, int32 Count, UVessaCanvas* Canvas, const UVessaVisual* Visual)
{
	(void)Canvas;
	// Snapping needs a visual that uses it, a widget whose hierarchy allows it and a grid that
	// could be set up. If one is lacking, the vertices stay as written.
	if (!Visual || !Visual->UsesPixelSnappedVertices())
	{
		return;
	}
	UVessaWidget* Widget = Visual->GetWidget();
	FVessaCanvasPixelGrid Grid;
	if (!Widget || !Widget->GetPixelSnappingInHierarchy() || !Grid.Init(Widget))
	{
		return;
	}
	for (int32 n = 0; n < Count; ++n)
	{
		// Without an index list the first Count vertices are taken in order.
		const int32 I = Indices ? Indices[n] : n;
		if (I >= G.LocalVertices.Num())
		{
			continue;
		}
		FVector3f& L = G.LocalVertices[I].Position;
		L = Grid.Snap(L);
	}
}
}

void FVessaUIImageGeometry::SnapVerticesToPixels(FVessaUIGeometry& G, int32 First, int32 End, UVessaCanvas* Canvas, const UVessaVisual* Visual)
{
	// End is exclusive and cut to the array size, so a caller may overshoot. When First is not
	// below Last the list stays empty, and the count of 0 keeps SnapRange from touching a vertex.
	// First must not be negative.
	const int32 Last = FMath::Min(End, G.LocalVertices.Num());
	TArray<int32> Range;
	for (int32 i = First; i < Last; ++i)
	{
		Range.Add(i);
	}
	SnapRange(G, Range.GetData(), Range.Num(), Canvas, Visual);
}

void FVessaUIImageGeometry::SnapRadial360CornersToPixels(FVessaUIGeometry& G, UVessaCanvas* Canvas, const UVessaVisual* Visual)
{
	// These are the corners of the 3 x 3 vertex grid. The middles are left out because the builder
	// derives them from the snapped corners; snapped on their own they could leave the line
	// between them.
	const int32 Corners[4] = {0, 2, 6, 8};
	SnapRange(G, Corners, 4, Canvas, Visual);
}

void FVessaUIImageGeometry::SnapAllVerticesToPixels(FVessaUIGeometry& G, UVessaCanvas* Canvas, const UVessaVisual* Visual)
{
	SnapRange(G, nullptr, G.LocalVertices.Num(), Canvas, Visual);
}

// Builders -------------------------------------------------------------------------------------

void FVessaUIImageGeometry::BuildSimpleQuad(FVessaUIGeometry& G, float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& Sprite,
	UVessaCanvas* Canvas, const UVessaVisual* Visual, FColor Color, bool bTriangles, bool bPositions, bool bUVs, bool bColors)
{
	// Set before the early return, so the layout is recorded even when only the triangles changed.
	G.QuadLayout = EVessaUIQuadLayout::SimpleQuad;
	if (!Prepare(G, 4, 6, bTriangles, bPositions, bUVs, bColors, [](uint16* Out) { WriteQuadIndices(Out, 0); }))
	{
		return;
	}
	if (bPositions)
	{
		WriteQuadPositions(G, 0, ComputeQuadRect(Width, Height, Pivot, Sprite));
		SnapVerticesToPixels(G, 0, 4, Canvas, Visual);
	}
	if (bUVs)
	{
		WriteQuadUVs(G, 0, Sprite);
	}
	FinishColorAndNormals(G, Canvas, Color, bColors);
}

void FVessaUIImageGeometry::BuildSliced(FVessaUIGeometry& G, bool bFillCenter, float Width, float Height, const FVector2f& Pivot,
	const FVessaUISpriteInfo& Sprite, UVessaCanvas* Canvas, const UVessaVisual* Visual, FColor Color, float PixelsPerUnitMultiplier, bool bTriangles,
	bool bPositions, bool bUVs, bool bColors)
{
	G.QuadLayout = bFillCenter ? EVessaUIQuadLayout::SlicedWithCenter : EVessaUIQuadLayout::SlicedWithoutCenter;
	// Nine cells of six indices, or eight cells when the centre is left open.
	const int32 NumIndices = bFillCenter ? 54 : 48;
	auto WriteIndices = [bFillCenter](uint16* Out) {
		for (uint16 Row = 0; Row < 3; ++Row)
		{
			const uint16 B = uint16(4 * Row);
			for (uint16 Col = 0; Col < 3; ++Col)
			{
				if (Row == 1 && Col == 1 && !bFillCenter)
				{
					continue;
				}
				const uint16 C = uint16(B + Col);
				// In the 4 x 4 grid the cell's corners are C bottom-left, C + 1 bottom-right, C +
				// 4 top-left and C + 5 top-right, wound as in WriteQuadIndices. The centre cell
				// has C = 5 and gives 5, 10, 9, 5, 6, 10.
				const uint16 Cell[6] = {C, uint16(C + 5), uint16(C + 4), C, uint16(C + 1), uint16(C + 5)};
				for (uint16 V : Cell)
				{
					*Out++ = V;
				}
			}
		}
	};
	if (!Prepare(G, 16, NumIndices, bTriangles, bPositions, bUVs, bColors, WriteIndices))
	{
		return;
	}
	if (bPositions)
	{
		const FQuadRect R = ComputeQuadRect(Width, Height, Pivot, Sprite);
		const float Ppu = PixelsPerUnitMultiplier;
		const float Hx2 = R.Right - R.Left;
		const float Hy2 = R.Top - R.Bottom;
		const float BorderX = (Sprite.Border.Left + Sprite.Border.Right) * Ppu;
		const float BorderY = (Sprite.Border.Bottom + Sprite.Border.Top) * Ppu;
		// Borders wider than the rectangle shrink together so they never overlap.
		const float Kx = Hx2 >= BorderX ? 1.0f : Hx2 / BorderX;
		// Each axis shrinks by its own factor. With a height of 40 and two borders of 30, Ky is 40
		// / 60 and each border takes 20, so the inner rows meet in the middle. Equal sizes take
		// the first branch, which also avoids 0 / 0 when both are zero.
		const float Ky = Hy2 >= BorderY ? 1.0f : Hy2 / BorderY;
		const float Xs[4] = {R.Left, R.Left + Sprite.Border.Left * Kx * Ppu, R.Right - Sprite.Border.Right * Kx * Ppu, R.Right};
		const float Ys[4] = {R.Bottom, R.Bottom + Sprite.Border.Bottom * Ky * Ppu, R.Top - Sprite.Border.Top * Ky * Ppu, R.Top};
		for (int32 Row = 0; Row < 4; ++Row)
		{
			for (int32 Col = 0; Col < 4; ++Col)
			{
				SetPosition(G, 4 * Row + Col, Xs[Col], Ys[Row]);
			}
		}
		SnapVerticesToPixels(G, 0, 16, Canvas, Visual);
	}
	if (bUVs)
	{
		const float Us[4] = {Sprite.MinUV.X, Sprite.BorderMinUV.X, Sprite.BorderMaxUV.X, Sprite.MaxUV.X};
		// Rows count upward while V runs downward, so the list starts with the bottom edge's
		// MaxUV.Y. Kx and Ky play no part here: a shrunken border squeezes its whole strip of the
		// texture.
		const float Vs[4] = {Sprite.MaxUV.Y, Sprite.BorderMaxUV.Y, Sprite.BorderMinUV.Y, Sprite.MinUV.Y};
		for (int32 Row = 0; Row < 4; ++Row)
		{
			for (int32 Col = 0; Col < 4; ++Col)
			{
				G.VertexAttributes[4 * Row + Col].UV0 = FVector2f(Us[Col], Vs[Row]);
			}
		}
	}
	FinishColorAndNormals(G, Canvas, Color, bColors);
}

void FVessaUIImageGeometry::BuildTiled(FVessaUIGeometry& G, const FVessaUISpriteInfo& Sprite, UVessaCanvas* Canvas, const UVessaVisual* Visual,
	float Width, float Height, const FVector2f& Pivot, int32 Columns, int32 Rows, float LastColumnWidth, float LastRowHeight, FColor Color,
	bool bTriangles, bool bPositions, bool bUVs, bool bColors)
{
	// Indices are 16 bits wide, so one geometry addresses at most 16,383 quads; past that they
	// would wrap onto the first tiles and draw stray triangles across the widget.
	constexpr int64 MaxTiles = 65535 / 4;
	// Multiplied in 64 bits because ComputeTiling can return INT32_MAX for either axis. 127 x 129
	// is 16,383 tiles and is built, with 65,531 as its highest index; 128 x 128 is 16,384 and is
	// refused.
	if (int64(FMath::Max(Columns, 0)) * int64(FMath::Max(Rows, 0)) > MaxTiles)
	{
		UE_LOG(LogVessaGUI, Warning, TEXT("%s: %d x %d tiles need more vertices than one UI element can draw; the tiles are left out."),
			Visual ? *Visual->GetPathDisplayName() : TEXT("A tiled image"), Columns, Rows);
		// Zero counts still go through Prepare, which empties the arrays, so tiles of an earlier
		// build do not stay in the geometry.
		Columns = 0;
		Rows = 0;
	}
	// Negative counts become 0 here, and the check above keeps the product within 32 bits.
	const int32 Tiles = FMath::Max(Columns, 0) * FMath::Max(Rows, 0);
	auto WriteIndices = [Tiles](uint16* Out) {
		for (int32 T = 0; T < Tiles; ++T)
		{
			WriteQuadIndices(Out + 6 * T, uint16(4 * T));
		}
	};
	if (!Prepare(G, 4 * Tiles, 6 * Tiles, bTriangles, bPositions, bUVs, bColors, WriteIndices))
	{
		return;
	}
	// One tile measures the sprite's pixel size in local units. The counts and last sizes must
	// have been worked out with the same tile size, or the last tile will not end at the
	// rectangle's edge.
	const float TileW = float(Sprite.Width);
	const float TileH = float(Sprite.Height);
	if (bPositions)
	{
		const FQuadRect R = ComputeQuadRect(Width, Height, Pivot, Sprite);
		for (int32 Row = 0; Row < Rows; ++Row)
		{
			const float Y0 = R.Bottom + float(Row) * TileH;
			// Tiles are laid from the bottom-left, so the cut ones fall at the top and right. With
			// a height of 250 and tiles of 100 the rows start 0, 100 and 200 above the bottom, and
			// a LastRowHeight of 50 ends the last one at 250.
			const float Y1 = Y0 + (Row == Rows - 1 ? LastRowHeight : TileH);
			for (int32 Col = 0; Col < Columns; ++Col)
			{
				const float X0 = R.Left + float(Col) * TileW;
				const float X1 = X0 + (Col == Columns - 1 ? LastColumnWidth : TileW);
				WriteQuadPositions(G, 4 * (Row * Columns + Col), FQuadRect{X0, X1, Y0, Y1});
			}
		}
		SnapVerticesToPixels(G, 0, 4 * Tiles, Canvas, Visual);
	}
	if (bUVs)
	{
		// The tile repeats the area inside the sprite's borders, not the whole sprite.
		const float U0 = Sprite.BorderMinUV.X;
		const float U1 = Sprite.BorderMaxUV.X;
		const float V0 = Sprite.BorderMaxUV.Y;
		const float V1 = Sprite.BorderMinUV.Y;
		// A cut tile shows the matching part of the image instead of squeezing all of it.
		const float UCut = U0 + (U1 - U0) * LastColumnWidth / TileW;
		// With V0 = 1, V1 = 0 and a last row of 25 out of 100, VCut is 0.75: the tile shows the
		// image's lower quarter at its normal scale.
		const float VCut = V0 + (V1 - V0) * LastRowHeight / TileH;
		for (int32 Row = 0; Row < Rows; ++Row)
		{
			const float Top = Row == Rows - 1 ? VCut : V1;
			for (int32 Col = 0; Col < Columns; ++Col)
			{
				const float Right = Col == Columns - 1 ? UCut : U1;
				// The same tile numbering as for the positions and indices; the three must agree.
				const int32 B = 4 * (Row * Columns + Col);
				G.VertexAttributes[B + 0].UV0 = FVector2f(U0, V0);
				G.VertexAttributes[B + 1].UV0 = FVector2f(Right, V0);
				G.VertexAttributes[B + 2].UV0 = FVector2f(U0, Top);
				G.VertexAttributes[B + 3].UV0 = FVector2f(Right, Top);
			}
		}
	}
	FinishColorAndNormals(G, Canvas, Color, bColors);
}

void FVessaUIImageGeometry::BuildFilledLinear(FVessaUIGeometry& G, float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& Sprite,
	bool bFlip, float Amount, bool bHorizontal, UVessaCanvas* Canvas, const UVessaVisual* Visual, FColor Color, bool bTriangles, bool bPositions,
	bool bUVs, bool bColors)
{
	if (!Prepare(G, 4, 6, bTriangles, bPositions, bUVs, bColors, [](uint16* Out) { WriteQuadIndices(Out, 0); }))
	{
		return;
	}
	const float A = Amount;
	if (bPositions)
	{
		WriteQuadPositions(G, 0, ComputeQuadRect(Width, Height, Pivot, Sprite));
		SnapVerticesToPixels(G, 0, 4, Canvas, Visual);
		// The edges are read back after snapping so that the standing edge keeps its pixel
		// position. The moving edge is set afterwards and is not snapped, so it can follow Amount
		// in steps smaller than a pixel.
		const float Left = G.LocalVertices[0].Position.Y;
		const float Right = G.LocalVertices[1].Position.Y;
		const float Bottom = G.LocalVertices[0].Position.Z;
		const float Top = G.LocalVertices[2].Position.Z;
		if (bHorizontal && !bFlip)
		{
			// Without flip the right edge stands and the left one moves: between 0 and 100, A =
			// 0.25 puts the left edge at 75. A = 0 leaves no width, and A = 1 gives the full quad.
			G.LocalVertices[0].Position.Y = G.LocalVertices[2].Position.Y = Right + (Left - Right) * A;
		}
		else if (bHorizontal)
		{
			G.LocalVertices[1].Position.Y = G.LocalVertices[3].Position.Y = Left + (Right - Left) * A;
		}
		else if (!bFlip)
		{
			// Vertical without flip stands on the top edge and moves the bottom one; flipped, the
			// bottom stands and the top moves.
			G.LocalVertices[0].Position.Z = G.LocalVertices[1].Position.Z = Top + (Bottom - Top) * A;
		}
		else
		{
			G.LocalVertices[2].Position.Z = G.LocalVertices[3].Position.Z = Bottom + (Top - Bottom) * A;
		}
	}
	if (bUVs)
	{
		// All four corners are reset first, because an earlier fill may have moved two of them.
		// The cut then uses the same fraction as the positions, so the image is uncovered rather
		// than squeezed.
		WriteQuadUVs(G, 0, Sprite);
		TArray<FVessaUIVertexAttribute>& V = G.VertexAttributes;
		if (bHorizontal && !bFlip)
		{
			V[0].UV0.X = V[2].UV0.X = Sprite.MaxUV.X + (Sprite.MinUV.X - Sprite.MaxUV.X) * A;
		}
		else if (bHorizontal)
		{
			V[1].UV0.X = V[3].UV0.X = Sprite.MinUV.X + (Sprite.MaxUV.X - Sprite.MinUV.X) * A;
		}
		else if (!bFlip)
		{
			// V is smallest at the top, so the standing edge has MinUV.Y and A leads from there
			// toward the bottom.
			V[0].UV0.Y = V[1].UV0.Y = Sprite.MinUV.Y + (Sprite.MaxUV.Y - Sprite.MinUV.Y) * A;
		}
		else
		{
			V[2].UV0.Y = V[3].UV0.Y = Sprite.MaxUV.Y + (Sprite.MinUV.Y - Sprite.MaxUV.Y) * A;
		}
	}
	FinishColorAndNormals(G, Canvas, Color, bColors);
}

void FVessaUIImageGeometry::BuildFilledRadial90(FVessaUIGeometry& G, float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& Sprite,
	bool bFlip, float Amount, uint8 Origin, UVessaCanvas* Canvas, const UVessaVisual* Visual, FColor Color, bool bTriangles, bool bPositions,
	bool bUVs, bool bColors)
{
	if (!Prepare(G, 4, 6, bTriangles, bPositions, bUVs, bColors, [](uint16* Out) { WriteQuadIndices(Out, 0); }))
	{
		return;
	}
	// The two far edges of the origin corner, in sweep order.
	const int32 OriginRingIndex[4] = {0, 3, 2, 1};	// BottomLeft, TopLeft, TopRight, BottomRight in QuadRing
	// Only the two low bits count, so an origin of 4 is read as 0. The numbering differs between
	// the radial fills: 1 is the top-left corner here, the left edge in the 180 fill and the right
	// edge in the 360 fill.
	const int32 O = OriginRingIndex[Origin & 3];
	int32 Path[3];
	for (int32 i = 0; i < 3; ++i)
	{
		// The path lists the three corners other than the origin: from the bottom-left 1, 3, 2,
		// and flipped 2, 3, 1. Adding 8 keeps the dividend positive, since % on a negative number
		// would give a negative index.
		Path[i] = QuadRing[(O + (bFlip ? -(i + 1) : i + 1) + 8) % 4];
	}
	// Each half of Amount runs along one edge, evenly by length and not by angle: 0.75 is segment
	// 1 at fraction 0.5. Amount is expected to lie within 0 to 1.
	const int32 Segment = Amount >= 0.5f ? 1 : 0;
	const float Fraction = Segment == 1 ? 2.0f * Amount - 1.0f : 2.0f * Amount;
	if (bPositions)
	{
		// ApplySweep reads these corners, so they have to be whole again first; the sweep of an
		// earlier call may have overwritten some.
		WriteQuadPositions(G, 0, ComputeQuadRect(Width, Height, Pivot, Sprite));
		SnapVerticesToPixels(G, 0, 4, Canvas, Visual);
	}
	if (bUVs)
	{
		WriteQuadUVs(G, 0, Sprite);
	}
	ApplySweep(G, Path, 3, Segment, Fraction, bPositions, bUVs);
	FinishColorAndNormals(G, Canvas, Color, bColors);
}

void FVessaUIImageGeometry::BuildFilledRadial180(FVessaUIGeometry& G, float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& Sprite,
	bool bFlip, float Amount, uint8 Origin, UVessaCanvas* Canvas, const UVessaVisual* Visual, FColor Color, bool bTriangles, bool bPositions,
	bool bUVs, bool bColors)
{
	const uint8 O = Origin & 3;	// Bottom, Left, Top, Right
	// Three triangles fan out from vertex 4, the middle of the origin edge, one to each of the
	// other three edges.
	static const uint16 Fans[4][9] = {
		{4, 2, 0, 4, 3, 2, 4, 1, 3},
		{4, 3, 2, 4, 1, 3, 4, 0, 1},
		{4, 1, 3, 4, 0, 1, 4, 2, 0},
		{4, 0, 1, 4, 2, 0, 4, 3, 2},
	};
	if (!Prepare(G, 5, 9, bTriangles, bPositions, bUVs, bColors, [O](uint16* Out) { std::memcpy(Out, Fans[O], sizeof(Fans[O])); }))
	{
		return;
	}
	// The corner after the origin edge, counter-clockwise, starts the sweep; clockwise runs the
	// ring the other way from the corner before it.
	const int32 StartRingIndex[4] = {1, 0, 3, 2};
	int32 Path[4];
	for (int32 i = 0; i < 4; ++i)
	{
		// From the bottom edge the path is 1, 3, 2, 0, and flipped it is 0, 2, 3, 1.
		Path[i] = bFlip ? QuadRing[(StartRingIndex[O] - 1 - i + 8) % 4] : QuadRing[(StartRingIndex[O] + i) % 4];
	}
	// The edge's two corners as (first, second) for the midpoint.
	const int32 Edge[4][2] = {{0, 1}, {0, 2}, {2, 3}, {1, 3}};
	int32 Segment = 0;
	float Fraction = 3.0f * Amount;
	// Each third of Amount covers one edge. An Amount of 0.5 is segment 1 at 3 * (0.5 - 0.3333) =
	// 0.5, which from the bottom edge is the middle of the top one.
	if (Amount >= 0.6666667f)
	{
		Segment = 2;
		Fraction = 3.0f * (Amount - 0.6666667f);
	}
	else if (Amount >= 0.33333334f)
	{
		Segment = 1;
		Fraction = 3.0f * (Amount - 0.33333334f);
	}
	if (bPositions)
	{
		WriteQuadPositions(G, 0, ComputeQuadRect(Width, Height, Pivot, Sprite));
		// Only the four corners are snapped. Vertex 4 is derived from them afterwards and so stays
		// on the line between them.
		SnapVerticesToPixels(G, 0, 4, Canvas, Visual);
		const FVector2f M = Mid(PlanePos(G, Edge[O][0]), PlanePos(G, Edge[O][1]));
		SetPosition(G, 4, M.X, M.Y);
	}
	if (bUVs)
	{
		WriteQuadUVs(G, 0, Sprite);
		// Taken before ApplySweep, because the path ends on a corner of this very edge and the
		// sweep moves that corner while Amount is below 1.
		G.VertexAttributes[4].UV0 = Mid(G.VertexAttributes[Edge[O][0]].UV0, G.VertexAttributes[Edge[O][1]].UV0);
	}
	ApplySweep(G, Path, 4, Segment, Fraction, bPositions, bUVs);
	FinishColorAndNormals(G, Canvas, Color, bColors);
}

void FVessaUIImageGeometry::BuildFilledRadial360(FVessaUIGeometry& G, float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& Sprite,
	bool bFlip, float Amount, uint8 Origin, UVessaCanvas* Canvas, const UVessaVisual* Visual, FColor Color, bool bTriangles, bool bPositions,
	bool bUVs, bool bColors)
{
	const uint8 O = Origin & 3;	// Bottom, Right, Top, Left
	// The copy 9 of the origin midpoint takes one index of the fan, so that the sweep's start
	// and end can differ.
	static const uint16 Fan[24] = {4, 1, 2, 4, 0, 1, 4, 3, 0, 4, 6, 3, 4, 7, 6, 4, 8, 7, 4, 5, 8, 4, 2, 5};
	const int32 ReplacedIndex[4] = {1, 19, 13, 7};
	auto WriteIndices = [&](uint16* Out) {
		std::memcpy(Out, Fan, sizeof(Fan));
		// The replaced entry is the origin midpoint in the triangle that follows it
		// counter-clockwise. For the bottom origin 4, 1, 2 becomes 4, 9, 2, while 4, 0, 1 keeps
		// vertex 1.
		Out[ReplacedIndex[O]] = 9;
	};
	// Vertices 0 to 8 form a 3 x 3 grid counted from the bottom-left, with 4 in the centre; 9 is
	// the copy.
	if (!Prepare(G, 10, 24, bTriangles, bPositions, bUVs, bColors, WriteIndices))
	{
		return;
	}
	// The boundary counter-clockwise from the bottom middle, and where each origin's midpoint
	// stands on it.
	const int32 Ring[8] = {1, 2, 5, 8, 7, 6, 3, 0};
	const int32 OriginRingIndex[4] = {0, 2, 4, 6};
	const int32 Start = OriginRingIndex[O];
	int32 Path[9];
	for (int32 i = 0; i < 9; ++i)
	{
		// Nine points bound eight segments, so the first and last are the same vertex until one
		// gives way to 9. Adding 16 keeps the dividend positive for a flipped sweep.
		Path[i] = Ring[(Start + (bFlip ? -i : i) + 16) % 8];
	}
	// Counter-clockwise the copy starts the sweep; clockwise it ends it.
	if (bFlip)
	{
		Path[8] = 9;
	}
	else
	{
		Path[0] = 9;
	}
	// Finds the last eighth that Amount has reached: 0.3 passes 0.125 and 0.25, so the segment is
	// 2 and the fraction 8 * 0.05 = 0.4. Stopping at 7 lets an Amount of 1 finish segment 7 at
	// fraction 1.
	int32 Segment = 0;
	for (int32 k = 1; k < 8; ++k)
	{
		if (Amount >= float(k) * 0.125f)
		{
			Segment = k;
		}
	}
	const float Fraction = 8.0f * (Amount - float(Segment) / 8.0f);

	// Positions and UVs are all written again on any change: the moving point has overwritten
	// some of them.
	const FQuadRect R = ComputeQuadRect(Width, Height, Pivot, Sprite);
	SetPosition(G, 0, R.Left, R.Bottom);
	SetPosition(G, 2, R.Right, R.Bottom);
	SetPosition(G, 6, R.Left, R.Top);
	SetPosition(G, 8, R.Right, R.Top);
	SnapRadial360CornersToPixels(G, Canvas, Visual);
	auto MidPos = [&](int32 To, int32 A, int32 B) {
		const FVector2f M = Mid(PlanePos(G, A), PlanePos(G, B));
		SetPosition(G, To, M.X, M.Y);
	};
	// The middles follow the snapped corners, so both halves of a side stay in line.
	MidPos(1, 0, 2);
	MidPos(3, 0, 6);
	MidPos(5, 2, 8);
	MidPos(7, 6, 8);
	MidPos(4, 0, 8);
	FVector2f C[4];
	QuadUVs(Sprite, C);
	const FVector2f UVs[9] = {C[0], Mid(C[0], C[1]), C[1], Mid(C[0], C[2]), Mid(C[0], C[3]), Mid(C[1], C[3]), C[2], Mid(C[2], C[3]), C[3]};
	for (int32 i = 0; i < 9; ++i)
	{
		G.VertexAttributes[i].UV0 = UVs[i];
	}
	const int32 OriginMid[4] = {1, 5, 7, 3};
	// Copied before the sweep, which moves whichever of the two vertices ends the path.
	G.LocalVertices[9].Position = G.LocalVertices[OriginMid[O]].Position;
	G.VertexAttributes[9].UV0 = G.VertexAttributes[OriginMid[O]].UV0;
	ApplySweep(G, Path, 9, Segment, Fraction, true, true);
	FinishColorAndNormals(G, Canvas, Color, bColors);
}

void FVessaUIImageGeometry::BuildRectBlockQuad(FVessaUIGeometry& G, bool bOuterShadow, const FVector2f& ShadowOffset, float ShadowSize,
	float ShadowBlur, bool bSoftEdge, float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& UVSprite,
	const FVessaUISpriteInfo& BodySprite, UVessaCanvas* Canvas, const UVessaVisual* Visual, FColor Color, bool bTriangles, bool bPositions,
	bool bUVs, bool bColors, float OuterExtent, const FBox2D* ClampRect)
{
	if (!Prepare(G, 4, 6, bTriangles, bPositions, bUVs, bColors, [](uint16* Out) { WriteQuadIndices(Out, 0); }))
	{
		return;
	}
	// The rectangle before expansion. The UVs below are measured from it, so it is needed even
	// when the positions stay.
	const FQuadRect R = ComputeQuadRect(Width, Height, Pivot, UVSprite);
	if (bPositions)
	{
		FQuadRect Q = R;
		if (bOuterShadow)
		{
			// The comparisons with R keep the quad from getting smaller than the block. With blur
			// 4, size 10 and an X offset of 20, Grow is 12: the right edge moves out by 32, while
			// the left would move in by 8 and so stays.
			const float Grow = ShadowBlur * 0.5f + ShadowSize;
			Q.Right = FMath::Max(R.Right + ShadowOffset.X + Grow, R.Right);
			Q.Top = FMath::Max(R.Top + ShadowOffset.Y + Grow, R.Top);
			Q.Left = FMath::Min(R.Left + ShadowOffset.X - Grow, R.Left);
			Q.Bottom = FMath::Min(R.Bottom + ShadowOffset.Y - Grow, R.Bottom);
		}
		// The extent is compared with the shadow's reach, not added to it, so the larger one
		// counts on each side.
		if (OuterExtent > 0.0f)
		{
			Q.Right = FMath::Max(Q.Right, R.Right + OuterExtent);
			Q.Top = FMath::Max(Q.Top, R.Top + OuterExtent);
			Q.Left = FMath::Min(Q.Left, R.Left - OuterExtent);
			Q.Bottom = FMath::Min(Q.Bottom, R.Bottom - OuterExtent);
		}
		// Despite its name the rectangle only widens the quad, until the quad covers it.
		if (ClampRect && ClampRect->bIsValid)
		{
			Q.Left = FMath::Min(Q.Left, float(ClampRect->Min.X));
			Q.Bottom = FMath::Min(Q.Bottom, float(ClampRect->Min.Y));
			Q.Right = FMath::Max(Q.Right, float(ClampRect->Max.X));
			Q.Top = FMath::Max(Q.Top, float(ClampRect->Max.Y));
		}
		if (bSoftEdge)
		{
			// Room for the anti-aliased edge.
			Q.Left -= 1.0f;
			Q.Bottom -= 1.0f;
			Q.Right += 1.0f;
			Q.Top += 1.0f;
		}
		WriteQuadPositions(G, 0, Q);
		SnapVerticesToPixels(G, 0, 4, Canvas, Visual);
	}
	// With a soft edge the UVs are worked out again even if bUVs is off. They derive from the
	// stored positions, which must be there from this call or an earlier one.
	if (bUVs || bSoftEdge)
	{
		FVector2f UVCorners[4], BodyCorners[4];
		QuadUVs(UVSprite, UVCorners);
		QuadUVs(BodySprite, BodyCorners);
		const float BodyW = BodySprite.MaxUV.X - BodySprite.MinUV.X;
		const float BodyH = BodySprite.MaxUV.Y - BodySprite.MinUV.Y;
		// A block without width or height has no texture span to extend: its corners keep their
		// coordinates instead of dividing by zero.
		const float InvWidth = Width != 0.0f ? 1.0f / Width : 0.0f;
		const float InvHeight = Height != 0.0f ? 1.0f / Height : 0.0f;
		for (int32 i = 0; i < 4; ++i)
		{
			// Bit 0 of the corner number marks the right side and bit 1 the top. The position is
			// the snapped one, so the UVs also make up for the shift from snapping.
			const FVector3f& P = G.LocalVertices[i].Position;
			// Measured from the matching corner of the unexpanded rectangle; dy grows downward
			// as V does.
			const float Dx = P.Y - ((i & 1) ? R.Right : R.Left);
			const float Dy = ((i & 2) ? R.Top : R.Bottom) - P.Z;
			G.VertexAttributes[i].UV0 = FVector2f(UVCorners[i].X + Dx * InvWidth, UVCorners[i].Y + Dy * InvHeight);
			// UV2 moves by the body's own span per Width, UV0 by 1. A left edge pushed out by 10
			// on a width of 100 lowers UV0.X by 0.1; with a body from U 0.2 to 0.6, UV2.X becomes
			// 0.2 - 0.04 = 0.16.
			G.VertexAttributes[i].UV2 = FVector2f(BodyCorners[i].X + BodyW * Dx * InvWidth, BodyCorners[i].Y + BodyH * Dy * InvHeight);
		}
	}
	if (bColors)
	{
		WriteColor(G, Color);
	}
}
