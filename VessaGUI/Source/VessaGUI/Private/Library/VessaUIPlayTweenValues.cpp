/*
 * Turns tween progress into a value between From and To for each supported type and fires it
 * through OnUpdateValue. Progress is not clamped: eases may overshoot and incremental loops pass
 * 1, so values run on beyond To. From 0 to 10, progress 2.5 gives 25.
 */
#include "Library/VessaNumericConversion.h"
#include "Library/VessaUIPlayTween_Color.h"
#include "Library/VessaUIPlayTween_Double.h"
#include "Library/VessaUIPlayTween_Float.h"
#include "Library/VessaUIPlayTween_Int.h"
#include "Library/VessaUIPlayTween_LinearColor.h"
#include "Library/VessaUIPlayTween_Quaternion.h"
#include "Library/VessaUIPlayTween_Rotator.h"
#include "Library/VessaUIPlayTween_Vector2.h"
#include "Library/VessaUIPlayTween_Vector3.h"
#include "Library/VessaUIPlayTween_Vector4.h"

#include <cmath>

namespace
{
uint8 PlayTweenValues_Channel(uint8 From, uint8 To, float Progress)
{
	const int32 Value = VessaTruncToInt32Saturated(float(From) + (float(To) - float(From)) * Progress);
	// Colour channels cannot run on past a byte: 200 to 250 at progress 2 is 300 and becomes 255,
	// and 200 to 100 at progress 2.5 is -50 and becomes 0.
	return Value < 1 ? 0 : (Value > 255 ? 255 : uint8(Value));
}

// The difference reduced into (-180, 180], so the turn takes the short way.
double PlayTweenValues_ShortestDelta(double From, double To)
{
	// fmod keeps the sign of the difference. From 350 to 10 it is -340, which becomes +20 below;
	// from 180 to 0 it is -180, which becomes +180.
	double Delta = std::fmod(To - From, 360.0);
	if (Delta > 180.0)
	{
		Delta -= 360.0;
	}
	else if (Delta <= -180.0)
	{
		Delta += 360.0;
	}
	return Delta;
}
}

float UVessaUIPlayTween_Float::ValueAt(float Progress) const { return From + (To - From) * Progress; }
void UVessaUIPlayTween_Float::ApplyProgress(float Progress) { OnUpdateValue.FireEvent(ValueAt(Progress)); }

double UVessaUIPlayTween_Double::ValueAt(float Progress) const { return From + (To - From) * double(Progress); }
void UVessaUIPlayTween_Double::ApplyProgress(float Progress) { OnUpdateValue.FireEvent(ValueAt(Progress)); }

int32 UVessaUIPlayTween_Int::ValueAt(float Progress) const
{
	// Computed in float, so whole numbers beyond 2^24 lose precision: 16777217 is read as
	// 16777216.
	return VessaTruncToInt32Saturated(float(From) + (float(To) - float(From)) * Progress);
}
void UVessaUIPlayTween_Int::ApplyProgress(float Progress) { OnUpdateValue.FireEvent(ValueAt(Progress)); }

FColor UVessaUIPlayTween_Color::ValueAt(float Progress) const
{
	return FColor(PlayTweenValues_Channel(From.R, To.R, Progress), PlayTweenValues_Channel(From.G, To.G, Progress),
		PlayTweenValues_Channel(From.B, To.B, Progress), PlayTweenValues_Channel(From.A, To.A, Progress));
}
void UVessaUIPlayTween_Color::ApplyProgress(float Progress) { OnUpdateValue.FireEvent(ValueAt(Progress)); }

FLinearColor UVessaUIPlayTween_LinearColor::ValueAt(float Progress) const
{
	return FLinearColor(From.R + (To.R - From.R) * Progress, From.G + (To.G - From.G) * Progress, From.B + (To.B - From.B) * Progress,
		From.A + (To.A - From.A) * Progress);
}
void UVessaUIPlayTween_LinearColor::ApplyProgress(float Progress) { OnUpdateValue.FireEvent(ValueAt(Progress)); }

FVector2D UVessaUIPlayTween_Vector2::ValueAt(float Progress) const { return From + (To - From) * double(Progress); }
void UVessaUIPlayTween_Vector2::ApplyProgress(float Progress) { OnUpdateValue.FireEvent(ValueAt(Progress)); }

FVector UVessaUIPlayTween_Vector3::ValueAt(float Progress) const { return From + (To - From) * double(Progress); }
void UVessaUIPlayTween_Vector3::ApplyProgress(float Progress) { OnUpdateValue.FireEvent(ValueAt(Progress)); }

FVector4 UVessaUIPlayTween_Vector4::ValueAt(float Progress) const
{
	const double P = Progress;
	return FVector4(From.X + (To.X - From.X) * P, From.Y + (To.Y - From.Y) * P, From.Z + (To.Z - From.Z) * P, From.W + (To.W - From.W) * P);
}
void UVessaUIPlayTween_Vector4::ApplyProgress(float Progress) { OnUpdateValue.FireEvent(ValueAt(Progress)); }

FRotator UVessaUIPlayTween_Rotator::ValueAt(float Progress) const
{
	const double P = Progress;
	// Each axis turns the short way on its own. Results are not wrapped, so 350 to 10 ends at 370,
	// and 0 to 360 does not move at all.
	return FRotator(From.Pitch + PlayTweenValues_ShortestDelta(From.Pitch, To.Pitch) * P, From.Yaw + PlayTweenValues_ShortestDelta(From.Yaw, To.Yaw) * P,
		From.Roll + PlayTweenValues_ShortestDelta(From.Roll, To.Roll) * P);
}
void UVessaUIPlayTween_Rotator::ApplyProgress(float Progress) { OnUpdateValue.FireEvent(ValueAt(Progress)); }

FQuat UVessaUIPlayTween_Quaternion::ValueAt(float Progress) const
{
	FQuat Value = FQuat::Slerp_NotNormalized(From, To, double(Progress));
	const double SizeSquared = Value.SizeSquared();
	// Written as a negated comparison so that NaN also lands here; a quaternion this short has no
	// direction left to normalise.
	if (!(SizeSquared >= 1e-8))
	{
		return FQuat::Identity;
	}
	// The interpolation above does not give unit length, which a rotation needs.
	const double Scale = 1.0 / std::sqrt(SizeSquared);
	return FQuat(Value.X * Scale, Value.Y * Scale, Value.Z * Scale, Value.W * Scale);
}
void UVessaUIPlayTween_Quaternion::ApplyProgress(float Progress) { OnUpdateValue.FireEvent(ValueAt(Progress)); }
