/*
 * Drives the party service through its own calls and checks three things after each: the returned
 * reason, the party tables, and the event lines written. FPartyFixture builds a world and game
 * instance per test, and its Lines() hands out just the lines added since the previous call, so
 * tests call it once after setup to drop the setup's lines. Players made by Player() exist but are
 * not connected; Online() also admits them to the world, which is what invites and client lines
 * depend on. Several tests write the party tables directly to reach states that the calls would
 * refuse to create.
 */
#include "Misc/TestClock.h"
#include "TarnMatcherSubsystem.h"
#include "TarnPartySubsystem.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnUnixTime.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include <gtest/gtest.h>

namespace
{
// Digits gives 32 hex digits without separators, the form in which the event lines print ids. The
// converted text is a temporary, so it is copied into the returned string before the statement
// ends.
std::string HexParty(const FGuid& Id) { return TCHAR_TO_UTF8(*Id.ToString(EGuidFormats::Digits)); }

// Members are built top down, so their order matters: the clock exists before the world, the world
// before Parties reads its GameInstance, and Seen is counted after both so that lines from earlier
// tests or from the setup are left out.
struct FPartyFixture
{
	FPartyFixture() { TarnSharedTestProject(); }
	// Each call spawns a new controller and state, even for an id used before, so two calls with 2
	// give two controllers that both claim player 2. The id fills the first part of the guid:
	// Player(1) is FGuid(1, 0, 0, 0), named "Player1".
	ATarnPlayerController* Player(uint32 Id)
	{
		ATarnPlayerController* Controller = World.World->SpawnActor<ATarnPlayerController>();
		ATarnPlayerState* State = World.World->SpawnActor<ATarnPlayerState>();
		State->TarnPlayerId = FGuid(Id, 0, 0, 0);
		State->TarnDisplayName = FString::Printf(TEXT("Player%u"), Id);
		Controller->PlayerState = State;
		return Controller;
	}
	// The party lines written since the last call.
	std::vector<std::string> Lines()
	{
		std::vector<std::string> All = TarnEventLines("Party", "2025.01.01");
		// The min keeps the start inside the list: with Seen at 7 and 4 lines present, the range
		// starts at the end and the result is empty instead of reading past it.
		std::vector<std::string> New(All.begin() + static_cast<std::ptrdiff_t>(std::min(Seen, All.size())), All.end());
		// Moves on even if the caller ignores the result, which is why a bare Lines() call works
		// as a reset.
		Seen = All.size();
		return New;
	}
	UE::Test::FTestClock Clock;
	FTarnWorldFixture World;
	UTarnPartySubsystem* Parties = UTarnPartySubsystem::GetForGameInstance(World.GameInstance);
	size_t Seen = TarnEventLines("Party", "2025.01.01").size();
};

// A second member added the way a join does, without its own operation.
void AddMember(UTarnPartySubsystem* Parties, const FGuid& PartyId, uint32 Id)
{
	// Membership lives in two tables that must agree: the party's member list and PartyByPlayer.
	// This fills both but checks no size limit and writes no event line. The party must already
	// exist, as operator[] on a TMap does not add a missing key.
	FTarnPartyMember Member;
	Member.PlayerId = FGuid(Id, 0, 0, 0);
	Parties->Parties[PartyId].Members.Add(Member);
	Parties->PartyByPlayer.Add(Member.PlayerId, PartyId);
}
}

