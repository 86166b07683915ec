// A whole UI frame through the render walk beside its floors: 10,000 built-in draw items in
// batches of 100, two of the batches inside layer groups, drawn with 4 samples into a
// 1920x1080 B8G8R8A8 view and resolved; beside a memcpy of the target's bytes once per pass
// of that frame, and beside cairo compositing the same quads with the same two groups.
#include "Engine/World.h"
#include "RenderGraphBuilder.h"
#include "RenderingThread.h"
#include "SceneView.h"
#include "SceneViewExtension.h"
#include "UnrealClient.h"
#include "VessaCanvasViewProvider.h"
#include "VessaGUIRendererModule.h"
#include "VessaUIRenderResources.h"
#include "VessaUIRenderRootInterface.h"
#include "VessaUIRendererViewExtension.h"
#include "VessaUISectionData.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int32 Width = 1920, Height = 1080, QuadSize = 32, NumQuads = 10000, BatchSize = 100;

// The fixed seed gives BuildRoot and the cairo benchmark identical quads. The modulus keeps each
// quad wholly inside the view: the largest x is 1887, and 1887 + 32 = 1919.
std::vector<FIntPoint> QuadPositions()
{
	std::mt19937 Rng(7);
	std::vector<FIntPoint> Positions(NumQuads);
	for (FIntPoint& Position : Positions) Position = FIntPoint(int32(Rng() % (Width - QuadSize)), int32(Rng() % (Height - QuadSize)));
	return Positions;
}

// The groups hold batches 10 and 60, over the whole batch's quads.
bool InGroup(int32 Batch) { return Batch == 10 || Batch == 60; }

// One entry of the root's draw order. Kind 0 carries draw items; Kind 2 carries none and marks a
// group's start or end, told apart by bBegin.
struct FBenchSection
{
	int32 Kind = 0;
	TArray<FVessaUIDrawItem> Items;
	FVessaUISectionData Layer;
	bool bBegin = false;
};

// Serves the walk from a flat list of sections. The section pointers it hands out point into
// Sections, so that array must not grow or be reordered while gathered runs are still in use.
class FBenchRoot : public IVessaUIRenderRoot
{
public:
	TArray<FBenchSection> Sections;
	bool IsReadyToDraw() const override { return true; }
	int32 GetTranslucentSortPriority() const override { return 0; }
	uint32 GetComponentId() const override { return 1; }
	FVector GetOrigin() const override { return FVector::ZeroVector; }
	FBoxSphereBounds GetBounds() const override { return FBoxSphereBounds(FVector::ZeroVector, FVector(1e6), 1e6); }
	void GatherSectionRuns(TArray<FVessaUISectionRun>& OutRuns) override
	{
		for (FBenchSection& Section : Sections)
		{
			// A run ends wherever the kind changes, which keeps draw order intact around the group
			// markers. The 104 sections BuildRoot makes become 9 runs: batches 0-9, begin, 10,
			// end, 11-59, begin, 60, end, 61-99.
			if (OutRuns.IsEmpty() || OutRuns.Last().RunKind != Section.Kind)
			{
				FVessaUISectionRun& Run = OutRuns.AddDefaulted_GetRef();
				Run.Owner = this;
				Run.RunKind = Section.Kind;
			}
			// The proxy type serves only as an opaque handle: the pointer is really an
			// FBenchSection, and this class casts it back before reading anything through it.
			OutRuns.Last().SectionProxies.Add(reinterpret_cast<FVessaUIRenderSectionProxy*>(&Section));
		}
	}
	void CollectDrawRecords(const FSceneView&, const FVessaUISectionProxyList& Proxies, TArray<FVessaUIDrawItem>& OutItems) override
	{
		for (FVessaUIRenderSectionProxy* Proxy : Proxies) OutItems.Append(reinterpret_cast<FBenchSection*>(Proxy)->Items);
	}
	TSharedPtr<FVessaPostProcessRenderElementProxy> GetPostProcessRenderProxy(FVessaUIRenderSectionProxy*) const override { return nullptr; }
	const FVessaUISectionData* GetLayerSectionData(FVessaUIRenderSectionProxy* Proxy, bool& bOutBegin) const override
	{
		FBenchSection* Section = reinterpret_cast<FBenchSection*>(Proxy);
		bOutBegin = Section->bBegin;
		// Null tells the caller that the section is not a layer marker; bOutBegin is written
		// either way.
		return Section->Kind == 2 ? &Section->Layer : nullptr;
	}
};

