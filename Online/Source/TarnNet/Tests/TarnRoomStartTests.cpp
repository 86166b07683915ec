/*
 * Builds a game world under a chosen command line and checks what the room and lobby subsystems
 * make of it. A room starts while FTarnWorldFixture is being built, so its options have to be in
 * place through FScopedCommandLine before that, whereas a lobby starts when a test calls
 * StartLobby. Results are read from the subsystems' fields, from the shared test project's
 * category logs and over real loopback sockets. The command line and the default settings belong
 * to the whole process, so scoped helpers put them back after each use.
 */
#include "TarnControlClient.h"
#include "TarnControlFrame.h"
#include "TarnLobbyTestFixture.h"
#include "TarnNetSettings.h"
#include "TarnRoomSubsystem.h"
#include "TarnSessionSubsystem.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "Common/TcpListener.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "Sockets.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{
// Binding to port 0 lets the system pick an unused port. The probe is stopped before returning
// because the code under test has to bind that same number itself.
int32 FreePort()
{
	FTcpListener Probe(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0));
	const int32 Port = Probe.GetLocalEndpoint().Port;
	Probe.Stop();
	return Port;
}

std::string Log(const char* Category) { return TarnCategoryLog(TarnSharedTestProject().Path, Category); }

// Local connections that are made and then send nothing, open for the scope. They are made a
// few at a time, each batch given a moment to be taken, so the listener's backlog never drops one.
struct FIdleConnections
{
	// Count is checked only between batches of 8, so 200 takes 25 full batches and a count such as
	// 10 would open 16. After five seconds the loop gives up with what it has, which is why
	// callers check the size of Fds.
	FIdleConnections(int32 Port, int32 Count)
	{
		sockaddr_in To{};
		To.sin_family = AF_INET;
		To.sin_port = htons(static_cast<uint16_t>(Port));
		To.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
		while (static_cast<int32>(Fds.size()) < Count && std::chrono::steady_clock::now() < Until)
		{
			std::vector<pollfd> Batch;
			for (int32 I = 0; I < 8; ++I)
			{
				// Non-blocking, so connect returns at once with the handshake still under way; its
				// result is not looked at, and poll below does the waiting.
				const int Fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
				// With no descriptor to be had the batch stays short or empty. The poll then acts
				// as a pause of up to 200 ms before the outer loop tries again, until the
				// deadline.
				if (Fd < 0) break;
				connect(Fd, reinterpret_cast<const sockaddr*>(&To), sizeof(To));
				Batch.push_back(pollfd{Fd, POLLOUT, 0});
				Fds.push_back(Fd);
			}
			poll(Batch.data(), Batch.size(), 200);
		}
	}
	~FIdleConnections()
	{
		for (const int Fd : Fds) close(Fd);
	}
	// Owned by this object and closed in its destructor. Each entry is a socket that was opened,
	// whether or not its connection completed.
	std::vector<int> Fds;
};

// The shared test project's command line with extra options for one scope.
struct FScopedCommandLine
{
	// The comma operator runs TarnSharedTestProject() first and drops its result, so the project
	// exists before the current command line is read and saved.
	explicit FScopedCommandLine(const FString& Extra) : Saved((TarnSharedTestProject(), FString(FCommandLine::Get())))
	{
		// The extra options go after the saved line, so the project's own options stay in force.
		FCommandLine::Set(*(Saved + TEXT(" ") + Extra));
	}
	~FScopedCommandLine() { FCommandLine::Set(*Saved); }
	FString Saved;
};
}

