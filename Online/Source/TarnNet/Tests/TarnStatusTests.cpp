// The lobby's status dump over a real instance table.
#include "TarnNetModule.h"
#include "TarnSessionSubsystem.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "Misc/TestClock.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(TarnStatus, TheSnapshotListsEveryRecordClosedOnesIncluded)
{
	UE::Test::FTestClock Clock(FDateTime(2027, 1, 11, 10, 0, 0));
	TarnSharedTestProject();
	FTarnWorldFixture Fixture;
	Fixture.World->SetNetMode(NM_DedicatedServer);
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance);
	// 0x00112233... in the short form: the bytes big-endian, URL-safe Base64 without fill.
	const FGuid Ready(0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF);
	FTarnRoomInstance& A = Session->RoomInstances.Add(Ready, FTarnRoomInstance(0.0, true, true));
	A.Record.InstanceId = Ready;
	A.Record.State = ETarnInstanceState::Ready;
	A.Record.Pid = 4242;
	A.Record.GamePort = 7801;
	A.Record.HealthPort = 7901;
	A.Record.ReservedPlayers = 1;
	A.Record.Mode = TEXT("1v1");
	A.Record.MapPackage = TEXT("/Game/Maps/PlotMap");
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
	const std::vector<std::string> Expected = {
		"[Status] event=Snapshot netmode=1 instances=2 queue=0",
		"[Status] event=Instance id=ABEiM0RVZneImaq7zN3u_w state=Ready reason=None pid=4242 game=7801 health=7901 players=0+1/2 mode=1v1 "
		"map=/Game/Maps/PlotMap age=12s winner=-1 rated=0",
		"[Status] event=Instance id=AAAAAQAAAAIAAAADAAAABA state=Closed reason=EmptyRoom pid=0 game=0 health=0 players=0+0/4 mode=2v2 map= age=0s "
		"winner=1 rated=1",
	};
	EXPECT_EQ(Lines, Expected);
	TarnLogStatusSnapshot(nullptr);
	EXPECT_EQ(TarnEventLines("Status", "2027.01.11").size(), Expected.size());
}

TEST(TarnStatus, DebugAssignWithoutAMapReportsTheSpawnError)
{
	UE::Test::FTestClock Clock(FDateTime(2027, 1, 12, 10, 0, 0));
	TarnSharedTestProject();
	FTarnWorldFixture Fixture;
	Fixture.World->SetNetMode(NM_DedicatedServer);
	TarnDebugAssign({}, Fixture.World);
	TarnDebugAssign({TEXT("3v3")}, Fixture.World);
	const std::vector<std::string> Lines = TarnEventLines("Session", "2027.01.12");
	const std::string Error = "error=房间地图未配置：给模式配地图池，或在 Project Settings -> TarnNet 里填全局房间地图";
	EXPECT_NE(std::find(Lines.begin(), Lines.end(), "[Session] event=DebugAssignFailed mode=1v1 " + Error), Lines.end());
	EXPECT_NE(std::find(Lines.begin(), Lines.end(), "[Session] event=DebugAssignFailed mode=3v3 " + Error), Lines.end());
	EXPECT_TRUE(UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance)->RoomInstances.IsEmpty());
}