// World (x, y, z) → pixel (y, z), as a screen-space canvas's camera.
struct FBenchProvider : IVessaCanvasViewProvider
{
	FVector GetViewLocation() override { return FVector(-10.0, Width * 0.5, Height * 0.5); }
	FRotator GetViewRotation() override { return FRotator::ZeroRotator; }
	FMatrix GetProjectionMatrix() override
	{
		// Depth has no influence: the third row is zero, so every point gets z = 0.5 and w = 1.
		// With the view centred on (960, 540), pixel x = 0 is 960 to the left and 960 * 2 / 1920
		// puts it at clip -1; the negative y scale puts pixel y = 0 at the top, clip +1.
		return FMatrix(FPlane(2.0 / Width, 0, 0, 0), FPlane(0, -2.0 / Height, 0, 0), FPlane(0, 0, 0, 0), FPlane(0, 0, 0.5, 1));
	}
	bool IsViewDepthTestEnabled() override { return false; }
	float GetViewRenderScale() override { return 1.f; }
	int32 GetViewportControllerId() override { return INDEX_NONE; }
};

// Fills the root with 100 draw sections, wrapping the two grouped batches in a begin and an end
// marker. All quads share one index buffer, but each has its own vertex buffer and bundle.
// NumQuads must stay a multiple of BatchSize, or the division drops the last quads.
void BuildRoot(FBenchRoot& Root)
{
	const uint16 Indices[6] = {0, 1, 2, 0, 2, 3};
	FRHIResourceCreateInfo CreateInfo(TEXT("BenchIndices"), Indices, sizeof(Indices));
	const FBufferRHIRef IndexBuffer = RHICreateIndexBuffer(2, sizeof(Indices), BUF_Static | BUF_IndexBuffer, CreateInfo);
	const std::vector<FIntPoint> Positions = QuadPositions();
	for (int32 Batch = 0; Batch < NumQuads / BatchSize; ++Batch)
	{
		if (InGroup(Batch))
		{
			// Adding to Sections may move its elements, so each of these references is used for
			// the last time before the next section is added.
			FBenchSection& Begin = Root.Sections.AddDefaulted_GetRef();
			Begin.Kind = 2;
			Begin.bBegin = true;
			Begin.Layer.LayerIndex = Batch;
			Begin.Layer.Opacity = 0.5f;
			// The quads lie in the plane x = 0; the box gives that plane some thickness and covers
			// the whole view.
			Begin.Layer.Bounds = FBox(FVector(-1, 0, 0), FVector(1, Width, Height));
		}
		FBenchSection& Section = Root.Sections.AddDefaulted_GetRef();
		for (int32 Index = Batch * BatchSize; Index < (Batch + 1) * BatchSize; ++Index)
		{
			const FIntPoint P = Positions[Index];
			FVessaUIVertexBuffer Vertices;
			const float X0 = float(P.X), Y0 = float(P.Y), X1 = X0 + QuadSize, Y1 = Y0 + QuadSize;
			// Corners go top left, bottom left, bottom right, top right, so indices 0, 1, 2 and 0,
			// 2, 3 make two triangles meeting on one diagonal.
			for (const FVector3f& Corner : {FVector3f(0, X0, Y0), FVector3f(0, X0, Y1), FVector3f(0, X1, Y1), FVector3f(0, X1, Y0)})
			{
				FVessaUIVertex Vertex;
				Vertex.Position = Corner;
				Vertex.Color = FColor(255, 128, 0, 128);
				Vertices.Vertices.Add(Vertex);
			}
			Vertices.InitResource();
			auto Bundle = MakeShared<FVessaUIDrawBundle>();
			// The bundle has to take the buffer before ReleaseResource below, after which the
			// wrapper no longer holds it.
			Bundle->VertexBuffer = Vertices.VertexBufferRHI;
			Bundle->IndexBuffer = IndexBuffer;
			Bundle->TextureSet.bHasDrawTextures = 1;
			Vertices.ReleaseResource();
			FVessaUIDrawItem Item;
			Item.Bundle = Bundle;
			Item.VertexCount = 4;
			Item.NumPrimitives = 2;
			Section.Items.Add(Item);
		}
		if (InGroup(Batch))
		{
			FBenchSection& End = Root.Sections.AddDefaulted_GetRef();
			End.Kind = 2;
			// The end marker repeats the begin marker's layer index and leaves bBegin false.
			End.Layer.LayerIndex = Batch;
		}
	}
}

struct FBenchTarget : FRenderTarget
{
	FBenchTarget()
	{
		Texture = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("VessaUIBenchTarget"), Width, Height, PF_B8G8R8A8)
									   .SetFlags(TexCreate_RenderTargetable | TexCreate_ShaderResource));
	}
	FRHITexture* GetRenderTargetTexture() const override { return Texture; }
	FIntPoint GetSizeXY() const override { return FIntPoint(Width, Height); }
	FTextureRHIRef Texture;
};

// Carries the pass count from the full-frame benchmark to the memcpy one, which therefore has to
// be registered after it.
int32 GPassesPerFrame = 0;

