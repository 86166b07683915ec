#pragma once
// The only channel between a client and a server in the online layer: server calls go from
// the owning client to the server, client calls back. Every repeatable server call first
// passes the per-key throttle.
#include "CoreMinimal.h"
#include "GameFramework/PlayerController.h"
#include "TarnAccountRecords.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"
#include "TarnRpcThrottle.h"
#include "TarnTables.h"
#include "TimerManager.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class ATarnPlayerState;
class UTarnPartySubsystem;

class ATarnPlayerController : public APlayerController
{
	UCLASS_BODY(ATarnPlayerController, APlayerController, TarnNet, TEXT("Game"))

public:
	// Events on the owning client.
	UPROPERTY(OnPartyInviteReceived, CPF_BlueprintAssignable)
	FTarnPartyInviteReceived OnPartyInviteReceived;
	UPROPERTY(OnPartyInviteExpired, CPF_BlueprintAssignable)
	FTarnPartyInviteExpired OnPartyInviteExpired;
	UPROPERTY(OnPartyInviteResult, CPF_BlueprintAssignable)
	FTarnPartyInviteResult OnPartyInviteResult;
	UPROPERTY(OnPartyUpdated, CPF_BlueprintAssignable)
	FTarnPartyUpdatedClient OnPartyUpdated;
	UPROPERTY(OnPartyStateChanged, CPF_BlueprintAssignable)
	FTarnPartyStateChanged OnPartyStateChanged;
	UPROPERTY(OnPartyReadyChanged, CPF_BlueprintAssignable)
	FTarnPartyReadyChanged OnPartyReadyChanged;
	UPROPERTY(OnPartyReturned, CPF_BlueprintAssignable)
	FTarnPartyReturned OnPartyReturned;
	UPROPERTY(OnPartyRematchStarted, CPF_BlueprintAssignable)
	FTarnPartyRematchStarted OnPartyRematchStarted;
	UPROPERTY(OnPingUpdated, CPF_BlueprintAssignable)
	FTarnPingUpdated OnPingUpdated;
	UPROPERTY(OnMatchStatsUpdated, CPF_BlueprintAssignable)
	FTarnMatchStatsUpdated OnMatchStatsUpdated;
	UPROPERTY(OnFactionAssigned, CPF_BlueprintAssignable)
	FTarnFactionAssigned OnFactionAssigned;

	// The controller's player state when it is an ATarnPlayerState, else null.
	TARNNET_API ATarnPlayerState* GetTarnPlayerState() const;
	// This player's party as the lobby holds it; false without a game instance, a party service
	// or a party (always false on a client, which holds no parties).
	UFUNCTION(GetMyParty, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, "OutSnapshot")
	TARNNET_API bool GetMyParty(FTarnPartySnapshot& OutSnapshot) const;

	// True lets a server call through; see FTarnRpcThrottle.
	TARNNET_API bool CheckRpcThrottle(const FString& Key, float MinIntervalSeconds);

	// The last party invite that arrived, when its InviteId is not zero; false leaves OutInvite alone.
	UFUNCTION(GetPendingPartyInvite, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, "OutInvite")
	TARNNET_API bool GetPendingPartyInvite(FTarnPartyInvite& OutInvite) const;

	// ---- Client calls: sent by the server, run on the owning client. ----

	// The general error notice from the server, run on the owning client: an "Assign" "Failed"
	// line with the code's text, then OnError on the events service when there is one.
	UFUNCTION(ClientReceiveError, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "Code", "Message")
	TARNNET_API void ClientReceiveError(int32 Code, const FString& Message);

