/*
 * Follows a canvas's geometry from the widgets through draw calls and mesh sections to the render
 * root, its section proxies and the component's scene proxy, and checks what is made, patched,
 * reused or dropped on the way. Many tests build an FSectionWorld, run frames and compare stat
 * counters, the log of render commands or the render-side objects. Each of its frames ends by
 * flushing the render thread, which is what lets the game thread read those objects directly.
 * Other tests put render roots together by hand, and the last two read pixels from a captured
 * picture. Settings and console variables are process-wide, so a test that changes one puts it
 * back.
 */
#include "../VessaWidgetTestTypes.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaUIRenderRoot.h"
#include "Core/VessaUISettings.h"
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "Fonts/VessaUIFontData_DistanceField.h"
#include "RenderingThread.h"
#include "SceneView.h"
#include "UObject/UObjectGlobals.h"
#include "VessaUIMaterialProxy.h"
#include "Core/VessaUIMeshSceneProxy.h"
#include "VessaUIRendererViewExtension.h"
#include "VessaUIStats.h"
#include "Engine/Texture2D.h"
#include "TextureResource.h"
#include "VessaUILayerStyleRenderData.h"

#include "VessaCanvasTestSupport.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Shapes/VessaLayerStyle.h"
#include "Shapes/VessaShapesTestWorld.h"
#include "Visuals/VessaTexture.h"
#include "VessaPictureTest.h"

#include <gtest/gtest.h>

using VessaWidgetTests::MakeWidget;
using VessaCanvasTests::StatCount;

namespace
{
// A canvas with Count quads in a row, in the given mode; every frame flushes the render thread.
struct FSectionWorld
{
	// Runs no frame itself, so a test can watch the very first build or change the canvas before
	// it.
	explicit FSectionWorld(int32 Count, EVessaRenderMode Mode = EVessaRenderMode::ScreenSpaceOverlay)
	{
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("SectionWorld%d"), ++Serial)));
		World->BeginPlay();
		Root = MakeWidget(World, TEXT("Root"));
		Root->SetWidth(800.0f);
		Root->SetHeight(200.0f);
		for (int32 Index = 0; Index < Count; ++Index)
		{
			UVessaWidget* W = MakeWidget(World, TEXT("Quad"));
			Root->AddChild(W);
			W->SetWidth(10.0f);
			W->SetHeight(10.0f);
			// Quads 10 wide stand 20 apart, at -300, -280, -260 and so on. They do not overlap, so
			// quads with the same material can share one draw call.
			W->SetAnchoredPosition(FVector2D(-300.0 + Index * 20.0, 0.0));
			W->CreateNewVisual(UTestQuadVisual::StaticClass());
			Quads.Add(W);
		}
		UVessaWidget::RegisterHierarchy(Root);
		Canvas = Root->AddComponent<UVessaCanvas>();
		Canvas->SetRenderMode(Mode);
		// No viewport here: an overlay canvas would cull everything outside its 2 x 2 pixels.
		Canvas->SetCullElementsOutsideCanvas(false);
	}
	// Destroying the world queues render commands of its own; the flush lets them finish before
	// the next test starts.
	~FSectionWorld()
	{
		World->DestroyWorld(false);
		FlushRenderingCommands();
	}
	void Frame()
	{
		++GFrameCounter;
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
		// From here until the next frame nothing is queued, so a test may read roots and proxies
		// that belong to the render thread.
		FlushRenderingCommands();
	}
	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaCanvas* Canvas = nullptr;
	TArray<UVessaWidget*> Quads;
};

// Records the names of render commands while it is alive. Logging is a global switch, so two of
// these must not overlap: the first to go would turn it off for the other.
struct FCommandLog
{
	// The order matters: commands still queued are run first, then whatever was logged is thrown
	// away, and only then does logging start. The first Take therefore holds nothing from before
	// this object.
	FCommandLog()
	{
		FlushRenderingCommands();
		TakeRenderCommandLog();
		SetRenderCommandLogging(true);
	}
	~FCommandLog() { SetRenderCommandLogging(false); }
	TArray<FString> Take()
	{
		// Lets the queued commands run before the list is taken.
		FlushRenderingCommands();
		return TakeRenderCommandLog();
	}
};

// Matches whole names, so a command whose name merely begins with Name is not counted.
int32 Count(const TArray<FString>& Log, const TCHAR* Name)
{
	int32 N = 0;
	for (const FString& Entry : Log)
	{
		N += Entry == Name ? 1 : 0;
	}
	return N;
}

// Sets the flag on the settings' class default object, which the whole process shares. The
// destructor puts it back even when a failed ASSERT leaves the test early. Declare it before the
// world, so that it is destroyed after it.
struct FBuiltInShaderScope
{
	explicit FBuiltInShaderScope(bool bValue)
	{
		UVessaUISettings* Settings = GetMutableDefault<UVessaUISettings>();
		Saved = Settings->bUseBuiltInUIShader;
		Settings->bUseBuiltInUIShader = bValue;
	}
	~FBuiltInShaderScope() { GetMutableDefault<UVessaUISettings>()->bUseBuiltInUIShader = Saved; }
	bool Saved = true;
};
}

