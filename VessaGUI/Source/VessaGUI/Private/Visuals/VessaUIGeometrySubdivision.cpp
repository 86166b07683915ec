/*
 * Cuts a flat mesh into smaller cells and bends it through a mapping of the Y-Z plane. Subdivide
 * sorts the triangles into axis-aligned quads and loose triangles, looks for a cell size whose
 * predicted vertex count fits the budget, and only then lets the builder change the mesh. The
 * builder appends blended vertices behind the existing ones, whose indices stay valid, and
 * collects a new index list that replaces the old one at the end. ApplyPlanarDeformation moves
 * only vertices that are already there, so a mesh has to be subdivided before it is deformed for
 * the curve to show.
 */
#include "Visuals/VessaUIGeometry.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

// Deformers bend a mesh through a smooth mapping of the plane; a glyph or image quad has only
// its four corners, so its edges would stay straight. The cuts here give the mapping enough
// vertices to show the curve, within what 16-bit indices address.
namespace
{
// Each failed attempt makes the cell 1.25 times longer, so the last one tries a cell about 36,000
// times the first.
constexpr int32 VessaUIGeometrySubdivision_MaxAttempts = 48;
// Bounds the loop in CutList however small the cell is against the quad.
constexpr int32 VessaUIGeometrySubdivision_MaxCutEntries = 4096;
// At 64 splits a single loose triangle already has 65 * 66 / 2 = 2145 points.
constexpr int32 VessaUIGeometrySubdivision_MaxTriangleSplits = 64;

// Two neighbouring triangles recognised as one upright rectangle. Corners are vertex indices; in a
// corner's number, bit 0 means right and bit 1 means top.
struct FVessaUIGeometrySubdivision_Quad
{
	// Bottom-left, bottom-right, top-left, top-right.
	int32 Corner[4] = {0, 0, 0, 0};
	float MinY = 0.0f;
	float MinZ = 0.0f;
	float MaxY = 0.0f;
	float MaxZ = 0.0f;
	// The first triangle ran counter-clockwise (or was degenerate): the cells keep that turn.
	bool bCounterClockwise = true;
};

// Small inline cut lists: typical quads never reach the heap.
using FVessaUIGeometrySubdivision_Cuts = TArray<float, TInlineAllocator<64>>;

FVector2f VessaUIGeometrySubdivision_PlanePoint(const FVessaUILocalVertex& V)
{
	return FVector2f(V.Position.Y, V.Position.Z);
}

// Tests triangles Triangle and Triangle + 1; the caller guarantees that all six indices exist and
// name real vertices. The pair passes if it uses exactly four vertices, one on each corner of
// their bounding box, as with 0,1,2 and 2,1,3. Out is written only on success.
bool VessaUIGeometrySubdivision_TryQuad(const FVessaUIGeometry& G, int32 Triangle, FVessaUIGeometrySubdivision_Quad& Out)
{
	int32 Distinct[4];
	int32 Count = 0;
	for (int32 i = 0; i < 6; ++i)
	{
		const int32 Index = G.Indices[Triangle * 3 + i];
		bool bSeen = false;
		for (int32 k = 0; k < Count; ++k)
		{
			bSeen |= Distinct[k] == Index;
		}
		if (!bSeen)
		{
			// A fifth distinct vertex means that the two triangles do not share an edge.
			if (Count == 4)
			{
				return false;
			}
			Distinct[Count++] = Index;
		}
	}
	if (Count != 4)
	{
		return false;
	}
	float MinY = std::numeric_limits<float>::max(), MinZ = std::numeric_limits<float>::max();
	float MaxY = std::numeric_limits<float>::lowest(), MaxZ = std::numeric_limits<float>::lowest();
	for (int32 Index : Distinct)
	{
		const FVector2f P = VessaUIGeometrySubdivision_PlanePoint(G.LocalVertices[Index]);
		MinY = FMath::Min(MinY, P.X);
		MaxY = FMath::Max(MaxY, P.X);
		MinZ = FMath::Min(MinZ, P.Y);
		MaxZ = FMath::Max(MaxZ, P.Y);
	}
	// Written as negated comparisons so that NaN is refused along with zero width or height.
	// EmitQuad divides by both extents.
	if (!(MaxY > MinY) || !(MaxZ > MinZ))
	{
		return false;
	}
	int32 Slot[4] = {-1, -1, -1, -1};
	for (int32 Index : Distinct)
	{
		const FVector2f P = VessaUIGeometrySubdivision_PlanePoint(G.LocalVertices[Index]);
		// Exact comparison works here because the bounds were copied from these same coordinates.
		const bool bLeft = P.X == MinY, bRight = P.X == MaxY, bBottom = P.Y == MinZ, bTop = P.Y == MaxZ;
		if (!(bLeft || bRight) || !(bBottom || bTop))
		{
			return false;
		}
		const int32 Corner = (bTop ? 2 : 0) + (bRight ? 1 : 0);
		// Four vertices and no corner taken twice means that each slot gets filled, so no -1
		// survives into Out.
		if (Slot[Corner] >= 0)
		{
			return false;
		}
		Slot[Corner] = Index;
	}
	for (int32 i = 0; i < 4; ++i)
	{
		Out.Corner[i] = Slot[i];
	}
	Out.MinY = MinY;
	Out.MaxY = MaxY;
	Out.MinZ = MinZ;
	Out.MaxZ = MaxZ;
	const FVector2f A = VessaUIGeometrySubdivision_PlanePoint(G.LocalVertices[G.Indices[Triangle * 3]]);
	const FVector2f B = VessaUIGeometrySubdivision_PlanePoint(G.LocalVertices[G.Indices[Triangle * 3 + 1]]);
	const FVector2f C = VessaUIGeometrySubdivision_PlanePoint(G.LocalVertices[G.Indices[Triangle * 3 + 2]]);
	// Twice the signed area of the first triangle. For (0,0), (1,0), (0,1) it is 1 * 1 - 0 * 0 =
	// 1, so counter-clockwise.
	Out.bCounterClockwise = (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X) >= 0.0f;
	return true;
}

// Grid lines strictly inside (Lo, Hi), a thousandth of a cell away from either end.
int32 VessaUIGeometrySubdivision_InteriorCount(float Lo, float Hi, float Origin, float Cell)
{
	// Must foretell what CutList will add, because the budget is checked with this number. Lo 0,
	// Hi 10, Origin 0 and Cell 4 give Last = 2 and First = 0, hence two lines, at 4 and 8. A line
	// just above Lo is counted here although CutList drops it, so the estimate errs on the high
	// side.
	const int32 Last = FMath::CeilToInt32((Hi - 0.001f * Cell - Origin) / Cell) - 1;
	const int32 First = FMath::FloorToInt32((Lo - Origin) / Cell);
	return FMath::Max(0, Last - First);
}

// Ascending cut positions, from Lo to Hi inclusive. The lines belong to one grid shared by the
// whole mesh, so neighbouring quads are cut at the same places. Lo 3, Hi 10, Origin 0 and Cell 4
// give 3, 4, 8, 10.
void VessaUIGeometrySubdivision_CutList(float Lo, float Hi, float Origin, float Cell, FVessaUIGeometrySubdivision_Cuts& Out)
{
	Out.Reset();
	Out.Add(Lo);
	for (int32 g = FMath::FloorToInt32((Lo - Origin) / Cell) + 1; Out.Num() <= VessaUIGeometrySubdivision_MaxCutEntries; ++g)
	{
		// Computed from the line number instead of by repeated addition, so rounding does not
		// build up and two quads get the identical float for the same line.
		const float Line = Origin + float(g) * Cell;
		if (!(Line < Hi - 0.001f * Cell))
		{
			break;
		}
		// A line almost on Lo would make a sliver of a cell.
		if (Line > Lo + 0.001f * Cell)
		{
			Out.Add(Line);
		}
	}
	Out.Add(Hi);
}

// The shared value when every source agrees (no rounding drift on a flat attribute), else the
// weighted sum.
template <typename T>
bool VessaUIGeometrySubdivision_WeightedSum(const T* Values, const float* Weights, int32 Count, float& OutSum)
{
	bool bSame = true;
	for (int32 i = 1; i < Count; ++i)
	{
		bSame &= Values[i] == Values[0];
	}
	// Set on both paths, so the caller's variable never stays uninitialised.
	OutSum = 0.0f;
	if (bSame)
	{
		return false;
	}
	for (int32 i = 0; i < Count; ++i)
	{
		OutSum += Weights[i] * float(Values[i]);
	}
	return true;
}

float VessaUIGeometrySubdivision_Blend(const float* Values, const float* Weights, int32 Count)
{
	float Sum;
	return VessaUIGeometrySubdivision_WeightedSum(Values, Weights, Count, Sum) ? Sum : Values[0];
}

// Adding a half before the floor rounds to the nearest value: 10 and 21 at equal weights give
// 15.5, stored as 16. The clamp catches sums that rounding pushes out of the byte range.
uint8 VessaUIGeometrySubdivision_BlendByte(const uint8* Values, const float* Weights, int32 Count)
{
	float Sum;
	return VessaUIGeometrySubdivision_WeightedSum(Values, Weights, Count, Sum) ? uint8(FMath::Clamp(FMath::FloorToInt32(Sum + 0.5f), 0, 255)) : Values[0];
}

// Every float of the two records as one flat list, in a fixed order, so that one loop blends
// them all; the packed tangent frame is not among them (it comes from the first source).
constexpr int32 VessaUIGeometrySubdivision_LocalFloats = 9;
// Position, four UV pairs and ExtraData. ExtraData is copied by its full size into the last two
// slots, so the 2 has to follow if that array changes.
constexpr int32 VessaUIGeometrySubdivision_AttributeFloats = 3 + 8 + 2;

// WriteFloats undoes this slot by slot, so the two must change together. Slots 0 to 8 hold the
// local record, 9 to 21 the attributes.
void VessaUIGeometrySubdivision_ReadFloats(const FVessaUILocalVertex& L, const FVessaUIVertexAttribute& A, float* Out)
{
	const FVector3f* Local[3] = {&L.Position, &L.Normal, &L.Tangent};
	for (int32 v = 0; v < 3; ++v)
	{
		Out[v * 3] = Local[v]->X;
		Out[v * 3 + 1] = Local[v]->Y;
		Out[v * 3 + 2] = Local[v]->Z;
	}
	float* B = Out + VessaUIGeometrySubdivision_LocalFloats;
	B[0] = A.Position.X;
	B[1] = A.Position.Y;
	B[2] = A.Position.Z;
	const FVector2f* UVs[4] = {&A.UV0, &A.UV1, &A.UV2, &A.UV3};
	for (int32 u = 0; u < 4; ++u)
	{
		B[3 + u * 2] = UVs[u]->X;
		B[4 + u * 2] = UVs[u]->Y;
	}
	std::memcpy(B + 11, A.ExtraData, sizeof(A.ExtraData));
}

void VessaUIGeometrySubdivision_WriteFloats(const float* In, FVessaUILocalVertex& L, FVessaUIVertexAttribute& A)
{
	FVector3f* Local[3] = {&L.Position, &L.Normal, &L.Tangent};
	for (int32 v = 0; v < 3; ++v)
	{
		*Local[v] = FVector3f(In[v * 3], In[v * 3 + 1], In[v * 3 + 2]);
	}
	const float* B = In + VessaUIGeometrySubdivision_LocalFloats;
	A.Position = FVector3f(B[0], B[1], B[2]);
	FVector2f* UVs[4] = {&A.UV0, &A.UV1, &A.UV2, &A.UV3};
	for (int32 u = 0; u < 4; ++u)
	{
		*UVs[u] = FVector2f(B[3 + u * 2], B[4 + u * 2]);
	}
	std::memcpy(A.ExtraData, B + 11, sizeof(A.ExtraData));
}

// Vertices go straight into the geometry, but triangles gather in NewIndices, because the old
// index list is still being read while loose triangles are cut.
class FVessaUIGeometrySubdivision_Builder
{
public:
	FVessaUIGeometrySubdivision_Builder(FVessaUIGeometry& InGeometry, TArray<int32>* InSourceMap) : G(InGeometry), SourceMap(InSourceMap) {}

