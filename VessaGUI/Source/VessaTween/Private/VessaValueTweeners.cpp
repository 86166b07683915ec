/*
 * Animates single values of different types through a getter and a setter. OnStartGetValue reads
 * the start and remembers it as the origin, TweenAndApplyValue turns local time into an eased
 * value for the setter, and the loop and restart methods rewrite the start and end pair. An
 * incremental step moves the pair on by one change, and a restart puts it back at the origin. Most
 * of this arithmetic sits in shared templates; byte colours, four-component vectors and
 * quaternions bring their own where those do not fit.
 */
#include "VessaValueTweeners.h"

#include <cmath>

namespace VessaTweenQuat
{
FQuat Normalised(const FQuat& Q)
{
	const double SizeSquared = Q.X * Q.X + Q.Y * Q.Y + Q.Z * Q.Z + Q.W * Q.W;
	// A quaternion near zero length has no usable direction; dividing by its size would give huge
	// or infinite parts.
	if (SizeSquared < 1e-8) return FQuat::Identity;
	const double Scale = 1.0 / std::sqrt(SizeSquared);
	return FQuat(Q.X * Scale, Q.Y * Scale, Q.Z * Scale, Q.W * Scale);
}

FQuat Interpolate(const FQuat& Start, const FQuat& End, float Progress)
{
	// Slerp_NotNormalized takes the shorter way round, so a turn of 270 degrees is played as 90
	// degrees the other way. The result is scaled back to unit length.
	return Normalised(FQuat::Slerp_NotNormalized(Start, End, static_cast<double>(Progress)));
}

FQuat Multiply(const FQuat& A, const FQuat& B) { return A * B; }

// Moves the pair on by one turn: 0 to 90 degrees about an axis becomes 90 to 180. The delta is
// taken first, because Start is overwritten before the new End is built.
void ShiftByDelta(FQuat& Start, FQuat& End)
{
	const FQuat Delta = End * Start.Inverse();
	Start = End;
	End = Normalised(Delta * End);
}

// Keeps the turn but begins it at the origin: 90 to 180 degrees with origin 0 becomes 0 to 90
// again.
void RestoreByDelta(FQuat& Start, FQuat& End, const FQuat& Origin)
{
	const FQuat Delta = End * Start.Inverse();
	Start = Origin;
	End = Normalised(Delta * Origin);
}

float AngleDegrees(const FQuat& A, const FQuat& B)
{
	const double Dot = A.X * B.X + A.Y * B.Y + A.Z * B.Z + A.W * B.W;
	// This is the cosine of the whole angle, and squaring Dot makes a quaternion and its negative
	// count as the same rotation. For 90 degrees Dot is about 0.7071, the cosine 0 and the result
	// 90. The clamp keeps rounding from pushing the cosine outside the range of acos, which would
	// give NaN.
	const double Cosine = FMath::Clamp(2.0 * Dot * Dot - 1.0, -1.0, 1.0);
	return static_cast<float>(std::acos(Cosine)) * 57.295776f;
}
}

namespace
{
// The getter is read only while it can be called: its object alive.
template <typename TweenerType>
void ReadStart(TweenerType& Tweener)
{
	// With an unbound getter the start keeps the value it already had, and that becomes the
	// origin.
	if (Tweener.getter.IsBound()) Tweener.startValue = Tweener.getter.Execute();
	Tweener.originStartValue = Tweener.startValue;
}

template <typename TweenerType>
void SwapValues(TweenerType& Tweener)
{
	std::swap(Tweener.startValue, Tweener.endValue);
	// The origin follows the swap; otherwise a restart would go back to the start from before it.
	Tweener.originStartValue = Tweener.startValue;
}

// start <- end, end <- end + (end - old start).
template <typename TweenerType>
void ShiftByChange(TweenerType& Tweener)
{
	// Copied first because the next line overwrites it: 2 to 5 becomes 5 to 8.
	const auto OldStart = Tweener.startValue;
	Tweener.startValue = Tweener.endValue;
	Tweener.endValue = Tweener.endValue + (Tweener.endValue - OldStart);
}

// start <- origin, end <- origin + (old end - old start).
template <typename TweenerType>
void RestoreOrigin(TweenerType& Tweener)
{
	// The change survives incremental steps, so it can be applied to the origin: 5 to 8 with
	// origin 2 gives 2 to 5.
	const auto Change = Tweener.endValue - Tweener.startValue;
	Tweener.startValue = Tweener.originStartValue;
	Tweener.endValue = Tweener.originStartValue + Change;
}

template <typename T>
T LerpDouble(const T& A, const T& B, float Progress)
{
	// Progress is not clamped here, so an ease that overshoots carries the value past the end for
	// a while.
	return A + (B - A) * static_cast<double>(Progress);
}

// Casting a float outside the range of uint8 is undefined in C++, so the clamp comes first; the
// cast then drops any fraction.
uint8 ClampChannel(float Value) { return static_cast<uint8>(FMath::Clamp(Value, 0.0f, 255.0f)); }
}

