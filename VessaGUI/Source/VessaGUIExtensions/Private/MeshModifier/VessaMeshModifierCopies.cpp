/*
 * Draws shifted, recoloured copies of a mesh behind it, as an outline, a single shadow or a row of
 * shadows. A ModifyUIGeometry method first rejects unusable meshes, then works out how many copies
 * fit, and hands a fill callback to the shared append routine, which grows the arrays and builds
 * the triangles. That order matters, because the room calculation divides by the vertex count.
 * Setters that change only colour or position raise only that flag, while those that change the
 * number of copies raise all four.
 */
#include "MeshModifier/VessaMeshModifierLongShadow.h"
#include "MeshModifier/VessaMeshModifierOutline.h"
#include "MeshModifier/VessaMeshModifierShadow.h"

#include "Visuals/VessaUIGeometry.h"

#include <cstring>
#include <utility>

// The copy modifiers share one layout: copy c (from 1) takes vertices c*n .. c*n + n - 1 in
// source order, the triangles are the copies' blocks first and the source's last, so the source
// is drawn over every copy. The count of copies is chosen so that all of it stays within the
// 65535 vertices that 16-bit indices reach.
namespace
{
constexpr int32 VessaMeshModifierCopies_MaxVertices = 65535;

uint8 VessaMeshModifierCopies_Alpha(uint8 ColorAlpha, uint8 SourceAlpha, bool bMultiply)
{
	// The product is truncated, so 200 times 128 gives 100.
	return bMultiply ? uint8(float(ColorAlpha) * float(SourceAlpha) * (1.0f / 255.0f)) : ColorAlpha;
}

// How many whole copies of the mesh, source included, fit.
int32 VessaMeshModifierCopies_Room(int32 VertexCount)
{
	// VertexCount must not be zero, which the callers ensure through the Unusable test. A mesh of
	// 7000 vertices gives 9.
	return VessaMeshModifierCopies_MaxVertices / VertexCount;
}

// Makes room for Copies copies and lays out their triangles; Fill then writes copy c's vertex i
// from the source (its position record starts as the default vertex, its attribute record as
// zero bytes).
template <typename FillType>
void VessaMeshModifierCopies_Append(FVessaUIGeometry& G, int32 Copies, FillType&& Fill)
{
	// Both counts are read before the arrays grow, since N then marks where the source block ends.
	const int32 N = G.VertexAttributes.Num();
	const int32 M = G.Indices.Num();
	G.LocalVertices.SetNum(N * (Copies + 1));
	G.VertexAttributes.SetNum(N * (Copies + 1));
	for (int32 c = 1; c <= Copies; ++c)
	{
		for (int32 i = 0; i < N; ++i)
		{
			FVessaUILocalVertex& Local = G.LocalVertices[c * N + i];
			Local = FVessaUILocalVertex();
			FVessaUIVertexAttribute& Attribute = G.VertexAttributes[c * N + i];
			std::memset(static_cast<void*>(&Attribute), 0, sizeof(Attribute));
			// Source and destination are references into the same arrays. They stay valid because
			// nothing resizes during the loop, and as c starts at 1 the source block is never
			// overwritten.
			Fill(c, G.LocalVertices[i], G.VertexAttributes[i], Local, Attribute);
		}
	}
	TArray<uint16> Indices;
	Indices.SetNumUninitialized(M * (Copies + 1));
	for (int32 c = 1; c <= Copies; ++c)
	{
		const int32 Shift = c * N;
		for (int32 k = 0; k < M; ++k)
		{
			// With 4 vertices, index 3 of copy 2 becomes 11. The cast loses nothing as long as the
			// caller kept Copies + 1 within the room, since the highest index is then 65534.
			Indices[(c - 1) * M + k] = uint16(G.Indices[k] + Shift);
		}
	}
	for (int32 k = 0; k < M; ++k)
	{
		Indices[Copies * M + k] = G.Indices[k];
	}
	// The triangles are built in a separate array because the source indices are read until the
	// last loop ends.
	G.Indices = std::move(Indices);
	G.PrepareCopiedVertices(N);
}

void VessaMeshModifierCopies_TakeUVs(const FVessaUIVertexAttribute& From, FVessaUIVertexAttribute& To)
{
	To.UV0 = From.UV0;
	To.UV1 = From.UV1;
	To.UV2 = From.UV2;
	To.UV3 = From.UV3;
}

// Nothing to copy, or a mesh whose two vertex lists disagree.
bool VessaMeshModifierCopies_Unusable(const FVessaUIGeometry& G)
{
	return G.VertexAttributes.Num() == 0 || G.Indices.Num() == 0 || G.LocalVertices.Num() != G.VertexAttributes.Num();
}
}

