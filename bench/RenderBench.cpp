// The CPU rasteriser against the floors it can be measured by: 10,000 textured, alpha-blended
// 32x32 quads into a 1920x1080 target beside pixman compositing the same quads (PIXMAN_OP_OVER)
// and a memcpy of the same bytes; a full-screen opaque quad beside memset; 4 samples beside 1.
#include "RHICommandList.h"
#include "RHIQuadShading.h"
#include "RHIStaticStates.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <ctime>
#include <random>
#include <vector>

namespace
{
// Ten thousand 32x32 quads are 10,240,000 pixels on a target of 2,073,600, so each target pixel is
// covered about five times on average. The blending cost is mostly overdraw.
constexpr int32 Width = 1920, Height = 1080, QuadSize = 32, NumQuads = 10000;

// Position in target pixels from the top left, then texture coordinates. The vertex declaration in
// FDrawSetup names these offsets (0 and 8) by number, so a change of layout has to be made there
// too.
struct FVertex
{
	float X, Y;
	float U, V;
};

// Maps pixels to clip space with Y turned over: X 960 gives 0, Y 0 gives 1 and Y 1080 gives -1. W
// stays 1, so the texture coordinates interpolate without perspective.
void PixelVS(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings&)
{
	Out.Position = FVector4f(In.Attributes[0].X / Width * 2.f - 1.f, 1.f - In.Attributes[0].Y / Height * 2.f, 0.5f, 1.f);
	Out.Interpolants[0] = FVector4f(In.Attributes[1].X, In.Attributes[1].Y, 0.f, 0.f);
	Out.NumInterpolants = 1;
}

// The form for one pixel, and the function the pixel shader is created from. The quad and run
// forms below are registered against it, so all three must give the same colours.
bool TexturePS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& B)
{
	static const FName Tex(TEXT("Tex"));
	Out.Color[0] = RHIShader::Sample(B.GetTexture(Tex), nullptr, In.UV(0), In.DUVDX(0), In.DUVDY(0));
	return true;
}

// Must stay independent of its input and bindings, because it is registered as a constant output.
bool FlatPS(const FPixelShaderInput&, FPixelShaderOutput& Out, const FRHIShaderBindings&)
{
	Out.Color[0] = FVector4f(0.2f, 0.4f, 0.6f, 1.f);
	return true;
}

// The textured shader by quads, as a shader of the system's would come: the texture looked up
// once for the four pixels and read at them together.
uint32 TextureQuadPS(const FPixelShaderInput (&In)[4], uint32 Mask, FPixelShaderOutput (&Out)[4], const FRHIShaderBindings& B)
{
	static const FName Tex(TEXT("Tex"));
	const FVector2f UV[4] = {In[0].UV(0), In[1].UV(0), In[2].UV(0), In[3].UV(0)};
	FVector4f Texels[4];
	// The derivatives of pixel 0 serve the whole quad.
	RHIShader::SampleQuad(B.GetTexture(Tex), nullptr, UV, In[0].DUVDX(0), In[0].DUVDY(0), Mask, Texels);
	// Outputs outside the mask are left untouched: a mask of 0101 in binary writes pixels 0 and 2
	// only.
	for (int32 P = 0; P < 4; ++P)
		if (Mask & (1u << P)) Out[P].Color[0] = Texels[P];
	return Mask;
}

// The textured shader by runs of quads: the texture looked up once for the run, and every quad's
// four pixels read in one call for them all, straight into their outputs, which every pixel of
// the mask gets (null texture or not).
void TextureRunPS(const FPixelShaderQuadRun& Run, const FRHIShaderBindings& B)
{
	static const FName Tex(TEXT("Tex"));
	RHIShader::SampleQuadRunToOutputs(B.GetTexture(Tex), nullptr, Run, 0, 0);
	// Nothing is discarded, so each quad keeps exactly the pixels it came with.
	for (int32 K = 0; K < Run.NumQuads; ++K) Run.Kept[K] = Run.Mask[K];
}

// The flat shader reads nothing of its pixel: its draws are filled.
const bool GRenderBenchShaderEntries = (RHIShader::RegisterQuadFunction(&TexturePS, &TextureQuadPS),
	RHIShader::RegisterQuadRunFunction(&TextureQuadPS, &TextureRunPS), RHIShader::RegisterQuadRunKeptOutputs(&TextureRunPS),
	RHIShader::RegisterConstantOutput(&FlatPS), true);

// The fixed seed gives every caller the same list, so the rasteriser, pixman and memcpy work on
// the same places in the same order.
std::vector<FIntPoint> QuadPositions()
{
	std::mt19937 Rng(7);
	std::vector<FIntPoint> P(NumQuads);
	// X ends at 1887 and Y at 1047, so the last column and row of a quad are at most 1919 and
	// 1079. The memcpy loop does no clipping and depends on this.
	for (FIntPoint& Q : P) Q = FIntPoint(int32(Rng() % (Width - QuadSize)), int32(Rng() % (Height - QuadSize)));
	return P;
}