TEST(VessaCanvasSections, FirstFrameMakesTheRootAndOneBuiltInSectionInCommandOrder)
{
	FBuiltInShaderScope BuiltIn(true);
	// Made before the world, so that commands from building the world are logged along with those
	// of the first frame.
	FCommandLog Log;
	const uint64 Rebuilds = StatCount(EVessaUIStatCounter::DrawCallRebuilds);
	FSectionWorld W(3);
	W.Frame();
	ASSERT_EQ(W.Canvas->GetDrawCallCount(), 1);
	EXPECT_EQ(StatCount(EVessaUIStatCounter::DrawCallRebuilds), Rebuilds + 1);

	const TArray<FString> Names = Log.Take();
	const TCHAR* Expected[] = {TEXT("FVessaUIRenderRoot_HookChildCanvasSections"), TEXT("FVessaUIRenderRoot_AddPrimitive"),
		TEXT("FVessaUIRenderRoot_AddSectionData"), TEXT("FVessaUIMesh_SetUITranslucentSortPriority"),
		TEXT("FVessaUIMeshSectionProxy_SetMeshSectionRenderPriority"), TEXT("FVessaUIMeshSectionProxy_SetMeshSectionMaterial"),
		TEXT("FVessaUIMeshSectionProxy_SetMeshSectionBuiltIn")};
	// At is the position of the next name to be found and only moves on when that name turns up.
	// Other commands may come in between, but a name that is missing or out of order leaves At
	// short of 7.
	int32 At = 0;
	for (const FString& Name : Names)
	{
		if (At < int32(UE_ARRAY_COUNT(Expected)) && Name == Expected[At])
		{
			++At;
		}
	}
	EXPECT_EQ(At, int32(UE_ARRAY_COUNT(Expected))) << "the commands arrive in this order; got " << At;
	// The search above would also pass if a second section were added later; the count rules that
	// out.
	EXPECT_EQ(Count(Names, TEXT("FVessaUIRenderRoot_AddSectionData")), 1);

	UVessaUIMeshComponent* Mesh = W.Canvas->GetUIMesh();
	ASSERT_EQ(Mesh->GetSections().Num(), 1);
	const FVessaUIMeshSection& Section = *Mesh->GetSections()[0];
	EXPECT_EQ(Section.Textures.bHasDrawTextures, 1);
	EXPECT_FALSE(Section.MaterialProxy.IsValid()) << "the built-in shader needs no material";
	EXPECT_TRUE(Section.Textures.WidgetPropertyDataTexture.IsValid());
	EXPECT_TRUE(Section.Textures.ClipDataTexture.IsValid());
	EXPECT_FALSE(Section.Textures.RenderLayerTableTexture.IsValid()) << "binding never makes the layer table";

	// The render side sees one enabled mesh proxy with the section's triangles.
	FVessaUIRenderRoot* Root = Mesh->GetRenderRoot().Get();
	ASSERT_NE(Root, nullptr);
	ASSERT_EQ(Root->SectionProxies.Num(), 1);
	const FVessaUISectionProxy_Mesh* Proxy = static_cast<const FVessaUISectionProxy_Mesh*>(Root->SectionProxies[0]);
	// Three quads with four vertices and two triangles each.
	EXPECT_EQ(Proxy->VertexCount, 12);
	EXPECT_EQ(Proxy->TriangleCount, 6);
	EXPECT_EQ(Proxy->Textures.bHasDrawTextures, 1);
	TSharedPtr<FVessaUIRendererViewExtension> Renderer = UVessaUIManagerWorldSubsystem::GetRendererViewExtension(W.World, false);
	ASSERT_TRUE(Renderer.IsValid());
	EXPECT_TRUE(Renderer->GetScreenItems_RenderThread().Contains(Root));
}

TEST(VessaCanvasSections, AMovePatchesTheSectionInPlace)
{
	FSectionWorld W(3);
	W.Frame();
	W.Frame();
	FCommandLog Log;
	const uint64 InPlace = StatCount(EVessaUIStatCounter::InPlaceRefreshes);
	const uint64 Rebuilds = StatCount(EVessaUIStatCounter::DrawCallRebuilds);
	const uint64 Patches = StatCount(EVessaUIStatCounter::SectionPatches);
	const uint64 Bytes = StatCount(EVessaUIStatCounter::UploadedBytes);
	// From (-280, 0), where the constructor put it. Only the position changes, so the vertex count
	// and the draw call stay as they were, and that lets the section be patched where it is.
	W.Quads[1]->SetAnchoredPosition(FVector2D(-270.0, 5.0));
	W.Frame();
	EXPECT_EQ(StatCount(EVessaUIStatCounter::InPlaceRefreshes), InPlace + 1);
	EXPECT_EQ(StatCount(EVessaUIStatCounter::DrawCallRebuilds), Rebuilds);
	EXPECT_EQ(StatCount(EVessaUIStatCounter::SectionPatches), Patches + 1);
	// A vertex is 64 bytes, so 256 bytes go up. The eight vertices of the two still quads are not
	// sent.
	EXPECT_EQ(StatCount(EVessaUIStatCounter::UploadedBytes) - Bytes, 4u * 64u) << "the moved quad's four vertices";
	EXPECT_EQ(Count(Log.Take(), TEXT("FVessaUIMeshUpdate")), 1);

	// Without in-place moves the same change rebuilds.
	const int32 Old = CVarVessaUIRefreshMovesInPlace.GetValueOnGameThread();
	// Set also changes the record of who set the variable last, and that priority decides whether
	// a later change is accepted. The flags are therefore saved along with the value.
	const EConsoleVariableFlags OldFlags = CVarVessaUIRefreshMovesInPlace->GetFlags();
	CVarVessaUIRefreshMovesInPlace->Set(0);
	W.Quads[1]->SetAnchoredPosition(FVector2D(-265.0, 5.0));
	W.Frame();
	// The value first, then the flags: the other way round, Set would overwrite the flags just
	// restored.
	CVarVessaUIRefreshMovesInPlace->Set(Old);
	CVarVessaUIRefreshMovesInPlace->SetFlags(OldFlags);
	// Rebuilds still dates from before the first move, so this one rebuild is the only one of the
	// two moves.
	EXPECT_EQ(StatCount(EVessaUIStatCounter::DrawCallRebuilds), Rebuilds + 1);
}

TEST(VessaCanvasSections, IdleMeshSectionsArePooledByVertexCount)
{
	struct FCase
	{
		int32 Vertices;
		int32 Bucket;
	};
	// A bucket's lower limit belongs to it: 127 vertices go to bucket 0 and 128 to bucket 1. The
	// cases stand on both sides of the limits at 128, 1024, 32768 and 65536, and a section with no
	// vertices goes to bucket 0.
	for (const FCase& Case : {FCase{0, 0}, FCase{127, 0}, FCase{128, 1}, FCase{1023, 1}, FCase{1024, 2}, FCase{8192, 3}, FCase{32767, 3},
			 FCase{32768, 4}, FCase{65535, 4}, FCase{65536, 5}})
	{
		EXPECT_EQ(UVessaUIMeshComponent::GetIdleBucket(Case.Vertices), Case.Bucket) << Case.Vertices;
	}

	// A rebuild hands the same section back to an unchanged draw call: no upload.
	FSectionWorld W(3);
	W.Frame();
	// Kept only to compare addresses; it is not followed after the rebuild.
	const FVessaUIMeshSection* Before = W.Canvas->GetUIMesh()->GetSections()[0].Get();
	const uint64 Reuses = StatCount(EVessaUIStatCounter::SectionReuses);
	const uint64 Uploads = StatCount(EVessaUIStatCounter::SectionUploads);
	// Forces a rebuild although no quad has changed, so the new draw call has the same contents as
	// the old one.
	W.Canvas->MarkAllDirty(true);
	W.Frame();
	EXPECT_EQ(W.Canvas->GetUIMesh()->GetSections()[0].Get(), Before);
	EXPECT_EQ(StatCount(EVessaUIStatCounter::SectionReuses), Reuses + 1);
	EXPECT_EQ(StatCount(EVessaUIStatCounter::SectionUploads), Uploads);
}

