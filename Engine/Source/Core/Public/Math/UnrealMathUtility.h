/*
 * Gathers scalar maths as static functions of one struct, with fixed answers for inputs where the
 * C++ operators or library would be undefined or give NaN. The integer rounding functions pass
 * through one range-checked conversion, and the argument type selects the result width in the
 * names without a size. Mixed-type overloads convert to a common type and forward to the
 * single-type version. Range mapping chains GetRangePct, an optional clamp and Lerp, while the
 * random functions all draw from Rand and so advance the same sequence.
 */
#pragma once
// FMath: scalar helpers with the engine's rounding and range rules, plus the few geometric
// routines (barycentric weights, segment and line intersections) the UI's hit tests use.
#include "CoreTypes.h"
#include "Math/MathFwd.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#define UE_PI (3.1415926535897932f)
// A double literal, used by the angle conversions and cast to their type, so double callers do not
// inherit the rounding of the float constant.
#define UE_DOUBLE_PI (3.141592653589793238462643383279502884197169399)
#define UE_TWO_PI (6.28318530717959f)
#define UE_HALF_PI (1.57079632679f)
#define UE_DOUBLE_HALF_PI (1.570796326794896619231321691639751442098584699)
#define UE_INV_PI (0.31830988618f)
// A float literal: widened to double it is the float nearest to 1e-8, not the same value as
// UE_DOUBLE_SMALL_NUMBER.
#define UE_SMALL_NUMBER (1.e-8f)
#define UE_KINDA_SMALL_NUMBER (1.e-4f)
#define UE_DOUBLE_SMALL_NUMBER (1.e-8)
#define UE_DOUBLE_KINDA_SMALL_NUMBER (1.e-4)
#define UE_BIG_NUMBER (3.4e+38f)
#define UE_DELTA (0.00001f)
#define UE_THRESH_QUAT_NORMALIZED (0.01f)
#define UE_THRESH_POINT_ON_PLANE (0.10f)
#define UE_THRESH_VECTOR_NORMALIZED (0.01f)

namespace UE::Math::Private
{
// Float-to-integer conversion as the x86 conversion instructions do it: NaN and values outside the
// target range give the "integer indefinite" value (the lowest integer) instead of undefined behaviour.
template <typename TInt, typename TFloat>
constexpr TInt ToIntIndefinite(TFloat Value)
{
	constexpr TFloat Lo = static_cast<TFloat>(std::numeric_limits<TInt>::min());
	// The lowest integer is a power of two and exact in floating point, and so is its negation.
	// The highest integer may not be: 2147483647 rounds up to 2147483648 as a float, and comparing
	// with that using <= would let an overflow through.
	constexpr TFloat Hi = -Lo;
	// Written as a negated conjunction so that NaN, which fails both comparisons, takes this
	// branch.
	if (!(Value >= Lo && Value < Hi))
	{
		return std::numeric_limits<TInt>::min();
	}
	return static_cast<TInt>(Value);
}
}

struct FMath
{
	// --- Basic selection ---
	template <typename T> static constexpr T Abs(const T A) { return A < T(0) ? -A : A; }
	// Zero of either sign and NaN give 0.
	template <typename T> static constexpr T Sign(const T A) { return A > T(0) ? T(1) : (A < T(0) ? T(-1) : T(0)); }
	// On ties, and when either argument is NaN, B is returned; Min behaves the same way, so the
	// argument order matters for NaN.
	template <typename T> static constexpr T Max(const T A, const T B) { return B < A ? A : B; }
	template <typename T> static constexpr T Min(const T A, const T B) { return A < B ? A : B; }
	// Mixed arithmetic types (a float and a double) compare in the wider type.
	template <typename T, typename U, typename = std::enable_if_t<!std::is_same_v<T, U> && std::is_arithmetic_v<T> && std::is_arithmetic_v<U>>>
	static constexpr auto Max(const T A, const U B) { using R = std::common_type_t<T, U>; return Max<R>(R(A), R(B)); }
	// The constraint excludes equal types, so the inner call with R reaches the single-type
	// version instead of this one again.
	template <typename T, typename U, typename = std::enable_if_t<!std::is_same_v<T, U> && std::is_arithmetic_v<T> && std::is_arithmetic_v<U>>>
	static constexpr auto Min(const T A, const U B) { using R = std::common_type_t<T, U>; return Min<R>(R(A), R(B)); }
	template <typename T> static constexpr T Max3(const T A, const T B, const T C) { return Max(Max(A, B), C); }
	template <typename T> static constexpr T Min3(const T A, const T B, const T C) { return Min(Min(A, B), C); }
	template <typename T> static constexpr T Square(const T A) { return A * A; }

