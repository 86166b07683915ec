// The image builders and the draw-call refresh. The tiled builder at 16,000 tiles beside a plain
// loop writing the same vertices; the in-place refresh of a 60,000-vertex draw call with one
// changed element beside the full merge and beside the floor, a memcpy of that element's records.
#include "Core/VessaCanvas.h"
#include "Core/VessaUIDrawCall.h"
#include "Core/VessaWidget.h"
#include "Geometry/VessaUIImageGeometry.h"
#include "UObject/UObjectGlobals.h"
#include "Visuals/VessaVisualBatchMesh.h"

#include <benchmark/benchmark.h>

#include <cstring>

// Measures building a tiled image and keeping a merged draw call up to date, each against plain
// array writes. This visual supplies the merge's input: a grid of 100 vertices and 150 indices
// whose size never changes and whose vertices all take the visual's final colour. FMergedCall
// creates 600 of them, updates each one, gathers their snapshots into a draw call and merges it
// once. After that, one benchmark recolours a single visual per iteration and refreshes in place,
// while another repeats the full merge over unchanged snapshots.
class UBenchGridVisual : public UVessaVisualBatchMesh
{
	UCLASS_BODY(UBenchGridVisual, UVessaVisualBatchMesh, GeometryBench)

public:
	void OnUpdateGeometry(FVessaUIGeometry& G, bool, bool, bool, bool) override
	{
		G.LocalVertices.SetNum(100);
		G.VertexAttributes.SetNum(100);
		G.Indices.SetNum(150);
		for (int32 i = 0; i < 100; ++i)
		{
			G.LocalVertices[i] = FVessaUILocalVertex();
			G.LocalVertices[i].Position = FVector3f(0.0f, float(i % 10), float(i / 10));
			G.VertexAttributes[i].Color = GetFinalColor();
		}
		for (int32 i = 0; i < 150; ++i)
		{
			G.Indices[i] = uint16(i % 100);
		}
	}
};

namespace
{
// 160 columns and 100 rows of 8-unit tiles fill the 1280 by 800 rectangle exactly, with no partial
// tile at an edge.
constexpr int32 TileColumns = 160;
constexpr int32 TileRows = 100;

FVessaUISpriteInfo TileSprite()
{
	FVessaUISpriteInfo S;
	S.Width = 8;
	S.Height = 8;
	return S;
}

void BM_BuildTiled16000(benchmark::State& State)
{
	FVessaUIGeometry G;
	const FVessaUISpriteInfo S = TileSprite();
	for (auto _ : State)
	{
		FVessaUIImageGeometry::BuildTiled(G, S, nullptr, nullptr, 1280.0f, 800.0f, FVector2f(0.5f, 0.5f), TileColumns, TileRows, 8.0f, 8.0f,
			FColor(255, 255, 255, 255), true, true, true, true);
		benchmark::DoNotOptimize(G.VertexAttributes.GetData());
	}
	State.SetItemsProcessed(State.iterations() * TileColumns * TileRows);
}

// The floor: the same positions, UVs, colours and indices written by a plain loop.
void BM_TiledFloor(benchmark::State& State)
{
	TArray<FVessaUILocalVertex> Local;
	TArray<FVessaUIVertexAttribute> Attributes;
	TArray<uint16> Indices;
	const int32 Tiles = TileColumns * TileRows;
	for (auto _ : State)
	{
		// From the second iteration on the arrays already have these sizes, so the loop times
		// writes and not allocation.
		Local.SetNum(4 * Tiles);
		Attributes.SetNum(4 * Tiles);
		Indices.SetNum(6 * Tiles);
		for (int32 Row = 0; Row < TileRows; ++Row)
		{
			for (int32 Col = 0; Col < TileColumns; ++Col)
			{
				const int32 T = Row * TileColumns + Col;
				// The rectangle is centred on the origin, to match the 0.5 pivot given to the
				// builder: column 159 starts at -640 + 1272 = 632 and ends at 640.
				const float X0 = -640.0f + 8.0f * float(Col), Y0 = -400.0f + 8.0f * float(Row);
				const FVector2f P[4] = {FVector2f(X0, Y0), FVector2f(X0 + 8.0f, Y0), FVector2f(X0, Y0 + 8.0f), FVector2f(X0 + 8.0f, Y0 + 8.0f)};
				// V runs against the vertical axis, so the two lower corners get 1 and the upper
				// two get 0.
				const FVector2f UV[4] = {FVector2f(0, 1), FVector2f(1, 1), FVector2f(0, 0), FVector2f(1, 0)};
				for (int32 k = 0; k < 4; ++k)
				{
					Local[4 * T + k].Position = FVector3f(0.0f, P[k].X, P[k].Y);
					Attributes[4 * T + k].UV0 = UV[k];
					Attributes[4 * T + k].Color = FColor(255, 255, 255, 255);
				}
				// Fits 16 bits only because of the tile count: tile 15,999 starts at vertex 63,996
				// and ends at 63,999, below the limit of 65,535.
				const uint16 B = uint16(4 * T);
				// Two triangles that share the diagonal from corner 0 to corner 3.
				const uint16 Quad[6] = {B, uint16(B + 3), uint16(B + 2), B, uint16(B + 1), uint16(B + 3)};
				std::memcpy(Indices.GetData() + 6 * T, Quad, sizeof(Quad));
			}
		}
		benchmark::DoNotOptimize(Attributes.GetData());
	}
	State.SetItemsProcessed(State.iterations() * Tiles);
}

// 600 visuals of 100 vertices merged into one draw call.
struct FMergedCall
{
	FMergedCall()
	{
		Root = NewObject<UVessaWidget>(GetTransientPackage());
		Root->AddToRoot();
		Root->AddCanvasComponent();
		for (int32 i = 0; i < 600; ++i)
		{
			UVessaWidget* Child = NewObject<UVessaWidget>(Root);
			Root->AddChild(Child);
			Visuals.Add(static_cast<UBenchGridVisual*>(Child->CreateNewVisual(UBenchGridVisual::StaticClass())));
		}
		UVessaWidget::RegisterHierarchy(Root);
		for (UBenchGridVisual* V : Visuals)
		{
			// The geometry has to be updated before its snapshot is taken, as the counts below are
			// read from that snapshot.
			V->UpdateGeometry();
			Call.Visuals.Add(V);
			TSharedPtr<FVessaUIGeometry> S = V->GetGeometrySnapshot();
			// Over 600 visuals the totals reach 60,000 vertices and 90,000 indices.
			Call.VertexCount += S->VertexAttributes.Num();
			Call.IndexCount += S->Indices.Num();
			Call.Elements.Add(S);
		}
		// The first full merge creates the merged arrays that a later in-place refresh writes
		// into.
		Call.RebuildGeometry();
	}
	~FMergedCall() { Root->RemoveFromRoot(); }