TEST(VessaCanvasSections, ReleasingARootIsIdempotentAndLetsGoOfItsRenderer)
{
	FSectionWorld W(1);
	W.Frame();
	TSharedPtr<FVessaUIRendererViewExtension> Renderer = UVessaUIManagerWorldSubsystem::GetRendererViewExtension(W.World, true);
	FVessaUIRenderRootInit Init;
	Init.Renderer = Renderer;
	Init.bEngineSceneMode = false;
	Init.LocalToWorld = FMatrix::Identity;
	// A negative scale on one axis makes the determinant negative and turns the winding of every
	// triangle round, hence the reversed culling.
	Init.LocalToWorld.M[0][0] = -1.0;
	FVessaUIRenderRootRef Root = FVessaUIRenderRoot::Create(Init);
	EXPECT_TRUE(Root->bReverseCulling) << "a mirrored transform";
	EXPECT_TRUE(Root->bDirty);
	int32 Broadcasts = 0;
	// Counts how often the release is announced. The root is released twice below, and listeners
	// must hear of it once.
	Root->OnReleased.AddLambda([&Broadcasts](FVessaUIRenderRoot*) { ++Broadcasts; });
	// Finishes what creating the root has queued before the renderer's render-thread list is used
	// from here.
	FlushRenderingCommands();
	Renderer->AddScreenItem(Root.Get(), FVessaUICanvasWeakId());
	ASSERT_TRUE(Renderer->GetScreenItems_RenderThread().Contains(Root.Get()));
	Root->Release();
	Root->Release();
	EXPECT_EQ(Broadcasts, 1);
	EXPECT_FALSE(Renderer->GetScreenItems_RenderThread().Contains(Root.Get()));
	EXPECT_EQ(Root->SectionProxies.Num(), 0);

	// A released child clears the link of every parent proxy that named it; the proxy stays.
	FVessaUIRenderRootRef Parent = FVessaUIRenderRoot::Create(FVessaUIRenderRootInit());
	FVessaUIRenderRootRef Child = FVessaUIRenderRoot::Create(FVessaUIRenderRootInit());
	FVessaUISectionProxy_ChildCanvas* Link = new FVessaUISectionProxy_ChildCanvas(0);
	// Set before the proxy is added, because adding is when the root looks at the link. The Late
	// proxy below shows it: its child is already released, and the link comes back null.
	Link->ChildRoot = Child.Get();
	Parent->AddSectionProxy(Link);
	EXPECT_EQ(Link->ChildRoot, Child.Get());
	Child->Release();
	EXPECT_EQ(Link->ChildRoot, nullptr);
	// Only the link is cleared. Dropping the proxy as well would change the parent's list because
	// of something that happened to the child.
	EXPECT_EQ(Parent->SectionProxies.Num(), 1);
	FVessaUISectionProxy_ChildCanvas* Late = new FVessaUISectionProxy_ChildCanvas(1);
	Late->ChildRoot = Child.Get();
	Parent->AddSectionProxy(Late);
	EXPECT_EQ(Late->ChildRoot, nullptr) << "hooked to a released root: no child";
}

// Two roots whose child-canvas links name each other, as a broken link could: gathering the runs
// stops a bounded number of child roots down instead of recursing without end.
TEST(VessaCanvasSections, GatheringRunsThroughChildRootsThatLoopEnds)
{
	FVessaUIRenderRootRef A = FVessaUIRenderRoot::Create(FVessaUIRenderRootInit());
	FVessaUIRenderRootRef B = FVessaUIRenderRoot::Create(FVessaUIRenderRootInit());
	// Only looked at for being set: a child root is gathered once it draws inside a scene proxy.
	FPrimitiveSceneProxy* const Drawn = reinterpret_cast<FPrimitiveSceneProxy*>(&A);
	// Both roots need an owner. Without one the walk would not go down into them, and the loop
	// would never be entered.
	A->OwnerSceneProxy = Drawn;
	B->OwnerSceneProxy = Drawn;
	// Priority 0 puts the mesh ahead of the link at priority 1, so each pass through A leaves a
	// run behind before going on to B. The number of runs thus shows how often the walk came
	// round.
	A->AddSectionProxy(new FVessaUISectionProxy_Mesh(0));
	FVessaUISectionProxy_ChildCanvas* ToB = new FVessaUISectionProxy_ChildCanvas(1);
	ToB->ChildRoot = B.Get();
	A->AddSectionProxy(ToB);
	FVessaUISectionProxy_ChildCanvas* ToA = new FVessaUISectionProxy_ChildCanvas(0);
	ToA->ChildRoot = A.Get();
	B->AddSectionProxy(ToA);
	TArray<FVessaUISectionRun> Runs;
	A->GatherSectionRuns(Runs);
	EXPECT_GE(Runs.Num(), 1);
	EXPECT_LE(Runs.Num(), FVessaUIRenderRoot::MaxNestedRootDepth + 1) << "one mesh run for each time the walk passed A";
	// The owner is only an address made to look like a scene proxy, so it is taken away before
	// Release could follow it.
	A->OwnerSceneProxy = nullptr;
	B->OwnerSceneProxy = nullptr;
	A->Release();
	B->Release();
}

TEST(VessaCanvasSections, GatherSectionRunsSortsByPriorityWithEmptyEntriesLast)
{
	FVessaUIRenderRootRef Root = FVessaUIRenderRoot::Create(FVessaUIRenderRootInit());
	// The number is the priority. The proxies go in as 5, empty, 1, 0, so neither the order of
	// adding nor its reverse is the right answer.
	FVessaUISectionProxy_Mesh* Late = new FVessaUISectionProxy_Mesh(5);
	FVessaUISectionProxy_Layer* Begin = new FVessaUISectionProxy_Layer(1);
	FVessaUISectionProxy_Mesh* First = new FVessaUISectionProxy_Mesh(0);
	Root->AddSectionProxy(Late);
	Root->AddSectionProxy(nullptr);
	Root->AddSectionProxy(Begin);
	Root->AddSectionProxy(First);
	TArray<FVessaUISectionRun> Runs;
	Root->GatherSectionRuns(Runs);
	// The mesh at 0, the layer at 1 and the mesh at 5. The layer stands between the two meshes, so
	// they cannot share a run; the empty entry makes none.
	ASSERT_EQ(Runs.Num(), 3);
	EXPECT_EQ(Runs[0].RunKind, 0);
	EXPECT_EQ(Runs[0].SectionProxies[0], First);
	// Kind 0 is a run of meshes and kind 2 a layer.
	EXPECT_EQ(Runs[1].RunKind, 2);
	EXPECT_EQ(Runs[2].SectionProxies[0], Late);
	// The root's own array is in order too: the empty entry went in second and is now last.
	EXPECT_EQ(Root->SectionProxies.Last(), nullptr);
	Late->bEnabled = 0;
	// Emptied so that the count below comes from the second gathering alone.
	Runs.Reset();
	Root->GatherSectionRuns(Runs);
	EXPECT_EQ(Runs.Num(), 2) << "disabled proxies are skipped";
}

