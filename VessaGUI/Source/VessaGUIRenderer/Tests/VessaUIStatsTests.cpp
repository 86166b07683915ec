/*
 * Feeds counters and stage times into FVessaUIStats and checks, line by line, the text that the
 * VessaUI.Stats console command prints from them. The numbers are process-wide and each report
 * starts them again, so the first test prints and discards one report before it counts anything.
 * The second test formats a snapshot it filled by hand, then looks up the command's help and
 * switches vessagui.DumpMaterialDraws on and off.
 */
#include "VessaUIStats.h"

#include "CoreGlobals.h"
#include "HAL/IConsoleManager.h"
#include "Misc/StringOutputDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
std::string RunStats()
{
	FStringOutputDevice Out;
	EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(TEXT("VessaUI.Stats"), Out, nullptr));
	return TCHAR_TO_UTF8(*Out);
}

// The two leading spaces and the one after the name are part of the search, so a name that merely
// begins a longer one is not found. The result is empty when the name is absent.
std::string LineOf(const std::string& Report, const std::string& Name)
{
	const size_t At = Report.find("  " + Name + " ");
	if (At == std::string::npos) return {};
	return Report.substr(At, Report.find('\n', At) - At);
}
}

TEST(VessaUIStats, ReportsPerFrameSinceTheLastReportAndStartsAgain)
{
	RunStats();
	// Frames are the difference in GFrameCounter, so four pass here without an engine loop: 10 ms
	// / 4 = 2.5 ms, and 10 batches / 4 = 2.5.
	GFrameCounter += 4;
	FVessaUIStats::AddCounter(EVessaUIStatCounter::BatchesRecorded, 10);
	for (int Run = 0; Run < 4; ++Run) FVessaUIStats::AddStageTime(EVessaUIStatStage::ManagerTick, 2'500'000);	// 10 ms in all
	// Each index is one past the end: counters run from 0 to 26 and stages from 0 to 4.
	FVessaUIStats::AddCounter(27, 1000);
	FVessaUIStats::AddStageTime(5, 1000);

	const std::string Report = RunStats();
	EXPECT_EQ(Report.rfind("VessaGUI over 4 frame(s):\n", 0), 0u) << Report;
	EXPECT_EQ(LineOf(Report, "ManagerTick"), "  ManagerTick         2.500 ms/frame  (4 run(s))");
	EXPECT_EQ(LineOf(Report, "CanvasUpdate"), "  CanvasUpdate        0.000 ms/frame  (0 run(s))");
	EXPECT_EQ(LineOf(Report, "BatchesRecorded"), "  BatchesRecorded                2.5 /frame  (10 in all)");
	EXPECT_EQ(LineOf(Report, "BackdropCopies"), "  BackdropCopies                 0.0 /frame  (0 in all)") << "index 27 is ignored";
	// 1 title + 5 stages + 27 counters, each ended by a line break.
	EXPECT_EQ(std::count(Report.begin(), Report.end(), '\n'), 33 + 1) << "the output device ends the text once more";

	// GFrameCounter now stands still, so the rates cover zero frames and must print as 0.0, while
	// the total of 6 still shows.
	FVessaUIStats::AddCounter(EVessaUIStatCounter::VerticesRecorded, 6);
	const std::string Second = RunStats();
	EXPECT_EQ(Second.rfind("VessaGUI over 0 frame(s):\n", 0), 0u) << Second;
	EXPECT_EQ(LineOf(Second, "ManagerTick"), "  ManagerTick         0.000 ms/frame  (0 run(s))") << "stage 5 is ignored and the report reset";
	EXPECT_EQ(LineOf(Second, "VerticesRecorded"), "  VerticesRecorded               0.0 /frame  (6 in all)");
	EXPECT_EQ(LineOf(Second, "BatchesRecorded"), "  BatchesRecorded                0.0 /frame  (0 in all)");
}

TEST(VessaUIStats, TotalsPrintSignedAndTheCommandIsRegisteredWithItsHelp)
{
	FVessaUIStats::FSnapshot Snapshot;
	// All 64 bits set, which the report prints as the signed value -1.
	Snapshot.Counters[3] = ~0ull;
	const std::string Report = TCHAR_TO_UTF8(*FVessaUIStats::FormatReport(Snapshot));
	EXPECT_EQ(LineOf(Report, "UploadedBytes"), "  UploadedBytes                  0.0 /frame  (-1 in all)");

	IConsoleObject* Command = IConsoleManager::Get().FindConsoleObject(TEXT("VessaUI.Stats"));
	ASSERT_NE(Command, nullptr);
	EXPECT_EQ(FString(Command->GetHelp()), FString(TEXT("Prints what VessaGUI's frames cost since the last VessaUI.Stats -- milliseconds per frame for each stage, and what was drawn and uploaded -- and starts counting again.")));
	IConsoleVariable* Dump = IConsoleManager::Get().FindConsoleVariable(TEXT("vessagui.DumpMaterialDraws"));
	ASSERT_NE(Dump, nullptr);
	EXPECT_FALSE(VessaUIDumpMaterialDraws());
	Dump->Set(TEXT("1"));
	EXPECT_TRUE(VessaUIDumpMaterialDraws());
	// The variable outlives the test, so it goes back to off.
	Dump->Set(TEXT("0"));
}
