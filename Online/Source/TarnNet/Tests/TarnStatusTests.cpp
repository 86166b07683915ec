// The lobby's status dump over a real instance table.
#include "TarnNetModule.h"
#include "TarnNetSettings.h"
#include "TarnSessionSubsystem.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "HAL/PlatformProcess.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Misc/TestClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

TEST(TarnStatus, TheSnapshotListsEveryRecordClosedOnesIncluded)
{
	// Each test in this group sets the clock to a day of its own and passes that day to
	// TarnEventLines, so the exact line counts below do not mix with lines logged by the other
	// tests.
	UE::Test::FTestClock Clock(FDateTime(2027, 1, 11, 10, 0, 0));
	TarnSharedTestProject();
	FTarnWorldFixture Fixture;
	Fixture.World->SetNetMode(NM_DedicatedServer);
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance);
	// 0x00112233... in the short form: the bytes big-endian, URL-safe Base64 without fill.
	const FGuid Ready(0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF);
	// All writes through A come before the second Add, because a growing map may move its entries
	// and leave the reference dangling.
	FTarnRoomInstance& A = Session->RoomInstances.Add(Ready, FTarnRoomInstance(0.0, true, true));
	A.Record.InstanceId = Ready;
	A.Record.State = ETarnInstanceState::Ready;
	A.Record.Pid = 4242;
	A.Record.GamePort = 7801;
	A.Record.HealthPort = 7901;
	A.Record.ReservedPlayers = 1;
	A.Record.Mode = TEXT("1v1");
	A.Record.MapPackage = TEXT("/Game/Maps/PlotMap");
	// Twelve seconds before now gives age=12s in the expected line. The second room gets no spawn
	// time and prints age=0s.
	A.Record.SpawnedAt = FDateTime::UtcNow() - FTimespan::FromSeconds(12);
	const FGuid Closed(1, 2, 3, 4);
	FTarnRoomInstance& B = Session->RoomInstances.Add(Closed, FTarnRoomInstance(0.0, false, true));
	B.Record.InstanceId = Closed;
	B.Record.State = ETarnInstanceState::Closed;
	B.Record.CloseReason = ETarnCloseReason::EmptyRoom;
	B.Record.LastWinnerTeam = 1;
	B.Record.bLastRated = true;
	B.Record.Mode = TEXT("2v2");
	B.Record.MaxPlayers = 4;

	TarnLogStatusSnapshot(Fixture.World);
	const std::vector<std::string> Lines = TarnEventLines("Status", "2027.01.11");
	// The sixteen id bytes need 22 Base64 characters once the two fill characters are left off. In
	// players=0+1/2 the 1 is ReservedPlayers and the 2 is the maximum, which the first room leaves
	// at its default; the second room sets it to 4 and prints 0+0/4. The header line counts both
	// rooms, the closed one included.
	const std::vector<std::string> Expected = {
		"[Status] event=Snapshot netmode=1 instances=2 queue=0",
		"[Status] event=Instance id=ABEiM0RVZneImaq7zN3u_w state=Ready reason=None pid=4242 game=7801 health=7901 players=0+1/2 mode=1v1 "
		"map=/Game/Maps/PlotMap age=12s winner=-1 rated=0",
		"[Status] event=Instance id=AAAAAQAAAAIAAAADAAAABA state=Closed reason=EmptyRoom pid=0 game=0 health=0 players=0+0/4 mode=2v2 map= age=0s "
		"winner=1 rated=1",
	};
	EXPECT_EQ(Lines, Expected);
	// A null world logs nothing and does not crash, so the day's line count stays the same.
	TarnLogStatusSnapshot(nullptr);
	EXPECT_EQ(TarnEventLines("Status", "2027.01.11").size(), Expected.size());
}

TEST(TarnStatus, DebugAssignWithoutAMapReportsTheSpawnError)
{
	UE::Test::FTestClock Clock(FDateTime(2027, 1, 12, 10, 0, 0));
	TarnSharedTestProject();
	FTarnWorldFixture Fixture;
	Fixture.World->SetNetMode(NM_DedicatedServer);
	// With no argument the mode falls back to 1v1, as the first expected line shows; the second
	// call names its mode.
	TarnDebugAssign({}, Fixture.World);
	TarnDebugAssign({TEXT("3v3")}, Fixture.World);
	const std::vector<std::string> Lines = TarnEventLines("Session", "2027.01.12");
	const std::string Error = "error=房间地图未配置：给模式配地图池，或在 Project Settings -> TarnNet 里填全局房间地图";
	EXPECT_NE(std::find(Lines.begin(), Lines.end(), "[Session] event=DebugAssignFailed mode=1v1 " + Error), Lines.end());
	EXPECT_NE(std::find(Lines.begin(), Lines.end(), "[Session] event=DebugAssignFailed mode=3v3 " + Error), Lines.end());
	// A failed assignment must not leave a half-made room in the table.
	EXPECT_TRUE(UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance)->RoomInstances.IsEmpty());
}