TEST(VessaCanvasSections, FontAtlasValueFollowsTheTwoCorrections)
{
	UVessaUIFontData_DistanceField* Font = NewObject<UVessaUIFontData_DistanceField>(GetTransientPackage());
	Font->SDFRadius = 4;
	Font->SampleFontSize = 32;
	// Get returns the shared settings as const. The cast is there to switch the two corrections
	// for this test, and both are put back after the loop.
	UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
	ASSERT_NE(Settings, nullptr);
	const bool SavedSmall = Settings->bSmallTextCorrection;
	const bool SavedField = Settings->bFieldTextCorrection;
	struct FCase
	{
		bool bSmall;
		bool bField;
		float Z;
		float W;
	};
	// The sizes stay the same, 8 for a radius of 4 and 32 for the sample size; the two corrections
	// show only in the signs. Z is negative with the field correction on, and W is negative with
	// the small text correction off. In the third case both are on, which gives -8 and 32.
	for (const FCase& Case : {FCase{true, false, 8.f, 32.f}, FCase{false, false, 8.f, -32.f}, FCase{true, true, -8.f, 32.f}})
	{
		Settings->bSmallTextCorrection = Case.bSmall;
		Settings->bFieldTextCorrection = Case.bField;
		const FVector4f Info = VessaComputeFontAtlasInfo(nullptr, Font);
		EXPECT_EQ(Info.X, 1.f);
		EXPECT_EQ(Info.Y, 1.f);
		EXPECT_EQ(Info.Z, Case.Z) << Case.bSmall << Case.bField;
		EXPECT_EQ(Info.W, Case.W) << Case.bSmall << Case.bField;
	}
	Settings->bSmallTextCorrection = SavedSmall;
	Settings->bFieldTextCorrection = SavedField;
	// Both arguments may be null. X and Y stay 1, while Z and W are 0 with no font to take them
	// from.
	EXPECT_EQ(VessaComputeFontAtlasInfo(nullptr, nullptr), FVector4f(1.f, 1.f, 0.f, 0.f));
}

TEST(VessaCanvasSections, WithoutTheBuiltInShaderTheDefaultMaterialGoesThroughAProxy)
{
	// Outlives the worlds made in the loop, so each is built, drawn and destroyed with the
	// built-in shader off.
	FBuiltInShaderScope BuiltIn(false);
	for (const EVessaRenderMode Mode : {EVessaRenderMode::ScreenSpaceOverlay, EVessaRenderMode::WorldSpace})
	{
		FSectionWorld W(2, Mode);
		UMaterial* Material = NewObject<UMaterial>(GetTransientPackage());
		W.Canvas->SetDefaultMaterial(Material);
		W.Frame();
		W.Frame();
		ASSERT_EQ(W.Canvas->GetUIMesh()->GetSections().Num(), 1);
		const FVessaUIMeshSection& Section = *W.Canvas->GetUIMesh()->GetSections()[0];
		ASSERT_TRUE(Section.MaterialProxy.IsValid());
		EXPECT_EQ(W.Canvas->GetMaterialProxyPoolSize(Material), 1);
		// A value neither mode expects, so a missing parameter fails the test instead of passing
		// for the 0 of world space.
		float Scalar = -1.f;
		for (const auto& Entry : Section.MaterialProxy->GetGameThreadParameters().Scalars)
		{
			if (Entry.Name == FName(TEXT("VessaUI_IsRenderByVessaUIRenderer")))
			{
				Scalar = Entry.Value;
			}
		}
		// An overlay canvas is drawn by the UI renderer and gets 1; a world space canvas goes
		// through the engine's passes and gets 0.
		EXPECT_EQ(Scalar, Mode == EVessaRenderMode::WorldSpace ? 0.f : 1.f);
		EXPECT_TRUE(W.Canvas->GetMaterialProxyReferences().Contains(Material));
	}
}

namespace
{
// Filled in by a render command and read on the game thread once that command has run.
struct FSceneProxyDraw
{
	FPrimitiveViewRelevance Relevance;
	int32 Batches = 0;
	uint32 Primitives = 0;
	// One address per batch, in drawing order. Comparing it with a proxy's own buffer tells whose
	// transform the batch is drawn with.
	TArray<const TUniformBufferRef<FPrimitiveUniformShaderParameters>*> UniformBuffers;
	// Starts true and is only ever cleared, so it stays true when there are no batches at all.
	// Check Batches first.
	bool bAllHaveFactoryAndMaterial = true;
};

// What the engine's mesh pass gets from a component's scene proxy for one view.
FSceneProxyDraw DrawThroughSceneProxy(UVessaUIMeshComponent* Mesh)
{
	FSceneProxyDraw Result;
	// Must not be null, since the command uses it without asking. Callers assert the scene proxy
	// beforehand.
	FPrimitiveSceneProxy* Proxy = Mesh->SceneProxy;
	// Result is a local captured by reference. That works because the flush below waits for the
	// command before the function returns.
	ENQUEUE_RENDER_COMMAND(TestCollectUIMeshElements)([Proxy, &Result]() {
		FSceneViewInitOptions Options;
		Options.SetViewRectangle(FIntRect(0, 0, 64, 64));
		const FSceneView View(Options);
		TArray<const FSceneView*> Views;
		Views.Add(&View);
		Result.Relevance = Proxy->GetViewRelevance(&View);
		FMeshElementCollector Collector(1);
		// The view mask has a bit for each view; 1 selects view 0, the only one in the list.
		Proxy->GetDynamicMeshElements(Views, FSceneViewFamily(FSceneViewFamily::ConstructionValues(nullptr, nullptr, FEngineShowFlags(ESFIM_Game))), 1u,
			Collector);
		Result.Batches = Collector.GetMeshBatchCount(0);
		// Read inside the command, because the batches belong to the collector and go with it when
		// the command ends.
		for (const FMeshElementCollector::FMeshAndProxy& Entry : Collector.MeshBatchesPerView[0])
		{
			Result.Primitives += Entry.Mesh->GetNumPrimitives();
			Result.UniformBuffers.Add(Entry.Mesh->Elements[0].PrimitiveUniformBufferResource);
			Result.bAllHaveFactoryAndMaterial &= Entry.Mesh->VertexFactory != nullptr && Entry.Mesh->MaterialRenderProxy != nullptr;
		}
	});
	FlushRenderingCommands();
	return Result;
}
}