// Float ---------------------------------------------------------------------------------------

void UVessaTweenerFloat::SetInitialValue(const FVessaTweenFloatGetterFunction& newGetter, const FVessaTweenFloatSetterFunction& newSetter, float newEndValue, float newDuration)
{
	duration = newDuration;
	getter = newGetter;
	setter = newSetter;
	endValue = newEndValue;
}

// The change is worked out here because the ease function takes a change and a start, not an end.
// Start 2 and end 5 give a change of 3.
void UVessaTweenerFloat::OnStartGetValue()
{
	if (getter.IsBound()) startFloat = getter.Execute();
	originStartValue = startFloat;
	changeFloat = endValue - startFloat;
}

void UVessaTweenerFloat::TweenAndApplyValue(float localTime)
{
	const float Value = easeFunction ? easeFunction(changeFloat, startFloat, localTime, duration) : startFloat;
	setter.ExecuteIfBound(Value);
}

void UVessaTweenerFloat::SetValueForIncremental()
{
	startFloat = endValue;
	// The change itself stays the same, so changeFloat needs no update: 2 to 5 becomes 5 to 8,
	// still 3.
	endValue = endValue + changeFloat;
}

void UVessaTweenerFloat::SetOriginValueForRestart()
{
	startFloat = originStartValue;
	endValue = originStartValue + changeFloat;
}

void UVessaTweenerFloat::SwapStartAndEnd()
{
	std::swap(startFloat, endValue);
	originStartValue = startFloat;
	changeFloat = endValue - startFloat;
}

float UVessaTweenerFloat::GetChangeMagnitude() const { return FMath::Abs(endValue - startFloat); }

// Double --------------------------------------------------------------------------------------

void UVessaTweenerDouble::OnStartGetValue() { ReadStart(*this); }
void UVessaTweenerDouble::TweenAndApplyValue(float localTime) { setter.ExecuteIfBound(LerpDouble(startValue, endValue, EaseProgress(localTime))); }
void UVessaTweenerDouble::SetValueForIncremental() { ShiftByChange(*this); }
void UVessaTweenerDouble::SetOriginValueForRestart() { RestoreOrigin(*this); }
void UVessaTweenerDouble::SwapStartAndEnd() { SwapValues(*this); }
float UVessaTweenerDouble::GetChangeMagnitude() const { return static_cast<float>(FMath::Abs(endValue - startValue)); }

// Integer -------------------------------------------------------------------------------------

void UVessaTweenerInteger::OnStartGetValue() { ReadStart(*this); }
void UVessaTweenerInteger::TweenAndApplyValue(float localTime)
{
	// Truncation toward zero in single precision: 0 to 10 shows 9 until the very end.
	const float Progress = EaseProgress(localTime);
	// Going down, truncation shows up at once: 10 to 0 already reads 9 at progress 0.05, where the
	// sum is 9.5.
	setter.ExecuteIfBound(static_cast<int32>(static_cast<float>(endValue - startValue) * Progress + static_cast<float>(startValue)));
}
void UVessaTweenerInteger::SetValueForIncremental() { ShiftByChange(*this); }
void UVessaTweenerInteger::SetOriginValueForRestart() { RestoreOrigin(*this); }
void UVessaTweenerInteger::SwapStartAndEnd() { SwapValues(*this); }
float UVessaTweenerInteger::GetChangeMagnitude() const { return FMath::Abs(static_cast<float>(endValue - startValue)); }

// Color ---------------------------------------------------------------------------------------

