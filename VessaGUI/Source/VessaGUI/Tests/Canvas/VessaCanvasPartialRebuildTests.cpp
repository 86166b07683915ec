// A rebuild asked for by a few widgets: what the canvas draws afterwards must be what a rebuild of
// every widget draws, whether the kept draw calls were patched or batching ran again.
#include "../VessaWidgetTestTypes.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIDrawCall.h"
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaUIRenderRoot.h"
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "RenderingThread.h"
#include "VessaUIStats.h"

#include "VessaCanvasTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using VessaCanvasTests::StatCount;
using VessaWidgetTests::MakeWidget;

namespace
{
// Eight quads in a row, the even ones Alpha and the odd ones Additive from the start when asked,
// on an overlay canvas; every frame flushes the render thread.
struct FPartialRebuildWorld
{
	explicit FPartialRebuildWorld(bool bMixedBlend)
	{
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("PartialRebuildWorld%d"), ++Serial)));
		World->BeginPlay();
		Root = MakeWidget(World, TEXT("Root"));
		Root->SetWidth(800.0f);
		Root->SetHeight(200.0f);
		for (int32 Index = 0; Index < 8; ++Index)
		{
			UVessaWidget* W = MakeWidget(World, TEXT("Quad"));
			Root->AddChild(W);
			W->SetWidth(10.0f);
			W->SetHeight(10.0f);
			W->SetAnchoredPosition(FVector2D(-300.0 + Index * 20.0, 0.0));
			UTestQuadVisual* Visual = static_cast<UTestQuadVisual*>(W->CreateNewVisual(UTestQuadVisual::StaticClass()));
			if (bMixedBlend && Index % 2 == 1)
			{
				Visual->SetBlendMode(EVessaUIBlendMode::Additive);
			}
			Quads.Add(W);
			Visuals.Add(Visual);
		}
		UVessaWidget::RegisterHierarchy(Root);
		Canvas = Root->AddComponent<UVessaCanvas>();
		Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
		Canvas->SetCullElementsOutsideCanvas(false);
		Frame();
		Frame();
	}
	~FPartialRebuildWorld()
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
	// What is drawn, as text: per draw call its kind, blend mode and visuals; per render-side
	// mesh section the bytes of its vertices and triangle count.
	std::string Drawn() const
	{
		std::string Out;
		for (const FVessaUIDrawCall& Call : Canvas->GetDrawCalls())
		{
			Out += "call ";
			Out += std::to_string(int(Call.GetKind()));
			Out += " blend ";
			Out += std::to_string(int(Call.BlendMode));
			Out += ":";
			for (const TWeakObjectPtr<UVessaVisual>& Visual : Call.Visuals)
			{
				Out += " ";
				Out += std::to_string(Visuals.IndexOfByKey(static_cast<UTestQuadVisual*>(Visual.Get())));
			}
			Out += "\n";
		}
		const FVessaUIRenderRoot* RenderRoot = Canvas->GetUIMesh()->GetRenderRoot().Get();
		for (const FVessaUIRenderSectionProxy* Proxy : RenderRoot->SectionProxies)
		{
			if (Proxy->ProxyKind != FVessaUIRenderSectionProxy::KindMesh || !Proxy->bEnabled)
			{
				continue;
			}
			const FVessaUISectionProxy_Mesh* Mesh = static_cast<const FVessaUISectionProxy_Mesh*>(Proxy);
			const int32 Count = FMath::Min(Mesh->VertexCount, Mesh->CpuVertices.Num());
			Out += "section ";
			Out += std::to_string(Count);
			Out += " vertices ";
			Out += std::to_string(Mesh->TriangleCount);
			Out += " triangles:";
			const uint8* Bytes = reinterpret_cast<const uint8*>(Mesh->CpuVertices.GetData());
			uint64 Hash = 1469598103934665603ull;
			for (size_t Byte = 0; Byte < size_t(Count) * sizeof(FVessaUIVertex); ++Byte)
			{
				Hash = (Hash ^ Bytes[Byte]) * 1099511628211ull;
			}
			Out += std::to_string(Hash);
			Out += "\n";
		}
		return Out;
	}
	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaCanvas* Canvas = nullptr;
	TArray<UVessaWidget*> Quads;
	TArray<UTestQuadVisual*> Visuals;
};
}

