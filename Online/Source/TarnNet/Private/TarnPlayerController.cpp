/*
 * Carries a player's requests to the server and the answers back: the Server functions check a
 * request and hand it to the party, matcher or profile service, while the Client functions raise
 * local events and write the log. Most party requests go through RunPartyCall, and a refusal comes
 * back through ReplyPartyFailure as an error code with its reason. A profile block travels as a
 * definition followed by chunks, which the client gathers in PendingProfileBlocks until the set is
 * complete, then applies and acknowledges. The definition must arrive before its chunks, and a
 * timer asks for the block again when some stay away.
 */
#include "TarnPlayerController.h"

#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Misc/CommandLine.h"
#include "Misc/Crc.h"
#include "Misc/Parse.h"
#include "TarnErrorCodes.h"
#include "TarnEventLog.h"
#include "TarnEventsSubsystem.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPartySubsystem.h"
#include "TarnPlayerState.h"
#include "TarnProfileSubsystem.h"
#include "Templates/Casts.h"

#include <atomic>
#include <cstring>

namespace
{
const TCHAR* const PartyCategoryPlayerController = TEXT("Party");

FString IdTextPlayerController(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

// True only on a machine connected to a remote server; a standalone game, a listen server and a
// dedicated server all give false.
bool IsNetClient(const AActor* Actor) { return Actor->GetNetMode() == NM_Client; }

const TCHAR* const ProfileCategoryPlayerController = TEXT("Profile");
// The drop test switch drops one chunk per process, so the re-request gets a whole block.
std::atomic<bool> GProfileChunkDropped{false};

// The transfer settings as applied: each has a floor, and a default without a settings object.
int32 ProfileChunkBytes()
{
	const UTarnNetSettings* S = UTarnNetSettings::Get();
	// Used on both sides: the server cuts a block by this size and the client works out each
	// chunk's place from it, so the two must agree. A setting of 100 is raised to 512.
	return S ? FMath::Max(512, S->ProfileChunkBytes) : 6000;
}
int32 ProfileMaxBlockBytes()
{
	const UTarnNetSettings* S = UTarnNetSettings::Get();
	// This is the client's limit for an announced block; the serving side asks the profile service
	// for its own.
	return S ? FMath::Max(1024, S->ProfileMaxBlockBytes) : 262144;
}
float ProfileChunkTimeoutSeconds()
{
	const UTarnNetSettings* S = UTarnNetSettings::Get();
	return S ? FMath::Max(1.0f, S->ProfileChunkTimeoutSeconds) : 10.0f;
}
int32 ProfileMaxRetries()
{
	const UTarnNetSettings* S = UTarnNetSettings::Get();
	// Zero is allowed and means that the first time-out already ends the download.
	return S ? FMath::Max(0, S->ProfileMaxRetries) : 3;
}
}

// Null when the player state is not there yet or is of another class, so callers test the result.
ATarnPlayerState* ATarnPlayerController::GetTarnPlayerState() const { return Cast<ATarnPlayerState>(PlayerState); }

bool ATarnPlayerController::CheckRpcThrottle(const FString& Key, float MinIntervalSeconds) { return RpcThrottle.Check(Key, MinIntervalSeconds); }

// Whether an invite is pending shows in its id alone. On false OutInvite keeps what the caller had
// in it.
bool ATarnPlayerController::GetPendingPartyInvite(FTarnPartyInvite& OutInvite) const
{
	if (!PendingPartyInvite.InviteId.IsValid()) return false;
	OutInvite = PendingPartyInvite;
	return true;
}

// Runs on the server and reaches the owning client as ClientReceiveError; used for party and
// matchmaking refusals alike.
void ATarnPlayerController::SendClientError(int32 Code, const FString& Message)
{
	UE::Net::CallRemote<&ATarnPlayerController::ClientReceiveError>(this, TEXT("ClientReceiveError"), Code, Message);
}

// ---- Client calls ----

void ATarnPlayerController::ClientReceiveError(int32 Code, const FString& Message)
{
	// Every error sent this way is logged under Assign, party failures included, so the code name
	// tells them apart.
	TarnLogEvent(TEXT("Assign"), FString::Printf(TEXT("[%s] event=%s code=%s message=%s"), TEXT("Assign"), TEXT("Failed"), *TarnErrorCodeName(Code), *Message));
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnError.Broadcast(Code, Message);
}


void ATarnPlayerController::ClientPartyInviteExpired(FGuid InviteId)
{
	// Clears the invite only when the ids match: the expiry of an older invite must not wipe a
	// newer one that has replaced it. Listeners are told in either case.
	if (PendingPartyInvite.InviteId == InviteId) PendingPartyInvite = FTarnPartyInvite();
	OnPartyInviteExpired.Broadcast(InviteId);
	TarnLogEvent(PartyCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s invite=%s"), PartyCategoryPlayerController, TEXT("InviteExpiredClient"), *IdTextPlayerController(InviteId)));
}

// Closes an invite with its outcome. The stored invite is cleared before listeners run, so one
// that asks GetPendingPartyInvite no longer finds the settled invite.
void ATarnPlayerController::ClientPartyInviteResult(FGuid InviteId, bool bAccepted, const FString& Reason)
{
	if (PendingPartyInvite.InviteId == InviteId) PendingPartyInvite = FTarnPartyInvite();
	OnPartyInviteResult.Broadcast(InviteId, bAccepted, Reason);
	TarnLogEvent(PartyCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s invite=%s accepted=%d reason=%s"), PartyCategoryPlayerController, TEXT("InviteResult"),
		*IdTextPlayerController(InviteId), bAccepted ? 1 : 0, *Reason));
	// Both the invitee and the inviter hear of an acceptance, so in a test run both get ready.
	if (bAccepted && FParse::Param(FCommandLine::Get(), TEXT("TarnNetTestPartyReadyOnAccept")))
		UE::Net::CallRemote<&ATarnPlayerController::ServerSetPartyReady>(this, TEXT("ServerSetPartyReady"), true);
}

// Like the four party calls after it, this keeps nothing on the controller: the news goes to local
// listeners first and then to the log.
void ATarnPlayerController::ClientPartyReadyChanged(FGuid PartyId, FGuid PlayerId, bool bReady)
{
	OnPartyReadyChanged.Broadcast(PartyId, PlayerId, bReady);
	TarnLogEvent(PartyCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s party=%s player=%s ready=%d"), PartyCategoryPlayerController, TEXT("ClientReady"), *IdTextPlayerController(PartyId),
		*IdTextPlayerController(PlayerId), bReady ? 1 : 0));
}

