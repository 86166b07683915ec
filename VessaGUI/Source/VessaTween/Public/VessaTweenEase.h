#pragma once
// Ease curves: (change, start, time, duration) -> value. The tweeners hold one each; the scroll
// box and the layout animations call them with their own numbers.
#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "VessaTweenTypes.h"

class UCurveFloat;
struct FRichCurve;

using FVessaEaseFunction = TFunction<float(float c, float b, float t, float d)>;

namespace VessaTweenEase
{
// The back overshoot; one value for the in and in-out curves and one for the out curve.
extern VESSATWEEN_API float BackOvershootIn;
extern VESSATWEEN_API float BackOvershootOut;
// Below this duration every curve gives its end value.
inline constexpr float MinDuration = 0.0001f;

VESSATWEEN_API float Linear(float c, float b, float t, float d);
VESSATWEEN_API float InQuad(float c, float b, float t, float d);
VESSATWEEN_API float OutQuad(float c, float b, float t, float d);
VESSATWEEN_API float InOutQuad(float c, float b, float t, float d);
VESSATWEEN_API float InCubic(float c, float b, float t, float d);
VESSATWEEN_API float OutCubic(float c, float b, float t, float d);
VESSATWEEN_API float InOutCubic(float c, float b, float t, float d);
VESSATWEEN_API float InQuart(float c, float b, float t, float d);
VESSATWEEN_API float OutQuart(float c, float b, float t, float d);
VESSATWEEN_API float InOutQuart(float c, float b, float t, float d);
VESSATWEEN_API float InSine(float c, float b, float t, float d);
VESSATWEEN_API float OutSine(float c, float b, float t, float d);
VESSATWEEN_API float InOutSine(float c, float b, float t, float d);
VESSATWEEN_API float InExpo(float c, float b, float t, float d);
VESSATWEEN_API float OutExpo(float c, float b, float t, float d);
VESSATWEEN_API float InOutExpo(float c, float b, float t, float d);
VESSATWEEN_API float InCirc(float c, float b, float t, float d);
VESSATWEEN_API float OutCirc(float c, float b, float t, float d);
VESSATWEEN_API float InOutCirc(float c, float b, float t, float d);
VESSATWEEN_API float InElastic(float c, float b, float t, float d);
VESSATWEEN_API float OutElastic(float c, float b, float t, float d);
VESSATWEEN_API float InOutElastic(float c, float b, float t, float d);
VESSATWEEN_API float InBack(float c, float b, float t, float d);
VESSATWEEN_API float OutBack(float c, float b, float t, float d);
VESSATWEEN_API float InOutBack(float c, float b, float t, float d);
VESSATWEEN_API float InBounce(float c, float b, float t, float d);
VESSATWEEN_API float OutBounce(float c, float b, float t, float d);
VESSATWEEN_API float InOutBounce(float c, float b, float t, float d);

// The plain function of a built-in curve (0 to 27), or null.
VESSATWEEN_API float (*GetBuiltInCurve(EVessaTweenEase EaseType))(float, float, float, float);

// Curve-based eases: an asset's float curve (linear once the asset is gone), and a copy of a
// runtime curve's own keys.
VESSATWEEN_API FVessaEaseFunction MakeCurveAssetEase(UCurveFloat* Curve);
VESSATWEEN_API FVessaEaseFunction MakeExternalCurveEase(UCurveFloat* Curve);
VESSATWEEN_API FVessaEaseFunction MakeCopiedCurveEase(const FRichCurve& Curve);
}

// The built-in curve of that type, or an empty callable for CurveFloat and unknown values.
VESSATWEEN_API FVessaEaseFunction MakeEaseFunction(EVessaTweenEase EaseType);
