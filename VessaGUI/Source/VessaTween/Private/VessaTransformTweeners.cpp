/*
 * Moves a position, a rotation or a material parameter from a start to an end, one eased step at a
 * time. SetInitialValue stores the delegates and the target, OnStartGetValue reads the start
 * through the getter, and TweenAndApplyValue interpolates and calls the setter, so it relies on
 * both having run. The methods for incremental loops, restarts and swaps rewrite the end points in
 * place, which keeps the interpolation itself unaware of them. originStartValue is the start that
 * a restart goes back to.
 */
#include "VessaTransformTweeners.h"

#include "VessaValueTweeners.h"

namespace
{
// What the three move tweeners take at creation besides their value.
template <typename TweenerType, typename GetterType, typename SetterType>
void InitialiseMove(TweenerType& Tweener, const GetterType& Getter, const SetterType& Setter, float Duration, bool bSweep, const FHitResult* SweepHitResult,
	bool bTeleport)
{
	Tweener.duration = Duration;
	Tweener.getter = Getter;
	Tweener.setter = Setter;
	// The float range is just 0 to 1 for moves; the values proper live in startValue and in
	// endValue or eulerAngle.
	Tweener.startFloat = 0.0f;
	Tweener.changeFloat = 1.0f;
	Tweener.sweep = bSweep;
	Tweener.teleportType = bTeleport ? ETeleportType::TeleportPhysics : ETeleportType::None;
	// Copied, so the caller's record need not outlive this call. With null the tweener's own
	// record stays as it is.
	if (SweepHitResult) Tweener.sweepHitResult = *SweepHitResult;
}

// Every step hands the move its sweep settings; the hit record only while sweeping.
template <typename TweenerType, typename ValueType>
void ApplyMove(TweenerType& Tweener, const ValueType& Value)
{
	// The pointer leads to the tweener's own member, not to the record given at creation.
	Tweener.setter.ExecuteIfBound(Value, Tweener.sweep, Tweener.sweep ? &Tweener.sweepHitResult : nullptr, Tweener.teleportType);
}

template <typename TweenerType>
void ReadStartValue(TweenerType& Tweener)
{
	// With no getter bound, the present startValue is kept and becomes the origin as well.
	if (Tweener.getter.IsBound()) Tweener.startValue = Tweener.getter.Execute();
	Tweener.originStartValue = Tweener.startValue;
}
}

// Position ------------------------------------------------------------------------------------

void UVessaTweenerPosition::SetInitialValue(const FVessaTweenPositionGetterFunction& newGetter, const FVessaTweenPositionSetterFunction& newSetter,
	const FVector& newEndValue, float newDuration, bool newSweep, const FHitResult* newSweepHitResult, bool newTeleport)
{
	InitialiseMove(*this, newGetter, newSetter, newDuration, newSweep, newSweepHitResult, newTeleport);
	endValue = newEndValue;
}

void UVessaTweenerPosition::OnStartGetValue() { ReadStartValue(*this); }

void UVessaTweenerPosition::TweenAndApplyValue(float localTime)
{
	const double P = EaseProgress(localTime);
	const FVector Value = startValue + (endValue - startValue) * P;
	ApplyMove(*this, Value);
}

// Shifts the range on by its own length: 10 to 30 becomes 30 to 50. The old start is saved because
// the first assignment overwrites it.
void UVessaTweenerPosition::SetValueForIncremental()
{
	const FVector OldStart = startValue;
	startValue = endValue;
	endValue = endValue + (endValue - OldStart);
}

// Puts the range back at the origin with its current length: origin 10 and range 30 to 50 give 10
// to 30. The change has to be taken before startValue is overwritten.
void UVessaTweenerPosition::SetOriginValueForRestart()
{
	const FVector Change = endValue - startValue;
	startValue = originStartValue;
	endValue = originStartValue + Change;
}

void UVessaTweenerPosition::SwapStartAndEnd()
{
	std::swap(startValue, endValue);
	// The origin follows the swap, so a later restart begins at the former end and keeps the
	// reversed direction.
	originStartValue = startValue;
}

float UVessaTweenerPosition::GetChangeMagnitude() const { return static_cast<float>((endValue - startValue).Size()); }