void BM_VessaUI_FullFrame_10kItems_TwoGroups_MSAA4(benchmark::State& State)
{
	// The provider is static state, so it is cleared again at the end. Culling is off so that all
	// 10,000 items stay in the frame's work.
	FVessaGUIRendererModule::SetRendererSettingsProvider([] {
		FVessaUIRendererSettings Settings;
		Settings.MSAASampleCount = 4;
		Settings.bFrustumCulling = false;
		return Settings;
	});
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("RenderWalkBenchWorld")));
	{
		// The inner block drops this function's reference to the extension before the world it was
		// made for is destroyed.
		auto Extension = FSceneViewExtensions::NewExtension<FVessaUIRendererViewExtension>(World, FVessaUIRendererViewExtension::ModeWorld);
		FBenchProvider Provider;
		UObject* Canvas = NewObject<UObject>();
		Extension->RegisterCanvas(Canvas, &Provider);
		FBenchRoot Root;
		BuildRoot(Root);
		// The canvas is a bare object used as a key: the same object ties this root to the
		// provider registered above.
		Extension->AddScreenItem(&Root, FVessaUICanvasWeakId::FromObject(Canvas));
		Extension->SetScreenSpaceViewParameter();
		// Drains whatever the setup queued for the render thread, since the loop calls RenderUI
		// directly.
		FlushRenderingCommands();

		FBenchTarget Target;
		FSceneViewFamilyContext Family(FSceneViewFamily::ConstructionValues(&Target, nullptr, FEngineShowFlags(ESFIM_Game)));
		FSceneViewInitOptions Options;
		Options.ViewFamily = &Family;
		Options.SetViewRectangle(FIntRect(0, 0, Width, Height));
		// The family context deletes its views when it goes out of scope, so the view needs no
		// delete here.
		Family.Views.Add(new FSceneView(Options));
		for (auto _ : State)
		{
			FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
			Extension->RenderUI(GraphBuilder, *Family.Views[0]);
			// Counted after RenderUI has added its passes and before Execute consumes the graph.
			GPassesPerFrame = GraphBuilder.GetPasses().Num();
			GraphBuilder.Execute();
		}
		State.counters["passes"] = double(GPassesPerFrame);
	}
	FVessaGUIRendererModule::SetRendererSettingsProvider(nullptr);
	World->DestroyWorld(false);
}
BENCHMARK(BM_VessaUI_FullFrame_10kItems_TwoGroups_MSAA4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The floor: moving the 4-sample target's bytes once per pass of the frame above.
void BM_Memcpy_TargetBytesPerPass(benchmark::State& State)
{
	// If the frame benchmark did not run first, for example because a filter left it out, a fixed
	// count of 110 stands in.
	const int32 Passes = GPassesPerFrame > 0 ? GPassesPerFrame : 110;
	// 1920 * 1080 pixels * 4 bytes * 4 samples = 33,177,600 bytes per copy. Both vectors are
	// filled here, so first-touch page faults stay out of the timing.
	std::vector<uint8> Source(size_t(Width) * Height * 4 * 4, 1), Destination(Source.size());
	for (auto _ : State)
	{
		for (int32 Pass = 0; Pass < Passes; ++Pass) std::memcpy(Destination.data(), Source.data(), Source.size());
		benchmark::DoNotOptimize(Destination.data());
	}
	State.counters["passes"] = double(Passes);
}
BENCHMARK(BM_Memcpy_TargetBytesPerPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cairo_10kQuads_TwoGroups(benchmark::State& State)
{
	const std::vector<FIntPoint> Positions = QuadPositions();
	cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
	cairo_t* Context = cairo_create(Surface);
	cairo_set_antialias(Context, CAIRO_ANTIALIAS_DEFAULT);
	for (auto _ : State)
	{
		// Painting opaque black first makes each iteration start from the same image instead of
		// blending over the last one.
		cairo_set_source_rgba(Context, 0, 0, 0, 1);
		cairo_paint(Context);
		for (int32 Batch = 0; Batch < NumQuads / BatchSize; ++Batch)
		{
			if (InGroup(Batch)) cairo_push_group(Context);
			// Set again for every batch because popping a group leaves the group itself as the
			// source.
			cairo_set_source_rgba(Context, 1.0, 0.5, 0.0, 0.5);
			for (int32 Index = Batch * BatchSize; Index < (Batch + 1) * BatchSize; ++Index)
			{
				cairo_rectangle(Context, Positions[Index].X, Positions[Index].Y, QuadSize, QuadSize);
				// Filling after each rectangle blends overlapping quads one over another, as
				// separate draw items do; one path holding the whole batch would cover an overlap
				// only once.
				cairo_fill(Context);
			}
			if (InGroup(Batch))
			{
				cairo_pop_group_to_source(Context);
				// The same 0.5 as the Opacity of the layers in BuildRoot.
				cairo_paint_with_alpha(Context, 0.5);
			}
		}
		// Cairo requires a flush before the surface's pixels are accessed directly, and it also
		// brings any pending drawing into the timed work.
		cairo_surface_flush(Surface);
		benchmark::DoNotOptimize(cairo_image_surface_get_data(Surface));
	}
	cairo_destroy(Context);
	cairo_surface_destroy(Surface);
}
BENCHMARK(BM_Cairo_10kQuads_TwoGroups)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_MAIN();