TEST(TarnRoomStart, ReadsTheRoomShapeFromTheCommandLine)
{
	struct FCase
	{
		const TCHAR* Options;
		int32 MaxPlayers, TeamCount, TeamSize, BotFill;
	};
	// Teams are held between 2 and the number of players, and the team size follows: 4 players in
	// 1 team become 2 teams of 2, and 9 teams become 4 teams of 1. Zero or unreadable player
	// counts give 2 players. Bot fill is held between 0 and the player count, so 10 becomes 4 and
	// -3 becomes 0.
	const FCase Cases[] = {
		{TEXT("-TarnMaxPlayers=4 -TarnTeamCount=1"), 4, 2, 2, 0},
		{TEXT("-TarnMaxPlayers=4 -TarnTeamCount=9"), 4, 4, 1, 0},
		{TEXT("-TarnMaxPlayers=0"), 2, 2, 1, 0},
		{TEXT("-TarnMaxPlayers=4 -TarnBotFill=10"), 4, 2, 2, 4},
		{TEXT("-TarnMaxPlayers=x -TarnBotFill=-3"), 2, 2, 1, 0},
	};
	for (const FCase& Case : Cases)
	{
		const int32 Port = FreePort();
		// Must stand before the fixture, whose construction starts the room and reads these
		// options. The malformed match id is there to show that it leaves MatchId invalid without
		// stopping the rest of the start.
		FScopedCommandLine Line(FString::Printf(TEXT("-TarnHealthPort=%d %s -TarnMatchId=NOTAGUID"), Port, Case.Options));
		FTarnWorldFixture Fixture;
		UTarnRoomSubsystem* Room = UTarnRoomSubsystem::GetForGameInstance(Fixture.GameInstance);
		// Started by the game instance once its world exists.
		const std::string Name = FString(Case.Options).ToUTF8();
		EXPECT_EQ(Room->RoomMaxPlayers, Case.MaxPlayers) << Name;
		EXPECT_EQ(Room->RoomTeamCount, Case.TeamCount) << Name;
		EXPECT_EQ(Room->RoomTeamSize, Case.TeamSize) << Name;
		EXPECT_EQ(Room->RoomBotFill, Case.BotFill) << Name;
		EXPECT_FALSE(Room->MatchId.IsValid()) << Name;
		EXPECT_EQ(Room->HealthPort, Port) << Name;
		// No instance id and no lobby address were given, so there is nobody to push to.
		EXPECT_FALSE(Room->bPushEnabled) << Name;
		// The port in the searched text ties the line to this case, as the log belongs to a
		// project shared between cases.
		EXPECT_NE(Log("Room").find("[Room] event=HealthServerReady port=" + std::to_string(Port)), std::string::npos) << Name;
	}
	EXPECT_NE(Log("Room").find("[Room] event=BotFillArmed bots=4 max=4"), std::string::npos);
	EXPECT_NE(Log("Room").find("[Room] event=LobbyLostArmed timeout=60s"), std::string::npos);
}

TEST(TarnRoomStart, ApiMismatchAndABusyHealthPortEndTheStartEarly)
{
	{
		FScopedCommandLine Line(FString::Printf(TEXT("-TarnHealthPort=%d -TarnApiVersion=2"), FreePort()));
		FTarnWorldFixture Fixture;
		UTarnRoomSubsystem* Room = UTarnRoomSubsystem::GetForGameInstance(Fixture.GameInstance);
		// Started by the game instance once its world exists.
		EXPECT_TRUE(FPlatformMisc::IsRequestingExit());
		// The exit request is a flag of the whole process. Left set, it would still be seen by the
		// tests that run after this one.
		FPlatformMisc::CancelRequestExit();
		// The version check comes before the health listener is opened, so a mismatched room never
		// answers probes.
		EXPECT_EQ(Room->HealthListener, nullptr);
		EXPECT_NE(Log("Room").find("[Room] event=ApiMismatch lobby=2 room=1"), std::string::npos);
	}
	// Keeps the port taken for the rest of the test. The last argument turns address reuse off, so
	// the room's own bind to the same port fails.
	FTcpListener Busy(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0), FTimespan::FromSeconds(0.05), false);
	const int32 Port = Busy.GetLocalEndpoint().Port;
	// Instance id and lobby address are both given, which would arm the push in a normal start.
	// That bPushEnabled is still false below shows that the failed bind ended the start before
	// that step.
	FScopedCommandLine Line(FString::Printf(TEXT("-TarnHealthPort=%d -TarnInstanceId=ABC -TarnLobbyControl=127.0.0.1:9"), Port));
	FTarnWorldFixture Fixture;
	UTarnRoomSubsystem* Room = UTarnRoomSubsystem::GetForGameInstance(Fixture.GameInstance);
	// Started by the game instance once its world exists.
	EXPECT_EQ(Room->HealthListener, nullptr);
	EXPECT_FALSE(Room->bPushEnabled);
	EXPECT_NE(Log("Room").find("[Room] event=HealthBindFailed port=" + std::to_string(Port)), std::string::npos);
}