TEST(VessaCanvasSections, OnlyAnEngineSceneCanvasDrawsThroughItsSceneProxy)
{
	{
		// The engine's passes draw only sections with a material.
		FSectionWorld W(3, EVessaRenderMode::WorldSpace);
		W.Canvas->SetDefaultMaterial(NewObject<UMaterial>(GetTransientPackage()));
		W.Frame();
		W.Frame();
		UVessaUIMeshComponent* Mesh = W.Canvas->GetUIMesh();
		ASSERT_TRUE(Mesh->IsEngineSceneMode());
		ASSERT_NE(Mesh->SceneProxy, nullptr) << "made once the mesh had a section and a root";
		ASSERT_TRUE(Mesh->GetRenderRoot().IsValid());
		// The link runs both ways: the component has the scene proxy, and the root names that
		// proxy as its owner. IsReadyToDraw rests on the root having an owner.
		EXPECT_EQ(Mesh->GetRenderRoot()->OwnerSceneProxy, Mesh->SceneProxy);
		EXPECT_TRUE(Mesh->GetRenderRoot()->IsReadyToDraw());
		const FSceneProxyDraw Draw = DrawThroughSceneProxy(Mesh);
		EXPECT_TRUE(Draw.Relevance.bDrawRelevance);
		EXPECT_TRUE(Draw.Relevance.bDynamicRelevance);
		EXPECT_FALSE(Draw.Relevance.bStaticRelevance);
		ASSERT_EQ(Draw.Batches, 1) << "one batch for the one section";
		EXPECT_EQ(Draw.Primitives, 6u) << "three quads";
		EXPECT_TRUE(Draw.bAllHaveFactoryAndMaterial);
		EXPECT_TRUE(Draw.Relevance.bOpaque || Draw.Relevance.bMasked || Draw.Relevance.bNormalTranslucency) << "material relevance merged";

		// Without sections the engine gets no proxy; with them again, one on the new root.
		Mesh->ClearSections();
		// The component drops its scene proxy during this frame, not in ClearSections itself.
		W.Frame();
		EXPECT_EQ(Mesh->SceneProxy, nullptr);
		// The quads have not changed, so the canvas has to be told to build the sections again.
		W.Canvas->MarkAllDirty(true);
		W.Frame();
		W.Frame();
		ASSERT_NE(Mesh->SceneProxy, nullptr);
		ASSERT_TRUE(Mesh->GetRenderRoot().IsValid());
		// Proxy and root must name each other again. A proxy still holding the earlier root would
		// draw from sections that have been cleared.
		EXPECT_EQ(static_cast<FVessaUIMeshSceneProxy*>(Mesh->SceneProxy)->GetRoot(), Mesh->GetRenderRoot());
		EXPECT_EQ(Mesh->GetRenderRoot()->OwnerSceneProxy, Mesh->SceneProxy);
		EXPECT_EQ(DrawThroughSceneProxy(Mesh).Batches, 1);
	}
	{
		// The same quads on an overlay canvas. The scene proxy still exists, because the root
		// needs an owner before the UI renderer draws it, but it reports no relevance and gives no
		// batches. Otherwise the quads would be drawn twice.
		FSectionWorld W(3);
		W.Frame();
		W.Frame();
		UVessaUIMeshComponent* Mesh = W.Canvas->GetUIMesh();
		ASSERT_FALSE(Mesh->IsEngineSceneMode());
		ASSERT_NE(Mesh->SceneProxy, nullptr);
		EXPECT_TRUE(Mesh->GetRenderRoot()->IsReadyToDraw()) << "the UI renderer draws a root with an owner";
		const FSceneProxyDraw Draw = DrawThroughSceneProxy(Mesh);
		EXPECT_FALSE(Draw.Relevance.bDrawRelevance) << "the UI renderer draws this root";
		EXPECT_FALSE(Draw.Relevance.bDynamicRelevance);
		EXPECT_FALSE(Draw.Relevance.bRenderInMainPass);
		EXPECT_TRUE(Draw.Relevance.bOpaque || Draw.Relevance.bMasked || Draw.Relevance.bNormalTranslucency) << "merged in both modes";
		EXPECT_EQ(Draw.Batches, 0);
	}
}

