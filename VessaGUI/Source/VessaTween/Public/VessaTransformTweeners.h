/*
 * Holds the state of tweens that move or turn scene components or drive material parameters.
 * SetInitialValue takes what is known at creation, and since no start value is among its
 * parameters, the start has to come from the getter, which is the part of OnStartGetValue.
 * TweenAndApplyValue then leads from local time to a value for the setter, while the other
 * overrides deal with loops, restarts and reversal. SetInitialValue has different parameters in
 * each class, so it is called through the concrete type, before the tween runs.
 */
#pragma once
// Tweeners whose setters carry more than the value: scene-component moves pass their sweep
// and teleport settings with every value, material parameters go by index.
#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "VessaTweener.h"

// No field records local or world space; the getter and setter pair decides it, so both must use
// the same space.
class VESSATWEEN_API UVessaTweenerPosition : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerPosition, UVessaTweener, VessaTween)

public:
	// Start 0 and change 1 make the eased float a fraction of the way between the two vectors:
	// 0.25 between X 100 and X 300 stands for X 150.
	float startFloat = 0.0f;
	float changeFloat = 1.0f;
	FVector startValue = FVector::ZeroVector;
	FVector endValue = FVector::ZeroVector;
	bool sweep = false;
	// Held by value, so the tween does not depend on the lifetime of the caller's FHitResult,
	// whose pointer may be null.
	FHitResult sweepHitResult;
	ETeleportType teleportType = ETeleportType::None;
	FVessaTweenPositionGetterFunction getter;
	FVessaTweenPositionSetterFunction setter;
	// Separate from startValue, so the first start is still known after loops or a swap have moved
	// the endpoints.
	FVector originStartValue = FVector::ZeroVector;

	void SetInitialValue(const FVessaTweenPositionGetterFunction& newGetter, const FVessaTweenPositionSetterFunction& newSetter, const FVector& newEndValue,
		float newDuration, bool newSweep, const FHitResult* newSweepHitResult, bool newTeleport);
	void OnStartGetValue() override;
	void TweenAndApplyValue(float localTime) override;
	void SetValueForIncremental() override;
	void SetOriginValueForRestart() override;
	void SwapStartAndEnd() override;
	float GetChangeMagnitude() const override;
};

class VESSATWEEN_API UVessaTweenerRotationQuat : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerRotationQuat, UVessaTweener, VessaTween)

public:
	float startFloat = 0.0f;
	float changeFloat = 1.0f;
	// Four zeros are not a rotation (identity has W = 1), so this must be filled before it is
	// used.
	FQuat startValue = FQuat(0, 0, 0, 0);
	FQuat endValue = FQuat(0, 0, 0, 0);
	bool sweep = false;
	FHitResult sweepHitResult;
	ETeleportType teleportType = ETeleportType::None;
	FVessaTweenRotationQuatGetterFunction getter;
	FVessaTweenRotationQuatSetterFunction setter;
	FQuat originStartValue = FQuat(0, 0, 0, 0);

	void SetInitialValue(const FVessaTweenRotationQuatGetterFunction& newGetter, const FVessaTweenRotationQuatSetterFunction& newSetter, const FQuat& newEndValue,
		float newDuration, bool newSweep, const FHitResult* newSweepHitResult, bool newTeleport);
	void OnStartGetValue() override;
	void TweenAndApplyValue(float localTime) override;
	void SetValueForIncremental() override;
	void SetOriginValueForRestart() override;
	void SwapStartAndEnd() override;
	float GetChangeMagnitude() const override;
};

// Turns by Euler angles (X roll, Y pitch, Z yaw, degrees) about the start rotation's own axes;
// 360 is a full turn, not no turn.
class VESSATWEEN_API UVessaTweenerRotationEuler : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerRotationEuler, UVessaTweener, VessaTween)

public:
	float startFloat = 0.0f;
	float changeFloat = 1.0f;
	FQuat startValue = FQuat(0, 0, 0, 0);
	// A turn relative to the start, which is why there is no endValue. It stays as angles because
	// a quaternion cannot tell 360 degrees from 0.
	FVector eulerAngle = FVector::ZeroVector;
	bool sweep = false;
	FHitResult sweepHitResult;
	ETeleportType teleportType = ETeleportType::None;
	FVessaTweenRotationQuatGetterFunction getter;
	FVessaTweenRotationQuatSetterFunction setter;
	FQuat originStartValue = FQuat(0, 0, 0, 0);

	void SetInitialValue(const FVessaTweenRotationQuatGetterFunction& newGetter, const FVessaTweenRotationQuatSetterFunction& newSetter, const FVector& newEulerAngle,
		float newDuration, bool newSweep, const FHitResult* newSweepHitResult, bool newTeleport);
	void OnStartGetValue() override;
	void TweenAndApplyValue(float localTime) override;
	void SetValueForIncremental() override;
	void SetOriginValueForRestart() override;
	void SwapStartAndEnd() override;
	float GetChangeMagnitude() const override;
};

class VESSATWEEN_API UVessaTweenerMaterialScalar : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerMaterialScalar, UVessaTweener, VessaTween)

public:
	float startFloat = 0.0f;
	// With no startValue field, the float pair carries the parameter itself: going from 2 to 5
	// means start 2 and change 3.
	float changeFloat = 0.0f;
	int32 parameterIndex = 0;
	float endValue = 0.0f;
	FVessaTweenMaterialScalarGetterFunction getter;
	FVessaTweenMaterialScalarSetterFunction setter;
	float originStartValue = 0.0f;

	void SetInitialValue(const FVessaTweenMaterialScalarGetterFunction& newGetter, const FVessaTweenMaterialScalarSetterFunction& newSetter, float newEndValue,
		float newDuration, int32 newParameterIndex);
	void OnStartGetValue() override;
	void TweenAndApplyValue(float localTime) override;
	void SetValueForIncremental() override;
	void SetOriginValueForRestart() override;
	void SwapStartAndEnd() override;
	float GetChangeMagnitude() const override;
};

class VESSATWEEN_API UVessaTweenerMaterialVector : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerMaterialVector, UVessaTweener, VessaTween)

public:
	float startFloat = 0.0f;
	// One float cannot hold four channels, so the pair is again a 0 to 1 fraction, applied between
	// two colors.
	float changeFloat = 1.0f;
	FLinearColor startValue = FLinearColor(0, 0, 0, 0);
	FLinearColor endValue = FLinearColor(0, 0, 0, 0);
	int32 parameterIndex = 0;
	FVessaTweenMaterialVectorGetterFunction getter;
	FVessaTweenMaterialVectorSetterFunction setter;
	FLinearColor originStartValue = FLinearColor(0, 0, 0, 0);

	void SetInitialValue(const FVessaTweenMaterialVectorGetterFunction& newGetter, const FVessaTweenMaterialVectorSetterFunction& newSetter,
		const FLinearColor& newEndValue, float newDuration, int32 newParameterIndex);
	void OnStartGetValue() override;
	void TweenAndApplyValue(float localTime) override;
	void SetValueForIncremental() override;
	void SetOriginValueForRestart() override;
	void SwapStartAndEnd() override;
	float GetChangeMagnitude() const override;
};
