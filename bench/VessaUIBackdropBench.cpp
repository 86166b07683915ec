// Frosted glass over a 512x512 element in a 1920x1080 frame (the region copy, a 5-level blur
// pyramid and the composite), beside the floor of copying the same bytes (the region and every
// pyramid level) with memcpy, and beside pixman blurring the same region with its separable
// convolution filter.
#include "RenderGraphBuilder.h"
#include "RenderingThread.h"
#include "VessaPostProcessProxies.h"
#include "VessaUIRenderElementContext.h"
#include "VessaUIRenderItemWalk.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int32 Width = 1920, Height = 1080, Element = 512, X0 = 704, Y0 = 284;
// Frost's pixel margin with the default refraction at one pixel per unit, and the one-pixel rim.
constexpr int32 Region = Element + 2 + 2 * (97 + 18);

FMatrix PixelViewProjection()
{
	FMatrix M;
	for (int32 R = 0; R < 4; ++R)
		for (int32 C = 0; C < 4; ++C) M.M[R][C] = 0.0;
	M.M[1][0] = 2.0 / Width;
	M.M[2][1] = -2.0 / Height;
	M.M[3][0] = -1.0;
	M.M[3][1] = 1.0;
	M.M[3][3] = 1.0;
	return M;
}

void SetQuad(FVessaPostProcessRenderElementProxy& Proxy)
{
	const float X1 = float(X0 + Element), Y1 = float(Y0 + Element);
	const FVector2f Corners[4] = {FVector2f(X0, Y0), FVector2f(X1, Y0), FVector2f(X0, Y1), FVector2f(X1, Y1)};
	const FVector2f UVs[4] = {FVector2f(0, 0), FVector2f(1, 0), FVector2f(0, 1), FVector2f(1, 1)};
	Proxy.MeshVertices.SetNum(4);
	for (int32 I = 0; I < 4; ++I)
	{
		Proxy.MeshVertices[I].Position = FVector3f(0.f, Corners[I].X, Corners[I].Y);
		Proxy.MeshVertices[I].UV0 = UVs[I];
		Proxy.MeshVertices[I].UV1 = UVs[I];
	}
	Proxy.PixelSize = FVector2f(Element, Element);
}

int32 GPasses = 0;

void BM_VessaUI_FrostedGlass_512_In1080p(benchmark::State& State)
{
	FTextureRHIRef Screen = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("BackdropBenchScreen"), Width, Height, PF_B8G8R8A8)
												 .SetFlags(TexCreate_RenderTargetable | TexCreate_ShaderResource));
	for (int32 Y = 0; Y < Height; ++Y)
		for (int32 X = 0; X < Width; X += 8) Screen->WriteTexel(X, Y, ((X / 8 + Y / 8) & 1) ? FLinearColor::White : FLinearColor(0.1f, 0.2f, 0.6f, 1.f));
	TRefCountPtr<IPooledRenderTarget> Pooled = CreateRenderTarget(Screen, TEXT("BackdropBenchScreen"));
	FVessaGlassProxy Glass;
	SetQuad(Glass);
	Glass.Glass.Frost = 1.f;
	const FMatrix ViewProjection = PixelViewProjection();
	for (auto _ : State)
	{
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FVessaUIWalkContext Walk(GraphBuilder, nullptr, GraphBuilder.RegisterExternalTexture(Pooled, TEXT("BackdropBenchScreen")), Pooled,
			FIntRect(0, 0, Width, Height), 1, ViewProjection, true, false, int32(GMaxRHIShaderPlatform));
		FVessaUIRenderElementContext Context;
		Context.GraphBuilder = &GraphBuilder;
		Context.ShaderMap = GetGlobalShaderMap(GMaxRHIShaderPlatform);
		Context.LayerTarget = Pooled;
		Context.ViewProjection = FMatrix44f(ViewProjection);
		Context.ViewportRect = FIntRect(0, 0, Width, Height);
		Context.Walk = &Walk;
		Glass.RenderWithBackdrop(Context);
		GPasses = GraphBuilder.GetPasses().Num();
		GraphBuilder.Execute();
	}
	State.counters["passes"] = double(GPasses);
}
BENCHMARK(BM_VessaUI_FrostedGlass_512_In1080p)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The bytes the glass moves at the least: the region once, then each down level and each up pass.
void BM_Memcpy_RegionAndLevels(benchmark::State& State)
{
	std::vector<size_t> Sizes = {size_t(Region) * Region * 4};
	int32 Sides[6] = {Region};
	for (int32 K = 1; K <= 5; ++K)
	{
		Sides[K] = FMath::Max(1, Sides[K - 1] / 2);
		Sizes.push_back(size_t(Sides[K]) * Sides[K] * 4);
	}
	for (int32 K = 2; K <= 5; ++K)
		for (int32 To = K - 1; To >= 1; --To) Sizes.push_back(size_t(Sides[To]) * Sides[To] * 4);
	std::vector<uint8> Source(Sizes[0], 0x7f), Destination(Sizes[0]);
	for (auto _ : State)
	{
		for (size_t Bytes : Sizes) std::memcpy(Destination.data(), Source.data(), Bytes);
		benchmark::DoNotOptimize(Destination.data());
	}
	State.counters["copies"] = double(Sizes.size());
}
BENCHMARK(BM_Memcpy_RegionAndLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pixman_SeparableGaussian_Region(benchmark::State& State)
{
	std::vector<uint32> Source(size_t(Region) * Region), Destination(size_t(Region) * Region);
	for (int32 Y = 0; Y < Region; ++Y)
		for (int32 X = 0; X < Region; ++X) Source[size_t(Y) * Region + X] = ((X / 8 + Y / 8) & 1) ? 0xffffffffu : 0xff1a3399u;
	pixman_image_t* SourceImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, Region, Region, Source.data(), Region * 4);
	pixman_image_t* DestinationImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, Region, Region, Destination.data(), Region * 4);
	int32 NumValues = 0;
	// A Gaussian four pixels wide applied at full resolution: the sample kernel scaled up, no resampling.
	pixman_fixed_t* Params = pixman_filter_create_separable_convolution(&NumValues, pixman_int_to_fixed(4), pixman_int_to_fixed(4),
		PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_GAUSSIAN, PIXMAN_KERNEL_GAUSSIAN, 0, 0);
	pixman_image_set_filter(SourceImage, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, Params, NumValues);
	free(Params);
	for (auto _ : State)
	{
		pixman_image_composite32(PIXMAN_OP_SRC, SourceImage, nullptr, DestinationImage, 0, 0, 0, 0, 0, 0, Region, Region);
		benchmark::DoNotOptimize(Destination.data());
	}
	pixman_image_unref(SourceImage);
	pixman_image_unref(DestinationImage);
}
BENCHMARK(BM_Pixman_SeparableGaussian_Region)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_MAIN();
