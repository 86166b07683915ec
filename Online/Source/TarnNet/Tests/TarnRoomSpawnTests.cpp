#include "SocketTestUtils.h"
#include "TarnControlClient.h"
#include "TarnLobbyTestFixture.h"
#include "TarnTestPortBlock.h"

#include "HAL/FileManager.h"
#include "HAL/PlatformProcess.h"
#include "Misc/Guid.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utime.h>

namespace
{
std::string U8RoomSpawn(const FString& Text) { return Text.ToUTF8(); }

// The SpawnStart line of one instance.
std::string SpawnLine(const std::vector<std::string>& Lines, const FGuid& Id)
{
	const std::string Prefix = "[Session] event=SpawnStart instance=" + U8RoomSpawn(Id.ToString(EGuidFormats::Digits)) + " ";
	for (const std::string& Line : Lines)
		if (Line.rfind(Prefix, 0) == 0) return Line;
	return std::string();
}
}

TEST(TarnRoomSpawn, RefusalsLeaveNothingBehindAndReleaseTheirPorts)
{
	FTarnLobbyFixture F;
	struct FCase
	{
		const char* Name;
		std::function<void(FTarnLobbyFixture&)> Arrange;
		std::string Error;
	};
	FTcpListener Busy(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0), FTimespan::FromSeconds(0.05), false);
	const int32 BusyPort = Busy.GetLocalEndpoint().Port;
	const FCase Cases[] = {
		{"no map", [](FTarnLobbyFixture& L) { L.Settings->RoomMapPackage.Empty(); }, "房间地图未配置：给模式配地图池，或在 Project Settings -> TarnNet 里填全局房间地图"},
		{"no executable", [](FTarnLobbyFixture& L) { L.Settings->ServerExePath = TEXT("/nonexistent/RoomServer"); },
			"服务端可执行文件不存在: /nonexistent/RoomServer"},
		{"no game port", [BusyPort](FTarnLobbyFixture& L) { L.Settings->GamePortRange = FIntPoint(BusyPort, BusyPort); }, "端口范围内没有可用端口"},
		{"no health port", [BusyPort](FTarnLobbyFixture& L) { L.Settings->HealthPortRange = FIntPoint(BusyPort, BusyPort); }, "健康端口范围内没有可用端口"},
		{"log-only spawner", [](FTarnLobbyFixture& L) { L.Session->Spawner = MakeUnique<FTarnLogOnlySpawner>(); }, "log_only_spawner"},
		{"no spawner", [](FTarnLobbyFixture& L) { L.Session->Spawner.reset(); }, "spawner_failed"},
	};
	for (const FCase& Case : Cases)
	{
		FTarnLobbyFixture L;
		Case.Arrange(L);
		FGuid Id(1, 2, 3, 4);
		int32 Port = 7;
		FString Error;
		EXPECT_FALSE(L.Session->SpawnInstance(TEXT("1v1"), Id, Port, Error)) << Case.Name;
		EXPECT_EQ(U8RoomSpawn(Error), Case.Error) << Case.Name;
		EXPECT_FALSE(Id.IsValid()) << Case.Name;
		EXPECT_EQ(Port, 0) << Case.Name;
		EXPECT_EQ(L.Session->RoomInstances.Num(), 0) << Case.Name;
		EXPECT_EQ(L.Session->UsedGamePorts.Num() + L.Session->UsedHealthPorts.Num(), 0) << Case.Name;
	}
	F.Session->Spawner = MakeUnique<FTarnLogOnlySpawner>();
	FGuid Id;
	int32 Port = 0;
	FString Error;
	F.Session->SpawnInstance(TEXT("1v1"), Id, Port, Error);
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Session] event=SpawnFailed exe=" TARN_ROOM_SERVER " reason=log_only_spawner"));
}

