/*
 * Checks logging from the macros down to the bytes that reach a file or standard output.
 * In-process tests log through the global redirector and read the lines back from a capture
 * device; file tests write into a temporary directory and read the result with ReadFile. Tests
 * that need a second writer or a fresh device set-up fork, and the child leaves through _exit so
 * that it can't run on into the parent's work. Category limits, the frame counter, the
 * redirector's devices and GSideEffects belong to the whole process, so a test that changes one
 * can affect the tests after it.
 */
#include "CoreMinimal.h"
#include "CoreGlobals.h"
#include "HAL/PlatformOutputDevices.h"
#include "Misc/AssertionMacros.h"
#include "Misc/CommandLine.h"
#include "Misc/OutputDeviceCapture.h"
#include "Misc/OutputDeviceFile.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/StringOutputDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

DECLARE_LOG_CATEGORY_EXTERN(LogTestLoud, Log, All);
DEFINE_LOG_CATEGORY(LogTestLoud);
// The second argument is the run-time default and the third the compile-time cap, so Log and
// Display lines are dropped here until the limit is raised.
DEFINE_LOG_CATEGORY_STATIC(LogTestQuiet, Warning, All);
// Here the cap is stricter than the default, and the cap wins: even SetVerbosity(All) leaves the
// category at Warning.
DEFINE_LOG_CATEGORY_STATIC(LogTestCompiledOut, Log, Warning);

namespace
{
// Reads in binary mode so that line endings and UTF-8 bytes arrive unchanged. A file that can't be
// opened gives an empty string, which the callers' content checks then reject.
std::string ReadFile(const std::filesystem::path& Path)
{
	std::ifstream In(Path, std::ios::binary);
	std::stringstream S;
	S << In.rdbuf();
	return S.str();
}

// A final newline adds no empty entry: "a\nb\n" gives two lines, so line counts match the number
// of lines logged.
std::vector<std::string> SplitLines(const std::string& Text)
{
	std::vector<std::string> Lines;
	std::stringstream S(Text);
	for (std::string Line; std::getline(S, Line);) Lines.push_back(Line);
	return Lines;
}

struct FTempDir
{
	std::filesystem::path Path;
	FTempDir()
	{
		// mkdtemp writes the chosen name over the X characters, so this has to be a writable array
		// and not a pointer to a literal.
		char Template[] = "/tmp/mv_logging_XXXXXX";
		Path = mkdtemp(Template);
	}
	~FTempDir() { std::filesystem::remove_all(Path); }
};

// Counts how often a log argument was evaluated. It has to stay 0, because both calls to
// SideEffect sit in suppressed log lines.
int32 GSideEffects = 0;
int32 SideEffect() { return ++GSideEffects; }

struct FAbstractThing
{
	virtual ~FAbstractThing() = default;
	// The macro supplies a body that logs an error and returns false, so FConcreteThing can be
	// created without an override.
	virtual bool InitFont() PURE_VIRTUAL(FAbstractThing::InitFont, return false;);
};
struct FConcreteThing : FAbstractThing {};
}

