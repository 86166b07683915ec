#pragma once
// The account service: accounts, logins and tokens, remembered names and the client session.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"
#include "TarnAccountRecords.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UGameInstance;

// A user name is valid when, trimmed, it has 1 to 24 characters with no white space and none of
// '/', ':' and '\\'. Letters of any script, digits and other punctuation are allowed.
TARNNET_API bool TarnIsValidUserName(const FString& User);
// What the account store keeps of a login token: the SHA-256 (64 lower-case hex digits) of the
// token in upper case, so that comparing digests ignores the letter case of tokens.
TARNNET_API FString TarnTokenDigest(const FString& Token);

class UTarnAccountSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnAccountSubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnAccountSubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnAccountSubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	// Every account by its user name, trimmed and lower-cased; lookups ignore case.
	TMap<FString, FTarnAccountRecord> Accounts;
};
