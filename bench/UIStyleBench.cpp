// Style functions of the UI core: the gradient parse cache beside the reader it saves, and the
// packing of an adjustment stack beside the plain floor of its work (turning the same number of
// floats into half floats with Imath).
#include "Library/VessaAdjustmentPacking.h"
#include "Library/VessaGradient.h"
#include "Library/VessaStyleFunctions.h"

#include "Curves/CurveFloat.h"
#include "UObject/UObjectGlobals.h"

#include <Imath/half.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const FString PresetText = TEXT("linear-gradient(to right in oklab, #ff8000 0%, rgba(20, 40, 200, 0.75) 40%, gold 70%, navy)");

void BM_ParseGradientCached(benchmark::State& State)
{
	FVessaGradient Gradient;
	ParseGradientCached(PresetText, Gradient);
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(ParseGradientCached(PresetText, Gradient));
		benchmark::DoNotOptimize(Gradient);
	}
}
BENCHMARK(BM_ParseGradientCached);

void BM_ParseGradientText(benchmark::State& State)
{
	FVessaGradient Gradient;
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(FVessaGradient::ParseText(PresetText, Gradient));
		benchmark::DoNotOptimize(Gradient);
	}
}
BENCHMARK(BM_ParseGradientText);

// Eight adjustments, two of them with ramps (curves and a gradient map).
TArray<FVessaAdjustment> EightAdjustments()
{
	TArray<FVessaAdjustment> Stack;
	const EVessaAdjustmentType Types[] = {EVessaAdjustmentType::Levels, EVessaAdjustmentType::Curves, EVessaAdjustmentType::HueSaturation,
		EVessaAdjustmentType::ColorBalance, EVessaAdjustmentType::GradientMap, EVessaAdjustmentType::ChannelMixer,
		EVessaAdjustmentType::Posterize, EVessaAdjustmentType::LookupTable};
	for (EVessaAdjustmentType Type : Types)
	{
		FVessaAdjustment A;
		A.Type = Type;
		Stack.Add(A);
	}
	UCurveLinearColor* Curve = NewObject<UCurveLinearColor>();
	Curve->AddToRoot();
	for (FRichCurve& Channel : Curve->FloatCurves)
	{
		Channel.AddKey(0.f, 0.1f);
		Channel.AddKey(0.5f, 0.6f);
		Channel.AddKey(1.f, 0.9f);
	}
	Stack[1].Curve = Curve;
	FVessaGradient::ParseText(PresetText, Stack[4].Gradient);
	return Stack;
}

void BM_PackAdjustments(benchmark::State& State)
{
	const TArray<FVessaAdjustment> Stack = EightAdjustments();
	FVessaAdjustmentPack Pack;
	for (auto _ : State)
	{
		PackAdjustments(Stack, 0.8f, 1, Pack);
		benchmark::DoNotOptimize(Pack.Ramps.GetData());
	}
}
BENCHMARK(BM_PackAdjustments);

// The floor: the 8,192 floats of the whole ramp strip turned into halves, nothing else.
std::vector<float> RampFloats()
{
	std::vector<float> Floats(FVessaAdjustmentPack::NumRampTexels * 4);
	for (size_t I = 0; I < Floats.size(); ++I) Floats[I] = static_cast<float>(I % 256) / 255.f;
	return Floats;
}

void BM_ImathHalfFromFloats(benchmark::State& State)
{
	const std::vector<float> Floats = RampFloats();
	std::vector<Imath::half> Halves(Floats.size());
	for (auto _ : State)
	{
		for (size_t I = 0; I < Floats.size(); ++I) Halves[I] = Imath::half(Floats[I]);
		benchmark::DoNotOptimize(Halves.data());
	}
}
BENCHMARK(BM_ImathHalfFromFloats);

void BM_EngineHalfFromFloats(benchmark::State& State)
{
	const std::vector<float> Floats = RampFloats();
	std::vector<FFloat16> Halves(Floats.size());
	for (auto _ : State)
	{
		for (size_t I = 0; I < Floats.size(); ++I) Halves[I] = FFloat16(Floats[I]);
		benchmark::DoNotOptimize(Halves.data());
	}
}
BENCHMARK(BM_EngineHalfFromFloats);
}

BENCHMARK_MAIN();
