// Two frames of a lively UI.
// 1. Widgets that only move: the canvas keeps its draw calls and patches their sections in place,
//    against the same frames with in-place moves off (every move rebuilds), beside the floor, a
//    plain copy of the moved vertices.
// 2. Render-layer placement: each layer's matrix and table row for 100 canvases of 50 layers and
//    for one canvas of 10,000, serial against parallel, beside the floor, a plain loop of as many
//    4x4 float matrix products.
#include "Core/VessaCanvas.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaWidget.h"
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "Visuals/VessaVisualBatchMesh.h"

#include <benchmark/benchmark.h>

#include <cstring>

// A 10 by 10 quad in the YZ plane, the cheapest visual that still gives the canvas vertices and
// indices to place.
class UBenchLayerQuad : public UVessaVisualBatchMesh
{
	UCLASS_BODY(UBenchLayerQuad, UVessaVisualBatchMesh, CanvasLayerBench)

public:
	void OnUpdateGeometry(FVessaUIGeometry& G, bool, bool, bool, bool) override
	{
		G.LocalVertices.SetNum(4);
		G.VertexAttributes.SetNum(4);
		for (int32 i = 0; i < 4; ++i)
		{
			G.LocalVertices[i] = FVessaUILocalVertex();
			// The low bit of i picks Y and the high bit picks Z: i = 1 gives (0, 10, 0) and i = 2
			// gives (0, 0, 10).
			G.LocalVertices[i].Position = FVector3f(0.0f, float((i & 1) * 10), float((i >> 1) * 10));
		}
		// Two triangles that share the diagonal from corner 0 to corner 3.
		G.Indices = {0, 3, 2, 0, 1, 3};
	}
};

namespace
{
// Sets a console variable for one scope and puts the former value back, so one benchmark's
// settings don't leak into the next. Old is read in the initialiser list, before the body
// overwrites the value.
struct FScopedInt
{
	FScopedInt(TAutoConsoleVariable<int32>& InVariable, int32 Value) : Variable(InVariable), Old(InVariable.GetValueOnGameThread())
	{
		Variable->Set(Value);
	}
	~FScopedInt() { Variable->Set(Old); }
	TAutoConsoleVariable<int32>& Variable;
	int32 Old;
};

// Canvases of an overlay world, each with Panels widgets holding one quad.
struct FScene
{
	FScene(int32 CanvasCount, int32 Panels)
	{
		// The benchmark library may call one function several times to settle its iteration count,
		// so each scene gets a world name of its own.
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("CanvasLayerBench%d"), ++Serial)));
		World->BeginPlay();
		for (int32 C = 0; C < CanvasCount; ++C)
		{
			UVessaWidget* Root = NewObject<UVessaWidget>(World);
			Root->SetWidth(2000.0f);
			Root->SetHeight(2000.0f);
			for (int32 Index = 0; Index < Panels; ++Index)
			{
				UVessaWidget* W = NewObject<UVessaWidget>(World);
				Root->AddChild(W);
				W->SetWidth(10.0f);
				W->SetHeight(10.0f);
				// A grid of 100 columns, 12 units apart, so the 10-unit quads don't touch: Index
				// 205 is column 5, row 2, at (-540, -576).
				W->SetAnchoredPosition(FVector2D((Index % 100) * 12.0 - 600.0, (Index / 100) * 12.0 - 600.0));
				W->CreateNewVisual(UBenchLayerQuad::StaticClass());
				// One flat list over the canvases: panel Index of canvas C is at C * Panels +
				// Index.
				Widgets.Add(W);
			}
			UVessaWidget::RegisterHierarchy(Root);
			UVessaCanvas* Canvas = Root->AddComponent<UVessaCanvas>();
			Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
			Canvases.Add(Canvas);
		}
		// The first frames build everything from nothing; they run here, in the constructor, to
		// stay out of the timed loop.
		for (int32 Warm = 0; Warm < 3; ++Warm)
		{
			Frame();
		}
	}
	~FScene() { World->DestroyWorld(false); }
	void Frame()
	{
		// No engine loop runs here, so the frame number is advanced by hand before the tick.
		++GFrameCounter;
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
	}
	UWorld* World = nullptr;
	TArray<UVessaCanvas*> Canvases;
	TArray<UVessaWidget*> Widgets;
};

// The shared body of both move benchmarks; InPlace is the only difference between them. The
// variables are set before the scene is made and, being destroyed in reverse order, restored after
// it is gone.
void MoveFrames(benchmark::State& State, int32 InPlace)
{
	FScopedInt Moves(CVarVessaUIRefreshMovesInPlace, InPlace);
	// Keep moves ordinary: layers would take them off the vertex path.
	FScopedInt Layers(CVarVessaUIRenderLayers, 0);
	FScene Scene(1, 1000);
	const int32 Moving = int32(State.range(0));
	double Step = 0.0;
	for (auto _ : State)
	{
		// Step runs 1, 2, 3, 4, 5, 0 and round again, so each frame's offset differs from the last
		// while the widgets stay near their places.
		Step = Step > 4.0 ? 0.0 : Step + 1.0;
		for (int32 Index = 0; Index < Moving; ++Index)
		{
			// Steps of 7 spread the moved widgets over the canvas. With 100 moving the last index
			// is 693, below 1000, so no widget is picked twice in a frame.
			UVessaWidget* W = Scene.Widgets[Index * 7 % Scene.Widgets.Num()];
			W->SetAnchoredPosition(FVector2D((Index % 100) * 12.0 - 600.0 + Step, W->GetAnchoredPosition().Y));
		}
		Scene.Frame();
	}
	State.SetItemsProcessed(State.iterations() * Moving);
}

