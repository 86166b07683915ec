// A party's way through a match on the lobby: the leader's start into the queue, the mark when a
// match forms, the return afterwards and the rematch; plus the service's start.
#include "TarnPartySubsystem.h"

#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "TarnEventLog.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"

namespace
{
const TCHAR* const PartyCategoryPartyMatch = TEXT("Party");

// Digits prints a guid as 32 hex digits with no hyphens or braces, so an id reads the same in log
// lines and inside reasons such as member_not_ready.
FString IdTextPartyMatch(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

void LogPartyPartyMatch(const FString& Line) { TarnLogEvent(PartyCategoryPartyMatch, Line); }
}

// Registers the invite check with the core ticker, which runs apart from any world, so the check
// goes on across map changes.
void UTarnPartySubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// The ticker does not keep this object alive, so the lambda holds a weak pointer and looks it
	// up again on each tick.
	const TWeakObjectPtr<UTarnPartySubsystem> WeakThis(this);
	InviteTickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([WeakThis](float) {
		UTarnPartySubsystem* Self = WeakThis.Get();
		return !Self || Self->TickInviteExpiry();
	}),
		1.0f);
	// The member limit and invite lifetime here are plain text in the log line; they follow no
	// setting.
	LogPartyPartyMatch(FString::Printf(TEXT("[%s] event=%s maxMembers=5 inviteTtl=30s"), PartyCategoryPartyMatch, TEXT("Ready")));
}

namespace
{
// Tells the members still connected that their party's state changed.
void SendStateToMembers(const UTarnPartySubsystem& Service, const FTarnParty& Party, ETarnPartyState State)
{
	// A member without a controller is skipped, so one who is offline simply misses the message.
	for (const FTarnPartyMember& Member : Party.Members)
		if (ATarnPlayerController* Controller = Service.FindMemberController(Member.PlayerId))
			UE::Net::CallRemote<&ATarnPlayerController::ClientPartyStateChanged>(Controller, TEXT("ClientPartyStateChanged"), Party.PartyId, State);
}
}