void UVessaMeshModifierOutline::SetOutlineColor(FColor Value)
{
	if (OutlineColor != Value)
	{
		OutlineColor = Value;
		MarkMeshDirty(false, false, false, true);
	}
}

void UVessaMeshModifierOutline::SetOutlineSize(FVector2f Value)
{
	if (OutlineSize != Value)
	{
		OutlineSize = Value;
		MarkMeshDirty(false, true, false, false);
	}
}

void UVessaMeshModifierOutline::SetMultiplySourceAlpha(bool Value)
{
	if (bMultiplySourceAlpha != Value)
	{
		bMultiplySourceAlpha = Value;
		MarkMeshDirty(false, false, false, true);
	}
}

void UVessaMeshModifierOutline::SetUse8Direction(bool Value)
{
	if (bUse8Direction != Value)
	{
		bUse8Direction = Value;
		// Switching between four and eight directions changes the vertex and triangle counts, so
		// everything has to be rebuilt.
		MarkMeshDirty(true, true, true, true);
	}
}

void UVessaMeshModifierOutline::ModifyUIGeometry(FVessaUIGeometry& G, bool, bool, bool, bool)
{
	if (VessaMeshModifierCopies_Unusable(G))
	{
		return;
	}
	const int32 Room = VessaMeshModifierCopies_Room(G.VertexAttributes.Num());
	// Too large for eight directions falls back to four; too large for four draws no outline.
	const int32 Copies = bUse8Direction && Room >= 9 ? 8 : 4;
	// Up to 7281 vertices leave room for eight copies and the source; 7282 drop to four copies.
	// Four still fit at 13107 vertices, and from 13108 the mesh stays as it is.
	if (Room < Copies + 1)
	{
		return;
	}
	const float SX = OutlineSize.X, SY = OutlineSize.Y;
	// The diagonals come first because four-direction mode uses only the first four entries; the
	// straight directions complete the set of eight.
	const FVector2f Offsets[8] = {
		FVector2f(SX, SY), FVector2f(-SX, SY), FVector2f(SX, -SY), FVector2f(-SX, -SY), FVector2f(-SX, 0.0f), FVector2f(SX, 0.0f), FVector2f(0.0f, SY), FVector2f(0.0f, -SY)};
	VessaMeshModifierCopies_Append(G, Copies,
		[&](int32 Copy, const FVessaUILocalVertex& SourceLocal, const FVessaUIVertexAttribute& Source, FVessaUILocalVertex& Local, FVessaUIVertexAttribute& Attribute) {
			const FVector2f& O = Offsets[Copy - 1];
			// The offset lies in the mesh plane: its X moves the vertex along Y and its Y along Z,
			// while the depth in X is kept.
			Local.Position = FVector3f(SourceLocal.Position.X, SourceLocal.Position.Y + O.X, SourceLocal.Position.Z + O.Y);
			VessaMeshModifierCopies_TakeUVs(Source, Attribute);
			// Only UVs and colour are filled in, so the copy's tangents keep their zero bytes.
			Attribute.Color = FColor(OutlineColor.R, OutlineColor.G, OutlineColor.B, VessaMeshModifierCopies_Alpha(OutlineColor.A, Source.Color.A, bMultiplySourceAlpha));
		});
}

void UVessaMeshModifierShadow::SetShadowColor(FColor Value)
{
	if (ShadowColor != Value)
	{
		ShadowColor = Value;
		MarkMeshDirty(false, false, false, true);
	}
}

void UVessaMeshModifierShadow::SetMultiplySourceAlpha(bool Value)
{
	if (bMultiplySourceAlpha != Value)
	{
		bMultiplySourceAlpha = Value;
		MarkMeshDirty(false, false, false, true);
	}
}

void UVessaMeshModifierShadow::SetShadowOffset(FVector3f Value)
{
	if (ShadowOffset != Value)
	{
		ShadowOffset = Value;
		MarkMeshDirty(false, true, false, false);
	}
}