	// Lower bound first, then upper bound; a lower bound above the upper bound wins.
	template <typename T>
	static constexpr T Clamp(const T X, const T MinValue, const T MaxValue)
	{
		// With MinValue 10 and MaxValue 0, both 5 and 20 give 10. A NaN X fails the first two
		// comparisons and gives MaxValue when the bounds are in order.
		return X < MinValue ? MinValue : (X < MaxValue ? X : (MaxValue < MinValue ? MinValue : MaxValue));
	}
	// Mixed argument types (a float and a double bound) clamp in the wider type.
	template <typename T, typename U, typename V, typename = std::enable_if_t<!(std::is_same_v<T, U> && std::is_same_v<T, V>)>>
	static constexpr auto Clamp(const T X, const U MinValue, const V MaxValue)
	{
		using R = std::common_type_t<T, U, V>;
		return Clamp<R>(R(X), R(MinValue), R(MaxValue));
	}

	// --- Rounding ---
	static int32 TruncToInt32(float F) { return UE::Math::Private::ToIntIndefinite<int32>(F); }
	static int32 TruncToInt32(double F) { return UE::Math::Private::ToIntIndefinite<int32>(F); }
	static int64 TruncToInt64(double F) { return UE::Math::Private::ToIntIndefinite<int64>(F); }
	// A float argument yields int32 and a double yields int64, so changing a variable's type also
	// changes the result's width. An integer argument is ambiguous between the two.
	static int32 TruncToInt(float F) { return TruncToInt32(F); }
	static int64 TruncToInt(double F) { return TruncToInt64(F); }
	static float TruncToFloat(float F) { return std::trunc(F); }
	static double TruncToDouble(double F) { return std::trunc(F); }
	// Despite the name, the double overload returns double and loses no precision.
	static double TruncToFloat(double F) { return std::trunc(F); }

	static int32 FloorToInt32(float F) { return UE::Math::Private::ToIntIndefinite<int32>(std::floor(F)); }
	static int32 FloorToInt32(double F) { return UE::Math::Private::ToIntIndefinite<int32>(std::floor(F)); }
	static int64 FloorToInt64(double F) { return UE::Math::Private::ToIntIndefinite<int64>(std::floor(F)); }
	static int32 FloorToInt(float F) { return FloorToInt32(F); }
	static int64 FloorToInt(double F) { return FloorToInt64(F); }
	static float FloorToFloat(float F) { return std::floor(F); }
	static double FloorToDouble(double F) { return std::floor(F); }
	static double FloorToFloat(double F) { return std::floor(F); }

	static int32 CeilToInt32(float F) { return UE::Math::Private::ToIntIndefinite<int32>(std::ceil(F)); }
	static int32 CeilToInt32(double F) { return UE::Math::Private::ToIntIndefinite<int32>(std::ceil(F)); }
	static int64 CeilToInt64(double F) { return UE::Math::Private::ToIntIndefinite<int64>(std::ceil(F)); }
	static int32 CeilToInt(float F) { return CeilToInt32(F); }
	static int64 CeilToInt(double F) { return CeilToInt64(F); }
	static float CeilToFloat(float F) { return std::ceil(F); }
	static double CeilToDouble(double F) { return std::ceil(F); }
	static double CeilToFloat(double F) { return std::ceil(F); }

