// What a flood of LAN offers costs the game thread: the datagram reader fed the indented offer a
// host sends, from one flooding sender (the rate limit turns nearly all away before parsing),
// from 256 senders taking turns, and with the rate limit off so every offer is parsed and
// stored. Beside it the floor: a plain parse of the same text with nlohmann-json.
#include "TarnBenchProject.h"
#include "TarnLANSubsystem.h"
#include "TarnNetSettings.h"

#include "Engine/GameInstance.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace
{
FTarnBenchProject& Project()
{
	static FTarnBenchProject Instance;
	return Instance;
}

const char* const OfferUtf8 = "{\n"
							  "\t\"magic\": \"TRNLAN\",\n"
							  "\t\"version\": 1,\n"
							  "\t\"type\": \"offer\",\n"
							  "\t\"hostId\": \"0123456789abcdef0123456789abcdef\",\n"
							  "\t\"roomName\": \"Friday night\",\n"
							  "\t\"hostName\": \"Ann\",\n"
							  "\t\"map\": \"/Game/Maps/PlotMap\",\n"
							  "\t\"mode\": \"1v1\",\n"
							  "\t\"gamePort\": 57100,\n"
							  "\t\"players\": 1,\n"
							  "\t\"maxPlayers\": 2,\n"
							  "\t\"password\": false,\n"
							  "\t\"buildVersion\": \"++Marrowvale-CL-0\",\n"
							  "\t\"timestamp\": 1798372800\n"
							  "}";

struct FListener
{
	explicit FListener(float Interval)
	{
		Project();
		Settings = GetMutableDefault<UTarnNetSettings>();
		SavedInterval = Settings->LANMinPacketInterval;
		Settings->LANMinPacketInterval = Interval;
		GameInstance = NewObject<UGameInstance>();
		GameInstance->AddToRoot();
		GameInstance->Init();
		LAN = UTarnLANSubsystem::GetForGameInstance(GameInstance);
	}
	~FListener()
	{
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		Settings->LANMinPacketInterval = SavedInterval;
	}
	UTarnNetSettings* Settings = nullptr;
	float SavedInterval = 0.f;
	UGameInstance* GameInstance = nullptr;
	UTarnLANSubsystem* LAN = nullptr;
};

std::vector<FInternetAddr> Senders(int32 Count)
{
	std::vector<FInternetAddr> Result;
	for (int32 I = 0; I < Count; ++I)
	{
		FInternetAddr A;
		A.SetIp(0x0A000000u + 1 + static_cast<uint32>(I));
		A.SetPort(57350);
		Result.push_back(A);
	}
	return Result;
}

void RunReader(benchmark::State& State, float Interval, int32 SenderCount)
{
	FListener Listener(Interval);
	const FString Offer = FString::FromUTF8(OfferUtf8);
	const std::vector<FInternetAddr> From = Senders(SenderCount);
	size_t Next = 0;
	for (auto _ : State)
	{
		Listener.LAN->HandleDatagram(Offer, From[Next]);
		Next = (Next + 1) % From.size();
	}
	State.SetItemsProcessed(State.iterations());
	State.counters["rooms"] = Listener.LAN->Rooms.Num();
}

void BM_LanOffer_OneFloodingSender(benchmark::State& State) { RunReader(State, 0.05f, 1); }
void BM_LanOffer_256Senders(benchmark::State& State) { RunReader(State, 0.05f, 256); }
void BM_LanOffer_EveryOfferParsed(benchmark::State& State) { RunReader(State, 0.f, 1); }

// The floor: parsing the same bytes, without the text conversion, the checks or the list.
void BM_LanOffer_NlohmannParse(benchmark::State& State)
{
	const std::string Text = OfferUtf8;
	for (auto _ : State)
	{
		nlohmann::json Parsed = nlohmann::json::parse(Text, nullptr, false);
		benchmark::DoNotOptimize(Parsed);
	}
	State.SetItemsProcessed(State.iterations());
}
}

BENCHMARK(BM_LanOffer_OneFloodingSender);
BENCHMARK(BM_LanOffer_256Senders);
BENCHMARK(BM_LanOffer_EveryOfferParsed);
BENCHMARK(BM_LanOffer_NlohmannParse);
BENCHMARK_MAIN();
