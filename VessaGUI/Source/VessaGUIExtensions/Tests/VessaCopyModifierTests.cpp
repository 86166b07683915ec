/*
 * Checks the modifiers that duplicate a whole mesh behind itself: outline, shadow and long shadow.
 * In the result the source keeps vertices 0 to N - 1 and copy c starts at vertex c x N, while in
 * the index list the copies come first and the source last, so that it is drawn over them. The
 * tests compare a modified build with the plain mesh, push the vertex count to the 16-bit limit,
 * and follow colour and alpha into the copies. The last one combines an outline with a text layout
 * to fix the order in which modifiers run.
 */
#include "Extensions/2DLineRenderer/VessaPolygon.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "MeshModifier/VessaMeshModifierLongShadow.h"
#include "MeshModifier/VessaMeshModifierOutline.h"
#include "MeshModifier/VessaMeshModifierShadow.h"
#include "MeshModifier/VessaMeshModifierTextOnPath.h"
#include "RHI.h"
#include "VessaExtensionsTestWorld.h"
#include "Visuals/VessaText.h"
#include "Visuals/VessaUIGeometry.h"

using VessaExtensionsTests::FExtensionsWorld;

namespace
{
class VessaCopyModifiers : public FExtensionsWorld
{
protected:
	// A full polygon of the given sides: sides + 1 vertices, one triangle per side.
	UVessaPolygon* Polygon(int32 Sides, UVessaWidget** OutWidget, FColor Color = FColor(255, 255, 255, 255))
	{
		UVessaPolygon* P = MakeVisual<UVessaPolygon>(100.0f, 100.0f, OutWidget, TEXT("Polygon"));
		P->SetSides(Sides);
		P->SetColor(Color);
		return P;
	}
	// The component has to be added to the widget and also registered with the visual. The order
	// of these calls across modifiers does not set the order they run in, as the last test shows.
	template <typename T>
	T* AddCopies(UVessaWidget* Widget, UVessaVisualBatchMesh* Visual)
	{
		T* M = Widget->AddComponent<T>();
		Visual->AddMeshModifier(M);
		return M;
	}
};
}