	UFUNCTION(ClientJoinTokenAccepted, FUNC_Net | FUNC_NetClient | FUNC_NetReliable)
	TARNNET_API void ClientJoinTokenAccepted();
	UFUNCTION(ClientPartyInviteExpired, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "InviteId")
	TARNNET_API void ClientPartyInviteExpired(FGuid InviteId);
	UFUNCTION(ClientPartyInviteResult, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "InviteId", "bAccepted", "Reason")
	TARNNET_API void ClientPartyInviteResult(FGuid InviteId, bool bAccepted, const FString& Reason);
	UFUNCTION(ClientPartyReadyChanged, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "PartyId", "PlayerId", "bReady")
	TARNNET_API void ClientPartyReadyChanged(FGuid PartyId, FGuid PlayerId, bool bReady);
	UFUNCTION(ClientPartyRematchStarted, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "PartyId")
	TARNNET_API void ClientPartyRematchStarted(FGuid PartyId);
	UFUNCTION(ClientPartyReturned, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "PartyId", "MatchId")
	TARNNET_API void ClientPartyReturned(FGuid PartyId, FGuid MatchId);
	UFUNCTION(ClientPartyStateChanged, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "PartyId", "State")
	TARNNET_API void ClientPartyStateChanged(FGuid PartyId, ETarnPartyState State);
	UFUNCTION(ClientPartyUpdated, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "PartyId", "Snapshot")
	TARNNET_API void ClientPartyUpdated(FGuid PartyId, const FTarnPartySnapshot& Snapshot);
	UFUNCTION(ClientProfileBlockChunk, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "BlockId", "Version", "Index", "Data")
	TARNNET_API void ClientProfileBlockChunk(FName BlockId, int32 Version, int32 Index, const TArray<uint8>& Data);
	UFUNCTION(ClientProfileBlockDef, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "BlockId", "Version", "SchemaVersion", "TotalBytes", "ChunkCount")
	TARNNET_API void ClientProfileBlockDef(FName BlockId, int32 Version, int32 SchemaVersion, int32 TotalBytes, int32 ChunkCount);
	UFUNCTION(ClientProfileBlockError, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "BlockId", "Code", "Message")
	TARNNET_API void ClientProfileBlockError(FName BlockId, int32 Code, const FString& Message);
	UFUNCTION(ClientReceiveAssignment, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "Address", "GamePort", "InstanceId", "LobbyAddress", "TraceId",
		"TeamId", "JoinRole", "JoinToken")
	TARNNET_API void ClientReceiveAssignment(const FString& Address, int32 GamePort, FGuid InstanceId, const FString& LobbyAddress, FGuid TraceId,
		int32 TeamId, ETarnJoinRole JoinRole, const FString& JoinToken);
	UFUNCTION(ClientReceivePartyInvite, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "Invite")
	TARNNET_API void ClientReceivePartyInvite(const FTarnPartyInvite& Invite);
	UFUNCTION(ClientReturnToLobby, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "LobbyAddress")
	TARNNET_API void ClientReturnToLobby(const FString& LobbyAddress);
	UFUNCTION(ClientStartReadyCheck, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "TimeoutSeconds", "TraceId")
	TARNNET_API void ClientStartReadyCheck(float TimeoutSeconds, FGuid TraceId);

	// ---- Server calls: sent by the owning client, run on the server for its controller. ----
	// A call refused by the throttle is dropped without a reply.

