// The lobby's handling of its rooms' pushes: the HEALTH lines of 16 running rooms, each room
// reporting once per round with a rising version, through the session service's push handler.
// Beside it the floor: splitting the same lines at ";", which every handling starts with.
#include "TarnBenchProject.h"
#include "TarnSessionSubsystem.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

namespace
{
FTarnBenchProject& Project()
{
	static FTarnBenchProject Instance;
	return Instance;
}

constexpr int32 Rooms = 16;

// A lobby's game instance and world whose session service knows 16 ready rooms.
struct FLobby
{
	FLobby()
	{
		Project();
		GameInstance = NewObject<UGameInstance>();
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		Session = UTarnSessionSubsystem::GetForGameInstance(GameInstance);
		for (int32 I = 0; I < Rooms; ++I)
		{
			const FGuid Id = FGuid::NewGuid();
			FTarnRoomInstance& Room = Session->RoomInstances.Add(Id, FTarnRoomInstance(FPlatformTime::Seconds(), false, true));
			Room.Record.InstanceId = Id;
			Room.Record.State = ETarnInstanceState::Playing;
			Room.Record.MaxPlayers = 2;
			Ids.Add(Id);
		}
	}
	~FLobby()
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
	}
	// One round of lines: every room's HEALTH at the given version.
	TArray<FString> Round(int32 Version) const
	{
		TArray<FString> Lines;
		for (const FGuid& Id : Ids)
			Lines.Add(FString::Printf(TEXT("HEALTH;instance=%s;state=PLAYING;players=2;version=%d"), *Id.ToString(EGuidFormats::Digits), Version));
		return Lines;
	}
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UTarnSessionSubsystem* Session = nullptr;
	TArray<FGuid> Ids;
};

// Every round repeats one version: an equal version is taken like a newer one, so each line
// goes the whole way through the handler, as a room's steady reports do.
void BM_HealthPushes16Rooms(benchmark::State& State)
{
	FLobby Lobby;
	const TArray<FString> Lines = Lobby.Round(1000);
	for (auto _ : State)
		for (const FString& Line : Lines) Lobby.Session->HandlePushLine(Line);
	State.SetItemsProcessed(State.iterations() * Rooms);
}
BENCHMARK(BM_HealthPushes16Rooms);

// The floor: the split at ";" alone, over the same lines.
void BM_SplitHealthLines16Rooms(benchmark::State& State)
{
	FLobby Lobby;
	const TArray<FString> Lines = Lobby.Round(1000);
	for (auto _ : State)
	{
		for (const FString& Line : Lines)
		{
			TArray<FString> Parts;
			Line.ParseIntoArray(Parts, TEXT(";"), true);
			benchmark::DoNotOptimize(Parts.GetData());
		}
	}
	State.SetItemsProcessed(State.iterations() * Rooms);
}
BENCHMARK(BM_SplitHealthLines16Rooms);
}

BENCHMARK_MAIN();
