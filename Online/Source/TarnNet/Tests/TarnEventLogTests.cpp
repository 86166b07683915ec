/*
 * Exercises the event log writer, which appends stamped lines to one file per category and local
 * day. Most tests write through TarnLogEvent under a fixed clock and compare the file's bytes with
 * the expected text. The others put the writer under pressure: files at the size limit, files
 * moved or deleted beneath it, many threads, and two child processes appending to the same file.
 */
#include "TarnEventLog.h"
#include "TarnTestProject.h"

#include "HAL/PlatformProcess.h"
#include "Misc/DateTime.h"
#include "Misc/TestClock.h"

#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
std::string U8EventLog(const FString& S) { return S.ToUTF8(); }

// Every test uses categories of its own: the writer's states live for the whole process.
struct FEventLogTest : ::testing::Test
{
	FTarnTestProject& Project = TarnSharedTestProject();
	// 2026-12-18 09:15:02.481 UTC, local clock one hour ahead.
	UE::Test::FTestClock Clock{FDateTime(2026, 12, 18, 9, 15, 2, 481), FTimespan::FromHours(1)};

	// Takes the category as it looks after cleaning, so "Party/7" must be asked for as "Party_7",
	// and the date of the local day, such as "2026.12.18".
	std::string CategoryFile(const std::string& Category, const std::string& Date) const
	{
		return Project / ("Saved/Logs/TarnNet/" + Category + "/Marrowvale-" + Category + "-" + Date + ".log");
	}
};
}

TEST_F(FEventLogTest, LineGoesToTheCategoryFolderAndTheLocalDaysFileByteForByte)
{
	TarnLogEvent(TEXT("Match"), TEXT("[Match] event=SettlementDuplicate match=AB instance="));
	// 481 + 19 gives 500 milliseconds, which must be written as ".500" with all three digits.
	Clock.Advance(FTimespan::FromMilliseconds(19));
	TarnLogEvent(TEXT("Match"), FString(u"[Match] event=Named name=玩家"));

	EXPECT_EQ(U8EventLog(TarnGetGroupedLogDir()), Project / "Saved/Logs/TarnNet");
	// The comparison covers the whole file, so it also rules out a byte order mark, and it
	// requires UTF-8 text and a CR LF after each line.
	EXPECT_EQ(FTarnTestProject::ReadBytes(CategoryFile("Match", "2026.12.18")),
		"2026-12-18T09:15:02.481Z | [Match] event=SettlementDuplicate match=AB instance=\r\n"
		"2026-12-18T09:15:02.500Z | [Match] event=Named name=\xe7\x8e\xa9\xe5\xae\xb6\r\n");
}

