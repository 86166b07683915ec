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
#include "UObject/UObjectGlobals.h"
#include "VessaUIMaterialProxy.h"
#include "VessaUIRendererViewExtension.h"
#include "VessaUIStats.h"

#include "VessaCanvasTestSupport.h"

#include <gtest/gtest.h>

using VessaWidgetTests::MakeWidget;
using VessaCanvasTests::FScopedCVar;
using VessaCanvasTests::StatCount;

namespace
{
// A canvas with Count quads in a row, in the given mode; every frame flushes the render thread.
struct FSectionWorld
{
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
		FlushRenderingCommands();
	}
	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaCanvas* Canvas = nullptr;
	TArray<UVessaWidget*> Quads;
};

struct FCommandLog
{
	FCommandLog()
	{
		FlushRenderingCommands();
		TakeRenderCommandLog();
		SetRenderCommandLogging(true);
	}
	~FCommandLog() { SetRenderCommandLogging(false); }
	TArray<FString> Take()
	{
		FlushRenderingCommands();
		return TakeRenderCommandLog();
	}
};

int32 Count(const TArray<FString>& Log, const TCHAR* Name)
{
	int32 N = 0;
	for (const FString& Entry : Log)
	{
		N += Entry == Name ? 1 : 0;
	}
	return N;
}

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
	int32 At = 0;
	for (const FString& Name : Names)
	{
		if (At < int32(UE_ARRAY_COUNT(Expected)) && Name == Expected[At])
		{
			++At;
		}
	}
	EXPECT_EQ(At, int32(UE_ARRAY_COUNT(Expected))) << "the commands arrive in this order; got " << At;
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
	W.Quads[1]->SetAnchoredPosition(FVector2D(-270.0, 5.0));
	W.Frame();
	EXPECT_EQ(StatCount(EVessaUIStatCounter::InPlaceRefreshes), InPlace + 1);
	EXPECT_EQ(StatCount(EVessaUIStatCounter::DrawCallRebuilds), Rebuilds);
	EXPECT_EQ(StatCount(EVessaUIStatCounter::SectionPatches), Patches + 1);
	EXPECT_EQ(StatCount(EVessaUIStatCounter::UploadedBytes) - Bytes, 4u * 64u) << "the moved quad's four vertices";
	EXPECT_EQ(Count(Log.Take(), TEXT("FVessaUIMeshUpdate")), 1);

	// Without in-place moves the same change rebuilds.
	const int32 Old = CVarVessaUIRefreshMovesInPlace.GetValueOnGameThread();
	CVarVessaUIRefreshMovesInPlace->Set(0);
	W.Quads[1]->SetAnchoredPosition(FVector2D(-265.0, 5.0));
	W.Frame();
	CVarVessaUIRefreshMovesInPlace->Set(Old);
	EXPECT_EQ(StatCount(EVessaUIStatCounter::DrawCallRebuilds), Rebuilds + 1);
}

TEST(VessaCanvasSections, IdleMeshSectionsArePooledByVertexCount)
{
	struct FCase
	{
		int32 Vertices;
		int32 Bucket;
	};
	for (const FCase& Case : {FCase{0, 0}, FCase{127, 0}, FCase{128, 1}, FCase{1023, 1}, FCase{1024, 2}, FCase{8192, 3}, FCase{32767, 3},
			 FCase{32768, 4}, FCase{65535, 4}, FCase{65536, 5}})
	{
		EXPECT_EQ(UVessaUIMeshComponent::GetIdleBucket(Case.Vertices), Case.Bucket) << Case.Vertices;
	}

	// A rebuild hands the same section back to an unchanged draw call: no upload.
	FSectionWorld W(3);
	W.Frame();
	const FVessaUIMeshSection* Before = W.Canvas->GetUIMesh()->GetSections()[0].Get();
	const uint64 Reuses = StatCount(EVessaUIStatCounter::SectionReuses);
	const uint64 Uploads = StatCount(EVessaUIStatCounter::SectionUploads);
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
	Init.LocalToWorld.M[0][0] = -1.0;
	FVessaUIRenderRootRef Root = FVessaUIRenderRoot::Create(Init);
	EXPECT_TRUE(Root->bReverseCulling) << "a mirrored transform";
	EXPECT_TRUE(Root->bDirty);
	int32 Broadcasts = 0;
	Root->OnReleased.AddLambda([&Broadcasts](FVessaUIRenderRoot*) { ++Broadcasts; });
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
	Link->ChildRoot = Child.Get();
	Parent->AddSectionProxy(Link);
	EXPECT_EQ(Link->ChildRoot, Child.Get());
	Child->Release();
	EXPECT_EQ(Link->ChildRoot, nullptr);
	EXPECT_EQ(Parent->SectionProxies.Num(), 1);
	FVessaUISectionProxy_ChildCanvas* Late = new FVessaUISectionProxy_ChildCanvas(1);
	Late->ChildRoot = Child.Get();
	Parent->AddSectionProxy(Late);
	EXPECT_EQ(Late->ChildRoot, nullptr) << "hooked to a released root: no child";
}

TEST(VessaCanvasSections, GatherSectionRunsSortsByPriorityWithEmptyEntriesLast)
{
	FVessaUIRenderRootRef Root = FVessaUIRenderRoot::Create(FVessaUIRenderRootInit());
	FVessaUISectionProxy_Mesh* Late = new FVessaUISectionProxy_Mesh(5);
	FVessaUISectionProxy_Layer* Begin = new FVessaUISectionProxy_Layer(1);
	FVessaUISectionProxy_Mesh* First = new FVessaUISectionProxy_Mesh(0);
	Root->AddSectionProxy(Late);
	Root->AddSectionProxy(nullptr);
	Root->AddSectionProxy(Begin);
	Root->AddSectionProxy(First);
	TArray<FVessaUISectionRun> Runs;
	Root->GatherSectionRuns(Runs);
	ASSERT_EQ(Runs.Num(), 3);
	EXPECT_EQ(Runs[0].RunKind, 0);
	EXPECT_EQ(Runs[0].SectionProxies[0], First);
	EXPECT_EQ(Runs[1].RunKind, 2);
	EXPECT_EQ(Runs[2].SectionProxies[0], Late);
	EXPECT_EQ(Root->SectionProxies.Last(), nullptr);
	Late->bEnabled = 0;
	Runs.Reset();
	Root->GatherSectionRuns(Runs);
	EXPECT_EQ(Runs.Num(), 2) << "disabled proxies are skipped";
}

TEST(VessaCanvasSections, FontAtlasValueFollowsTheTwoCorrections)
{
	UVessaUIFontData_DistanceField* Font = NewObject<UVessaUIFontData_DistanceField>(GetTransientPackage());
	Font->SDFRadius = 4;
	Font->SampleFontSize = 32;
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
	EXPECT_EQ(VessaComputeFontAtlasInfo(nullptr, nullptr), FVector4f(1.f, 1.f, 0.f, 0.f));
}

TEST(VessaCanvasSections, WithoutTheBuiltInShaderTheDefaultMaterialGoesThroughAProxy)
{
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
		float Scalar = -1.f;
		for (const auto& Entry : Section.MaterialProxy->GetGameThreadParameters().Scalars)
		{
			if (Entry.Name == FName(TEXT("VessaUI_IsRenderByVessaUIRenderer")))
			{
				Scalar = Entry.Value;
			}
		}
		EXPECT_EQ(Scalar, Mode == EVessaRenderMode::WorldSpace ? 0.f : 1.f);
		EXPECT_TRUE(W.Canvas->GetMaterialProxyReferences().Contains(Material));
	}
}