// A 32x32 premultiplied texture: a radial fade of orange.
std::vector<uint8> QuadTexels()
{
	std::vector<uint8> T(QuadSize * QuadSize * 4);
	for (int32 Y = 0; Y < QuadSize; ++Y)
		for (int32 X = 0; X < QuadSize; ++X)
		{
			const float DX = X - 15.5f, DY = Y - 15.5f;
			// The centre lies between texels 15 and 16. Texel (15,15) is 0.707 away and gets about
			// 0.956; the corners, 21.9 away, would go negative and are clamped to 0.
			const float A = FMath::Clamp(1.f - std::sqrt(DX * DX + DY * DY) / 16.f, 0.f, 1.f);
			uint8* P = &T[(Y * QuadSize + X) * 4];
			// Colour is multiplied by alpha here, so the blend must not do it again. Texel (15,15)
			// is stored as 24, 121, 243, 243.
			P[0] = uint8(0.1f * A * 255.f);	// B
			P[1] = uint8(0.5f * A * 255.f);	// G
			P[2] = uint8(1.0f * A * 255.f);	// R
			P[3] = uint8(A * 255.f);
		}
	return T;
}

// Holds all that a draw needs, built before timing starts so that the measured loop contains only
// Draw.
struct FDrawSetup
{
	FTextureRHIRef Target;
	FTextureRHIRef Texture;
	FBufferRHIRef Vertices;
	FVertexDeclarationRHIRef Declaration;
	FVertexShaderRHIRef VS = RHICreateVertexShader(&PixelVS, TEXT("PixelVS"));
	FPixelShaderRHIRef PS;
	uint32 NumTriangles = 0;

	FDrawSetup(int32 NumSamples, bool bQuads)
	{
		Target = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("BenchTarget"), Width, Height, PF_B8G8R8A8)
									  .SetFlags(TexCreate_RenderTargetable)
									  .SetNumSamples(NumSamples)
									  .SetClearValue(FClearValueBinding::Black));
		std::vector<uint8> Texels = QuadTexels();
		Texture = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("BenchQuad"), QuadSize, QuadSize, PF_B8G8R8A8)
									   .SetInitialData(Texels.data(), Texels.size()));
		std::vector<FVertex> V;
		if (bQuads)
			for (const FIntPoint& P : QuadPositions())
			{
				// The far edges are exclusive: a quad at X 100 runs to 132 and covers pixels 100
				// to 131, one texel to a pixel.
				const float X0 = float(P.X), Y0 = float(P.Y), X1 = X0 + QuadSize, Y1 = Y0 + QuadSize;
				V.insert(V.end(), {{X0, Y0, 0, 0}, {X1, Y0, 1, 0}, {X1, Y1, 1, 1}, {X0, Y0, 0, 0}, {X1, Y1, 1, 1}, {X0, Y1, 0, 1}});
			}
		else V = {{0, 0, 0, 0}, {float(Width), 0, 1, 0}, {float(Width), float(Height), 1, 1}, {0, 0, 0, 0}, {float(Width), float(Height), 1, 1}, {0, float(Height), 0, 1}};
		FRHIResourceCreateInfo Info(TEXT("BenchVertices"), V.data(), uint32(V.size() * sizeof(FVertex)));
		Vertices = RHICreateVertexBuffer(uint32(V.size() * sizeof(FVertex)), BUF_Static, Info);
		// 20,000 triangles for the quads, 2 for the full screen.
		NumTriangles = uint32(V.size() / 3);
		FVertexDeclarationElementList E;
		E.Add(FVertexElement(0, 0, VET_Float2, 0, sizeof(FVertex)));
		E.Add(FVertexElement(0, 8, VET_Float2, 1, sizeof(FVertex)));
		Declaration = RHICreateVertexDeclaration(E);
		PS = RHICreatePixelShader(bQuads ? &TexturePS : &FlatPS, TEXT("BenchPS"));
	}

	void Draw(FRHICommandList& RHICmdList, FRHIBlendState* Blend)
	{
		// Load keeps the earlier picture, so no clear is timed and successive iterations blend
		// over each other's results.
		RHICmdList.BeginRenderPass(FRHIRenderPassInfo(Target, ERenderTargetActions::Load_Store), TEXT("Bench"));
		FGraphicsPipelineStateInitializer PSO;
		// Copies the open pass's targets into the pipeline state, so it has to come after
		// BeginRenderPass and before SetGraphicsPipelineState.
		RHICmdList.ApplyCachedRenderTargets(PSO);
		PSO.BoundShaderState.VertexDeclarationRHI = Declaration;
		PSO.BoundShaderState.VertexShaderRHI = VS;
		PSO.BoundShaderState.PixelShaderRHI = PS;
		PSO.BlendState = Blend;
		PSO.RasterizerState = TStaticRasterizerState<>::GetRHI();
		PSO.DepthStencilState = TStaticDepthStencilState<false, CF_Always>::GetRHI();
		SetGraphicsPipelineState(RHICmdList, PSO);
		// Bound for both shaders, though FlatPS never reads it.
		RHICmdList.SetShaderTexture(PS, FName(TEXT("Tex")), Texture);
		RHICmdList.SetStreamSource(0, Vertices, 0);
		RHICmdList.DrawPrimitive(0, NumTriangles, 1);
		RHICmdList.EndRenderPass();
	}
};