TEST(TarnRoomStart, ARoomWithALobbySaysHelloWithItsToken)
{
	// Declared outside the inner scope so that it outlives the room: the BYE is sent only when the
	// fixture is torn down, and the collector must still be listening then.
	FTarnPushCollector Lobby;
	const int32 Port = FreePort();
	{
		FScopedCommandLine Line(FString::Printf(TEXT("-TarnHealthPort=%d -TarnInstanceId=ABC -TarnLobbyControl=127.0.0.1:%d -TarnControlToken=T"),
			Port, Lobby.Port()));
		FTarnWorldFixture Fixture;
		UTarnRoomSubsystem* Room = UTarnRoomSubsystem::GetForGameInstance(Fixture.GameInstance);
		// Started by the game instance once its world exists.
		EXPECT_TRUE(Room->bPushEnabled);
		EXPECT_EQ(Room->RoomControlToken.ToUTF8(), "T");
	}
	const std::vector<FTarnControlFrame> Frames = Lobby.WaitFor(2);
	ASSERT_EQ(Frames.size(), 2u);
	EXPECT_EQ(Frames[0].Kind, 3);
	const std::string Hello = Frames[0].Payload.ToUTF8();
	// rfind with position 0 tries only the start of the string, so this is a prefix test. The
	// prefix stops before the game port's value, which this test does not choose.
	EXPECT_EQ(Hello.rfind("HELLO;instance=ABC;mode=1v1;gamePort=", 0), 0u) << Hello;
	EXPECT_NE(Hello.find(";healthPort=" + std::to_string(Port) + ";version=0;api=1;token=T"), std::string::npos) << Hello;
	EXPECT_EQ(Frames[1].Payload.ToUTF8(), "BYE;instance=ABC;reason=shutdown;token=T");
	EXPECT_NE(Log("Room").find("[Room] event=PushArmed instance=ABC lobby=127.0.0.1:"), std::string::npos);
}

TEST(TarnRoomStart, TheHelloNamesThePortTheRoomWasGiven)
{
	FTarnPushCollector Lobby;
	const int32 HealthPort = FreePort();
	const int32 GamePort = FreePort();
	{
		FScopedCommandLine Line(FString::Printf(TEXT("-PORT=%d -TarnHealthPort=%d -TarnInstanceId=ABC -TarnLobbyControl=127.0.0.1:%d"), GamePort, HealthPort,
			Lobby.Port()));
		// Building the fixture sends the HELLO and nothing more is needed from the room, so it is
		// torn down straight away.
		FTarnWorldFixture Fixture;
	}
	const std::vector<FTarnControlFrame> Frames = Lobby.WaitFor(1);
	// At least one rather than exactly one, since the BYE of the closing room may have arrived as
	// well.
	ASSERT_GE(Frames.size(), 1u);
	const std::string Hello = Frames[0].Payload.ToUTF8();
	// The closing semicolon makes the whole number match; without it port 4000 would also be found
	// in 40001.
	EXPECT_NE(Hello.find(";gamePort=" + std::to_string(GamePort) + ";"), std::string::npos) << Hello;
}

