// Remote calls over the net driver on loopback: a NetTestPeer server in its own process and a
// client in this one, running the real frame loop. Each iteration is one server call answered
// by one client call; the counters give round trips per second and stream bytes per call.
#include "NetTestGame.h"
#include "EngineLoop.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
FEngineLoop* GLoop = nullptr;

ANetTestController* WaitForController(double Seconds)
{
	const double Until = FPlatformTime::Seconds() + Seconds;
	while (FPlatformTime::Seconds() < Until)
	{
		GLoop->Tick();
		UWorld* World = GEngine ? GEngine->GetCurrentPlayWorld() : nullptr;
		if (World && World->GetNetMode() == NM_Client)
			if (ANetTestController* PC = World->GetFirstPlayerController<ANetTestController>()) return PC;
	}
	return nullptr;
}

void BM_ServerCallRoundTrip(benchmark::State& State)
{
	ANetTestController* PC = WaitForController(10.0);
	if (!PC)
	{
		State.SkipWithError("the client never joined the server");
		return;
	}
	UNetConnection* Connection = PC->GetWorld()->GetNetDriver()->ServerConnection;
	const FString Payload = FString::ChrN(static_cast<int32>(State.range(0)), TEXT('x'));
	const uint64 OutBefore = Connection->OutBytes, InBefore = Connection->InBytes;
	int32 Seq = 0;
	for (auto _ : State)
	{
		++Seq;
		UE::Net::CallRemote<&ANetTestController::ServerBenchPing>(PC, TEXT("ServerBenchPing"), Seq, Payload);
		while (PC->LastPong != Seq) GLoop->Tick();
	}
	State.counters["RoundTrips"] = benchmark::Counter(static_cast<double>(Seq), benchmark::Counter::kIsRate);
	State.counters["BytesSentPerCall"] = static_cast<double>(Connection->OutBytes - OutBefore) / FMath::Max(Seq, 1);
	State.counters["BytesReceivedPerCall"] = static_cast<double>(Connection->InBytes - InBefore) / FMath::Max(Seq, 1);
}
BENCHMARK(BM_ServerCallRoundTrip)->Arg(0)->Arg(1024)->UseRealTime();
}

int main(int argc, char** argv)
{
	const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("NetBench-" + std::to_string(FPlatformProcess::GetCurrentProcessId()));
	std::filesystem::create_directories(Root);
	const std::string ServerLog = (Root / "server.netlog").string();
	const std::filesystem::path Peer = std::filesystem::path(FPlatformProcess::ExecutablePath()).parent_path() / "NetTestPeer";
	const std::string ServerArgs = "Arena?game=NetTestGameMode -server -PORT=0 -FixedDeltaTime=0.001 -ProjectDir=\"" + (Root / "server").string() + "\" -NetLog=\"" + ServerLog + "\"";
	FProcHandle Server = FPlatformProcess::CreateProc(*FString::FromUTF8(Peer.string()), *FString::FromUTF8(ServerArgs), false, true, true, nullptr, 0, nullptr, nullptr);
	int Port = 0;
	for (int Try = 0; Try < 500 && Port == 0; ++Try)
	{
		std::ifstream In(ServerLog);
		for (std::string L; std::getline(In, L);)
			if (L.rfind("server listening ", 0) == 0) Port = std::stoi(L.substr(17));
		if (Port == 0) FPlatformProcess::Sleep(0.01f);
	}
	int Result = 1;
	if (Port != 0)
	{
		const std::string Url = "127.0.0.1:" + std::to_string(Port) + "?Name=Bench";
		const std::string ProjectDir = "-ProjectDir=" + (Root / "client").string();
		const char* ClientArgs[] = {argv[0], Url.c_str(), ProjectDir.c_str(), "-FixedDeltaTime=0.001"};
		FEngineLoop Loop;
		GLoop = &Loop;
		if (Loop.PreInit(4, ClientArgs) == 0 && Loop.Init() == 0)
		{
			benchmark::Initialize(&argc, argv);
			benchmark::RunSpecifiedBenchmarks();
			benchmark::Shutdown();
			Result = 0;
		}
		Loop.Exit();
		GLoop = nullptr;
	}
	FPlatformProcess::TerminateProc(Server, true);
	FPlatformProcess::WaitForProc(Server);
	FPlatformProcess::CloseProc(Server);
	std::error_code Ignored;
	std::filesystem::remove_all(Root, Ignored);
	return Result;
}