// On a rematch the state change to Queued is sent before this call, so listeners may already have
// seen it.
void ATarnPlayerController::ClientPartyRematchStarted(FGuid PartyId)
{
	OnPartyRematchStarted.Broadcast(PartyId);
	TarnLogEvent(PartyCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s party=%s"), PartyCategoryPlayerController, TEXT("ClientRematch"), *IdTextPlayerController(PartyId)));
}

// The server follows this with a ClientPartyStateChanged for Idle, so one return raises two events
// here.
void ATarnPlayerController::ClientPartyReturned(FGuid PartyId, FGuid MatchId)
{
	OnPartyReturned.Broadcast(PartyId, MatchId);
	TarnLogEvent(PartyCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s party=%s match=%s"), PartyCategoryPlayerController, TEXT("ClientReturned"), *IdTextPlayerController(PartyId), *IdTextPlayerController(MatchId)));
}

void ATarnPlayerController::ClientPartyStateChanged(FGuid PartyId, ETarnPartyState State)
{
	OnPartyStateChanged.Broadcast(PartyId, State);
	TarnLogEvent(PartyCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s party=%s state=%d"), PartyCategoryPlayerController, TEXT("ClientState"), *IdTextPlayerController(PartyId), static_cast<int32>(State)));
}

void ATarnPlayerController::ClientPartyUpdated(FGuid PartyId, const FTarnPartySnapshot& Snapshot)
{
	OnPartyUpdated.Broadcast(PartyId, Snapshot);
	TarnLogEvent(PartyCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s party=%s leader=%s members=%d state=%d"), PartyCategoryPlayerController, TEXT("ClientUpdated"), *IdTextPlayerController(PartyId),
		*IdTextPlayerController(Snapshot.Party.LeaderId), Snapshot.Party.Members.Num(), static_cast<int32>(Snapshot.Party.State)));
}

// Stores one chunk of an open download and finishes the block once all have come. Chunks may
// arrive in any order, as each is placed by its index and counted in a set.
void ATarnPlayerController::ClientProfileBlockChunk(FName BlockId, int32 Version, int32 Index, const TArray<uint8>& Data)
{
	// Only a network client keeps downloads; on a host or in a standalone game the call does
	// nothing.
	if (!IsNetClient(this)) return;
	FTarnPendingBlockTransfer* Pending = PendingProfileBlocks.Find(BlockId);
	// Drops chunks of a download that is finished, refused or given up, chunks of another version,
	// and repeats.
	if (!Pending || Pending->Version != Version || Pending->ReceivedChunks.Contains(Index)) return;
	// Placed by this client's own chunk size; a chunk that does not fit is dropped, and the
	// time-out then asks again.
	const int64 Offset = static_cast<int64>(Index) * ProfileChunkBytes();
	// The 64-bit offset keeps a large index from overflowing. With 6000-byte chunks and a block of
	// 13000, index 2 covers 12000 to 13000 and fits, while index 3 would start at 18000 and is
	// dropped.
	if (Offset < 0 || Offset + Data.Num() > Pending->SizeBytes) return;
	// An empty block has an empty buffer whose data pointer may be null, and memcpy must not be
	// given that even for zero bytes.
	if (Data.Num() > 0) std::memcpy(Pending->Buffer.GetData() + Offset, Data.GetData(), static_cast<size_t>(Data.Num()));
	Pending->ReceivedChunks.Add(Index);
	// Since repeats were turned away above, the number of distinct indexes shows when the block is
	// complete.
	if (Pending->ReceivedChunks.Num() < Pending->ChunkCount) return;

	// The timer finds its download by block id only, so one left running could strike a later
	// download of the same block.
	if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(Pending->TimeoutTimer);
	const ATarnPlayerState* State = GetTarnPlayerState();
	UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::Get(this);
	if (Profiles && State && State->TarnPlayerId.IsValid())
		Profiles->ApplyBlock(State->TarnPlayerId, BlockId, Pending->Version, Pending->SchemaVersion, Pending->Buffer);
	// Copied so that the log and the event below need nothing from the map entry any more.
	const int32 Size = Pending->SizeBytes;
	UE::Net::CallRemote<&ATarnPlayerController::ServerProfileBlockAck>(this, TEXT("ServerProfileBlockAck"), BlockId, Version);
	TarnLogEvent(ProfileCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s block=%s version=%d size=%d"), ProfileCategoryPlayerController, TEXT("BlockLoaded"), *BlockId.ToString(), Version, Size));
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnProfileUpdated.Broadcast(BlockId, Version, Size);
	// Frees the buffer; a late repeat of a chunk then finds no download and is ignored.
	PendingProfileBlocks.Remove(BlockId);
}

// Runs when a block is not complete in time. The time counts from the definition, and arriving
// chunks do not extend it. The new request names known version 0, so the server sends the whole
// block instead of answering that the copy is current.
void ATarnPlayerController::OnProfileBlockTimeout(FName BlockId)
{
	FTarnPendingBlockTransfer* Pending = PendingProfileBlocks.Find(BlockId);
	// The download may have ended in the meantime; then there is nothing to ask for again.
	if (!Pending) return;
	++Pending->Retries;
	const int32 MaxRetries = ProfileMaxRetries();
	// The count is raised before the test. With a limit of 0 the first time-out gives 1 > 0 and
	// ends the download; with a limit of 3 it gives 1 and asks again.
	if (Pending->Retries > MaxRetries)
	{
		TarnLogEvent(ProfileCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s block=%s retries=%d"), ProfileCategoryPlayerController, TEXT("ChunkTimeout"), *BlockId.ToString(), Pending->Retries));
		// With the entry gone, chunks that still trickle in are dropped.
		PendingProfileBlocks.Remove(BlockId);
		if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this))
			Events->OnError.Broadcast(5004, FString::Printf(TEXT("profile block timeout: %s"), *BlockId.ToString()));
		return;
	}
	TarnLogEvent(ProfileCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s block=%s retry=%d/%d received=%d/%d"), ProfileCategoryPlayerController, TEXT("ChunkRetry"), *BlockId.ToString(),
		Pending->Retries, MaxRetries, Pending->ReceivedChunks.Num(), Pending->ChunkCount));
	// No new timer here: the answer's definition starts one. An unanswered re-request leaves
	// the download without a timer.
	UE::Net::CallRemote<&ATarnPlayerController::ServerRequestProfileBlock>(this, TEXT("ServerRequestProfileBlock"), BlockId, 0);
}

// Opens a download: checks the announced size, prepares a zeroed buffer and starts the timer.
// Chunks are accepted only after this, because ClientProfileBlockChunk needs the entry made here.
// A chunk count of 0 is the server's sign that the known version is current.
void ATarnPlayerController::ClientProfileBlockDef(FName BlockId, int32 Version, int32 SchemaVersion, int32 TotalBytes, int32 ChunkCount)
{
	if (!IsNetClient(this)) return;
	if (ChunkCount == 0)
	{
		// Our copy is current: nothing to download, only the acknowledgement.
		TarnLogEvent(TEXT("Profile"), FString::Printf(TEXT("[%s] event=%s block=%s version=%d"), TEXT("Profile"), TEXT("BlockUpToDate"), *BlockId.ToString(), Version));
		UE::Net::CallRemote<&ATarnPlayerController::ServerProfileBlockAck>(this, TEXT("ServerProfileBlockAck"), BlockId, Version);
		return;
	}
	// A new definition replaces an earlier download of the block, its timer and retries too.
	UWorld* World = GetWorld();
	// Left running, the old timer would call OnProfileBlockTimeout with the same block id and
	// count against the new download.
	if (FTarnPendingBlockTransfer* Old = PendingProfileBlocks.Find(BlockId); Old && World) World->GetTimerManager().ClearTimer(Old->TimeoutTimer);
	// The size comes from the other side and sizes the buffer at once: a block larger than this
	// client would ever apply is refused before anything is allocated for it.
	const int32 MaxBytes = ProfileMaxBlockBytes();
	if (TotalBytes > MaxBytes)
	{
		// An earlier download of this block is dropped as well; its timer was stopped just above.
		PendingProfileBlocks.Remove(BlockId);
		TarnLogEvent(ProfileCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s block=%s size=%d max=%d"), ProfileCategoryPlayerController, TEXT("BlockTooLarge"),
			*BlockId.ToString(), TotalBytes, MaxBytes));
		if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnError.Broadcast(5001, FString(TEXT("block too large")));
		return;
	}
	// Adding under an existing key replaces the value, so received chunks and retries start from
	// nothing.
	FTarnPendingBlockTransfer& Pending = PendingProfileBlocks.Add(BlockId, FTarnPendingBlockTransfer());
	Pending.Version = Version;
	Pending.SchemaVersion = SchemaVersion;
	// A negative size counts as 0, which keeps the buffer size valid.
	Pending.SizeBytes = FMath::Max(TotalBytes, 0);
	Pending.ChunkCount = ChunkCount;
	// Takes its full size at once, so that every chunk can be written straight to its offset in
	// whatever order it comes.
	Pending.Buffer.SetNumZeroed(Pending.SizeBytes);
	if (World)
	{
		// The timer may fire after the controller is gone, so it holds a weak pointer and the
		// block id instead of a pointer into the map, whose entries can move.
		TWeakObjectPtr<ATarnPlayerController> Weak(this);
		World->GetTimerManager().SetTimer(Pending.TimeoutTimer, [Weak, BlockId]() {
			if (ATarnPlayerController* PC = Weak.Get()) PC->OnProfileBlockTimeout(BlockId);
		}, ProfileChunkTimeoutSeconds(), false);
	}
	TarnLogEvent(ProfileCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s block=%s version=%d schema=%d size=%d chunks=%d"), ProfileCategoryPlayerController, TEXT("BlockRequested"),
		*BlockId.ToString(), Version, SchemaVersion, TotalBytes, ChunkCount));
}