TEST(TarnRoomSpawn, TheCapacityGuardCountsOpenRoomsOnly)
{
	FTarnLobbyFixture F;
	F.Settings->MaxInstances = 2;
	const FGuid First = F.Spawn();
	F.Spawn();
	FGuid Id;
	int32 Port = 0;
	FString Error;
	EXPECT_FALSE(F.Session->SpawnInstance(TEXT("1v1"), Id, Port, Error));
	EXPECT_EQ(U8RoomSpawn(Error), "at_capacity (2/2)");
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Session] event=CapacityReached active=2 max=2"));
	// A closed room kept for its retention no longer counts, and no longer holds its ports.
	ASSERT_TRUE(F.Session->CloseInstance(First, ETarnCloseReason::ClosedByOwner));
	const int32 FreedPort = F.Entry(First).Record.GamePort;
	const FGuid Third = F.Spawn();
	EXPECT_EQ(F.Entry(Third).Record.GamePort, FreedPort);
	F.Settings->MaxInstances = 0;
	for (int Index = 0; Index < 3; ++Index) F.Spawn();
	EXPECT_EQ(F.Session->RoomInstances.Num(), 6);
}

TEST(TarnRoomSpawn, PortsComeLowestFirstFromEitherOrderOfTheRangeAndAreNeverHandedOutTwice)
{
	FTarnLobbyFixture F;
	F.Settings->GamePortRange = FIntPoint(F.Base + 5, F.Base);
	// Occupied by someone else: skipped. The health ports come from a block of their own, away
	// from the ports the system hands out, so other tests running beside this one cannot take
	// the ones meant to be free.
	FTarnTestPortBlock Block;
	ASSERT_NE(Block.Base, 0) << "no block of ports to be had";
	FTcpListener Busy(FIPv4Endpoint(FIPv4Address::InternalLoopback, static_cast<uint16>(Block.Base)), FTimespan::FromSeconds(0.05), false);
	const int32 BusyPort = Busy.GetLocalEndpoint().Port;
	ASSERT_EQ(BusyPort, Block.Base);
	F.Settings->HealthPortRange = FIntPoint(BusyPort, BusyPort + 3);
	const FGuid A = F.Spawn();
	const FGuid B = F.Spawn();
	const int32 PortA = F.Entry(A).Record.GamePort;
	const int32 PortB = F.Entry(B).Record.GamePort;
	EXPECT_GE(PortA, F.Base);
	EXPECT_LE(PortB, F.Base + 5);
	EXPECT_LT(PortA, PortB);
	EXPECT_NE(F.Entry(A).Record.HealthPort, BusyPort);
	EXPECT_NE(F.Entry(A).Record.HealthPort, F.Entry(B).Record.HealthPort);
	EXPECT_TRUE(F.Session->UsedGamePorts.Contains(PortA) && F.Session->UsedGamePorts.Contains(PortB));
}

TEST(TarnRoomSpawn, AGamePortIsOneTheRoomCanListenOnForTcpAndUdp)
{
	// The room's net driver listens on TCP and UDP on every address. Three ports: the first with
	// its UDP side taken, the second with a TCP listener on another address of this machine, the
	// third free.
	FTarnTestPortBlock Block;
	ASSERT_NE(Block.Base, 0) << "no block of ports to be had";
	FTarnLobbyFixture F;
	const int32 Base = Block.Base;
	SocketTest::FSocketPtr Udp = SocketTest::MakeSocket(NAME_DGram);
	SocketTest::FSocketPtr Elsewhere = SocketTest::MakeSocket(NAME_Stream);
	ASSERT_TRUE(Udp && Udp->Bind(*SocketTest::Address(TEXT("0.0.0.0"), Base)));
	ASSERT_TRUE(Elsewhere && Elsewhere->Bind(*SocketTest::Address(TEXT("127.0.0.2"), Base + 1)) && Elsewhere->Listen(4));
	F.Settings->GamePortRange = FIntPoint(Base, Base + 2);
	const FGuid First = F.Spawn();
	EXPECT_EQ(F.Entry(First).Record.GamePort, Base + 2);

	// With the free one handed out the range is used up: the refusal is the one it always was.
	FGuid Id;
	int32 Port = 0;
	FString Error;
	EXPECT_FALSE(F.Session->SpawnInstance(TEXT("1v1"), Id, Port, Error));
	EXPECT_EQ(U8RoomSpawn(Error), "端口范围内没有可用端口");
	EXPECT_EQ(F.Session->RoomInstances.Num(), 1);
	EXPECT_EQ(F.Session->UsedGamePorts.Num(), 1);
	EXPECT_EQ(F.Session->UsedHealthPorts.Num(), 1);

	// Once the UDP holder lets go, its port is the lowest free one again.
	Udp.reset();
	EXPECT_EQ(F.Entry(F.Spawn()).Record.GamePort, Base);
}

