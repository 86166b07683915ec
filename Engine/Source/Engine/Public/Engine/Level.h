#pragma once
// A level: the actors placed in it and the tick functions registered with it.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/EngineBaseTypes.h"

class AActor;
class UWorld;

class APlayerController;

class ULevel : public UObject
{
	UCLASS_BODY(ULevel, UObject, Engine)

public:
	UPROPERTY(Actors, CPF_Transient)
	TArray<TObjectPtr<AActor>> Actors;
	UPROPERTY(OwningWorld, CPF_Transient)
	TObjectPtr<UWorld> OwningWorld;

	UWorld* GetWorld() const override { return OwningWorld; }

	// Actors that asked for a player's input before that player's controller existed; the
	// controller takes them when it gets its player.
	void RegisterActorForAutoReceiveInput(AActor* Actor, int32 PlayerIndex);
	void PushPendingAutoReceiveInput(APlayerController* PC);
	bool IsPersistentLevel() const;

	// Runs the enabled tick functions of the group in registration order; while paused, only
	// those that tick when paused.
	void RunTickGroup(ETickingGroup Group, float DeltaSeconds, ELevelTick TickType, bool bIsPaused);
	int32 GetNumTickFunctions() const { return TickFunctions.Num(); }
	// The collector may free a level before the actors and components whose tick functions it
	// holds: they are let go first, so none later reaches back into a freed level.
	void BeginDestroy() override;
	~ULevel() override;

private:
	void AddTickFunction(FTickFunction* Function);
	void RemoveTickFunction(FTickFunction* Function);
	void ReleaseTickFunctions();
	TArray<FTickFunction*> TickFunctions;
	friend struct FTickFunction;

private:
	struct FPendingAutoReceiveInput
	{
		TWeakObjectPtr<AActor> Actor;
		int32 PlayerIndex = 0;
	};
	TArray<FPendingAutoReceiveInput> PendingAutoReceiveInputActors;
};

#include "Engine/World.h"
#include "GameFramework/Actor.h"
