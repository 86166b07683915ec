/*
 * Checks that the server's text log stays off unless asked for, that a start opens one
 * time-stamped file and clears out files past their age, and that a stop ends the copying.
 * Switches go on the command line before a start, since they decide whether a file is opened and
 * how it is named. A fixed clock makes names and ages exact. The last test needs no log: it writes
 * small files through a separate function.
 */
#include "TarnNetLog.h"
#include "TarnServerTextLog.h"
#include "TarnTestProject.h"
#include "TarnUnixTime.h"

#include "HAL/IConsoleManager.h"
#include "Misc/CommandLine.h"
#include "Misc/TestClock.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <sys/time.h>

namespace
{
struct FServerTextLogTest : ::testing::Test
{
	FTarnTestProject& Project = TarnSharedTestProject();
	const FString BaseCommandLine = FCommandLine::Get();
	// Local clock two hours ahead of UTC.
	UE::Test::FTestClock Clock{FDateTime(2026, 12, 18, 8, 15, 30), FTimespan::FromHours(2)};
	const std::string LogDir = Project / "Saved/Logs/";

	void SetUp() override
	{
		std::filesystem::create_directories(LogDir);
		for (const auto& Entry : std::filesystem::directory_iterator(LogDir))
			if (Entry.path().filename().string().rfind("TarnServer_", 0) == 0) std::filesystem::remove_all(Entry.path());
	}
	void TearDown() override
	{
		// Runs after a failed assertion too, so no log stays open into the next test. Tests that
		// already stopped the log, or never opened one, also come through here.
		TarnStopServerTextLog();
		FCommandLine::Set(*BaseCommandLine);
	}
	// Builds on the saved command line, not the current one, so a second call replaces the
	// switches of the first.
	void WithSwitches(const TCHAR* Switches) { FCommandLine::Set(*(BaseCommandLine + TEXT(" ") + Switches)); }

	// A file whose modification time lies Days before the test clock's now.
	std::string OldFile(const std::string& Name, double Days)
	{
		const std::string Path = LogDir + Name;
		{ std::ofstream Out(Path); Out << "old"; }
		// With Days at 8 this is 691200 seconds before 18 December 08:15:30 UTC, so 10 December
		// 08:15:30. The stream is closed by now, as a later write would renew the modification
		// time.
		const double When = static_cast<double>(TarnToUnixSeconds(Clock.GetUtcNow())) - Days * 86400.0;
		timeval Times[2];
		Times[0].tv_sec = Times[1].tv_sec = static_cast<time_t>(When);
		Times[0].tv_usec = Times[1].tv_usec = 0;
		utimes(Path.c_str(), Times);
		return Path;
	}
};
}

TEST_F(FServerTextLogTest, OffByDefaultAndThenOldFilesStay)
{
	const std::string Old = OldFile("TarnServer_Lobby_20261201_000000.txt", 17);
	TarnStartServerTextLog();
	EXPECT_TRUE(TarnGetServerTextLogPath().IsEmpty());
	EXPECT_TRUE(FTarnTestProject::Exists(Old));
	EXPECT_EQ(IConsoleManager::Get().FindConsoleObject(TEXT("TarnNet.ServerLogPath")), nullptr);

	// With both switches given, the one that turns the log off wins.
	WithSwitches(TEXT("-TarnNetTextLog -TarnNetNoTextLog"));
	TarnStartServerTextLog();
	EXPECT_TRUE(TarnGetServerTextLogPath().IsEmpty());
}

TEST_F(FServerTextLogTest, CopiesTheEngineLogIntoOneFilePerStartAndCleansOldOnes)
{
	const std::string Old = OldFile("TarnServer_Room_20261210_000000.txt", 8);
	const std::string Recent = OldFile("TarnServer_Room_20261212_000000.txt", 6);
	const std::string Other = OldFile("TarnServer_Notes.log", 30);
	std::filesystem::create_directories(LogDir + "TarnServer_folder.txt");

	WithSwitches(TEXT("-TarnNetTextLog -TarnInstanceId=0123456789ABCDEF0123456789ABCDEF"));
	TarnStartServerTextLog();
	// The stamp is local time: 08:15:30 UTC plus two hours gives 101530. The instance id makes it
	// a Room file.
	const std::string Path = LogDir + "TarnServer_Room_20261218_101530.txt";
	EXPECT_EQ(TarnGetServerTextLogPath().ToUTF8(), Path);
	// Eight days is past the age limit and six is not. The 30-day-old .log file stays because age
	// alone is not enough: the name has to fit too.
	EXPECT_FALSE(FTarnTestProject::Exists(Old));
	EXPECT_TRUE(FTarnTestProject::Exists(Recent));
	EXPECT_TRUE(FTarnTestProject::Exists(Other));
	EXPECT_TRUE(std::filesystem::is_directory(LogDir + "TarnServer_folder.txt"));

	UE_LOG(LogTarnNet, Warning, TEXT("copied into the text log"));
	ASSERT_NE(IConsoleManager::Get().FindConsoleObject(TEXT("TarnNet.ServerLogPath")), nullptr);
	TarnStopServerTextLog();
	UE_LOG(LogTarnNet, Warning, TEXT("after the stop"));
	EXPECT_EQ(IConsoleManager::Get().FindConsoleObject(TEXT("TarnNet.ServerLogPath")), nullptr);

	const std::string Text = FTarnTestProject::ReadBytes(Path);
	EXPECT_NE(Text.find("copied into the text log"), std::string::npos);
	EXPECT_EQ(Text.find("after the stop"), std::string::npos);
}

TEST_F(FServerTextLogTest, LobbyWithoutAnInstanceId)
{
	// An empty value counts as no instance id, so the name says Lobby.
	WithSwitches(TEXT("-TarnNetTextLog -TarnInstanceId="));
	TarnStartServerTextLog();
	EXPECT_EQ(TarnGetServerTextLogPath().ToUTF8(), LogDir + "TarnServer_Lobby_20261218_101530.txt");
	EXPECT_TRUE(FTarnTestProject::Exists(LogDir + "TarnServer_Lobby_20261218_101530.txt"));
}

TEST_F(FServerTextLogTest, TextFileTaskWritesWholeFiles)
{
	const FString Path = FString::FromUTF8(Project / "Saved/TarnNet/Metrics/m.json");
	EXPECT_TRUE(TarnWriteTextFileTask(TEXT("{\"a\":1}"), Path));
	// The second text is shorter on purpose: writing over the first without cutting it off would
	// leave {}a":1} in the file.
	EXPECT_TRUE(TarnWriteTextFileTask(TEXT("{}"), Path));
	EXPECT_EQ(FTarnTestProject::ReadBytes(Path.ToUTF8()), "{}");
	// m.json is a file by now, so nothing can be created beneath it and the write has to report
	// failure.
	EXPECT_FALSE(TarnWriteTextFileTask(TEXT("x"), FString::FromUTF8(Project / "Saved/TarnNet/Metrics/m.json/inside")));
}
