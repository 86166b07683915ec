#pragma once
// A lobby's session service on the test clock, with settings of its own: rooms start from the
// built server executable on ports near a free one, push nowhere, and share the test project
// (the rooms find it through the environment).
#include "Common/TcpListener.h"
#include "HAL/PlatformProcess.h"
#include "Misc/Paths.h"
#include "Misc/TestClock.h"
#include "Sockets.h"
#include "TarnControlFrame.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnRoomSpawner.h"
#include "TarnSessionSubsystem.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

inline int32 TarnFreeLoopbackPort()
{
	FTcpListener Probe(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0));
	const int32 Port = Probe.GetLocalEndpoint().Port;
	Probe.Stop();
	return Port;
}

// The Session lines of the test clock's day written since the last call.
struct FTarnNewLines
{
	explicit FTarnNewLines(const char* InCategory) : Category(InCategory) { Seen = TarnEventLines(Category, "2025.01.01").size(); }
	std::vector<std::string> Next()
	{
		std::vector<std::string> All = TarnEventLines(Category, "2025.01.01");
		std::vector<std::string> New(All.begin() + static_cast<std::ptrdiff_t>(std::min(Seen, All.size())), All.end());
		Seen = All.size();
		return New;
	}
	std::string Category;
	size_t Seen = 0;
};

inline bool TarnHasLine(const std::vector<std::string>& Lines, const std::string& Prefix)
{
	for (const std::string& Line : Lines)
		if (Line.rfind(Prefix, 0) == 0) return true;
	return false;
}

struct FTarnLobbyFixture
{
	FTarnLobbyFixture()
		: Project((TarnSharedTestProject(), FPaths::ExportProjectDirToEnvironment(), 0)),
		  Base(TarnFreeLoopbackPort()),
		  Exe(Settings->ServerExePath, TEXT(TARN_ROOM_SERVER)),
		  Map(Settings->RoomMapPackage, TEXT("/Game/Maps/PlotMap")),
		  GamePorts(Settings->GamePortRange, FIntPoint(Base, Base + 30)),
		  HealthPorts(Settings->HealthPortRange, FIntPoint(Base + 31, Base + 60)),
		  Lobby(Settings->LobbyControlAddress, FString()),
		  Token(Settings->ControlToken, TEXT("T")),
		  MaxInstances(Settings->MaxInstances, 8),
		  RoomMaxPlayers(Settings->RoomMaxPlayers, 2),
		  WarmPool(Settings->bEnableWarmPool, false),
		  Rotation(Settings->bEnableLogRotation, true),
		  EmptyReap(Settings->bEnableEmptyReap, false),
		  Extra(Settings->ExtraServerArgs, FString())
	{
		Session->Spawner = MakeUnique<FTarnMockSpawner>();
	}
	~FTarnLobbyFixture()
	{
		// The rooms go before the settings they were started with.
		Session->Deinitialize();
	}

	FTarnRoomInstance& Entry(const FGuid& Id) { return Session->RoomInstances.FindChecked(Id); }
	FGuid Spawn(const TCHAR* Mode = TEXT("1v1"), int32 MaxPlayers = 0, bool bWarm = false)
	{
		FGuid Id;
		int32 Port = 0;
		FString Error;
		EXPECT_TRUE(Session->SpawnInstance(Mode, Id, Port, Error, MaxPlayers, 0, FGuid(), 2, bWarm)) << Error.ToUTF8();
		return Id;
	}
	void Tick(double Seconds)
	{
		Clock.AdvanceSeconds(Seconds);
		Session->TickInstances(0.f);
	}
	// One probe round: a tick that starts the probes, the wait for their answers, a tick that
	// takes them.
	void ProbeRound(double Seconds = 1.0)
	{
		// A hair more than asked: clock readings are sums of floating-point seconds, and a probe
		// interval of exactly 1 s may otherwise read as just under it.
		Tick(Seconds + 0.001);
		for (auto& Pair : Session->RoomInstances) Pair.Value.PendingProbe.WaitFor(3.0);
		Session->TickInstances(0.f);
	}

	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	int Project;
	UE::Test::FTestClock Clock;
	int32 Base;
	TTarnScopedValue<FString> Exe;
	TTarnScopedValue<FString> Map;
	TTarnScopedValue<FIntPoint> GamePorts;
	TTarnScopedValue<FIntPoint> HealthPorts;
	TTarnScopedValue<FString> Lobby;
	TTarnScopedValue<FString> Token;
	TTarnScopedValue<int32> MaxInstances;
	TTarnScopedValue<int32> RoomMaxPlayers;
	TTarnScopedValue<bool> WarmPool;
	TTarnScopedValue<bool> Rotation;
	TTarnScopedValue<bool> EmptyReap;
	TTarnScopedValue<FString> Extra;
	FTarnWorldFixture World;
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(World.GameInstance);
	UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::GetForGameInstance(World.GameInstance);
	FTarnNewLines Lines{"Session"};
};

// The test as a room's health server: answers every STATUS with the reply it is given.
struct FTarnFakeRoom
{
	explicit FTarnFakeRoom(int32 Port)
		: Listener(FIPv4Endpoint(FIPv4Address::InternalLoopback, static_cast<uint16>(Port)), FOnTcpListenerConnectionAccepted::CreateLambda([this](FSocket* Connection, const FIPv4Endpoint&) {
			TArray<uint8> Request;
			TarnReadControlMessage(*Connection, 1.0, Request);
			std::string Answer;
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				Answer = Reply;
			}
			TarnSendControlBytes(*Connection, reinterpret_cast<const uint8*>(Answer.data()), int32(Answer.size()));
			++Probes;
			Connection->Close();
			delete Connection;
			return true;
		}), FTimespan::FromSeconds(0.005))
	{
	}
	~FTarnFakeRoom() { Listener.Stop(); }
	void Answer(const std::string& Text)
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		Reply = Text;
	}

	std::mutex Mutex;
	std::string Reply = "OK;0;READY\n";
	std::atomic<int> Probes{0};
	// Last: its thread uses the members above from its first accept on.
	FTcpListener Listener;
};

// The test as a lobby's push receiver: keeps every frame its rooms push, in arrival order.
struct FTarnPushCollector
{
	FTarnPushCollector()
		: Listener(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0), FOnTcpListenerConnectionAccepted::CreateLambda([this](FSocket* Connection, const FIPv4Endpoint&) {
			TArray<uint8> Buffer;
			TarnReadControlMessage(*Connection, 1.0, Buffer);
			FTarnControlFrame Frame;
			if (TarnDecodeControlFrame(Buffer, Frame))
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				Frames.push_back(Frame);
			}
			Connection->Close();
			delete Connection;
			return true;
		}), FTimespan::FromSeconds(0.005))
	{
	}
	~FTarnPushCollector() { Listener.Stop(); }
	int32 Port() const { return Listener.GetLocalEndpoint().Port; }
	// A copy once at least Count frames have come (or after 2 s, with what has come).
	std::vector<FTarnControlFrame> WaitFor(size_t Count)
	{
		for (int Tries = 0; Tries < 200; ++Tries)
		{
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				if (Frames.size() >= Count) return Frames;
			}
			FPlatformProcess::Sleep(0.01f);
		}
		std::lock_guard<std::mutex> Lock(Mutex);
		return Frames;
	}

	std::mutex Mutex;
	std::vector<FTarnControlFrame> Frames;
	// Last: its thread uses the members above from its first accept on.
	FTcpListener Listener;
};