TEST(LoggingTest, CaptureSeesExactLinesAndVerbosityLimits)
{
	FOutputDeviceCapture Capture;
	UE_LOG(LogTestLoud, Log, TEXT("plain %d"), 1);
	UE_LOG(LogTestLoud, Warning, TEXT("warned %s"), TEXT("x"));
	UE_LOG(LogTestLoud, Display, TEXT("shown"));
	UE_LOG(LogTestLoud, Verbose, TEXT("too chatty"));
	UE_LOG(LogTestQuiet, Log, TEXT("below the default"));
	UE_LOG(LogTestQuiet, Error, TEXT("an error %s"), "in UTF-8 \xe8\xaf\xa5");
	UE_CLOG(false, LogTestLoud, Error, TEXT("not logged"));
	UE_CLOG(true, LogTestLoud, Error, TEXT("logged"));
	GLog->Log(TEXT("no category"));

	// Comparing the whole list also proves that the suppressed lines are absent. Plain Log lines
	// carry no verbosity label, while Warning, Display and Error do.
	EXPECT_EQ(Capture.GetLinesUTF8(), (std::vector<std::string>{
		"LogTestLoud: plain 1",
		"LogTestLoud: Warning: warned x",
		"LogTestLoud: Display: shown",
		"LogTestQuiet: Error: an error in UTF-8 \xe8\xaf\xa5",
		"LogTestLoud: Error: logged",
		"no category",
	}));
	EXPECT_EQ(Capture.GetLinesUTF8(FName(TEXT("LogTestQuiet"))).size(), 1u);

	// Raising the run-time limit lets Verbose through; the compile-time limit still caps it.
	LogTestLoud.SetVerbosity(ELogVerbosity::VeryVerbose);
	EXPECT_TRUE(UE_LOG_ACTIVE(LogTestLoud, Verbose));
	LogTestLoud.ResetToDefault();
	EXPECT_FALSE(UE_LOG_ACTIVE(LogTestLoud, Verbose));
	LogTestCompiledOut.SetVerbosity(ELogVerbosity::All);
	EXPECT_EQ(LogTestCompiledOut.GetVerbosity(), ELogVerbosity::Warning);

	// A suppressed line does not even evaluate its arguments.
	Capture.Clear();
	UE_LOG(LogTestCompiledOut, Log, TEXT("%d"), SideEffect());
	UE_LOG(LogTestQuiet, Display, TEXT("%d"), SideEffect());
	EXPECT_EQ(GSideEffects, 0);
	EXPECT_TRUE(Capture.GetEntries().IsEmpty());
}

TEST(LoggingTest, LineFormatCarriesUtcTimeAndFrame)
{
	const uint64 SavedFrame = GFrameCounter;
	// The frame is printed modulo 1000 and padded to three places, so 1007 must appear as "[  7]".
	GFrameCounter = 1007;
	const std::string Line = FOutputDeviceHelper::FormatLogLine(ELogVerbosity::Warning, FName(TEXT("LogNet")), TEXT("Port taken"), true).ToUTF8();
	GFrameCounter = SavedFrame;
	EXPECT_TRUE(std::regex_match(Line, std::regex(R"(\[\d{4}\.\d\d\.\d\d-\d\d\.\d\d\.\d\d:\d{3}\]\[  7\]LogNet: Warning: Port taken)"))) << Line;
	EXPECT_EQ(FOutputDeviceHelper::FormatLogLine(ELogVerbosity::Log, NAME_None, TEXT("bare"), false).ToUTF8(), "bare");
	EXPECT_EQ(FOutputDeviceHelper::FormatLogLine(ELogVerbosity::Error, NAME_None, TEXT("bare"), false).ToUTF8(), "Error: bare");
}

TEST(LoggingTest, EnsureAndPureVirtualReportAndCarryOn)
{
	FOutputDeviceCapture Capture;
	// The failure count runs for the whole process, so the test compares against its value at the
	// start.
	const int32 Before = FDebug::GetNumEnsureFailures();
	const int32 Value = 3;
	EXPECT_TRUE(ensure(Value == 3));
	EXPECT_FALSE(ensure(Value == 4));
	EXPECT_EQ(FDebug::GetNumEnsureFailures(), Before + 1);

	FConcreteThing Thing;
	EXPECT_FALSE(Thing.InitFont());

	const std::vector<std::string> Lines = Capture.GetLinesUTF8();
	ASSERT_EQ(Lines.size(), 2u);
	// Searching backwards from position 0 can match only at the start, which makes this a prefix
	// test; the file and line after it may vary.
	EXPECT_EQ(Lines[0].rfind("LogOutputDevice: Error: Ensure condition failed: Value == 4 [File:", 0), 0u) << Lines[0];
	EXPECT_EQ(Lines[1], "LogCore: Error: Pure virtual not implemented (FAbstractThing::InitFont)");
}