	// Halves go up (towards +infinity): -0.5 gives 0, 0.5 gives 1.
	static int32 RoundToInt32(float F) { return FloorToInt32(F + 0.5f); }
	// Floor after adding one half is what sends halves upwards: 2.5 gives 3 and -2.5 gives -2. The
	// float version adds a float half, so the sum is rounded to float first.
	static int32 RoundToInt32(double F) { return FloorToInt32(F + 0.5); }
	static int64 RoundToInt64(double F) { return FloorToInt64(F + 0.5); }
	static int32 RoundToInt(float F) { return RoundToInt32(F); }
	static int64 RoundToInt(double F) { return RoundToInt64(F); }
	static float RoundToFloat(float F) { return std::floor(F + 0.5f); }
	static double RoundToDouble(double F) { return std::floor(F + 0.5); }
	static double RoundToFloat(double F) { return std::floor(F + 0.5); }

	// Halves go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 give 2, -2.5 gives -2.
	template <typename T>
	static std::enable_if_t<std::is_floating_point_v<T>, T> RoundHalfToEven(T F)
	{
		// Floor makes Fraction non-negative for negative F too: -2.5 splits into -3 and 0.5.
		const T Integer = std::floor(F);
		const T Fraction = F - Integer;
		if (Fraction < T(0.5)) return Integer;
		if (Fraction > T(0.5)) return Integer + T(1);
		// Only exact halves get here. For -2.5 the remainder of -3 by 2 is -1, so Integer is odd
		// and the result is -2.
		return std::fmod(Integer, T(2)) == T(0) ? Integer : Integer + T(1);
	}
	template <typename T>
	static std::enable_if_t<std::is_floating_point_v<T>, T> RoundHalfFromZero(T F)
	{
		// Truncation gives Fraction the sign of F, hence Abs and Sign below: -2.5 splits into -2
		// and -0.5 and becomes -3.
		const T Integer = std::trunc(F);
		const T Fraction = F - Integer;
		return Abs(Fraction) >= T(0.5) ? Integer + Sign(F) : Integer;
	}

	// Measured from the floor, so the result is not negative: -1.25 gives 0.75, whereas Fractional
	// gives -0.25.
	template <typename T> static T Frac(T Value) { return Value - std::floor(Value); }
	template <typename T> static T Fractional(T Value) { return Value - std::trunc(Value); }

	// A divisor within 1e-8 of zero gives 0 rather than NaN.
	static float Fmod(float X, float Y) { return Abs(Y) <= UE_SMALL_NUMBER ? 0.f : std::fmod(X, Y); }
	static double Fmod(double X, double Y) { return Abs(Y) <= UE_DOUBLE_SMALL_NUMBER ? 0.0 : std::fmod(X, Y); }
	// Including float in the common type means a mix of two integer types is computed in floating
	// point.
	template <typename T, typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
	static auto Fmod(T X, U Y) { using R = std::common_type_t<T, U, float>; return Fmod(R(X), R(Y)); }

	// --- Transcendentals ---
	template <typename T> static T Sqrt(T Value) { return std::sqrt(Value); }
	template <typename T> static T InvSqrt(T Value) { return T(1) / std::sqrt(Value); }
	template <typename T> static T Sin(T Value) { return std::sin(Value); }
	template <typename T> static T Cos(T Value) { return std::cos(Value); }
	template <typename T> static T Tan(T Value) { return std::tan(Value); }
	// Clamping absorbs rounding such as 1.0000001 from a dot product, which std::asin would turn
	// into NaN; Acos does the same.
	template <typename T> static T Asin(T Value) { return std::asin(Clamp<T>(Value, T(-1), T(1))); }
	template <typename T> static T Acos(T Value) { return std::acos(Clamp<T>(Value, T(-1), T(1))); }
	template <typename T> static T Atan(T Value) { return std::atan(Value); }
	template <typename T> static T Atan2(T Y, T X) { return std::atan2(Y, X); }
	template <typename T> static T Exp(T Value) { return std::exp(Value); }
	template <typename T> static T Loge(T Value) { return std::log(Value); }
	template <typename T> static T Pow(T A, T B) { return std::pow(A, B); }
	// Both pointers are written unconditionally and must be valid.
	template <typename T> static void SinCos(T* ScalarSin, T* ScalarCos, T Value) { *ScalarSin = std::sin(Value); *ScalarCos = std::cos(Value); }

