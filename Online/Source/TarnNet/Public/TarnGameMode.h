#pragma once
// The online game mode: players get an ATarnPlayerController and an ATarnPlayerState.
#include "CoreMinimal.h"
#include "GameFramework/GameModeBase.h"
#include "UObject/WeakObjectPtr.h"

class APlayerState;

#ifndef TARNNET_API
#define TARNNET_API
#endif

class ATarnGameMode : public AGameModeBase
{
	UCLASS_BODY(ATarnGameMode, AGameModeBase, TarnNet, TEXT("Game"))

public:
	TARNNET_API ATarnGameMode();

	// A LAN room that wants a password refuses a player whose "TarnLANPassword" option does
	// not match it, with "3004 BadPassword".
	TARNNET_API void PreLogin(const FString& Options, const FString& Address, const FString& UniqueId, FString& ErrorMessage) override;

	// The engine's login, then the join options bound to the new player state; never refuses.
	TARNNET_API APlayerController* Login(UObject* NewPlayer, const FString& Portal, const FString& Options, const FString& UniqueId, FString& ErrorMessage) override;

	// Arrivals still owing their join token, with the engine clock seconds by which it must
	// be bound (arrival + 15).
	TMap<TWeakObjectPtr<APlayerState>, double> JoinTokenDeadlines;
};

// The game mode of test maps: reports its role and the mode named by the "TarnMode" option.
class AGM_TarnTest : public ATarnGameMode
{
	UCLASS_BODY(AGM_TarnTest, ATarnGameMode, TarnNet, TEXT("Game"))

public:
	TARNNET_API AGM_TarnTest();

	UPROPERTY(Role)
	FString Role = TEXT("Lobby");
	UPROPERTY(Mode)
	FString Mode;

	UFUNCTION(GetTarnRole, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	FString GetTarnRole() const { return Role; }
	UFUNCTION(GetTarnMode, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	FString GetTarnMode() const { return Mode; }

	TARNNET_API void InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage) override;
	// Reports the role: a room names its mode in the options, the lobby does not.
	TARNNET_API void BeginPlay() override;
	TARNNET_API void PostLogin(APlayerController* NewPlayer) override;
};
