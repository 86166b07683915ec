// Text paints. Gradient evaluation per type and mixing space beside the floor, a plain two-stop
// interpolation of the same stops; the text geometry builder per glyph at 10,000 glyphs, with
// the shader's paint tags and with paints evaluated on the CPU, beside a plain loop writing the
// same 4 vertices and 6 indices per glyph into the same arrays.
#include "Library/VessaGradient.h"
#include "Text/VessaTextGeometryBuilder.h"
#include "BenchAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int32 Points = 1024;
constexpr int32 Glyphs = 10000;

FVessaGradient Gradient(const TCHAR* Text)
{
	FVessaGradient G;
	FVessaGradient::ParseText(Text, G);
	return G;
}

const TCHAR* const GradientTexts[] = {
	TEXT("linear-gradient(90deg, red, blue)"),
	TEXT("linear-gradient(90deg in srgb-linear, red, blue)"),
	TEXT("linear-gradient(90deg in oklab, red, blue)"),
	TEXT("radial-gradient(circle, red, blue)"),
	TEXT("conic-gradient(red, blue)"),
	TEXT("diamond-gradient(red, blue)"),
	TEXT("reflected-gradient(red, blue)"),
	TEXT("corners-gradient(red, blue, green, white)"),
};

void BM_GradientEvaluate(benchmark::State& State)
{
	const FVessaGradient G = Gradient(GradientTexts[State.range(0)]);
	State.SetLabel(TCHAR_TO_UTF8(GradientTexts[State.range(0)]));
	for (auto _ : State)
	{
		for (int32 I = 0; I < Points; ++I)
		{
			const float T = float(I) / float(Points);
			benchmark::DoNotOptimize(G.Evaluate(FVector2f(T, 1.f - T), 2.f));
		}
	}
	State.SetItemsProcessed(State.iterations() * Points);
}
BENCHMARK(BM_GradientEvaluate)->DenseRange(0, 7);

// Two gradients in turn, so that every evaluation takes a new gradient; allocations per
// evaluation are counted (a new gradient must not allocate either).
void BM_GradientEvaluateAlternating(benchmark::State& State)
{
	const FVessaGradient A = Gradient(TEXT("linear-gradient(90deg, red, blue, green, white, black)"));
	const FVessaGradient B = Gradient(TEXT("radial-gradient(circle, red, blue, green)"));
	const uint64_t Before = GAllocations.load();
	for (auto _ : State)
	{
		for (int32 I = 0; I < Points; ++I)
		{
			const float T = float(I) / float(Points);
			benchmark::DoNotOptimize((I & 1 ? A : B).Evaluate(FVector2f(T, 1.f - T), 2.f));
		}
	}
	State.counters["allocs/eval"] = double(GAllocations.load() - Before) / double(State.iterations() * Points);
	State.SetItemsProcessed(State.iterations() * Points);
}
BENCHMARK(BM_GradientEvaluateAlternating);

// The floor: red to blue along u, two colours mixed straight.
void BM_GradientFloorTwoStopLerp(benchmark::State& State)
{
	const FLinearColor A(1.f, 0.f, 0.f, 1.f), B(0.f, 0.f, 1.f, 1.f);
	for (auto _ : State)
	{
		for (int32 I = 0; I < Points; ++I)
		{
			const float T = FMath::Clamp(float(I) / float(Points), 0.f, 1.f);
			benchmark::DoNotOptimize(FLinearColor(A.R + (B.R - A.R) * T, A.G + (B.G - A.G) * T, A.B + (B.B - A.B) * T, 1.f));
		}
	}
	State.SetItemsProcessed(State.iterations() * Points);
}
BENCHMARK(BM_GradientFloorTwoStopLerp);

