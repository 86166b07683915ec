/*
 * Calls the matcher's queue operations directly on a test clock, and compares both the state they
 * leave and the exact log lines they write: joining, cancelling, dodge penalties, expiry and
 * failed ready checks. FQueueFixture supplies the world, the matcher and players made by hand.
 * FMatchLog hands out each line once, so a test has to read the log between steps whose lines it
 * wants apart. The last test needs only the settings.
 */
#include "Misc/TestClock.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include <gtest/gtest.h>

namespace
{
// The queue's lines on the test clock's day.
struct FMatchLog
{
	// Lines already in that day's log when the object is made are not counted as new.
	size_t Seen = TarnEventLines("Match", "2025.01.01").size();
	// The lines written since the last call.
	std::vector<std::string> Next()
	{
		std::vector<std::string> All = TarnEventLines("Match", "2025.01.01");
		// The min keeps the start inside the vector should the log have become shorter; the result
		// is then empty.
		std::vector<std::string> New(All.begin() + static_cast<std::ptrdiff_t>(std::min(Seen, All.size())), All.end());
		Seen = All.size();
		return New;
	}
};

struct FQueueFixture
{
	FQueueFixture() { TarnSharedTestProject(); }
	// Every call makes a new controller with a new state, so two calls with one Id stand for one
	// player on two connections.
	ATarnPlayerController* Player(uint32 Id, int32 Elo = 1000)
	{
		ATarnPlayerController* Controller = World.World->SpawnActor<ATarnPlayerController>();
		ATarnPlayerState* State = World.World->SpawnActor<ATarnPlayerState>();
		State->TarnPlayerId = FGuid(Id, 0, 0, 0);
		State->Elo = Elo;
		Controller->PlayerState = State;
		return Controller;
	}
	UE::Test::FTestClock Clock;
	FTarnWorldFixture World;
	// Needs World, so it must stay declared after it: members are built in this order.
	UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::GetForGameInstance(World.GameInstance);
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	FMatchLog Log;
};

// Searching backwards from position 0 allows a match only at the start of the line.
bool StartsWith(const std::string& Line, const std::string& Prefix) { return Line.rfind(Prefix, 0) == 0; }
}