// Works in stages: check the party, rate it, collect every controller, enqueue them all, and only
// then set Queued. A refusal at any stage returns false with the cause in OutReason and leaves the
// state Idle, so the leader can try again.
bool UTarnPartySubsystem::StartPartyMatch(const FGuid& PlayerId, FString& OutReason)
{
	OutReason.Reset();
	const FGuid* PartyId = PartyByPlayer.Find(PlayerId);
	FTarnParty* Party = PartyId ? Parties.Find(*PartyId) : nullptr;
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// The order matters: the second test catches a null Party before the later ones dereference
	// it. A player whose party id has no entry in Parties therefore gets party_not_idle.
	if (!PartyId) OutReason = TEXT("not_in_party");
	else if (!Party || Party->State != ETarnPartyState::Idle) OutReason = TEXT("party_not_idle");
	else if (Party->LeaderId != PlayerId) OutReason = TEXT("not_leader");
	else if (Party->Members.Num() <= 1) OutReason = TEXT("party_too_small");
	if (!OutReason.IsEmpty()) return false;

	// Without a settings object the team size is 1. The party has at least two members by now, so
	// the start then ends with party_too_large_for_mode.
	const int32 TeamSize = Settings ? Settings->GetTeamSizeForMode(Party->Mode) : 1;
	// A party smaller than the team may go on: two members for a team of three pass here and are
	// marked as not full further down.
	if (Party->Members.Num() > TeamSize)
	{
		OutReason = TEXT("party_too_large_for_mode");
		return false;
	}
	// The leader's own flag is never read: the leader counts as ready.
	for (const FTarnPartyMember& Member : Party->Members)
		if (Member.PlayerId != Party->LeaderId && !Member.bReady)
		{
			// Only the first unready member in party order is named; others may be unready too.
			OutReason = FString::Printf(TEXT("member_not_ready:%s"), *IdTextPartyMatch(Member.PlayerId));
			return false;
		}

	// Takes in only members with a controller and a player state. An offline member is missing
	// from the spread and the rating, but the controller pass below then refuses the start.
	TArray<int32> Ratings;
	for (const FTarnPartyMember& Member : Party->Members)
		if (const ATarnPlayerController* Controller = FindMemberController(Member.PlayerId))
			if (const ATarnPlayerState* State = Controller->GetTarnPlayerState()) Ratings.Add(State->Elo);
	// With no rating at all both ends are 0, so the spread is 0 and passes.
	int32 MinElo = Ratings.Num() > 0 ? Ratings[0] : 0;
	int32 MaxElo = MinElo;
	for (int32 Rating : Ratings)
	{
		MinElo = FMath::Min(MinElo, Rating);
		MaxElo = FMath::Max(MaxElo, Rating);
	}
	// A limit of 0 or less turns the check off, and a spread equal to the limit still passes. With
	// a limit of 300, ratings of 1000 and 1350 give 350 and the reason party_elo_spread:350>300.
	if (Settings && Settings->PartyMaxEloSpread > 0 && MaxElo - MinElo > Settings->PartyMaxEloSpread)
	{
		OutReason = FString::Printf(TEXT("party_elo_spread:%d>%d"), MaxElo - MinElo, Settings->PartyMaxEloSpread);
		return false;
	}

	// From here on the rating and the full flag stay in the party whatever follows.
	const ETarnPartyEloMode EloMode = !Settings ? ETarnPartyEloMode::Max : Party->bRanked ? Settings->PartyMatchEloMode : Settings->PartyCasualEloMode;
	Party->EffectiveElo = AggregatePartyElo(Ratings, EloMode);
	// Goes to the matcher with each member and picks full or mixed in the log line below.
	Party->bFullPartyTeam = Party->Members.Num() == TeamSize;
	LogPartyPartyMatch(FString::Printf(TEXT("[%s] event=%s party=%s mode=%s ranked=%d size=%d effectiveElo=%d minElo=%d maxElo=%d pool=%s"), PartyCategoryPartyMatch,
		TEXT("PartyMatchQuality"), *IdTextPartyMatch(Party->PartyId), *Party->Mode, Party->bRanked ? 1 : 0, Party->Members.Num(), Party->EffectiveElo, MinElo, MaxElo,
		Party->bFullPartyTeam ? TEXT("full") : TEXT("mixed")));

	UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::GetForGameInstance(GetGameInstance());
	if (!Matcher)
	{
		OutReason = TEXT("matcher_missing");
		return false;
	}
	// Collects all controllers before the first Enqueue, so an offline member ends the start while
	// nobody has been queued by it.
	TArray<ATarnPlayerController*> Controllers;
	for (const FTarnPartyMember& Member : Party->Members)
	{
		ATarnPlayerController* Controller = FindMemberController(Member.PlayerId);
		if (!Controller)
		{
			OutReason = FString::Printf(TEXT("member_offline:%s"), *IdTextPartyMatch(Member.PlayerId));
			return false;
		}
		Controllers.Add(Controller);
	}
	// The matcher may log and broadcast, but it never touches the party tables: Party stays valid.
	for (ATarnPlayerController* Controller : Controllers)
		if (!Matcher->Enqueue(Controller, Party->Mode, Party->PartyId, Party->EffectiveElo, Party->bFullPartyTeam))
		{
			// Every member leaves the queue, also one that had queued alone before the start.
			for (ATarnPlayerController* Each : Controllers) Matcher->CancelQueue(Each);
			OutReason = TEXT("enqueue_failed");
			return false;
		}

	// Set only once every member is in the queue. From now on a second start is refused with
	// party_not_idle.
	Party->State = ETarnPartyState::Queued;
	LogPartyPartyMatch(FString::Printf(TEXT("[%s] event=%s party=%s mode=%s size=%d eloMode=party"), PartyCategoryPartyMatch, TEXT("QueueStarted"), *IdTextPartyMatch(Party->PartyId), *Party->Mode,
		Party->Members.Num()));
	LogPartyPartyMatch(FString::Printf(TEXT("[%s] event=%s party=%s state=Queued mode=%s size=%d"), PartyCategoryPartyMatch, TEXT("StateChanged"), *IdTextPartyMatch(Party->PartyId), *Party->Mode,
		Party->Members.Num()));
	// The listeners called next may change the party table, which could leave Party dangling, so
	// the messages work from a copy.
	const FTarnParty Queued = *Party;
	BroadcastPartyUpdate(Queued);
	OnPartyStateChanged.Broadcast(Queued.PartyId, ETarnPartyState::Queued);
	SendStateToMembers(*this, Queued, ETarnPartyState::Queued);
	return true;
}