TEST_F(VessaCopyModifiers, OutlineLaysCopiesFirstAndTheSourceLast)
{
	UVessaWidget* Widget = nullptr;
	UVessaPolygon* P = Polygon(3, &Widget);
	// The plain mesh, kept before any modifier runs.
	FVessaUIGeometry Source;
	// The arrays are copied because Built returns a reference to the visual's own geometry, which
	// the build with the outline rewrites.
	Source.LocalVertices = Built(P).LocalVertices;
	Source.VertexAttributes = Built(P).VertexAttributes;
	Source.Indices = Built(P).Indices;
	const int32 N = Source.VertexAttributes.Num();
	const int32 M = Source.Indices.Num();
	ASSERT_EQ(N, 4);
	UVessaMeshModifierOutline* Outline = AddCopies<UVessaMeshModifierOutline>(Widget, P);
	Outline->SetOutlineSize(FVector2f(2.0f, 3.0f));
	Outline->SetOutlineColor(FColor(10, 20, 30, 255));
	const FVessaUIGeometry& G = Built(P);
	ASSERT_EQ(G.VertexAttributes.Num(), 5 * N);
	ASSERT_EQ(G.LocalVertices.Num(), 5 * N);
	ASSERT_EQ(G.Indices.Num(), 5 * M);
	// X of an offset moves a copy along the local Y axis and Y along Z; the depth, X of the
	// position, is left alone. The entries stand in the order the copies are laid down.
	const FVector2f Offsets[4] = {FVector2f(2, 3), FVector2f(-2, 3), FVector2f(2, -3), FVector2f(-2, -3)};
	// With N = 4 and M = 9, copy 2 owns vertices 8 to 11 and indices 9 to 17, each of them the
	// source's index plus 8.
	for (int32 c = 1; c <= 4; ++c)
	{
		for (int32 k = 0; k < M; ++k)
		{
			EXPECT_EQ(G.Indices[(c - 1) * M + k], Source.Indices[k] + c * N) << "copy " << c;
		}
		for (int32 i = 0; i < N; ++i)
		{
			const FVessaUILocalVertex& V = G.LocalVertices[c * N + i];
			const FVector3f S = Source.LocalVertices[i].Position;
			EXPECT_EQ(V.Position, FVector3f(S.X, S.Y + Offsets[c - 1].X, S.Z + Offsets[c - 1].Y)) << c << "/" << i;
			EXPECT_EQ(V.Normal, FVector3f(-1.0f, 0.0f, 0.0f)) << "a copy starts from the default vertex";
			const FVessaUIVertexAttribute& A = G.VertexAttributes[c * N + i];
			EXPECT_EQ(A.Color, FColor(10, 20, 30, 255));
			EXPECT_EQ(A.UV0, Source.VertexAttributes[i].UV0);
			EXPECT_EQ(A.TangentZ, FPackedNormal()) << "the outline carries no tangent frame";
		}
	}
	for (int32 k = 0; k < M; ++k)
	{
		EXPECT_EQ(G.Indices[4 * M + k], Source.Indices[k]) << "the source is drawn last, over its copies";
	}
	// The source's vertices stay at the front, unmoved, even though its triangles went to the back
	// of the index list.
	for (int32 i = 0; i < N; ++i)
	{
		EXPECT_EQ(G.LocalVertices[i].Position, Source.LocalVertices[i].Position);
	}

	// The four diagonal copies stay and four along the axes follow as copies 5 to 8, so the total
	// is 9 x 4 = 36 vertices.
	Outline->SetUse8Direction(true);
	const FVessaUIGeometry& Eight = Built(P);
	ASSERT_EQ(Eight.VertexAttributes.Num(), 9 * N);
	const FVector2f More[4] = {FVector2f(-2, 0), FVector2f(2, 0), FVector2f(0, 3), FVector2f(0, -3)};
	for (int32 c = 5; c <= 8; ++c)
	{
		const FVector3f S = Source.LocalVertices[1].Position;
		EXPECT_EQ(Eight.LocalVertices[c * N + 1].Position, FVector3f(S.X, S.Y + More[c - 5].X, S.Z + More[c - 5].Y)) << c;
	}
}

TEST_F(VessaCopyModifiers, CopiesStayWithinSixteenBitIndices)
{
	struct FCase
	{
		const char* Name;
		// Vertices of the source mesh, its centre included, so the polygon is made with one side
		// fewer than this.
		int32 Vertices;
		int32 Kind; // 0 outline, 1 eight-way outline, 2 shadow, 3 long shadow of 255 steps
		// Zero means that the modifier leaves the mesh as it was.
		int32 ExpectedCopies;
	};
	// The source and its copies together may hold at most 65535 vertices. 5 x 13108 = 65540 is too
	// many, so no outline is made at all. 9 x 7282 = 65538 is too many for eight directions, but 5
	// x 7282 = 36410 fits four. For 1000 vertices there is room for 65 meshes, the source and 64
	// copies, and 64 copies are 63 steps.
	const FCase Cases[] = {
		{"outline at 5 x 13107 = 65535", 13107, 0, 4},
		{"outline one vertex over", 13108, 0, 0},
		{"eight-way at 9 x 7281", 7281, 1, 8},
		{"eight-way falls back to four", 7282, 1, 4},
		{"shadow at 2 x 32767", 32767, 2, 1},
		{"shadow one vertex over", 32768, 2, 0},
		{"long shadow limited to 63 steps", 1000, 3, 64},
	};
	for (const FCase& C : Cases)
	{
		UVessaWidget* Widget = nullptr;
		UVessaPolygon* P = Polygon(C.Vertices - 1, &Widget);
		UVessaMeshModifierBase* M = nullptr;
		if (C.Kind <= 1)
		{
			UVessaMeshModifierOutline* Outline = AddCopies<UVessaMeshModifierOutline>(Widget, P);
			Outline->SetUse8Direction(C.Kind == 1);
			M = Outline;
		}
		else if (C.Kind == 2)
		{
			M = AddCopies<UVessaMeshModifierShadow>(Widget, P);
		}
		else
		{
			UVessaMeshModifierLongShadow* Long = AddCopies<UVessaMeshModifierLongShadow>(Widget, P);
			// Asks for 256 copies, far more than fit, so the modifier has to cut down the number
			// of steps itself.
			Long->SetShadowSegment(255);
			M = Long;
		}
		const FVessaUIGeometry& G = Built(P);
		EXPECT_EQ(G.VertexAttributes.Num(), C.Vertices * (C.ExpectedCopies + 1)) << C.Name;
		// Positions and attributes are parallel arrays, so a modifier has to grow both by the same
		// amount.
		EXPECT_EQ(G.LocalVertices.Num(), G.VertexAttributes.Num()) << C.Name;
		for (uint16 Index : G.Indices)
		{
			// An assertion that returns at once, so a bad mesh reports one index and not tens of
			// thousands.
			ASSERT_LT(int32(Index), G.VertexAttributes.Num()) << C.Name;
		}
		(void)M;
	}
}

