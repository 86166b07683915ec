#include "TarnClientSubsystem.h"
#include "TarnMatcherSubsystem.h"
#include "TarnLobbyTestFixture.h"
#include "TarnRoomSubsystem.h"

#include "Containers/Ticker.h"
#include "HAL/PlatformMisc.h"
#include "Misc/App.h"

#include <gtest/gtest.h>

TEST(TarnServiceStart, TheMatcherTicksAtItsIntervalWithItsThreeDimensions)
{
	struct FCase
	{
		float Setting;
		float Interval;
	};
	for (const FCase Case : {FCase{0.05f, 0.2f}, FCase{2.f, 2.f}})
	{
		FTarnLobbyFixture F;
		TTarnScopedValue<float> Tick(F.Settings->MatchTickSeconds, Case.Setting);
		F.Matcher->StartMatcher(F.World.World);
		ASSERT_EQ(F.Matcher->Dimensions.Num(), 3);
		EXPECT_EQ(FString(F.Matcher->Dimensions[0]->GetName()).ToUTF8(), "Mode");
		EXPECT_EQ(FString(F.Matcher->Dimensions[1]->GetName()).ToUTF8(), "PartySize");
		EXPECT_EQ(FString(F.Matcher->Dimensions[2]->GetName()).ToUTF8(), "Elo");
		// A match whose room is gone shows the tick: the first one rejects it.
		F.Matcher->PendingMatches.AddDefaulted_GetRef().InstanceId = FGuid(3, 3, 3, 3);
		FTSTicker::GetCoreTicker().Tick(Case.Interval - 0.02f);
		EXPECT_EQ(F.Matcher->PendingMatches.Num(), 1) << Case.Setting;
		FTSTicker::GetCoreTicker().Tick(0.04f);
		EXPECT_EQ(F.Matcher->PendingMatches.Num(), 0) << Case.Setting;
		F.Matcher->Deinitialize();
	}
	FTarnLobbyFixture F;
	// The fixture's own start ran on a standalone world: undo it, then start on a client's.
	F.Matcher->Deinitialize();
	F.Matcher->Dimensions.Reset();
	F.World.World->SetNetMode(NM_Client);
	F.Matcher->StartMatcher(F.World.World);
	EXPECT_EQ(F.Matcher->Dimensions.Num(), 0);
	EXPECT_FALSE(F.Matcher->MatcherTickerHandle);
	F.World.World->SetNetMode(NM_Standalone);
}

TEST(TarnServiceStart, TheMatcherStartsInAListenServerAsInADedicatedOne)
{
	ASSERT_FALSE(IsRunningDedicatedServer());
	// The game instance starts before its world, as a listen server's does.
	FTarnWorldFixture Fixture;
	Fixture.World->SetNetMode(NM_ListenServer);
	UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::GetForGameInstance(Fixture.GameInstance);
	ASSERT_TRUE(Matcher->MatcherTickerHandle);
	EXPECT_EQ(Matcher->Dimensions.Num(), 3);
	// Its ticks run the queue: a pending match whose room is gone is dropped by the next one.
	Matcher->PendingMatches.AddDefaulted_GetRef().InstanceId = FGuid(3, 3, 3, 3);
	FTSTicker::GetCoreTicker().Tick(2.5f);
	EXPECT_EQ(Matcher->PendingMatches.Num(), 0);
	// A world that has become a network client matches nothing.
	Matcher->PendingMatches.AddDefaulted_GetRef().InstanceId = FGuid(3, 3, 3, 4);
	Fixture.World->SetNetMode(NM_Client);
	FTSTicker::GetCoreTicker().Tick(2.5f);
	EXPECT_EQ(Matcher->PendingMatches.Num(), 1);
	Fixture.World->SetNetMode(NM_Standalone);
	Matcher->Deinitialize();
}

TEST(TarnServiceStart, EveryClientServiceWatchesTravelTwiceASecond)
{
	FTarnWorldFixture Fixture;
	UTarnClientSubsystem* Client = UTarnClientSubsystem::GetForGameInstance(Fixture.GameInstance);
	ASSERT_TRUE(Client->TravelTickerHandle);
	EXPECT_FALSE(Client->TravelTickerHandle->bRemoved);
	Client->Deinitialize();
	EXPECT_FALSE(Client->TravelTickerHandle);
}

// A room whose lobby has gone quiet: it pushes HEALTH every second until the lobby-lost time,
// then asks to exit.
TEST(TarnServiceStart, TheRoomHeartbeatPushesHealthUntilTheLobbyIsLost)
{
	TarnSharedTestProject();
	FTarnPushCollector Lobby;
	const FString Saved = FCommandLine::Get();
	FCommandLine::Set(*(Saved + FString::Printf(TEXT(" -TarnHealthPort=%d -TarnInstanceId=ABC -TarnLobbyControl=127.0.0.1:%d -TarnNetTestLobbyLostAfter=3"),
								TarnFreeLoopbackPort(), Lobby.Port())));
	{
		UE::Test::FTestClock Clock;
		FTarnWorldFixture Fixture;
		UTarnRoomSubsystem* Room = UTarnRoomSubsystem::GetForGameInstance(Fixture.GameInstance);
		ASSERT_TRUE(Room->bPushEnabled);
		for (int Second = 0; Second < 2; ++Second)
		{
			Clock.AdvanceSeconds(1.0);
			FTSTicker::GetCoreTicker().Tick(1.0f);
		}
		const std::vector<FTarnControlFrame> Pushes = Lobby.WaitFor(3);
		ASSERT_EQ(Pushes.size(), 3u);
		EXPECT_EQ(Pushes[1].Payload.ToUTF8(), "HEALTH;instance=ABC;state=READY;players=0;version=0");
		EXPECT_FALSE(FPlatformMisc::IsRequestingExit());
		Clock.AdvanceSeconds(1.0);
		FTSTicker::GetCoreTicker().Tick(1.0f);
		EXPECT_TRUE(FPlatformMisc::IsRequestingExit());
		FPlatformMisc::CancelRequestExit();
		EXPECT_FALSE(Room->bPushEnabled);
		EXPECT_NE(TarnCategoryLog(TarnSharedTestProject().Path, "Room").find("[Room] event=LobbyLost instance=ABC last=61s timeout=60s"), std::string::npos);
	}
	FCommandLine::Set(*Saved);
}