namespace
{
// Writes the entry straight into the table, so a test can have a room in any state without
// spawning one. The returned reference holds until the next insertion into the map.
FTarnRoomInstance& AddRoom(UTarnSessionSubsystem* Session, const FGuid& Id, ETarnInstanceState State)
{
	FTarnRoomInstance& Entry = Session->RoomInstances.Add(Id, FTarnRoomInstance(0.0, false, true));
	Entry.Record.InstanceId = Id;
	Entry.Record.State = State;
	return Entry;
}

// The exports are written in the background: the file's text once it is there, else empty.
std::string AwaitFile(const FString& Path)
{
	FString Text;
	// Up to 300 tries 10 ms apart, about three seconds in all. A file that does not turn up gives
	// an empty text, so the caller's comparison fails instead of the test hanging.
	for (int32 Try = 0; Try < 300 && !FFileHelper::LoadFileToString(Text, *Path); ++Try) FPlatformProcess::Sleep(0.01f);
	return Text.ToUTF8();
}

size_t CountLines(const std::vector<std::string>& Lines, const std::string& Needle)
{
	// Counts lines that contain the needle anywhere. Callers end the event name with a space so
	// that a longer name with the same beginning does not match.
	return static_cast<size_t>(std::count_if(Lines.begin(), Lines.end(), [&](const std::string& L) { return L.find(Needle) != std::string::npos; }));
}
}

TEST(TarnMetrics, ASnapshotCountsTheTableAndTheCountersInBothDocuments)
{
	UE::Test::FTestClock Clock(FDateTime(2027, 1, 13, 10, 0, 0, 250));
	TarnSharedTestProject();
	// This is the class's default object, shared by the whole process, so the changes go through
	// scoped values instead of plain assignments.
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	// An absolute directory is used as it stands.
	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("tarn_metrics_" + std::to_string(FPlatformProcess::GetCurrentProcessId()));
	// Process ids are reused, and a file left by an earlier run could satisfy the wait below
	// before this run has written anything.
	std::filesystem::remove_all(Dir);
	TTarnScopedValue<FString> ExportDir(Settings->MetricsExportDir, FString::FromUTF8(Dir.string()));
	TTarnScopedValue<ETarnMetricsFormat> Format(Settings->MetricsFormat, ETarnMetricsFormat::Both);
	TTarnScopedValue<float> Interval(Settings->MetricsIntervalSeconds, 0.2f);
	FTarnWorldFixture Fixture;
	Fixture.World->SetNetMode(NM_DedicatedServer);
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance);
	AddRoom(Session, FGuid(1, 0, 0, 1), ETarnInstanceState::Spawning);
	AddRoom(Session, FGuid(1, 0, 0, 2), ETarnInstanceState::Ready);
	AddRoom(Session, FGuid(1, 0, 0, 3), ETarnInstanceState::Closed);
	// A player with a null controller still counts, which is where activeSessions 1 comes from.
	Session->ControllersByPlayer.Add(FGuid(2, 0, 0, 1), nullptr);
	Session->SettlementCount = 4;
	Session->DuplicateSettlementCount = 1;
	Session->MissingSettlements = 2;
	Session->ReconnectCount = 3;

	Session->TickMetrics();
	// Of the three rooms, the spawning and the ready one make up instances 2, while the closed one
	// is counted apart. The 250 ms of the test clock appear in the timestamp.
	const std::string Json = "{\"timestamp\":\"2027-01-13T10:00:00.250Z\",\"queue\":0,\"instances\":2,\"closed\":1,\"ready\":1,\"playing\":0,\"spawning\":1,"
							 "\"activeSessions\":1,\"settlements\":4,\"duplicates\":1,\"missing\":2,\"reconnects\":3}";
	const std::string Prom = "# TYPE tarn_queue gauge\ntarn_queue 0\n# TYPE tarn_instances gauge\ntarn_instances 2\n"
							 "# TYPE tarn_instances_closed gauge\ntarn_instances_closed 1\n# TYPE tarn_instances_ready gauge\ntarn_instances_ready 1\n"
							 "# TYPE tarn_instances_playing gauge\ntarn_instances_playing 0\n# TYPE tarn_instances_spawning gauge\ntarn_instances_spawning 1\n"
							 "# TYPE tarn_active_sessions gauge\ntarn_active_sessions 1\n# TYPE tarn_settlements counter\ntarn_settlements 4\n"
							 "# TYPE tarn_settlement_duplicates counter\ntarn_settlement_duplicates 1\n"
							 "# TYPE tarn_settlement_missing counter\ntarn_settlement_missing 2\n# TYPE tarn_reconnects counter\ntarn_reconnects 3\n";
	EXPECT_EQ(Session->GetMetricsJson().ToUTF8(), Json);
	EXPECT_EQ(Session->GetMetricsPrometheus().ToUTF8(), Prom);
	EXPECT_EQ(AwaitFile(FString::FromUTF8((Dir / "metrics.json").string())), Json);
	EXPECT_EQ(AwaitFile(FString::FromUTF8((Dir / "metrics.prom").string())), Prom);
	const std::vector<std::string> Lines = TarnEventLines("Session", "2027.01.13");
	EXPECT_NE(std::find(Lines.begin(), Lines.end(),
				  "[Session] event=MetricsSnapshot queue=0 instances=2 closed=1 ready=1 playing=0 spawning=1 activeSessions=1 settlements=4 duplicates=1 "
				  "missing=2 reconnects=3"),
		Lines.end());
	EXPECT_NE(std::find(Lines.begin(), Lines.end(), "[Session] event=MetricsExported dir=" + Dir.string() + " format=2 json=1 prom=1"), Lines.end());

	// An interval under a second still waits a second. These snapshots write no files.
	TTarnScopedValue<ETarnMetricsFormat> NoFiles(Settings->MetricsFormat, static_cast<ETarnMetricsFormat>(3));
	// After 0.5 s the configured 0.2 s has passed but the one-second minimum has not, so the count
	// stays at 1. The next half second reaches the minimum and brings the second snapshot.
	Clock.AdvanceSeconds(0.5);
	Session->TickMetrics();
	EXPECT_EQ(CountLines(TarnEventLines("Session", "2027.01.13"), "event=MetricsSnapshot "), 1u);
	Clock.AdvanceSeconds(0.5);
	Session->TickMetrics();
	EXPECT_EQ(CountLines(TarnEventLines("Session", "2027.01.13"), "event=MetricsSnapshot "), 2u);
	std::filesystem::remove_all(Dir);
}

