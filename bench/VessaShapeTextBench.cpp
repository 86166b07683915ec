// Shape blend evaluation against the plain loop of its distances, and the emoji test against
// the ICU property lookup it mostly forwards to.
#include "Core/VessaEmojiProperties.h"
#include "Library/VessaStyleFunctions.h"
#include "Shapes/VessaShapeBlendSet.h"

#include <benchmark/benchmark.h>
#include <unicode/uchar.h>

namespace
{
// The 32 shapes stand in 8 columns and 4 rows, 30 apart. Each is 40 wide and 24 high, so
// neighbours in a row overlap by 10 while rows leave a gap of 6.
TArray<FVessaShapeBlendShape> MakeShapes()
{
	TArray<FVessaShapeBlendShape> Shapes;
	for (int32 i = 0; i < 32; ++i)
	{
		FVessaShapeBlendShape S;
		S.Center = FVector2f(float(i % 8) * 30.f, float(i / 8) * 30.f);
		S.HalfSize = FVector2f(20.f, 12.f);
		S.CornerRadii = FVector4f(4.f, 4.f, 4.f, 4.f);
		// Six shapes subtract (4, 9, 14, 19, 24 and 29); shape 0 is a union, so there is something
		// to cut from.
		S.Operation = i % 5 == 4 ? EVessaShapeBlendOperation::Subtract : EVessaShapeBlendOperation::Union;
		// At i = 31 the colour bytes reach 217, 155 and 93, so none carries into the next and
		// alpha stays 0xFF.
		S.Color = 0xFF000000u | uint32(i * 0x070503);
		Shapes.Add(S);
	}
	return Shapes;
}

void BM_ShapeBlendEvaluate32(benchmark::State& State)
{
	const TArray<FVessaShapeBlendShape> Shapes = MakeShapes();
	TArray<FVector4f> Rows;
	// Rows are packed once, outside the timed loop, so only the evaluation is measured.
	FVessaShapeBlendSet(Shapes).PackShapeRows(6.f, Rows);
	float X = 0.f;
	for (auto _ : State)
	{
		FLinearColor Color;
		int32 Index = -1;
		benchmark::DoNotOptimize(FVessaShapeBlendSet::EvaluateDistance(Rows, FVector2f(X, 40.f), &Color, &Index));
		// X runs from 0 to 241 and wraps, crossing every column; y = 40 lies inside the second
		// row, which spans 18 to 42.
		X = X > 240.f ? 0.f : X + 1.f;
	}
}
BENCHMARK(BM_ShapeBlendEvaluate32);

void BM_ShapeBlendDistanceOnly32(benchmark::State& State)
{
	const TArray<FVessaShapeBlendShape> Shapes = MakeShapes();
	TArray<FVector4f> Rows;
	FVessaShapeBlendSet(Shapes).PackShapeRows(6.f, Rows);
	float X = 0.f;
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(FVessaShapeBlendSet::EvaluateDistance(Rows, FVector2f(X, 40.f)));
		X = X > 240.f ? 0.f : X + 1.f;
	}
}
BENCHMARK(BM_ShapeBlendDistanceOnly32);

void BM_PlainRoundedRectLoop32(benchmark::State& State)
{
	const TArray<FVessaShapeBlendShape> Shapes = MakeShapes();
	float X = 0.f;
	for (auto _ : State)
	{
		float Nearest = 1e30f;
		for (const FVessaShapeBlendShape& S : Shapes)
		{
			// Operation is ignored here, so subtracting shapes count as unions: this compares
			// cost, not results.
			Nearest = FMath::Min(Nearest,
				VessaRoundedRectDistance(FVector2f(X, 40.f) - S.Center, S.HalfSize, S.CornerRadii));
		}
		benchmark::DoNotOptimize(Nearest);
		X = X > 240.f ? 0.f : X + 1.f;
	}
}
BENCHMARK(BM_PlainRoundedRectLoop32);

void BM_IsEmojiPresentation(benchmark::State& State)
{
	for (auto _ : State)
	{
		int32 Count = 0;
		// One iteration covers 131,072 code points, so the reported time is for the whole sweep.
		for (uint32 C = 0; C <= 0x1FFFF; ++C)
		{
			Count += VessaUI::IsEmojiPresentation(C) ? 1 : 0;
		}
		benchmark::DoNotOptimize(Count);
	}
}
BENCHMARK(BM_IsEmojiPresentation);

void BM_IcuEmojiPresentation(benchmark::State& State)
{
	for (auto _ : State)
	{
		int32 Count = 0;
		for (UChar32 C = 0; C <= 0x1FFFF; ++C)
		{
			Count += u_hasBinaryProperty(C, UCHAR_EMOJI_PRESENTATION) ? 1 : 0;
		}
		benchmark::DoNotOptimize(Count);
	}
}
BENCHMARK(BM_IcuEmojiPresentation);
} // namespace

BENCHMARK_MAIN();
