/*
 * Fills, replaces, clears and reads back the geometry that GetBoundGeometry returns; while none is
 * bound, those calls do nothing. One vertex is spread over two parallel arrays, LocalVertices and
 * VertexAttributes, and the same position in both describes the same vertex, so the two have to
 * grow and shrink together. Vertices that come in one at a time pass through AppendVertex, while
 * SetMesh writes both arrays in place. Callers work in double precision and signed 32-bit indices;
 * the geometry stores floats and 16-bit indices, and the conversion happens here.
 */
#include "Visuals/VessaUIGeometryHelper.h"

#include <cstring>

namespace
{
// Drops to single precision, which holds whole numbers exactly only up to 16,777,216.
FVector3f Narrow(const FVector& V)
{
	return FVector3f(static_cast<float>(V.X), static_cast<float>(V.Y), static_cast<float>(V.Z));
}
FVector2f Narrow(const FVector2D& V)
{
	return FVector2f(static_cast<float>(V.X), static_cast<float>(V.Y));
}
FVector Widen(const FVector3f& V)
{
	return FVector(V.X, V.Y, V.Z);
}
FVector2D Widen(const FVector2f& V)
{
	return FVector2D(V.X, V.Y);
}
}

// The new vertex's index is the vertex count before the call. No triangle is made here; the caller
// adds the indices.
void UVessaUIGeometryHelper::AppendVertex(const FVector& Position, FColor Color, const FVector2D& UV0, const FVector2D& UV1, const FVector2D& UV2,
	const FVector2D& UV3, const FVector& Normal, const FVector& Tangent)
{
	FVessaUIGeometry* Geometry = GetBoundGeometry();
	if (!Geometry) return;
	FVessaUILocalVertex& L = Geometry->LocalVertices.AddDefaulted_GetRef();
	L.Position = Narrow(Position);
	L.Normal = Narrow(Normal);
	L.Tangent = Narrow(Tangent);
	FVessaUIVertexAttribute& A = Geometry->VertexAttributes.AddDefaulted_GetRef();
	// Position and ExtraData are not set below, so they keep what a value-initialised record
	// holds.
	A = FVessaUIVertexAttribute();
	A.Color = Color;
	A.UV0 = Narrow(UV0);
	A.UV1 = Narrow(UV1);
	A.UV2 = Narrow(UV2);
	A.UV3 = Narrow(UV3);
	// The packed basis is fixed; the canvas transform derives the real one from the local record.
	A.TangentX = FPackedNormal(FVector3f(1.0f, 0.0f, 0.0f));
	A.TangentZ = FPackedNormal(FVector3f(0.0f, 0.0f, 1.0f));
}

// Indices count vertices from zero in the order they were added and must lie in 0 to 65535, since
// the cast keeps only the low 16 bits. The vertices need not exist yet when the triangle is added.
void UVessaUIGeometryHelper::AddTriangle(int32 index0, int32 index1, int32 index2)
{
	FVessaUIGeometry* Geometry = GetBoundGeometry();
	if (!Geometry) return;
	Geometry->Indices.Reserve(Geometry->Indices.Num() + 3);
	Geometry->Indices.Add(static_cast<uint16>(index0));
	Geometry->Indices.Add(static_cast<uint16>(index1));
	Geometry->Indices.Add(static_cast<uint16>(index2));
}

// The element lies in the Y-Z plane, so the default normal runs along X and the default tangent
// along Y.
void UVessaUIGeometryHelper::AddVertexSimple(FVector position, FColor color, FVector2D uv0)
{
	const FVector2D Zero(0.0, 0.0);
	AppendVertex(position, color, uv0, Zero, Zero, Zero, FVector(-1.0, 0.0, 0.0), FVector(0.0, 1.0, 0.0));
}

void UVessaUIGeometryHelper::AddVertexFull(FVector position, FColor color, FVector2D uv0, FVector2D uv1, FVector2D uv2, FVector2D uv3, FVector normal, FVector tangent)
{
	AppendVertex(position, color, uv0, uv1, uv2, uv3, normal, tangent);
}

void UVessaUIGeometryHelper::AddVertexStruct(FVessaUIGeometryVertex vertex)
{
	AppendVertex(vertex.position, vertex.color, vertex.uv0, vertex.uv1, vertex.uv2, vertex.uv3, vertex.normal, vertex.tangent);
}