	// The engine's polynomial arcsine (Abramowitz and Stegun 4.4.46), used where its rotator
	// conversion needs the pitch: results match it to the last bits rather than to std::asin.
	static float FastAsin(float Value)
	{
		// The constant term of the fitted polynomial, slightly below half of pi. Using the same
		// number in the last line makes an input of 0 return exactly 0.
		constexpr float HalfPi = 1.5707963050f;
		const bool bNonNegative = Value >= 0.0f;
		const float X = Abs(Value);
		float OneMinusX = 1.0f - X;
		// An input slightly beyond 1 through rounding would give a negative number under the root;
		// here it counts as 1.
		if (OneMinusX < 0.0f) OneMinusX = 0.0f;
		const float Root = std::sqrt(OneMinusX);
		// Horner form of a polynomial that, once multiplied by Root, approximates the arccosine of
		// X. Subtracting it from HalfPi gives the arcsine, and the sign is put back at the end
		// because only X >= 0 is fitted.
		float Result = ((((((-0.0012624911f * X + 0.0066700901f) * X - 0.0170881256f) * X + 0.0308918810f) * X - 0.0501743046f) * X
			+ 0.0889789874f) * X - 0.2145988016f) * X + HalfPi;
		Result *= Root;
		return bNonNegative ? HalfPi - Result : Result - HalfPi;
	}
	static double FastAsin(double Value)
	{
		// Same coefficients as the float version, so the error of the approximation stays and
		// double only reduces the rounding.
		constexpr double HalfPi = 1.5707963050;
		const bool bNonNegative = Value >= 0.0;
		const double X = Abs(Value);
		double OneMinusX = 1.0 - X;
		if (OneMinusX < 0.0) OneMinusX = 0.0;
		const double Root = std::sqrt(OneMinusX);
		double Result = ((((((-0.0012624911 * X + 0.0066700901) * X - 0.0170881256) * X + 0.0308918810) * X - 0.0501743046) * X
			+ 0.0889789874) * X - 0.2145988016) * X + HalfPi;
		Result *= Root;
		return bNonNegative ? HalfPi - Result : Result - HalfPi;
	}

	// --- Classification ---
	template <typename T> static bool IsNaN(T A) { return std::isnan(A); }
	template <typename T> static bool IsFinite(T A) { return std::isfinite(A); }
	// Reads the sign bit, so -0.0 gives true although it does not compare below zero.
	template <typename T> static bool IsNegativeOrNegativeZero(T A) { return std::signbit(A); }

	// For an integer T the default tolerance converts to 0, which makes the test exact.
	template <typename T>
	static bool IsNearlyZero(T Value, T ErrorTolerance = T(UE_SMALL_NUMBER)) { return Abs<T>(Value) <= ErrorTolerance; }
	// Takes a double with a float tolerance, for which the template cannot deduce a single T.
	static bool IsNearlyZero(double Value, float ErrorTolerance) { return Abs(Value) <= double(ErrorTolerance); }
	template <typename T>
	static bool IsNearlyEqual(T A, T B, T ErrorTolerance = T(UE_SMALL_NUMBER)) { return Abs<T>(A - B) <= ErrorTolerance; }
	static bool IsNearlyEqual(double A, double B, float ErrorTolerance) { return Abs(A - B) <= double(ErrorTolerance); }