	UFUNCTION(ServerAcceptPartyInvite, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "InviteId")
	TARNNET_API void ServerAcceptPartyInvite(FGuid InviteId);
	UFUNCTION(ServerAutoParty, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "PartySize", "Mode")
	TARNNET_API void ServerAutoParty(int32 PartySize, const FString& Mode);
	UFUNCTION(ServerCancelMatch, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable)
	TARNNET_API void ServerCancelMatch();
	UFUNCTION(ServerClaimReconnect, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable)
	TARNNET_API void ServerClaimReconnect();
	UFUNCTION(ServerConcede, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable)
	TARNNET_API void ServerConcede();
	UFUNCTION(ServerCreateParty, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable)
	TARNNET_API void ServerCreateParty();
	UFUNCTION(ServerDeclinePartyInvite, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "InviteId")
	TARNNET_API void ServerDeclinePartyInvite(FGuid InviteId);
	UFUNCTION(ServerEnqueueMatch, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "Mode")
	TARNNET_API void ServerEnqueueMatch(const FString& Mode);
	UFUNCTION(ServerInvitePartyMember, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "PlayerId")
	TARNNET_API void ServerInvitePartyMember(FGuid PlayerId);
	UFUNCTION(ServerJoinParty, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "PartyId")
	TARNNET_API void ServerJoinParty(FGuid PartyId);
	UFUNCTION(ServerKickPartyMember, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "PlayerId")
	TARNNET_API void ServerKickPartyMember(FGuid PlayerId);
	UFUNCTION(ServerLeaveParty, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable)
	TARNNET_API void ServerLeaveParty();
	UFUNCTION(ServerPartyRematch, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable)
	TARNNET_API void ServerPartyRematch();
	UFUNCTION(ServerProfileBlockAck, FUNC_Net | FUNC_NetServer | FUNC_NetReliable, "BlockId", "Version")
	TARNNET_API void ServerProfileBlockAck(FName BlockId, int32 Version);
	UFUNCTION(ServerReadyCheckReply, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "bAccept")
	TARNNET_API void ServerReadyCheckReply(bool bAccept);
	UFUNCTION(ServerReconnect, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable)
	TARNNET_API void ServerReconnect();
	// Unreliable: a lost report only delays the idle check.
	UFUNCTION(ServerReportActivity, FUNC_Net | FUNC_NetServer | FUNC_BlueprintCallable)
	TARNNET_API void ServerReportActivity();
	UFUNCTION(ServerReportTravelFailed, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "InstanceId")
	TARNNET_API void ServerReportTravelFailed(FGuid InstanceId);
	UFUNCTION(ServerRequestAssignment, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "Mode")
	TARNNET_API void ServerRequestAssignment(const FString& Mode);
	UFUNCTION(ServerRequestLateJoin, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "InstanceId")
	TARNNET_API void ServerRequestLateJoin(FGuid InstanceId);
	UFUNCTION(ServerRequestProfileBlock, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "BlockId", "KnownVersion")
	TARNNET_API void ServerRequestProfileBlock(FName BlockId, int32 KnownVersion);
	UFUNCTION(ServerRequestSpectate, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "InstanceId")
	TARNNET_API void ServerRequestSpectate(FGuid InstanceId);
	UFUNCTION(ServerRequestSurrender, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable)
	TARNNET_API void ServerRequestSurrender();
	UFUNCTION(ServerSetAllowBots, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "bAllow")
	TARNNET_API void ServerSetAllowBots(bool bAllow);
	UFUNCTION(ServerSetGuestId, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "GuestId")
	TARNNET_API void ServerSetGuestId(FGuid GuestId);
	// Sent by the client once its controller begins play: the evidence of the client's own
	// machine, which its logins register (the server's machine is not the player's). The first
	// report of a controller counts.
	UFUNCTION(ServerReportDeviceEvidence, FUNC_Net | FUNC_NetServer | FUNC_NetReliable, "Evidence")
	TARNNET_API void ServerReportDeviceEvidence(const FTarnDeviceEvidence& Evidence);
	UFUNCTION(ServerSetPartyMode, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "Mode")
	TARNNET_API void ServerSetPartyMode(const FString& Mode);
	UFUNCTION(ServerSetPartyRanked, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "bRanked")
	TARNNET_API void ServerSetPartyRanked(bool bRanked);
	UFUNCTION(ServerSetPartyReady, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "bReady")
	TARNNET_API void ServerSetPartyReady(bool bReady);
	UFUNCTION(ServerSetReady, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "bReady")
	TARNNET_API void ServerSetReady(bool bReady);
	UFUNCTION(ServerStartPartyMatch, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable)
	TARNNET_API void ServerStartPartyMatch();
	UFUNCTION(ServerSubmitJoinToken, FUNC_Net | FUNC_NetServer | FUNC_NetReliable, "Token", "Trace")
	TARNNET_API void ServerSubmitJoinToken(const FString& Token, const FString& Trace);
	UFUNCTION(ServerTestPartyMatchCycle, FUNC_Net | FUNC_NetServer | FUNC_NetReliable)
	TARNNET_API void ServerTestPartyMatchCycle();
	UFUNCTION(ServerTransferPartyLeader, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "PlayerId")
	TARNNET_API void ServerTransferPartyLeader(FGuid PlayerId);
	UFUNCTION(ServerVoteSurrender, FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_BlueprintCallable, "bYes")
	TARNNET_API void ServerVoteSurrender(bool bYes);

