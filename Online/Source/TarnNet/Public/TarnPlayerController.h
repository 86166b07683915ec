#pragma once
// The only channel between a client and a server in the online layer: server calls go from
// the owning client to the server, client calls back. Every repeatable server call first
// passes the per-key throttle.
#include "CoreMinimal.h"
#include "GameFramework/PlayerController.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"
#include "TarnRpcThrottle.h"
#include "TarnTables.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class ATarnPlayerState;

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

	// True lets a server call through; see FTarnRpcThrottle.
	TARNNET_API bool CheckRpcThrottle(const FString& Key, float MinIntervalSeconds);

	// The general error notice from the server, run on the owning client: an "Assign" "Failed"
	// line with the code's text, then OnError on the events service when there is one.
	UFUNCTION(ClientReceiveError, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "Code", "Message")
	TARNNET_API void ClientReceiveError(int32 Code, const FString& Message);

	// The call throttle's times, per key (server side).
	FTarnRpcThrottle RpcThrottle;
	// Profile blocks arriving in chunks, by block id (owning client).
	TMap<FName, FTarnPendingBlockTransfer> PendingProfileBlocks;
};
