/*
 * Checks the modifiers that rewrite vertex colours and UVs in place, without adding vertices. Each
 * test builds a three-point line, attaches one modifier to its widget and its visual, changes
 * settings and reads the vertex attributes after every Built. The line's layout decides the
 * expected values: vertices come in pairs per point, so the first four form a whole quad and the
 * last two are left over.
 */
#include "Extensions/2DLineRenderer/Vessa2DLineRaw.h"
#include "MeshModifier/VessaMeshModifierGradientColor.h"
#include "MeshModifier/VessaMeshModifierPositionAsUV.h"
#include "VessaExtensionsTestWorld.h"

using VessaExtensionsTests::FExtensionsWorld;

namespace
{
class VessaColorAndUVModifiers : public FExtensionsWorld
{
protected:
	// Does two separate steps: the component is created on the widget and then handed to the
	// visual, whose modifiers run when its geometry is built.
	template <typename T>
	T* AddModifier(UVessaWidget* Widget, UVessaVisualBatchMesh* Visual)
	{
		T* Modifier = Widget->AddComponent<T>();
		Visual->AddMeshModifier(Modifier);
		return Modifier;
	}
	// A three-point raw line: six vertices, one whole quad and a half.
	UVessa2DLineRaw* ThreePointLine(UVessaWidget** OutWidget)
	{
		UVessa2DLineRaw* L = MakeVisual<UVessa2DLineRaw>(200.0f, 200.0f, OutWidget);
		L->SetEndType(EVessa2DLineRenderer_EndType::None);
		L->SetPoints({FVector2D(-50, 0), FVector2D(0, 0), FVector2D(50, 0)});
		return L;
	}
};
}

// The gradient walks the vertices in groups of four. Six vertices hold one full group, 0 to 3, so
// 4 and 5 keep the line's own colour although triangles use them. With the default settings the
// first pair is black and the second white.
TEST_F(VessaColorAndUVModifiers, GradientColoursWholeQuadsOnly)
{
	UVessaWidget* Widget = nullptr;
	UVessa2DLineRaw* L = ThreePointLine(&Widget);
	L->SetColor(FColor(9, 9, 9, 255));
	UVessaMeshModifierGradientColor* M = AddModifier<UVessaMeshModifierGradientColor>(Widget, L);
	const FVessaUIGeometry& G = Built(L);
	ASSERT_EQ(G.VertexAttributes.Num(), 6);
	EXPECT_EQ(G.VertexAttributes[0].Color, FColor(0, 0, 0, 255));
	EXPECT_EQ(G.VertexAttributes[1].Color, FColor(0, 0, 0, 255));
	EXPECT_EQ(G.VertexAttributes[2].Color, FColor(255, 255, 255, 255));
	EXPECT_EQ(G.VertexAttributes[3].Color, FColor(255, 255, 255, 255));
	EXPECT_EQ(G.VertexAttributes[4].Color, FColor(9, 9, 9, 255)) << "the trailing half quad keeps its colour";
	EXPECT_EQ(G.VertexAttributes[5].Color, FColor(9, 9, 9, 255));

	// Corners stand in vertex order. The two-colour directions swap the pairs or alternate within
	// them; FourCorner gives each vertex its own colour and is the one case here where colours 3
	// and 4 show.
	const struct
	{
		EVessaMeshModifierGradientColorDirection Direction;
		FColor Corners[4];
	} Cases[] = {
		{EVessaMeshModifierGradientColorDirection::TopToBottom, {FColor(2, 2, 2), FColor(2, 2, 2), FColor(1, 1, 1), FColor(1, 1, 1)}},
		{EVessaMeshModifierGradientColorDirection::LeftToRight, {FColor(1, 1, 1), FColor(2, 2, 2), FColor(1, 1, 1), FColor(2, 2, 2)}},
		{EVessaMeshModifierGradientColorDirection::RightToLeft, {FColor(2, 2, 2), FColor(1, 1, 1), FColor(2, 2, 2), FColor(1, 1, 1)}},
		{EVessaMeshModifierGradientColorDirection::FourCorner, {FColor(1, 1, 1), FColor(2, 2, 2), FColor(3, 3, 3), FColor(4, 4, 4)}},
	};
	M->SetColor1(FColor(1, 1, 1, 255));
	M->SetColor2(FColor(2, 2, 2, 255));
	M->SetColor3(FColor(3, 3, 3, 255));
	M->SetColor4(FColor(4, 4, 4, 255));
	for (const auto& C : Cases)
	{
		M->SetDirectionType(C.Direction);
		const FVessaUIGeometry& H = Built(L);
		for (int32 Corner = 0; Corner < 4; ++Corner)
		{
			EXPECT_EQ(H.VertexAttributes[Corner].Color, C.Corners[Corner]) << int32(C.Direction) << " corner " << Corner;
		}
	}
}