TEST(TarnParties, CreateMakesAnOpenRankedPartyWithItsCreatorReady)
{
	FPartyFixture F;
	ATarnPlayerController* A = F.Player(1);
	// Starting from a non-empty reason shows that success clears it.
	FString Reason = TEXT("stale");
	ASSERT_TRUE(F.Parties->CreateParty(A, Reason));
	EXPECT_TRUE(Reason.IsEmpty());
	// The party id is not returned by CreateParty, so it is looked up through the creator's entry.
	const FGuid PartyId = F.Parties->GetPartyIdForPlayer(FGuid(1, 0, 0, 0));
	ASSERT_TRUE(PartyId.IsValid());
	const FTarnParty& Party = F.Parties->Parties.FindChecked(PartyId);
	EXPECT_EQ(Party.Mode, TEXT("1v1"));
	EXPECT_EQ(Party.JoinPolicy, ETarnPartyJoinPolicy::Open);
	EXPECT_TRUE(Party.bRanked);
	EXPECT_EQ(Party.State, ETarnPartyState::Idle);
	ASSERT_EQ(Party.Members.Num(), 1);
	EXPECT_TRUE(Party.Members[0].bReady);
	EXPECT_EQ(Party.Members[0].DisplayName, TEXT("Player1"));
	EXPECT_EQ(F.Lines(), (std::vector<std::string>{"[Party] event=Created party=" + HexParty(PartyId) + " leader=" + HexParty(FGuid(1, 0, 0, 0)) + " mode=1v1 size=1/5"}));

	FTarnPartySnapshot Snapshot;
	// A was spawned but never admitted to the world, and its own query still finds the party.
	EXPECT_TRUE(A->GetMyParty(Snapshot));
	EXPECT_EQ(Snapshot.Party.PartyId, PartyId);

	// Refusals change nothing and write nothing.
	EXPECT_FALSE(F.Parties->CreateParty(A, Reason));
	EXPECT_EQ(Reason, TEXT("already_in_party"));
	// This controller is given no player state here, and it gets the same answer as a null
	// controller.
	EXPECT_FALSE(F.Parties->CreateParty(F.World.World->SpawnActor<ATarnPlayerController>(), Reason));
	EXPECT_EQ(Reason, TEXT("no_player_id"));
	EXPECT_FALSE(F.Parties->CreateParty(nullptr, Reason));
	EXPECT_EQ(Reason, TEXT("no_player_id"));
	EXPECT_EQ(F.Parties->Parties.Num(), 1);
	EXPECT_TRUE(F.Lines().empty());
	EXPECT_FALSE(F.Parties->GetPartyIdForPlayer(FGuid(2, 0, 0, 0)).IsValid());
	// A failed query reports bValid as false while the party inside still reads as 1v1 with room
	// for five, so a caller has to go by the result or bValid and not by the party's fields.
	EXPECT_FALSE(F.Parties->GetPartySnapshot(nullptr, Snapshot));
	EXPECT_FALSE(Snapshot.bValid);
	EXPECT_EQ(Snapshot.Party.Mode, TEXT("1v1"));
	EXPECT_EQ(Snapshot.Party.MaxMembers, 5);
}

