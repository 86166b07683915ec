// Password logins against account files of 1k, 10k and 100k accounts: the first login of a
// server (which reads the file) and later ones (map lookup, hash, token issue, session file and
// event lines), and a storm of bad tokens, each of which reads the file again. The floor, in the
// same run, is what a login cannot do without: one map lookup of the same key and one SHA-1 of
// the same text.
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/SecureHash.h"
#include "TarnAccountSubsystem.h"
#include "TarnStoreFiles.h"

#include "TarnBenchProject.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace
{
FTarnBenchProject& Project()
{
	// No account switch: the store is read-only, so a login never rewrites the big file.
	static FTarnBenchProject Instance;
	return Instance;
}

FString UserName(int32 I) { return FString::Printf(TEXT("user%06d"), I); }

// A dedicated server's account service over a file of Count accounts, made once per size.
struct FServer
{
	explicit FServer(int32 Count)
	{
		Project();
		GameInstance = NewObject<UGameInstance>();
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		World->SetNetMode(NM_DedicatedServer);
		GameInstance->SetWorld(World);
		Service = UTarnAccountSubsystem::GetForGameInstance(GameInstance);
		Service->AccountsFilePath = FString::FromUTF8(Project().Path) + FString::Printf(TEXT("/Accounts-%d.json"), Count);
		TMap<FString, FTarnAccountRecord> Accounts;
		for (int32 I = 0; I < Count; ++I)
		{
			FTarnAccountRecord Record;
			Record.User = UserName(I);
			Record.PasswordHash = TarnPasswordHash(Record.User, TEXT("password"));
			Record.PlayerId = FGuid(1, 0, 0, static_cast<uint32>(I + 1));
			Accounts.Add(TarnAccountKey(Record.User), Record);
		}
		TarnSaveAccountsFile(Service->AccountsFilePath, Accounts);
	}
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UTarnAccountSubsystem* Service = nullptr;
};

FServer& Server(int32 Count)
{
	static std::map<int32, std::unique_ptr<FServer>> Servers;
	std::unique_ptr<FServer>& Slot = Servers[Count];
	if (!Slot) Slot = std::make_unique<FServer>(Count);
	return *Slot;
}

void BM_PasswordLoginFirst(benchmark::State& State)
{
	const int32 Count = static_cast<int32>(State.range(0));
	UTarnAccountSubsystem* Service = Server(Count).Service;
	const FString User = UserName(Count / 2);
	for (auto _ : State)
	{
		Service->bAccountsLoaded = false;
		benchmark::DoNotOptimize(Service->Login(nullptr, User, TEXT("password")));
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_PasswordLoginFirst)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PasswordLoginLater(benchmark::State& State)
{
	const int32 Count = static_cast<int32>(State.range(0));
	UTarnAccountSubsystem* Service = Server(Count).Service;
	const FString User = UserName(Count / 2);
	Service->LoadAccounts();
	for (auto _ : State) benchmark::DoNotOptimize(Service->Login(nullptr, User, TEXT("password")));
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_PasswordLoginLater)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_BadTokenStorm(benchmark::State& State)
{
	const int32 Count = static_cast<int32>(State.range(0));
	UTarnAccountSubsystem* Service = Server(Count).Service;
	const FString User = UserName(Count / 2);
	const FString Bad = TEXT("00000000-0000-0000-0000-000000000000");
	for (auto _ : State) benchmark::DoNotOptimize(Service->LoginWithToken(nullptr, User, Bad));
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_BadTokenStorm)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor: the lookup of the same key in a map of the same size and one SHA-1 of the text
// the password hash covers.
void BM_FloorLookupAndSha1(benchmark::State& State)
{
	const int32 Count = static_cast<int32>(State.range(0));
	TMap<FString, FTarnAccountRecord> Accounts;
	for (int32 I = 0; I < Count; ++I)
	{
		FTarnAccountRecord Record;
		Record.User = UserName(I);
		Accounts.Add(Record.User, Record);
	}
	const FString User = UserName(Count / 2);
	const std::string Text = FString::Printf(TEXT("TarnNet:v1:%s:%s"), *User, TEXT("password")).ToUTF8();
	uint8 Digest[20];
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(Accounts.Find(User.TrimStartAndEnd().ToLower()));
		FSHA1::HashBuffer(Text.data(), Text.size(), Digest);
		benchmark::DoNotOptimize(Digest);
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_FloorLookupAndSha1)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
