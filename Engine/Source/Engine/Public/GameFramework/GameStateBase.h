#pragma once
#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

class APlayerState;
class AGameModeBase;

// The state of the game everyone may know: the players' states, whether play has begun.
class AGameStateBase : public AActor
{
	UCLASS_BODY(AGameStateBase, AActor, Engine)

public:
	UPROPERTY(PlayerArray, CPF_Transient)
	TArray<TObjectPtr<APlayerState>> PlayerArray;
	UPROPERTY(GameModeClass)
	TSubclassOf<AGameModeBase> GameModeClass;

	virtual void AddPlayerState(APlayerState* PlayerState);
	virtual void RemovePlayerState(APlayerState* PlayerState);
	// The game mode starts play through this: every actor of the world begins play.
	virtual void HandleBeginPlay();
	bool HasBegunPlay() const { return bReplicatedHasBegunPlay; }
	double GetServerWorldTimeSeconds() const;

private:
	bool bReplicatedHasBegunPlay = false;
};

#include "GameFramework/PlayerState.h"
#include "GameFramework/GameModeBase.h"
