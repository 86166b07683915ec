#pragma once
// A blueprint async node: can a room's health port at IP be reached? Retries every 0.25 s until
// a status line arrives (OnConnectable) or the time limit passes (OnTimeout). Each attempt may
// hold the game thread up to 1 s. Addresses must be numeric: no name is looked up.
#include "Kismet/BlueprintAsyncActionBase.h"
#include "TimerManager.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

#ifndef TARNSESSIONV1_API
#define TARNSESSIONV1_API
#endif

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnSessionConnectCheck);

class UEbbrookConnectCheckAsync : public UBlueprintAsyncActionBase
{
	UCLASS_BODY(UEbbrookConnectCheckAsync, UBlueprintAsyncActionBase, TarnSessionV1)

public:
	UPROPERTY(OnConnectable, CPF_BlueprintAssignable)
	FOnSessionConnectCheck OnConnectable;
	UPROPERTY(OnTimeout, CPF_BlueprintAssignable)
	FOnSessionConnectCheck OnTimeout;

	TWeakObjectPtr<UObject> WorldContext;
	FString IP;
	int32 CheckPort = 0;
	// Seconds of retries; a negative value takes ConnectCheckTimeout of the settings.
	float Timeout = -1.f;
	double StartTime = 0.0;
	FTimerHandle RetryTimer;
	bool bFinished = false;

	// Timeout 0 makes exactly one attempt.
	UFUNCTION(CheckSessionServiceConnectableAsync, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "IP", "CheckPort", "Timeout")
	TARNSESSIONV1_API static UEbbrookConnectCheckAsync* CheckSessionServiceConnectableAsync(UObject* WorldContextObject, const FString& IP, int32 CheckPort,
		float Timeout);
	// Ends the check without firing either delegate.
	UFUNCTION(Cancel, FUNC_BlueprintCallable)
	TARNSESSIONV1_API void Cancel();

	TARNSESSIONV1_API void Activate() override;
	TARNSESSIONV1_API void Attempt();
	TARNSESSIONV1_API void Finish(bool bSuccess);
	// One connect and read of the status line; true when any byte arrived.
	TARNSESSIONV1_API static bool Probe(const FString& IP, int32 Port);
};
