// Party invites on the lobby: creating, accepting, declining and expiring them.
#include "TarnPartySubsystem.h"

#include "Engine/NetDriver.h"
#include "TarnEventLog.h"
#include "TarnPlayerController.h"
#include "TarnUnixTime.h"

namespace
{
const TCHAR* const PartyCategoryPartyInvites = TEXT("Party");
// Sets both the expiry time and the remaining time sent to the client, so the two agree when the
// invite is made.
constexpr int32 InviteTtlSeconds = 30;

FString IdTextPartyInvites(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

// A null controller means the player is offline, and the result is then dropped without an error.
// Callers can pass a lookup straight in.
void SendInviteResult(ATarnPlayerController* Controller, const FGuid& InviteId, bool bAccepted, const TCHAR* Reason)
{
	if (Controller)
		UE::Net::CallRemote<&ATarnPlayerController::ClientPartyInviteResult>(Controller, TEXT("ClientPartyInviteResult"), InviteId, bAccepted, FString(Reason));
}
}

// Any member may invite, not just the leader. A target can have one pending invite at a time,
// whichever party it came from, and must not be in a party already.
bool UTarnPartySubsystem::InvitePartyMember(const FGuid& InviterId, const FGuid& TargetId, FTarnPartyInvite& OutInvite, FString& OutReason)
{
	OutReason.Reset();
	const FGuid* PartyId = PartyByPlayer.Find(InviterId);
	const FTarnParty* Party = PartyId ? Parties.Find(*PartyId) : nullptr;
	const FTarnPartyMember* Inviter =
		Party ? Party->Members.FindByPredicate([&InviterId](const FTarnPartyMember& Member) { return Member.PlayerId == InviterId; }) : nullptr;
	// Filled by the last check of the chain, so the walk over the controllers happens only when
	// the cheaper checks have passed. An empty reason therefore also means Target is set.
	ATarnPlayerController* Target = nullptr;
	if (!PartyId) OutReason = TEXT("not_in_party");
	else if (!Party || Party->State == ETarnPartyState::Closed) OutReason = TEXT("party_not_found");
	else if (!Inviter) OutReason = TEXT("not_in_party");
	else if (PartyByPlayer.Contains(TargetId)) OutReason = TEXT("target_busy");
	else if (InviteByInvitee.Contains(TargetId)) OutReason = TEXT("already_invited");
	else if (Party->Members.Num() >= Party->MaxMembers) OutReason = TEXT("party_full");
	else if (!(Target = FindMemberController(TargetId))) OutReason = TEXT("target_offline");
	if (!OutReason.IsEmpty()) return false;

	FTarnPartyInvite Invite;
	Invite.InviteId = FGuid::NewGuid();
	Invite.PartyId = Party->PartyId;
	Invite.InviterId = InviterId;
	Invite.InviteeId = TargetId;
	Invite.InviterName = Inviter->DisplayName;
	Invite.PartyMode = Party->Mode;
	// An invite made at second 1000 expires at 1030.
	Invite.ExpiresAtUnix = static_cast<int32>(TarnNowUnixSeconds() + InviteTtlSeconds);
	// The time to live as sent; it is not counted down.
	Invite.RemainingSeconds = InviteTtlSeconds;
	// Filed by invite id and by invitee before the client is told, so an answer finds the invite
	// and a second one to the same player is refused.
	Invites.Add(Invite.InviteId, Invite);
	InviteByInvitee.Add(TargetId, Invite.InviteId);
	OutInvite = Invite;
	TarnLogEvent(PartyCategoryPartyInvites, FString::Printf(TEXT("[%s] event=%s invite=%s party=%s inviter=%s target=%s mode=%s ttl=%ds"), PartyCategoryPartyInvites, TEXT("InviteCreated"),
									*IdTextPartyInvites(Invite.InviteId), *IdTextPartyInvites(Invite.PartyId), *IdTextPartyInvites(InviterId), *IdTextPartyInvites(TargetId), *Invite.PartyMode, InviteTtlSeconds));
	UE::Net::CallRemote<&ATarnPlayerController::ClientReceivePartyInvite>(Target, TEXT("ClientReceivePartyInvite"), Invite);
	OnPartyInviteReceived.Broadcast(Invite);
	return true;
}

// Joins the invited player to the party and then retires the invite. Someone else's invite id is
// answered with invite_not_found, just like an unknown one.
bool UTarnPartySubsystem::AcceptInvite(const FGuid& PlayerId, const FGuid& InviteId, FString& OutReason)
{
	OutReason.Reset();
	const FTarnPartyInvite* Found = Invites.Find(InviteId);
	ATarnPlayerController* Invitee = nullptr;
	if (!Found || Found->InviteeId != PlayerId) OutReason = TEXT("invite_not_found");
	else if (Found->ExpiresAtUnix > 0 && Found->ExpiresAtUnix < TarnNowUnixSeconds()) OutReason = TEXT("invite_expired");
	else if (!(Invitee = FindMemberController(PlayerId))) OutReason = TEXT("player_offline");
	if (!OutReason.IsEmpty()) return false;

	// A copy: the join's update and the listeners may change the tables.
	const FTarnPartyInvite Invite = *Found;
	// JoinParty makes its own checks and sets the reason. When it refuses, for example because the
	// party is full, the invite stays and can be tried again until it expires.
	if (!JoinParty(Invitee, Invite.PartyId, OutReason)) return false;
	RemoveInvite(InviteId);
	TarnLogEvent(PartyCategoryPartyInvites, FString::Printf(TEXT("[%s] event=%s invite=%s party=%s player=%s"), PartyCategoryPartyInvites, TEXT("InviteAccepted"), *IdTextPartyInvites(InviteId),
									*IdTextPartyInvites(Invite.PartyId), *IdTextPartyInvites(PlayerId)));
	SendInviteResult(Invitee, InviteId, true, TEXT("accepted"));
	OnPartyInviteResult.Broadcast(InviteId, true, TEXT("accepted"));
	// The inviter is looked up only now and may have gone offline since, in which case nothing is
	// sent.
	SendInviteResult(FindMemberController(Invite.InviterId), InviteId, true, TEXT("accepted"));
	return true;
}

// Ends the invite at the invitee's wish. Expiry is not tested, so an invite that has run out but
// has not been swept yet can still be declined.
bool UTarnPartySubsystem::DeclineInvite(const FGuid& PlayerId, const FGuid& InviteId, FString& OutReason)
{
	OutReason.Reset();
	const FTarnPartyInvite* Found = Invites.Find(InviteId);
	if (!Found || Found->InviteeId != PlayerId)
	{
		OutReason = TEXT("invite_not_found");
		return false;
	}
	// Copied because RemoveInvite drops the entry Found points to, while the inviter's id is still
	// needed below.
	const FTarnPartyInvite Invite = *Found;
	RemoveInvite(InviteId);
	TarnLogEvent(PartyCategoryPartyInvites, FString::Printf(TEXT("[%s] event=%s invite=%s party=%s player=%s"), PartyCategoryPartyInvites, TEXT("InviteDeclined"), *IdTextPartyInvites(InviteId),
									*IdTextPartyInvites(Invite.PartyId), *IdTextPartyInvites(PlayerId)));
	SendInviteResult(FindMemberController(PlayerId), InviteId, false, TEXT("declined"));
	SendInviteResult(FindMemberController(Invite.InviterId), InviteId, false, TEXT("declined"));
	OnPartyInviteResult.Broadcast(InviteId, false, TEXT("declined"));
	return true;
}

// Sweeps out invites whose time has come and tells the invitee and the local listeners.
bool UTarnPartySubsystem::TickInviteExpiry()
{
	// Read once, so the whole sweep uses one moment. At 1030 an invite expiring at 1030 goes and
	// one expiring at 1031 stays; an expiry of 0 or less means it does not run out.
	const int64 Now = TarnNowUnixSeconds();
	// Collected first: removing while walking the table would skip entries.
	TArray<FGuid> Expired;
	for (const TPair<FGuid, FTarnPartyInvite>& Pair : Invites)
		if (Pair.Value.ExpiresAtUnix > 0 && Pair.Value.ExpiresAtUnix <= Now) Expired.Add(Pair.Key);
	for (const FGuid& InviteId : Expired)
	{
		const FTarnPartyInvite* Found = Invites.Find(InviteId);
		// A listener of an earlier expiry may already have ended this one.
		if (!Found) continue;
		// Copied before the removal, as the log line and the invitee lookup still need its fields.
		const FTarnPartyInvite Invite = *Found;
		RemoveInvite(InviteId);
		TarnLogEvent(PartyCategoryPartyInvites, FString::Printf(TEXT("[%s] event=%s invite=%s party=%s target=%s"), PartyCategoryPartyInvites, TEXT("InviteExpired"), *IdTextPartyInvites(InviteId),
										*IdTextPartyInvites(Invite.PartyId), *IdTextPartyInvites(Invite.InviteeId)));
		// The inviter is not told.
		if (ATarnPlayerController* Invitee = FindMemberController(Invite.InviteeId))
			UE::Net::CallRemote<&ATarnPlayerController::ClientPartyInviteExpired>(Invitee, TEXT("ClientPartyInviteExpired"), InviteId);
		OnPartyInviteResult.Broadcast(InviteId, false, TEXT("expired"));
	}
	// The result is true on each call, which for an engine ticker delegate means it stays
	// scheduled.
	return true;
}
