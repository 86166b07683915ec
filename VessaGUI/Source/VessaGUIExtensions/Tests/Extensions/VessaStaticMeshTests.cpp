// The static mesh visual on a real canvas: what reaches its mesh section, which caches it
// refuses, its colour modes, preferred size and materials.
#include "Core/VessaUIMeshComponent.h"
#include "Engine/World.h"
#include "Extensions/VessaStaticMesh.h"
#include "Materials/MaterialInterface.h"
#include "RenderingThread.h"
#include "VessaExtensionsTestWorld.h"
#include "VessaUIRenderResources.h"

namespace VessaStaticMeshTests
{
// A quad of four vertices, or Count vertices on a line with one triangle, in the mesh's space.
UVessaUIStaticMeshCacheData* MakeCache(UObject* Outer, int32 Count, const TArray<uint32>& Indices)
{
	UVessaUIStaticMeshCacheData* Cache = NewObject<UVessaUIStaticMeshCacheData>(Outer);
	Cache->VertexData.SetNum(Count);
	for (int32 I = 0; I < Count; ++I)
	{
		FVessaUIStaticMeshVertex& V = Cache->VertexData[I];
		// For four vertices the corners run (-20, -10), (20, -10), (20, 10), (-20, 10) in Y and Z,
		// so the quad is 40 wide and 20 high around the origin, flat in X. For other counts Y
		// cycles through 0 to 99.
		V.Position = Count == 4 ? FVector(0.0, (I == 1 || I == 2) ? 20.0 : -20.0, I >= 2 ? 10.0 : -10.0) : FVector(0.0, double(I % 100), 0.0);
		// Vertex 1 alone is grey and translucent, so a test can tell a kept vertex colour from a
		// replaced one.
		V.Color = I == 1 ? FColor(100, 100, 100, 200) : FColor(255, 255, 255, 255);
		V.UV0 = FVector2D(0.25 * I, 0.5);
		// The bounds grow from the vertices and not from the indices, so a quad with one triangle
		// still measures 40 by 20.
		Cache->MeshBounds += V.Position;
	}
	Cache->IndexData = Indices;
	return Cache;
}

// Puts static mesh visuals on an overlay canvas and runs a whole frame, render thread included,
// before a test looks at their sections.
class FVessaStaticMeshWorld : public VessaExtensionsTests::FExtensionsWorld
{
protected:
	void SetUp() override
	{
		FExtensionsWorld::SetUp();
		Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
	}
	UVessaStaticMesh* AddMesh(UVessaUIStaticMeshCacheData* Cache)
	{
		// Each call overwrites MeshWidget, so a test with two meshes must keep the first widget
		// itself before adding the second.
		UVessaStaticMesh* Visual = MakeVisual<UVessaStaticMesh>(40.0f, 20.0f, &MeshWidget, TEXT("Mesh"));
		Visual->SetMesh(Cache);
		return Visual;
	}
	// The frame updates the canvas, the end-of-frame updates hand the changes to the renderer, and
	// the flush waits until the render thread has worked through them.
	void Draw()
	{
		Frame(0.016f);
		World->SendAllEndOfFrameUpdates();
		FlushRenderingCommands();
	}
	UVessaWidget* MeshWidget = nullptr;
};
}

using VessaStaticMeshTests::FVessaStaticMeshWorld;

