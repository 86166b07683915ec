// Parties on the lobby: creation, the members' and leader's settings, the update fan-out and
// the lookups.
#include "TarnPartySubsystem.h"

#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "TarnEventLog.h"
#include "TarnMatcherSubsystem.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"

namespace
{
const TCHAR* const PartyCategory = TEXT("Party");

// 32 hexadecimal digits without hyphens or braces, so an id is a single word in a log line.
FString IdTextParties(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

void LogParty(const FString& Line) { TarnLogEvent(PartyCategory, Line); }

// Checks the party's own member list, whereas PartyByPlayer only says which party a player is
// filed under.
bool IsMember(const FTarnParty& Party, const FGuid& PlayerId)
{
	return Party.Members.ContainsByPredicate([&PlayerId](const FTarnPartyMember& Member) { return Member.PlayerId == PlayerId; });
}
}

// Makes a party of one with the caller as its leader. A party lives in two tables, Parties by
// party id and PartyByPlayer by player id, and both must be kept in step. A player who already has
// an entry in the second is refused, which limits each player to one party.
bool UTarnPartySubsystem::CreateParty(ATarnPlayerController* Controller, FString& OutReason)
{
	OutReason.Reset();
	const ATarnPlayerState* State = Controller ? Controller->GetTarnPlayerState() : nullptr;
	const FGuid PlayerId = State ? State->TarnPlayerId : FGuid();
	// Covers a null controller, a missing player state and an unset id at once, so State can be
	// used without a check further down.
	if (!PlayerId.IsValid())
	{
		OutReason = TEXT("no_player_id");
		return false;
	}
	if (PartyByPlayer.Contains(PlayerId))
	{
		OutReason = TEXT("already_in_party");
		return false;
	}
	FTarnParty Party;
	Party.PartyId = FGuid::NewGuid();
	Party.LeaderId = PlayerId;
	Party.Mode = TEXT("1v1");
	Party.State = ETarnPartyState::Idle;
	// The limit that joins and invites are checked against; the creator counts towards it.
	Party.MaxMembers = 5;
	// Every party is open to joining; the record's own default is not.
	Party.JoinPolicy = ETarnPartyJoinPolicy::Open;
	Party.EffectiveElo = 0;
	Party.bFullPartyTeam = false;
	Party.bRanked = true;
	FTarnPartyMember& Creator = Party.Members.AddDefaulted_GetRef();
	Creator.PlayerId = PlayerId;
	Creator.DisplayName = State->TarnDisplayName;
	// The leader counts as ready from the start, since SetMemberReady refuses to change the
	// leader's flag.
	Creator.bReady = true;
	Creator.bInMatch = false;
	Creator.bOnline = true;
	// Stored in both tables before any listener runs, so a lookup from a listener finds the party.
	// The table gets a copy, and the local record stays valid for the broadcasts whatever
	// listeners do.
	Parties.Add(Party.PartyId, Party);
	PartyByPlayer.Add(PlayerId, Party.PartyId);
	LogParty(FString::Printf(TEXT("[%s] event=%s party=%s leader=%s mode=%s size=1/%d"), PartyCategory, TEXT("Created"), *IdTextParties(Party.PartyId), *IdTextParties(PlayerId),
		*Party.Mode, Party.MaxMembers));
	OnPartyCreated.Broadcast(Party.PartyId);
	BroadcastPartyUpdate(Party);
	return true;
}

// Changes the ready flag of an ordinary member while the party is idle. The first failing check
// sets the reason, and an empty reason afterwards means all of them passed.
bool UTarnPartySubsystem::SetMemberReady(const FGuid& PlayerId, bool bReady, FString& OutReason)
{
	OutReason.Reset();
	const FGuid* PartyId = PartyByPlayer.Find(PlayerId);
	// PartyId is tested before Party in the chain below, so a player with no entry gets
	// not_in_party, while an entry whose party is gone gets party_not_idle.
	FTarnParty* Party = PartyId ? Parties.Find(*PartyId) : nullptr;
	if (!PartyId) OutReason = TEXT("not_in_party");
	else if (!Party || Party->State != ETarnPartyState::Idle) OutReason = TEXT("party_not_idle");
	else if (Party->LeaderId == PlayerId) OutReason = TEXT("leader_always_ready");
	else if (!IsMember(*Party, PlayerId)) OutReason = TEXT("not_in_party");
	if (!OutReason.IsEmpty()) return false;

	for (FTarnPartyMember& Member : Party->Members)
		if (Member.PlayerId == PlayerId) Member.bReady = bReady;
	LogParty(FString::Printf(TEXT("[%s] event=%s party=%s player=%s ready=%d"), PartyCategory, TEXT("ReadyChanged"), *IdTextParties(Party->PartyId), *IdTextParties(PlayerId), bReady ? 1 : 0));
	// A copy: listeners may change the tables.
	const FTarnParty Changed = *Party;
	// The full snapshot goes out before the narrower ready notice, so a receiver has the new
	// member state by the time it hears what changed.
	BroadcastPartyUpdate(Changed);
	OnPartyReadyChanged.Broadcast(Changed.PartyId, PlayerId, bReady);
	for (const FTarnPartyMember& Member : Changed.Members)
		if (ATarnPlayerController* Controller = FindMemberController(Member.PlayerId))
			UE::Net::CallRemote<&ATarnPlayerController::ClientPartyReadyChanged>(Controller, TEXT("ClientPartyReadyChanged"), Changed.PartyId, PlayerId, bReady);
	return true;
}

namespace
{
// The leader checks of mode, ranked and transfer, in their order.
FTarnParty* FindLedParty(TMap<FGuid, FTarnParty>& Parties, const TMap<FGuid, FGuid>& PartyByPlayer, const FGuid& PlayerId, FString& OutReason)
{
	const FGuid* PartyId = PartyByPlayer.Find(PlayerId);
	FTarnParty* Party = PartyId ? Parties.Find(*PartyId) : nullptr;
	if (!PartyId) OutReason = TEXT("not_in_party");
	else if (!Party) OutReason = TEXT("party_not_found");
	else if (Party->LeaderId != PlayerId) OutReason = TEXT("not_leader");
	// The result is null exactly when OutReason holds text. Callers must therefore reset OutReason
	// first, as a leftover reason would turn a good lookup into a refusal.
	return OutReason.IsEmpty() ? Party : nullptr;
}
}

// Leader only, and only while idle. The mode is refused when empty but is not compared with the
// configured modes.
bool UTarnPartySubsystem::SetPartyMode(const FGuid& PlayerId, const FString& Mode, FString& OutReason)
{
	OutReason.Reset();
	if (Mode.IsEmpty())
	{
		OutReason = TEXT("empty_mode");
		return false;
	}
	FTarnParty* Party = FindLedParty(Parties, PartyByPlayer, PlayerId, OutReason);
	// Checked only when a party was found, so the reason from FindLedParty is kept. A null Party
	// always comes with a reason, which makes the return below the null check for the lines after
	// it.
	if (Party && Party->State != ETarnPartyState::Idle) OutReason = TEXT("party_not_idle");
	if (!OutReason.IsEmpty()) return false;
	Party->Mode = Mode;
	LogParty(FString::Printf(TEXT("[%s] event=%s party=%s mode=%s"), PartyCategory, TEXT("ModeChanged"), *IdTextParties(Party->PartyId), *Mode));
	// Passes a temporary copy that lives until the call ends, so listeners can change Parties
	// without disturbing the fan-out.
	BroadcastPartyUpdate(FTarnParty(*Party));
	return true;
}

// Has the same guards as the mode change, so the flag of a queued party cannot be switched here.
bool UTarnPartySubsystem::SetPartyRanked(const FGuid& PlayerId, bool bRanked, FString& OutReason)
{
	OutReason.Reset();
	FTarnParty* Party = FindLedParty(Parties, PartyByPlayer, PlayerId, OutReason);
	if (Party && Party->State != ETarnPartyState::Idle) OutReason = TEXT("party_not_idle");
	if (!OutReason.IsEmpty()) return false;
	Party->bRanked = bRanked;
	LogParty(FString::Printf(TEXT("[%s] event=%s party=%s ranked=%d"), PartyCategory, TEXT("RankedChanged"), *IdTextParties(Party->PartyId), bRanked ? 1 : 0));
	BroadcastPartyUpdate(FTarnParty(*Party));
	return true;
}

// Unlike mode and ranked, the party's state plays no part. The target must already be a member,
// and the old leader stays in the party as an ordinary one.
bool UTarnPartySubsystem::TransferLeader(const FGuid& PlayerId, const FGuid& TargetId, FString& OutReason)
{
	OutReason.Reset();
	FTarnParty* Party = FindLedParty(Parties, PartyByPlayer, PlayerId, OutReason);
	if (Party && !IsMember(*Party, TargetId)) OutReason = TEXT("target_not_member");
	if (!OutReason.IsEmpty()) return false;
	Party->LeaderId = TargetId;
	LogParty(FString::Printf(TEXT("[%s] event=%s party=%s old=%s new=%s reason=transfer"), PartyCategory, TEXT("LeaderChanged"), *IdTextParties(Party->PartyId), *IdTextParties(PlayerId),
		*IdTextParties(TargetId)));
	BroadcastPartyUpdate(FTarnParty(*Party));
	return true;
}

// Local listeners are served first, then each member with a controller in this world gets a client
// call; others are skipped. Callers pass a record outside the Parties table, because a listener
// may change that table while the loop still reads the members.
void UTarnPartySubsystem::BroadcastPartyUpdate(const FTarnParty& Party)
{
	FTarnPartySnapshot Snapshot;
	Snapshot.bValid = true;
	Snapshot.Party = Party;
	OnPartyUpdated.Broadcast(Party.PartyId, Snapshot);
	for (const FTarnPartyMember& Member : Party.Members)
		if (ATarnPlayerController* Controller = FindMemberController(Member.PlayerId))
			UE::Net::CallRemote<&ATarnPlayerController::ClientPartyUpdated>(Controller, TEXT("ClientPartyUpdated"), Party.PartyId, Snapshot);
}

// Walks the world's controllers and compares player ids. Null means no world or no such player at
// present, so callers must check the result.
ATarnPlayerController* UTarnPartySubsystem::FindMemberController(const FGuid& PlayerId) const
{
	const UWorld* World = GetWorld();
	if (!World) return nullptr;
	for (APlayerController* Each : World->GetPlayerControllers())
	{
		ATarnPlayerController* Controller = Cast<ATarnPlayerController>(Each);
		// A controller of another class, or one without a player state yet, is passed over.
		const ATarnPlayerState* State = Controller ? Controller->GetTarnPlayerState() : nullptr;
		if (State && State->TarnPlayerId == PlayerId) return Controller;
	}
	return nullptr;
}

FGuid UTarnPartySubsystem::GetPartyIdForPlayer(FGuid PlayerId) const
{
	const FGuid* PartyId = PartyByPlayer.Find(PlayerId);
	// An invalid id stands for "no party", so callers should test IsValid before using it.
	return PartyId ? *PartyId : FGuid();
}

bool UTarnPartySubsystem::GetPartySnapshot(ATarnPlayerController* PC, FTarnPartySnapshot& OutSnapshot) const
{
	// Reset first, so a refused lookup leaves a default snapshot and not the caller's old data.
	OutSnapshot = FTarnPartySnapshot();
	const ATarnPlayerState* State = PC ? PC->GetTarnPlayerState() : nullptr;
	const FGuid* PartyId = State ? PartyByPlayer.Find(State->TarnPlayerId) : nullptr;
	const FTarnParty* Party = PartyId ? Parties.Find(*PartyId) : nullptr;
	// A closed party is reported the same way as none at all.
	if (!Party || Party->State == ETarnPartyState::Closed) return false;
	OutSnapshot.bValid = true;
	OutSnapshot.Party = *Party;
	return true;
}

bool ATarnPlayerController::GetMyParty(FTarnPartySnapshot& OutSnapshot) const
{
	OutSnapshot = FTarnPartySnapshot();
	const UTarnPartySubsystem* Parties = UTarnPartySubsystem::Get(this);
	// The cast is needed because GetPartySnapshot takes a non-const controller, though it only
	// reads the player state from it.
	return Parties && Parties->GetPartySnapshot(const_cast<ATarnPlayerController*>(this), OutSnapshot);
}

// Adds the player to an existing party; AcceptInvite also ends up here. No invite is asked for,
// and a party that is not idle can still be joined unless it is closed.
bool UTarnPartySubsystem::JoinParty(ATarnPlayerController* Controller, const FGuid& PartyId, FString& OutReason)
{
	OutReason.Reset();
	const ATarnPlayerState* State = Controller ? Controller->GetTarnPlayerState() : nullptr;
	const FGuid PlayerId = State ? State->TarnPlayerId : FGuid();
	FTarnParty* Party = Parties.Find(PartyId);
	// The id check comes first and covers a missing State, which is read below. With a limit of 5,
	// a party of 4 accepts one more and a party of 5 is full.
	if (!PlayerId.IsValid()) OutReason = TEXT("no_player_id");
	else if (PartyByPlayer.Contains(PlayerId)) OutReason = TEXT("already_in_party");
	else if (!Party || Party->State == ETarnPartyState::Closed) OutReason = TEXT("party_not_found");
	else if (Party->Members.Num() >= Party->MaxMembers) OutReason = TEXT("party_full");
	if (!OutReason.IsEmpty()) return false;
	FTarnPartyMember& Member = Party->Members.AddDefaulted_GetRef();
	Member.PlayerId = PlayerId;
	Member.DisplayName = State->TarnDisplayName;
	// A newcomer starts unready and has to report through SetMemberReady.
	Member.bReady = false;
	Member.bInMatch = false;
	Member.bOnline = true;
	// The second table is filled before the broadcast, so listeners can already look up the new
	// member.
	PartyByPlayer.Add(PlayerId, PartyId);
	LogParty(FString::Printf(TEXT("[%s] event=%s party=%s player=%s size=%d/%d"), PartyCategory, TEXT("MemberJoined"), *IdTextParties(PartyId), *IdTextParties(PlayerId),
		Party->Members.Num(), Party->MaxMembers));
	BroadcastPartyUpdate(FTarnParty(*Party));
	return true;
}

// Removes the player, then either hands the party on to those who remain or closes it when nobody
// does. A queued party is taken out of the queue first.
bool UTarnPartySubsystem::LeaveParty(const FGuid& PlayerId, const FString& Reason, FString& OutReason)
{
	OutReason.Reset();
	const FGuid* Found = PartyByPlayer.Find(PlayerId);
	if (!Found)
	{
		OutReason = TEXT("not_in_party");
		return false;
	}
	// Copied because the queue cancel below runs listeners that may change the table Found points
	// into.
	const FGuid PartyId = *Found;
	if (!Parties.Contains(PartyId))
	{
		// A stale entry goes, so the player can form or join a party again.
		PartyByPlayer.Remove(PlayerId);
		OutReason = TEXT("party_not_found");
		return false;
	}
	// Done while the leaver is still a member, so that their own queue entry is cancelled with the
	// rest. The copy keeps the member list steady during the cancel.
	if (Parties[PartyId].State == ETarnPartyState::Queued) CancelPartyQueue(FTarnParty(Parties[PartyId]));
	// Looked up afresh, since listeners run by the cancel may have moved or removed the record.
	FTarnParty* Party = Parties.Find(PartyId);
	if (!Party)
	{
		PartyByPlayer.Remove(PlayerId);
		OutReason = TEXT("party_not_found");
		return false;
	}
	RemovePartyMember(*Party, PlayerId);
	LogParty(FString::Printf(TEXT("[%s] event=%s party=%s player=%s reason=%s size=%d"), PartyCategory, TEXT("MemberLeft"), *IdTextParties(PartyId), *IdTextParties(PlayerId), *Reason,
		Party->Members.Num()));
	if (Party->Members.Num() > 0)
	{
		if (Party->LeaderId == PlayerId)
		{
			// Leadership passes to whoever is now first in the member list.
			Party->LeaderId = Party->Members[0].PlayerId;
			LogParty(FString::Printf(TEXT("[%s] event=%s party=%s old=%s new=%s reason=leader_left"), PartyCategory, TEXT("LeaderChanged"), *IdTextParties(PartyId), *IdTextParties(PlayerId),
				*IdTextParties(Party->LeaderId)));
		}
		// Copied before OnPartyLeft, because after its listeners have run Party may no longer
		// point at a live record.
		const FTarnParty Remaining = *Party;
		OnPartyLeft.Broadcast(PartyId, Reason);
		BroadcastPartyUpdate(Remaining);
		return true;
	}
	Party->State = ETarnPartyState::Closed;
	// Party is dangling from here on, so the lines below use only the PartyId copy. No update is
	// sent, as there is no member left to receive it.
	Parties.Remove(PartyId);
	LogParty(FString::Printf(TEXT("[%s] event=%s party=%s reason=empty"), PartyCategory, TEXT("Closed"), *IdTextParties(PartyId)));
	OnPartyLeft.Broadcast(PartyId, Reason);
	return true;
}

// Works only for the leader of an idle party. Leaders who name themselves get target_not_member;
// leaving goes through LeaveParty, which also picks a successor.
bool UTarnPartySubsystem::KickPartyMember(const FGuid& LeaderId, const FGuid& TargetId, FString& OutReason)
{
	OutReason.Reset();
	FTarnParty* Party = FindLedParty(Parties, PartyByPlayer, LeaderId, OutReason);
	if (Party && Party->State != ETarnPartyState::Idle) OutReason = TEXT("party_not_idle");
	else if (Party && (TargetId == LeaderId || !IsMember(*Party, TargetId))) OutReason = TEXT("target_not_member");
	if (!OutReason.IsEmpty()) return false;
	RemovePartyMember(*Party, TargetId);
	LogParty(FString::Printf(TEXT("[%s] event=%s party=%s player=%s reason=kick"), PartyCategory, TEXT("MemberLeft"), *IdTextParties(Party->PartyId), *IdTextParties(TargetId)));
	// Goes to the remaining members only, since the target was removed before the copy was made.
	BroadcastPartyUpdate(FTarnParty(*Party));
	return true;
}

// Cancels the queue entry of each member who is online, then returns the stored party to idle and
// tells everyone. The argument is only a snapshot of the members; the state is changed on the
// stored record.
void UTarnPartySubsystem::CancelPartyQueue(const FTarnParty& Party)
{
	// Without a matcher there is nothing to cancel, but the party still goes back to idle below.
	if (UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::GetForGameInstance(GetGameInstance()))
		for (const FTarnPartyMember& Member : Party.Members)
			if (ATarnPlayerController* Controller = FindMemberController(Member.PlayerId)) Matcher->CancelQueue(Controller);
	// Found again after the matcher calls. If the party is gone or no longer queued, someone else
	// has dealt with it, and returning here avoids a second notice.
	FTarnParty* Stored = Parties.Find(Party.PartyId);
	if (!Stored || Stored->State != ETarnPartyState::Queued) return;
	Stored->State = ETarnPartyState::Idle;
	LogParty(FString::Printf(TEXT("[%s] event=%s party=%s"), PartyCategory, TEXT("QueueCanceled"), *IdTextParties(Party.PartyId)));
	// Three notices follow from this one copy: the full update, the local state event and the
	// client call to each member.
	const FTarnParty Idle = *Stored;
	BroadcastPartyUpdate(Idle);
	OnPartyStateChanged.Broadcast(Idle.PartyId, ETarnPartyState::Idle);
	for (const FTarnPartyMember& Member : Idle.Members)
		if (ATarnPlayerController* Controller = FindMemberController(Member.PlayerId))
			UE::Net::CallRemote<&ATarnPlayerController::ClientPartyStateChanged>(Controller, TEXT("ClientPartyStateChanged"), Idle.PartyId, ETarnPartyState::Idle);
}