TEST(TarnRoomSpawn, OverlappingGameAndHealthRangesNeverGiveOnePortTwoUses)
{
	// Both ranges set to the same three ports: a room's ports are probed before it binds either,
	// so only the lobby's books keep its game port from coming back as a health port.
	FTarnTestPortBlock Block;
	ASSERT_NE(Block.Base, 0) << "no block of ports to be had";
	FTarnLobbyFixture F;
	const int32 Base = Block.Base;
	F.Settings->GamePortRange = FIntPoint(Base, Base + 2);
	F.Settings->HealthPortRange = FIntPoint(Base, Base + 2);
	const FGuid First = F.Spawn();
	EXPECT_EQ(F.Entry(First).Record.GamePort, Base);
	EXPECT_EQ(F.Entry(First).Record.HealthPort, Base + 1);

	// One port is left: a game port without a health port is refused, and handed back.
	FGuid Id;
	int32 Port = 0;
	FString Error;
	EXPECT_FALSE(F.Session->SpawnInstance(TEXT("1v1"), Id, Port, Error));
	EXPECT_EQ(U8RoomSpawn(Error), "健康端口范围内没有可用端口");
	EXPECT_EQ(F.Session->RoomInstances.Num(), 1);
	EXPECT_EQ(F.Session->UsedGamePorts.Array(), TArray<int32>({Base}));
	EXPECT_EQ(F.Session->UsedHealthPorts.Array(), TArray<int32>({Base + 1}));

	// A closed room's two ports serve again, each for whichever use comes first.
	ASSERT_TRUE(F.Session->CloseInstance(First, ETarnCloseReason::ClosedByOwner));
	const FGuid Second = F.Spawn();
	EXPECT_EQ(F.Entry(Second).Record.GamePort, Base);
	EXPECT_EQ(F.Entry(Second).Record.HealthPort, Base + 1);
}

