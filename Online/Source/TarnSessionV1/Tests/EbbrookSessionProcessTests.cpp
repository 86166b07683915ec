// Owners and rooms as real processes: this test process as the owner of a real room process,
// and an owner process of its own whose death its room notices.
#include "EbbrookSessionTestProject.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{
// A project folder whose rooms are the test room program, linked in under Rooms/, and whose
// configuration the started processes read.
FString MakeProject(const std::string& Dir, const FString& Settings)
{
	std::filesystem::create_directories(Dir + "/Config");
	std::filesystem::create_directories(Dir + "/Rooms");
	const std::string Program = Dir + "/Rooms/TarnSessionTestRoom";
	std::error_code Ignored;
	std::filesystem::remove(Program, Ignored);
	std::filesystem::create_symlink(TARN_SESSION_TEST_ROOM, Program);
	std::ofstream(Dir + "/Config/DefaultGame.ini") << "[/Script/TarnSessionV1.EbbrookSessionProject]\nServerProgramPath=" << Program << "\n"
												   << Settings.ToUTF8();
	return FString::FromUTF8(Program);
}

std::string CommandLineOf(uint32 Pid)
{
	std::ifstream File("/proc/" + std::to_string(Pid) + "/cmdline");
	std::stringstream Text;
	Text << File.rdbuf();
	std::string Line = Text.str();
	for (char& C : Line)
		if (C == 0) C = ' ';
	return Line;
}

bool WaitFor(const std::function<bool()>& Condition, double Seconds, const std::function<void()>& Pump = [] {})
{
	const double End = FPlatformTime::Seconds() + Seconds;
	while (!Condition() && FPlatformTime::Seconds() < End)
	{
		Pump();
		FPlatformProcess::Sleep(0.02f);
	}
	return Condition();
}

std::string StatusOf(int32 Port)
{
	ISocketSubsystem* Sockets = ISocketSubsystem::Get();
	FSocket* Client = Sockets->CreateSocket(NAME_Stream, TEXT("test"));
	FInternetAddr Room;
	Room.SetLoopbackAddress();
	Room.SetPort(Port);
	std::string Got;
	if (Client->Connect(Room) && Client->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(2.0)))
	{
		uint8 Buffer[256];
		int32 Read = 0;
		if (Client->Recv(Buffer, sizeof(Buffer), Read)) Got.assign(reinterpret_cast<const char*>(Buffer), Read);
	}
	Sockets->DestroySocket(Client);
	return Got;
}

// One field of a room file line ("<pid>|<game port>|<health port>|<owner>|<program>").
std::string FieldOf(const std::string& RoomLine, int Index)
{
	std::stringstream Line(RoomLine);
	std::string Field;
	for (int I = 0; I <= Index; ++I)
		if (!std::getline(Line, Field, '|')) return {};
	return Field;
}

// The log of the room a room file line describes: the owner names it after the game port,
// beside the room program.
std::string RoomLogOf(const std::string& Dir, const std::string& RoomLine)
{
	std::ifstream File(Dir + "/Rooms/Saved/Logs/Room_" + FieldOf(RoomLine, 1) + ".log");
	std::stringstream Text;
	Text << File.rdbuf();
	return Text.str();
}

void EndIfRunning(uint32 Pid)
{
	FProcHandle Handle = FPlatformProcess::OpenProcess(Pid);
	if (Handle.IsValid() && FPlatformProcess::IsProcRunning(Handle)) FPlatformProcess::TerminateProc(Handle, true);
	if (Handle.IsValid()) FPlatformProcess::CloseProc(Handle);
}
}