// Which reason comes back depends on the order of the checks, so a case that breaks two rules
// shows which one is tested first. The second half shows that accepted calls write a line each
// time, even when nothing changes.
TEST(TarnParties, SettingsRefuseInTheirOrder)
{
	FPartyFixture F;
	FString Reason;
	ASSERT_TRUE(F.Parties->CreateParty(F.Player(1), Reason));
	const FGuid PartyId = F.Parties->GetPartyIdForPlayer(FGuid(1, 0, 0, 0));
	// Player 2 goes in through the tables, so it starts as a plain member who has not been marked
	// ready.
	AddMember(F.Parties, PartyId, 2);
	const FGuid Leader(1, 0, 0, 0), Member(2, 0, 0, 0), Stranger(3, 0, 0, 0);
	F.Lines();

	// The calls capture the fixture and the ids by reference, so the table may be used only while
	// this test's locals are alive.
	struct FCase
	{
		const char* Name;
		std::function<bool(FString&)> Call;
		const TCHAR* Reason;
	};
	// A stranger with an empty mode breaks two rules and hears empty_mode, so the text is checked
	// before membership. A member who does not lead hears not_leader, while a stranger hears
	// not_in_party. The leader may not give up its ready mark.
	const FCase Cases[] = {
		{"leader ready", [&](FString& R) { return F.Parties->SetMemberReady(Leader, false, R); }, TEXT("leader_always_ready")},
		{"stranger ready", [&](FString& R) { return F.Parties->SetMemberReady(Stranger, true, R); }, TEXT("not_in_party")},
		{"empty mode from a stranger", [&](FString& R) { return F.Parties->SetPartyMode(Stranger, TEXT(""), R); }, TEXT("empty_mode")},
		{"mode from a member", [&](FString& R) { return F.Parties->SetPartyMode(Member, TEXT("2v2"), R); }, TEXT("not_leader")},
		{"ranked from a stranger", [&](FString& R) { return F.Parties->SetPartyRanked(Stranger, false, R); }, TEXT("not_in_party")},
		{"transfer to a stranger", [&](FString& R) { return F.Parties->TransferLeader(Leader, Stranger, R); }, TEXT("target_not_member")},
	};
	for (const FCase& Case : Cases)
	{
		FString R = TEXT("stale");
		// All cases share this assertion, so the name is printed to tell which one failed.
		EXPECT_FALSE(Case.Call(R)) << Case.Name;
		EXPECT_EQ(R, Case.Reason) << Case.Name;
	}
	EXPECT_TRUE(F.Lines().empty());

	// A queued party keeps its settings.
	F.Parties->Parties[PartyId].State = ETarnPartyState::Queued;
	// The state was set by hand, without the matcher. Both calls would be allowed in an idle
	// party, so the state alone causes the refusals.
	EXPECT_FALSE(F.Parties->SetMemberReady(Member, true, Reason));
	EXPECT_EQ(Reason, TEXT("party_not_idle"));
	EXPECT_FALSE(F.Parties->SetPartyMode(Leader, TEXT("2v2"), Reason));
	EXPECT_EQ(Reason, TEXT("party_not_idle"));
	// The accepted calls below need the party idle again.
	F.Parties->Parties[PartyId].State = ETarnPartyState::Idle;

	// The same ready value twice still writes twice; an unknown mode name is accepted.
	EXPECT_TRUE(F.Parties->SetMemberReady(Member, true, Reason));
	EXPECT_TRUE(F.Parties->SetMemberReady(Member, true, Reason));
	EXPECT_TRUE(F.Parties->SetPartyMode(Leader, TEXT("Chaos 7v7"), Reason));
	EXPECT_TRUE(F.Parties->SetPartyRanked(Leader, false, Reason));
	// Handing the lead to oneself succeeds and is logged with the same id as old and new. The real
	// transfer has to come last, because afterwards player 1 no longer leads and its mode and
	// ranked changes would be refused.
	EXPECT_TRUE(F.Parties->TransferLeader(Leader, Leader, Reason));
	EXPECT_TRUE(F.Parties->TransferLeader(Leader, Member, Reason));
	const std::string P = HexParty(PartyId);
	EXPECT_EQ(F.Lines(), (std::vector<std::string>{
							 "[Party] event=ReadyChanged party=" + P + " player=" + HexParty(Member) + " ready=1",
							 "[Party] event=ReadyChanged party=" + P + " player=" + HexParty(Member) + " ready=1",
							 "[Party] event=ModeChanged party=" + P + " mode=Chaos 7v7",
							 "[Party] event=RankedChanged party=" + P + " ranked=0",
							 "[Party] event=LeaderChanged party=" + P + " old=" + HexParty(Leader) + " new=" + HexParty(Leader) + " reason=transfer",
							 "[Party] event=LeaderChanged party=" + P + " old=" + HexParty(Leader) + " new=" + HexParty(Member) + " reason=transfer",
						 }));
	const FTarnParty& Party = F.Parties->Parties.FindChecked(PartyId);
	EXPECT_EQ(Party.LeaderId, Member);
	EXPECT_FALSE(Party.bRanked);
	// The transfer changes LeaderId and not the member order: player 2 leads from index 1, behind
	// the creator at index 0.
	EXPECT_TRUE(Party.Members[1].bReady);
}

// The list holds, in order, a controller with no player state, then two that both claim player 2.
// The search has to pass over the first without failing and return the earlier of the two matches.
TEST(TarnParties, FindMemberControllerByPlayerStateId)
{
	FPartyFixture F;
	// The world lists the controllers it has admitted; a spawned actor alone is not one.
	F.World.World->AddController(F.World.World->SpawnActor<ATarnPlayerController>());
	// Has a matching id but is not in the world's list, so the lookup of player 3 ends in null.
	ATarnPlayerController* Unlisted = F.Player(3);
	ATarnPlayerController* B = F.Player(2);
	F.World.World->AddController(B);
	F.World.World->AddController(F.Player(2));
	(void)Unlisted;
	EXPECT_EQ(F.Parties->FindMemberController(FGuid(2, 0, 0, 0)), B);
	EXPECT_EQ(F.Parties->FindMemberController(FGuid(3, 0, 0, 0)), nullptr);
}

