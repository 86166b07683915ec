#pragma once
// A level: the actors placed in it and the tick functions registered with it.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/EngineBaseTypes.h"

class AActor;
class UWorld;

class ULevel : public UObject
{
	UCLASS_BODY(ULevel, UObject, Engine)

public:
	UPROPERTY(Actors, CPF_Transient)
	TArray<TObjectPtr<AActor>> Actors;
	UPROPERTY(OwningWorld, CPF_Transient)
	TObjectPtr<UWorld> OwningWorld;

	UWorld* GetWorld() const override { return OwningWorld; }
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
};

#include "Engine/World.h"
#include "GameFramework/Actor.h"