TEST(LoggingTest, FatalAndCheckStopTheProgramAfterLogging)
{
	// The statement runs in a child process and the pattern is matched against its standard error,
	// so the message must get there before the process dies.
	EXPECT_DEATH(UE_LOG(LogTestLoud, Fatal, TEXT("cannot go on: %d"), 5), "LogTestLoud: Fatal: cannot go on: 5");
	EXPECT_DEATH(check(GSideEffects == 12345), "Assertion failed: GSideEffects == 12345");
}

TEST(OutputDeviceFileTest, WritesLinesAndKeepsThePreviousLog)
{
	FTempDir Dir;
	const std::filesystem::path Path = Dir.Path / "Saved" / "Logs" / "Game.log";
	const FString Name = FString(Path.string());
	{
		// The scope matters: leaving it closes the file, so the next device finds a finished log
		// under the same name and has to move it aside.
		FOutputDeviceFile File(*Name);
		ASSERT_TRUE(File.IsOpened());
		File.Serialize(TEXT("first run"), ELogVerbosity::Log, FName(TEXT("LogInit")));
	}
	{
		FOutputDeviceFile File(*Name);
		File.Serialize(TEXT("second run \u8be5"), ELogVerbosity::Warning, FName(TEXT("LogInit")));
	}
	const std::vector<std::string> Lines = SplitLines(ReadFile(Path));
	ASSERT_EQ(Lines.size(), 3u);
	EXPECT_EQ(Lines[0].rfind("Log file open, ", 0), 0u);
	EXPECT_TRUE(std::regex_match(Lines[1], std::regex(R"(\[[^\]]+\]\[ *\d+\]LogInit: Warning: second run \xe8\xaf\xa5)"))) << Lines[1];
	EXPECT_EQ(Lines[2].rfind("Log file closed, ", 0), 0u);

	int32 Backups = 0;
	for (const auto& Entry : std::filesystem::directory_iterator(Path.parent_path()))
	{
		const std::string FileName = Entry.path().filename().string();
		if (FileName.rfind("Game-backup-", 0) == 0)
		{
			++Backups;
			EXPECT_NE(ReadFile(Entry.path()).find("LogInit: first run"), std::string::npos);
		}
	}
	EXPECT_EQ(Backups, 1);
}

TEST(OutputDeviceFileTest, TwoProcessesAppendingNeverTearLines)
{
	FTempDir Dir;
	const std::filesystem::path Path = Dir.Path / "Shared.log";
	const FString Name = FString(Path.string());
	constexpr int32 LinesPerProcess = 2000;
	const std::string Payload(300, 'x');
	pid_t Children[2];
	for (int32 Child = 0; Child < 2; ++Child)
	{
		// Forking before the device is created gives each child its own open file, so the two
		// really compete when appending.
		Children[Child] = fork();
		ASSERT_GE(Children[Child], 0);
		if (Children[Child] == 0)
		{
			FOutputDeviceFile File(*Name, true, true);
			// Without the time and frame prefix a line is exactly its payload, so the parent can
			// compare whole lines.
			File.SetSuppressEventTag(true);
			const FString Line = FString::Printf(TEXT("child%d %s"), Child, Payload.c_str());
			for (int32 I = 0; I < LinesPerProcess; ++I) File.Serialize(*Line, ELogVerbosity::Log, NAME_None);
			// _exit skips destructors. The child therefore doesn't delete the parent's directory,
			// and its lines must already have reached the file without the device being closed.
			_exit(0);
		}
	}
	for (pid_t Child : Children)
	{
		int Status = 0;
		waitpid(Child, &Status, 0);
		EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
	}
	int32 Counts[2] = {0, 0};
	for (const std::string& Line : SplitLines(ReadFile(Path)))
	{
		if (Line.rfind("Log file", 0) == 0) continue;
		if (Line == "child0 " + Payload) ++Counts[0];
		else if (Line == "child1 " + Payload) ++Counts[1];
		else ADD_FAILURE() << "torn line: " << Line.substr(0, 60);
	}
	EXPECT_EQ(Counts[0], LinesPerProcess);
	EXPECT_EQ(Counts[1], LinesPerProcess);
}

