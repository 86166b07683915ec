#pragma once
// The running state of a system on one component: one emitter instance per emitter handle,
// simulated on the CPU in fixed order, with the concurrent tick the component may hand to the
// task graph.
#include "NiagaraDataSet.h"
#include "Math/RandomStream.h"
#include "Tasks/Task.h"

#include <vector>

class UNiagaraComponent;
class UNiagaraEmitter;
class UNiagaraSystem;

class NIAGARA_API FNiagaraEmitterInstance
{
public:
	bool IsDisabled() const { return bDisabled; }
	ENiagaraExecutionState GetExecutionState() const { return ExecutionState; }
	FNiagaraDataSet& GetParticleData() { return Data; }
	const FNiagaraDataSet& GetParticleData() const { return Data; }
	int32 GetNumParticles() const { return int32(Particles.size()); }

private:
	friend class FNiagaraSystemInstance;
	struct FParticle
	{
		FVector Position = FVector::ZeroVector;
		FVector Velocity = FVector::ZeroVector;
		float Age = 0.0f;
		float Lifetime = 1.0f;
		float Rotation = 0.0f;
		int32 SpawnIndex = 0;
		FNiagaraID ID;
	};
	const UNiagaraEmitter* Emitter = nullptr;
	bool bDisabled = false;
	bool bSimulated = false;
	ENiagaraExecutionState ExecutionState = ENiagaraExecutionState::Inactive;
	float LoopTime = 0.0f;
	int32 LoopIndex = 0;
	float SpawnCarry = 0.0f;
	int32 SpawnedCount = 0;
	int32 NextTag = 0;
	TArray<int32> FreeSlots;
	int32 NextSlot = 0;
	std::vector<FParticle> Particles;
	FRandomStream Random;
	FNiagaraDataSet Data;
};

class NIAGARA_API FNiagaraSystemInstance
{
public:
	FNiagaraSystemInstance(UNiagaraComponent& InComponent, UNiagaraSystem& InSystem, int32 InSeedOffset);
	~FNiagaraSystemInstance();

	TArray<TSharedRef<FNiagaraEmitterInstance>>& GetEmitters() { return Emitters; }
	// Blocks until the concurrent tick the component started has run, then publishes its
	// result; counted, so callers can tell that they waited.
	void WaitForConcurrentTickAndFinalize(bool bEnsureComplete = false);
	int32 GetWaitCount() const { return WaitCount; }
	bool HasPendingConcurrentWork() const { return Pending.IsValid() && !Pending.IsCompleted(); }

	// For the component.
	void Activate(bool bReset);
	void Deactivate(bool bImmediate);
	void Reset();
	// Every active emitter's spawning has ended and no particle is left.
	bool IsComplete() const;
	bool HasActiveEmitter() const;
	void Simulate(float DeltaSeconds);
	void LaunchConcurrentTick(float DeltaSeconds);
	// Copies the component's placement and user values for the steps that follow.
	void CaptureInputs();
	int32 GetTotalSteps() const { return TotalSteps; }

private:
	void StepEmitter(FNiagaraEmitterInstance& Instance, int32 Index, float Dt);
	void Publish(FNiagaraEmitterInstance& Instance);
	void Spawn(FNiagaraEmitterInstance& Instance, int32 Count);

	UNiagaraComponent& Component;
	UNiagaraSystem& System;
	int32 SeedOffset = 0;
	TArray<TSharedRef<FNiagaraEmitterInstance>> Emitters;
	UE::Tasks::FTask Pending;
	int32 WaitCount = 0;
	int32 TotalSteps = 0;
	// The component's frame and user values, copied on the game thread before a concurrent tick.
	FTransform Placement;
	TMap<FName, FVector> AttractionTargets;
};
