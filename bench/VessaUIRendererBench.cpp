// The UI renderer's hot paths beside their floors: a statistics counter added from 1, 4 and 16
// threads beside a bare std::atomic add loop; 10,000 built-in UI draw items (32x32 quads, half
// transparent) drawn into a 1920x1080 target beside pixman compositing the same quads.
#include "RenderGraphBuilder.h"
#include "VessaUIRenderResources.h"
#include "VessaUISectionDrawing.h"
#include "VessaUIStats.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <atomic>
#include <ctime>
#include <random>
#include <vector>

namespace
{
constexpr int32 Width = 1920, Height = 1080, QuadSize = 32, NumQuads = 10000;

void BM_VessaUIStats_AddCounter(benchmark::State& State)
{
	for (auto _ : State) FVessaUIStats::AddCounter(EVessaUIStatCounter::WidgetsUpdated, 1);
}
BENCHMARK(BM_VessaUIStats_AddCounter)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();

std::atomic<uint64> GBareCounter{0};
void BM_BareAtomicAdd(benchmark::State& State)
{
	for (auto _ : State) GBareCounter.fetch_add(1, std::memory_order_relaxed);
}
BENCHMARK(BM_BareAtomicAdd)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();

std::vector<FIntPoint> QuadPositions()
{
	std::mt19937 Rng(7);
	std::vector<FIntPoint> Positions(NumQuads);
	for (FIntPoint& Position : Positions) Position = FIntPoint(int32(Rng() % (Width - QuadSize)), int32(Rng() % (Height - QuadSize)));
	return Positions;
}

// One section per quad, as render roots hand them over: four vertices in clip space each,
// sharing one index buffer.
TSharedPtr<const TArray<FVessaUIDrawItem>> MakeItems()
{
	const uint16 Indices[6] = {0, 1, 2, 0, 2, 3};
	FRHIResourceCreateInfo CreateInfo(TEXT("BenchIndices"), Indices, sizeof(Indices));
	const FBufferRHIRef IndexBuffer = RHICreateIndexBuffer(2, sizeof(Indices), BUF_Static | BUF_IndexBuffer, CreateInfo);
	auto Items = MakeShared<TArray<FVessaUIDrawItem>>();
	for (const FIntPoint& P : QuadPositions())
	{
		const float X0 = P.X * 2.f / Width - 1.f, X1 = (P.X + QuadSize) * 2.f / Width - 1.f;
		const float Y0 = 1.f - P.Y * 2.f / Height, Y1 = 1.f - (P.Y + QuadSize) * 2.f / Height;
		FVessaUIVertexBuffer Vertices;
		for (const FVector3f& Corner : {FVector3f(X0, Y1, 0.5f), FVector3f(X0, Y0, 0.5f), FVector3f(X1, Y0, 0.5f), FVector3f(X1, Y1, 0.5f)})
		{
			FVessaUIVertex Vertex;
			Vertex.Position = Corner;
			Vertex.Color = FColor(255, 128, 0, 128);
			Vertices.Vertices.Add(Vertex);
		}
		Vertices.InitResource();
		auto Bundle = MakeShared<FVessaUIDrawBundle>();
		Bundle->VertexBuffer = Vertices.VertexBufferRHI;
		Bundle->IndexBuffer = IndexBuffer;
		Bundle->TextureSet.bHasDrawTextures = 1;
		Vertices.ReleaseResource();
		FVessaUIDrawItem Item;
		Item.Bundle = Bundle;
		Item.VertexCount = 4;
		Item.NumPrimitives = 2;
		Items->Add(Item);
	}
	return Items;
}

// The CPU time of every thread of the process, the workers' included: a draw's cost beside its
// wall time, which the machine's other load moves far more.
double ProcessSeconds()
{
	timespec Time{};
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Time);
	return double(Time.tv_sec) + double(Time.tv_nsec) * 1e-9;
}

void BM_VessaUI_10kBuiltInDrawItems(benchmark::State& State)
{
	const TSharedPtr<const TArray<FVessaUIDrawItem>> Items = MakeItems();
	const double CpuStart = ProcessSeconds();
	for (auto _ : State)
	{
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FVessaUIDrawPassSetup Setup;
		Setup.Items = Items;
		Setup.EndItem = Items->Num();
		Setup.Target = GraphBuilder.CreateTexture(FRDGTextureDesc::Create2D(FIntPoint(Width, Height), PF_B8G8R8A8,
			FClearValueBinding(FLinearColor(0, 0, 0, 1)), TexCreate_RenderTargetable | TexCreate_ShaderResource), TEXT("VessaUI_BenchTarget"));
		AddClearRenderTargetPass(GraphBuilder, Setup.Target);
		Setup.PassRect = FIntRect(0, 0, Width, Height);
		AddScreenDrawPass(GraphBuilder, Setup);
		GraphBuilder.Execute();
	}
	State.counters["process_cpu_ms"] = benchmark::Counter((ProcessSeconds() - CpuStart) * 1e3 / double(FMath::Max<int64>(State.iterations(), 1)));
}
BENCHMARK(BM_VessaUI_10kBuiltInDrawItems)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pixman_10kSolidQuadsOver(benchmark::State& State)
{
	const std::vector<FIntPoint> Positions = QuadPositions();
	std::vector<uint32_t> Destination(size_t(Width) * Height, 0xff000000u);
	pixman_image_t* DestinationImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, Width, Height, Destination.data(), Width * 4);
	// The same colour premultiplied: orange at half alpha.
	const pixman_color_t Colour = {0x8080, 0x4040, 0x0000, 0x8080};
	pixman_image_t* Solid = pixman_image_create_solid_fill(&Colour);
	for (auto _ : State)
	{
		for (const FIntPoint& P : Positions)
			pixman_image_composite32(PIXMAN_OP_OVER, Solid, nullptr, DestinationImage, 0, 0, 0, 0, P.X, P.Y, QuadSize, QuadSize);
		benchmark::DoNotOptimize(Destination.data());
	}
	pixman_image_unref(Solid);
	pixman_image_unref(DestinationImage);
}
BENCHMARK(BM_Pixman_10kSolidQuadsOver)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_MAIN();
