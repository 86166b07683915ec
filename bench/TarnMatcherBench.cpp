// One matcher tick over a large queue: expiry, both passes and the forming of their matches into
// running rooms with places to spare, for 1k and 10k queued players (solos of one 1v1 mode, and
// parties of mixed sizes over 2v2, 5v5 and a three-team mode) with spread ratings and ages. The
// tick forms at most 8 two-team matches and 1 multi-team match, each pass looking at the 10
// oldest groups of a mode, so its cost is set by the queue's length, not by the matches it forms.
// Beside it the floor: std::sort of the same entries by mode and Elo. And the multi-team packer
// on a search that runs into its cap of 50,000 nodes.
#include "TarnBenchProject.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnSessionSubsystem.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <random>

namespace
{
FTarnBenchProject& Project()
{
	static FTarnBenchProject Instance;
	return Instance;
}

FTarnModeConfig ModeOf(const TCHAR* Name, int32 TeamSize, int32 TeamCount)
{
	FTarnModeConfig Config;
	Config.Mode = Name;
	Config.TeamSize = TeamSize;
	Config.TeamCount = TeamCount;
	return Config;
}

// A lobby's game instance and world with its matcher and a session service holding ready rooms.
struct FLobby
{
	FLobby()
	{
		Project();
		UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
		Settings->ModeConfigs = {ModeOf(TEXT("2v2"), 2, 2), ModeOf(TEXT("5v5"), 5, 2), ModeOf(TEXT("trio"), 2, 3)};
		GameInstance = NewObject<UGameInstance>();
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		Matcher = UTarnMatcherSubsystem::GetForGameInstance(GameInstance);
		UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(GameInstance);
		for (int32 I = 0; I < 16; ++I)
		{
			const FGuid Id = FGuid::NewGuid();
			FTarnRoomInstance& Room = Session->RoomInstances.Add(Id, FTarnRoomInstance(FPlatformTime::Seconds(), false, true));
			Room.Record.InstanceId = Id;
			Room.Record.State = ETarnInstanceState::Ready;
			Room.Record.MaxPlayers = 10;
		}
	}
	~FLobby()
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
	}
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UTarnMatcherSubsystem* Matcher = nullptr;
};

// Players in parties whose ratings spread over 800..1600 and who joined up to 40 s ago (all
// inside the maximum wait), in the order they joined.
TArray<FTarnQueueEntry> MakeQueue(int32 Players, bool bMixed)
{
	std::mt19937 Random(7);
	std::uniform_int_distribution<int32> Rating(800, 1600);
	std::uniform_real_distribution<double> Age(0.0, 40.0);
	const TCHAR* const Modes[] = {TEXT("2v2"), TEXT("5v5"), TEXT("trio")};
	const int32 TeamSizes[] = {2, 5, 2};
	const double Now = FPlatformTime::Seconds();
	TArray<FTarnQueueEntry> Queue;
	uint32 Party = 0;
	while (Queue.Num() < Players)
	{
		const int32 Mode = bMixed ? static_cast<int32>(Random() % 3) : 0;
		const int32 Size = bMixed ? 1 + static_cast<int32>(Random() % TeamSizes[Mode]) : 1;
		const int32 Elo = Rating(Random);
		const double JoinedAt = Now - Age(Random);
		++Party;
		for (int32 M = 0; M < Size && Queue.Num() < Players; ++M)
		{
			FTarnQueueEntry& Entry = Queue.AddDefaulted_GetRef();
			Entry.PlayerId = FGuid(static_cast<uint32>(Queue.Num()), 1, 0, 0);
			Entry.PartyId = FGuid(Party, 2, 0, 0);
			Entry.TraceId = FGuid(static_cast<uint32>(Queue.Num()), 3, 0, 0);
			Entry.Mode = bMixed ? Modes[Mode] : TEXT("1v1");
			Entry.Elo = Elo;
			Entry.EnqueuedAt = JoinedAt;
		}
	}
	Queue.Sort([](const FTarnQueueEntry& A, const FTarnQueueEntry& B) { return A.EnqueuedAt < B.EnqueuedAt; });
	return Queue;
}

void BM_MatcherTick(benchmark::State& State)
{
	FLobby Lobby;
	const TArray<FTarnQueueEntry> Queue = MakeQueue(static_cast<int32>(State.range(0)), State.range(1) != 0);
	int64 Matches = 0;
	for (auto _ : State)
	{
		State.PauseTiming();
		Lobby.Matcher->Queue = Queue;
		Lobby.Matcher->PendingMatches.Reset();
		State.ResumeTiming();
		Lobby.Matcher->TickMatcher(0.f);
		Matches += Lobby.Matcher->PendingMatches.Num();
	}
	State.counters["matches/tick"] = benchmark::Counter(static_cast<double>(Matches) / static_cast<double>(State.iterations()));
	State.SetItemsProcessed(State.iterations() * Queue.Num());
}
BENCHMARK(BM_MatcherTick)->ArgNames({"players", "mixed"})->Args({1000, 0})->Args({10000, 0})->Args({1000, 1})->Args({10000, 1})->Unit(benchmark::kMicrosecond);

// The floor: ordering the same entries by mode and rating.
void BM_SortByModeAndElo(benchmark::State& State)
{
	Project();
	const TArray<FTarnQueueEntry> Queue = MakeQueue(static_cast<int32>(State.range(0)), State.range(1) != 0);
	for (auto _ : State)
	{
		State.PauseTiming();
		TArray<FTarnQueueEntry> Copy = Queue;
		State.ResumeTiming();
		std::sort(Copy.begin(), Copy.end(), [](const FTarnQueueEntry& A, const FTarnQueueEntry& B) {
			const int32 ByMode = A.Mode.Compare(B.Mode, ESearchCase::IgnoreCase);
			return ByMode != 0 ? ByMode < 0 : A.Elo < B.Elo;
		});
		benchmark::DoNotOptimize(Copy.GetData());
	}
	State.SetItemsProcessed(State.iterations() * Queue.Num());
}
BENCHMARK(BM_SortByModeAndElo)->ArgNames({"players", "mixed"})->Args({1000, 0})->Args({10000, 0})->Args({1000, 1})->Args({10000, 1})->Unit(benchmark::kMicrosecond);

// Twenty solos cannot fill four teams of six: the search gives up at its node cap.
void BM_PackerAtNodeCap(benchmark::State& State)
{
	TArray<FTarnPartyGroup> Solos;
	for (int32 I = 0; I < 20; ++I)
	{
		FTarnPartyGroup& Party = Solos.AddDefaulted_GetRef();
		Party.Size = 1;
		Party.QueueIndices.Add(I);
	}
	for (auto _ : State)
	{
		TArray<TArray<int32>> Teams;
		benchmark::DoNotOptimize(TarnPackParties(Solos, 4, 6, Teams));
	}
	State.counters["nodes"] = 50000;
	State.SetItemsProcessed(State.iterations() * 50000);
}
BENCHMARK(BM_PackerAtNodeCap)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
