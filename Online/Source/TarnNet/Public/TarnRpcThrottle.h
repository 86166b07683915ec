#pragma once
// The per-connection rate limit every repeatable server call passes first, and the rule that
// turns a party operation's reason word into the error code sent to the client.
#include "CoreTypes.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

// One per player controller on the server, so each connection has limits of its own.
struct FTarnRpcThrottle
{
	// Platform monotonic seconds of the last call let through, per key (keys ignore case).
	TMap<FString, double> RpcLastCallTimes;

	// True lets the call through and restarts the key's interval. A refused call keeps the
	// stored time, so a client that keeps calling gets one call through per interval; it is
	// logged as RpcThrottled under "Client" and the caller drops it without a reply.
	TARNNET_API bool Check(const FString& Key, float MinIntervalSeconds);
};

// "full" 7002, "not_leader" 7003, "already_in_party" 7005, "party_not_found" or "not_in_party"
// 7001, searched in that order ignoring case; anything else 9001.
TARNNET_API int32 TarnPartyReasonToErrorCode(const FString& Reason);