// A server refusal ends the download of that block, if one is open. Listeners are told even when
// none is, for instance when the first request was already refused.
void ATarnPlayerController::ClientProfileBlockError(FName BlockId, int32 Code, const FString& Message)
{
	TarnLogEvent(TEXT("Profile"), FString::Printf(TEXT("[%s] event=%s block=%s code=%s message=%s"), TEXT("Profile"), TEXT("BlockError"), *BlockId.ToString(),
		*TarnErrorCodeName(Code), *Message));
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnError.Broadcast(Code, Message);
	if (FTarnPendingBlockTransfer* Pending = PendingProfileBlocks.Find(BlockId))
	{
		// Stops the timer so that a refused block is not asked for again.
		if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(Pending->TimeoutTimer);
		PendingProfileBlocks.Remove(BlockId);
	}
}


// Keeps one invite at a time: a new one overwrites the one before, even if that is still
// unanswered.
void ATarnPlayerController::ClientReceivePartyInvite(const FTarnPartyInvite& Invite)
{
	PendingPartyInvite = Invite;
	OnPartyInviteReceived.Broadcast(Invite);
	TarnLogEvent(PartyCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s invite=%s party=%s inviter=%s mode=%s ttl=%ds"), PartyCategoryPlayerController, TEXT("InviteReceived"),
		*IdTextPlayerController(Invite.InviteId), *IdTextPlayerController(Invite.PartyId), *IdTextPlayerController(Invite.InviterId), *Invite.PartyMode, Invite.RemainingSeconds));
	// What follows is for test runs with this switch; otherwise the invite waits for the player.
	if (!FParse::Param(FCommandLine::Get(), TEXT("TarnNetTestPartyAutoAccept"))) return;
	UWorld* World = GetWorld();
	if (!World) return;
	// Restarting replaces an earlier pending accept: of invites close together only the last is taken.
	TWeakObjectPtr<ATarnPlayerController> WeakThis = this;
	// Copied because Invite is a reference that may no longer be valid when the timer fires a
	// second later.
	const FGuid InviteId = Invite.InviteId;
	// Accepts by the captured id, not by PendingPartyInvite, which may have been cleared or
	// replaced by then.
	World->GetTimerManager().SetTimer(PartyInviteAutoAcceptTimer, [WeakThis, InviteId]() {
		if (ATarnPlayerController* Self = WeakThis.Get())
			UE::Net::CallRemote<&ATarnPlayerController::ServerAcceptPartyInvite>(Self, TEXT("ServerAcceptPartyInvite"), InviteId);
	}, 1.0f, false);
}


