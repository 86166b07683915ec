#pragma once
// A damped spring that pulls a value towards a target. The step is the exact solution of the
// damped oscillator over the step's time, so it is stable for any frame length.
#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "VessaTweener.h"

struct FVessaSpringParams
{
	USTRUCT_BODY(FVessaSpringParams, VessaTween)

	UPROPERTY(Mass)
	float Mass = 1.0f;
	UPROPERTY(Stiffness)
	float Stiffness = 100.0f;
	UPROPERTY(Damping)
	float Damping = 10.0f;
	UPROPERTY(RestDistance)
	float RestDistance = 0.01f;
	UPROPERTY(RestVelocity)
	float RestVelocity = 0.01f;
};

struct FVessaSpringState
{
	USTRUCT_BODY(FVessaSpringState, VessaTween)

	UPROPERTY(Value)
	float Value = 0.0f;
	UPROPERTY(Velocity)
	float Velocity = 0.0f;
	UPROPERTY(Target)
	float Target = 0.0f;
};

// True while the spring still moves; at rest it snaps onto the target.
VESSATWEEN_API bool StepSpring(const FVessaSpringParams& Params, FVessaSpringState& State, float DeltaTime);
VESSATWEEN_API bool IsSpringAtRest(const FVessaSpringParams& Params, const FVessaSpringState& State);

class VESSATWEEN_API UVessaSpringLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UVessaSpringLibrary, UBlueprintFunctionLibrary, VessaTween)

public:
	UFUNCTION(StepSpring, FUNC_Static | FUNC_BlueprintCallable, "Params", "State", "DeltaTime")
	static bool StepSpring(const FVessaSpringParams& Params, FVessaSpringState& State, float DeltaTime) { return ::StepSpring(Params, State, DeltaTime); }
	UFUNCTION(IsSpringAtRest, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "Params", "State")
	static bool IsSpringAtRest(const FVessaSpringParams& Params, const FVessaSpringState& State) { return ::IsSpringAtRest(Params, State); }
};

// Reads its value at the start, steps it every frame and writes it until it rests. It pauses at
// rest (autoKill is off by default) so that a new target wakes it.
class VESSATWEEN_API UVessaTweenerSpring : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerSpring, UVessaTweener, VessaTween)

public:
	UVessaTweenerSpring();

	FVessaTweenFloatGetterFunction getter;
	FVessaTweenFloatSetterFunction setter;
	FVessaSpringParams springParams;
	FVessaSpringState springState;
	bool atRest = false;

	void SetInitialValue(const FVessaTweenFloatGetterFunction& newGetter, const FVessaTweenFloatSetterFunction& newSetter, float newTarget,
		const FVessaSpringParams& newParams);

	UFUNCTION(GetTarget, FUNC_BlueprintCallable)
	float GetTarget() const { return springState.Target; }
	UFUNCTION(GetValue, FUNC_BlueprintCallable)
	float GetValue() const { return springState.Value; }
	UFUNCTION(GetVelocity, FUNC_BlueprintCallable)
	float GetVelocity() const { return springState.Velocity; }
	UFUNCTION(SetSpringParams, FUNC_BlueprintCallable, "InParams")
	UVessaTweenerSpring* SetSpringParams(const FVessaSpringParams& InParams);
	UFUNCTION(SetTarget, FUNC_BlueprintCallable, "InTarget")
	UVessaTweenerSpring* SetTarget(float InTarget);
	UFUNCTION(SetVelocity, FUNC_BlueprintCallable, "InVelocity")
	UVessaTweenerSpring* SetVelocity(float InVelocity);

	UVessaTweener* SetLoop(EVessaTweenLoop, int32) override { return this; }
	bool Advance(float dilatedDeltaTime, float realDeltaTime) override;
	float GetProgress() const override;
	void Restart() override;
	void OnStartGetValue() override;
	void TweenAndApplyValue(float localTime) override;
	void SetValueForIncremental() override {}
	void SetOriginValueForRestart() override {}
};