// 100 lines of 100 glyphs.
FVessaTextLayoutResult MakeResult()
{
	FVessaTextLayoutResult R;
	FVessaTextDisplayGlyph G;
	G.Kind = 0;
	G.bMetricsFinal = true;
	G.bVisible = true;
	FVessaTextGlyphLook Sized;
	Sized.FontSize = 16.f;
	G.Look = R.AddLook(Sized);
	G.Advance = 9.f;
	FVessaUICharData Metrics;
	Metrics.Width = 8.f;
	Metrics.Height = 12.f;
	Metrics.BearingY = 11.f;
	Metrics.U1 = 0.01f;
	Metrics.V1 = 0.01f;
	G.MetricsIndex = R.GlyphMetrics.Add(Metrics);
	for (int32 I = 0; I < Glyphs; ++I)
	{
		G.Element = I;
		G.Line = I / 100;
		G.X = 9.f * float(I % 100);
		G.Y = -20.f * float(G.Line);
		R.Glyphs.Add(G);
	}
	for (int32 L = 0; L < 100; ++L) R.LineRects.Add({0.f, 900.f, -20.f * float(L) - 16.f, -20.f * float(L) + 4.f});
	R.TextRect = {0.f, 900.f, -2000.f, 4.f};
	R.BoxRect = R.TextRect;
	R.VisibleCharCount = Glyphs;
	return R;
}

void BM_BuildTextGeometry(benchmark::State& State)
{
	const FVessaTextLayoutResult Result = MakeResult();
	const FVessaGradient Paint = Gradient(TEXT("linear-gradient(to right, gold, purple)"));
	FVessaTextBuildParams Params;
	Params.PaintSlots[1].FaceGradient = &Paint;
	Params.bPaintOnCpu = State.range(0) != 0;
	State.SetLabel(Params.bPaintOnCpu ? "paints on the CPU" : "paint tags for the shader");
	FVessaUIGeometry Geometry;
	TArray<FVessaUITextCharProperty> Ranges;
	for (auto _ : State)
	{
		VessaUI::BuildTextGeometry(Result, Params, Geometry, Ranges);
		benchmark::DoNotOptimize(Geometry.VertexAttributes.GetData());
	}
	State.SetItemsProcessed(State.iterations() * Glyphs);
}
BENCHMARK(BM_BuildTextGeometry)->Arg(0)->Arg(1);

// The floor: the same arrays, one quad per glyph written straight.
void BM_BuildTextGeometryFloorPlainQuads(benchmark::State& State)
{
	const FVessaTextLayoutResult Result = MakeResult();
	FVessaUIGeometry Geometry;
	for (auto _ : State)
	{
		Geometry.ResizeUIVertexPositions(4 * Glyphs);
		Geometry.ResizeUIVertexAttributes(4 * Glyphs);
		Geometry.ResizeUIIndices(6 * Glyphs);
		for (int32 I = 0; I < Glyphs; ++I)
		{
			const FVessaTextDisplayGlyph& G = Result.Glyphs[I];
			const FVessaUICharData& M = Result.MetricsOf(G);
			const float L = G.X + M.BearingX, R = L + M.Width, T = G.Y + M.BearingY, B = T - M.Height;
			const float Ys[4] = {L, R, L, R}, Zs[4] = {B, B, T, T};
			for (int32 K = 0; K < 4; ++K)
			{
				Geometry.LocalVertices[4 * I + K].Position = FVector3f(0.f, Ys[K], Zs[K]);
				FVessaUIVertexAttribute& A = Geometry.VertexAttributes[4 * I + K];
				A.Color = FColor(255, 255, 255, 255);
				A.UV0 = FVector2f(K & 1 ? M.U1 : M.U0, K & 2 ? M.V0 : M.V1);
			}
			const uint16 V = uint16(4 * I);
			uint16* Index = &Geometry.Indices[6 * I];
			Index[0] = V;
			Index[1] = uint16(V + 3);
			Index[2] = uint16(V + 2);
			Index[3] = V;
			Index[4] = uint16(V + 1);
			Index[5] = uint16(V + 3);
		}
		benchmark::DoNotOptimize(Geometry.VertexAttributes.GetData());
	}
	State.SetItemsProcessed(State.iterations() * Glyphs);
}
BENCHMARK(BM_BuildTextGeometryFloorPlainQuads);
} // namespace

BENCHMARK_MAIN();
