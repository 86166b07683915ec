#pragma once
// Tweeners of a plain value owned elsewhere: a getter reads it when the tween starts, a setter
// takes every new value. The float tweener eases the value itself; the others ease a progress
// from 0 to 1 and interpolate between their start and end.
#include "CoreMinimal.h"
#include "VessaTweener.h"

class VESSATWEEN_API UVessaTweenerFloat : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerFloat, UVessaTweener, VessaTween)

public:
	// The value step lives in the tick record, so that the manager steps a plain float tween
	// without reading the object.
	float& startFloat = tickState.startFloat;
	float& changeFloat = tickState.changeFloat;
	float endValue = 0.0f;
	FVessaTweenFloatGetterFunction getter;
	FVessaTweenFloatSetter& setter = tickState.floatSetter;
	float originStartValue = 0.0f;

	void SetInitialValue(const FVessaTweenFloatGetterFunction& newGetter, const FVessaTweenFloatSetterFunction& newSetter, float newEndValue, float newDuration);
	void OnStartGetValue() override;
	void TweenAndApplyValue(float localTime) override;
	void SetValueForIncremental() override;
	void SetOriginValueForRestart() override;
	void SwapStartAndEnd() override;
	float GetChangeMagnitude() const override;
};

// The shape every alpha-eased value tweener shares; ValueType is the value, GetterType and
// SetterType its delegates.
#define VESSA_ALPHA_TWEENER_BODY(ValueType, GetterType, SetterType, DefaultValue) \
public: \
	float startFloat = 0.0f; \
	float changeFloat = 1.0f; \
	ValueType startValue = DefaultValue; \
	ValueType endValue = DefaultValue; \
	GetterType getter; \
	SetterType setter; \
	ValueType originStartValue = DefaultValue; \
	void SetInitialValue(const GetterType& newGetter, const SetterType& newSetter, const ValueType& newEndValue, float newDuration) \
	{ \
		duration = newDuration; \
		getter = newGetter; \
		setter = newSetter; \
		endValue = newEndValue; \
		startFloat = 0.0f; \
		changeFloat = 1.0f; \
	} \
	void OnStartGetValue() override; \
	void TweenAndApplyValue(float localTime) override; \
	void SetValueForIncremental() override; \
	void SetOriginValueForRestart() override; \
	void SwapStartAndEnd() override; \
	float GetChangeMagnitude() const override;

class VESSATWEEN_API UVessaTweenerDouble : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerDouble, UVessaTweener, VessaTween)
	VESSA_ALPHA_TWEENER_BODY(double, FVessaTweenDoubleGetterFunction, FVessaTweenDoubleSetterFunction, 0.0)
};

class VESSATWEEN_API UVessaTweenerInteger : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerInteger, UVessaTweener, VessaTween)
	VESSA_ALPHA_TWEENER_BODY(int32, FVessaTweenIntGetterFunction, FVessaTweenIntSetterFunction, 0)
};

class VESSATWEEN_API UVessaTweenerColor : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerColor, UVessaTweener, VessaTween)
	VESSA_ALPHA_TWEENER_BODY(FColor, FVessaTweenColorGetterFunction, FVessaTweenColorSetterFunction, FColor(0, 0, 0, 0))

public:
	FColor originEndValue = FColor(0, 0, 0, 0);
};

class VESSATWEEN_API UVessaTweenerLinearColor : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerLinearColor, UVessaTweener, VessaTween)
	VESSA_ALPHA_TWEENER_BODY(FLinearColor, FVessaTweenLinearColorGetterFunction, FVessaTweenLinearColorSetterFunction, FLinearColor(0, 0, 0, 0))
};

class VESSATWEEN_API UVessaTweenerVector2D : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerVector2D, UVessaTweener, VessaTween)
	VESSA_ALPHA_TWEENER_BODY(FVector2D, FVessaTweenVector2GetterFunction, FVessaTweenVector2SetterFunction, FVector2D(0, 0))
};

class VESSATWEEN_API UVessaTweenerVector : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerVector, UVessaTweener, VessaTween)
	VESSA_ALPHA_TWEENER_BODY(FVector, FVessaTweenVector3GetterFunction, FVessaTweenVector3SetterFunction, FVector(0, 0, 0))
};

class VESSATWEEN_API UVessaTweenerVector4 : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerVector4, UVessaTweener, VessaTween)
	VESSA_ALPHA_TWEENER_BODY(FVector4, FVessaTweenVector4GetterFunction, FVessaTweenVector4SetterFunction, FVector4(0, 0, 0, 1))
};

class VESSATWEEN_API UVessaTweenerRotator : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerRotator, UVessaTweener, VessaTween)
	VESSA_ALPHA_TWEENER_BODY(FRotator, FVessaTweenRotatorGetterFunction, FVessaTweenRotatorSetterFunction, FRotator(0, 0, 0))
};

class VESSATWEEN_API UVessaTweenerQuaternion : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerQuaternion, UVessaTweener, VessaTween)
	VESSA_ALPHA_TWEENER_BODY(FQuat, FVessaTweenQuaternionGetterFunction, FVessaTweenQuaternionSetterFunction, FQuat(0, 0, 0, 0))
};

// Shared quaternion rules of the quaternion and rotation tweeners.
namespace VessaTweenQuat
{
// Shorter-arc spherical interpolation, normalised (identity when it degenerates).
VESSATWEEN_API FQuat Interpolate(const FQuat& Start, const FQuat& End, float Progress);
VESSATWEEN_API FQuat Multiply(const FQuat& A, const FQuat& B);
VESSATWEEN_API FQuat Normalised(const FQuat& Q);
// The angle between two rotations, in degrees.
VESSATWEEN_API float AngleDegrees(const FQuat& A, const FQuat& B);
// Loop turns by the cycle's rotation delta (end times the inverse of start): the next cycle
// continues from the end, a restart goes from the origin.
VESSATWEEN_API void ShiftByDelta(FQuat& Start, FQuat& End);
VESSATWEEN_API void RestoreByDelta(FQuat& Start, FQuat& End, const FQuat& Origin);
}