TEST(VessaCanvasSections, ANestedCanvasDrawsInsideItsParentsSceneProxyWithItsOwnTransform)
{
	FSectionWorld W(2, EVessaRenderMode::WorldSpace);
	UVessaWidget* Holder = MakeWidget(W.World, TEXT("Holder"));
	W.Root->AddChild(Holder);
	UVessaWidget* Inner = MakeWidget(W.World, TEXT("Inner"));
	Holder->AddChild(Inner);
	Inner->SetWidth(10.0f);
	Inner->SetHeight(10.0f);
	Inner->CreateNewVisual(UTestQuadVisual::StaticClass());
	// The tree under Root was registered when W was built, so the branch added since then is
	// registered on its own.
	UVessaWidget::RegisterHierarchy(Holder);
	UVessaCanvas* Nested = Holder->AddComponent<UVessaCanvas>();
	// Only the parent has a material: the nested sections draw with it.
	W.Canvas->SetDefaultMaterial(NewObject<UMaterial>(GetTransientPackage()));
	// More than one frame is needed: the nested mesh can get a scene proxy before it knows its
	// owner mesh, and that proxy is then made again.
	for (int32 Frame = 0; Frame < 3; ++Frame)
	{
		W.Frame();
	}
	UVessaUIMeshComponent* Parent = W.Canvas->GetUIMesh();
	UVessaUIMeshComponent* Child = Nested->GetUIMesh();
	ASSERT_NE(Child, nullptr);
	ASSERT_EQ(Child->GetOwnerMesh(), Parent);
	ASSERT_NE(Parent->SceneProxy, nullptr);
	ASSERT_NE(Child->SceneProxy, nullptr);
	EXPECT_FALSE(static_cast<FVessaUIMeshSceneProxy*>(Child->SceneProxy)->WasMadeWithoutOwnerMesh()) << "remade once it had an owner";
	// A nested root does not count as ready by itself, which keeps it from being drawn once
	// through the parent and once alone.
	EXPECT_FALSE(Child->GetRenderRoot()->IsReadyToDraw());

	EXPECT_EQ(DrawThroughSceneProxy(Child).Batches, 0) << "the parent draws it";
	const FSceneProxyDraw Draw = DrawThroughSceneProxy(Parent);
	ASSERT_EQ(Draw.Batches, 2) << "the parent's section, then the child's";
	// Two quads in the parent and one in the child, two triangles each.
	EXPECT_EQ(Draw.Primitives, 6u);
	EXPECT_EQ(Draw.UniformBuffers[0], &Parent->SceneProxy->GetUniformBuffer());
	// With the parent's buffer the child's quad would be placed by the parent's transform and land
	// in the wrong spot.
	EXPECT_EQ(Draw.UniformBuffers[1], &Child->SceneProxy->GetUniformBuffer()) << "the child's vertices are in its own space";

	// Sorting itself, the child draws on its own, with a material of its own.
	Nested->SetDefaultMaterial(NewObject<UMaterial>(GetTransientPackage()));
	Nested->SetOverrideSorting(true);
	W.Canvas->MarkAllDirty(true);
	for (int32 Frame = 0; Frame < 2; ++Frame)
	{
		W.Frame();
	}
	EXPECT_EQ(Child->GetOwnerMesh(), nullptr);
	ASSERT_NE(Child->SceneProxy, nullptr);
	EXPECT_EQ(DrawThroughSceneProxy(Child).Batches, 1);
	// Down from two batches to its own one. If the parent kept its link, the nested quad would be
	// drawn by both.
	EXPECT_EQ(DrawThroughSceneProxy(Parent).Batches, 1);
}

// A nested screen canvas that sorts itself draws from a root of its own, which the renderer must
// know by the root canvas: split screen gives a player the roots of that player's root canvas.
TEST(VessaCanvasSections, ANestedScreenCanvasSortingItselfIsKnownByItsRootCanvas)
{
	FSectionWorld W(1);
	UVessaWidget* Holder = MakeWidget(W.World, TEXT("Holder"));
	W.Root->AddChild(Holder);
	UVessaWidget* Inner = MakeWidget(W.World, TEXT("Inner"));
	Holder->AddChild(Inner);
	Inner->SetWidth(10.0f);
	Inner->SetHeight(10.0f);
	Inner->CreateNewVisual(UTestQuadVisual::StaticClass());
	UVessaWidget::RegisterHierarchy(Holder);
	UVessaCanvas* Nested = Holder->AddComponent<UVessaCanvas>();
	// Set before the first frame, so the nested canvas sorts itself from its first build on.
	Nested->SetOverrideSorting(true);
	for (int32 Frame = 0; Frame < 3; ++Frame)
	{
		W.Frame();
	}
	ASSERT_EQ(Nested->GetRootCanvas(), W.Canvas);
	UVessaUIMeshComponent* Child = Nested->GetUIMesh();
	ASSERT_NE(Child, nullptr);
	ASSERT_TRUE(Child->GetRenderRoot().IsValid());
	ASSERT_NE(Child->GetRenderRoot().Get(), W.Canvas->GetUIMesh()->GetRenderRoot().Get()) << "a root of its own";
	TSharedPtr<FVessaUIRendererViewExtension> Renderer = UVessaUIManagerWorldSubsystem::GetRendererViewExtension(W.World, false);
	ASSERT_TRUE(Renderer.IsValid());
	const FVessaUICanvasWeakId* Keyed = Renderer->FindScreenItemCanvas_RenderThread(Child->GetRenderRoot().Get());
	ASSERT_NE(Keyed, nullptr);
	// The key is the outer canvas, not Nested. Under Nested's own id, a search by the player's
	// root canvas would miss this root.
	EXPECT_TRUE(*Keyed == FVessaUICanvasWeakId::FromObject(W.Canvas));
}

TEST(VessaCanvasSections, ADefaultMaterialMissingFromTheSettingsIsFoundTheFrameAfterItAppears)
{
	UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
	ASSERT_NE(Settings, nullptr);
	const auto Saved = Settings->DefaultUIMaterial;
	// Points at an object that does not exist yet; the first look-ups must cope with that and
	// return null.
	Settings->DefaultUIMaterial = FSoftObjectPath(TEXT("/CanvasSectionTests/Late.Late"));
	UVessaWidget* Root = NewObject<UVessaWidget>(GetTransientPackage());
	UVessaCanvas* Canvas = Root->AddCanvasComponent();
	EXPECT_EQ(Canvas->GetDefaultMaterial(), nullptr);
	EXPECT_EQ(Canvas->GetDefaultMaterial(), nullptr) << "asked again in the same frame";
	// Package and object name together must spell the path in the settings,
	// /CanvasSectionTests/Late.Late, or the look-up would still find nothing.
	UMaterial* Late = NewObject<UMaterial>(CreatePackage(TEXT("/CanvasSectionTests/Late")), FName(TEXT("Late")));
	// Looking again goes by the frame number, and no world is ticking here to move it on.
	++GFrameCounter;
	EXPECT_EQ(Canvas->GetDefaultMaterial(), Late) << "a later frame looks again";
	Settings->DefaultUIMaterial = Saved;
}

