#pragma once
// A player's online identity and match state, replicated to every client.
#include "CoreMinimal.h"
#include "GameFramework/PlayerState.h"
#include "TarnRecords.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class ATarnPlayerState : public APlayerState
{
	UCLASS_BODY(ATarnPlayerState, APlayerState, TarnNet, TEXT("Engine"))

public:
	// Zero means none.
	UPROPERTY(TarnPlayerId, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Net)
	FGuid TarnPlayerId;
	UPROPERTY(TarnDisplayName, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Net)
	FString TarnDisplayName;
	UPROPERTY(Elo, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Net)
	int32 Elo = 1000;
	UPROPERTY(MatchStats, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Net | CPF_RepNotify)
	FTarnMatchStats MatchStats;
	// -1 means none.
	UPROPERTY(FactionId, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Net | CPF_RepNotify)
	int32 FactionId = -1;
	// Sampled by each process for itself; never sent.
	UPROPERTY(PingMs, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 PingMs = 0;
	UPROPERTY(TarnTraceId, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Net)
	FGuid TarnTraceId;
	// -1: not seated.
	UPROPERTY(Seat, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Net)
	int32 Seat = -1;
	UPROPERTY(TeamId, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Net)
	int32 TeamId = -1;
	UPROPERTY(bAllowBots, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Net)
	bool bAllowBots = true;

	// What the bound join token granted; these stay on the server.
	UPROPERTY(DesiredTeamId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 DesiredTeamId = -1;
	UPROPERTY(JoinRole, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	ETarnJoinRole JoinRole = ETarnJoinRole::Player;
	UPROPERTY(TokenPlayerId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid TokenPlayerId;
	UPROPERTY(TokenInstanceId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid TokenInstanceId;
	UPROPERTY(bJoinTokenValid, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bJoinTokenValid = false;
	UPROPERTY(JoinTokenRaw, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString JoinTokenRaw;

	UPROPERTY(bReady, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Net)
	bool bReady = false;
	UPROPERTY(bRoomMaster, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Net)
	bool bRoomMaster = false;

	// Connected and expecting to submit a token by ServerSubmitJoinToken; not reflected.
	bool bJoinTokenPending = false;

	// Run on clients when the value arrives, and by the server after it changes one: a log line,
	// then the event of the owning controller when that is an ATarnPlayerController (on a client
	// only the player's own state has its controller there).
	UFUNCTION(OnRep_MatchStats)
	TARNNET_API void OnRep_MatchStats();
	UFUNCTION(OnRep_FactionId)
	TARNNET_API void OnRep_FactionId();
};