	// The call throttle's times, per key (server side).
	FTarnRpcThrottle RpcThrottle;
	// Server side: how often this connection changed its guest identity. Each new identity
	// makes and stores a profile, so a connection gets only a few.
	int32 GuestIdChanges = 0;
	// Profile blocks arriving in chunks, by block id (owning client).
	TMap<FName, FTarnPendingBlockTransfer> PendingProfileBlocks;

	// Client side: the invite that arrived last (zero InviteId: none), and the test switch's
	// pending accept of it.
	FTarnPartyInvite PendingPartyInvite;
	FTimerHandle PartyInviteAutoAcceptTimer;
	// Client side: the automatic yes to a ready check.
	FTimerHandle ReadyCheckAutoAcceptTimer;
	// Client side: the timer that submits the client subsystem's pending join token (the token
	// itself lives there, since this controller does not survive the travel).
	FTimerHandle JoinTokenSubmitTimer;
	// Client side: the room of the last assignment received (zero: none).
	FGuid AssignedInstanceId;
	FString AssignedAddress;
	int32 AssignedPort = 0;
	// Client side: the test automation's timers and the spam counter.
	FTimerHandle AllowBotsTimer;
	FTimerHandle AutoAssignTimer;
	FTimerHandle AutoReadyTimer;
	FTimerHandle AutoPartyTimer;
	FTimerHandle AutoMatchTimer;
	FTimerHandle RpcSpamTimer;
	int32 RpcSpamCount = 0;
	// Client side: the retry loops run while their request is still unanswered by an assignment.
	bool bSpectatePending = false;
	bool bLateJoinPending = false;
	bool bReconnectPending = false;
	FTimerHandle SpectateRetryTimer;
	FTimerHandle LateJoinRetryTimer;
	FTimerHandle ReconnectRetryTimer;
	// Client side: the restore of the persistent guest id, the profile and party tests, the
	// direct join.
	FTimerHandle GuestIdTimer;
	FTimerHandle ProfileTestTimer;
	FTimerHandle ProfileBlockTestTimer;
	TArray<FTimerHandle> PartyTestTimers;
	FTimerHandle DirectJoinTimer;
	// Every controller: ping sampling, and the platform seconds of its last logged sample.
	FTimerHandle PingTimer;
	double LastPingLogTime = 0.0;

	// Lobby side: the open ready check (a zero instance id means none).
	FGuid ReadyCheckInstanceId;
	FGuid ReadyCheckMatchId;
	FGuid ReadyCheckTraceId;
	int32 ReadyCheckTeamId = -1;
	FTimerHandle ReadyCheckTimer;
	// Lobby side: each lobby connection is served one late-join and one spectator assignment.
	bool bLateJoinAssigned = false;
	bool bSpectateAssigned = false;
	bool bReconnectAssigned = false;

	TARNNET_API void BeginPlay() override;
	// Client side: sends the pending join token while there is one; stops its timer otherwise.
	TARNNET_API void SubmitPendingJoinToken();
	// Client side, every 0.1 s under the spam test switch.
	TARNNET_API void RpcSpamTick();
	// Client side: logs the local player's five latest match records (a test switch).
	TARNNET_API void LogMatchHistoryQuery();
	// Lobby side: the ready check's time limit ran out.
	TARNNET_API void OnReadyCheckTimeout();
	// Lobby side: closes a check whose acceptance cannot be served; the match stands.
	TARNNET_API void FailAcceptedReadyCheck(int32 Code, const FString& Message);

