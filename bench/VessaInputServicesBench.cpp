// The cost of routing one key press through the action router with N registrations, the
// matching one the oldest, beside the floor: a plain loop over the same rows comparing keys.
// And the cost of one Next move over a screen of N tab stops, beside a plain pre-order walk
// of the same tree.
#include "BenchGameWorld.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Engine/DataTable.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "UObject/UObjectGlobals.h"
#include "UISelectable.h"
#include "VessaUIActionRouter.h"
#include "VessaUITabNavigation.h"

#include <benchmark/benchmark.h>

namespace
{
// A started game world, gone with the benchmark, its garbage collected.
struct FServicesBenchGame : FBenchGameWorld
{
	~FServicesBenchGame()
	{
		TearDown();
		CollectGarbage();
	}
};

struct FRouterBenchWorld : FServicesBenchGame
{
	explicit FRouterBenchWorld(int32 Count)
	{
		Router = UVessaUIActionRouter::Get(World);
		Table = NewObject<UDataTable>(World);
		Table->SetRowStruct(FVessaUIInputActionData::StaticStruct());
		FVessaUIInputActionData Wanted;
		Wanted.KeyboardKey = EKeys::Enter;
		FVessaUIInputActionData Filler;
		Filler.KeyboardKey = EKeys::A;
		Filler.bRequiresCtrl = true;
		Table->AddRow(FName(TEXT("Wanted")), Wanted);
		Table->AddRow(FName(TEXT("Filler")), Filler);
		FDataTableRowHandle Handle;
		Handle.DataTable = Table;
		for (int32 I = 0; I < Count; ++I)
		{
			Handle.RowName = FName(I == 0 ? TEXT("Wanted") : TEXT("Filler"));
			Router->RegisterAction(nullptr, Handle, FVessaUIActionExecutedDelegate(), 0, true);
			Rows.Add(I == 0 ? Wanted : Filler);
		}
	}
	UVessaUIActionRouter* Router = nullptr;
	UDataTable* Table = nullptr;
	TArray<FVessaUIInputActionData> Rows;
};

void RouteKeyPress(benchmark::State& State)
{
	FRouterBenchWorld B(static_cast<int32>(State.range(0)));
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(B.Router->HandleKeyWithModifiers(0, EKeys::Enter, true, false, false, false, false));
		B.Router->HandleKeyWithModifiers(0, EKeys::Enter, false, false, false, false, false);
	}
}
BENCHMARK(RouteKeyPress)->Arg(1000);

// The floor: the same rows, newest first, compared by key alone.
void PlainKeyScan(benchmark::State& State)
{
	FRouterBenchWorld B(static_cast<int32>(State.range(0)));
	const FKey Key = EKeys::Enter;
	for (auto _ : State)
	{
		int32 Found = -1;
		for (int32 I = B.Rows.Num() - 1; I >= 0; --I)
		{
			if (B.Rows[I].KeyboardKey == Key)
			{
				Found = I;
			}
		}
		benchmark::DoNotOptimize(Found);
	}
}
BENCHMARK(PlainKeyScan)->Arg(1000);

// A screen of N buttons in rows of 25, each row a panel, the move starting halfway.
struct FTabBenchWorld : FServicesBenchGame
{
	explicit FTabBenchWorld(int32 Count)
	{
		Screen = NewObject<UVessaWidget>(World);
		Screen->AddComponent<UVessaCanvas>()->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
		UVessaWidget* Row = nullptr;
		for (int32 I = 0; I < Count; ++I)
		{
			if (I % 25 == 0)
			{
				Row = NewObject<UVessaWidget>(World);
				Row->SetParent(Screen);
			}
			UVessaWidget* Button = NewObject<UVessaWidget>(World);
			Button->SetParent(Row);
			Button->SetAnchoredPositionAndSizeDelta(FVector2D(0, 0), FVector2D(40, 40));
			Button->AddComponent<UUISelectable>();
			Buttons.Add(Button);
		}
		UVessaWidget::RegisterHierarchy(Screen);
		World->Tick(LEVELTICK_All, 0.016f);
	}
	UVessaWidget* Screen = nullptr;
	TArray<UVessaWidget*> Buttons;
};

void TabNextMove(benchmark::State& State)
{
	FTabBenchWorld B(static_cast<int32>(State.range(0)));
	UVessaWidget* From = B.Buttons[B.Buttons.Num() / 2];
	if (VessaTabNavigation::ResolveTabNavigation(B.World, 0, From, false, false).Widget != B.Buttons[B.Buttons.Num() / 2 + 1])
	{
		State.SkipWithError("the move does not reach the next button");
		return;
	}
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(VessaTabNavigation::ResolveTabNavigation(B.World, 0, From, false, false).Widget);
	}
}
BENCHMARK(TabNextMove)->Arg(1000);

// The floor: a pre-order walk of the same tree that lists the focusable widgets.
void PlainPreOrderWalk(benchmark::State& State)
{
	FTabBenchWorld B(static_cast<int32>(State.range(0)));
	TArray<UVessaWidget*> Pending;
	TArray<UVessaWidget*> Listed;
	for (auto _ : State)
	{
		Pending.Reset();
		Listed.Reset();
		Pending.Add(B.Screen);
		while (Pending.Num() > 0)
		{
			UVessaWidget* At = Pending.Pop();
			if (At->GetIsFocusable())
			{
				Listed.Add(At);
			}
			for (int32 I = At->GetChildrenCount() - 1; I >= 0; --I)
			{
				Pending.Add(At->GetChildByIndex(I));
			}
		}
		benchmark::DoNotOptimize(Listed.Num());
	}
}
BENCHMARK(PlainPreOrderWalk)->Arg(1000);
}

BENCHMARK_MAIN();