TEST_F(VessaColorAndUVModifiers, GradientMultipliesTheSourceAlphaTruncating)
{
	UVessaWidget* Widget = nullptr;
	UVessa2DLineRaw* L = ThreePointLine(&Widget);
	L->SetColor(FColor(255, 255, 255, 128));
	UVessaMeshModifierGradientColor* M = AddModifier<UVessaMeshModifierGradientColor>(Widget, L);
	M->SetColor1(FColor(10, 20, 30, 255));
	// The modifier replaces the RGB and combines just the alphas: 255 x 128 / 255 = 128.
	EXPECT_EQ(Built(L).VertexAttributes[0].Color, FColor(10, 20, 30, 128));
	M->SetColor1(FColor(10, 20, 30, 100));
	EXPECT_EQ(Built(L).VertexAttributes[0].Color.A, 50) << "100 x 128 / 255 = 50.2";
	// With the multiplication off, the gradient's alpha of 100 is written as it stands and the
	// line's 128 is ignored.
	M->SetMultiplySourceAlpha(false);
	EXPECT_EQ(Built(L).VertexAttributes[0].Color.A, 100);
	M->SetEnable(false);
	EXPECT_EQ(Built(L).VertexAttributes[0].Color, FColor(255, 255, 255, 128)) << "switched off: the plain colour again";
}

TEST_F(VessaColorAndUVModifiers, PositionAsUVWritesItsChannel)
{
	UVessaWidget* Widget = nullptr;
	UVessa2DLineRaw* L = ThreePointLine(&Widget);
	UVessaMeshModifierPositionAsUV* M = AddModifier<UVessaMeshModifierPositionAsUV>(Widget, L);
	M->SetScale(FVector2f(0.5f, 2.0f));
	// Channel 2 is set first, so that the refused request for 1 is seen to leave the earlier
	// choice in place.
	M->SetUVChannel(2);
	M->SetUVChannel(1);
	EXPECT_EQ(M->GetUVChannel(), 2) << "channel 1 is the data row's";
	const FVessaUIGeometry& G = Built(L);
	// Vertex 0 lies at (-50, -5).
	EXPECT_EQ(G.VertexAttributes[0].UV2, FVector2f(-25.0f, -10.0f));
	// The line's body samples halfway up the UV rectangle, and vertex 0, on the right-hand side,
	// takes its left edge. Writing channel 2 must not disturb this.
	const FVector4f Rect = L->GetUVRect();
	EXPECT_EQ(G.VertexAttributes[0].UV0, FVector2f(Rect.X, (Rect.Y + Rect.W) * 0.5f)) << "the texture's UVs stay";
	// Channel 0 is allowed, and there the scaled position replaces the texture UVs: -50 x 0.5 =
	// -25 and -5 x 2 = -10.
	M->SetUVChannel(0);
	EXPECT_EQ(Built(L).VertexAttributes[0].UV0, FVector2f(-25.0f, -10.0f));
}
