// Remote calls over the net driver on loopback: a NetTestPeer server in its own process and a
// client in this one, running the real frame loop. Each iteration is one server call answered
// by one client call; the counters give round trips per second and stream bytes per call.
// The floor is measured first in the same run: the same frames over a bare loopback TCP
// connection with both ends busy-polling, and each call's VsRawTcp counter is its rate over
// that floor's.
#include "NetTestGame.h"
#include "EngineLoop.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
FEngineLoop* GLoop = nullptr;

// Round trips per second of the bare TCP ping-pong, by payload size.
std::map<int64, double> GRawRoundTrips;

// The driver's frames for one bench call: the client's answer (frame, call name, sequence
// number) is 37 bytes; the server call is that and the payload string (its length, then its
// bytes and a terminator when it has any).
constexpr int64 AnswerFrameBytes = 37;
int64 CallFrameBytes(int64 Payload) { return AnswerFrameBytes + 4 + (Payload > 0 ? Payload + 1 : 0); }

// Sends all of Bytes, spinning while the socket is full; false once Stop is set or it fails.
bool SendAll(int Socket, const char* Bytes, size_t Count, const std::atomic<bool>& Stop)
{
	while (Count > 0)
	{
		const ssize_t Sent = ::send(Socket, Bytes, Count, MSG_DONTWAIT | MSG_NOSIGNAL);
		if (Sent > 0)
		{
			Bytes += Sent;
			Count -= static_cast<size_t>(Sent);
		}
		else if (Sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
		if (Stop.load(std::memory_order_relaxed)) return false;
	}
	return true;
}

// Reads exactly Count bytes, busy-polling.
bool ReceiveAll(int Socket, char* Bytes, size_t Count, const std::atomic<bool>& Stop)
{
	while (Count > 0)
	{
		const ssize_t Read = ::recv(Socket, Bytes, Count, MSG_DONTWAIT);
		if (Read > 0)
		{
			Bytes += Read;
			Count -= static_cast<size_t>(Read);
		}
		else if (Read == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
		if (Stop.load(std::memory_order_relaxed)) return false;
	}
	return true;
}

void BM_RawTcpPingPong(benchmark::State& State)
{
	const size_t Request = static_cast<size_t>(CallFrameBytes(State.range(0)));
	const size_t Answer = static_cast<size_t>(AnswerFrameBytes);
	const int Listener = ::socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in Address{};
	Address.sin_family = AF_INET;
	Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t Length = sizeof Address;
	if (Listener < 0 || ::bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0 || ::listen(Listener, 1) != 0 ||
		::getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length) != 0)
	{
		State.SkipWithError("no loopback listener");
		if (Listener >= 0) ::close(Listener);
		return;
	}
	const int Client = ::socket(AF_INET, SOCK_STREAM, 0);
	const bool bConnected = Client >= 0 && ::connect(Client, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0;
	const int Server = bConnected ? ::accept(Listener, nullptr, nullptr) : -1;
	::close(Listener);
	if (Server < 0)
	{
		State.SkipWithError("no loopback connection");
		if (Client >= 0) ::close(Client);
		return;
	}
	const int One = 1;
	::setsockopt(Client, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
	::setsockopt(Server, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);

	// The echo end runs in a child process of its own, as the driver's server does; it only
	// reads, writes and exits.
	std::atomic<bool> Stop{false};
	const pid_t Echo = ::fork();
	if (Echo == 0)
	{
		::close(Client);
		std::vector<char> In(Request), Out(Answer, 'p');
		while (ReceiveAll(Server, In.data(), Request, Stop) && SendAll(Server, Out.data(), Answer, Stop)) {}
		::_exit(0);
	}
	::close(Server);
	if (Echo < 0)
	{
		State.SkipWithError("no echo process");
		::close(Client);
		return;
	}
	std::vector<char> Out(Request, 'x'), In(Answer);
	int64 RoundTrips = 0;
	const auto Start = std::chrono::steady_clock::now();
	for (auto _ : State)
	{
		if (!SendAll(Client, Out.data(), Request, Stop) || !ReceiveAll(Client, In.data(), Answer, Stop))
		{
			State.SkipWithError("the loopback ping-pong broke off");
			break;
		}
		++RoundTrips;
	}
	const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
	// Closing our end ends the echo's read, and with it the process.
	::close(Client);
	int Status = 0;
	::waitpid(Echo, &Status, 0);
	if (Seconds > 0.0) GRawRoundTrips[State.range(0)] = static_cast<double>(RoundTrips) / Seconds;
	State.counters["RoundTrips"] = benchmark::Counter(static_cast<double>(RoundTrips), benchmark::Counter::kIsRate);
	State.counters["BytesSentPerCall"] = static_cast<double>(Request);
	State.counters["BytesReceivedPerCall"] = static_cast<double>(Answer);
}
BENCHMARK(BM_RawTcpPingPong)->Arg(0)->Arg(1024)->UseRealTime();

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
	const auto Start = std::chrono::steady_clock::now();
	for (auto _ : State)
	{
		++Seq;
		UE::Net::CallRemote<&ANetTestController::ServerBenchPing>(PC, TEXT("ServerBenchPing"), Seq, Payload);
		while (PC->LastPong != Seq) GLoop->Tick();
	}
	const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
	State.counters["RoundTrips"] = benchmark::Counter(static_cast<double>(Seq), benchmark::Counter::kIsRate);
	const auto Raw = GRawRoundTrips.find(State.range(0));
	if (Raw != GRawRoundTrips.end() && Raw->second > 0.0 && Seconds > 0.0)
		State.counters["VsRawTcp"] = static_cast<double>(Seq) / Seconds / Raw->second;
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