TEST(VessaCanvasSections, ASparePooledProxyIsDroppedOnThe121stPassWithoutIt)
{
	FSectionWorld W(3);
	UMaterial* Parent = NewObject<UMaterial>(GetTransientPackage());
	UMaterialInstanceDynamic* Shared = UMaterialInstanceDynamic::Create(Parent, GetTransientPackage());
	UMaterialInstanceDynamic* Between = UMaterialInstanceDynamic::Create(Parent, GetTransientPackage());
	// On top of each other, so that the third quad cannot join the first one's draw call past the
	// second: the shared material is bound to two draw calls.
	for (int32 Index = 0; Index < 3; ++Index)
	{
		W.Quads[Index]->SetAnchoredPosition(FVector2D(0.0, 0.0));
		// The materials run Shared, Between, Shared from bottom to top. Joining the first and
		// third quads would put one of them on the wrong side of the second, so there are three
		// draw calls, two of them with Shared.
		static_cast<UTestQuadVisual*>(W.Quads[Index]->GetVisual())->SetMaterialOverride(Index == 1 ? Between : Shared);
	}
	W.Frame();
	W.Frame();
	ASSERT_EQ(W.Canvas->GetDrawCalls().Num(), 3);
	ASSERT_EQ(W.Canvas->GetMaterialProxyPoolSize(Shared), 2);
	// Refers to the canvas's own list, so it is used only before the next frame builds that list
	// again.
	const TArray<FVessaUIDrawCall>& Calls = W.Canvas->GetDrawCalls();
	ASSERT_TRUE(Calls[0].Section && Calls[2].Section);
	EXPECT_TRUE(Calls[0].Section->MaterialProxy.IsValid());
	EXPECT_NE(Calls[0].Section->MaterialProxy, Calls[2].Section->MaterialProxy) << "one proxy per draw call";

	// The first rebuild without the third quad hands out one proxy of two; the spare goes on the
	// 121st binding pass after that one.
	W.Quads[2]->SetWidgetActive(false);
	// Pass 0 is the rebuild that leaves one proxy spare, and passes 1 to 121 follow it. The pool
	// has to hold two through pass 120 and one after pass 121.
	for (int32 Pass = 0; Pass <= 121; ++Pass)
	{
		// Hiding the quad has already changed the canvas for pass 0; after that nothing changes,
		// so each rebuild has to be forced.
		if (Pass > 0)
		{
			W.Canvas->MarkAllDirty(true);
		}
		W.Frame();
		ASSERT_EQ(W.Canvas->GetDrawCalls().Num(), 2);
		if (Pass < 121)
		{
			ASSERT_EQ(W.Canvas->GetMaterialProxyPoolSize(Shared), 2) << "the spare stays, " << Pass << " passes after";
		}
	}
	EXPECT_EQ(W.Canvas->GetMaterialProxyPoolSize(Shared), 1) << "and goes on the 121st";
	// Between is bound on every pass, so its proxy never counts as spare and outlasts all of them.
	EXPECT_EQ(W.Canvas->GetMaterialProxyPoolSize(Between), 1);
}

TEST(VessaCanvasSections, MovingTheMeshItselfReachesItsRootWithoutACanvasUpdate)
{
	for (const EVessaRenderMode Mode : {EVessaRenderMode::ScreenSpaceOverlay, EVessaRenderMode::WorldSpace})
	{
		FSectionWorld W(2, Mode);
		W.Frame();
		W.Frame();
		UVessaUIMeshComponent* Mesh = W.Canvas->GetUIMesh();
		ASSERT_NE(Mesh, nullptr);
		ASSERT_TRUE(Mesh->GetRenderRoot().IsValid());
		const FVector Target(50.0, -60.0, 70.0);
		// No frame is run after this, so the new position can only have come from the component
		// itself, through the commands that the flush lets finish.
		Mesh->SetWorldTransform(FTransform(Target));
		FlushRenderingCommands();
		const FVessaUIRenderRoot* Root = Mesh->GetRenderRoot().Get();
		EXPECT_TRUE(Root->GetOrigin().Equals(Target, 1e-6)) << int32(Mode);
	}
}

