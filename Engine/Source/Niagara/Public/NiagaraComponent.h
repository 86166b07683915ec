#pragma once
// A component that runs a particle system: activation, pausing, time dilation, stepping by
// the world's tick (on the task graph) or by explicit advances, and the user parameters the
// simulation reads.
#include "Components/PrimitiveComponent.h"
#include "NiagaraSystem.h"
#include "NiagaraSystemInstance.h"

#include <memory>

enum class ENiagaraUserValueKind : uint8
{
	Bool,
	Float,
	Int,
	LinearColor,
	Object,
	Vec2,
	Vec3,
	Position,
};

// The last value a user parameter was given, as the setters received it.
struct FNiagaraUserValue
{
	ENiagaraUserValueKind Kind = ENiagaraUserValueKind::Float;
	FVector4 Value = FVector4(0.0, 0.0, 0.0, 0.0);
	TWeakObjectPtr<UObject> Object;
	int32 SetCount = 0;
};

class NIAGARA_API UNiagaraComponent : public UPrimitiveComponent
{
	UCLASS_BODY(UNiagaraComponent, UPrimitiveComponent, Niagara)

public:
	UNiagaraComponent();

	void SetAsset(UNiagaraSystem* InAsset, bool bResetExistingOverrideParameters = true);
	UNiagaraSystem* GetAsset() const { return Asset.Get(); }
	void SetAutoDestroy(bool bInAutoDestroy) { bAutoDestroy = bInAutoDestroy; }
	bool GetAutoDestroy() const { return bAutoDestroy; }
	void SetAutoActivate(bool bInAutoActivate) { bAutoActivate = bInAutoActivate; }
	void SetAllowScalability(bool bAllow) { bAllowScalability = bAllow; }
	bool GetAllowScalability() const { return bAllowScalability; }
	void SetRandomSeedOffset(int32 InOffset) { RandomSeedOffset = InOffset; }
	int32 GetRandomSeedOffset() const { return RandomSeedOffset; }
	void SetForceSolo(bool bInForceSolo) { bForceSolo = bInForceSolo; }
	bool GetForceSolo() const { return bForceSolo; }

	void Activate(bool bReset = false) override;
	// Stops spawning; live particles finish their lives.
	void Deactivate() override;
	// Stops and clears at once.
	void DeactivateImmediate();
	void ResetSystem();
	// Spawning has ended everywhere and no particle is left (also true before any activation).
	bool IsComplete() const;

	void SetPaused(bool bInPaused) { bPaused = bInPaused; }
	bool IsPaused() const { return bPaused; }
	void SetCustomTimeDilation(float Dilation) { CustomTimeDilation = Dilation; }
	float GetCustomTimeDilation() const { return CustomTimeDilation; }
	// Runs NumTicks steps of TickDeltaSeconds at once (not while paused).
	void AdvanceSimulation(int32 NumTicks, float TickDeltaSeconds);

	// User parameters by name, without the "User." namespace.
	void SetVariableBool(FName InVariableName, bool bInValue);
	void SetVariableFloat(FName InVariableName, float InValue);
	void SetVariableInt(FName InVariableName, int32 InValue);
	void SetVariableLinearColor(FName InVariableName, const FLinearColor& InValue);
	void SetVariableObject(FName InVariableName, UObject* Object);
	void SetVariableVec2(FName InVariableName, FVector2D InValue);
	void SetVariableVec3(FName InVariableName, FVector InValue);
	void SetVariablePosition(FName InVariableName, FVector InValue);
	const FNiagaraUserValue* FindUserValue(FName InVariableName) const { return UserValues.Find(InVariableName); }

	// None until the first activation with an asset.
	FNiagaraSystemInstance* GetSystemInstance() const { return SystemInstance.get(); }

	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

protected:
	void OnUnregister() override;
	void BeginDestroy() override;

private:
	void EnsureInstance();
	// On the game thread after a step: a finished system ends the component's activity.
	void FinalizeStep();

	UPROPERTY(Asset)
	TObjectPtr<UNiagaraSystem> Asset;
	bool bAutoDestroy = false;
	bool bAllowScalability = true;
	bool bForceSolo = false;
	bool bPaused = false;
	int32 RandomSeedOffset = 0;
	float CustomTimeDilation = 1.0f;
	TMap<FName, FNiagaraUserValue> UserValues;
	std::unique_ptr<FNiagaraSystemInstance> SystemInstance;
	friend class FNiagaraSystemInstance;
};