TEST(TarnRoomSpawn, TheCommandLineAndTheNewEntry)
{
	FTarnLobbyFixture F;
	F.Settings->RoomMaxPlayers = 0;
	F.Settings->ServerArgsPrefix = TEXT("-Prefix");
	F.Settings->ExtraServerArgs = TEXT("-Extra=1");
	FGuid Id;
	int32 Port = 0;
	FString Error;
	const FGuid Match(0xA, 0xB, 0xC, 0xD);
	ASSERT_TRUE(F.Session->SpawnInstance(TEXT("duo"), Id, Port, Error, 0, 3, Match, 1, true, TEXT("/Game/Maps/Other")));
	F.Settings->ServerArgsPrefix.Empty();
	const FTarnRoomInstance& Entry = F.Entry(Id);
	EXPECT_EQ(Entry.Record.Pid, 999999);
	EXPECT_TRUE(Entry.bMock);
	EXPECT_TRUE(Entry.bWarm);
	EXPECT_EQ(Entry.Record.State, ETarnInstanceState::Spawning);
	EXPECT_EQ(Entry.Record.MaxPlayers, 1);
	EXPECT_EQ(U8RoomSpawn(Entry.Record.MapPackage), "/Game/Maps/Other");
	EXPECT_EQ(Entry.Record.GamePort, Port);
	EXPECT_EQ(Entry.Record.LastWinnerTeam, -1);
	EXPECT_EQ(Entry.EmptySince, -1.0);
	const std::string Line = SpawnLine(F.Lines.Next(), Id);
	const std::string Instance = U8RoomSpawn(Id.ToString(EGuidFormats::Digits));
	const std::string Expected = "pid=999999 port=" + std::to_string(Port) + " healthPort=" + std::to_string(Entry.Record.HealthPort) +
		" capacity=1 mode=duo map=/Game/Maps/Other args=-Prefix /Game/Maps/Other?TarnMode=duo -PORT=" + std::to_string(Port) +
		" -TarnHealthPort=" + std::to_string(Entry.Record.HealthPort) +
		" -TarnMaxPlayers=1 -TarnBotFill=3 -TarnTeamCount=2 -TarnApiVersion=1 -TarnBuildVersion=" + U8RoomSpawn(FApp::GetBuildVersion()) +
		" -TarnMatchId=0000000A0000000B0000000C0000000D -TarnInstanceId=" + Instance +
		" -TarnLobbyControl= -log -abslog=\"" + TarnSharedTestProject().Path + "/Saved/TarnNet/Logs/instance_" +
		std::to_string(Port) + ".log\" -Extra=1";
	EXPECT_NE(Line.find(Expected), std::string::npos) << Line;

	// A mode with blanks or quotes stays one argument; a plain one is written as it is.
	F.Session->SpawnInstance(TEXT("1v1 -TarnLobbyControl=127.0.0.1:9 \"x\\\""), Id, Port, Error);
	EXPECT_NE(SpawnLine(F.Lines.Next(), Id).find("args=\"/Game/Maps/PlotMap?TarnMode=1v1 -TarnLobbyControl=127.0.0.1:9 \\\"x\\\\\\\"\" -PORT="),
		std::string::npos);
	F.Session->SpawnInstance(TEXT("1v1"), Id, Port, Error);
	EXPECT_NE(SpawnLine(F.Lines.Next(), Id).find("args=/Game/Maps/PlotMap?TarnMode=1v1 -PORT="), std::string::npos);
}

TEST(TarnRoomSpawn, APortsEarlierLogIsArchivedUnlessRotationIsOff)
{
	const std::string Dir = TarnSharedTestProject() / "Saved/TarnNet/Logs";
	for (const bool bRotate : {true, false})
	{
		FTarnLobbyFixture F;
		F.Settings->bEnableLogRotation = bRotate;
		const int32 Port = F.Session->PickGamePort();
		std::filesystem::create_directories(Dir);
		const std::string Live = Dir + "/instance_" + std::to_string(Port) + ".log";
		const std::string Archived = Dir + "/instance_" + std::to_string(Port) + "_20250101_000000.log";
		std::filesystem::remove(Archived);
		std::ofstream(Live) << "old room\n";
		F.Spawn();
		EXPECT_EQ(FTarnTestProject::Exists(Live), !bRotate);
		EXPECT_EQ(FTarnTestProject::Exists(Archived), bRotate);
		EXPECT_EQ(TarnHasLine(F.Lines.Next(), "[Session] event=LogRotated port=" + std::to_string(Port) + " archived=" + Archived), bRotate);
		std::filesystem::remove(Live);
		std::filesystem::remove(Archived);
	}
}

TEST(TarnRoomSpawn, LogCleanupRemovesOnlyArchivedLogsPastTheRetention)
{
	FTarnLobbyFixture F;
	F.Settings->LogRetentionDays = 0;
	const std::string Dir = TarnSharedTestProject() / "Saved/TarnNet/Logs";
	std::filesystem::create_directories(Dir);
	const std::string Old = Dir + "/instance_1_20240101_000000.log";
	const std::string Recent = Dir + "/instance_2_20250101_000000.log";
	const std::string LiveOld = Dir + "/instance_3.log";
	for (const std::string& File : {Old, Recent, LiveOld}) std::ofstream(File) << "x";
	// The test clock stands at 2025-01-01; a day's retention keeps what is younger than a day.
	const FDateTime Now = FDateTime::UtcNow();
	const auto SetTime = [](const std::string& File, const FDateTime& When) {
		const utimbuf Times{time_t(When.ToUnixTimestamp()), time_t(When.ToUnixTimestamp())};
		utime(File.c_str(), &Times);
	};
	SetTime(Old, Now - FTimespan::FromHours(25));
	SetTime(LiveOld, Now - FTimespan::FromHours(25));
	SetTime(Recent, Now - FTimespan::FromHours(23));
	F.Session->CleanupInstanceLogs();
	EXPECT_FALSE(FTarnTestProject::Exists(Old));
	EXPECT_TRUE(FTarnTestProject::Exists(Recent));
	EXPECT_TRUE(FTarnTestProject::Exists(LiveOld));
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Session] event=LogCleanup removed=1 retention=1d dir="));
	for (const std::string& File : {Recent, LiveOld}) std::filesystem::remove(File);
	F.Settings->LogRetentionDays = 3;
}