// A layer's style record may hold its patterns' textures from before they had their present
// resources: making the layer's proxy and updating its section both take the patterns' current
// textures again, and a pattern that is gone clears its slot.
TEST(VessaCanvasSections, LayerProxiesTakeTheStylePatternsCurrentTexturesWhenMadeAndUpdated)
{
	FSectionWorld W(1);
	W.Frame();
	UVessaUIMeshComponent* Mesh = W.Canvas->GetUIMesh();
	ASSERT_TRUE(Mesh && Mesh->GetRenderRoot());
	UTexture2D* Pattern = VessaWidgetTests::MakeCoordinateTexture(4, 4);
	// The texture's RHI resource is made on the render thread, so it can be read only after a
	// flush.
	FlushRenderingCommands();
	ASSERT_TRUE(Pattern->GetResource() && Pattern->GetResource()->TextureRHI);
	FRHITexture* Current = Pattern->GetResource()->TextureRHI;

	struct FCase
	{
		const char* Name;
		// Gives back a proxy that the loop deletes.
		TFunction<FVessaUISectionProxy_Layer*(const FVessaUISectionData&)> MakeOrUpdate;
	};
	// A root with no mesh or renderer, used only to make a proxy straight from a section.
	FVessaUIRenderRootRef Bare = FVessaUIRenderRoot::Create(FVessaUIRenderRootInit());
	FVessaUIMeshSection Section;
	const FCase Cases[] = {
		{"making the proxy",
			[&](const FVessaUISectionData& Data) {
				Section.Kind = EVessaUISectionKind::Layer;
				Section.SectionData = Data;
				Bare->CreateSectionProxy(Section);
				// The cast holds because the section was given the Layer kind before its proxy was
				// made.
				return static_cast<FVessaUISectionProxy_Layer*>(Section.Proxy);
			}},
		{"updating the section",
			[&](const FVessaUISectionData& Data) {
				FVessaUISectionProxy_Layer* Proxy = new FVessaUISectionProxy_Layer(0);
				Mesh->UpdateLayerSection(Proxy, true, Data);
				return Proxy;
			}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// A new record for each case, so that textures filled in by the first cannot make the
		// second pass.
		TSharedPtr<FVessaUILayerStyleRenderData> Style = MakeShared<FVessaUILayerStyleRenderData>();
		// The two slots start out wrong in opposite ways. Slot 0 has a source but no texture yet
		// and must be filled; slot 1 has a texture but no source and must be cleared.
		Style->PatternSource0 = Pattern;
		Style->Pattern1 = Current;
		FVessaUISectionData Data;
		Data.EffectData = Style;
		FVessaUISectionProxy_Layer* Proxy = Case.MakeOrUpdate(Data);
		ASSERT_NE(Proxy, nullptr);
		FlushRenderingCommands();
		// The proxy holds the same record, not a copy, so the slots checked below are the ones it
		// will draw with.
		EXPECT_EQ(Proxy->SectionData.EffectData, Style);
		EXPECT_EQ(Style->Pattern0.GetReference(), Current);
		EXPECT_EQ(Style->Pattern1.GetReference(), nullptr) << "no second pattern";
		// Deleted after the flush, when no queued command can still be using it.
		delete Proxy;
	}
	Bare->Release();
}

// Textures whose render resource is made again after the canvas first drew them (UpdateResource
// after a change of filter or texels): the next frames must show the new resource, though
// nothing on the canvas changed. Drawn as a player sees them: the whole canvas through the
// renderer into a render target.
namespace VessaRemadeTextureTests
{
class FRemadeTextures : public VessaShapeTests::FShapesWorld
{
protected:
	// With 64 pixels the middle falls between pixels 31 and 32, so offsets of 6 to either side
	// stay clear of it.
	static constexpr int32 Side = 64;

	void SetUp() override
	{
		FShapesWorld::SetUp();
		// A fatal failure in SetUp keeps the test body from running, so no picture is asked for
		// without a target.
		ASSERT_NE(VessaPictureTest::DrawRootIntoTarget(Root, FIntPoint(Side, Side)), nullptr);
	}
	// The widget is as large as the target, so the pixels read near the middle belong to it.
	UVessaWidget* Child(const TCHAR* Name)
	{
		UVessaWidget* Widget = VessaWidgetTests::MakeWidget(World, Name);
		Root->AddChild(Widget);
		Widget->SetWidth(float(Side));
		Widget->SetHeight(float(Side));
		return Widget;
	}
	VessaPictureTest::FPicture Draw()
	{
		// Started once: later frames leave the canvas as it is, so only the texture changes.
		if (!bStarted)
		{
			VessaWidgetTests::StartTree(Root);
			bStarted = true;
		}
		// Several frames, so that a remade resource has time to be noticed although nothing marks
		// the canvas as changed.
		for (int32 Index = 0; Index < 3; ++Index)
		{
			Frame();
			World->SendAllEndOfFrameUpdates();
		}
		return VessaPictureTest::CaptureCanvas(Canvas);
	}
	bool bStarted = false;

	// Writes the first mip in main memory; the picture does not change until UpdateResource is
	// called. The texture must have four bytes per texel in FColor's order and at least as many
	// texels as the array, since the length is not checked.
	static void Fill(UTexture2D* Texture, const TArray<FColor>& Texels)
	{
		FColor* Out = static_cast<FColor*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
		for (int32 Index = 0; Index < Texels.Num(); ++Index)
		{
			Out[Index] = Texels[Index];
		}
		// Has to come before UpdateResource, which reads the same bulk data.
		Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	}
};
} // namespace VessaRemadeTextureTests

using VessaRemadeTextureTests::FRemadeTextures;

// A black and a white texel stretched over the widget: filtered bilinearly, the pixels on either
// side of the middle lie between the two; once the texture is set to point filtering and its
// resource made again, the one on the left is the black texel's and the one on the right the
// white one's.
TEST_F(FRemadeTextures, ATextureRemadeWithAnotherFilterDrawsWithIt)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 1, PF_B8G8R8A8);
	ASSERT_NE(Texture, nullptr);
	const TArray<FColor> Texels = {FColor(0, 0, 0, 255), FColor(255, 255, 255, 255)};
	Fill(Texture, Texels);
	Texture->Filter = TF_Bilinear;
	// With wrapping, the outer edges would blend black and white as well; clamped, only the middle
	// does.
	Texture->AddressX = TA_Clamp;
	Texture->UpdateResource();
	UVessaTexture* Visual = Cast<UVessaTexture>(Child(TEXT("Picture"))->CreateNewVisual(UVessaTexture::StaticClass()));
	Visual->SetTexture(Texture);

	const VessaPictureTest::FPicture Smooth = Draw();
	ASSERT_FALSE(Smooth.IsEmpty());
	// Pixel 26 has its centre at 26.5 / 64 of the width, which is 0.83 of a texel. The black
	// texel's centre is at 0.5 and the white one's at 1.5, so about a third of white is mixed in.
	const FColor SmoothLeft = Smooth.At(Side / 2 - 6, Side / 2);
	EXPECT_GT(SmoothLeft.R, 40) << "bilinear filtering blends the two texels";
	EXPECT_LT(SmoothLeft.R, 215);

	// The texels stay the same and the visual is not told, so a change in the picture can come
	// only from the remade resource.
	Texture->Filter = TF_Nearest;
	Texture->UpdateResource();
	const VessaPictureTest::FPicture Crisp = Draw();
	ASSERT_FALSE(Crisp.IsEmpty());
	// The same spot, 0.83, lies within the black texel, which ends at 1. Pixel 38 comes to 1.2,
	// within the white one.
	EXPECT_LE(Crisp.At(Side / 2 - 6, Side / 2).R, 2) << "point filtering keeps the black texel";
	EXPECT_GE(Crisp.At(Side / 2 + 6, Side / 2).R, 253) << "point filtering keeps the white texel";
}

// A block whose layer style overlays a pattern: the pattern's texels change and its resource is
// made again, and the overlay shows the new texels.
TEST_F(FRemadeTextures, ALayerStylePatternRemadeAfterTheFirstFrameShowsItsNewTexels)
{
	UTexture2D* Pattern = VessaShapeTests::MakeSolidTexture(4, 4, FColor(220, 30, 30, 255));
	UVessaWidget* Widget = Child(TEXT("Patterned"));
	Cast<UVessaRectBlock>(Widget->CreateNewVisual(UVessaRectBlock::StaticClass()))->SetColor(FColor(255, 255, 255, 255));
	FVessaLayerEffects Effects;
	Effects.PatternOverlay.bEnabled = true;
	// Full opacity hides the white block, so the pixel in the middle shows the pattern's colour
	// alone.
	Effects.PatternOverlay.Opacity = 1.f;
	Effects.PatternOverlay.Pattern.Pattern = Pattern;
	Widget->AddComponent<UVessaLayerStyle>()->SetStyle(Effects);

	const VessaPictureTest::FPicture Red = Draw();
	ASSERT_FALSE(Red.IsEmpty());
	const FColor Before = Red.At(Side / 2, Side / 2);
	EXPECT_GT(Before.R, 180);
	EXPECT_LT(Before.G, 90);

	TArray<FColor> Green;
	// All 16 texels of the 4 x 4 pattern; with fewer, some would stay red and the pixel read could
	// be one of them.
	Green.Init(FColor(30, 200, 40, 255), 16);
	Fill(Pattern, Green);
	Pattern->UpdateResource();
	const VessaPictureTest::FPicture Now = Draw();
	ASSERT_FALSE(Now.IsEmpty());
	const FColor After = Now.At(Side / 2, Side / 2);
	// The old red, at 220, and the bare white block, at 255, both fail this limit, so neither a
	// stale pattern nor a lost overlay can pass.
	EXPECT_LT(After.R, 90);
	EXPECT_GT(After.G, 160);
}