TEST(TarnMatchQueue, EnqueueRefusesByControllerAndBuildsTheEntry)
{
	FQueueFixture F;
	ATarnPlayerController* A = F.Player(1, 1234);
	ATarnPlayerController* ASecondConnection = F.Player(1);
	F.World.World->SpawnActor<ATarnPlayerController>();
	// No party and a rating of 0: the matcher makes up a party id and takes 1234 from the player
	// state.
	ASSERT_TRUE(F.Matcher->Enqueue(A, TEXT("1v1"), FGuid(), 0, false));
	// Another mode from the same controller is refused; another controller of the same player is not.
	EXPECT_FALSE(F.Matcher->Enqueue(A, TEXT("2v2"), FGuid(), 0, false));
	EXPECT_TRUE(F.Matcher->Enqueue(ASecondConnection, TEXT("1v1"), FGuid(7, 0, 0, 0), 1500, true));
	EXPECT_FALSE(F.Matcher->Enqueue(nullptr, TEXT("1v1"), FGuid(), 0, false));
	ASSERT_EQ(F.Matcher->GetQueueCount(), 2);

	// A reference into the queue's array: use it only until the next join or cancel changes the
	// queue.
	const FTarnQueueEntry& First = F.Matcher->Queue[0];
	EXPECT_EQ(First.PlayerId, FGuid(1, 0, 0, 0));
	EXPECT_EQ(First.Elo, 1234);
	EXPECT_EQ(First.PartySize, 1);
	EXPECT_EQ(First.Team, -1);
	EXPECT_TRUE(First.PartyId.IsValid());
	EXPECT_TRUE(First.TraceId.IsValid());
	EXPECT_DOUBLE_EQ(First.EnqueuedAt, FPlatformTime::Seconds());
	const FTarnQueueEntry& Second = F.Matcher->Queue[1];
	EXPECT_EQ(Second.PartyId, FGuid(7, 0, 0, 0));
	EXPECT_EQ(Second.Elo, 1500);
	EXPECT_TRUE(Second.bFullPartyTeam);
	EXPECT_NE(First.TraceId, Second.TraceId);

	const std::vector<std::string> Lines = F.Log.Next();
	// Join, refusal, join. The null controller was refused without a line.
	ASSERT_EQ(Lines.size(), 3u);
	const std::string Trace = TCHAR_TO_UTF8(*First.TraceId.ToString(EGuidFormats::Digits));
	const std::string Party = TCHAR_TO_UTF8(*First.PartyId.ToString(EGuidFormats::Short));
	EXPECT_EQ(Lines[0], "[Match] event=QueueJoin trace=" + Trace + " player=" + TCHAR_TO_UTF8(*A->GetName()) + " mode=1v1 teamSize=1 party=" + Party +
							" allowBots=1 elo=1234 queue=1");
	EXPECT_EQ(Lines[1], "[Match] event=MatchRejected player=" + std::string(TCHAR_TO_UTF8(*A->GetName())) + " reason=alreadyQueued");
	EXPECT_TRUE(StartsWith(Lines[2], "[Match] event=QueueJoin")) << Lines[2];

	// Cancelling removes the controller's entry and keeps the rest in order.
	EXPECT_TRUE(F.Matcher->CancelQueue(A));
	// A second cancel finds nothing and writes nothing, so one QueueCancel line is expected below;
	// its queue=1 counts who is left.
	EXPECT_FALSE(F.Matcher->CancelQueue(A));
	ASSERT_EQ(F.Matcher->GetQueueCount(), 1);
	EXPECT_EQ(F.Log.Next(), (std::vector<std::string>{"[Match] event=QueueCancel player=" + std::string(TCHAR_TO_UTF8(*A->GetName())) + " queue=1"}));
}

TEST(TarnMatchQueue, DodgeDeadlineBlocksUntilItsMomentAndTheCooldownHasAFloor)
{
	FQueueFixture F;
	TTarnScopedValue<bool> Penalty(F.Settings->bEnableDodgePenalty, true);
	TTarnScopedValue<float> Cooldown(F.Settings->DodgeCooldownSeconds, 0.f);
	ATarnPlayerController* A = F.Player(5);
	F.Matcher->ApplyDodgePenalty(FGuid(5, 0, 0, 0));
	// An invalid id is ignored: the log below has one line, for player 5.
	F.Matcher->ApplyDodgePenalty(FGuid());
	// The configured cooldown of 0 counts as 1 s.
	EXPECT_DOUBLE_EQ(F.Matcher->DodgeDeadlines.FindChecked(FGuid(5, 0, 0, 0)), FPlatformTime::Seconds() + 1.0);
	EXPECT_EQ(F.Log.Next(), (std::vector<std::string>{"[Match] event=DodgePenalty player=00000005000000000000000000000000 cooldown=1s"}));

	EXPECT_FALSE(F.Matcher->Enqueue(A, TEXT("1v1"), FGuid(), 0, false));
	EXPECT_EQ(F.Log.Next(), (std::vector<std::string>{"[Match] event=QueueBlocked player=" + std::string(TCHAR_TO_UTF8(*A->GetName())) + " reason=dodge_cooldown remain=1s"}));
	// A deadline equal to now passes.
	F.Clock.AdvanceSeconds(1.0);
	EXPECT_TRUE(F.Matcher->Enqueue(A, TEXT("1v1"), FGuid(), 0, false));

	// Switched off, nothing is recorded.
	F.Settings->bEnableDodgePenalty = false;
	F.Matcher->ApplyDodgePenalty(FGuid(6, 0, 0, 0));
	EXPECT_FALSE(F.Matcher->DodgeDeadlines.Contains(FGuid(6, 0, 0, 0)));
}