TEST(TarnRoomSpawn, TheSpawnerIsChosenByTheTestSwitch)
{
	const std::pair<const TCHAR*, const char*> Cases[] = {
		{TEXT("Log"), "LogOnly"}, {TEXT("log"), "LogOnly"}, {TEXT("MOCK"), "Mock"}, {TEXT("LogOnly"), "Process"}, {TEXT(""), "Process"}};
	for (const auto& [Kind, Name] : Cases) EXPECT_EQ(U8RoomSpawn(TarnMakeRoomSpawner(Kind)->GetName()), Name) << U8RoomSpawn(Kind);
	FTarnProcessSpawner Process;
	FProcHandle None;
	// An empty handle is not running and has no exit code, without asking the platform.
	EXPECT_FALSE(Process.IsRunning(None));
	EXPECT_EQ(Process.GetExitCode(None), -1);
	Process.Terminate(None);
	uint32 Pid = 1;
	FProcHandle Handle;
	FString Error;
	EXPECT_FALSE(Process.Spawn(TEXT("/nonexistent/RoomServer"), TEXT("-x"), TEXT("T"), Pid, Handle, Error));
	EXPECT_EQ(U8RoomSpawn(Error), "CreateProc failed: /nonexistent/RoomServer");
}

// Every local user can read a process's command line; only its owner its environment.
TEST(TarnRoomSpawn, ARealRoomGetsTheControlTokenOutOfSightOfOtherUsers)
{
	FTarnLobbyFixture F;
	F.Session->Spawner = MakeUnique<FTarnProcessSpawner>();
	const std::string Secret = "room-token-" + FGuid::NewGuid().ToString(EGuidFormats::Digits).ToUTF8();
	F.Settings->ControlToken = FString::FromUTF8(Secret);
	const FGuid Id = F.Spawn();
	FTarnRoomInstance& Entry = F.Entry(Id);
	// The room takes real time to start; the lobby's clock only says when to probe it.
	for (int Round = 0; Round < 400 && Entry.Record.State == ETarnInstanceState::Spawning; ++Round)
	{
		F.ProbeRound(0.5);
		if (Entry.Record.State == ETarnInstanceState::Spawning) FPlatformProcess::Sleep(0.05f);
	}
	ASSERT_EQ(Entry.Record.State, ETarnInstanceState::Ready);

	const std::string Proc = "/proc/" + std::to_string(Entry.Record.Pid);
	const std::string CommandLine = FTarnTestProject::ReadBytes(Proc + "/cmdline");
	EXPECT_NE(CommandLine.find("-TarnInstanceId="), std::string::npos) << "not the room's command line";
	EXPECT_EQ(CommandLine.find(Secret), std::string::npos);
	EXPECT_EQ(CommandLine.find("TarnControlToken"), std::string::npos);
	EXPECT_EQ(SpawnLine(F.Lines.Next(), Id).find(Secret), std::string::npos);
	// The room still holds the token: it obeys the lobby and nobody else.
	EXPECT_TRUE(TarnSendControlCommand(Entry.Record.HealthPort, TEXT("SETMATCH;match=00000000000000000000000000000042"), F.Settings->ControlToken));
	EXPECT_FALSE(TarnSendControlCommand(Entry.Record.HealthPort, TEXT("SETMATCH;match=00000000000000000000000000000043"), TEXT("guess")));
	// Nothing else this process starts gets it.
	EXPECT_EQ(std::getenv(TarnControlTokenEnvironmentVariable), nullptr);
}
