/*
 * Two modifiers rewrite vertex attributes in place without adding vertices: one paints a gradient
 * over each group of four vertices, the other derives a texture coordinate from the vertex
 * position. Their setters mark the mesh dirty only on a real change and raise just the flag for
 * the data affected, colours or UVs.
 */
#include "MeshModifier/VessaMeshModifierGradientColor.h"
#include "MeshModifier/VessaMeshModifierPositionAsUV.h"

#include "Visuals/VessaUIGeometry.h"

namespace
{
// Colour alpha times source alpha, truncated.
uint8 MultipliedAlpha(uint8 ColorAlpha, uint8 SourceAlpha)
{
	// For example, 200 and 128 give 100.39, stored as 100.
	return uint8(float(ColorAlpha) * float(SourceAlpha) * (1.0f / 255.0f));
}
}

void UVessaMeshModifierGradientColor::SetDirectionType(EVessaMeshModifierGradientColorDirection Value)
{
	if (DirectionType != Value)
	{
		DirectionType = Value;
		MarkMeshDirty(false, false, false, true);
	}
}

void UVessaMeshModifierGradientColor::SetMultiplySourceAlpha(bool Value)
{
	if (bMultiplySourceAlpha != Value)
	{
		bMultiplySourceAlpha = Value;
		MarkMeshDirty(false, false, false, true);
	}
}

void UVessaMeshModifierGradientColor::SetColor(FColor& Field, FColor Value)
{
	if (Field != Value)
	{
		Field = Value;
		MarkMeshDirty(false, false, false, true);
	}
}

void UVessaMeshModifierGradientColor::ModifyUIGeometry(FVessaUIGeometry& G, bool, bool, bool, bool)
{
	const int32 Count = G.VertexAttributes.Num();
	if (G.Indices.Num() == 0 || Count < 4)
	{
		return;
	}
	FColor Corners[4];
	// Taken together the cases fix the corner order: 0 and 1 are bottom left and right, 2 and 3
	// top left and right.
	switch (DirectionType)
	{
	case EVessaMeshModifierGradientColorDirection::TopToBottom: Corners[0] = Corners[1] = Color2; Corners[2] = Corners[3] = Color1; break;
	case EVessaMeshModifierGradientColorDirection::LeftToRight: Corners[0] = Corners[2] = Color1; Corners[1] = Corners[3] = Color2; break;
	case EVessaMeshModifierGradientColorDirection::RightToLeft: Corners[0] = Corners[2] = Color2; Corners[1] = Corners[3] = Color1; break;
	case EVessaMeshModifierGradientColorDirection::FourCorner:
		Corners[0] = Color1;
		Corners[1] = Color2;
		Corners[2] = Color3;
		Corners[3] = Color4;
		break;
	case EVessaMeshModifierGradientColorDirection::BottomToTop:
	default: Corners[0] = Corners[1] = Color1; Corners[2] = Corners[3] = Color2; break;
	}
	// Vertices are taken as consecutive quads; a remainder of fewer than four keeps its colour, so
	// of 10 vertices the last two stay as they were.
	for (int32 First = 0; First + 3 < Count; First += 4)
	{
		for (int32 Corner = 0; Corner < 4; ++Corner)
		{
			FColor& Target = G.VertexAttributes[First + Corner].Color;
			const FColor Color = Corners[Corner];
			// Target still holds the source alpha here, so it must be read before the assignment
			// below.
			const uint8 Alpha = bMultiplySourceAlpha ? MultipliedAlpha(Color.A, Target.A) : Color.A;
			Target = FColor(Color.R, Color.G, Color.B, Alpha);
		}
	}
}

void UVessaMeshModifierPositionAsUV::SetUVChannel(uint8 Value)
{
	if (Value != 1 && UVChannel != Value)
	{
		UVChannel = Value;
		MarkMeshDirty(false, false, true, false);
	}
}

void UVessaMeshModifierPositionAsUV::SetScale(FVector2f Value)
{
	if (Scale != Value)
	{
		Scale = Value;
		MarkMeshDirty(false, false, true, false);
	}
}

void UVessaMeshModifierPositionAsUV::ModifyUIGeometry(FVessaUIGeometry& G, bool, bool, bool, bool)
{
	// The setter refuses only channel 1, so higher values can arrive here; they leave the mesh
	// untouched.
	if (UVChannel == 1 || UVChannel > 3)
	{
		return;
	}
	// The shorter list sets the bound, so neither array is read past its end.
	const int32 Count = FMath::Min(G.LocalVertices.Num(), G.VertexAttributes.Num());
	for (int32 i = 0; i < Count; ++i)
	{
		const FVector3f& P = G.LocalVertices[i].Position;
		// The mesh plane is Y and Z, and X plays no part. With a scale of 0.01, Y = 50 gives U =
		// 0.5.
		const FVector2f UV(P.Y * Scale.X, P.Z * Scale.Y);
		FVessaUIVertexAttribute& A = G.VertexAttributes[i];
		FVector2f& Channel = UVChannel == 0 ? A.UV0 : (UVChannel == 2 ? A.UV2 : A.UV3);
		Channel = UV;
	}
}