	// --- Integers ---
	template <typename T> static constexpr bool IsPowerOfTwo(T Value) { return Value > 0 && (Value & (Value - 1)) == 0; }
	// The builtin is undefined for 0, so 0 is answered separately. 10 has 28 leading zeros and
	// gives 3.
	static uint32 FloorLog2(uint32 Value) { return Value == 0 ? 0 : 31 - static_cast<uint32>(__builtin_clz(Value)); }
	static uint64 FloorLog2_64(uint64 Value) { return Value == 0 ? 0 : 63 - static_cast<uint64>(__builtin_clzll(Value)); }
	static uint32 CountLeadingZeros(uint32 Value) { return Value == 0 ? 32 : static_cast<uint32>(__builtin_clz(Value)); }
	static uint32 CeilLogTwo(uint32 Arg)
	{
		// 0 and 1 both give 0.
		return Arg <= 1 ? 0 : 32 - CountLeadingZeros(Arg - 1);
	}
	// 0 and 1 give 1; values above 2^31 have no 32-bit power of two above them and give 0, as the engine's shift does.
	static uint32 RoundUpToPowerOfTwo(uint32 Arg)
	{
		// Taking the logarithm of Arg - 1 keeps exact powers unchanged: 8 gives 3 and returns 8,
		// while 9 gives 4 and returns 16. A shift by 32 would be undefined, hence the test below.
		const uint32 Log = CeilLogTwo(Arg);
		return Log >= 32 ? 0u : (1u << Log);
	}
	static uint64 RoundUpToPowerOfTwo64(uint64 Arg)
	{
		// Arg - 1 would be 0 for 1, which the builtin does not accept, and would wrap to the
		// highest value for 0.
		if (Arg <= 1) return 1;
		const uint64 Log = 64 - static_cast<uint64>(__builtin_clzll(Arg - 1));
		return Log >= 64 ? 0ull : (1ull << Log);
	}
	// Meant for a non-negative dividend and a positive divisor: 7 by 3 is 9 / 3, giving 3. The sum
	// must fit in T.
	template <typename T> static constexpr T DivideAndRoundUp(T Dividend, T Divisor) { return (Dividend + Divisor - 1) / Divisor; }

	// --- Interpolation and ranges ---
	template <typename T, typename U>
	static T Lerp(const T& A, const T& B, const U& Alpha) { return static_cast<T>(A + Alpha * (B - A)); }

	template <typename T>
	static T GetRangePct(T MinValue, T MaxValue, T Value)
	{
		// A zero-width range has no inside; answer as the engine does, by which side the value is on.
		const T Divisor = MaxValue - MinValue;
		// Also catches widths within the tolerance, where the division would blow up. Descending
		// ranges pass: from 10 to 0, the value 3 gives 0.7.
		if (IsNearlyZero(Divisor))
		{
			return Value >= MaxValue ? T(1) : T(0);
		}
		return (Value - MinValue) / Divisor;
	}
	template <typename T>
	static T GetMappedRangeValueClamped(const UE::Math::TVector2<T>& InputRange, const UE::Math::TVector2<T>& OutputRange, T Value)
	{
		// The fraction is clamped rather than the result, so descending output ranges work too.
		// Mapping 15 from 0..10 to 100..200 gives 1.5, then 1, then 200.
		const T ClampedPct = Clamp<T>(GetRangePct<T>(InputRange.X, InputRange.Y, Value), T(0), T(1));
		return Lerp(OutputRange.X, OutputRange.Y, ClampedPct);
	}
	template <typename T>
	static T GetMappedRangeValueUnclamped(const UE::Math::TVector2<T>& InputRange, const UE::Math::TVector2<T>& OutputRange, T Value)
	{
		// Values outside the input range extrapolate: 15 from 0..10 to 100..200 gives 250.
		return Lerp(OutputRange.X, OutputRange.Y, GetRangePct<T>(InputRange.X, InputRange.Y, Value));
	}
	template <typename T> static T SmoothStep(T A, T B, T X)
	{
		// With these two tests first, equal edges never reach the division; X at the shared edge
		// gives 1.
		if (X < A) return T(0);
		if (X >= B) return T(1);
		const T Fraction = (X - A) / (B - A);
		// The cubic is flat at both ends and passes through one half in the middle: a Fraction of
		// 0.25 gives 0.0625 * 2.5, or 0.15625.
		return Fraction * Fraction * (T(3) - T(2) * Fraction);
	}