// Follows one party from its creation through a full house, a leader's exit and a kick to its
// closing. Each stage relies on the members left by the one before, so the order of the blocks
// cannot be changed.
TEST(TarnParties, JoinLeaveAndKick)
{
	FPartyFixture F;
	FString Reason;
	ATarnPlayerController* A = F.Player(1);
	ASSERT_TRUE(F.Parties->CreateParty(A, Reason));
	const FGuid PartyId = F.Parties->GetPartyIdForPlayer(FGuid(1, 0, 0, 0));
	const std::string P = HexParty(PartyId);
	const FGuid IdA(1, 0, 0, 0), IdB(2, 0, 0, 0), IdC(3, 0, 0, 0);
	ATarnPlayerController* B = F.Player(2);
	ASSERT_TRUE(F.Parties->JoinParty(B, PartyId, Reason));
	// The state is not read: a queued party takes newcomers.
	F.Parties->Parties[PartyId].State = ETarnPartyState::Queued;
	ASSERT_TRUE(F.Parties->JoinParty(F.Player(3), PartyId, Reason));
	// Index 1 is B. Unlike the creator, someone who joins starts out not ready.
	EXPECT_FALSE(F.Parties->Parties[PartyId].Members[1].bReady);
	EXPECT_FALSE(F.Parties->JoinParty(B, PartyId, Reason));
	EXPECT_EQ(Reason, TEXT("already_in_party"));
	// The refused join must leave no entry for player 4. If it did, the loop below would get
	// already_in_party for that id.
	EXPECT_FALSE(F.Parties->JoinParty(F.Player(4), FGuid(77, 0, 0, 0), Reason));
	EXPECT_EQ(Reason, TEXT("party_not_found"));
	// Players 4 and 5 take the last two of the five places, so player 6 is the first to be refused
	// for lack of room.
	for (uint32 Id = 4; Id <= 5; ++Id) ASSERT_TRUE(F.Parties->JoinParty(F.Player(Id), PartyId, Reason));
	EXPECT_FALSE(F.Parties->JoinParty(F.Player(6), PartyId, Reason));
	EXPECT_EQ(Reason, TEXT("party_full"));
	F.Lines();

	// The leader leaves a queued party: the queue is cancelled first, then B leads.
	F.World.World->AddController(A);
	// The state was already set to Queued by hand; enqueueing puts a real entry in the matcher, so
	// the leave has something to cancel.
	UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::GetForGameInstance(F.World.GameInstance);
	ASSERT_TRUE(Matcher->Enqueue(A, TEXT("1v1"), PartyId, 0, false));
	ASSERT_TRUE(F.Parties->LeaveParty(IdA, TEXT("left"), Reason));
	EXPECT_EQ(Matcher->GetQueueCount(), 0);
	// The order shows the steps of a leader's exit. The client update still counts five members
	// and names A as leader, because the queue is cancelled before A is removed. Only then does
	// the size drop to 4 and the lead pass to B, the next in the list.
	EXPECT_EQ(F.Lines(), (std::vector<std::string>{
							 "[Party] event=QueueCanceled party=" + P,
							 // A is the one member connected here: its client hears of the Idle party.
							 "[Party] event=ClientUpdated party=" + P + " leader=" + HexParty(IdA) + " members=5 state=0",
							 "[Party] event=ClientState party=" + P + " state=0",
							 "[Party] event=MemberLeft party=" + P + " player=" + HexParty(IdA) + " reason=left size=4",
							 "[Party] event=LeaderChanged party=" + P + " old=" + HexParty(IdA) + " new=" + HexParty(IdB) + " reason=leader_left",
						 }));
	EXPECT_EQ(F.Parties->Parties[PartyId].State, ETarnPartyState::Idle);
	EXPECT_FALSE(F.Parties->GetPartyIdForPlayer(IdA).IsValid());

	// Kicks: only by the leader, never of the leader itself.
	EXPECT_FALSE(F.Parties->KickPartyMember(IdB, IdB, Reason));
	// B leads the party and is a member, yet naming itself gives target_not_member, the same
	// reason as for an outsider.
	EXPECT_EQ(Reason, TEXT("target_not_member"));
	EXPECT_FALSE(F.Parties->KickPartyMember(IdC, IdB, Reason));
	EXPECT_EQ(Reason, TEXT("not_leader"));
	ASSERT_TRUE(F.Parties->KickPartyMember(IdB, IdC, Reason));
	// A kick writes the same event as a leave, but with its own reason and without a size. B stays
	// leader, so no LeaderChanged follows.
	EXPECT_EQ(F.Lines(), (std::vector<std::string>{"[Party] event=MemberLeft party=" + P + " player=" + HexParty(IdC) + " reason=kick"}));

	// The last member out closes the party.
	for (uint32 Id : {4u, 5u, 2u}) ASSERT_TRUE(F.Parties->LeaveParty(FGuid(Id, 0, 0, 0), TEXT("left"), Reason));
	// B leads and goes last, so 4 and 5 leave without a change of leader, and B's exit finds
	// nobody to take over.
	EXPECT_TRUE(F.Parties->Parties.IsEmpty());
	EXPECT_EQ(F.Lines().back(), "[Party] event=Closed party=" + P + " reason=empty");
	EXPECT_TRUE(F.Parties->PartyByPlayer.IsEmpty());

	// A stale entry goes before the refusal.
	F.Parties->PartyByPlayer.Add(IdA, FGuid(88, 0, 0, 0));
	// The entry for A names a party that does not exist. The first call removes the entry while
	// refusing, so the second finds none and gives the other reason.
	EXPECT_FALSE(F.Parties->LeaveParty(IdA, TEXT("left"), Reason));
	EXPECT_EQ(Reason, TEXT("party_not_found"));
	EXPECT_TRUE(F.Parties->PartyByPlayer.IsEmpty());
	EXPECT_FALSE(F.Parties->LeaveParty(IdA, TEXT("left"), Reason));
	EXPECT_EQ(Reason, TEXT("not_in_party"));
}