TEST(TarnMatchQueue, ExpiryRemovesOnlyEntriesPastTheMaximumWait)
{
	FQueueFixture F;
	// A maximum wait below 5 s counts as 5 s.
	TTarnScopedValue<float> MaxWait(F.Settings->MatchMaxWaitSeconds, 2.f);
	ATarnPlayerController* Old = F.Player(1);
	F.Clock.AdvanceSeconds(0.1);
	ATarnPlayerController* Young = F.Player(2);
	ASSERT_TRUE(F.Matcher->Enqueue(Old, TEXT("1v1"), FGuid(), 0, false));
	ASSERT_TRUE(F.Matcher->Enqueue(Young, TEXT("1v1"), FGuid(), 0, false));
	// Both joined at the same moment; moving the first back by 0.1 s makes it wait 5.1 s against
	// 5.0 s.
	F.Matcher->Queue[0].EnqueuedAt -= 0.1;
	F.Log.Next();
	const size_t Errors = TarnEventLines("Assign", "2025.01.01").size();

	F.Clock.AdvanceSeconds(5.0);
	F.Matcher->ExpireQueue();
	// The young one has waited exactly 5 s and stays.
	ASSERT_EQ(F.Matcher->GetQueueCount(), 1);
	EXPECT_EQ(F.Matcher->Queue[0].Controller.Get(), Young);
	EXPECT_EQ(F.Log.Next(), (std::vector<std::string>{"[Match] event=QueueTimeout player=" + std::string(TCHAR_TO_UTF8(*Old->GetName())) + " waited=5.1s"}));
	const std::vector<std::string> Assign = TarnEventLines("Assign", "2025.01.01");
	ASSERT_EQ(Assign.size(), Errors + 1);
	EXPECT_EQ(Assign.back(), "[Assign] event=Failed code=6001 MatchTimeout message=match timeout");
}

TEST(TarnMatchQueue, FailReadyCheckForAnUnknownMatchWritesNothing)
{
	FQueueFixture F;
	// Neither a match the matcher does not know nor an invalid id may leave a line.
	F.Matcher->FailReadyCheck(FGuid(9, 0, 0, 0), 6007, TEXT("ready check timeout"));
	F.Matcher->FailReadyCheck(FGuid(), 6007, TEXT("ready check timeout"));
	EXPECT_TRUE(F.Log.Next().empty());
	// Puts a ready check in place by hand; failing it must remove the entry and log the match
	// once.
	F.Matcher->ReadyCheckPlayers.Add(FGuid(9, 0, 0, 0), {F.Player(1)});
	F.Matcher->FailReadyCheck(FGuid(9, 0, 0, 0), 6007, TEXT("ready check timeout"));
	EXPECT_TRUE(F.Matcher->ReadyCheckPlayers.IsEmpty());
	EXPECT_EQ(F.Log.Next(), (std::vector<std::string>{"[Match] event=MatchRejected match=00000009000000000000000000000000 reason=readyCheckFailed code=6007 ReadyTimeout"}));
}

TEST(TarnMatchQueue, TeamSizeOfTheFirstMatchingModeAtLeastOne)
{
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	FTarnModeConfig Pairs, Zero, Later;
	Pairs.Mode = TEXT("2v2");
	Pairs.TeamSize = 2;
	Zero.Mode = TEXT("Solo");
	Zero.TeamSize = 0;
	Later.Mode = TEXT("2V2");
	Later.TeamSize = 5;
	TTarnScopedValue<TArray<FTarnModeConfig>> Modes(Settings->ModeConfigs, TArray<FTarnModeConfig>{Pairs, Zero, Later});
	// Names match without regard to case and the first hit wins, so 2V2 gives 2 and not the later
	// 5. A size of 0 and an unknown mode both give 1.
	EXPECT_EQ(Settings->GetTeamSizeForMode(TEXT("2V2")), 2);
	EXPECT_EQ(Settings->GetTeamSizeForMode(TEXT("solo")), 1);
	EXPECT_EQ(Settings->GetTeamSizeForMode(TEXT("5v5")), 1);
}