void UVessaMeshModifierShadow::ModifyUIGeometry(FVessaUIGeometry& G, bool, bool, bool, bool)
{
	// The short circuit matters: an empty mesh must be caught before the room calculation divides
	// by its vertex count. Two blocks are needed, the shadow and the source.
	if (VessaMeshModifierCopies_Unusable(G) || VessaMeshModifierCopies_Room(G.VertexAttributes.Num()) < 2)
	{
		return;
	}
	VessaMeshModifierCopies_Append(G, 1,
		[&](int32, const FVessaUILocalVertex& SourceLocal, const FVessaUIVertexAttribute& Source, FVessaUILocalVertex& Local, FVessaUIVertexAttribute& Attribute) {
			// Unlike the outline, the shadow can also move in depth, since all three components
			// are added.
			Local.Position = SourceLocal.Position + ShadowOffset;
			VessaMeshModifierCopies_TakeUVs(Source, Attribute);
			Attribute.TangentX = Source.TangentX;
			Attribute.TangentZ = Source.TangentZ;
			Attribute.Color = FColor(ShadowColor.R, ShadowColor.G, ShadowColor.B, VessaMeshModifierCopies_Alpha(ShadowColor.A, Source.Color.A, bMultiplySourceAlpha));
		});
}

void UVessaMeshModifierLongShadow::SetShadowColor(FColor Value)
{
	if (ShadowColor != Value)
	{
		ShadowColor = Value;
		MarkMeshDirty(false, false, false, true);
	}
}

void UVessaMeshModifierLongShadow::SetShadowSize(FVector3f Value)
{
	if (ShadowSize != Value)
	{
		ShadowSize = Value;
		MarkMeshDirty(false, true, false, false);
	}
}

void UVessaMeshModifierLongShadow::SetShadowSegment(uint8 Value)
{
	if (ShadowSegment != Value)
	{
		ShadowSegment = Value;
		// The segment count decides how many copies exist, so triangles and all vertex data change
		// with it.
		MarkMeshDirty(true, true, true, true);
	}
}

void UVessaMeshModifierLongShadow::SetUseGradientColor(bool Value)
{
	if (bUseGradientColor != Value)
	{
		bUseGradientColor = Value;
		MarkMeshDirty(false, false, false, true);
	}
}

void UVessaMeshModifierLongShadow::SetGradientColor(FColor Value)
{
	if (GradientColor != Value)
	{
		GradientColor = Value;
		MarkMeshDirty(false, false, false, true);
	}
}

void UVessaMeshModifierLongShadow::SetMultiplySourceAlpha(bool Value)
{
	if (bMultiplySourceAlpha != Value)
	{
		bMultiplySourceAlpha = Value;
		MarkMeshDirty(false, false, false, true);
	}
}

void UVessaMeshModifierLongShadow::ModifyUIGeometry(FVessaUIGeometry& G, bool, bool, bool, bool)
{
	if (VessaMeshModifierCopies_Unusable(G))
	{
		return;
	}
	const int32 Room = VessaMeshModifierCopies_Room(G.VertexAttributes.Num());
	if (Room < 2)
	{
		return;
	}
	// Two blocks are reserved, for the source and the one copy drawn even with zero segments. With
	// room for 4 and 5 segments requested, Steps becomes 2, which makes three copies plus the
	// source.
	const int32 Steps = FMath::Min(int32(ShadowSegment), Room - 2);
	const float Parts = float(Steps + 1);
	VessaMeshModifierCopies_Append(G, Steps + 1,
		[&](int32 Copy, const FVessaUILocalVertex& SourceLocal, const FVessaUIVertexAttribute& Source, FVessaUILocalVertex& Local, FVessaUIVertexAttribute& Attribute) {
			// Copy j = Copy - 1: the first lies farthest, at the whole size.
			const int32 J = Copy - 1;
			// With Steps = 2 the copies lie at 3/3, 2/3 and 1/3 of the size. The fraction never
			// reaches 0, so no copy gets the source's own position unless the size itself is zero.
			Local.Position = SourceLocal.Position + ShadowSize * (float(Steps + 1 - J) / Parts);
			VessaMeshModifierCopies_TakeUVs(Source, Attribute);
			FColor Color = ShadowColor;
			if (bUseGradientColor)
			{
				// T runs from 0 at the farthest copy, which takes GradientColor, to 1 at the
				// nearest, which takes ShadowColor. A lone copy would divide 0 by 0, so it is
				// given ShadowColor directly.
				const float T = Steps == 0 ? 1.0f : float(J) / float(Steps);
				auto Mix = [T](uint8 Far, uint8 Near) { return uint8(float(Far) * (1.0f - T) + float(Near) * T); };
				Color = FColor(Mix(GradientColor.R, ShadowColor.R), Mix(GradientColor.G, ShadowColor.G), Mix(GradientColor.B, ShadowColor.B),
					Mix(GradientColor.A, ShadowColor.A));
			}
			// The source alpha is applied after the gradient, so it scales the mixed alpha rather
			// than one end of it.
			Attribute.Color = FColor(Color.R, Color.G, Color.B, VessaMeshModifierCopies_Alpha(Color.A, Source.Color.A, bMultiplySourceAlpha));
		});
}
