#include "Misc/CommandLine.h"
#include "Misc/TestClock.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPartySubsystem.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnTestModes.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include <gtest/gtest.h>

namespace
{
std::string HexPartyMatch(const FGuid& Id) { return TCHAR_TO_UTF8(*Id.ToString(EGuidFormats::Digits)); }
std::string HexPartyMatch(uint32 Id) { return HexPartyMatch(FGuid(Id, 0, 0, 0)); }

// A lobby world with a "2v2" and a "3v3" mode; each player is connected with an id and a rating.
struct FStartFixture
{
	FStartFixture() { TarnSharedTestProject(); }
	ATarnPlayerController* Player(uint32 Id, int32 Elo = 1000)
	{
		ATarnPlayerController* Controller = World.World->SpawnActor<ATarnPlayerController>();
		ATarnPlayerState* State = World.World->SpawnActor<ATarnPlayerState>();
		State->TarnPlayerId = FGuid(Id, 0, 0, 0);
		State->TarnDisplayName = FString::Printf(TEXT("Player%u"), Id);
		State->Elo = Elo;
		Controller->PlayerState = State;
		// Admitted, as a login does: the party service finds only the world's own controllers.
		World.World->AddController(Controller);
		return Controller;
	}
	// A party of the players (the first leads), each joined and the joiners ready; its mode set.
	FGuid Party(std::initializer_list<ATarnPlayerController*> Players, const TCHAR* Mode = TEXT("2v2"), bool bReady = true)
	{
		FString Reason;
		const ATarnPlayerController* Leader = *Players.begin();
		EXPECT_TRUE(Parties->CreateParty(const_cast<ATarnPlayerController*>(Leader), Reason));
		const FGuid PartyId = Parties->GetPartyIdForPlayer(Leader->GetTarnPlayerState()->TarnPlayerId);
		for (ATarnPlayerController* Member : Players)
		{
			if (Member == Leader) continue;
			EXPECT_TRUE(Parties->JoinParty(Member, PartyId, Reason));
			if (bReady)
			{
				EXPECT_TRUE(Parties->SetMemberReady(Member->GetTarnPlayerState()->TarnPlayerId, true, Reason));
			}
		}
		EXPECT_TRUE(Parties->SetPartyMode(Leader->GetTarnPlayerState()->TarnPlayerId, Mode, Reason));
		return PartyId;
	}
	const FTarnParty& Of(const FGuid& PartyId) { return Parties->Parties.FindChecked(PartyId); }
	// The lines of a category written since the last call for it.
	std::vector<std::string> Lines(const std::string& Category)
	{
		std::vector<std::string> All = TarnEventLines(Category, "2025.01.01");
		size_t& Seen = Category == "Party" ? SeenParty : Category == "Match" ? SeenMatch : SeenAssign;
		std::vector<std::string> New(All.begin() + static_cast<std::ptrdiff_t>(std::min(Seen, All.size())), All.end());
		Seen = All.size();
		return New;
	}
	UE::Test::FTestClock Clock;
	FTarnWorldFixture World;
	UTarnPartySubsystem* Parties = UTarnPartySubsystem::GetForGameInstance(World.GameInstance);
	UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::GetForGameInstance(World.GameInstance);
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	TTarnScopedValue<TArray<FTarnModeConfig>> Modes{Settings->ModeConfigs, TArray<FTarnModeConfig>{TarnTestMode(TEXT("2v2"), 2), TarnTestMode(TEXT("3v3"), 3)}};
	TTarnScopedValue<int32> Spread{Settings->PartyMaxEloSpread, 0};
	TTarnScopedValue<ETarnPartyEloMode> Ranked{Settings->PartyMatchEloMode, ETarnPartyEloMode::Max};
	TTarnScopedValue<ETarnPartyEloMode> Casual{Settings->PartyCasualEloMode, ETarnPartyEloMode::Average};
	size_t SeenParty = TarnEventLines("Party", "2025.01.01").size();
	size_t SeenMatch = TarnEventLines("Match", "2025.01.01").size();
	size_t SeenAssign = TarnEventLines("Assign", "2025.01.01").size();
};
}