// Logs the ready check and, if the setting asks for it, answers yes by itself. TimeoutSeconds is
// only logged: the automatic answer comes after one second whatever the time-out is.
void ATarnPlayerController::ClientStartReadyCheck(float TimeoutSeconds, FGuid TraceId)
{
	TarnLogEvent(TEXT("Ready"), FString::Printf(TEXT("[%s] event=%s trace=%s client player=%s timeout=%.1fs"), TEXT("Ready"), TEXT("ReadyCheckStart"),
		*IdTextPlayerController(TraceId), *GetName(), static_cast<double>(TimeoutSeconds)));
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	UWorld* World = GetWorld();
	if (!Settings || !Settings->bAutoAcceptReadyCheck || !World) return;
	TWeakObjectPtr<ATarnPlayerController> WeakThis = this;
	// Using the same handle again replaces a reply still waiting from an earlier check, so only
	// the latest one is sent.
	World->GetTimerManager().SetTimer(ReadyCheckAutoAcceptTimer, [WeakThis]() {
		if (ATarnPlayerController* Self = WeakThis.Get())
			UE::Net::CallRemote<&ATarnPlayerController::ServerReadyCheckReply>(Self, TEXT("ServerReadyCheckReply"), true);
	}, 1.0f, false);
}

// ---- Server calls ----
//
// Each throttled call passes its key's interval first; a refused call returns at once with no
// reply. The party calls then need the party service and the caller's player state; create and
// join hand the controller itself on and tell the caller when there is no party service. Where
// a body ends below, the service operation it hands over to continues it.