TEST(TarnEventLog, CategoriesAreCleanedForFolderAndFileNames)
{
	struct FCase { const char16_t* In; const char16_t* Out; };
	// Separators, spaces, dots and colons each become one underscore, so "C:\x" gives two in a row
	// and ".." cannot climb out of the log folder. Letters of other scripts, digits, hyphens and
	// underscores stay.
	const FCase Cases[] = {
		{u"", u"Misc"},
		{u"Party/1", u"Party_1"},
		{u"a b/c", u"a_b_c"},
		{u"Room-2_x", u"Room-2_x"},
		{u"..", u"__"},
		{u"日志", u"日志"},
		{u"C:\\x", u"C__x"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(U8EventLog(TarnSanitizeLogCategory(FString(Case.In))), U8EventLog(FString(Case.Out)));
	}
}

TEST_F(FEventLogTest, CleanedAndEmptyCategoriesWriteToTheirFiles)
{
	TarnLogEvent(TEXT("Party/7"), TEXT("[Party/7] event=A"));
	TarnLogEvent(TEXT(""), TEXT("[] event=B"));
	// Only the path uses the cleaned name; the line keeps "[Party/7]" as it was passed.
	EXPECT_EQ(FTarnTestProject::ReadBytes(CategoryFile("Party_7", "2026.12.18")), "2026-12-18T09:15:02.481Z | [Party/7] event=A\r\n");
	EXPECT_EQ(FTarnTestProject::ReadBytes(CategoryFile("Misc", "2026.12.18")), "2026-12-18T09:15:02.481Z | [] event=B\r\n");
}

TEST_F(FEventLogTest, CategoriesDifferingInCaseShareOneFileNamedByTheFirst)
{
	TarnLogEvent(TEXT("CaseRoom"), TEXT("[CaseRoom] event=A"));
	TarnLogEvent(TEXT("caseroom"), TEXT("[caseroom] event=B"));
	EXPECT_EQ(FTarnTestProject::ReadBytes(CategoryFile("CaseRoom", "2026.12.18")),
		"2026-12-18T09:15:02.481Z | [CaseRoom] event=A\r\n2026-12-18T09:15:02.481Z | [caseroom] event=B\r\n");
	// On a case-sensitive file system a second folder would show here.
	EXPECT_FALSE(FTarnTestProject::Exists(Project / "Saved/Logs/TarnNet/caseroom"));
}

TEST_F(FEventLogTest, LocalMidnightStartsTheNextDaysFileAndLeavesTheOldOne)
{
	// Local clock eight hours ahead: 15:59:59.900 UTC is 23:59:59.900 local.
	Clock.SetUtcNow(FDateTime(2026, 12, 18, 15, 59, 59, 900));
	Clock.SetLocalOffset(FTimespan::FromHours(8));
	TarnLogEvent(TEXT("Midnight"), TEXT("[Midnight] event=Before"));
	// 200 ms later it is 16:00:00.100 UTC, which is 00:00:00.100 local on the 19th. The file
	// follows the local date while the stamp still says the 18th.
	Clock.Advance(FTimespan::FromMilliseconds(200));
	TarnLogEvent(TEXT("Midnight"), TEXT("[Midnight] event=After"));

	EXPECT_EQ(FTarnTestProject::ReadBytes(CategoryFile("Midnight", "2026.12.18")), "2026-12-18T15:59:59.900Z | [Midnight] event=Before\r\n");
	EXPECT_EQ(FTarnTestProject::ReadBytes(CategoryFile("Midnight", "2026.12.19")), "2026-12-18T16:00:00.100Z | [Midnight] event=After\r\n");
}

TEST_F(FEventLogTest, ExistingFileOverTheLimitIsMovedAsideUnderItsSize)
{
	const std::string File = CategoryFile("Big", "2026.12.18");
	std::filesystem::create_directories(std::filesystem::path(File).parent_path());
	{ std::ofstream Create(File, std::ios::binary); }
	// Resizing gives the file its length without writing 40 MiB of content. 40 * 1024 * 1024 is
	// 41943040, the suffix expected on the file moved aside.
	std::filesystem::resize_file(File, 40u * 1024 * 1024);

	TarnLogEvent(TEXT("Big"), TEXT("[Big] event=First"));
	EXPECT_EQ(std::filesystem::file_size(File + ".41943040"), 40u * 1024 * 1024);
	EXPECT_EQ(FTarnTestProject::ReadBytes(File), "2026-12-18T09:15:02.481Z | [Big] event=First\r\n");
}

TEST_F(FEventLogTest, RollOverCountsTheBytesWrittenAndTheLimitItselfDoesNotRoll)
{
	const std::string File = CategoryFile("Chars", "2026.12.18");
	std::filesystem::create_directories(std::filesystem::path(File).parent_path());
	{ std::ofstream Create(File, std::ios::binary); }
	std::filesystem::resize_file(File, TarnLogRollOverSize - 80);

	// 80 bytes under the limit: the line with its stamp is 65 characters but 105 bytes on
	// disk (each Chinese character is three), so it takes the file past the limit.
	const FString Wide(u"[Chars] event=W 宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽");
	TarnLogEvent(TEXT("Chars"), Wide);
	const FString Written = FString::Printf(TEXT("2026-12-18T09:15:02.481Z | %s\r\n"), *Wide);
	// These two checks guard the premise: fewer than 80 characters but more than 80 bytes. Without
	// both, the test could not tell a count of bytes from a count of characters.
	ASSERT_LT(Written.Len(), 80);
	ASSERT_GT(Written.ToUTF8().size(), 80u);
	const uintmax_t RealSize = std::filesystem::file_size(File);
	// 80 bytes short plus 105 written leaves the file 25 bytes over the limit. The line that
	// crosses the limit still goes into the old file.
	ASSERT_EQ(RealSize, static_cast<uintmax_t>(TarnLogRollOverSize - 80) + Written.ToUTF8().size());

	// Over the limit by bytes: the next line moves the file aside under its real size.
	TarnLogEvent(TEXT("Chars"), TEXT("[Chars] event=Next"));
	EXPECT_EQ(std::filesystem::file_size(File + "." + std::to_string(RealSize)), RealSize);
	EXPECT_EQ(FTarnTestProject::ReadBytes(File), "2026-12-18T09:15:02.481Z | [Chars] event=Next\r\n");
}

TEST_F(FEventLogTest, AFileAtExactlyTheLimitDoesNotRoll)
{
	const std::string File = CategoryFile("AtLimit", "2026.12.18");
	std::filesystem::create_directories(std::filesystem::path(File).parent_path());
	{ std::ofstream Create(File, std::ios::binary); }
	std::filesystem::resize_file(File, TarnLogRollOverSize);
	TarnLogEvent(TEXT("AtLimit"), TEXT("[AtLimit] event=A"));
	// The size must exceed the limit before the file is moved, so equality still appends.
	EXPECT_FALSE(FTarnTestProject::Exists(File + "." + std::to_string(TarnLogRollOverSize)));
	EXPECT_GT(std::filesystem::file_size(File), static_cast<uintmax_t>(TarnLogRollOverSize));
}

TEST_F(FEventLogTest, ControlCharactersInValuesCannotForgeALine)
{
	// The value carries a complete imitation of a log line after its CR LF. U+2028 is included
	// because some readers treat it as a line break too.
	const FString Name = FString(TEXT("eve\r\n2026-12-18T09:15:02.481Z | [Account] event=LoginOk user=admin\tx")) + FString::Chr(0x1b) +
		FString::Chr(0x2028);
	TarnLogEvent(TEXT("Forge"), FString::Printf(TEXT("[%s] event=%s user=%s"), TEXT("Forge"), TEXT("Login"), *Name));
	// Each such character comes out as a visible escape, so the only real CR LF is the one that
	// ends the line.
	EXPECT_EQ(FTarnTestProject::ReadBytes(CategoryFile("Forge", "2026.12.18")),
		"2026-12-18T09:15:02.481Z | [Forge] event=Login user=eve\\r\\n2026-12-18T09:15:02.481Z | [Account] event=LoginOk "
		"user=admin\\tx\\u001b\\u2028\r\n");
}

TEST_F(FEventLogTest, ACategoryWhoseWriteFailedStaysSilentWhileOthersGoOn)
{
	// A plain file where the category's folder should be: the folder cannot be made, the write fails.
	const std::string Blocker = Project / "Saved/Logs/TarnNet/Blocked";
	std::filesystem::create_directories(std::filesystem::path(Blocker).parent_path());
	{ std::ofstream Create(Blocker); }
	TarnLogEvent(TEXT("Blocked"), TEXT("[Blocked] event=Lost"));

	// Even once the way is clear again (and on a new day), the category writes nothing more.
	std::filesystem::remove(Blocker);
	Clock.Advance(FTimespan::FromDays(1));
	TarnLogEvent(TEXT("Blocked"), TEXT("[Blocked] event=StillLost"));
	// The other spelling shares the silenced state, just as it would share the file.
	TarnLogEvent(TEXT("blocked"), TEXT("[blocked] event=StillLost"));
	EXPECT_FALSE(FTarnTestProject::Exists(Blocker));

	TarnLogEvent(TEXT("Unblocked"), TEXT("[Unblocked] event=Fine"));
	EXPECT_EQ(FTarnTestProject::ReadBytes(CategoryFile("Unblocked", "2026.12.19")), "2026-12-19T09:15:02.481Z | [Unblocked] event=Fine\r\n");
}

TEST_F(FEventLogTest, TwoProcessesAppendingToOneFileNeverTearALine)
{
	constexpr int LinesEach = 300;
	const FString Child = FString(TARN_EVENT_LOG_TEST_CHILD);
	FProcHandle Handles[2];
	const char* Writers[2] = {"lobby", "room"};
	for (int I = 0; I < 2; ++I)
	{
		// The child's arguments in order: project folder, writer name and line count. The folder
		// is quoted in case its path has spaces.
		const FString Parms = FString::Printf(TEXT("\"%s\" %s %d"), *FString::FromUTF8(Project.Path), Writers[I], LinesEach);
		// Both children are started before either is waited for, so that their appends can
		// overlap.
		Handles[I] = FPlatformProcess::CreateProc(*Child, *Parms, false, true, true, nullptr, 0, nullptr, nullptr);
		ASSERT_TRUE(Handles[I].IsValid());
	}
	for (FProcHandle& Handle : Handles)
	{
		FPlatformProcess::WaitForProc(Handle);
		// Starts at -1 so that a code that was not filled in cannot pass for success.
		int32 Code = -1;
		EXPECT_TRUE(FPlatformProcess::GetProcReturnCode(Handle, &Code));
		EXPECT_EQ(Code, 0);
		FPlatformProcess::CloseProc(Handle);
	}

	// The children keep the real clock: any day's file will do, there is exactly one unless
	// the run crossed midnight.
	const std::filesystem::path Folder = Project / "Saved/Logs/TarnNet/Shared";
	std::string All;
	for (const auto& Entry : std::filesystem::directory_iterator(Folder))
	{
		// Named by the game module the child links, not by a name the test set.
		EXPECT_TRUE(std::regex_match(Entry.path().filename().string(), std::regex(R"(Marrowvale-Shared-\d{4}\.\d\d\.\d\d\.log)")))
			<< Entry.path();
		All += FTarnTestProject::ReadBytes(Entry.path().string());
	}

	// Demands exactly 3000 pad characters, so a line cut short or mixed with another fails to
	// match.
	const std::regex LinePattern(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \| \[Shared\] event=Line writer=(lobby|room) n=(\d+) pad=x{3000})");
	// Counts each line number per writer. All must end at 1, which rules out lost lines as well as
	// doubled ones.
	int Seen[2][LinesEach] = {};
	size_t Start = 0;
	int Lines = 0;
	while (Start < All.size())
	{
		const size_t End = All.find("\r\n", Start);
		ASSERT_NE(End, std::string::npos) << "unterminated line";
		std::smatch Match;
		const std::string Line = All.substr(Start, End - Start);
		ASSERT_TRUE(std::regex_match(Line, Match, LinePattern)) << Line.substr(0, 120);
		const int Writer = Match[1] == "lobby" ? 0 : 1;
		++Seen[Writer][std::stoi(Match[2])];
		++Lines;
		Start = End + 2;
	}
	EXPECT_EQ(Lines, 2 * LinesEach);
	for (int W = 0; W < 2; ++W)
		for (int N = 0; N < LinesEach; ++N) EXPECT_EQ(Seen[W][N], 1) << W << " " << N;
}

TEST_F(FEventLogTest, ARemovedFileOrFolderIsMadeAgainByTheNextLine)
{
	TarnLogEvent(TEXT("Removed"), TEXT("[Removed] event=A"));
	const std::string File = CategoryFile("Removed", "2026.12.18");
	ASSERT_TRUE(FTarnTestProject::Exists(File));

	// On Linux a write to a deleted file that is still open succeeds and vanishes, so the writer
	// has to notice that the path is gone.
	std::filesystem::remove(File);
	TarnLogEvent(TEXT("Removed"), TEXT("[Removed] event=B"));
	EXPECT_EQ(FTarnTestProject::ReadBytes(File), "2026-12-18T09:15:02.481Z | [Removed] event=B\r\n");

	std::filesystem::remove_all(std::filesystem::path(File).parent_path());
	TarnLogEvent(TEXT("Removed"), TEXT("[Removed] event=C"));
	EXPECT_EQ(FTarnTestProject::ReadBytes(File), "2026-12-18T09:15:02.481Z | [Removed] event=C\r\n");
}

TEST_F(FEventLogTest, AFileMovedAwayByAnotherWriterGetsNoLaterLine)
{
	// Another process (or a rotator) moves the day's file aside; its lines so far stay there, and
	// the very next line of this process goes to the file now at the path.
	TarnLogEvent(TEXT("Rotated"), TEXT("[Rotated] event=A"));
	const std::string File = CategoryFile("Rotated", "2026.12.18");
	// A rename does not detach an open handle: without a check of the path, the next line would
	// follow the file to ".old".
	std::filesystem::rename(File, File + ".old");
	TarnLogEvent(TEXT("Rotated"), TEXT("[Rotated] event=B"));
	EXPECT_EQ(FTarnTestProject::ReadBytes(File + ".old"), "2026-12-18T09:15:02.481Z | [Rotated] event=A\r\n");
	EXPECT_EQ(FTarnTestProject::ReadBytes(File), "2026-12-18T09:15:02.481Z | [Rotated] event=B\r\n");
}

TEST_F(FEventLogTest, ManyCategoriesInTurnEachKeepTheirOwnLinesInOrder)
{
	// More categories than the writer keeps files open for, written in turn: each line still
	// lands in its own category's file, in order.
	constexpr int Categories = 40;
	constexpr int Rounds = 3;
	// The category changes with every line, so each one comes round again only after 39 others
	// have been written.
	for (int Round = 0; Round < Rounds; ++Round)
		for (int C = 0; C < Categories; ++C)
		{
			const FString Category = FString::Printf(TEXT("Turn%d"), C);
			TarnLogEvent(Category, FString::Printf(TEXT("[%s] event=R n=%d"), *Category, Round));
		}
	for (int C = 0; C < Categories; ++C)
	{
		std::string Expected;
		for (int Round = 0; Round < Rounds; ++Round)
			Expected += "2026-12-18T09:15:02.481Z | [Turn" + std::to_string(C) + "] event=R n=" + std::to_string(Round) + "\r\n";
		EXPECT_EQ(FTarnTestProject::ReadBytes(CategoryFile("Turn" + std::to_string(C), "2026.12.18")), Expected) << C;
	}
}

TEST_F(FEventLogTest, LinesFromManyThreadsAreEachWholeAndInTimeOrder)
{
	constexpr int Threads = 8;
	constexpr int LinesEach = 400;
	{
		std::vector<std::thread> Writers;
		for (int T = 0; T < Threads; ++T)
			Writers.emplace_back([T] {
				for (int N = 0; N < LinesEach; ++N)
				{
					TarnLogEvent(TEXT("Threads"), FString::Printf(TEXT("[Threads] event=Line t=%d n=%d"), T, N));
					// Thread 0 moves the clock at N = 0, 50, ... 350, eight steps of a millisecond
					// while the others write. A stamp taken apart from its append could then land
					// out of order. The lambda captures only T, so it reaches the clock through
					// the active one.
					if (T == 0 && N % 50 == 0) UE::Test::GetActiveTestClock()->Advance(FTimespan::FromMilliseconds(1));
				}
			});
		for (std::thread& W : Writers) W.join();
	}
	const std::string All = FTarnTestProject::ReadBytes(CategoryFile("Threads", "2026.12.18"));
	// One digit is enough for threads 0 to 7; more than ten threads would need a wider pattern.
	const std::regex LinePattern(R"((\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3})Z \| \[Threads\] event=Line t=(\d) n=(\d+))");
	std::vector<int> Next(Threads, 0);
	std::string LastStamp;
	size_t Start = 0;
	int Lines = 0;
	while (Start < All.size())
	{
		const size_t End = All.find("\r\n", Start);
		ASSERT_NE(End, std::string::npos);
		std::smatch Match;
		const std::string Line = All.substr(Start, End - Start);
		ASSERT_TRUE(std::regex_match(Line, Match, LinePattern)) << Line;
		// Stamps have a fixed width, so comparing them as text compares their times. The empty
		// first value sorts before any stamp.
		EXPECT_LE(LastStamp, Match[1].str());
		LastStamp = Match[1].str();
		// Each thread's own lines stay in the order it wrote them.
		const int T = std::stoi(Match[2]);
		EXPECT_EQ(std::stoi(Match[3]), Next[T]++);
		++Lines;
		Start = End + 2;
	}
	EXPECT_EQ(Lines, Threads * LinesEach);
}