// Rotation by quaternion ----------------------------------------------------------------------

void UVessaTweenerRotationQuat::SetInitialValue(const FVessaTweenRotationQuatGetterFunction& newGetter, const FVessaTweenRotationQuatSetterFunction& newSetter,
	const FQuat& newEndValue, float newDuration, bool newSweep, const FHitResult* newSweepHitResult, bool newTeleport)
{
	InitialiseMove(*this, newGetter, newSetter, newDuration, newSweep, newSweepHitResult, newTeleport);
	endValue = newEndValue;
}

void UVessaTweenerRotationQuat::OnStartGetValue() { ReadStartValue(*this); }

void UVessaTweenerRotationQuat::TweenAndApplyValue(float localTime)
{
	const FQuat Value = VessaTweenQuat::Interpolate(startValue, endValue, EaseProgress(localTime));
	ApplyMove(*this, Value);
}

// Rotations do not shift by adding components, so the arithmetic that the position tweener does
// inline goes to VessaTweenQuat here.
void UVessaTweenerRotationQuat::SetValueForIncremental() { VessaTweenQuat::ShiftByDelta(startValue, endValue); }

void UVessaTweenerRotationQuat::SetOriginValueForRestart() { VessaTweenQuat::RestoreByDelta(startValue, endValue, originStartValue); }

void UVessaTweenerRotationQuat::SwapStartAndEnd()
{
	std::swap(startValue, endValue);
	originStartValue = startValue;
}

float UVessaTweenerRotationQuat::GetChangeMagnitude() const { return VessaTweenQuat::AngleDegrees(startValue, endValue); }

// Rotation by Euler angles --------------------------------------------------------------------

void UVessaTweenerRotationEuler::SetInitialValue(const FVessaTweenRotationQuatGetterFunction& newGetter, const FVessaTweenRotationQuatSetterFunction& newSetter,
	const FVector& newEulerAngle, float newDuration, bool newSweep, const FHitResult* newSweepHitResult, bool newTeleport)
{
	InitialiseMove(*this, newGetter, newSetter, newDuration, newSweep, newSweepHitResult, newTeleport);
	// A turn relative to the start rotation, not an orientation to arrive at; the end is never
	// stored.
	eulerAngle = newEulerAngle;
}

void UVessaTweenerRotationEuler::OnStartGetValue() { ReadStartValue(*this); }

void UVessaTweenerRotationEuler::TweenAndApplyValue(float localTime)
{
	// The delta is made from the scaled angles each step, so a 360 turn passes every angle.
	const FQuat Delta = FQuat::MakeFromEuler(eulerAngle * static_cast<double>(EaseProgress(localTime)));
	// The delta stands on the right, so the turn is about the axes of the start rotation, not
	// those of the world.
	const FQuat Value = startValue * Delta;
	ApplyMove(*this, Value);
}

// Only the start moves on. A 90 degree turn from 0 continues from 90, and eulerAngle stays the
// same for the next cycle.
void UVessaTweenerRotationEuler::SetValueForIncremental() { startValue = startValue * FQuat::MakeFromEuler(eulerAngle); }

void UVessaTweenerRotationEuler::SetOriginValueForRestart() { startValue = originStartValue; }

void UVessaTweenerRotationEuler::SwapStartAndEnd()
{
	// Composed before the sign flips, because the new start is the far end of the old turn: 0 with
	// a turn of 90 becomes 90 with a turn of -90.
	startValue = startValue * FQuat::MakeFromEuler(eulerAngle);
	eulerAngle = -eulerAngle;
	originStartValue = startValue;
}

// Length of the angle vector, not the shortest angle between two rotations, so a 360 turn counts
// as 360 rather than 0.
float UVessaTweenerRotationEuler::GetChangeMagnitude() const { return static_cast<float>(eulerAngle.Size()); }

// Material scalar -----------------------------------------------------------------------------

void UVessaTweenerMaterialScalar::SetInitialValue(const FVessaTweenMaterialScalarGetterFunction& newGetter,
	const FVessaTweenMaterialScalarSetterFunction& newSetter, float newEndValue, float newDuration, int32 newParameterIndex)
{
	duration = newDuration;
	getter = newGetter;
	setter = newSetter;
	endValue = newEndValue;
	parameterIndex = newParameterIndex;
}

