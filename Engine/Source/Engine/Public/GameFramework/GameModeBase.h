#pragma once
// The rules of a game on its server: which classes make a player, who may join (PreLogin,
// Login), what happens when they have joined (PostLogin) and when they leave (Logout).
#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

class APlayerController;
class AController;
class APlayerState;
class AGameStateBase;
class APawn;
class AGameModeBase;

class AGameModeBase : public AActor
{
	UCLASS_BODY(AGameModeBase, AActor, Engine)

public:
	AGameModeBase();

	UPROPERTY(GameStateClass)
	TSubclassOf<AGameStateBase> GameStateClass;
	UPROPERTY(PlayerControllerClass)
	TSubclassOf<APlayerController> PlayerControllerClass;
	UPROPERTY(PlayerStateClass)
	TSubclassOf<APlayerState> PlayerStateClass;
	UPROPERTY(DefaultPawnClass)
	TSubclassOf<APawn> DefaultPawnClass;
	UPROPERTY(OptionsString)
	FString OptionsString;
	UPROPERTY(bStartPlayersAsSpectators)
	bool bStartPlayersAsSpectators = false;
	UPROPERTY(GameState, CPF_Transient)
	TObjectPtr<AGameStateBase> GameState;

	// Before anything else of the world: the map and its URL options.
	virtual void InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage);
	virtual void InitGameState();
	// Begins play of the world (through the game state).
	virtual void StartPlay();
	virtual bool HasMatchStarted() const;

	// Joining. A non-empty ErrorMessage refuses the player; the text reaches them.
	virtual void PreLogin(const FString& Options, const FString& Address, const FString& UniqueId, FString& ErrorMessage);
	// Makes the player's controller and state; null with ErrorMessage set when refused.
	virtual APlayerController* Login(UObject* NewPlayer, const FString& Portal, const FString& Options, const FString& UniqueId, FString& ErrorMessage);
	virtual void PostLogin(APlayerController* NewPlayer);
	virtual void Logout(AController* Exiting);
	virtual APlayerController* SpawnPlayerController(const FString& Options);
	virtual FString InitNewPlayer(APlayerController* NewPlayerController, const FString& UniqueId, const FString& Options, const FString& Portal = FString());
	int32 GetNumPlayers() const;

	UEVENT(K2_PostLogin, "NewPlayer")
	virtual void K2_PostLogin_Implementation(APlayerController* NewPlayer) { (void)NewPlayer; }
	UEVENT(K2_OnLogout, "ExitingController")
	virtual void K2_OnLogout_Implementation(AController* ExitingController) { (void)ExitingController; }

	// URL options: "?Key=Value?Flag".
	static FString ParseOption(const FString& Options, const FString& Key);
	static bool HasOption(const FString& Options, const FString& Key);
	static int32 GetIntOption(const FString& Options, const FString& Key, int32 DefaultValue);

private:
	int32 NextPlayerId = 256;
};

struct FGameModeEvents
{
	DECLARE_MULTICAST_DELEGATE_TwoParams(FGameModePostLoginEvent, AGameModeBase*, APlayerController*);
	DECLARE_MULTICAST_DELEGATE_TwoParams(FGameModeLogoutEvent, AGameModeBase*, AController*);
	ENGINE_API static FGameModePostLoginEvent& GameModePostLoginEvent;
	ENGINE_API static FGameModeLogoutEvent& GameModeLogoutEvent;
};

#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "GameFramework/Pawn.h"