	// A new vertex blended from three or four existing ones; returns its index.
	int32 Blend(const int32* Sources, const float* Weights, int32 Count, int32 SourceOfRecord)
	{
		constexpr int32 Floats = VessaUIGeometrySubdivision_LocalFloats + VessaUIGeometrySubdivision_AttributeFloats;
		float Values[4][Floats];
		for (int32 s = 0; s < Count; ++s)
		{
			VessaUIGeometrySubdivision_ReadFloats(G.LocalVertices[Sources[s]], G.VertexAttributes[Sources[s]], Values[s]);
		}
		float Out[Floats];
		for (int32 f = 0; f < Floats; ++f)
		{
			// With three sources, 3 % 3 picks row 0 in place of the fourth row, which was never
			// filled. Its weight is not read either, as the sums stop at Count.
			const float Column[4] = {Values[0][f], Values[1 % Count][f], Values[2 % Count][f], Values[3 % Count][f]};
			Out[f] = VessaUIGeometrySubdivision_Blend(Column, Weights, Count);
		}
		FVessaUILocalVertex Local;
		// A copy, not a reference: the Add calls below may move the arrays. It also brings along
		// the packed tangent frame, which the float list leaves out.
		FVessaUIVertexAttribute Attribute = G.VertexAttributes[Sources[0]];
		VessaUIGeometrySubdivision_WriteFloats(Out, Local, Attribute);
		uint8 Channel[4][4];
		for (int32 s = 0; s < Count; ++s)
		{
			const FColor& C = G.VertexAttributes[Sources[s]].Color;
			Channel[0][s] = C.R;
			Channel[1][s] = C.G;
			Channel[2][s] = C.B;
			Channel[3][s] = C.A;
		}
		Attribute.Color = FColor(VessaUIGeometrySubdivision_BlendByte(Channel[0], Weights, Count), VessaUIGeometrySubdivision_BlendByte(Channel[1], Weights, Count),
			VessaUIGeometrySubdivision_BlendByte(Channel[2], Weights, Count), VessaUIGeometrySubdivision_BlendByte(Channel[3], Weights, Count));
		// One index serves both arrays, which holds because Subdivide refuses meshes whose two
		// arrays differ in length.
		const int32 Index = G.LocalVertices.Add(Local);
		G.VertexAttributes.Add(Attribute);
		if (SourceMap)
		{
			SourceMap->Add(SourceOfRecord);
		}
		return Index;
	}