	// A new colour for one visual, so that exactly its snapshot changes.
	void ChangeOne(int32 Step)
	{
		// Visuals are taken in turn. The red value wraps at 256, yet a visual gets a different one
		// on its next turn because 600 is no multiple of 256: step 1 sets 1 and step 601 sets 89.
		UBenchGridVisual* V = Visuals[Step % Visuals.Num()];
		V->SetColor(FColor(uint8(Step), 0, 0, 255));
		V->UpdateGeometry();
	}

	UVessaWidget* Root = nullptr;
	TArray<UBenchGridVisual*> Visuals;
	FVessaUIDrawCall Call{EVessaUIDrawCallKind::Batch};
};

void BM_RefreshInPlaceOneChanged(benchmark::State& State)
{
	FMergedCall M;
	int32 Step = 0;
	for (auto _ : State)
	{
		// Recolouring and rebuilding the one visual is setup, so the clock is stopped for it.
		State.PauseTiming();
		M.ChangeOne(++Step);
		State.ResumeTiming();
		benchmark::DoNotOptimize(M.Call.RefreshInPlace());
	}
	State.counters["vertices"] = double(M.Call.Vertices.Num());
}

void BM_RebuildGeometry(benchmark::State& State)
{
	FMergedCall M;
	for (auto _ : State)
	{
		M.Call.RebuildGeometry();
		benchmark::DoNotOptimize(M.Call.Vertices.GetData());
	}
	State.counters["vertices"] = double(M.Call.Vertices.Num());
}

// The floor of the refresh: copying the one element's records into place.
void BM_CopyOneElementFloor(benchmark::State& State)
{
	TArray<FVessaUIVertexAttribute> Merged, Element;
	Merged.SetNum(60000);
	Element.SetNum(100);
	int32 Step = 0;
	for (auto _ : State)
	{
		// Moves to another element's slot each time; step 599 writes records 59,900 to 59,999, the
		// last that fit.
		Step = (Step + 1) % 600;
		std::memcpy(Merged.GetData() + 100 * Step, Element.GetData(), 100 * sizeof(FVessaUIVertexAttribute));
		benchmark::DoNotOptimize(Merged.GetData());
	}
}
}

BENCHMARK(BM_BuildTiled16000);
BENCHMARK(BM_TiledFloor);
BENCHMARK(BM_RefreshInPlaceOneChanged);
BENCHMARK(BM_RebuildGeometry);
BENCHMARK(BM_CopyOneElementFloor);
BENCHMARK_MAIN();