void UVessaTweenerColor::OnStartGetValue()
{
	ReadStart(*this);
	// The end has to be remembered as well, because incremental steps clamp: 100 to 200 becomes
	// 200 to 255, and the remaining change of 55 could not bring back 200.
	originEndValue = endValue;
}
void UVessaTweenerColor::TweenAndApplyValue(float localTime)
{
	const float Progress = EaseProgress(localTime);
	const auto Channel = [Progress](uint8 S, uint8 E) {
		const float Start = static_cast<float>(S);
		// Adding 0.5 before floor rounds to the nearest step: 0 to 255 at half progress gives
		// 127.5 and shows 128.
		return ClampChannel(std::floor(Start + (static_cast<float>(E) - Start) * Progress + 0.5f));
	};
	setter.ExecuteIfBound(FColor(Channel(startValue.R, endValue.R), Channel(startValue.G, endValue.G), Channel(startValue.B, endValue.B),
		Channel(startValue.A, endValue.A)));
}
void UVessaTweenerColor::SetValueForIncremental()
{
	// The end plus the change, written as 2 * E - S and worked out in float so that the sum cannot
	// wrap in 8 bits.
	const auto Channel = [](uint8 S, uint8 E) { return ClampChannel(2.0f * static_cast<float>(E) - static_cast<float>(S)); };
	const FColor OldStart = startValue;
	startValue = endValue;
	endValue = FColor(Channel(OldStart.R, endValue.R), Channel(OldStart.G, endValue.G), Channel(OldStart.B, endValue.B), Channel(OldStart.A, endValue.A));
}
void UVessaTweenerColor::SetOriginValueForRestart()
{
	startValue = originStartValue;
	endValue = originEndValue;
}
void UVessaTweenerColor::SwapStartAndEnd()
{
	SwapValues(*this);
	originEndValue = endValue;
}
float UVessaTweenerColor::GetChangeMagnitude() const
{
	const auto Delta = [](uint8 S, uint8 E) { return FMath::Abs(static_cast<float>(E) - static_cast<float>(S)); };
	// The largest change of a single channel counts, not the sum: changes of 10, 40, 0 and 5 give
	// 40.
	return FMath::Max(FMath::Max(Delta(startValue.R, endValue.R), Delta(startValue.G, endValue.G)),
		FMath::Max(Delta(startValue.B, endValue.B), Delta(startValue.A, endValue.A)));
}

// Linear colour -------------------------------------------------------------------------------

void UVessaTweenerLinearColor::OnStartGetValue() { ReadStart(*this); }
void UVessaTweenerLinearColor::TweenAndApplyValue(float localTime)
{
	const float P = EaseProgress(localTime);
	const FLinearColor& S = startValue;
	const FLinearColor& E = endValue;
	// Channels go to the setter without a clamp, so values above 1 pass through.
	setter.ExecuteIfBound(FLinearColor(S.R + (E.R - S.R) * P, S.G + (E.G - S.G) * P, S.B + (E.B - S.B) * P, S.A + (E.A - S.A) * P));
}
void UVessaTweenerLinearColor::SetValueForIncremental() { ShiftByChange(*this); }
void UVessaTweenerLinearColor::SetOriginValueForRestart() { RestoreOrigin(*this); }
void UVessaTweenerLinearColor::SwapStartAndEnd() { SwapValues(*this); }
float UVessaTweenerLinearColor::GetChangeMagnitude() const
{
	return FMath::Max(FMath::Max(FMath::Abs(endValue.R - startValue.R), FMath::Abs(endValue.G - startValue.G)),
		FMath::Max(FMath::Abs(endValue.B - startValue.B), FMath::Abs(endValue.A - startValue.A)));
}

// Vectors and rotator -------------------------------------------------------------------------

void UVessaTweenerVector2D::OnStartGetValue() { ReadStart(*this); }
void UVessaTweenerVector2D::TweenAndApplyValue(float localTime) { setter.ExecuteIfBound(LerpDouble(startValue, endValue, EaseProgress(localTime))); }
void UVessaTweenerVector2D::SetValueForIncremental() { ShiftByChange(*this); }
void UVessaTweenerVector2D::SetOriginValueForRestart() { RestoreOrigin(*this); }
void UVessaTweenerVector2D::SwapStartAndEnd() { SwapValues(*this); }
float UVessaTweenerVector2D::GetChangeMagnitude() const { return static_cast<float>((endValue - startValue).Size()); }