// Takes vertices without indices: every three in a row form a triangle. With 4 vertices present
// and 6 coming in, the new indices are 4 to 9. Equal vertices are not merged.
void UVessaUIGeometryHelper::AddVertexTriangleStream(const TArray<FVessaUIGeometryVertex>& InVertexTriangleStream)
{
	FVessaUIGeometry* Geometry = GetBoundGeometry();
	if (!Geometry) return;
	// Read before the loop below appends, because each AddVertexStruct raises this count.
	const int32 N = Geometry->VertexAttributes.Num();
	const int32 K = InVertexTriangleStream.Num();
	Geometry->LocalVertices.Reserve(Geometry->LocalVertices.Num() + K);
	Geometry->VertexAttributes.Reserve(N + K);
	Geometry->Indices.Reserve(Geometry->Indices.Num() + K);
	for (int32 i = 0; i < K; ++i)
	{
		Geometry->Indices.Add(static_cast<uint16>(N + i));
	}
	for (const FVessaUIGeometryVertex& V : InVertexTriangleStream)
	{
		AddVertexStruct(V);
	}
}

// Replaces the whole mesh instead of adding to it, and leaves both vertex arrays equally long.
void UVessaUIGeometryHelper::SetMesh(const TArray<FVessaUIGeometryVertex>& InVertices, const TArray<int32>& InIndices)
{
	FVessaUIGeometry* Geometry = GetBoundGeometry();
	if (!Geometry) return;
	Geometry->Indices.SetNum(InIndices.Num());
	for (int32 i = 0; i < InIndices.Num(); ++i)
	{
		Geometry->Indices[i] = static_cast<uint16>(InIndices[i]);
	}
	Geometry->LocalVertices.SetNum(InVertices.Num());
	Geometry->VertexAttributes.SetNum(InVertices.Num());
	for (int32 i = 0; i < InVertices.Num(); ++i)
	{
		const FVessaUIGeometryVertex& V = InVertices[i];
		FVessaUILocalVertex& L = Geometry->LocalVertices[i];
		L.Position = Narrow(V.position);
		L.Normal = Narrow(V.normal);
		L.Tangent = Narrow(V.tangent);
		FVessaUIVertexAttribute& A = Geometry->VertexAttributes[i];
		A.Color = V.color;
		A.UV0 = Narrow(V.uv0);
		A.UV1 = Narrow(V.uv1);
		A.UV2 = Narrow(V.uv2);
		A.UV3 = Narrow(V.uv3);
		// SetNum keeps records that were already there, so extra data from the previous mesh has
		// to be wiped by hand.
		std::memset(A.ExtraData, 0, sizeof(A.ExtraData));
	}
}

// Reset empties the arrays but keeps their memory, so refilling a mesh of similar size need not
// allocate.
void UVessaUIGeometryHelper::Clear()
{
	FVessaUIGeometry* Geometry = GetBoundGeometry();
	if (!Geometry) return;
	Geometry->VertexAttributes.Reset();
	Geometry->Indices.Reset();
	Geometry->LocalVertices.Reset();
	// The layout tells GetClipShape how to read the vertices as a grid, so it must not outlive
	// them.
	Geometry->QuadLayout = EVessaUIQuadLayout::None;
}

// Unrolls the indexed mesh into one vertex per index, added after whatever the caller's array
// already holds. A quad of 4 vertices and 6 indices gives 6 entries.
void UVessaUIGeometryHelper::GetVertexTriangleStream(TArray<FVessaUIGeometryVertex>& OutVertexTriangleStream) const
{
	FVessaUIGeometry* Geometry = GetBoundGeometry();
	if (!Geometry) return;
	OutVertexTriangleStream.Reserve(OutVertexTriangleStream.Num() + Geometry->Indices.Num());
	for (const uint16 Index : Geometry->Indices)
	{
		// An index a script gave past the vertices names nothing to read back.
		if (Index >= Geometry->LocalVertices.Num() || Index >= Geometry->VertexAttributes.Num()) continue;
		FVessaUIGeometryVertex V;
		const FVessaUILocalVertex& L = Geometry->LocalVertices[Index];
		const FVessaUIVertexAttribute& A = Geometry->VertexAttributes[Index];
		V.position = Widen(L.Position);
		V.normal = Widen(L.Normal);
		V.tangent = Widen(L.Tangent);
		V.color = A.Color;
		V.uv0 = Widen(A.UV0);
		V.uv1 = Widen(A.UV1);
		V.uv2 = Widen(A.UV2);
		V.uv3 = Widen(A.UV3);
		OutVertexTriangleStream.Add(V);
	}
}

// Offset from the pivot to the centre of the rectangle. For 100 by 40, pivot (0, 0) gives (50,
// 20), pivot (1, 0.5) gives (-50, 0), and a centred pivot gives zero.
FVector2D UVessaUIGeometryHelper::CalculatePivotOffset(float InWidth, float InHeight, const FVector2D& InPivot)
{
	return FVector2D((0.5 - InPivot.X) * static_cast<double>(InWidth), (0.5 - InPivot.Y) * static_cast<double>(InHeight));
}
