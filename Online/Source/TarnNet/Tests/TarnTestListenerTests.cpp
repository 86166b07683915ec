#include "TarnEventDelegates.h"
#include "TarnTestListener.h"
#include "TarnTestProject.h"

#include "Misc/TestClock.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

TEST(TarnTestListener, BoundHandlersWriteTheSelfTestLines)
{
	FTarnTestProject& Project = TarnSharedTestProject();
	UE::Test::FTestClock Clock(FDateTime(2026, 12, 18, 6, 0, 0));
	UTarnTestListener* Listener = NewObject<UTarnTestListener>();
	FTarnOnGameStart OnGameStart;
	FTarnOnInstanceStateChanged OnInstanceStateChanged;
	FTarnOnMatchFound OnMatchFound;
	OnGameStart.AddDynamic(Listener, &UTarnTestListener::HandleGameStart);
	OnInstanceStateChanged.AddDynamic(Listener, &UTarnTestListener::HandleInstanceState);
	OnMatchFound.AddDynamic(Listener, &UTarnTestListener::HandleMatchFound);

	const FGuid Id(0xA, 0xB, 0xC, 0xD);
	OnGameStart.Broadcast(Id, 4);
	OnInstanceStateChanged.Broadcast(Id, ETarnInstanceState::Ready, ETarnCloseReason::None);
	OnInstanceStateChanged.Broadcast(Id, static_cast<ETarnInstanceState>(9), ETarnCloseReason::GameFinished);
	OnMatchFound.Broadcast(Id, TEXT("2v2"));

	EXPECT_EQ(FTarnTestProject::ReadBytes(Project / "Saved/Logs/TarnNet/SelfTest/Marrowvale-SelfTest-2026.12.18.log"),
		"2026-12-18T06:00:00.000Z | [SelfTest] event=EventGameStart match=0000000A0000000B0000000C0000000D players=4\r\n"
		"2026-12-18T06:00:00.000Z | [SelfTest] event=EventState instance=0000000A0000000B0000000C0000000D state=Ready reason=None\r\n"
		"2026-12-18T06:00:00.000Z | [SelfTest] event=EventState instance=0000000A0000000B0000000C0000000D state= reason=GameFinished\r\n"
		"2026-12-18T06:00:00.000Z | [SelfTest] event=EventMatchFound match=0000000A0000000B0000000C0000000D mode=2v2\r\n");
}