// Finds the parties through the players of the match and marks each party once, however many of
// its members are in the list. Returns true when at least one party was marked; a failure is
// logged and the others still get their turn.
bool UTarnPartySubsystem::BeginPartyMatches(const FGuid& MatchId, const TArray<APlayerController*>& Controllers)
{
	TSet<FGuid> Handled;
	bool bMarked = false;
	for (const APlayerController* Controller : Controllers)
	{
		// Null controllers, other player state classes and players without a party are passed
		// over.
		const ATarnPlayerState* State = Controller ? Cast<ATarnPlayerState>(Controller->PlayerState) : nullptr;
		const FGuid* PartyId = State ? PartyByPlayer.Find(State->TarnPlayerId) : nullptr;
		if (!PartyId || Handled.Contains(*PartyId)) continue;
		// Copied because MarkPartyInMatch raises events, and PartyId points into a table that
		// listeners may change.
		const FGuid Id = *PartyId;
		// Entered before the marking, so a party that fails is not tried again for its next
		// member.
		Handled.Add(Id);
		FString Reason;
		if (MarkPartyInMatch(Id, MatchId, Reason)) bMarked = true;
		else LogPartyPartyMatch(FString::Printf(TEXT("[%s] event=%s party=%s error=%s"), PartyCategoryPartyMatch, TEXT("BeginMatchFailed"), *IdTextPartyMatch(Id), *Reason));
	}
	return bMarked;
}

// Looks at no earlier state: a party that is Idle is marked just like one that is Queued. The only
// refusal is party_not_found.
bool UTarnPartySubsystem::MarkPartyInMatch(const FGuid& PartyId, const FGuid& MatchId, FString& OutReason)
{
	OutReason.Reset();
	FTarnParty* Party = Parties.Find(PartyId);
	if (!Party)
	{
		OutReason = TEXT("party_not_found");
		return false;
	}
	Party->State = ETarnPartyState::InMatch;
	Party->MatchId = MatchId;
	// Covers every member of the party, also one who is not among the match's controllers.
	// Clearing bReady means that the members other than the leader must get ready again before
	// StartPartyMatch accepts the party.
	for (FTarnPartyMember& Member : Party->Members)
	{
		Member.bReady = false;
		Member.bInMatch = true;
	}
	LogPartyPartyMatch(FString::Printf(TEXT("[%s] event=%s party=%s match=%s"), PartyCategoryPartyMatch, TEXT("MatchStarted"), *IdTextPartyMatch(PartyId), *IdTextPartyMatch(MatchId)));
	const FTarnParty InMatch = *Party;
	BroadcastPartyUpdate(InMatch);
	OnPartyStateChanged.Broadcast(PartyId, ETarnPartyState::InMatch);
	SendStateToMembers(*this, InMatch, ETarnPartyState::InMatch);
	return true;
}