TEST(EbbrookSessionProcesses, ARoomStartsAnswersAndEndsItselfWhenNoPlayerComes)
{
	FSessionWorld Owner;
	const std::string Dir = SessionTestProjectDir();
	const FString Program = MakeProject(Dir, TEXT("FirstPlayerTimeoutSeconds=3\n"));
	// The room reads the project's configuration: it finds the project by the environment.
	FPaths::ExportProjectDirToEnvironment();
	UEbbrookSessionProject& S = SessionSettings();
	S.ServerProgramPath = Program;
	S.RoomReaperIntervalSeconds = 0.5f;
	UEbbrookClosedRecorder* Recorder = NewObject<UEbbrookClosedRecorder>();
	Recorder->AddToRoot();
	Owner.Manager->OnRoomClosed.AddDynamic(Recorder, &UEbbrookClosedRecorder::HandleClosed);

	Owner.Manager->InitSessionManager();
	int32 GamePort = 0, HealthPort = 0, Pid = 0;
	ASSERT_TRUE(Owner.Manager->StartSessionService(TSoftObjectPtr<UWorld>(FSoftObjectPath(TEXT("/Game/Maps/Arena.Arena"))), TEXT(" ?Listen"), false, GamePort, HealthPort, Pid));
	ASSERT_GT(Pid, 0);
	EXPECT_NE(GamePort, HealthPort);
	EXPECT_EQ(Owner.Manager->GetAvailablePortCount(), 55501 - 2);
	const std::string Expected = FString::Printf(TEXT("/Game/Maps/Arena?Listen&ConnectionTimeout=20 -PORT=%d -SessionHealthPort=%d -RoomOwnerPID=%u -RoomOwnerExe="), GamePort,
		HealthPort, FPlatformProcess::GetCurrentProcessId())
									 .ToUTF8();
	const std::string Line = CommandLineOf(static_cast<uint32>(Pid));
	EXPECT_NE(Line.find(Expected), std::string::npos) << Line;
	EXPECT_NE(Line.find("-abslog=" + Dir + "/Rooms/Saved/Logs/Room_" + std::to_string(GamePort) + ".log"), std::string::npos) << Line;

	FString RoomFile;
	ASSERT_TRUE(FFileHelper::LoadFileToString(RoomFile, *UEbbrookSessionManager::RoomFilePath(Pid)));
	EXPECT_EQ(RoomFile, FString::Printf(TEXT("%d|%d|%d|%u|%s\n"), Pid, GamePort, HealthPort, FPlatformProcess::GetCurrentProcessId(), *Program));
	EXPECT_EQ(Owner.Manager->GetRoomPlayerCount(Pid), -1);
	EXPECT_TRUE(Owner.Manager->IsSessionServiceRunning(Pid));
	int32 QueriedGame = 0, QueriedHealth = 0;
	EXPECT_TRUE(Owner.Manager->QueryProcessPort(Pid, QueriedGame, QueriedHealth));
	EXPECT_EQ(QueriedGame, GamePort);
	EXPECT_EQ(QueriedHealth, HealthPort);

	const auto Pump = [] { FTSTicker::GetCoreTicker().Tick(0.02f); };
	ASSERT_TRUE(WaitFor([&] { return Owner.Manager->GetRoomPlayerCount(Pid) == 0; }, 10.0, Pump)) << "the owner's polls are answered";
	const std::string Status = StatusOf(HealthPort);
	EXPECT_EQ(Status.rfind("OK;0;1;", 0), 0u) << Status;
	EXPECT_EQ(Status.back(), '\n');

	// Three seconds without a player: the room ends itself, and the owner's reaper notices.
	ASSERT_TRUE(WaitFor([&] { return !Recorder->Closed.IsEmpty(); }, 10.0, Pump));
	EXPECT_EQ(Recorder->Closed, TArray<FString>({FString::Printf(TEXT("%d ProcessExited"), Pid)}));
	EXPECT_FALSE(FPaths::FileExists(UEbbrookSessionManager::RoomFilePath(Pid)));
	EXPECT_EQ(Owner.Manager->GetAvailablePortCount(), 55501);
	EndIfRunning(static_cast<uint32>(Pid));
	Recorder->RemoveFromRoot();
}

namespace
{
// An owner process of its own project, started as a game would be, and the room it starts.
struct FOwnerProcess
{
	std::string Dir;
	FProcHandle Handle;
	uint32 RoomPid = 0;
	std::string RoomLine;