TEST_F(VessaCopyModifiers, CopyAlphaFollowsTheSourceTruncated)
{
	UVessaWidget* Widget = nullptr;
	UVessaPolygon* P = Polygon(3, &Widget, FColor(255, 255, 255, 128));
	UVessaMeshModifierShadow* Shadow = AddCopies<UVessaMeshModifierShadow>(Widget, P);
	// Three sides plus the centre, so index N is the first vertex of the shadow's copy.
	const int32 N = 4;
	EXPECT_EQ(Built(P).VertexAttributes[N].Color, FColor(0, 0, 0, 128)) << "255 x 128 / 255";
	Shadow->SetShadowColor(FColor(1, 2, 3, 100));
	EXPECT_EQ(Built(P).VertexAttributes[N].Color, FColor(1, 2, 3, 50)) << "100 x 128 / 255 = 50.2";
	Shadow->SetMultiplySourceAlpha(false);
	EXPECT_EQ(Built(P).VertexAttributes[N].Color, FColor(1, 2, 3, 100));
	// The shadow's copy sits at the offset and keeps the source's tangent frame.
	const FVessaUIGeometry& G = Built(P);
	// The default offset is 1 along Y and -1 along Z. Unlike the outline's copies, which start
	// from default vertices, the shadow's carry the tangent over.
	EXPECT_EQ(G.LocalVertices[N + 2].Position, G.LocalVertices[2].Position + FVector3f(0.0f, 1.0f, -1.0f));
	EXPECT_EQ(G.VertexAttributes[N + 2].TangentX, G.VertexAttributes[2].TangentX);
}

