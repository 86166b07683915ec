// The cost of one directional move: a selectable in the middle of a grid of N selectables on
// a screen canvas asks for the best one to its right, beside the floor: a plain loop scoring
// the same centres by dot over squared distance.
#include "BenchGameWorld.h"

#include "Core/Components/VessaNavigationSearch.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "UISelectable.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>
#include <limits>

namespace
{
struct FBenchWorld : FBenchGameWorld
{
	explicit FBenchWorld(int32 Count)
	{
		Root = NewObject<UVessaWidget>(World);
		UVessaCanvas* Canvas = Root->AddComponent<UVessaCanvas>();
		Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
		const int32 Columns = FMath::Max(1, static_cast<int32>(FMath::Sqrt(static_cast<float>(Count))));
		for (int32 I = 0; I < Count; ++I)
		{
			UVessaWidget* W = NewObject<UVessaWidget>(World);
			W->SetParent(Root);
			W->SetAnchoredPositionAndSizeDelta(FVector2D((I % Columns) * 30.0, (I / Columns) * 30.0), FVector2D(20, 20));
			Selectables.Add(W->AddComponent<UUISelectable>());
		}
		UVessaWidget::RegisterHierarchy(Root);
		Origin = Selectables[Count / 2];
		for (UUISelectable* S : Selectables)
		{
			const UVessaWidget* W = S->GetWidget();
			const FVector2D C = W->GetLocalSpaceCenter();
			Centres.Add(W->GetWorldTransform().TransformPosition(FVector(0, C.X, C.Y)));
		}
	}
	~FBenchWorld()
	{
		TearDown();
		CollectGarbage();
	}
	UVessaWidget* Root = nullptr;
	TArray<UUISelectable*> Selectables;
	TArray<FVector> Centres;
	UUISelectable* Origin = nullptr;
};

void FindNavigationTargetInDirection(benchmark::State& State)
{
	FBenchWorld B(static_cast<int32>(State.range(0)));
	const FVector Right = B.Origin->GetWidget()->GetRightVector();
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(VessaNavigation::FindNavigationTargetInDirection(B.Origin, Right, B.Root, nullptr, 0));
	}
}
BENCHMARK(FindNavigationTargetInDirection)->Arg(1000)->Arg(10000);

// The floor: the same centres scored the same way, nothing else.
void PlainDirectionalScore(benchmark::State& State)
{
	FBenchWorld B(static_cast<int32>(State.range(0)));
	const FVector Right = B.Origin->GetWidget()->GetRightVector();
	const FVector Start = B.Centres[B.Selectables.Find(B.Origin)];
	for (auto _ : State)
	{
		float Best = -std::numeric_limits<float>::max();
		int32 BestIndex = -1;
		for (int32 I = 0; I < B.Centres.Num(); ++I)
		{
			const FVector D = B.Centres[I] - Start;
			const float Dot = static_cast<float>(FVector::DotProduct(D, Right));
			if (Dot > 0.f)
			{
				const float Score = static_cast<float>(Dot / D.SizeSquared());
				if (Score > Best)
				{
					Best = Score;
					BestIndex = I;
				}
			}
		}
		benchmark::DoNotOptimize(BestIndex);
	}
}
BENCHMARK(PlainDirectionalScore)->Arg(1000)->Arg(10000);
}

BENCHMARK_MAIN();