void ATarnPlayerController::ServerCreateParty()
{
	// Each call has its own key, so creating a party does not use up the interval for joining one.
	if (!CheckRpcThrottle(TEXT("party_create"), 0.5f)) return;
	UTarnPartySubsystem* Parties = UTarnPartySubsystem::Get(this);
	if (!Parties)
	{
		SendClientError(9001, FString());
		return;
	}
	FString Reason;
	// Only a failure is answered from here; on success this function sends nothing itself.
	if (!Parties->CreateParty(this, Reason)) ReplyPartyFailure(Reason);
}

void ATarnPlayerController::ServerJoinParty(FGuid PartyId)
{
	if (!CheckRpcThrottle(TEXT("party_join"), 0.5f)) return;
	UTarnPartySubsystem* Parties = UTarnPartySubsystem::Get(this);
	if (!Parties)
	{
		SendClientError(9001, FString());
		return;
	}
	FString Reason;
	// PartyId comes from the client as it is; JoinParty decides about it and gives the reason for
	// a refusal.
	if (!Parties->JoinParty(this, PartyId, Reason)) ReplyPartyFailure(Reason);
}

bool ATarnPlayerController::PassPartyCall(const TCHAR* ThrottleKey, float MinIntervalSeconds)
{
	// Without a party service or an online identity there is nobody to answer, so the call
	// ends without a reply.
	return CheckRpcThrottle(ThrottleKey, MinIntervalSeconds) && UTarnPartySubsystem::Get(this) && GetTarnPlayerState();
}

// Shared path of the party calls that act for a known player: pass the checks, run the operation,
// report a refusal. The operation is run before this returns and is not stored, so the callers'
// lambdas may capture their arguments by reference.
void ATarnPlayerController::RunPartyCall(const TCHAR* ThrottleKey, float MinIntervalSeconds, TFunctionRef<bool(UTarnPartySubsystem&, const FGuid&, FString&)> Operation)
{
	// Also proves that the service and the player state are there; the dereferences below rely on
	// it.
	if (!PassPartyCall(ThrottleKey, MinIntervalSeconds)) return;
	FString Reason;
	// The acting player's id is read from the server's player state, not taken from the call, so a
	// client can name a target but not another sender.
	if (!Operation(*UTarnPartySubsystem::Get(this), GetTarnPlayerState()->TarnPlayerId, Reason)) ReplyPartyFailure(Reason);
}

// The reason is sent both as a code and as text, because the text can carry details such as
// party_elo_spread:350>300 that a code alone would lose.
void ATarnPlayerController::ReplyPartyFailure(const FString& Reason) { SendClientError(TarnPartyReasonToErrorCode(Reason), Reason); }

void ATarnPlayerController::ServerLeaveParty()
{
	// The fixed text "leave" tells the service why the member goes; R is separate and receives the
	// reason for a refusal.
	RunPartyCall(TEXT("party_leave"), 0.5f, [&](UTarnPartySubsystem& P, const FGuid& Me, FString& R) {
		return P.LeaveParty(Me, TEXT("leave"), R);
	});
}

void ATarnPlayerController::ServerKickPartyMember(FGuid PlayerId)
{
	// Me is the caller and PlayerId the member to remove; both are guids, so swapping them would
	// still compile.
	RunPartyCall(TEXT("party_kick"), 0.5f, [&](UTarnPartySubsystem& P, const FGuid& Me, FString& R) {
		return P.KickPartyMember(Me, PlayerId, R);
	});
}

void ATarnPlayerController::ServerInvitePartyMember(FGuid PlayerId)
{
	RunPartyCall(TEXT("party_invite"), 0.5f, [&](UTarnPartySubsystem& P, const FGuid& Me, FString& R) {
		// The service fills this in, but nothing here needs it: only success or the reason counts.
		FTarnPartyInvite Invite;
		return P.InvitePartyMember(Me, PlayerId, Invite, R);
	});
}