void UVessaTweenerMaterialScalar::OnStartGetValue()
{
	// The getter tells by its return value whether it read the parameter. If it is unbound or
	// answers false, the origin and changeFloat keep what they had.
	if (getter.IsBound() && getter.Execute(startFloat))
	{
		originStartValue = startFloat;
		changeFloat = endValue - startFloat;
	}
}

void UVessaTweenerMaterialScalar::TweenAndApplyValue(float localTime)
{
	// The range itself goes through the ease function here, so changeFloat must match endValue -
	// startFloat whenever this runs. Without an ease function the start value is written.
	const float Value = easeFunction ? easeFunction(changeFloat, startFloat, localTime, duration) : startFloat;
	if (setter.IsBound()) setter.Execute(parameterIndex, Value);
}

void UVessaTweenerMaterialScalar::SetValueForIncremental()
{
	// Both ends move by changeFloat, which therefore stays valid: 2 to 5 becomes 5 to 8.
	startFloat = endValue;
	endValue = endValue + changeFloat;
}

void UVessaTweenerMaterialScalar::SetOriginValueForRestart()
{
	startFloat = originStartValue;
	endValue = originStartValue + changeFloat;
}

void UVessaTweenerMaterialScalar::SwapStartAndEnd()
{
	std::swap(startFloat, endValue);
	originStartValue = startFloat;
	// Rebuilt last, from the swapped ends: 2 to 5 turns into 5 to 2 with a change of -3.
	changeFloat = endValue - startFloat;
}

float UVessaTweenerMaterialScalar::GetChangeMagnitude() const { return FMath::Abs(endValue - startFloat); }

// Material vector -----------------------------------------------------------------------------

void UVessaTweenerMaterialVector::SetInitialValue(const FVessaTweenMaterialVectorGetterFunction& newGetter,
	const FVessaTweenMaterialVectorSetterFunction& newSetter, const FLinearColor& newEndValue, float newDuration, int32 newParameterIndex)
{
	duration = newDuration;
	getter = newGetter;
	setter = newSetter;
	endValue = newEndValue;
	parameterIndex = newParameterIndex;
	startFloat = 0.0f;
	changeFloat = 1.0f;
}

void UVessaTweenerMaterialVector::OnStartGetValue()
{
	// A failed read leaves the origin alone, as in the scalar tweener.
	if (getter.IsBound() && getter.Execute(startValue)) originStartValue = startValue;
}

void UVessaTweenerMaterialVector::TweenAndApplyValue(float localTime)
{
	const float P = EaseProgress(localTime);
	const FLinearColor& S = startValue;
	const FLinearColor& E = endValue;
	// One progress value serves all four channels, alpha included, and the blend does not clamp
	// its result.
	const FLinearColor Value(S.R + (E.R - S.R) * P, S.G + (E.G - S.G) * P, S.B + (E.B - S.B) * P, S.A + (E.A - S.A) * P);
	if (setter.IsBound()) setter.Execute(parameterIndex, Value);
}

void UVessaTweenerMaterialVector::SetValueForIncremental()
{
	const FLinearColor OldStart = startValue;
	startValue = endValue;
	endValue = endValue + (endValue - OldStart);
}

void UVessaTweenerMaterialVector::SetOriginValueForRestart()
{
	const FLinearColor Change = endValue - startValue;
	startValue = originStartValue;
	endValue = originStartValue + Change;
}

void UVessaTweenerMaterialVector::SwapStartAndEnd()
{
	std::swap(startValue, endValue);
	originStartValue = startValue;
}

// The largest change in one channel, not a vector length: (0, 0, 0, 1) to (0.2, 0.5, 0, 1) gives
// 0.5.
float UVessaTweenerMaterialVector::GetChangeMagnitude() const
{
	return FMath::Max(FMath::Max(FMath::Abs(endValue.R - startValue.R), FMath::Abs(endValue.G - startValue.G)),
		FMath::Max(FMath::Abs(endValue.B - startValue.B), FMath::Abs(endValue.A - startValue.A)));
}
