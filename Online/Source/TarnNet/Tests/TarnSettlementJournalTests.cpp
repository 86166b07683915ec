#include "TarnSettlementJournal.h"
#include "TarnTestProject.h"

#include "Misc/TestClock.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>

TEST(TarnSettlementJournal, LoadKeepsWellFormedLinesAndCountsDistinctKeys)
{
	FTarnTestProject& Project = TarnSharedTestProject();
	UE::Test::FTestClock Clock(FDateTime(2026, 12, 18, 8, 0, 0));
	const std::string File = Project / "Saved/TarnNet/Settlements.log";
	std::filesystem::remove(File);

	FTarnSettlementJournal Journal;
	Journal.JournalLines.Add(TEXT("left over"));
	Journal.Load();
	EXPECT_EQ(Journal.JournalPath.ToUTF8(), File);
	EXPECT_EQ(Journal.JournalLines.Num(), 0);

	std::filesystem::create_directories(Project / "Saved/TarnNet");
	{
		std::ofstream Out(File, std::ios::binary);
		Out << "M1|I1|0|1|A:+16|1766044800\r\n"
			   "no separator here\r\n"
			   "\r\n"
			   "m1|I2|1|0||1766044801\r\n"
			   "OnlyKey|\r\n";
	}
	Journal.Load();
	ASSERT_EQ(Journal.JournalLines.Num(), 3);
	EXPECT_EQ(Journal.JournalLines[0].ToUTF8(), "M1|I1|0|1|A:+16|1766044800");
	EXPECT_EQ(Journal.JournalLines[2].ToUTF8(), "OnlyKey|");
	// Keys compare ignoring case: M1 and m1 are one key.
	EXPECT_EQ(Journal.RecordedMatchIds.Num(), 2);
	EXPECT_TRUE(Journal.JournaledMatchKeys.Contains(TEXT("onlykey")));
	// "OnlyKey|" has no second separator, so it names no instance.
	EXPECT_EQ(Journal.JournaledInstanceIds.Num(), 2);
	EXPECT_TRUE(Journal.JournaledInstanceIds.Contains(TEXT("i2")));

	const std::string Log = FTarnTestProject::ReadBytes(Project / "Saved/Logs/TarnNet/Session/Marrowvale-Session-2026.12.18.log");
	const std::string Expected = "2026-12-18T08:00:00.000Z | [Session] event=SettlementJournalLoaded count=2 path=" + File + "\r\n";
	ASSERT_GE(Log.size(), Expected.size());
	EXPECT_EQ(Log.substr(Log.size() - Expected.size()), Expected);
	EXPECT_NE(Log.find("count=0 path="), std::string::npos);
}

// The file reader takes off one byte-order mark; any more would stay in the first key, which
// would then match no result the rooms send and lose a mark on the next rewrite.
TEST(TarnSettlementJournal, ByteOrderMarksAtTheHeadOfTheFileAreNoPartOfTheFirstKey)
{
	FTarnTestProject& Project = TarnSharedTestProject();
	const std::string File = Project / "Saved/TarnNet/Settlements.log";
	std::filesystem::create_directories(Project / "Saved/TarnNet");
	const std::string Bom = "\xEF\xBB\xBF";
	for (int Marks = 0; Marks <= 3; ++Marks)
	{
		std::string Head;
		for (int I = 0; I < Marks; ++I) Head += Bom;
		std::ofstream(File, std::ios::binary) << Head << "M1|I1|0|1||1766044800\r\n" << Bom << "M2|I2|0|1||1766044801\r\n";
		FTarnSettlementJournal Journal;
		Journal.Load();
		ASSERT_EQ(Journal.JournalLines.Num(), 2) << Marks << " marks";
		EXPECT_EQ(Journal.JournalLines[0].ToUTF8(), "M1|I1|0|1||1766044800") << Marks << " marks";
		EXPECT_TRUE(Journal.RecordedMatchIds.Contains(TEXT("M1"))) << Marks << " marks";
		EXPECT_TRUE(Journal.JournaledMatchKeys.Contains(TEXT("M1"))) << Marks << " marks";
		// Further on it is no mark, but the recorder takes it off the keys it is sent: no key
		// starts with one.
		EXPECT_EQ(Journal.JournalLines[1].ToUTF8(), "M2|I2|0|1||1766044801") << Marks << " marks";
		EXPECT_TRUE(Journal.JournaledMatchKeys.Contains(TEXT("M2"))) << Marks << " marks";
	}
	std::filesystem::remove(File);
}