namespace
{
// A connected player: the world has admitted its controller.
ATarnPlayerController* Online(FPartyFixture& F, uint32 Id)
{
	// Player() alone leaves the controller out of the world's list, and FindMemberController looks
	// for players there.
	ATarnPlayerController* Controller = F.Player(Id);
	F.World.World->AddController(Controller);
	return Controller;
}

bool HasLine(const std::vector<std::string>& Lines, const std::string& Start)
{
	// rfind with position 0 can match only at the start of the line, so this is a prefix test and
	// fields after the prefix are ignored.
	for (const std::string& Line : Lines)
		if (Line.rfind(Start, 0) == 0) return true;
	return false;
}
}

// Runs the refusals first, against a party of one, then a single accepted invite, then the two
// refusals that need an open invite or a full party.
TEST(TarnPartyInvites, InviteRefusesInItsOrderAndReachesTheTarget)
{
	FPartyFixture F;
	FString Reason;
	ATarnPlayerController* A = Online(F, 1);
	ATarnPlayerController* B = Online(F, 2);
	F.Player(3);  // spawned, never admitted: offline
	ASSERT_TRUE(F.Parties->CreateParty(A, Reason));
	const FGuid PartyId = F.Parties->GetPartyIdForPlayer(FGuid(1, 0, 0, 0));
	// A player whose party entry points nowhere.
	F.Parties->PartyByPlayer.Add(FGuid(8, 0, 0, 0), FGuid(88, 0, 0, 0));
	// A player the party table names, though the party does not list it.
	F.Parties->PartyByPlayer.Add(FGuid(7, 0, 0, 0), PartyId);
	F.Lines();

	struct FCase
	{
		const char* Name;
		// First parts of the player ids: 9 stands for FGuid(9, 0, 0, 0).
		uint32 Inviter, Target;
		const TCHAR* Reason;
	};
	// Player 9 has no entry, 8 has an entry to a missing party, and 7 has an entry to a party
	// whose list lacks it, so the entry, the party and the member list are each checked in turn.
	// Inviting oneself fails as target_busy, since the leader is in a party already.
	const FCase Cases[] = {
		{"inviter in no party", 9, 2, TEXT("not_in_party")},
		{"inviter's party gone", 8, 2, TEXT("party_not_found")},
		{"inviter not among the members", 7, 2, TEXT("not_in_party")},
		{"target in a party", 1, 1, TEXT("target_busy")},
		{"target offline", 1, 3, TEXT("target_offline")},
	};
	for (const FCase& Case : Cases)
	{
		// A fresh invite for each case, so a valid id can come only from the call under test.
		FTarnPartyInvite Invite;
		FString R = TEXT("stale");
		EXPECT_FALSE(F.Parties->InvitePartyMember(FGuid(Case.Inviter, 0, 0, 0), FGuid(Case.Target, 0, 0, 0), Invite, R)) << Case.Name;
		EXPECT_EQ(R, Case.Reason) << Case.Name;
		EXPECT_FALSE(Invite.InviteId.IsValid()) << Case.Name;
	}
	EXPECT_TRUE(F.Parties->Invites.IsEmpty());
	EXPECT_TRUE(F.Lines().empty());

	FTarnPartyInvite Invite;
	// The exact sum checked below needs this second to be the one in which the invite is made.
	const int64 Now = TarnNowUnixSeconds();
	ASSERT_TRUE(F.Parties->InvitePartyMember(FGuid(1, 0, 0, 0), FGuid(2, 0, 0, 0), Invite, Reason));
	EXPECT_EQ(Invite.PartyId, PartyId);
	EXPECT_EQ(Invite.InviterName, TEXT("Player1"));
	EXPECT_EQ(Invite.PartyMode, TEXT("1v1"));
	EXPECT_EQ(Invite.ExpiresAtUnix, Now + 30);
	EXPECT_EQ(Invite.RemainingSeconds, 30);
	const std::string I = HexParty(Invite.InviteId), P = HexParty(PartyId);
	// The first line belongs to the service and names the target. The second belongs to the
	// target's client and leaves that field out.
	EXPECT_EQ(F.Lines(), (std::vector<std::string>{
							 "[Party] event=InviteCreated invite=" + I + " party=" + P + " inviter=" + HexParty(FGuid(1, 0, 0, 0)) + " target=" + HexParty(FGuid(2, 0, 0, 0)) +
								 " mode=1v1 ttl=30s",
							 "[Party] event=InviteReceived invite=" + I + " party=" + P + " inviter=" + HexParty(FGuid(1, 0, 0, 0)) + " mode=1v1 ttl=30s",
						 }));
	FTarnPartyInvite Pending;
	// B's controller answers from the invite it was sent, which a later test uses to show when a
	// client has not been told.
	ASSERT_TRUE(B->GetPendingPartyInvite(Pending));
	EXPECT_EQ(Pending.InviteId, Invite.InviteId);

	// One open invite per player; a full party invites no one.
	FString R;
	EXPECT_FALSE(F.Parties->InvitePartyMember(FGuid(1, 0, 0, 0), FGuid(2, 0, 0, 0), Invite, R));
	EXPECT_EQ(R, TEXT("already_invited"));
	// Player 4 is connected and in no party, so only the lack of room can refuse it. The leader
	// and players 10 to 13 make five.
	Online(F, 4);
	for (uint32 Id = 10; Id < 14; ++Id) AddMember(F.Parties, PartyId, Id);
	EXPECT_FALSE(F.Parties->InvitePartyMember(FGuid(1, 0, 0, 0), FGuid(4, 0, 0, 0), Invite, R));
	EXPECT_EQ(R, TEXT("party_full"));
	EXPECT_EQ(F.Parties->Invites.Num(), 1);
	EXPECT_TRUE(F.Lines().empty());
}