TEST_F(VessaCopyModifiers, LongShadowStepsAndFades)
{
	UVessaWidget* Widget = nullptr;
	UVessaPolygon* P = Polygon(3, &Widget);
	UVessaMeshModifierLongShadow* Long = AddCopies<UVessaMeshModifierLongShadow>(Widget, P);
	Long->SetShadowSize(FVector3f(0.0f, 12.0f, -6.0f));
	Long->SetShadowColor(FColor(200, 100, 50, 255));
	Long->SetGradientColor(FColor(0, 0, 0, 55));
	// Two steps divide the distance into three parts, with a copy at the end of each.
	Long->SetShadowSegment(2);
	const int32 N = 4;
	const FVessaUIGeometry& G = Built(P);
	ASSERT_EQ(G.VertexAttributes.Num(), 4 * N) << "two steps: three copies";
	// Held by value, so it can still be compared after the later builds.
	const FVector3f S = G.LocalVertices[0].Position;
	// Copy j lies at (3 - j) / 3 of the size: the first farthest, coloured by the gradient.
	const FColor Colors[3] = {FColor(0, 0, 0, 55), FColor(100, 50, 25, 155), FColor(200, 100, 50, 255)};
	// The copies lie at (12, -6), (8, -4) and (4, -2). The colour goes from the gradient's to the
	// shadow's in equal parts: the middle copy is halfway, with alpha (55 + 255) / 2 = 155.
	for (int32 j = 0; j < 3; ++j)
	{
		const float Part = float(3 - j) / 3.0f;
		EXPECT_EQ(G.LocalVertices[(j + 1) * N].Position, S + FVector3f(0.0f, 12.0f, -6.0f) * Part) << j;
		EXPECT_EQ(G.VertexAttributes[(j + 1) * N].Color, Colors[j]) << j;
	}

	// No steps: one copy at the full size, in the near colour.
	Long->SetShadowSegment(0);
	// A single copy has no second end to fade towards, so it takes the shadow colour although the
	// gradient is still on.
	const FVessaUIGeometry& One = Built(P);
	ASSERT_EQ(One.VertexAttributes.Num(), 2 * N);
	EXPECT_EQ(One.LocalVertices[N].Position, S + FVector3f(0.0f, 12.0f, -6.0f));
	EXPECT_EQ(One.VertexAttributes[N].Color, FColor(200, 100, 50, 255));
	Long->SetUseGradientColor(false);
	// With two steps again, vertex N belongs to the farthest copy, the one that had the gradient's
	// colour above.
	Long->SetShadowSegment(2);
	EXPECT_EQ(Built(P).VertexAttributes[N].Color, FColor(200, 100, 50, 255)) << "without the fade every copy is near-coloured";
}

TEST_F(VessaCopyModifiers, OutlineCopiesTextAlreadyLaidOnItsPath)
{
	// The glyph atlases are texture arrays.
	const int32 SavedLayers = GMaxTextureArrayLayers;
	GMaxTextureArrayLayers = 256;
	UVessaWidget* Widget = nullptr;
	UVessaText* Text = MakeVisual<UVessaText>(300.0f, 40.0f, &Widget, TEXT("Text"));
	UVessaUIFontData_Bitmap* Font = NewObject<UVessaUIFontData_Bitmap>(World);
	// The test depends on DejaVu Sans being installed at this path.
	Font->SetFontFilePath(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), false);
	Text->SetFont(Font);
	Text->SetText(FText::FromString(TEXT("HHH")));
	// A copy and not a reference, since the flat positions are compared with the laid-out ones
	// after the modifiers have run.
	const TArray<FVessaUILocalVertex> Flat = Built(Text).LocalVertices;
	const int32 N = Flat.Num();
	ASSERT_GT(N, 0);
	// Added first, run last: the copies come after the layout whatever the component order.
	UVessaMeshModifierOutline* Outline = AddCopies<UVessaMeshModifierOutline>(Widget, Text);
	UVessaMeshModifierTextOnPath* OnPath = AddCopies<UVessaMeshModifierTextOnPath>(Widget, Text);
	(void)OnPath;
	Outline->SetOutlineSize(FVector2f(1.0f, 2.0f));
	const FVessaUIGeometry& G = Built(Text);
	// The path layout moves vertices without adding any, so the count comes from the outline
	// alone.
	ASSERT_EQ(G.VertexAttributes.Num(), 5 * N);
	for (int32 i = 0; i < N; ++i)
	{
		const FVector3f Laid = G.LocalVertices[i].Position;
		EXPECT_EQ(G.LocalVertices[N + i].Position, Laid + FVector3f(0.0f, 1.0f, 2.0f)) << i;
	}
	// What was copied is the laid-out text, not the flat one.
	float Moved = 0.0f;
	// The loop above would also pass if the layout had done nothing. This one takes the largest
	// shift of a vertex from the flat text and so proves that the path really moved it.
	for (int32 i = 0; i < N; ++i)
	{
		Moved = FMath::Max(Moved, (G.LocalVertices[i].Position - Flat[i].Position).Size());
	}
	EXPECT_GT(Moved, 1.0f);
	GMaxTextureArrayLayers = SavedLayers;
}
