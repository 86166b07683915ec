#pragma once
// A stateless listener the lobby self-test binds to the online events, so an automated run
// sees them in the event log (category "SelfTest").
#include "CoreMinimal.h"
#include "TarnRecords.h"
#include "UObject/Object.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UTarnTestListener : public UObject
{
	UCLASS_BODY(UTarnTestListener, UObject, TarnNet)

public:
	UFUNCTION(HandleGameStart, FUNC_None, "MatchId", "PlayerCount")
	TARNNET_API void HandleGameStart(FGuid MatchId, int32 PlayerCount);

	UFUNCTION(HandleInstanceState, FUNC_None, "InstanceId", "NewState", "Reason")
	TARNNET_API void HandleInstanceState(FGuid InstanceId, ETarnInstanceState NewState, ETarnCloseReason Reason);

	UFUNCTION(HandleMatchFound, FUNC_None, "MatchId", "Mode")
	TARNNET_API void HandleMatchFound(FGuid MatchId, const FString& Mode);
};