TEST(VessaCanvasPartialRebuild, AColourChangeWithARebuildPatchesOnlyTheChangedVertices)
{
	FPartialRebuildWorld W(false);
	ASSERT_EQ(W.Canvas->GetDrawCallCount(), 1);
	const uint64 Rebuilds = StatCount(EVessaUIStatCounter::DrawCallRebuilds);
	const uint64 Patches = StatCount(EVessaUIStatCounter::SectionPatches);
	const uint64 Uploads = StatCount(EVessaUIStatCounter::SectionUploads);
	const uint64 Bytes = StatCount(EVessaUIStatCounter::UploadedBytes);
	W.Visuals[3]->SetColor(FColor(10, 200, 30, 255));
	W.Canvas->MarkWidgetDirty(W.Quads[3], true);
	W.Frame();
	EXPECT_EQ(StatCount(EVessaUIStatCounter::DrawCallRebuilds), Rebuilds + 1) << "the rebuild that was asked for is counted";
	EXPECT_EQ(StatCount(EVessaUIStatCounter::SectionPatches), Patches + 1);
	EXPECT_EQ(StatCount(EVessaUIStatCounter::SectionUploads), Uploads) << "the section is patched, not uploaded whole";
	EXPECT_EQ(StatCount(EVessaUIStatCounter::UploadedBytes) - Bytes, 4u * 64u) << "the changed quad's four vertices";
	const FVessaUIDrawCall& Call = W.Canvas->GetDrawCalls()[0];
	EXPECT_EQ(Call.Elements[3], W.Visuals[3]->GetGeometrySnapshot()) << "the draw call holds the new snapshot";
	const std::string Patched = W.Drawn();
	EXPECT_NE(Patched.find("section 32 vertices 16 triangles"), std::string::npos) << Patched;

	// A second change to the same widget, then another widget's, still match a rebuild of all.
	W.Visuals[3]->SetColor(FColor(90, 20, 30, 255));
	W.Visuals[6]->SetColor(FColor(1, 2, 3, 255));
	W.Canvas->MarkWidgetDirty(W.Quads[3], true);
	W.Canvas->MarkWidgetDirty(W.Quads[6], true);
	W.Frame();
	const std::string Twice = W.Drawn();
	W.Canvas->MarkAllDirty(true);
	W.Frame();
	EXPECT_EQ(Twice, W.Drawn());
	EXPECT_NE(Patched, Twice);
}

// Each change is made to one widget, the canvas asked to rebuild for that widget alone; the frame
// must draw what a rebuild of every widget then draws. The changes that alter how the element
// batches (blend mode, bounds, triangles, being drawn at all) must not reuse the old draw calls.
TEST(VessaCanvasPartialRebuild, EveryKindOfChangeDrawsAsAFullRebuild)
{
	struct FCase
	{
		const char* Name;
		bool bMixedBlend;
		int32 Changed;
		std::function<void(FPartialRebuildWorld&, int32)> Change;
	};
	const std::vector<FCase> Cases = {
		{"colour", false, 2, [](FPartialRebuildWorld& W, int32 I) { W.Visuals[I]->SetColor(FColor(200, 0, 0, 255)); }},
		{"colour between blend modes", true, 5, [](FPartialRebuildWorld& W, int32 I) { W.Visuals[I]->SetColor(FColor(0, 0, 200, 128)); }},
		{"blend mode splits the call", false, 2, [](FPartialRebuildWorld& W, int32 I) { W.Visuals[I]->SetBlendMode(EVessaUIBlendMode::Additive); }},
		{"blend mode joins the calls", true, 1, [](FPartialRebuildWorld& W, int32 I) { W.Visuals[I]->SetBlendMode(EVessaUIBlendMode::Alpha); }},
		{"moved over a neighbour of another blend mode", true, 4,
			[](FPartialRebuildWorld& W, int32 I) { W.Quads[I]->SetAnchoredPosition(FVector2D(-300.0 + 5 * 20.0 + 3.0, 2.0)); }},
		{"resized", false, 0, [](FPartialRebuildWorld& W, int32 I) { W.Quads[I]->SetWidth(14.0f); }},
		{"more vertices", false, 3,
			[](FPartialRebuildWorld& W, int32 I) {
				W.Visuals[I]->VertexCount = 6;
				W.Visuals[I]->MarkAllVerticesDirty();
			}},
		{"hidden", false, 7, [](FPartialRebuildWorld& W, int32 I) { W.Quads[I]->SetWidgetActive(false); }},
	};
	for (const FCase& Case : Cases)
	{
		FPartialRebuildWorld W(Case.bMixedBlend);
		const std::string Before = W.Drawn();
		Case.Change(W, Case.Changed);
		W.Canvas->MarkWidgetDirty(W.Quads[Case.Changed], true);
		W.Frame();
		const std::string Partial = W.Drawn();
		EXPECT_NE(Partial, Before) << Case.Name << ": the change is drawn";
		W.Canvas->MarkAllDirty(true);
		W.Frame();
		EXPECT_EQ(Partial, W.Drawn()) << Case.Name;
	}
}