// Brings the party back to Idle from the queue or a match and then goes through StartPartyMatch,
// so all its checks apply again, including the ready flags that MarkPartyInMatch cleared.
bool UTarnPartySubsystem::PartyRematch(const FGuid& PlayerId, FString& OutReason)
{
	OutReason.Reset();
	const FGuid* Found = PartyByPlayer.Find(PlayerId);
	const FTarnParty* Party = Found ? Parties.Find(*Found) : nullptr;
	if (!Found) OutReason = TEXT("not_in_party");
	else if (!Party) OutReason = TEXT("party_not_found");
	else if (Party->LeaderId != PlayerId) OutReason = TEXT("not_leader");
	if (!OutReason.IsEmpty()) return false;
	const FGuid PartyId = *Found;

	// Works on a copy of the party, and the next step looks the party up afresh instead of using
	// Party after the cancel.
	if (Party->State == ETarnPartyState::Queued) CancelPartyQueue(FTarnParty(*Party));
	if (FTarnParty* Stored = Parties.Find(PartyId); Stored && (Stored->State == ETarnPartyState::InMatch || Stored->State == ETarnPartyState::Matched))
		Stored->State = ETarnPartyState::Idle;
	if (!StartPartyMatch(PlayerId, OutReason)) return false;

	const FTarnParty Requeued = Parties.FindChecked(PartyId);
	// By now StartPartyMatch has sent the members the Queued state, so the rematch message follows
	// the state change.
	LogPartyPartyMatch(FString::Printf(TEXT("[%s] event=%s party=%s mode=%s"), PartyCategoryPartyMatch, TEXT("RematchStarted"), *IdTextPartyMatch(PartyId), *Requeued.Mode));
	OnPartyRematchStarted.Broadcast(PartyId);
	for (const FTarnPartyMember& Member : Requeued.Members)
		if (ATarnPlayerController* Controller = FindMemberController(Member.PlayerId))
			UE::Net::CallRemote<&ATarnPlayerController::ClientPartyRematchStarted>(Controller, TEXT("ClientPartyRematchStarted"), PartyId);
	return true;
}

// Ends the match for one party. The ids are compared only when both are valid, so an invalid
// MatchId returns the party from whatever match it is in.
bool UTarnPartySubsystem::ReturnPartyFromMatch(const FGuid& PartyId, const FGuid& MatchId, FString& OutReason)
{
	OutReason.Reset();
	FTarnParty* Party = Parties.Find(PartyId);
	if (!Party) OutReason = TEXT("party_not_found");
	else if (MatchId.IsValid() && Party->MatchId.IsValid() && MatchId != Party->MatchId) OutReason = TEXT("match_mismatch");
	if (!OutReason.IsEmpty()) return false;

	// The match id stays: it names the party's last match.
	Party->State = ETarnPartyState::Idle;
	// The leader comes back ready and everyone else unready, so the next start waits for the
	// others.
	for (FTarnPartyMember& Member : Party->Members)
	{
		Member.bInMatch = false;
		Member.bReady = Member.PlayerId == Party->LeaderId;
	}
	// Logs the id that was passed in, which need not be the one stored in the party.
	LogPartyPartyMatch(FString::Printf(TEXT("[%s] event=%s party=%s match=%s size=%d"), PartyCategoryPartyMatch, TEXT("Returned"), *IdTextPartyMatch(PartyId), *IdTextPartyMatch(MatchId), Party->Members.Num()));
	const FTarnParty Returned = *Party;
	BroadcastPartyUpdate(Returned);
	OnPartyReturned.Broadcast(PartyId, MatchId);
	for (const FTarnPartyMember& Member : Returned.Members)
		if (ATarnPlayerController* Controller = FindMemberController(Member.PlayerId))
		{
			// Each member hears of the return first and of the Idle state second.
			UE::Net::CallRemote<&ATarnPlayerController::ClientPartyReturned>(Controller, TEXT("ClientPartyReturned"), PartyId, MatchId);
			UE::Net::CallRemote<&ATarnPlayerController::ClientPartyStateChanged>(Controller, TEXT("ClientPartyStateChanged"), PartyId, ETarnPartyState::Idle);
		}
	return true;
}

bool UTarnPartySubsystem::ReturnPartiesFromMatch(const FGuid& MatchId)
{
	bool bAny = false;
	// The ids first: each return raises events whose listeners may change the table.
	for (const FGuid& PartyId : GetPartyIds())
	{
		// Looked up anew for each id, since an earlier return's listeners may have removed the
		// party.
		const FTarnParty* Party = Parties.Find(PartyId);
		FString Reason;
		if (Party && Party->MatchId == MatchId && ReturnPartyFromMatch(PartyId, MatchId, Reason)) bAny = true;
	}
	return bAny;
}