// With T as the start, B's invite ends at T + 30 and C's, made at T + 5, ends at T + 35. The clock
// is read at T + 29.9, T + 30 and T + 36, which puts one tick just before a deadline and one
// exactly on it.
TEST(TarnPartyInvites, AnInviteExpiresInTheFirstTickAtItsTimeToLive)
{
	FPartyFixture F;
	FString Reason;
	ATarnPlayerController* A = Online(F, 1);
	ATarnPlayerController* B = Online(F, 2);
	ATarnPlayerController* C = Online(F, 3);
	ASSERT_TRUE(F.Parties->CreateParty(A, Reason));
	FTarnPartyInvite ToB, ToC;
	ASSERT_TRUE(F.Parties->InvitePartyMember(FGuid(1, 0, 0, 0), FGuid(2, 0, 0, 0), ToB, Reason));
	F.Clock.AdvanceSeconds(5);
	ASSERT_TRUE(F.Parties->InvitePartyMember(FGuid(1, 0, 0, 0), FGuid(3, 0, 0, 0), ToC, Reason));
	F.Lines();

	F.Clock.AdvanceSeconds(24.9);
	// The tick returns true whether or not an invite has run out.
	EXPECT_TRUE(F.Parties->TickInviteExpiry());
	EXPECT_EQ(F.Parties->Invites.Num(), 2);
	EXPECT_TRUE(F.Lines().empty());

	// At T + 30, before the tick, the invite can still be accepted; after it, it is gone.
	F.Clock.AdvanceSeconds(0.1);
	// The steps 5, 24.9 and 0.1 are fractions that must add up to the full second. If they fell
	// short, the tick below would fail for a reason unrelated to expiry.
	ASSERT_EQ(TarnNowUnixSeconds(), ToB.ExpiresAtUnix);
	EXPECT_TRUE(F.Parties->TickInviteExpiry());
	EXPECT_EQ(F.Lines(), (std::vector<std::string>{
							 "[Party] event=InviteExpired invite=" + HexParty(ToB.InviteId) + " party=" + HexParty(ToB.PartyId) + " target=" + HexParty(FGuid(2, 0, 0, 0)),
							 "[Party] event=InviteExpiredClient invite=" + HexParty(ToB.InviteId),
						 }));
	FTarnPartyInvite Pending;
	EXPECT_FALSE(B->GetPendingPartyInvite(Pending));
	// An invite is listed by its own id and by its invitee, and expiry has to clear both.
	EXPECT_FALSE(F.Parties->InviteByInvitee.Contains(FGuid(2, 0, 0, 0)));
	ASSERT_TRUE(C->GetPendingPartyInvite(Pending));

	// Past its time, before a tick: accepting fails, declining still ends it.
	F.Clock.AdvanceSeconds(6);
	// The time is checked on accepting as well as in the tick. The refusal leaves the invite in
	// place, which is why declining it can still succeed.
	EXPECT_FALSE(F.Parties->AcceptInvite(FGuid(3, 0, 0, 0), ToC.InviteId, Reason));
	EXPECT_EQ(Reason, TEXT("invite_expired"));
	EXPECT_TRUE(F.Lines().empty());
	ASSERT_TRUE(F.Parties->DeclineInvite(FGuid(3, 0, 0, 0), ToC.InviteId, Reason));
	EXPECT_FALSE(C->GetPendingPartyInvite(Pending));
	EXPECT_TRUE(F.Parties->Invites.IsEmpty());
	EXPECT_TRUE(F.Parties->InviteByInvitee.IsEmpty());
	const std::vector<std::string> Lines = F.Lines();
	ASSERT_FALSE(Lines.empty());
	EXPECT_EQ(Lines[0], "[Party] event=InviteDeclined invite=" + HexParty(ToC.InviteId) + " party=" + HexParty(ToC.PartyId) + " player=" + HexParty(FGuid(3, 0, 0, 0)));
	// Declining removed the invite, so a second decline finds none.
	EXPECT_FALSE(F.Parties->DeclineInvite(FGuid(3, 0, 0, 0), ToC.InviteId, Reason));
	EXPECT_EQ(Reason, TEXT("invite_not_found"));
}