TEST(TarnLobbyStart, OpensTheControlListenerOnLoopbackUnlessDisabled)
{
	const int32 Port = FreePort();
	// Changes the class default object, which the whole process shares, and puts the old port back
	// when the test ends.
	TTarnScopedValue<int32> ScopedPort(GetMutableDefault<UTarnNetSettings>()->LobbyControlPort, Port);
	{
		FScopedCommandLine Line(TEXT("-TarnNetTestJournalFailOnce"));
		FTarnWorldFixture Fixture;
		UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance);
		Session->StartLobby();
		EXPECT_TRUE(Session->bFailJournalOnce);
		ASSERT_NE(Session->LobbyControlListener, nullptr);
		EXPECT_EQ(int32(Session->LobbyControlListener->GetLocalEndpoint().Port), Port);
		EXPECT_NE(Log("Session").find("[Session] event=ControlReady port=" + std::to_string(Port) + " bind=loopback"), std::string::npos);
		EXPECT_NE(Log("Session").find("[Session] event=SubsystemReady interval=1.00s"), std::string::npos);
	}
	{
		FScopedCommandLine Line(TEXT("-TarnNetDisableControl"));
		FTarnWorldFixture Fixture;
		UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance);
		Session->StartLobby();
		EXPECT_EQ(Session->LobbyControlListener, nullptr);
	}
	FScopedCommandLine Line(TEXT("-TarnInstanceId=ABC"));
	FTarnWorldFixture Fixture;
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance);
	Session->StartLobby();
	// An instance id marks the process as a room, so StartLobby leaves the lobby side off and
	// opens no control listener, even though control was not disabled here.
	EXPECT_FALSE(Session->bLobbySideEnabled);
	EXPECT_EQ(Session->LobbyControlListener, nullptr);
}

// A room waits one second for its settlement's acknowledgement, and the lobby probes its rooms
// on their health ports: connections that send nothing must hold neither up.
TEST(TarnLobbyStart, IdleLocalConnectionsHoldUpNeitherSettlementsNorProbes)
{
	const int32 Port = FreePort();
	TTarnScopedValue<int32> ScopedPort(GetMutableDefault<UTarnNetSettings>()->LobbyControlPort, Port);
	// The token the lobby expects; the RESULT request below has to carry the same one.
	TTarnScopedValue<FString> Token(GetMutableDefault<UTarnNetSettings>()->ControlToken, TEXT("T"));
	{
		FTarnWorldFixture Fixture;
		UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance);
		Session->StartLobby();
		ASSERT_NE(Session->LobbyControlListener, nullptr);
		// Opened before the real request, so the idle connections are already ahead of it when it
		// reaches the listener.
		const FIdleConnections Idle(Port, 200);
		// Guards the test itself: with only a few idle connections a prompt answer would prove
		// nothing.
		EXPECT_GT(Idle.Fds.size(), 100u);

		FSocket* Socket = TarnConnectControlSocket(TEXT("127.0.0.1"), Port, TEXT("test"));
		ASSERT_NE(Socket, nullptr);
		const FString Match = FGuid::NewGuid().ToString(EGuidFormats::Digits);
		// One fresh GUID serves as both instance and match. No room was spawned under it, and the
		// lobby is still expected to acknowledge the result with ok=1.
		const TArray<uint8> Request = TarnEncodeControlFrame(
			{uint8(ETarnControlFrameKind::Result), 9, FString::Printf(TEXT("RESULT;instance=%s;match=%s;winner=1;rated=0;changes=;token=T"), *Match, *Match)});
		TarnSendControlBytes(*Socket, Request.GetData(), Request.Num());
		TArray<uint8> Reply;
		TarnReadControlMessage(*Socket, 1.0, Reply);
		// Closed before the assertion because a failing ASSERT leaves the function at once and
		// would leave the socket open.
		TarnCloseControlSocket(Socket);
		FTarnControlFrame Answer;
		ASSERT_TRUE(TarnDecodeControlFrame(Reply, Answer)) << "no acknowledgement within the room's wait";
		EXPECT_EQ(Answer.Payload.ToUTF8(), "match=" + Match.ToUTF8() + ";ok=1");
	}

	const int32 HealthPort = FreePort();
	FScopedCommandLine Line(FString::Printf(TEXT("-TarnHealthPort=%d -TarnInstanceId=ABC"), HealthPort));
	FTarnWorldFixture Fixture;
	const FIdleConnections Idle(HealthPort, 200);
	EXPECT_GT(Idle.Fds.size(), 100u);
	// The probe waits 0.3 s for its answer.
	EXPECT_TRUE(TarnProbeRoomHealth(HealthPort).bOk);
}