TEST(OutputDeviceRedirectorTest, BacklogReplaysStartUpLinesToLateDevices)
{
	FOutputDeviceRedirector* Log = FOutputDeviceRedirector::Get();
	Log->EnableBacklog(true);
	UE_LOG(LogTestLoud, Display, TEXT("before the file was open"));
	FOutputDeviceCapture Late(false);
	// Replaying before attaching puts the old line ahead of new ones. The backlog may hold earlier
	// lines of this category too, which is why only the last two are compared below.
	Log->SerializeBacklog(&Late);
	Log->AddOutputDevice(&Late);
	Log->EnableBacklog(false);
	UE_LOG(LogTestLoud, Log, TEXT("after"));
	// Late lives on the stack, so it must be detached before it goes out of scope.
	Log->RemoveOutputDevice(&Late);
	const std::vector<std::string> Lines = Late.GetLinesUTF8(FName(TEXT("LogTestLoud")));
	ASSERT_GE(Lines.size(), 2u);
	EXPECT_EQ(Lines[Lines.size() - 2], "LogTestLoud: Display: before the file was open");
	EXPECT_EQ(Lines.back(), "LogTestLoud: after");

	FStringOutputDevice Text;
	Text.Logf(TEXT("a %d"), 1);
	Text.Log(TEXT("b"));
	EXPECT_TRUE(Text.Equals(TEXT("a 1\nb\n")));
}

TEST(PlatformOutputDevicesTest, AbsLogAndEchoToStandardOutput)
{
	FTempDir Dir;
	const std::filesystem::path LogPath = Dir.Path / "Saved" / "Logs" / "Room_7777.log";
	const std::filesystem::path OutPath = Dir.Path / "stdout.txt";
	// Set-up changes the command line, standard output and log devices of the whole process, so it
	// runs in a child.
	const pid_t Child = fork();
	ASSERT_GE(Child, 0);
	if (Child == 0)
	{
		// The child's standard output goes to a file the parent reads.
		FILE* Out = std::freopen(OutPath.c_str(), "w", stdout);
		if (Out == nullptr) _exit(2);
		// As in a fresh process, whatever earlier tests did to the log.
		FOutputDeviceRedirector::Get()->EnableBacklog(true);
		UE_LOG(LogTestLoud, Display, TEXT("logged before setup"));
		const FString CommandLine = FString(TEXT("/Game/Maps/Arena -log -TarnControlToken=s3cr3t -abslog=\"")) + FString(LogPath.string()) + TEXT("\"");
		FCommandLine::Set(*CommandLine);
		FPlatformOutputDevices::SetupOutputDevices();
		UE_LOG(LogTestLoud, Warning, TEXT("logged after setup"));
		FPlatformOutputDevices::TearDown();
		// _exit doesn't flush stdio buffers, so without this the echoed lines could be lost.
		std::fflush(stdout);
		_exit(FPlatformOutputDevices::GetLog() != nullptr ? 0 : 3);
	}
	int Status = 0;
	waitpid(Child, &Status, 0);
	ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
	for (const std::filesystem::path& Path : {LogPath, OutPath})
	{
		const std::string Text = ReadFile(Path);
		EXPECT_NE(Text.find("]LogTestLoud: Display: logged before setup\n"), std::string::npos) << Path;
		EXPECT_NE(Text.find("]LogTestLoud: Warning: logged after setup\n"), std::string::npos) << Path;
		EXPECT_EQ(Text.find("s3cr3t"), std::string::npos) << "the command line never reaches the log";
	}
}