// The CPU time of every thread of the process, the workers' included: a draw's cost beside its
// wall time, which the machine's other load moves far more.
double ProcessSeconds()
{
	timespec T{};
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
	return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

void BM_RHI_10kTexturedAlphaQuads(benchmark::State& State)
{
	FDrawSetup Setup(1, true);
	FRHICommandList RHICmdList;
	// Source plus destination times one minus source alpha, which is the OVER operator for
	// premultiplied colour. With alpha 243, 12/255 of the destination remains.
	FRHIBlendState* Blend = TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI();
	// Read after the setup, so that building the resources is not counted.
	const double CpuStart = ProcessSeconds();
	for (auto _ : State) Setup.Draw(RHICmdList, Blend);
	State.counters["process_cpu_ms"] = benchmark::Counter((ProcessSeconds() - CpuStart) * 1e3 / double(FMath::Max<int64>(State.iterations(), 1)));
	State.SetItemsProcessed(State.iterations() * NumQuads);
}
// Real time is reported because the calling thread's own CPU time would leave out work done on
// other threads.
BENCHMARK(BM_RHI_10kTexturedAlphaQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pixman_10kQuadsOver(benchmark::State& State)
{
	std::vector<uint32> Dst(size_t(Width) * Height, 0xff000000u);
	std::vector<uint8> Texels = QuadTexels();
	// Pixman draws straight into Dst through this pointer, with a stride in bytes, so the vector
	// must neither move nor be freed while the image lives.
	pixman_image_t* DstImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, Width, Height, Dst.data(), Width * 4);
	// On a little-endian machine the bytes B, G, R, A read as one a8r8g8b8 word, so the texels
	// need no conversion.
	pixman_image_t* SrcImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, QuadSize, QuadSize, reinterpret_cast<uint32_t*>(Texels.data()), QuadSize * 4);
	const std::vector<FIntPoint> Positions = QuadPositions();
	for (auto _ : State)
	{
		for (const FIntPoint& P : Positions)
			pixman_image_composite32(PIXMAN_OP_OVER, SrcImage, nullptr, DstImage, 0, 0, 0, 0, P.X, P.Y, QuadSize, QuadSize);
		benchmark::DoNotOptimize(Dst.data());
	}
	pixman_image_unref(SrcImage);
	pixman_image_unref(DstImage);
	State.SetItemsProcessed(State.iterations() * NumQuads);
}
BENCHMARK(BM_Pixman_10kQuadsOver)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy_10kQuadsOfBytes(benchmark::State& State)
{
	std::vector<uint32> Dst(size_t(Width) * Height, 0);
	std::vector<uint8> Texels = QuadTexels();
	const std::vector<FIntPoint> Positions = QuadPositions();
	for (auto _ : State)
	{
		// Rows are copied singly, 128 bytes each, because neighbouring rows of a quad lie 7,680
		// bytes apart in the target.
		for (const FIntPoint& P : Positions)
			for (int32 Row = 0; Row < QuadSize; ++Row)
				std::memcpy(&Dst[size_t(P.Y + Row) * Width + P.X], &Texels[size_t(Row) * QuadSize * 4], QuadSize * 4);
		benchmark::DoNotOptimize(Dst.data());
	}
	State.SetItemsProcessed(State.iterations() * NumQuads);
}
BENCHMARK(BM_Memcpy_10kQuadsOfBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RHI_FullScreenOpaque(benchmark::State& State)
{
	FDrawSetup Setup(int32(State.range(0)), false);
	FRHICommandList RHICmdList;
	const double CpuStart = ProcessSeconds();
	for (auto _ : State) Setup.Draw(RHICmdList, TStaticBlendState<>::GetRHI());
	State.counters["process_cpu_ms"] = benchmark::Counter((ProcessSeconds() - CpuStart) * 1e3 / double(FMath::Max<int64>(State.iterations(), 1)));
	// Counts every sample: 8,294,400 bytes a frame at one sample and four times that at four. The
	// cast comes first so that the product is formed in 64 bits.
	State.SetBytesProcessed(State.iterations() * int64(Width) * Height * 4 * State.range(0));
}
BENCHMARK(BM_RHI_FullScreenOpaque)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memset_FullScreen(benchmark::State& State)
{
	// The vector zeroes its bytes here, so the pages are already touched before the first timed
	// memset.
	std::vector<uint8> Dst(size_t(Width) * Height * 4);
	for (auto _ : State)
	{
		std::memset(Dst.data(), 0x5a, Dst.size());
		// Makes the buffer's address escape, so the compiler cannot drop a memset whose result is
		// never read.
		benchmark::DoNotOptimize(Dst.data());
	}
	State.SetBytesProcessed(State.iterations() * int64(Dst.size()));
}
BENCHMARK(BM_Memset_FullScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_MAIN();