void ATarnPlayerController::ServerAcceptPartyInvite(FGuid InviteId)
{
	RunPartyCall(TEXT("party_accept"), 0.5f, [&](UTarnPartySubsystem& P, const FGuid& Me, FString& R) {
		return P.AcceptInvite(Me, InviteId, R);
	});
}

void ATarnPlayerController::ServerDeclinePartyInvite(FGuid InviteId)
{
	RunPartyCall(TEXT("party_decline"), 0.5f, [&](UTarnPartySubsystem& P, const FGuid& Me, FString& R) {
		return P.DeclineInvite(Me, InviteId, R);
	});
}

void ATarnPlayerController::ServerSetPartyMode(const FString& Mode)
{
	RunPartyCall(TEXT("party_mode"), 0.5f, [&](UTarnPartySubsystem& P, const FGuid& Me, FString& R) {
		return P.SetPartyMode(Me, Mode, R);
	});
}

void ATarnPlayerController::ServerSetPartyRanked(bool bRanked)
{
	RunPartyCall(TEXT("party_ranked"), 0.5f, [&](UTarnPartySubsystem& P, const FGuid& Me, FString& R) {
		return P.SetPartyRanked(Me, bRanked, R);
	});
}

void ATarnPlayerController::ServerSetPartyReady(bool bReady)
{
	// The interval is 0.2 seconds against 0.5 for the other party calls, so a player can switch
	// ready on and off more quickly.
	RunPartyCall(TEXT("party_ready"), 0.2f, [&](UTarnPartySubsystem& P, const FGuid& Me, FString& R) {
		return P.SetMemberReady(Me, bReady, R);
	});
}

void ATarnPlayerController::ServerTransferPartyLeader(FGuid PlayerId)
{
	RunPartyCall(TEXT("party_transfer"), 0.5f, [&](UTarnPartySubsystem& P, const FGuid& Me, FString& R) {
		return P.TransferLeader(Me, PlayerId, R);
	});
}

void ATarnPlayerController::ServerStartPartyMatch()
{
	// StartPartyMatch checks that the caller is the leader, so any member's call may reach it and
	// is refused there with not_leader.
	RunPartyCall(TEXT("party_start"), 0.5f, [&](UTarnPartySubsystem& P, const FGuid& Me, FString& R) {
		return P.StartPartyMatch(Me, R);
	});
}

void ATarnPlayerController::ServerPartyRematch()
{
	// Throttled under its own key, apart from party_start, although a rematch ends in the same
	// StartPartyMatch.
	RunPartyCall(TEXT("party_rematch"), 0.5f, [&](UTarnPartySubsystem& P, const FGuid& Me, FString& R) {
		return P.PartyRematch(Me, R);
	});
}

void ATarnPlayerController::ServerAutoParty(int32 PartySize, const FString& Mode)
{
	// Never answered. Throttled: each call writes a log line and may make a pool.
	if (!CheckRpcThrottle(TEXT("auto_party"), 0.5f)) return;
	// The matcher is looked up only with a world and off the client; otherwise it stays null and
	// the call ends.
	UTarnMatcherSubsystem* Matcher = GetWorld() && !IsNetClient(this) ? UTarnMatcherSubsystem::Get(this) : nullptr;
	if (!Matcher) return;
	// An empty mode is replaced by 1v1 before the matcher sees it.
	Matcher->AutoPartyJoin(this, PartySize, Mode.IsEmpty() ? FString(TEXT("1v1")) : Mode);
}