// Accepting has to join the party and close the invite together. When the join is refused, the
// invite stays as it was and can be accepted later.
TEST(TarnPartyInvites, AcceptJoinsThePartyAndAFailedJoinLeavesTheInviteOpen)
{
	FPartyFixture F;
	FString Reason;
	ATarnPlayerController* A = Online(F, 1);
	Online(F, 2);
	ASSERT_TRUE(F.Parties->CreateParty(A, Reason));
	const FGuid PartyId = F.Parties->GetPartyIdForPlayer(FGuid(1, 0, 0, 0));
	FTarnPartyInvite Invite;
	ASSERT_TRUE(F.Parties->InvitePartyMember(FGuid(1, 0, 0, 0), FGuid(2, 0, 0, 0), Invite, Reason));
	const std::string I = HexParty(Invite.InviteId);

	// Addressed to another player: not found for it, and nothing changes.
	EXPECT_FALSE(F.Parties->AcceptInvite(FGuid(1, 0, 0, 0), Invite.InviteId, Reason));
	// A is in the party already but hears invite_not_found, so the invite's addressee is checked
	// before the join is tried.
	EXPECT_EQ(Reason, TEXT("invite_not_found"));
	EXPECT_FALSE(F.Parties->DeclineInvite(FGuid(1, 0, 0, 0), Invite.InviteId, Reason));
	EXPECT_EQ(Reason, TEXT("invite_not_found"));

	// The party filled meanwhile.
	for (uint32 Id = 10; Id < 14; ++Id) AddMember(F.Parties, PartyId, Id);
	F.Lines();
	EXPECT_FALSE(F.Parties->AcceptInvite(FGuid(2, 0, 0, 0), Invite.InviteId, Reason));
	// The reason is the join's own, passed on by the accept call.
	EXPECT_EQ(Reason, TEXT("party_full"));
	EXPECT_TRUE(F.Parties->Invites.Contains(Invite.InviteId));
	EXPECT_TRUE(F.Lines().empty());

	// Room again: B joins, and both clients see the grown party before the result.
	for (uint32 Id = 10; Id < 14; ++Id) ASSERT_TRUE(F.Parties->LeaveParty(FGuid(Id, 0, 0, 0), TEXT("left"), Reason));
	// Drops the lines of the four departures, whose updates would otherwise mix with those of the
	// join.
	F.Lines();
	ASSERT_TRUE(F.Parties->AcceptInvite(FGuid(2, 0, 0, 0), Invite.InviteId, Reason));
	EXPECT_EQ(F.Parties->GetPartyIdForPlayer(FGuid(2, 0, 0, 0)), PartyId);
	EXPECT_TRUE(F.Parties->Invites.IsEmpty());
	const std::vector<std::string> Lines = F.Lines();
	const std::string Updated = "[Party] event=ClientUpdated party=" + HexParty(PartyId) + " leader=" + HexParty(FGuid(1, 0, 0, 0)) + " members=2";
	const std::string Result = "[Party] event=InviteResult invite=" + I + " accepted=1 reason=accepted";
	// Updates count only until the first result appears. Two before any result means A and B both
	// saw the party of two first; if a result came between the updates, the count would stop at 1.
	int32 UpdatesBeforeResult = 0, Results = 0;
	for (const std::string& Line : Lines)
	{
		if (Line.rfind(Updated, 0) == 0 && Results == 0) ++UpdatesBeforeResult;
		if (Line == Result) ++Results;
	}
	EXPECT_EQ(UpdatesBeforeResult, 2);
	EXPECT_EQ(Results, 2);
	EXPECT_TRUE(HasLine(Lines, "[Party] event=InviteAccepted invite=" + I + " party=" + HexParty(PartyId) + " player=" + HexParty(FGuid(2, 0, 0, 0))));

	// Only once.
	EXPECT_FALSE(F.Parties->AcceptInvite(FGuid(2, 0, 0, 0), Invite.InviteId, Reason));
	// The accepted invite was removed, so a repeat gets this reason and not already_in_party.
	EXPECT_EQ(Reason, TEXT("invite_not_found"));
}