TEST_F(FVessaStaticMeshWorld, WritesTheCachedMeshIntoItsSectionInCanvasSpace)
{
	UVessaStaticMesh* Visual = AddMesh(VessaStaticMeshTests::MakeCache(World, 4, {0, 1, 2, 0, 2, 3}));
	// The widget's X and Y become the canvas's Y and Z: vertex 2 at (20, 10) moves by (30, 20) to
	// (50, 30), and vertex 0 at (-20, -10) to (10, 10).
	MeshWidget->SetAnchoredPosition(FVector2D(30.0, 20.0));
	Draw();
	const TSharedPtr<FVessaUIMeshSection> Section = Visual->GetSectionAt(0);
	ASSERT_TRUE(Section.IsValid());
	EXPECT_EQ(Section->Kind, EVessaUISectionKind::DirectMesh);
	ASSERT_EQ(Section->VertexCount, 4);
	ASSERT_EQ(Section->IndexCount, 6);
	EXPECT_EQ(Section->Indices[4], 2);
	EXPECT_EQ(Section->Vertices[2].Position, FVector3f(0.0f, 50.0f, 30.0f));
	EXPECT_EQ(Section->Vertices[0].Position, FVector3f(0.0f, 10.0f, 10.0f));
	EXPECT_EQ(Section->Vertices[3].UV0, FVector2f(0.75f, 0.5f));
	// The second UV channel carries the visual's data row in X, as a float.
	EXPECT_EQ(Section->Vertices[0].UV1.X, float(Visual->GetDataRow()));
	// Not affected by the UI colour by default.
	EXPECT_EQ(Section->Vertices[1].Color, FColor(100, 100, 100, 200));

	// Moving the widget rewrites the positions on the next update.
	MeshWidget->SetAnchoredPosition(FVector2D(0.0, 0.0));
	Draw();
	EXPECT_EQ(Visual->GetSectionAt(0)->Vertices[2].Position, FVector3f(0.0f, 20.0f, 10.0f));
}

TEST_F(FVessaStaticMeshWorld, CombinesVertexColoursWithTheUIColourByMode)
{
	UVessaStaticMesh* Visual = AddMesh(VessaStaticMeshTests::MakeCache(World, 4, {0, 1, 2, 0, 2, 3}));
	Visual->SetColor(FColor(255, 128, 0, 255));
	Draw();
	struct FCase
	{
		EVessaStaticMeshVertexColorType Type;
		FColor White;
		FColor Grey;
	};
	// Multiplying scales each channel by 255ths: grey 100 with 128 gives 100 * 128 / 255 = 50, and
	// alpha stays 200 * 255 / 255 = 200. Each row's type differs from the one before it, starting
	// from the default, so every setter call is a real change. Type 7 ignores both colours and
	// gives opaque white.
	const FCase Cases[] = {
		{EVessaStaticMeshVertexColorType::MultiplyWithUIColor, FColor(255, 128, 0, 255), FColor(100, 50, 0, 200)},
		{EVessaStaticMeshVertexColorType::ReplaceByUIColor, FColor(255, 128, 0, 255), FColor(255, 128, 0, 255)},
		{EVessaStaticMeshVertexColorType::NotAffectByUIColor, FColor(255, 255, 255, 255), FColor(100, 100, 100, 200)},
		{static_cast<EVessaStaticMeshVertexColorType>(7), FColor(255, 255, 255, 255), FColor(255, 255, 255, 255)},
	};
	for (const FCase& Case : Cases)
	{
		// The colour bit the setter marks is what makes the next update rebuild the colours.
		Visual->SetVertexColorType(Case.Type);
		Draw();
		const TSharedPtr<FVessaUIMeshSection> Section = Visual->GetSectionAt(0);
		ASSERT_TRUE(Section.IsValid());
		EXPECT_EQ(Section->Vertices[0].Color, Case.White) << int32(Case.Type);
		EXPECT_EQ(Section->Vertices[1].Color, Case.Grey) << int32(Case.Type);
	}
}

