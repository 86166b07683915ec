#pragma once
// Tick functions: what a world runs each frame, group by group.
#include "CoreMinimal.h"

class ULevel;
class UWorld;
class AActor;
class UActorComponent;

enum ETickingGroup : uint8
{
	TG_PrePhysics = 0,
	TG_StartPhysics = 1,
	TG_DuringPhysics = 2,
	TG_EndPhysics = 3,
	TG_PostPhysics = 4,
	TG_PostUpdateWork = 5,
	TG_LastDemotable = 6,
	TG_NewlySpawned = 7,
	TG_MAX = 8,
};

enum ELevelTick : uint8
{
	LEVELTICK_TimeOnly = 0,
	LEVELTICK_ViewportsOnly = 1,
	LEVELTICK_All = 2,
	LEVELTICK_PauseTick = 3,
};

// A function a world calls once a frame in its group, in the order the functions were
// registered. While the world is paused only those that tick when paused run.
struct FTickFunction
{
	ETickingGroup TickGroup = TG_PrePhysics;
	bool bTickEvenWhenPaused = false;
	bool bCanEverTick = false;
	bool bStartWithTickEnabled = true;
	bool bAllowTickOnDedicatedServer = true;
	bool bHighPriority = false;
	// Seconds between calls; 0 calls every frame.
	float TickInterval = 0.0f;

	FTickFunction() = default;
	FTickFunction(const FTickFunction&) = delete;
	FTickFunction& operator=(const FTickFunction&) = delete;
	ENGINE_API virtual ~FTickFunction();

	ENGINE_API void RegisterTickFunction(ULevel* Level);
	ENGINE_API void UnRegisterTickFunction();
	bool IsTickFunctionRegistered() const { return Level != nullptr; }
	ENGINE_API void SetTickFunctionEnable(bool bInEnabled);
	bool IsTickFunctionEnabled() const { return bEnabled; }
	void SetTickGroup(ETickingGroup Group) { TickGroup = Group; }

	virtual void ExecuteTick(float DeltaTime, ELevelTick TickType) = 0;
	virtual FString DiagnosticMessage() { return TEXT("FTickFunction"); }
	// A short name of what ticks, for profilers and hitch reports.
	virtual FName DiagnosticContext(bool bDetailed) { (void)bDetailed; return NAME_None; }

	// For the level's runner: decides on the interval and calls ExecuteTick.
	ENGINE_API void RunTick(float DeltaTime, ELevelTick TickType);

private:
	ULevel* Level = nullptr;
	bool bEnabled = true;
	float TimeSinceLastCall = 0.0f;
	friend class ULevel;
};

struct FActorTickFunction : public FTickFunction
{
	AActor* Target = nullptr;
	ENGINE_API void ExecuteTick(float DeltaTime, ELevelTick TickType) override;
	ENGINE_API FString DiagnosticMessage() override;
};

struct FActorComponentTickFunction : public FTickFunction
{
	UActorComponent* Target = nullptr;
	ENGINE_API void ExecuteTick(float DeltaTime, ELevelTick TickType) override;
	ENGINE_API FString DiagnosticMessage() override;
};