// The invite is addressed to a player id, and the controller is looked up again when it is needed.
// Once no controller carries that id, accepting fails and expiry has no client to tell.
TEST(TarnPartyInvites, AnOfflineInviteeCannotAcceptAndHearsNothing)
{
	FPartyFixture F;
	FString Reason;
	ATarnPlayerController* A = Online(F, 1);
	ATarnPlayerController* B = Online(F, 2);
	ASSERT_TRUE(F.Parties->CreateParty(A, Reason));
	FTarnPartyInvite Invite;
	ASSERT_TRUE(F.Parties->InvitePartyMember(FGuid(1, 0, 0, 0), FGuid(2, 0, 0, 0), Invite, Reason));
	// B's player state now names someone else: B is no longer found as player 2.
	B->GetTarnPlayerState()->TarnPlayerId = FGuid(20, 0, 0, 0);
	F.Lines();
	EXPECT_FALSE(F.Parties->AcceptInvite(FGuid(2, 0, 0, 0), Invite.InviteId, Reason));
	// Being offline is no reason to drop the invite: it stays until its time runs out.
	EXPECT_EQ(Reason, TEXT("player_offline"));
	EXPECT_TRUE(F.Parties->Invites.Contains(Invite.InviteId));
	F.Clock.AdvanceSeconds(30);
	F.Parties->TickInviteExpiry();
	// The service's line stands alone here. With a connected invitee, an InviteExpiredClient line
	// would follow it.
	EXPECT_EQ(F.Lines(), (std::vector<std::string>{"[Party] event=InviteExpired invite=" + HexParty(Invite.InviteId) + " party=" + HexParty(Invite.PartyId) + " target=" + HexParty(FGuid(2, 0, 0, 0))}));
	FTarnPartyInvite Pending;
	// Not told: it still holds the invite it was sent.
	EXPECT_TRUE(B->GetPendingPartyInvite(Pending));
}