TEST(TarnPartyStart, RefusalsInTheirOrderLeaveThePartyIdleAndUnqueued)
{
	struct FCase
	{
		const char* Name;
		std::function<FGuid(FStartFixture&)> Arrange; // returns the caller's id
		std::string Reason;
	};
	const FCase Cases[] = {
		{"no party", [](FStartFixture& F) { F.Player(1); return FGuid(1, 0, 0, 0); }, "not_in_party"},
		{"not idle", [](FStartFixture& F) {
			 const FGuid P = F.Party({F.Player(1), F.Player(2)});
			 F.Parties->Parties[P].State = ETarnPartyState::InMatch;
			 return FGuid(1, 0, 0, 0);
		 }, "party_not_idle"},
		{"a member, not the leader", [](FStartFixture& F) { F.Party({F.Player(1), F.Player(2)}); return FGuid(2, 0, 0, 0); }, "not_leader"},
		{"alone, before any team size", [](FStartFixture& F) { F.Party({F.Player(1)}, TEXT("nosuchmode")); return FGuid(1, 0, 0, 0); }, "party_too_small"},
		{"two in a mode without a configuration", [](FStartFixture& F) { F.Party({F.Player(1), F.Player(2)}, TEXT("1v1")); return FGuid(1, 0, 0, 0); },
			"party_too_large_for_mode"},
		{"a member not ready", [](FStartFixture& F) { F.Party({F.Player(1), F.Player(2)}, TEXT("2v2"), false); return FGuid(1, 0, 0, 0); },
			"member_not_ready:" + HexPartyMatch(2)},
		{"spread above the limit", [](FStartFixture& F) {
			 F.Settings->PartyMaxEloSpread = 100;
			 F.Party({F.Player(1, 1000), F.Player(2, 1101)});
			 return FGuid(1, 0, 0, 0);
		 }, "party_elo_spread:101>100"},
		{"a member offline", [](FStartFixture& F) {
			 const FGuid P = F.Party({F.Player(1), F.Player(2)});
			 FTarnPartyMember Gone;
			 Gone.PlayerId = FGuid(3, 0, 0, 0);
			 F.Parties->Parties[P].Members.Add(Gone);
			 F.Parties->PartyByPlayer.Add(Gone.PlayerId, P);
			 FString Ignored;
			 F.Parties->SetPartyMode(FGuid(1, 0, 0, 0), TEXT("3v3"), Ignored);
			 F.Parties->Parties[P].Members[2].bReady = true;
			 return FGuid(1, 0, 0, 0);
		 }, "member_offline:" + HexPartyMatch(3)},
		{"a member already queued alone", [](FStartFixture& F) {
			 ATarnPlayerController* B = F.Player(2);
			 F.Party({F.Player(1), B});
			 EXPECT_TRUE(F.Matcher->Enqueue(B, TEXT("1v1"), FGuid(), 0, false));
			 return FGuid(1, 0, 0, 0);
		 }, "enqueue_failed"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FStartFixture F;
		const FGuid Caller = Case.Arrange(F);
		F.Lines("Party");
		FString Reason = TEXT("stale");
		EXPECT_FALSE(F.Parties->StartPartyMatch(Caller, Reason));
		EXPECT_EQ(TCHAR_TO_UTF8(*Reason), Case.Reason);
		// Nobody is left in the queue, also not the member who had queued alone.
		EXPECT_EQ(F.Matcher->GetQueueCount(), 0);
		if (Case.Reason != "party_not_idle")
		{
			for (const auto& Pair : F.Parties->Parties) EXPECT_EQ(Pair.Value.State, ETarnPartyState::Idle);
		}
		// Only a start that got as far as the rating wrote its quality line.
		const std::vector<std::string> Lines = F.Lines("Party");
		const bool bRated = Case.Reason.rfind("member_offline", 0) == 0 || Case.Reason == "enqueue_failed";
		ASSERT_EQ(Lines.size(), bRated ? 1u : 0u);
		if (bRated)
		{
			EXPECT_EQ(Lines[0].rfind("[Party] event=PartyMatchQuality ", 0), 0u);
		}
	}
}

TEST(TarnPartyStart, QueuesEveryMemberWithThePartysRatingAndPool)
{
	struct FCase
	{
		const char* Name;
		bool bRanked;
		ETarnPartyEloMode CasualMode;
		const TCHAR* Mode;
		int32 Elo;
		const char* Pool;
	};
	const FCase Cases[] = {
		{"ranked: the highest", true, ETarnPartyEloMode::Average, TEXT("2v2"), 1020, "full"},
		{"casual: the average", false, ETarnPartyEloMode::Average, TEXT("2v2"), 1000, "full"},
		{"casual weighted", false, ETarnPartyEloMode::Weighted, TEXT("2v2"), 1014, "full"},
		{"smaller than a team", true, ETarnPartyEloMode::Average, TEXT("3v3"), 1020, "mixed"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FStartFixture F;
		F.Settings->PartyCasualEloMode = Case.CasualMode;
		F.Settings->PartyMaxEloSpread = 40;
		ATarnPlayerController* A = F.Player(1, 980);
		ATarnPlayerController* B = F.Player(2, 1020);
		const FGuid P = F.Party({A, B}, Case.Mode);
		FString Reason;
		ASSERT_TRUE(F.Parties->SetPartyRanked(FGuid(1, 0, 0, 0), Case.bRanked, Reason));
		F.Lines("Party");
		ASSERT_TRUE(F.Parties->StartPartyMatch(FGuid(1, 0, 0, 0), Reason)) << TCHAR_TO_UTF8(*Reason);
		EXPECT_TRUE(Reason.IsEmpty());

		const bool bFull = std::string(Case.Pool) == "full";
		EXPECT_EQ(F.Of(P).State, ETarnPartyState::Queued);
		EXPECT_EQ(F.Of(P).EffectiveElo, Case.Elo);
		EXPECT_EQ(F.Of(P).bFullPartyTeam, bFull);
		ASSERT_EQ(F.Matcher->GetQueueCount(), 2);
		for (int32 I = 0; I < 2; ++I)
		{
			const FTarnQueueEntry& Entry = F.Matcher->Queue[I];
			EXPECT_EQ(Entry.Controller.Get(), I == 0 ? A : B);
			EXPECT_EQ(Entry.PartyId, P);
			EXPECT_EQ(Entry.Elo, Case.Elo);
			EXPECT_EQ(Entry.Mode, Case.Mode);
			EXPECT_EQ(Entry.bFullPartyTeam, bFull);
		}
		const std::string Party = HexPartyMatch(P);
		const std::string Mode = TCHAR_TO_UTF8(Case.Mode);
		const std::vector<std::string> Lines = F.Lines("Party");
		ASSERT_GE(Lines.size(), 3u);
		EXPECT_EQ(Lines[0], "[Party] event=PartyMatchQuality party=" + Party + " mode=" + Mode + " ranked=" + (Case.bRanked ? "1" : "0") +
								" size=2 effectiveElo=" + std::to_string(Case.Elo) + " minElo=980 maxElo=1020 pool=" + Case.Pool);
		EXPECT_EQ(Lines[1], "[Party] event=QueueStarted party=" + Party + " mode=" + Mode + " size=2 eloMode=party");
		EXPECT_EQ(Lines[2], "[Party] event=StateChanged party=" + Party + " state=Queued mode=" + Mode + " size=2");
	}
}

TEST(TarnPartyStart, TheRatingStaysWhenALaterCheckFails)
{
	FStartFixture F;
	ATarnPlayerController* B = F.Player(2, 1020);
	const FGuid P = F.Party({F.Player(1, 980), B});
	F.Matcher->Enqueue(B, TEXT("2v2"), FGuid(), 0, false);
	FString Reason;
	EXPECT_FALSE(F.Parties->StartPartyMatch(FGuid(1, 0, 0, 0), Reason));
	EXPECT_EQ(Reason, TEXT("enqueue_failed"));
	EXPECT_EQ(F.Of(P).EffectiveElo, 1020);
	EXPECT_TRUE(F.Of(P).bFullPartyTeam);
	EXPECT_EQ(F.Of(P).State, ETarnPartyState::Idle);
	// The spread limit equal to the spread lets the start through.
	F.Settings->PartyMaxEloSpread = 40;
	EXPECT_TRUE(F.Parties->StartPartyMatch(FGuid(1, 0, 0, 0), Reason)) << TCHAR_TO_UTF8(*Reason);
}

TEST(TarnPartyMatch, BeginMarksEachPartyOnceAndTheReturnMakesOnlyTheLeaderReady)
{
	FStartFixture F;
	ATarnPlayerController* A = F.Player(1);
	ATarnPlayerController* B = F.Player(2);
	ATarnPlayerController* Solo = F.Player(3);
	const FGuid P = F.Party({A, B});
	const FGuid MatchId(0xAB, 0, 0, 0);
	F.Lines("Party");
	EXPECT_TRUE(F.Parties->BeginPartyMatches(MatchId, {A, Solo, B, nullptr}));
	EXPECT_EQ(F.Of(P).State, ETarnPartyState::InMatch);
	EXPECT_EQ(F.Of(P).MatchId, MatchId);
	for (const FTarnPartyMember& Member : F.Of(P).Members)
	{
		EXPECT_TRUE(Member.bInMatch);
		EXPECT_FALSE(Member.bReady);
	}
	// Each connected member's client hears the party and then its state (the calls run here).
	const std::string Party = HexPartyMatch(P);
	const std::string Update = "[Party] event=ClientUpdated party=" + Party + " leader=" + HexPartyMatch(1) + " members=2 state=";
	EXPECT_EQ(F.Lines("Party"), (std::vector<std::string>{"[Party] event=MatchStarted party=" + Party + " match=" + HexPartyMatch(MatchId), Update + "3", Update + "3",
									"[Party] event=ClientState party=" + Party + " state=3", "[Party] event=ClientState party=" + Party + " state=3"}));
	// Nobody of a party: nothing marked.
	EXPECT_FALSE(F.Parties->BeginPartyMatches(MatchId, {Solo}));

	FString Reason;
	EXPECT_FALSE(F.Parties->ReturnPartyFromMatch(P, FGuid(0xCD, 0, 0, 0), Reason));
	EXPECT_EQ(Reason, TEXT("match_mismatch"));
	EXPECT_FALSE(F.Parties->ReturnPartyFromMatch(FGuid(0xEE, 0, 0, 0), MatchId, Reason));
	EXPECT_EQ(Reason, TEXT("party_not_found"));
	EXPECT_EQ(F.Of(P).State, ETarnPartyState::InMatch);
	EXPECT_TRUE(F.Lines("Party").empty());

	EXPECT_FALSE(F.Parties->ReturnPartiesFromMatch(FGuid(0xCD, 0, 0, 0)));
	EXPECT_TRUE(F.Parties->ReturnPartiesFromMatch(MatchId));
	EXPECT_EQ(F.Of(P).State, ETarnPartyState::Idle);
	EXPECT_EQ(F.Of(P).MatchId, MatchId);
	EXPECT_TRUE(F.Of(P).Members[0].bReady);
	EXPECT_FALSE(F.Of(P).Members[1].bReady);
	EXPECT_FALSE(F.Of(P).Members[1].bInMatch);
	const std::string Returned = "[Party] event=ClientReturned party=" + Party + " match=" + HexPartyMatch(MatchId);
	const std::string Idle = "[Party] event=ClientState party=" + Party + " state=0";
	EXPECT_EQ(F.Lines("Party"), (std::vector<std::string>{"[Party] event=Returned party=" + Party + " match=" + HexPartyMatch(MatchId) + " size=2", Update + "0", Update + "0",
									Returned, Idle, Returned, Idle}));
	// A zero match id fits any party.
	EXPECT_TRUE(F.Parties->ReturnPartyFromMatch(P, FGuid(), Reason));
}

TEST(TarnPartyMatch, RematchRequeuesFromAnyStateAndAFailedOneLeavesThePartyIdle)
{
	FStartFixture F;
	ATarnPlayerController* A = F.Player(1);
	ATarnPlayerController* B = F.Player(2);
	const FGuid P = F.Party({A, B});
	FString Reason;
	ASSERT_TRUE(F.Parties->MarkPartyInMatch(P, FGuid(9, 0, 0, 0), Reason));
	EXPECT_FALSE(F.Parties->PartyRematch(FGuid(2, 0, 0, 0), Reason));
	EXPECT_EQ(Reason, TEXT("not_leader"));

	// After the match nobody but the leader is ready, so the rematch's start refuses.
	EXPECT_FALSE(F.Parties->PartyRematch(FGuid(1, 0, 0, 0), Reason));
	EXPECT_EQ(Reason, TEXT("member_not_ready:") + FGuid(2, 0, 0, 0).ToString(EGuidFormats::Digits));
	EXPECT_EQ(F.Of(P).State, ETarnPartyState::Idle);

	ASSERT_TRUE(F.Parties->SetMemberReady(FGuid(2, 0, 0, 0), true, Reason));
	ASSERT_TRUE(F.Parties->StartPartyMatch(FGuid(1, 0, 0, 0), Reason));
	F.Lines("Party");
	// A Queued party leaves the queue and enters it again.
	ASSERT_TRUE(F.Parties->PartyRematch(FGuid(1, 0, 0, 0), Reason)) << TCHAR_TO_UTF8(*Reason);
	EXPECT_EQ(F.Of(P).State, ETarnPartyState::Queued);
	EXPECT_EQ(F.Matcher->GetQueueCount(), 2);
	const std::vector<std::string> Lines = F.Lines("Party");
	ASSERT_GE(Lines.size(), 3u);
	EXPECT_EQ(Lines.front(), "[Party] event=QueueCanceled party=" + HexPartyMatch(P));
	const std::vector<std::string> Last(Lines.end() - 3, Lines.end());
	EXPECT_EQ(Last, (std::vector<std::string>{"[Party] event=RematchStarted party=" + HexPartyMatch(P) + " mode=2v2", "[Party] event=ClientRematch party=" + HexPartyMatch(P),
						"[Party] event=ClientRematch party=" + HexPartyMatch(P)}));
}

TEST(TarnAutoParty, ThePoolQueuesItsFirstPlayersUnderOneNewParty)
{
	FStartFixture F;
	ATarnPlayerController* A = F.Player(1);
	ATarnPlayerController* B = F.Player(2);
	ATarnPlayerController* C = F.Player(3);
	ATarnPlayerController* Queued = F.Player(4);
	F.Matcher->Enqueue(Queued, TEXT("2v2"), FGuid(), 0, false);
	F.Lines("Match");

	F.Matcher->AutoPartyJoin(A, 2, TEXT("2v2"));
	// Repeats, queued players and sizes below 1 are ignored without a line.
	F.Matcher->AutoPartyJoin(A, 2, TEXT("2V2"));
	F.Matcher->AutoPartyJoin(Queued, 2, TEXT("2v2"));
	F.Matcher->AutoPartyJoin(B, 0, TEXT("2v2"));
	F.Matcher->AutoPartyJoin(nullptr, 2, TEXT("2v2"));
	std::vector<std::string> Lines = F.Lines("Match");
	ASSERT_EQ(Lines.size(), 1u);
	EXPECT_EQ(Lines[0], "[Match] event=AutoPartyJoin mode=2v2 size=2 pool=1 player=" + std::string(TCHAR_TO_UTF8(*A->GetName())));
	EXPECT_EQ(F.Matcher->GetQueueCount(), 1);

	// The second player fills the pool (modes ignore case): both queue under one new id.
	F.Matcher->AutoPartyJoin(B, 2, TEXT("2V2"));
	ASSERT_EQ(F.Matcher->GetQueueCount(), 3);
	const FGuid PartyId = F.Matcher->Queue[1].PartyId;
	EXPECT_EQ(F.Matcher->Queue[2].PartyId, PartyId);
	EXPECT_FALSE(F.Parties->GetPartyIdForPlayer(FGuid(1, 0, 0, 0)).IsValid());
	Lines = F.Lines("Match");
	ASSERT_FALSE(Lines.empty());
	EXPECT_EQ(Lines.back(), "[Match] event=PartyCreated party=" + std::string(TCHAR_TO_UTF8(*PartyId.ToString(EGuidFormats::Short))) + " mode=2V2 size=2");
	EXPECT_FALSE(F.Matcher->AutoPartyPools.Contains(TEXT("2v2"))) << "an emptied pool goes";

	// A player who left while waiting: nobody is queued, and the one still here keeps the front.
	ATarnPlayerController* D = F.Player(5);
	F.Matcher->AutoPartyJoin(C, 3, TEXT("3v3"));
	F.Matcher->AutoPartyJoin(D, 3, TEXT("3v3"));
	C->Destroy();
	F.Matcher->AutoPartyJoin(F.Player(6), 2, TEXT("3v3"));
	EXPECT_EQ(F.Matcher->GetQueueCount(), 3);
	const TArray<TWeakObjectPtr<APlayerController>>& Pool = F.Matcher->AutoPartyPools.FindChecked(TEXT("3v3"));
	ASSERT_EQ(Pool.Num(), 2);
	EXPECT_EQ(Pool[0].Get(), D);
}

TEST(TarnPartyMatch, TheTestCycleTakesThePartyThroughAMatchAndBackAfterTwoSeconds)
{
	FStartFixture F;
	ATarnPlayerController* A = F.Player(1);
	ATarnPlayerController* B = F.Player(2);
	ATarnPlayerController* Solo = F.Player(3);
	const FGuid P = F.Party({A, B});
	F.Lines("Party");

	// Without the lobby's test switch a member cannot hold the party in a match.
	B->ServerTestPartyMatchCycle();
	EXPECT_EQ(F.Of(P).State, ETarnPartyState::Idle);
	EXPECT_TRUE(F.Lines("Party").empty());

	const FString OldCommandLine = FCommandLine::Get();
	FCommandLine::Set(*(OldCommandLine + TEXT(" -TarnNetTestPartyCycle")));
	struct FRestore
	{
		FString Line;
		~FRestore() { FCommandLine::Set(*Line); }
	} Restore{OldCommandLine};
	Solo->ServerTestPartyMatchCycle();
	EXPECT_EQ(F.Lines("Party"), (std::vector<std::string>{"[Party] event=TestCycleFailed reason=no_party"}));

	// Any member may run it, in any state.
	F.Parties->Parties[P].State = ETarnPartyState::Queued;
	B->ServerTestPartyMatchCycle();
	EXPECT_EQ(F.Of(P).State, ETarnPartyState::InMatch);
	const std::string Match = HexPartyMatch(F.Of(P).MatchId);
	std::vector<std::string> Lines = F.Lines("Party");
	ASSERT_FALSE(Lines.empty());
	EXPECT_EQ(Lines.back(), "[Party] event=TestCycleBegin party=" + HexPartyMatch(P) + " match=" + Match);

	F.World.World->GetTimerManager().Tick(1.9f);
	EXPECT_EQ(F.Of(P).State, ETarnPartyState::InMatch);
	F.World.World->GetTimerManager().Tick(0.2f);
	EXPECT_EQ(F.Of(P).State, ETarnPartyState::Idle);
	Lines = F.Lines("Party");
	ASSERT_FALSE(Lines.empty());
	EXPECT_EQ(Lines.back(), "[Party] event=TestCycleReturn match=" + Match + " ok=1");
}

TEST(TarnPartyCalls, ARefusedCallRepliesWithItsCodeAndWordAndASucceededOneSaysNothing)
{
	FStartFixture F;
	ATarnPlayerController* A = F.Player(1);
	ATarnPlayerController* B = F.Player(2);
	F.Party({A, B}, TEXT("2v2"), false);
	ATarnPlayerController* Nobody = F.World.World->SpawnActor<ATarnPlayerController>();
	F.World.World->AddController(Nobody);
	F.Lines("Assign");

	struct FCase
	{
		const char* Name;
		std::function<void()> Call;
		std::vector<std::string> Replies;
	};
	const std::string Prefix = "[Assign] event=Failed code=";
	const FCase Cases[] = {
		{"a member's start", [B] { B->ServerStartPartyMatch(); }, {Prefix + "7003 NotPartyLeader message=not_leader"}},
		{"a start with a member not ready", [A] { A->ServerStartPartyMatch(); }, {Prefix + "9001 Unknown message=member_not_ready:" + HexPartyMatch(2)}},
		{"a second party", [A] { A->ServerCreateParty(); }, {Prefix + "7005 PartyPlayerBusy message=already_in_party"}},
		{"a member's leave", [B] { B->ServerLeaveParty(); }, {}},
		{"after leaving, a kick", [B] { B->ServerKickPartyMember(FGuid(1, 0, 0, 0)); }, {Prefix + "7001 PartyNotFound message=not_in_party"}},
		{"the leader's ranked flag", [A] { A->ServerSetPartyRanked(false); }, {}},
		// Without an identity only create and join answer.
		{"no player state: a kick", [Nobody] { Nobody->ServerKickPartyMember(FGuid(1, 0, 0, 0)); }, {}},
		{"no player state: a create", [Nobody] { Nobody->ServerCreateParty(); }, {Prefix + "9001 Unknown message=no_player_id"}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Past every call's throttle interval.
		F.Clock.AdvanceSeconds(1.0);
		Case.Call();
		EXPECT_EQ(F.Lines("Assign"), Case.Replies);
	}
}
