#pragma once
// What ticks the manager: one actor per game world, ticking in DuringPhysics, with three
// components ticking in PrePhysics, PostPhysics and PostUpdateWork. All tick while paused; the
// tweeners decide themselves whether a pause holds them.
#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "GameFramework/Actor.h"
#include "Subsystems/WorldSubsystem.h"
#include "VessaTweenTypes.h"

class UVessaTweenManager;

class VESSATWEEN_API UVessaTweenTickHelperComponent : public UActorComponent
{
	UCLASS_BODY(UVessaTweenTickHelperComponent, UActorComponent, VessaTween)

public:
	UVessaTweenTickHelperComponent();
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

	UPROPERTY(Target, CPF_Transient)
	TWeakObjectPtr<UVessaTweenManager> Target;
};

class VESSATWEEN_API AVessaTweenTickHelperActor : public AActor
{
	UCLASS_BODY(AVessaTweenTickHelperActor, AActor, VessaTween)

public:
	AVessaTweenTickHelperActor();
	void BeginPlay() override;
	void EndPlay(EEndPlayReason::Type EndPlayReason) override;
	void Tick(float DeltaSeconds) override;

	UPROPERTY(Target, CPF_Transient)
	TWeakObjectPtr<UVessaTweenManager> Target;

private:
	UVessaTweenManager* FindManager() const;
	void OnManagerInitialized(UVessaTweenManager* Manager);
	void CreateTickComponents(UVessaTweenManager* Manager);
	void CreateTickHelperComponent(UVessaTweenManager* Manager, EVessaTweenTickType TickType, const TCHAR* Name);
	FDelegateHandle managerInitializedHandle;
};

class VESSATWEEN_API UVessaTweenTickHelperWorldSubsystem : public UWorldSubsystem
{
	UCLASS_BODY(UVessaTweenTickHelperWorldSubsystem, UWorldSubsystem, VessaTween)

public:
	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void PostInitialize() override;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "VessaTweenManager.h"
