// The lobby's handling of its rooms' push lines, on a lobby whose rooms are mock entries.
#include "TarnControlFrame.h"
#include "TarnLobbyTestFixture.h"
#include "TarnPartySubsystem.h"
#include "TarnSessionSubsystem.h"
#include "TarnUnixTime.h"

#include <gtest/gtest.h>

namespace
{
// The form without hyphens is used both in the lines pushed and in the log lines expected.
FString HexPushHandling(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

// Hands lines straight to the session's handler, with no socket and no token between them, so the
// resulting state can be checked as soon as Push returns.
struct FPushLobby : FTarnLobbyFixture
{
	void Push(const FString& Line) { Session->HandlePushLine(Line); }
	FString Health(const FGuid& Id, const TCHAR* State, int32 Players, int32 Version)
	{
		return FString::Printf(TEXT("HEALTH;instance=%s;state=%s;players=%d;version=%d"), *HexPushHandling(Id), State, Players, Version);
	}
};
}

// A report is dropped when its version is lower than the last one taken; an equal version still
// counts.
TEST(TarnPushHandling, HealthAndEventLinesMoveTheInstanceStateAndIgnoreOlderVersions)
{
	FPushLobby L;
	const FGuid Id = L.Spawn();
	ASSERT_EQ(L.Entry(Id).Record.State, ETarnInstanceState::Spawning);

	L.Push(L.Health(Id, TEXT("READY"), 0, 0));
	EXPECT_EQ(L.Entry(Id).Record.State, ETarnInstanceState::Ready);
	EXPECT_TRUE(L.Entry(Id).bPushHealth);
	EXPECT_TRUE(TarnHasLine(L.Lines.Next(), "[Session] event=PushReady instance=" + HexPushHandling(Id).ToUTF8() + " players=0 version=0"));

	// READY on a Ready entry changes nothing.
	L.Push(L.Health(Id, TEXT("READY"), 1, 5));
	// The state stays as it was, but the player count is still taken from the report, and the
	// entry remembers that it has had players.
	EXPECT_EQ(L.Entry(Id).Record.CurrentPlayers, 1);
	EXPECT_TRUE(L.Entry(Id).bHadPlayers);
	// Next returns the lines since its previous call, so the PushReady of the first report,
	// already taken above, does not count here.
	EXPECT_FALSE(TarnHasLine(L.Lines.Next(), "[Session] event=PushReady"));

	// Version 4 after 5 is an older report; 5 again is taken.
	L.Push(L.Health(Id, TEXT("PLAYING"), 2, 4));
	EXPECT_EQ(L.Entry(Id).Record.State, ETarnInstanceState::Ready);
	// The late report is dropped whole: its count of 2 players is ignored along with its state.
	EXPECT_EQ(L.Entry(Id).Record.CurrentPlayers, 1);
	L.Push(FString::Printf(TEXT("EVENT;instance=%s;state=PLAYING;version=5;reason=start"), *HexPushHandling(Id)));
	EXPECT_EQ(L.Entry(Id).Record.State, ETarnInstanceState::Playing);
	EXPECT_TRUE(L.Entry(Id).bPlayed);
	EXPECT_TRUE(TarnHasLine(L.Lines.Next(), "[Session] event=PushEvent instance=" + HexPushHandling(Id).ToUTF8() + " to=PLAYING reason=start version=5"));

	// Planted by hand so that the reset to -1 can be seen when the room goes back to Ready.
	L.Entry(Id).EmptySince = 12.0;
	L.Push(L.Health(Id, TEXT("READY"), 0, 6));
	EXPECT_EQ(L.Entry(Id).Record.State, ETarnInstanceState::Ready);
	EXPECT_EQ(L.Entry(Id).EmptySince, -1.0);

	// Lines the lobby cannot place are dropped.
	const FTarnInstanceRecord Before = L.Entry(Id).Record;
	for (const FString& Bad : {FString(TEXT("HEALTH")), FString(TEXT("HEALTH;instance=nothex;state=PLAYING")),
			 FString::Printf(TEXT("HEALTH;instance=%s;state=PLAYING;version=9"), *HexPushHandling(FGuid(1, 2, 3, 4))),
			 FString::Printf(TEXT("SHOUT;instance=%s;state=PLAYING;version=9"), *HexPushHandling(Id))})
		L.Push(Bad);
	EXPECT_EQ(L.Entry(Id).Record.State, Before.State);
}

TEST(TarnPushHandling, ResultsAreRecordedOnceAndFallBackToTheInstanceId)
{
	FPushLobby L;
	const FGuid Id = L.Spawn();
	// A key already in this set would make the first push count as a duplicate.
	L.Session->SettlementJournal.RecordedMatchIds.Empty();
	const FGuid Match(9, 9, 9, 9);
	const FString Line = FString::Printf(TEXT("RESULT;instance=%s;match=%s;winner=1;rated=1;changes=+12"), *HexPushHandling(Id), *HexPushHandling(Match));
	L.Push(Line);
	// The same match again: the duplicate counter moves and the settlement counter does not.
	L.Push(Line);
	EXPECT_EQ(L.Session->SettlementCount, 1);
	EXPECT_EQ(L.Session->DuplicateSettlementCount, 1);
	EXPECT_EQ(L.Entry(Id).Record.LastWinnerTeam, 1);
	EXPECT_TRUE(L.Entry(Id).Record.bLastRated);
	const std::vector<std::string> Lines = L.Lines.Next();
	EXPECT_TRUE(TarnHasLine(Lines, "[Session] event=SettlementRecorded match=" + HexPushHandling(Match).ToUTF8() + " instance=" + HexPushHandling(Id).ToUTF8() + " winner=1 rated=1 changes=+12"));
	EXPECT_TRUE(TarnHasLine(Lines, "[Session] event=SettlementDuplicate match=" + HexPushHandling(Match).ToUTF8()));

	// With no match field and no match held by the room, the instance id becomes the key. That key
	// is new, so the result counts as the second settlement.
	L.Push(FString::Printf(TEXT("RESULT;instance=%s;winner=0;rated=0"), *HexPushHandling(Id)));
	EXPECT_EQ(L.Entry(Id).LastResultKey, HexPushHandling(Id));
	EXPECT_FALSE(L.Entry(Id).Record.bLastRated);
	EXPECT_EQ(L.Session->SettlementCount, 2);
}

// Between the line's own match id and the instance id there is a middle step: the match assigned
// to the room. Only that id leads to the parties that have to be released.
TEST(TarnPushHandling, AResultWithoutAMatchIdReturnsThePartiesOfTheRoomsMatchAndFreesTheRoom)
{
	FPushLobby L;
	const FGuid Id = L.Spawn();
	L.Tick(0.1);
	const FGuid Match(0x51, 0x52, 0x53, 0x54);
	// From here the room holds Match, which the result line below leaves out.
	ASSERT_TRUE(L.Session->AssignMatchToInstance(Id, Match));
	UTarnPartySubsystem* Parties = UTarnPartySubsystem::GetForGameInstance(L.Session->GetGameInstance());
	ASSERT_NE(Parties, nullptr);
	// Placed directly in the subsystem's map, already in the match, so no lobby flow has to run
	// first.
	FTarnParty& Party = Parties->Parties.Add(FGuid(0x61, 0, 0, 0));
	Party.PartyId = FGuid(0x61, 0, 0, 0);
	Party.State = ETarnPartyState::InMatch;
	Party.MatchId = Match;
	L.Push(FString::Printf(TEXT("RESULT;instance=%s;winner=0;rated=1"), *HexPushHandling(Id)));
	EXPECT_EQ(Parties->Parties[FGuid(0x61, 0, 0, 0)].State, ETarnPartyState::Idle) << "no party stays in a match that ended";
	EXPECT_EQ(L.Entry(Id).LastResultKey, HexPushHandling(Match));
	EXPECT_FALSE(L.Entry(Id).HeldMatchId.IsValid()) << "the room takes the next match";
}

TEST(TarnPushHandling, TheReconnectRegistryKeepsEntriesUntilReconnectedOrExpired)
{
	FPushLobby L;
	const FGuid Room(0xA, 0, 0, 1);
	const FGuid P(0xB, 0, 0, 1);
	const FGuid Q(0xB, 0, 0, 2);
	FGuid Found;
	// expires=0 never ends; a zero player is ignored.
	L.Push(FString::Printf(TEXT("DISCONNECT;instance=%s;player=%s;expires=0;token=T"), *HexPushHandling(Room), *HexPushHandling(P)));
	// Text that is not hex gives a zero player id, and the count stays at 1.
	L.Push(FString::Printf(TEXT("DISCONNECT;instance=%s;player=nothex;expires=0"), *HexPushHandling(Room)));
	EXPECT_EQ(L.Session->ReconnectCount, 1);
	EXPECT_TRUE(TarnHasLine(L.Lines.Next(), "[Session] event=ReconnectRegistered player=" + HexPushHandling(P).ToUTF8() + " instance=" + HexPushHandling(Room).ToUTF8() + " expires=0"));
	ASSERT_TRUE(L.Session->FindReconnectEntry(P, Found));
	EXPECT_EQ(Found, Room);
	// Asked twice because a lookup must not use up a live entry.
	EXPECT_TRUE(L.Session->FindReconnectEntry(P, Found));

	// An expiry in the past is found once as expired and removed.
	L.Push(FString::Printf(TEXT("DISCONNECT;instance=%s;player=%s;expires=%lld"), *HexPushHandling(Room), *HexPushHandling(Q), static_cast<long long>(TarnNowUnixSeconds() - 5)));
	EXPECT_FALSE(L.Session->FindReconnectEntry(Q, Found));
	EXPECT_FALSE(L.Session->ReconnectEntries.Contains(Q));

	// The entry has expires=0 and would never lapse by itself; this line is what removes it.
	L.Push(FString::Printf(TEXT("RECONNECTED;instance=%s;player=%s;expired=1"), *HexPushHandling(Room), *HexPushHandling(P)));
	EXPECT_FALSE(L.Session->FindReconnectEntry(P, Found));
}

TEST(TarnPushHandling, FieldLookupsIgnoreCaseAndWhereTheySearch)
{
	TArray<FString> Parts;
	// Gives three parts: instance=A, Mode=1v1 and mode=2v2. In a real push line the first part is
	// the verb, which is why the push lookup starts at the second.
	FString(TEXT("instance=A;Mode=1v1;mode=2v2")).ParseIntoArray(Parts, TEXT(";"), true);
	// The push form skips the first part; the line form searches it too.
	EXPECT_EQ(TarnFindPushField(Parts, TEXT("instance")), FString());
	// Both spellings match when case is ignored, and the earlier one wins: 1v1, not 2v2.
	EXPECT_EQ(TarnFindPushField(Parts, TEXT("MODE")), FString(TEXT("1v1")));
	EXPECT_EQ(TarnFindLineField(TEXT("instance=A;Mode=1v1"), TEXT("instance")), FString(TEXT("A")));
	EXPECT_EQ(TarnFindLineField(TEXT("instance=A"), TEXT("match")), FString());
}