// Plays a match for the caller's party without a real one: marks the party InMatch under a new
// match id and brings it back two seconds later.
void ATarnPlayerController::ServerTestPartyMatchCycle()
{
	// A party member could otherwise hold the whole party InMatch at will: only a lobby started
	// for the scripted party runs takes the call.
	if (!FParse::Param(FCommandLine::Get(), TEXT("TarnNetTestPartyCycle"))) return;
	UTarnPartySubsystem* Party = UTarnPartySubsystem::Get(this);
	const ATarnPlayerState* State = GetTarnPlayerState();
	if (!Party || !State) return;
	// Reads the service's index directly. The id is copied below before the party is marked, since
	// that raises events whose listeners may change the index.
	const FGuid* PartyId = Party->PartyByPlayer.Find(State->TarnPlayerId);
	if (!PartyId || !PartyId->IsValid())
	{
		TarnLogEvent(PartyCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s reason=no_party"), PartyCategoryPlayerController, TEXT("TestCycleFailed")));
		return;
	}
	// Open to any member in any state where the switch is on: it only walks the party through a match and back.
	const FGuid PartyOfCaller = *PartyId;
	// A fresh id belongs to no other party, so the return by match id touches only this one.
	const FGuid MatchId = FGuid::NewGuid();
	FString Reason;
	if (!Party->MarkPartyInMatch(PartyOfCaller, MatchId, Reason))
	{
		TarnLogEvent(PartyCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s reason=%s"), PartyCategoryPlayerController, TEXT("TestCycleFailed"), *Reason));
		return;
	}
	TarnLogEvent(PartyCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s party=%s match=%s"), PartyCategoryPlayerController, TEXT("TestCycleBegin"), *IdTextPlayerController(PartyOfCaller), *IdTextPlayerController(MatchId)));
	UWorld* World = GetWorld();
	if (!World) return;
	// The handle is not kept: the return cannot be called off.
	FTimerHandle Unkept;
	// The controller can be gone before the two seconds are over, so the timer holds it weakly and
	// looks the party service up again.
	const TWeakObjectPtr<ATarnPlayerController> WeakThis(this);
	World->GetTimerManager().SetTimer(
		Unkept,
		[WeakThis, MatchId]() {
			ATarnPlayerController* Self = WeakThis.Get();
			UTarnPartySubsystem* Parties = Self ? UTarnPartySubsystem::Get(Self) : nullptr;
			if (!Parties) return;
			// Goes by match id, so the party is found even if the caller has left it in the
			// meantime.
			const bool bReturned = Parties->ReturnPartiesFromMatch(MatchId);
			TarnLogEvent(PartyCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s match=%s ok=%d"), PartyCategoryPlayerController, TEXT("TestCycleReturn"), *IdTextPlayerController(MatchId), bReturned ? 1 : 0));
		},
		2.0f, false);
}



// Queues the caller alone. A client waiting in a party uses ServerStartPartyMatch instead, which
// enqueues all members with the party's rating.
void ATarnPlayerController::ServerEnqueueMatch(const FString& Mode)
{
	if (!CheckRpcThrottle(TEXT("enqueue"), 0.5f)) return;
	if (!GetWorld() || IsNetClient(this)) return;
	UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::Get(this);
	if (!Matcher)
	{
		SendClientError(6001, TEXT("matcher subsystem missing"));
		return;
	}
	// The empty party id, rating 0 and false say that no party is behind this entry. Enqueue
	// answers only yes or no, so the one message names both causes.
	if (!Matcher->Enqueue(this, Mode, FGuid(), 0, false)) SendClientError(6006, TEXT("enqueue rejected (dodge cooldown or already queued)"));
}

// Neither throttled nor answered: without a matcher the call just ends.
void ATarnPlayerController::ServerCancelMatch()
{
	if (!GetWorld() || IsNetClient(this)) return;
	if (UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::Get(this)) Matcher->CancelQueue(this);
}

// The choice is kept on the player state, so it applies to the next time this player queues.
void ATarnPlayerController::ServerSetAllowBots(bool bAllow)
{
	if (!CheckRpcThrottle(TEXT("allowbots"), 0.5f)) return;
	ATarnPlayerState* State = GetTarnPlayerState();
	if (!State) return;
	// Entries already in the queue keep the preference they copied when they joined it.
	State->bAllowBots = bAllow;
	TarnLogEvent(TEXT("Match"), FString::Printf(TEXT("[%s] event=%s player=%s allowBots=%d"), TEXT("Match"), TEXT("BotPreference"), *GetName(), bAllow ? 1 : 0));
}








// Serves one block and ends in one of three ways: an error, a definition with 0 chunks when the
// caller's version is current, or a definition followed by the chunks. KnownVersion 0 means that
// the caller has no copy or wants the whole block again.
void ATarnPlayerController::ServerRequestProfileBlock(FName BlockId, int32 KnownVersion)
{
	using UE::Net::CallRemote;
	// Blocks are served by servers only; a client's own re-request with no server to reach
	// lands here and is dropped.
	if (IsNetClient(this)) return;
	// Not throttled. Without a profile service or an identity there is nothing to serve.
	const ATarnPlayerState* State = GetTarnPlayerState();
	UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::Get(this);
	if (!Profiles || !State || !State->TarnPlayerId.IsValid())
	{
		CallRemote<&ATarnPlayerController::ClientProfileBlockError>(this, TEXT("ClientProfileBlockError"), BlockId, 5002, FString(TEXT("profile unavailable")));
		return;
	}
	const FString PlayerText = State->TarnPlayerId.ToString(EGuidFormats::Digits);
	const FString BlockText = BlockId.ToString();
	int32 Version = 0;
	// A generated test block keeps version 1 as its schema; a stored block gets its own from
	// GetOrCreateBlock.
	int32 Schema = 1;
	TArray<uint8> Payload;
	int32 TestBytes = 0;
	// Needs both the block name Test and a positive size on the command line; otherwise Test is
	// fetched from the store like any other block.
	if (BlockId == FName(TEXT("Test")) && FParse::Value(FCommandLine::Get(), TEXT("TarnNetProfileTestBytes="), TestBytes) && TestBytes > 0)
	{
		// A generated block of a chosen size; the store is not touched.
		Payload.SetNumUninitialized(TestBytes);
		// The bytes count from 0 to 250 and start over. With 6000-byte chunks the second one
		// begins with 6000 % 251 = 227, so a misplaced chunk changes the content.
		for (int32 I = 0; I < TestBytes; ++I) Payload[I] = static_cast<uint8>(I % 251);
		// The checksum serves as the version, so the same size gives the same version and the
		// up-to-date answer works here too. It can come out negative, which does no harm as
		// versions are only compared for equality here.
		Version = static_cast<int32>(FCrc::MemCrc32(Payload.GetData(), Payload.Num()));
	}
	else if (!Profiles->GetOrCreateBlock(State->TarnPlayerId, BlockId, Version, Schema, Payload))
	{
		CallRemote<&ATarnPlayerController::ClientProfileBlockError>(this, TEXT("ClientProfileBlockError"), BlockId, 5002, FString(TEXT("block missing")));
		return;
	}
	const int32 Size = Payload.Num();
	// Tested before the version, so an oversized block is refused even when the caller already has
	// it.
	if (Size > Profiles->GetMaxBlockBytes())
	{
		TarnLogEvent(ProfileCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s block=%s size=%d max=%d"), ProfileCategoryPlayerController, TEXT("BlockTooLarge"), *BlockText, Size,
			Profiles->GetMaxBlockBytes()));
		CallRemote<&ATarnPlayerController::ClientProfileBlockError>(this, TEXT("ClientProfileBlockError"), BlockId, 5001, FString(TEXT("block too large")));
		return;
	}
	// Without the test for 0, a block whose version is 0 would count as current for a caller that
	// has no copy.
	if (KnownVersion != 0 && KnownVersion == Version)
	{
		TarnLogEvent(ProfileCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s player=%s block=%s version=%d"), ProfileCategoryPlayerController, TEXT("BlockUpToDate"), *PlayerText, *BlockText, Version));
		CallRemote<&ATarnPlayerController::ClientProfileBlockDef>(this, TEXT("ClientProfileBlockDef"), BlockId, Version, Schema, Size, 0);
		return;
	}
	// The count rounds up: 13000 bytes in chunks of 6000 give 18999 / 6000 = 3, while 12000 give
	// exactly 2. Size 0 would give 0, which the client reads as up to date.
	const int32 ChunkBytes = ProfileChunkBytes();
	// An empty block still travels as one empty chunk.
	const int32 ChunkCount = FMath::Max(1, (Size + ChunkBytes - 1) / ChunkBytes);
	TarnLogEvent(ProfileCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s player=%s block=%s version=%d size=%d chunks=%d"), ProfileCategoryPlayerController, TEXT("BlockServed"), *PlayerText,
		*BlockText, Version, Size, ChunkCount));
	// Goes out ahead of the chunks, because the client ignores chunks of a block it has no
	// definition for.
	CallRemote<&ATarnPlayerController::ClientProfileBlockDef>(this, TEXT("ClientProfileBlockDef"), BlockId, Version, Schema, Size, ChunkCount);
	int32 DropIndex = -1;
	const bool bDropArmed = FParse::Value(FCommandLine::Get(), TEXT("TarnNetProfileDropChunk="), DropIndex);
	for (int32 I = 0; I < ChunkCount; ++I)
	{
		// The exchange stands last, so the flag is used up only when the chosen index is really
		// reached. It returns the old value, so just the first such chunk in the process is
		// skipped.
		if (bDropArmed && I == DropIndex && !GProfileChunkDropped.exchange(true))
		{
			TarnLogEvent(ProfileCategoryPlayerController, FString::Printf(TEXT("[%s] event=%s block=%s index=%d"), ProfileCategoryPlayerController, TEXT("ChunkDropped"), *BlockText, I));
			continue;
		}
		const int32 Start = I * ChunkBytes;
		// Cuts the last chunk to what is left: for 13000 bytes, chunk 2 starts at 12000 and ends
		// at 13000 instead of 18000.
		const int32 End = FMath::Min(Size, Start + ChunkBytes);
		TArray<uint8> Chunk;
		// For an empty block nothing is copied and the chunk goes out empty, which is enough for
		// the client to complete the download.
		if (End > Start) Chunk.Append(Payload.GetData() + Start, End - Start);
		CallRemote<&ATarnPlayerController::ClientProfileBlockChunk>(this, TEXT("ClientProfileBlockChunk"), BlockId, Version, I, Chunk);
	}
}

// Only writes the log: the server keeps no record of a transfer, so nothing waits for this
// acknowledgement or is freed by it.
void ATarnPlayerController::ServerProfileBlockAck(FName BlockId, int32 Version)
{
	TarnLogEvent(TEXT("Profile"), FString::Printf(TEXT("[%s] event=%s player=%s block=%s version=%d"), TEXT("Profile"), TEXT("BlockAck"), *GetName(),
		*BlockId.ToString(), Version));
}