void UVessaTweenerVector::OnStartGetValue() { ReadStart(*this); }
void UVessaTweenerVector::TweenAndApplyValue(float localTime) { setter.ExecuteIfBound(LerpDouble(startValue, endValue, EaseProgress(localTime))); }
void UVessaTweenerVector::SetValueForIncremental() { ShiftByChange(*this); }
void UVessaTweenerVector::SetOriginValueForRestart() { RestoreOrigin(*this); }
void UVessaTweenerVector::SwapStartAndEnd() { SwapValues(*this); }
// Straight-line distance: a change of (3, 4, 0) gives 5.
float UVessaTweenerVector::GetChangeMagnitude() const { return static_cast<float>((endValue - startValue).Size()); }

void UVessaTweenerVector4::OnStartGetValue() { ReadStart(*this); }
void UVessaTweenerVector4::TweenAndApplyValue(float localTime)
{
	const double P = EaseProgress(localTime);
	const FVector4& S = startValue;
	const FVector4& E = endValue;
	setter.ExecuteIfBound(FVector4(S.X + (E.X - S.X) * P, S.Y + (E.Y - S.Y) * P, S.Z + (E.Z - S.Z) * P, S.W + (E.W - S.W) * P));
}
void UVessaTweenerVector4::SetValueForIncremental()
{
	// Both are copied, since the members are overwritten before the new end is built.
	const FVector4 S = startValue;
	const FVector4 E = endValue;
	startValue = E;
	endValue = FVector4(2.0 * E.X - S.X, 2.0 * E.Y - S.Y, 2.0 * E.Z - S.Z, 2.0 * E.W - S.W);
}
void UVessaTweenerVector4::SetOriginValueForRestart()
{
	const FVector4 S = startValue;
	const FVector4 E = endValue;
	const FVector4& O = originStartValue;
	startValue = O;
	endValue = FVector4(O.X + (E.X - S.X), O.Y + (E.Y - S.Y), O.Z + (E.Z - S.Z), O.W + (E.W - S.W));
}
void UVessaTweenerVector4::SwapStartAndEnd() { SwapValues(*this); }
float UVessaTweenerVector4::GetChangeMagnitude() const
{
	const double X = endValue.X - startValue.X, Y = endValue.Y - startValue.Y, Z = endValue.Z - startValue.Z, W = endValue.W - startValue.W;
	return static_cast<float>(std::sqrt(X * X + Y * Y + Z * Z + W * W));
}

void UVessaTweenerRotator::OnStartGetValue() { ReadStart(*this); }
void UVessaTweenerRotator::TweenAndApplyValue(float localTime)
{
	// Angle by angle, without wrapping: 170 to -170 turns 340 degrees through 0.
	const double P = EaseProgress(localTime);
	const FRotator& S = startValue;
	const FRotator& E = endValue;
	setter.ExecuteIfBound(FRotator(S.Pitch + (E.Pitch - S.Pitch) * P, S.Yaw + (E.Yaw - S.Yaw) * P, S.Roll + (E.Roll - S.Roll) * P));
}
void UVessaTweenerRotator::SetValueForIncremental() { ShiftByChange(*this); }
void UVessaTweenerRotator::SetOriginValueForRestart() { RestoreOrigin(*this); }
void UVessaTweenerRotator::SwapStartAndEnd() { SwapValues(*this); }
// Uses the same unwrapped angles as the tween, so a yaw from 170 to -170 counts as 340, where the
// quaternion tweener would report 20.
float UVessaTweenerRotator::GetChangeMagnitude() const
{
	const double P = endValue.Pitch - startValue.Pitch, Y = endValue.Yaw - startValue.Yaw, R = endValue.Roll - startValue.Roll;
	return static_cast<float>(std::sqrt(P * P + Y * Y + R * R));
}

// Quaternion ----------------------------------------------------------------------------------

void UVessaTweenerQuaternion::OnStartGetValue() { ReadStart(*this); }
void UVessaTweenerQuaternion::TweenAndApplyValue(float localTime)
{
	setter.ExecuteIfBound(VessaTweenQuat::Interpolate(startValue, endValue, EaseProgress(localTime)));
}
// Rotations combine by multiplication, so the additive templates would not give the next turn.
void UVessaTweenerQuaternion::SetValueForIncremental() { VessaTweenQuat::ShiftByDelta(startValue, endValue); }
void UVessaTweenerQuaternion::SetOriginValueForRestart() { VessaTweenQuat::RestoreByDelta(startValue, endValue, originStartValue); }
void UVessaTweenerQuaternion::SwapStartAndEnd() { SwapValues(*this); }
float UVessaTweenerQuaternion::GetChangeMagnitude() const { return VessaTweenQuat::AngleDegrees(startValue, endValue); }