TEST(TarnMetrics, TheFormatChoosesTheFilesBelowTheSavedDirectory)
{
	UE::Test::FTestClock Clock(FDateTime(2027, 1, 14, 10, 0, 0));
	TarnSharedTestProject();
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	TTarnScopedValue<FString> ExportDir(Settings->MetricsExportDir, TEXT("TarnNet/MetricsFormatTest"));
	const FString Dir = FPaths::ProjectSavedDir() / TEXT("TarnNet/MetricsFormatTest");
	std::filesystem::remove_all(Dir.ToUTF8());
	FTarnWorldFixture Fixture;
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance);
	struct FCase
	{
		uint8 Format;
		const char* Flags;
		bool bJson, bProm;
	};
	const FCase Cases[] = {{3, "json=0 prom=0", false, false}, {1, "json=0 prom=1", false, true}, {0, "json=1 prom=0", true, false}};
	for (const FCase& Case : Cases)
	{
		TTarnScopedValue<ETarnMetricsFormat> Format(Settings->MetricsFormat, static_cast<ETarnMetricsFormat>(Case.Format));
		std::filesystem::remove_all(Dir.ToUTF8());
		// Calls the export directly with two short texts, so neither the interval nor the room
		// table plays a part.
		Session->ExportMetrics(TEXT("{}"), TEXT("t 1\n"));
		const std::vector<std::string> Lines = TarnEventLines("Session", "2027.01.14");
		// The log of this day grows with each case, so the newest line is the one that belongs to
		// this export.
		EXPECT_EQ(Lines.back(), "[Session] event=MetricsExported dir=" + Dir.ToUTF8() + " format=" + std::to_string(Case.Format) + " " + Case.Flags);
		// Nothing was scheduled for a file left out, so it cannot appear later.
		const auto Expect = [&](const TCHAR* Name, bool bWritten, const std::string& Text) {
			const FString Path = Dir / Name;
			if (bWritten) EXPECT_EQ(AwaitFile(Path), Text) << int(Case.Format);
			else EXPECT_FALSE(std::filesystem::exists(Path.ToUTF8())) << int(Case.Format);
		};
		// Waiting for a file that is due also means its background write has landed before the
		// next case clears the folder.
		Expect(TEXT("metrics.json"), Case.bJson, "{}");
		Expect(TEXT("metrics.prom"), Case.bProm, "t 1\n");
	}
	std::filesystem::remove_all(Dir.ToUTF8());
}