	// The casts rely on Subdivide holding the predicted vertex count to 65534 or less.
	void Triangle(int32 A, int32 B, int32 C)
	{
		NewIndices.Add(uint16(A));
		NewIndices.Add(uint16(B));
		NewIndices.Add(uint16(C));
	}

	// Lays a grid of cuts over the quad, reuses its corners and blends the other points from all
	// four corners. With bColumnsOnly the quad keeps just its bottom and top rows. Each quad makes
	// its own edge vertices, even where it touches another.
	void EmitQuad(const FVessaUIGeometrySubdivision_Quad& Q, float Origin[2], float Cell, bool bColumnsOnly)
	{
		VessaUIGeometrySubdivision_CutList(Q.MinY, Q.MaxY, Origin[0], Cell, YCuts);
		if (bColumnsOnly)
		{
			ZCuts.Reset();
			ZCuts.Add(Q.MinZ);
			ZCuts.Add(Q.MaxZ);
		}
		else
		{
			VessaUIGeometrySubdivision_CutList(Q.MinZ, Q.MaxZ, Origin[1], Cell, ZCuts);
		}
		const int32 Columns = YCuts.Num();
		const int32 Rows = ZCuts.Num();
		Grid.SetNumUninitialized(Columns * Rows);
		for (int32 r = 0; r < Rows; ++r)
		{
			// The outer rows take exactly 0 and 1, so that the points on an edge are not pulled
			// off it by rounding.
			const float V = r == 0 ? 0.0f : (r == Rows - 1 ? 1.0f : (ZCuts[r] - Q.MinZ) / (Q.MaxZ - Q.MinZ));
			for (int32 c = 0; c < Columns; ++c)
			{
				const bool bEdgeR = r == 0 || r == Rows - 1;
				const bool bEdgeC = c == 0 || c == Columns - 1;
				if (bEdgeR && bEdgeC)
				{
					Grid[r * Columns + c] = Q.Corner[(r == 0 ? 0 : 2) + (c == 0 ? 0 : 1)];
					continue;
				}
				const float U = c == 0 ? 0.0f : (c == Columns - 1 ? 1.0f : (YCuts[c] - Q.MinY) / (Q.MaxY - Q.MinY));
				// Bilinear weights in corner order, adding up to 1: U 0.25 on the bottom edge
				// gives 0.75, 0.25, 0, 0.
				const float Weights[4] = {(1.0f - U) * (1.0f - V), U * (1.0f - V), (1.0f - U) * V, U * V};
				Grid[r * Columns + c] = Blend(Q.Corner, Weights, 4, Q.Corner[0]);
			}
		}
		for (int32 r = 0; r + 1 < Rows; ++r)
		{
			for (int32 c = 0; c + 1 < Columns; ++c)
			{
				const int32 LL = Grid[r * Columns + c], LR = Grid[r * Columns + c + 1];
				const int32 UL = Grid[(r + 1) * Columns + c], UR = Grid[(r + 1) * Columns + c + 1];
				// Both branches split the cell along the same diagonal, LL to UR; only the turn
				// differs.
				if (Q.bCounterClockwise)
				{
					Triangle(LL, UR, UL);
					Triangle(LL, LR, UR);
				}
				else
				{
					Triangle(LL, UL, UR);
					Triangle(LL, UR, LR);
				}
			}
		}
	}