TEST(TarnLobbyStart, ChoosesItsSpawnerOnceAndTicksItsRooms)
{
	// Only the value "log" selects the LogOnly spawner. The spawner's own name, "LogOnly", is not
	// a recognised value and falls back to Process.
	const std::pair<const TCHAR*, std::string> Cases[] = {{TEXT("-TarnNetTestSpawner=log"), "LogOnly"}, {TEXT("-TarnNetTestSpawner=LogOnly"), "Process"},
		{TEXT("-TarnNetTestSpawner=Mock"), "Mock"}};
	for (const auto& [Option, Name] : Cases)
	{
		FScopedCommandLine Line(FString(Option) + TEXT(" -TarnNetDisableControl"));
		FTarnWorldFixture Fixture;
		UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance);
		Session->StartLobby();
		ASSERT_NE(Session->Spawner, nullptr);
		EXPECT_EQ(Session->Spawner->GetName().ToUTF8(), Name);
		EXPECT_NE(Log("Session").find("[Session] event=SpawnerSelected type=" + Name), std::string::npos);
		ASSERT_TRUE(Session->InstanceTickerHandle);
		// A second start keeps the spawner it has.
		ITarnRoomSpawner* First = Session->Spawner.get();
		Session->StartLobby();
		EXPECT_EQ(Session->Spawner.get(), First);
		if (Name == "Mock")
		{
			// The registered tick runs the instance tick: a mock room is ready after one.
			FGuid Id;
			int32 Port = 0;
			FString Error;
			TTarnScopedValue<FString> Map(GetMutableDefault<UTarnNetSettings>()->RoomMapPackage, TEXT("/Game/Maps/PlotMap"));
			TTarnScopedValue<FString> Exe(GetMutableDefault<UTarnNetSettings>()->ServerExePath, TEXT(TARN_ROOM_SERVER));
			ASSERT_TRUE(Session->SpawnInstance(TEXT("1v1"), Id, Port, Error)) << Error.ToUTF8();
			// Drives the core ticker by hand for one second, the interval the lobby reports in its
			// SubsystemReady line, so the instance tick comes due without real waiting.
			FTSTicker::GetCoreTicker().Tick(1.0f);
			EXPECT_EQ(Session->RoomInstances.FindChecked(Id).Record.State, ETarnInstanceState::Ready);
		}
		// Called by hand while the fixture is alive, so that the removed ticker and the emptied
		// instance list can still be looked at.
		Session->Deinitialize();
		EXPECT_FALSE(Session->InstanceTickerHandle);
		EXPECT_EQ(Session->RoomInstances.Num(), 0);
	}
	EXPECT_NE(Log("Session").find("[Session] event=LogCleanup removed=0 retention=3d dir="), std::string::npos);
}


TEST(TarnRoomStart, ArmsItsTestTimersAndHearsArrivalsUntilItStops)
{
	for (const bool bSwitches : {true, false})
	{
		// The second string brings its own leading space, which separates it from the port. In the
		// second round a turn timer of 0 must leave the timer unarmed, just as leaving the option
		// out does for the spectator delay.
		FScopedCommandLine Line(FString::Printf(TEXT("-TarnHealthPort=%d%s"), FreePort(),
			bSwitches ? TEXT(" -TarnNetTestTurnTimer=5 -TarnNetTestSpectatorDelay") : TEXT(" -TarnNetTestTurnTimer=0")));
		FTarnWorldFixture Fixture;
		UTarnRoomSubsystem* Room = UTarnRoomSubsystem::GetForGameInstance(Fixture.GameInstance);
		FTimerManager& Timers = Fixture.World->GetTimerManager();
		EXPECT_EQ(Timers.IsTimerActive(Room->TestTurnTimer), bSwitches);
		EXPECT_EQ(Timers.IsTimerActive(Room->TestSpectatorDelayTimer), bSwitches);
		EXPECT_TRUE(Room->PostLoginHandle.IsValid() && Room->LogoutHandle.IsValid());
		Room->Deinitialize();
		// Negating the "or" requires both handles to be cleared, so the stopped room no longer
		// hears logins or logouts.
		EXPECT_FALSE(Room->PostLoginHandle.IsValid() || Room->LogoutHandle.IsValid());
		EXPECT_FALSE(Timers.IsTimerActive(Room->TestTurnTimer));
	}
}
