// The cost of routing one key press through the action router with N registrations, the
// matching one the oldest, beside the floor: a plain loop over the same rows comparing keys.
#include "Engine/DataTable.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "UObject/UObjectGlobals.h"
#include "VessaUIActionRouter.h"

#include <benchmark/benchmark.h>

namespace
{
struct FRouterBenchWorld
{
	explicit FRouterBenchWorld(int32 Count)
	{
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		World->BeginPlay();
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
	~FRouterBenchWorld()
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		CollectGarbage();
	}
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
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
}

BENCHMARK_MAIN();