	// Splits each side into the same number of parts, giving Splits * Splits triangles with the
	// turn of A, B, C. One split passes the triangle on as it is.
	void EmitLoose(int32 A, int32 B, int32 C, int32 Splits)
	{
		if (Splits <= 1)
		{
			Triangle(A, B, C);
			return;
		}
		// Point (j, k) sits at row j of the fan from A's side towards C, k steps towards B.
		auto Slot = [Splits](int32 j, int32 k) { return j * (Splits + 1) - j * (j - 1) / 2 + k; };
		// Row j holds Splits + 1 - j points. With Splits 2 the rows start at slots 0, 3 and 5, six
		// points in all.
		const int32 Points = (Splits + 1) * (Splits + 2) / 2;
		Grid.SetNumUninitialized(Points);
		const float InvSplits = 1.0f / float(Splits);
		const int32 Sources[3] = {A, B, C};
		for (int32 j = 0; j <= Splits; ++j)
		{
			for (int32 k = 0; k <= Splits - j; ++k)
			{
				int32 Index;
				if (j == 0 && k == 0)
				{
					Index = A;
				}
				else if (j == 0 && k == Splits)
				{
					Index = B;
				}
				else if (j == Splits)
				{
					Index = C;
				}
				else
				{
					// Barycentric weights for A, B and C. Splits 4 with j = 1 and k = 1 gives 0.5,
					// 0.25, 0.25.
					const float Weights[3] = {float(Splits - j - k) * InvSplits, float(k) * InvSplits, float(j) * InvSplits};
					Index = Blend(Sources, Weights, 3, A);
				}
				Grid[Slot(j, k)] = Index;
			}
		}
		for (int32 j = 0; j < Splits; ++j)
		{
			for (int32 k = 0; k < Splits - j; ++k)
			{
				Triangle(Grid[Slot(j, k)], Grid[Slot(j, k + 1)], Grid[Slot(j + 1, k)]);
				// The inverted triangle between two upright ones needs a point k + 1 in the next
				// row, which the last step of a row lacks.
				if (k + 1 <= Splits - j - 1)
				{
					Triangle(Grid[Slot(j, k + 1)], Grid[Slot(j + 1, k + 1)], Grid[Slot(j + 1, k)]);
				}
			}
		}
	}

