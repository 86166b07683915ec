/*
 * Turns a time into an eased value: with change c, start b, elapsed time t and duration d, a curve
 * returns b plus a share of c that follows t / d. The change comes before the start in the
 * argument order. MakeEaseFunction picks a built-in curve from a table by enum value, while the
 * three curve-based makers wrap a curve in a closure with the same four arguments. The curves keep
 * no state of their own, and the built-in ones expect t within 0 to d.
 */
#include "VessaTweenEase.h"

#include "Curves/CurveFloat.h"
#include "UObject/WeakObjectPtr.h"

#include <cmath>

// Every curve computes in single precision and with the constants exactly as tuned: the expo
// curves' 1.001 and 1.0005 factors and the elastic period 0.3·d are the curves users know.
namespace VessaTweenEase
{
// Both overshoots are read on every call, so a change also alters tweens already running. At
// 1.70158 InBack dips to about b - 0.1c near u = 0.42 before it rises.
float BackOvershootIn = 1.70158f;
float BackOvershootOut = 1.70158f;

namespace
{
constexpr float HalfPi = 1.5707964f;
constexpr float Pi = 3.1415927f;
constexpr float TwoPi = 6.2831855f;

float Pow2(float X) { return std::pow(2.0f, X); }
}

float Linear(float c, float b, float t, float d)
{
	// A duration under MinDuration counts as already over: the end value is returned before
	// anything divides by d, whatever t is.
	if (d < MinDuration) return b + c;
	return b + c * (t / d);
}
float InQuad(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	const float u = t / d;
	return b + c * u * u;
}
float OutQuad(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	const float u = t / d;
	return b - c * u * (u - 2.0f);
}
float InOutQuad(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	const float v = 2.0f * t / d;
	if (v < 1.0f) return b + (c / 2.0f) * v * v;
	// Meets the first half at v = 1, where the bracket is -1 and gives b + c/2; at v = 2 it is -2
	// and gives b + c.
	return b - (c / 2.0f) * ((v - 3.0f) * (v - 1.0f) - 1.0f);
}
float InCubic(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	const float u = t / d;
	return b + c * u * u * u;
}
float OutCubic(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	const float w = t / d - 1.0f;
	return b + c * (w * w * w + 1.0f);
}
float InOutCubic(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	const float v = 2.0f * t / d;
	if (v < 1.0f) return b + (c / 2.0f) * v * v * v;
	const float w = v - 2.0f;
	return b + (c / 2.0f) * (w * w * w + 2.0f);
}
float InQuart(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	const float u = t / d;
	return b + c * u * u * u * u;
}
float OutQuart(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	const float w = t / d - 1.0f;
	// The even power loses the sign of w, so the term is subtracted: w = -1 gives b and w = 0
	// gives b + c.
	return b - c * (w * w * w * w - 1.0f);
}
float InOutQuart(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	const float v = 2.0f * t / d;
	if (v < 1.0f) return b + (c / 2.0f) * v * v * v * v;
	const float w = v - 2.0f;
	return b - (c / 2.0f) * (w * w * w * w - 2.0f);
}
float InSine(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	return b + c * (1.0f - std::cos(t / d * HalfPi));
}
float OutSine(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	return b + c * std::sin(t / d * HalfPi);
}
float InOutSine(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	return b - (c / 2.0f) * (std::cos(Pi * t / d) - 1.0f);
}
float InExpo(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	// The formula misses both ends, so they are returned exactly: at t = 0 it would give 2^-10 -
	// 0.001, just below b, and at t = d only b + 0.999c.
	if (t == 0.0f) return b;
	if (t >= d) return b + c;
	return b + c * Pow2(10.0f * (t / d - 1.0f)) - 0.001f * c;
}
float OutExpo(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	// Only the end needs a test: the formula gives b at t = 0, but 1.001 * (1 - 2^-10), slightly
	// more than 1, at t = d.
	if (t == d) return b + c;
	return b + 1.001f * c * (1.0f - Pow2(-10.0f * t / d));
}
float InOutExpo(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	if (t == 0.0f) return b;
	if (t == d) return b + c;
	const float v = 2.0f * t / d;
	if (v < 1.0f) return b + (c / 2.0f) * Pow2(10.0f * (v - 1.0f)) - 0.0005f * c;
	return b + 1.0005f * (c / 2.0f) * (2.0f - Pow2(-10.0f * (v - 1.0f)));
}
float InCirc(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	const float u = t / d;
	// Needs t no greater than d: with u above 1 the root's argument turns negative and the result
	// is NaN.
	return b - c * (std::sqrt(1.0f - u * u) - 1.0f);
}
float OutCirc(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	const float w = t / d - 1.0f;
	return b + c * std::sqrt(1.0f - w * w);
}
float InOutCirc(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	const float v = 2.0f * t / d;
	if (v < 1.0f) return b - (c / 2.0f) * (std::sqrt(1.0f - v * v) - 1.0f);
	const float w = v - 2.0f;
	return b + (c / 2.0f) * (std::sqrt(1.0f - w * w) + 1.0f);
}
float InElastic(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	// Without this the start would be off by about 0.0005c, since the sine is 0.5 there and its
	// factor 2^-10.
	if (t == 0.0f) return b;
	const float u = t / d;
	if (u == 1.0f) return b + c;
	const float p = 0.3f * d;
	// The quarter-period shift puts the sine at -1 when w = 0, so the swing grows into b + c.
	const float w = u - 1.0f;
	return b - c * Pow2(10.0f * w) * std::sin((w * d - p / 4.0f) * TwoPi / p);
}
float OutElastic(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	if (t == 0.0f) return b;
	const float u = t / d;
	if (u == 1.0f) return b + c;
	const float p = 0.3f * d;
	return b + c + c * Pow2(-10.0f * u) * std::sin((u * d - p / 4.0f) * TwoPi / p);
}
float InOutElastic(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	if (t == 0.0f) return b;
	const float v = 2.0f * t / d;
	if (v == 2.0f) return b + c;
	const float p = 0.3f * d;
	const float w = v - 1.0f;
	// Both halves share this sine. At the middle w = 0 and S = -1, so each gives b + c/2 and they
	// join without a jump.
	const float S = std::sin((w * d - p / 4.0f) * TwoPi / p);
	if (v < 1.0f) return b - (c / 2.0f) * Pow2(10.0f * w) * S;
	return b + c + (c / 2.0f) * Pow2(-10.0f * w) * S;
}
float InBack(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	const float s = BackOvershootIn;
	const float u = t / d;
	return b + c * u * u * ((s + 1.0f) * u - s);
}
float OutBack(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	const float s = BackOvershootOut;
	const float w = t / d - 1.0f;
	return b + c * (w * w * ((s + 1.0f) * w + s) + 1.0f);
}
float InOutBack(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	const float s = BackOvershootIn;
	if (t < d / 2.0f)
	{
		const float v = 2.0f * t / d;
		return b + (c / 2.0f) * v * v * ((s + 1.0f) * v - s);
	}
	// The second half is OutBack from zero over the remaining time, so it follows
	// BackOvershootOut, not s. At t = 0.75d OutBack gives about 1.088c, and the result is b +
	// 1.044c.
	return b + (c + OutBack(c, 0.0f, 2.0f * t - d, d)) / 2.0f;
}
float OutBounce(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	const float u = t / d;
	// Four parabolas of equal steepness, split at 4/11, 8/11 and 10/11. Each meets the next at the
	// full change: 7.5625 * (4/11)^2 = 1, and the second arc starts at 7.5625 * (2/11)^2 + 0.75 =
	// 1.
	if (u < 0.36363637f) return b + c * 7.5625f * u * u;
	if (u < 0.72727275f)
	{
		const float w = u - 0.54545456f;
		return b + c * (7.5625f * w * w + 0.75f);
	}
	if (u < 0.90909094f)
	{
		const float w = u - 0.8181818f;
		return b + c * (7.5625f * w * w + 0.9375f);
	}
	const float w = u - 0.95454544f;
	return b + c * (7.5625f * w * w + 0.984375f);
}
float InBounce(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	// OutBounce run backwards in time and taken from the end value; the zero start keeps b from
	// being counted twice.
	return b + c - OutBounce(c, 0.0f, d - t, d);
}
float InOutBounce(float c, float b, float t, float d)
{
	if (d < MinDuration) return b + c;
	if (t < d / 2.0f) return b + (c - OutBounce(c, 0.0f, d - 2.0f * t, d)) / 2.0f;
	return b + (c + OutBounce(c, 0.0f, 2.0f * t - d, d)) / 2.0f;
}

float (*GetBuiltInCurve(EVessaTweenEase EaseType))(float, float, float, float)
{
	using FCurve = float (*)(float, float, float, float);
	// Indexed by the enum's numeric value, so the order here must match EVessaTweenEase. A value
	// past the last entry yields nullptr.
	static constexpr FCurve Curves[] = {Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InQuart, OutQuart,
		InOutQuart, InSine, OutSine, InOutSine, InExpo, OutExpo, InOutExpo, InCirc, OutCirc, InOutCirc, InElastic, OutElastic,
		InOutElastic, InBack, OutBack, InOutBack, InBounce, OutBounce, InOutBounce};
	const uint8 Index = static_cast<uint8>(EaseType);
	return Index < std::size(Curves) ? Curves[Index] : nullptr;
}

FVessaEaseFunction MakeCurveAssetEase(UCurveFloat* Curve)
{
	// The weak pointer does not keep the asset alive. With a null curve, or once the asset is
	// gone, the ease carries on as linear.
	return [Weak = TWeakObjectPtr<UCurveFloat>(Curve)](float c, float b, float t, float d) {
		if (d < MinDuration) return b + c;
		const float u = t / d;
		if (const UCurveFloat* Asset = Weak.Get()) return b + c * Asset->GetFloatValue(u);
		return b + c * u;
	};
}

FVessaEaseFunction MakeExternalCurveEase(UCurveFloat* Curve)
{
	return [Weak = TWeakObjectPtr<UCurveFloat>(Curve)](float c, float b, float t, float d) {
		if (d < MinDuration) return b + c;
		const float u = t / d;
		// The 0 is for a curve with neither keys nor a default value of its own, which leaves the
		// result at b.
		if (const UCurveFloat* Asset = Weak.Get()) return b + c * Asset->FloatCurve.Eval(u, 0.0f);
		return b + c * u;
	};
}

FVessaEaseFunction MakeCopiedCurveEase(const FRichCurve& Curve)
{
	// The closure owns its copy of the keys, so later edits to the source don't reach it and no
	// fallback is needed.
	return [Copy = Curve](float c, float b, float t, float d) {
		if (d < MinDuration) return b + c;
		return b + c * Copy.Eval(t / d, 0.0f);
	};
}
}

FVessaEaseFunction MakeEaseFunction(EVessaTweenEase EaseType)
{
	if (auto* Curve = VessaTweenEase::GetBuiltInCurve(EaseType)) return FVessaEaseFunction(Curve);
	// An enum value without a built-in curve gives an unbound function, which has to be tested
	// before it is called.
	return FVessaEaseFunction();
}