	// --- Angles ---
	template <typename T> static constexpr auto RadiansToDegrees(T const& RadVal) { return RadVal * (T(180) / T(UE_DOUBLE_PI)); }
	// T has to be a floating type: with integers the factor would be 3 / 180, which is 0.
	template <typename T> static constexpr auto DegreesToRadians(T const& DegVal) { return DegVal * (T(UE_DOUBLE_PI) / T(180)); }
	// Into (-180, 180].
	template <typename T> static T UnwindDegrees(T A)
	{
		while (A > T(180)) A -= T(360);
		while (A < T(-180)) A += T(360);
		return A;
	}
	// Steps one turn at a time, so the cost grows with the size of the angle; exactly pi or -pi is
	// left alone.
	template <typename T> static T UnwindRadians(T A)
	{
		while (A > T(UE_DOUBLE_PI)) A -= T(2 * UE_DOUBLE_PI);
		while (A < T(-UE_DOUBLE_PI)) A += T(2 * UE_DOUBLE_PI);
		return A;
	}
	template <typename T> static T FindDeltaAngleDegrees(T A1, T A2)
	{
		T Delta = A2 - A1;
		// A single turn is corrected, which suffices for inputs that are already within one turn
		// of each other: from 350 to 10 the difference is -340 and becomes 20.
		if (Delta > T(180)) Delta -= T(360);
		else if (Delta < T(-180)) Delta += T(360);
		return Delta;
	}

	// --- Random numbers ---
	// Rand is the platform's 15-bit generator (0..32767, as on the platform the system was written
	// for), process-wide; RandInit seeds it.
	static constexpr int32 RandMax = 0x7fff;
	static CORE_API int32 Rand();
	static CORE_API void RandInit(int32 Seed);
	// Both 0 and 1 can occur, and there are at most 32768 different results.
	static float FRand() { return static_cast<float>(Rand()) / static_cast<float>(RandMax); }
	// [0, A); 0 when A <= 0. FRand can reach 1, hence the upper clamp.
	static int32 RandHelper(int32 A) { return A > 0 ? Min(TruncToInt(FRand() * static_cast<float>(A)), A - 1) : 0; }
	// Both ends are included: 1 to 6 gives a Range of 6, an offset of 0 to 5 and so 1 to 6. If Max
	// is below Min, the offset is 0 and Min is returned.
	static int32 RandRange(int32 Min, int32 Max) { const int32 Range = (Max - Min) + 1; return Min + RandHelper(Range); }
	static float FRandRange(float InMin, float InMax) { return InMin + (InMax - InMin) * FRand(); }
	// The random fraction is still a float from FRand, so a wide range is covered in steps of its
	// width divided by 32767.
	static double FRandRange(double InMin, double InMax) { return InMin + (InMax - InMin) * double(FRand()); }
	// Uses only the lowest bit of one draw, and still advances the shared sequence.
	static bool RandBool() { return Rand() % 2 == 1; }

	// --- Geometry (defined with the vector types, Math/Plane.h) ---
	// Weights of Point in triangle ABC (projected into the triangle's plane); they sum to 1.
	static CORE_API FVector ComputeBaryCentric2D(const FVector& Point, const FVector& A, const FVector& B, const FVector& C);
	static CORE_API FVector LinePlaneIntersection(const FVector& Point1, const FVector& Point2, const FVector& PlaneOrigin, const FVector& PlaneNormal);
	static CORE_API FVector LinePlaneIntersection(const FVector& Point1, const FVector& Point2, const FPlane& Plane);
	static CORE_API FVector RayPlaneIntersection(const FVector& RayOrigin, const FVector& RayDirection, const FPlane& Plane);
	static CORE_API bool SegmentPlaneIntersection(const FVector& StartPoint, const FVector& EndPoint, const FPlane& Plane, FVector& OutIntersectionPoint);
	static CORE_API bool SegmentTriangleIntersection(const FVector& StartPoint, const FVector& EndPoint, const FVector& A, const FVector& B, const FVector& C,
		FVector& OutIntersectPoint, FVector& OutTriangleNormal);
};