	FVessaUIGeometry& G;
	TArray<int32>* SourceMap;
	TArray<uint16> NewIndices;

private:
	FVessaUIGeometrySubdivision_Cuts YCuts;
	FVessaUIGeometrySubdivision_Cuts ZCuts;
	// Vertex index for each grid point; scratch space that EmitQuad and EmitLoose both refill
	// before reading.
	TArray<int32> Grid;
};
}

// Returns how many vertices were added. OutSourceMap gets one original vertex index per vertex; it
// starts as the identity, so it is also right when an early return leaves the mesh untouched.
int32 FVessaUIGeometry::Subdivide(const FVessaSubdivisionSettings& Settings, TArray<int32>* OutSourceMap)
{
	const int32 N = LocalVertices.Num();
	if (OutSourceMap)
	{
		OutSourceMap->SetNumUninitialized(N);
		for (int32 i = 0; i < N; ++i)
		{
			(*OutSourceMap)[i] = i;
		}
	}
	if (N <= 0 || VertexAttributes.Num() != N || Indices.Num() < 3)
	{
		return 0;
	}
	// The lower-left corner of the whole mesh anchors the cutting grid for all quads.
	float Origin[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
	for (const FVessaUILocalVertex& V : LocalVertices)
	{
		Origin[0] = FMath::Min(Origin[0], V.Position.Y);
		Origin[1] = FMath::Min(Origin[1], V.Position.Z);
	}
	const int32 TriangleCount = Indices.Num() / 3;
	for (int32 i = 0; i < TriangleCount * 3; ++i)
	{
		if (Indices[i] >= N)
		{
			// Triangles naming vertices that do not exist cannot be cut; leave them to the
			// visual's own report.
			return 0;
		}
	}
	TArray<FVessaUIGeometrySubdivision_Quad> Quads;
	TArray<int32> Loose;
	// Only consecutive triangles are paired. When a pair fails, just the first one goes loose, and
	// the second is tried again with its successor.
	for (int32 t = 0; t < TriangleCount;)
	{
		FVessaUIGeometrySubdivision_Quad Quad;
		if (t + 1 < TriangleCount && VessaUIGeometrySubdivision_TryQuad(*this, t, Quad))
		{
			Quads.Add(Quad);
			t += 2;
		}
		else
		{
			Loose.Add(t);
			++t;
		}
	}
	// One longest edge sets Splits for all loose triangles, so two that share an edge divide it at
	// the same points.
	float LongestEdge = 0.0f;
	for (int32 t : Loose)
	{
		for (int32 e = 0; e < 3; ++e)
		{
			const FVector2f A = VessaUIGeometrySubdivision_PlanePoint(LocalVertices[Indices[t * 3 + e]]);
			const FVector2f B = VessaUIGeometrySubdivision_PlanePoint(LocalVertices[Indices[t * 3 + (e + 1) % 3]]);
			LongestEdge = FMath::Max(LongestEdge, (B - A).Size());
		}
	}

	const int64 Budget = FMath::Min<int64>(Settings.VertexBudget, 65534);
	// The lower limit keeps the divisions by Cell meaningful for zero or negative settings.
	float Cell = FMath::Max(Settings.CellLength, 0.25f);
	int32 Splits = 1;
	bool bFits = false;
	// Only counts; the mesh stays as it is until a size fits. The break leaves Cell and Splits at
	// the values that passed.
	for (int32 Attempt = 0; Attempt < VessaUIGeometrySubdivision_MaxAttempts; ++Attempt)
	{
		int64 Predicted = N;
		for (const FVessaUIGeometrySubdivision_Quad& Q : Quads)
		{
			const int64 NY = VessaUIGeometrySubdivision_InteriorCount(Q.MinY, Q.MaxY, Origin[0], Cell);
			if (Settings.bColumnsOnly)
			{
				// Each column cut adds one vertex on the bottom edge and one on the top.
				Predicted += 2 * NY;
			}
			else
			{
				const int64 NZ = VessaUIGeometrySubdivision_InteriorCount(Q.MinZ, Q.MaxZ, Origin[1], Cell);
				// All grid points less the four reused corners: two cuts in Y and one in Z give 4
				// * 3 - 4 = 8.
				Predicted += (NY + 2) * (NZ + 2) - 4;
			}
		}
		Splits = Settings.bColumnsOnly ? 1 : FMath::Clamp(FMath::CeilToInt32(LongestEdge / Cell), 1, VessaUIGeometrySubdivision_MaxTriangleSplits);
		// The points of the split triangle less its own three corners: Splits 2 gives 6 - 3 = 3
		// for each loose triangle.
		Predicted += int64(Loose.Num()) * ((int64(Splits) + 1) * (Splits + 2) / 2 - 3);
		if (Predicted <= Budget)
		{
			bFits = true;
			break;
		}
		Cell *= 1.25f;
	}
	if (!bFits)
	{
		return 0;
	}

	FVessaUIGeometrySubdivision_Builder Builder(*this, OutSourceMap);
	Builder.NewIndices.Reserve(Indices.Num());
	for (const FVessaUIGeometrySubdivision_Quad& Q : Quads)
	{
		Builder.EmitQuad(Q, Origin, Cell, Settings.bColumnsOnly);
	}
	for (int32 t : Loose)
	{
		Builder.EmitLoose(Indices[t * 3], Indices[t * 3 + 1], Indices[t * 3 + 2], Splits);
	}
	// Has to wait until the loop above has read the old indices for the last time.
	Indices = std::move(Builder.NewIndices);
	return LocalVertices.Num() - N;
}

// Moves each vertex in Y and Z and leaves X alone. The in-plane part of the tangent is turned with
// the mapping but keeps its length; normals are not changed. Mapping may run twice for a vertex,
// so it should depend on nothing but the point.
void FVessaUIGeometry::ApplyPlanarDeformation(TFunctionRef<FVector2f(const FVector2f&)> Mapping)
{
	if (LocalVertices.Num() == 0)
	{
		return;
	}
	float MinY = std::numeric_limits<float>::max(), MinZ = std::numeric_limits<float>::max();
	float MaxY = std::numeric_limits<float>::lowest(), MaxZ = std::numeric_limits<float>::lowest();
	for (const FVessaUILocalVertex& V : LocalVertices)
	{
		MinY = FMath::Min(MinY, V.Position.Y);
		MaxY = FMath::Max(MaxY, V.Position.Y);
		MinZ = FMath::Min(MinZ, V.Position.Z);
		MaxZ = FMath::Max(MaxZ, V.Position.Z);
	}
	// The tangent is turned by probing the mapping a short step along it: small against the mesh,
	// never so small that float steps drown it.
	const float Probe = FMath::Max(0.001f * FMath::Max(MaxY - MinY, MaxZ - MinZ), 0.001f);
	for (FVessaUILocalVertex& V : LocalVertices)
	{
		const FVector2f P(V.Position.Y, V.Position.Z);
		const FVector2f Moved = Mapping(P);
		const FVector2f T(V.Tangent.Y, V.Tangent.Z);
		const float Length = std::sqrt(T.X * T.X + T.Y * T.Y);
		// A tangent with practically no in-plane part has no direction to turn, and the division
		// by Length needs this guard.
		if (Length > 0.0001f)
		{
			// Probes exactly Probe units along the tangent, whatever its length. Under a quarter
			// turn, (y, z) to (-z, y), a tangent of (1, 0) comes out as (0, 1).
			FVector2f D = Mapping(P + T * (Probe / Length)) - Moved;
			const float SizeSquared = D.X * D.X + D.Y * D.Y;
			// Where the mapping squeezes the step to almost nothing, the old tangent is kept.
			if (SizeSquared > 1e-8f)
			{
				D /= std::sqrt(SizeSquared);
				if (std::fabs(D.X) > 0.0001f || std::fabs(D.Y) > 0.0001f)
				{
					V.Tangent.Y = D.X * Length;
					V.Tangent.Z = D.Y * Length;
				}
			}
		}
		V.Position.Y = Moved.X;
		V.Position.Z = Moved.Y;
	}
}
