// Control exchanges per second: a SETMATCH frame sent to a room's control server on 127.0.0.1
// and its reply frame read back, one connection per exchange, beside a plain TCP ping-pong of
// the same bytes through the same listener and socket calls; and the frame codec beside a
// memcpy of the same bytes.
#include "TarnBenchProject.h"
#include "TarnControlFrame.h"
#include "TarnRoomSubsystem.h"

#include "Async/Async.h"
#include "Common/TcpListener.h"
#include "Sockets.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace
{
FTarnBenchProject& Project()
{
	static FTarnBenchProject Instance;
	return Instance;
}

const FString MatchPayload = TEXT("op=SETMATCH;match=0123456789ABCDEF0123456789ABCDEF;token=T;");

bool RoundTrip(int32 Port, const TArray<uint8>& Request)
{
	FSocket* Socket = TarnConnectControlSocket(TEXT("127.0.0.1"), Port, TEXT("bench"));
	if (!Socket) return false;
	TarnSendControlBytes(*Socket, Request.GetData(), Request.Num());
	TArray<uint8> Reply;
	TarnReadControlMessage(*Socket, 1.0, Reply, false, 0.0f);
	TarnCloseControlSocket(Socket);
	FTarnControlFrame Frame;
	return TarnDecodeControlFrame(Reply, Frame);
}

void BM_RoomControlSetMatch(benchmark::State& State)
{
	Project();
	UTarnRoomSubsystem* Room = NewObject<UTarnRoomSubsystem>();
	Room->AddToRoot();
	Room->RoomControlToken = TEXT("T");
	Room->HealthPort = 0;
	if (!Room->StartHealthListener())
	{
		State.SkipWithError("no listener");
		return;
	}
	uint32 Req = 0;
	for (auto _ : State)
	{
		if (!RoundTrip(Room->HealthPort, TarnEncodeControlFrame({1, ++Req, MatchPayload}))) State.SkipWithError("no reply");
		FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
	}
	Room->StopHealthListener();
	Room->RemoveFromRoot();
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_RoomControlSetMatch)->UseRealTime();

// The floor: the same bytes answered by a listener that only echoes a reply frame.
void BM_PlainTcpPingPong(benchmark::State& State)
{
	Project();
	const TArray<uint8> Answer = TarnEncodeControlFrame({2, 1, TEXT("ok=1")});
	FTcpListener Listener(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0), FOnTcpListenerConnectionAccepted::CreateLambda([&Answer](FSocket* Connection, const FIPv4Endpoint&) {
		TArray<uint8> Buffer;
		TarnReadControlMessage(*Connection, 0.2, Buffer, false, 0.0f);
		TarnSendControlBytes(*Connection, Answer.GetData(), Answer.Num());
		Connection->Close();
		delete Connection;
		return true;
	}), FTimespan::FromSeconds(0.05));
	const TArray<uint8> Request = TarnEncodeControlFrame({1, 1, MatchPayload});
	for (auto _ : State)
	{
		if (!RoundTrip(Listener.GetLocalEndpoint().Port, Request)) State.SkipWithError("no reply");
	}
	Listener.Stop();
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_PlainTcpPingPong)->UseRealTime();

void BM_FrameEncodeDecode(benchmark::State& State)
{
	const FTarnControlFrame Frame{1, 7, MatchPayload};
	for (auto _ : State)
	{
		const TArray<uint8> Bytes = TarnEncodeControlFrame(Frame);
		FTarnControlFrame Out;
		benchmark::DoNotOptimize(TarnDecodeControlFrame(Bytes, Out));
		benchmark::DoNotOptimize(Out.Payload);
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_FrameEncodeDecode);

// The floor of the codec: copying the frame's bytes there and back.
void BM_FrameMemcpy(benchmark::State& State)
{
	const TArray<uint8> Source = TarnEncodeControlFrame({1, 7, MatchPayload});
	for (auto _ : State)
	{
		TArray<uint8> There;
		There.SetNumUninitialized(Source.Num());
		std::memcpy(There.GetData(), Source.GetData(), Source.Num());
		TArray<uint8> Back;
		Back.SetNumUninitialized(There.Num());
		std::memcpy(Back.GetData(), There.GetData(), There.Num());
		benchmark::DoNotOptimize(Back.GetData());
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_FrameMemcpy);
}

BENCHMARK_MAIN();
