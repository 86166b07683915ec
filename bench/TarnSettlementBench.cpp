// Settling a rated 5v5 on a room: the outcome rules, the Elo rule, the player states and, per
// player, a "Basic" read and write and a match-history append on the memory profile store (and
// the event lines). The floor beside it is the rating arithmetic alone over the same ten ratings.
#include "TarnBenchProject.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "TarnNetSettings.h"
#include "TarnPlayerState.h"
#include "TarnProfileSubsystem.h"
#include "TarnRating.h"
#include "TarnRoomSubsystem.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace
{
FTarnBenchProject& Project()
{
	static FTarnBenchProject Instance;
	return Instance;
}

int32 RatingOf(int32 Index) { return 900 + Index * 23; }

// A room's game instance and world with ten seated players, two teams of five.
struct FRoom
{
	FRoom()
	{
		Project();
		GetMutableDefault<UTarnNetSettings>()->ProfileStoreName = TEXT("Memory");
		GameInstance = NewObject<UGameInstance>();
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		World->SetGameState(World->SpawnActor<AGameStateBase>());
		Room = UTarnRoomSubsystem::GetForGameInstance(GameInstance);
		Room->RoomMaxPlayers = 10;
		Room->RoomTeamCount = 2;
		Room->RoomTeamSize = 5;
		Room->MatchId = FGuid::NewGuid();
		for (int32 I = 0; I < 10; ++I)
		{
			ATarnPlayerState* State = World->SpawnActor<ATarnPlayerState>();
			State->TarnPlayerId = FGuid::NewGuid();
			State->TeamId = I / 5;
			State->Seat = I;
			World->GetGameState()->PlayerArray.Add(State);
			Players.Add(State);
		}
	}
	~FRoom()
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
	}
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UTarnRoomSubsystem* Room = nullptr;
	TArray<ATarnPlayerState*> Players;
};

void BM_SettleMatch5v5(benchmark::State& State)
{
	FRoom R;
	int64 Changes = 0;
	for (auto _ : State)
	{
		for (int32 I = 0; I < R.Players.Num(); ++I) R.Players[I]->Elo = RatingOf(I);
		FTarnSettlement Settlement;
		Settlement.MatchId = R.Room->MatchId;
		Settlement.WinnerTeam = 0;
		R.Room->SettleMatch(ETarnMatchResult::TeamAWin, Settlement);
		Changes += Settlement.Changes.Num();
	}
	State.counters["changes"] = benchmark::Counter(static_cast<double>(Changes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SettleMatch5v5)->Unit(benchmark::kMicrosecond);

// The same ratings through the expected score, the Elo rule, the multiplier and the floor.
void BM_EloArithmeticFloor(benchmark::State& State)
{
	Project();
	const FTarnEloRatingRule Rule;
	FTarnRatingContext Context;
	Context.Settings = GetDefault<UTarnNetSettings>();
	Context.TeamSize = 5;
	for (auto _ : State)
	{
		double Sum[2] = {0.0, 0.0};
		for (int32 I = 0; I < 10; ++I) Sum[I / 5] += RatingOf(I);
		const double Expected = 1.0 / (1.0 + std::pow(10.0, (Sum[1] / 5 - Sum[0] / 5) * 0.0025));
		int32 Total = 0;
		for (int32 I = 0; I < 10; ++I)
		{
			const bool bFirst = I < 5;
			const ETarnPlayerOutcome Outcome = bFirst ? ETarnPlayerOutcome::Win : ETarnPlayerOutcome::Loss;
			const int32 Raw = Rule.ComputeDelta(Context, FGuid(), RatingOf(I), 3, bFirst, Expected, 1.0, Outcome, bFirst, false);
			const int32 Delta = static_cast<int32>(std::floor(static_cast<float>(Raw) * 1.f + 0.5f));
			Total += FMath::Max(RatingOf(I) + Delta, 100);
		}
		benchmark::DoNotOptimize(Total);
	}
}
BENCHMARK(BM_EloArithmeticFloor)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