void BM_MoveFrameInPlace(benchmark::State& State)
{
	MoveFrames(State, 1);
}
BENCHMARK(BM_MoveFrameInPlace)->Arg(1)->Arg(10)->Arg(100);

void BM_MoveFrameRebuild(benchmark::State& State)
{
	MoveFrames(State, 0);
}
BENCHMARK(BM_MoveFrameRebuild)->Arg(1)->Arg(10)->Arg(100);

void BM_MoveFrameFloorMemcpy(benchmark::State& State)
{
	const int32 Moving = int32(State.range(0));
	TArray<FVessaUIVertexAttribute> Section;
	// Four vertices for each of 1000 quads, the size of the scene that MoveFrames builds.
	Section.SetNum(4000);
	TArray<FVessaUIVertexAttribute> Fresh;
	Fresh.SetNum(4);
	for (auto _ : State)
	{
		for (int32 Index = 0; Index < Moving; ++Index)
		{
			// The same stride of 7 as in MoveFrames: Index 3 writes quad 21, which starts at
			// vertex 84.
			std::memcpy(Section.GetData() + (Index * 7 % 1000) * 4, Fresh.GetData(), 4 * sizeof(FVessaUIVertexAttribute));
		}
		benchmark::DoNotOptimize(Section.GetData());
	}
	State.SetItemsProcessed(State.iterations() * Moving);
}
BENCHMARK(BM_MoveFrameFloorMemcpy)->Arg(1)->Arg(10)->Arg(100);

// Every panel is a layer (Always); one frame moves every one of them.
void PlaceFrames(benchmark::State& State, int32 CanvasCount, int32 Layers, bool bParallel)
{
	// The two thresholds suit the two shapes measured: 100 canvases exceed 32 while their 50
	// layers stay below 2048, and one canvas of 10,000 layers does the reverse. The serial runs
	// set both to 0.
	FScopedInt Rows(CVarVessaUIParallelLayerRowsMin, bParallel ? 2048 : 0);
	FScopedInt Canvases(CVarVessaUIParallelLayerPlacementMinCanvases, bParallel ? 32 : 0);
	// The limit is one above the panel count, so that it doesn't keep any panel from becoming a
	// layer.
	FScopedInt Max(CVarVessaUIRenderLayerMaxPerCanvas, Layers + 1);
	FScene Scene(CanvasCount, Layers);
	for (UVessaWidget* W : Scene.Widgets)
	{
		W->SetRenderLayerMode(EVessaWidgetRenderLayer::Always);
	}
	// The scene's own warm frames ran before the mode was changed, so two more let the layers come
	// into being outside the timing.
	Scene.Frame();
	Scene.Frame();
	double Step = 0.0;
	for (auto _ : State)
	{
		// Step only grows, so each frame hands every widget a translation it did not have before.
		Step += 1.0;
		for (UVessaWidget* W : Scene.Widgets)
		{
			W->SetRenderTranslation(FVector(Step, 0.0, 0.0));
		}
		Scene.Frame();
	}
	State.SetItemsProcessed(State.iterations() * CanvasCount * Layers);
	// Reports how many layers the canvases really hold after the run. For 100 canvases of 50
	// panels it reads 5000 when each panel has become a layer; a lower figure means the timing
	// covers less work than its name says.
	int32 Placed = 0;
	for (UVessaCanvas* Canvas : Scene.Canvases)
	{
		Placed += Canvas->GetRenderLayers().Num();
	}
	State.counters["Layers"] = Placed;
}

void BM_PlaceLayers100x50Serial(benchmark::State& State)
{
	PlaceFrames(State, 100, 50, false);
}
BENCHMARK(BM_PlaceLayers100x50Serial)->Unit(benchmark::kMillisecond);

void BM_PlaceLayers100x50Parallel(benchmark::State& State)
{
	PlaceFrames(State, 100, 50, true);
}
BENCHMARK(BM_PlaceLayers100x50Parallel)->Unit(benchmark::kMillisecond);

void BM_PlaceLayers1x10000Serial(benchmark::State& State)
{
	PlaceFrames(State, 1, 10000, false);
}
BENCHMARK(BM_PlaceLayers1x10000Serial)->Unit(benchmark::kMillisecond);

void BM_PlaceLayers1x10000Parallel(benchmark::State& State)
{
	PlaceFrames(State, 1, 10000, true);
}
BENCHMARK(BM_PlaceLayers1x10000Parallel)->Unit(benchmark::kMillisecond);

void BM_PlaceLayersFloorMatrixProducts(benchmark::State& State)
{
	const int32 Count = int32(State.range(0));
	TArray<FMatrix44f> World;
	World.Init(FMatrix44f::Identity, Count);
	FMatrix44f CanvasSpace = FMatrix44f::Identity;
	// Row 3 holds the translation, so the right-hand matrix moves by 3 along X and is not a plain
	// identity.
	CanvasSpace.M[3][0] = 3.f;
	TArray<FMatrix44f> Out;
	Out.SetNum(Count);
	for (auto _ : State)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Out[Index] = World[Index] * CanvasSpace;
		}
		benchmark::DoNotOptimize(Out.GetData());
	}
	State.SetItemsProcessed(State.iterations() * Count);
}
// The counts match the layer totals above: 100 canvases of 50 make 5000, and one canvas of 10,000
// makes 10,000.
BENCHMARK(BM_PlaceLayersFloorMatrixProducts)->Arg(5000)->Arg(10000);
}

BENCHMARK_MAIN();