	FOwnerProcess()
	{
		Dir = (std::filesystem::temp_directory_path() / "ebbrook-owner-XXXXXX").string();
		if (!mkdtemp(Dir.data())) return;
		MakeProject(Dir, TEXT("RoomReaperIntervalSeconds=0.5\n"));
		Handle = FPlatformProcess::CreateProc(UTF8_TO_TCHAR(TARN_SESSION_TEST_ROOM),
			*FString::Printf(TEXT("/Game/Maps/Lobby -SessionOwner -ProjectDir=\"%s\""), *FString::FromUTF8(Dir)), false, true, true, nullptr, 0, nullptr, nullptr);
	}
	~FOwnerProcess()
	{
		if (Handle.IsValid())
		{
			FPlatformProcess::TerminateProc(Handle, true);
			FPlatformProcess::CloseProc(Handle);
		}
		if (RoomPid > 0) EndIfRunning(RoomPid);
		std::error_code Ignored;
		std::filesystem::remove_all(Dir, Ignored);
	}
	// True once the owner has written its room's file (only a whole line counts: the owner may
	// still be writing it).
	bool FindRoom()
	{
		std::error_code Ignored;
		for (const auto& Entry : std::filesystem::directory_iterator(Dir + "/Saved/TarnSessions", Ignored))
		{
			std::ifstream File(Entry.path());
			std::stringstream Text;
			Text << File.rdbuf();
			const std::string Line = Text.str();
			if (!Line.empty() && Line.back() == '\n')
			{
				RoomLine = Line;
				RoomPid = static_cast<uint32>(std::stoul(Line));
			}
		}
		return RoomPid > 0;
	}
	bool RoomRuns() const { return FPlatformProcess::IsApplicationRunning(RoomPid); }
	void Kill()
	{
		FPlatformProcess::TerminateProc(Handle);
		FPlatformProcess::WaitForProc(Handle);
	}
};
}

// Two owners started at once, as on a machine that runs several games: each room gets ports of
// its own, watches only its own owner and ends within seconds of that owner's death.
TEST(EbbrookSessionProcesses, ARoomWhoseOwnerIsKilledEndsWithinSeconds)
{
	FOwnerProcess First, Second;
	ASSERT_TRUE(First.Handle.IsValid() && Second.Handle.IsValid());
	ASSERT_TRUE(WaitFor([&] { return First.FindRoom() && Second.FindRoom(); }, 15.0)) << "the owners wrote no room files";
	EXPECT_NE(FieldOf(First.RoomLine, 1), FieldOf(Second.RoomLine, 1));
	// A room watches its owner from the start of its health server, and looks at it half a
	// second later. Its status line says how long the server has run: two seconds means the
	// first look has been taken, and the room that answers lived through it.
	for (FOwnerProcess* Owner : {&First, &Second})
	{
		const int32 HealthPort = std::atoi(FieldOf(Owner->RoomLine, 2).c_str());
		std::string Status;
		const bool bWatched = WaitFor(
			[&] {
				Status = StatusOf(HealthPort);
				return Status.rfind("OK;", 0) == 0 && std::atoi(Status.substr(Status.find_last_of(';') + 1).c_str()) >= 2;
			},
			30.0, [] { FPlatformProcess::Sleep(0.2f); });
		ASSERT_TRUE(FPlatformProcess::IsProcRunning(Owner->Handle)) << "an owner ended by itself";
		ASSERT_TRUE(bWatched && Owner->RoomRuns()) << "a room ended or never answered while its owner ran (last answer \"" << Status << "\"); its log:\n"
												   << RoomLogOf(Owner->Dir, Owner->RoomLine);
	}

	First.Kill();
	const double KilledAt = FPlatformTime::Seconds();
	EXPECT_TRUE(WaitFor([&] { return !First.RoomRuns(); }, 6.0)) << "the room outlived its owner; its log:\n" << RoomLogOf(First.Dir, First.RoomLine);
	EXPECT_LT(FPlatformTime::Seconds() - KilledAt, 4.0);
	EXPECT_NE(RoomLogOf(First.Dir, First.RoomLine).find("RoomExit reason=OwnerProcessGone(pid="), std::string::npos) << RoomLogOf(First.Dir, First.RoomLine);
	EXPECT_TRUE(Second.RoomRuns()) << "a room ended with another room's owner; its log:\n" << RoomLogOf(Second.Dir, Second.RoomLine);

	Second.Kill();
	EXPECT_TRUE(WaitFor([&] { return !Second.RoomRuns(); }, 6.0)) << "the room outlived its owner; its log:\n" << RoomLogOf(Second.Dir, Second.RoomLine);
}