TEST_F(FVessaStaticMeshWorld, RefusesCachesTheSectionCannotDraw)
{
	struct FCase
	{
		int32 Vertices;
		TArray<uint32> Indices;
		bool bValid;
	};
	const FCase Cases[] = {
		{65534, {0, 1, 65533}, true},
		{65535, {0, 1, 2}, false},
		// A corrupt cache: index 9 on four vertices would read past the section's vertices.
		{4, {0, 1, 9}, false},
		// Cut to 16 bits, 65536 + 2 is index 2, which exists.
		{4, {0, 1, 65538}, true},
		{4, {}, false},
		{0, {}, false},
	};
	for (const FCase& Case : Cases)
	{
		// A new visual for each case keeps an earlier cache from deciding the answer; no widget or
		// drawing is needed for it.
		UVessaStaticMesh* Visual = NewObject<UVessaStaticMesh>(World);
		Visual->SetMesh(VessaStaticMeshTests::MakeCache(World, Case.Vertices, Case.Indices));
		EXPECT_EQ(Visual->HaveValidData(), Case.bValid) << Case.Vertices << " vertices";
	}
	EXPECT_FALSE(NewObject<UVessaStaticMesh>(World)->HaveValidData());

	// The largest mesh a section takes is drawn whole; a corrupt one gets no section.
	UVessaStaticMesh* Large = AddMesh(VessaStaticMeshTests::MakeCache(World, 65534, {0, 1, 65533}));
	// Kept before the next AddMesh replaces MeshWidget; the last check shows that the two meshes
	// sit on different widgets.
	UVessaWidget* LargeWidget = MeshWidget;
	UVessaStaticMesh* Corrupt = AddMesh(VessaStaticMeshTests::MakeCache(World, 4, {0, 1, 9}));
	Draw();
	ASSERT_TRUE(Large->GetSectionAt(0).IsValid());
	EXPECT_EQ(Large->GetSectionAt(0)->VertexCount, 65534);
	// 65533 is the last of the 65534 vertices, so the highest index arrives unchanged.
	EXPECT_EQ(Large->GetSectionAt(0)->Indices[2], 65533);
	EXPECT_FALSE(Corrupt->GetSectionAt(0).IsValid());
	EXPECT_NE(LargeWidget, MeshWidget);
}

TEST_F(FVessaStaticMeshWorld, PrefersTheMeshBoundsAndHandsOutOneDynamicMaterial)
{
	UVessaUIStaticMeshCacheData* Cache = VessaStaticMeshTests::MakeCache(World, 4, {0, 1, 2});
	UVessaStaticMesh* Visual = NewObject<UVessaStaticMesh>(World);
	EXPECT_EQ(Visual->GetPreferredWidth(), -1.0f);
	Visual->SetMesh(Cache);
	EXPECT_FLOAT_EQ(Visual->GetPreferredWidth(), 40.0f);
	EXPECT_FLOAT_EQ(Visual->GetPreferredHeight(), 20.0f);
	// The cache is changed without another SetMesh, so the size must be read from it on each call.
	// Y runs from 5 to 5, and a width of zero answers -1, as having no mesh does.
	Cache->MeshBounds = FBox(FVector(0.0, 5.0, -1.0), FVector(0.0, 5.0, 1.0));
	EXPECT_EQ(Visual->GetPreferredWidth(), -1.0f);

	// The cache has no material yet, so there is no parent to make an instance from.
	EXPECT_EQ(Visual->GetOrCreateDynamicMaterialInstance(), nullptr);
	UMaterial* Base = NewObject<UMaterial>(World, FName(TEXT("MeshBase")));
	Cache->Material = Base;
	EXPECT_EQ(Visual->GetRenderMaterial(), Base);
	UMaterialInstanceDynamic* Instance = Visual->GetOrCreateDynamicMaterialInstance();
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Instance->Parent, Base);
	EXPECT_TRUE(Instance->HasAnyFlags(RF_Transient));
	// The first call stores its instance as the replace material, and later calls return that one.
	EXPECT_EQ(Visual->GetOrCreateDynamicMaterialInstance(), Instance);
	EXPECT_EQ(Visual->GetReplaceMaterial(), Instance);
	// Clearing the replacement brings the cache's own material back.
	Visual->SetReplaceMaterial(nullptr);
	EXPECT_EQ(Visual->GetRenderMaterial(), Base);
}