	// "build=<build> engine=<engine version> api=1".
	UFUNCTION(GetBuildInfo, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API FString GetBuildInfo() const;
	// This controller's own ping in milliseconds (0 without a player state).
	UFUNCTION(GetPingMs, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API int32 GetPingMs() const;
	// The ping this process sampled for that player: a server knows every connected player's,
	// a client only its own (0 for the others).
	UFUNCTION(GetPlayerPing, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, "PlayerId")
	TARNNET_API int32 GetPlayerPing(FGuid PlayerId) const;
	// Client side: the party test switches, on every begin-play.
	TARNNET_API void ArmPartyTests();
	// Every second: takes the engine's ping estimate of this controller's player.
	TARNNET_API void SamplePing();
	// Client side, under the direct-join test switches: travels to a named room with a token of its own making.
	TARNNET_API void RunDirectJoinTest();
	// Asks the server for this player's "Basic" profile block; locally controlled only.
	UFUNCTION(RequestBasicProfile, FUNC_BlueprintCallable)
	TARNNET_API void RequestBasicProfile();
	// The match statistics of the player with that id in this world; false (all zero) when absent.
	UFUNCTION(GetMatchStats, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, "PlayerId", "OutStats")
	TARNNET_API bool GetMatchStats(FGuid PlayerId, FTarnMatchStats& OutStats) const;
	// The faction of the player with that id in this world; -1 when there is no such player.
	UFUNCTION(GetFaction, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, "PlayerId")
	TARNNET_API int32 GetFaction(FGuid PlayerId) const;

	// The room of the last assignment (client), or the room of the open ready check (lobby).
	UFUNCTION(QueryAssignedRoom, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, "OutAddress", "OutPort", "OutInstanceId")
	TARNNET_API bool QueryAssignedRoom(FString& OutAddress, int32& OutPort, FGuid& OutInstanceId) const;

	// Sends ClientReceiveError to this controller's client (runs here when it has none).
	TARNNET_API void SendClientError(int32 Code, const FString& Message);

	// Server side: closes this player's open ready check because its match was rejected, and
	// tells the player. Nothing when no check is open.
	TARNNET_API void AbortReadyCheck(int32 Code, const FString& Message);
	// Lobby side: a late-join or spectator assignment to the room, asked for by the player.
	TARNNET_API void SendRequestedAssignment(const FTarnInstanceRecord& Instance, ETarnJoinRole Role);
	// Server side: opens (or replaces) this player's ready check for a match in the room.
	TARNNET_API void StartReadyCheck(const FTarnInstanceRecord& Instance, const FGuid& MatchId, const FGuid& TraceId, int32 TeamId);

	// Client side: a block download's timer ran out; asks again, or gives up after the retries.
	TARNNET_API void OnProfileBlockTimeout(FName BlockId);

	// Server side: the device evidence this player's client reported, and the player id of a
	// login that completed before it came (registered when it does).
	FTarnDeviceEvidence ReportedDeviceEvidence;
	bool bDeviceEvidenceReported = false;
	FGuid DeviceLoginPlayerId;

private:
	// The common start of the party calls: the throttle, then the party service and the
	// caller's online player state must exist.
	bool PassPartyCall(const TCHAR* ThrottleKey, float MinIntervalSeconds);
	// A whole party call: the common start, then the operation with the caller's id; a refusal
	// goes back to the caller as an error.
	void RunPartyCall(const TCHAR* ThrottleKey, float MinIntervalSeconds, TFunctionRef<bool(UTarnPartySubsystem&, const FGuid&, FString&)> Operation);
	void ReplyPartyFailure(const FString& Reason);
};
