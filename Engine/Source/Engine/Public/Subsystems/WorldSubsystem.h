#pragma once
#include "CoreMinimal.h"
#include "Subsystems/Subsystem.h"
#include "Engine/EngineTypes.h"
#include "Tickable.h"

class UWorld;

class UWorldSubsystem : public USubsystem
{
	UCLASS_BODY(UWorldSubsystem, USubsystem, Engine, CLASS_Abstract)

public:
	UWorld* GetWorld() const override;
	UWorld& GetWorldRef() const;
	// A world subsystem is made for worlds of the types it supports (game, editor and PIE by
	// default) when ShouldCreateSubsystem agrees.
	bool ShouldCreateSubsystem(UObject* Outer) const override;
	virtual bool DoesSupportWorldType(EWorldType::Type WorldType) const;
	// After every subsystem of the world is initialised.
	virtual void PostInitialize() {}
	virtual void OnWorldBeginPlay(UWorld& InWorld) { (void)InWorld; }
	virtual void OnWorldComponentsUpdated(UWorld& InWorld) { (void)InWorld; }
};

// A world subsystem ticked with its world (after the tick groups), when initialised.
class UTickableWorldSubsystem : public UWorldSubsystem, public FTickableGameObject
{
	UCLASS_BODY(UTickableWorldSubsystem, UWorldSubsystem, Engine, CLASS_Abstract)

public:
	void Tick(float DeltaTime) override { (void)DeltaTime; }
	ETickableTickType GetTickableTickType() const override;
	bool IsTickable() const override { return IsInitialized(); }
	UWorld* GetTickableGameObjectWorld() const override { return GetWorld(); }
};
