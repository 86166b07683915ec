/*
 * Pins down the numeric behaviour and conventions of the math types, from scalar rounding to
 * transforms, colours, half floats and boxes. Many tests run a table of inputs and expected
 * results, and stream the input so that a failing row can be told apart. Results that must match
 * exactly use equality, while those that pass through trigonometry or long chains use a tolerance.
 * The types are also checked against each other: rotators, quaternions, matrices and transforms
 * must move the same point to the same place. Composition order differs between them: matrices and
 * transforms apply the left operand first, quaternions the right one.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace
{
// Each component is checked separately, so one failure doesn't hide the others. A NaN component
// fails as well, since it is not within any tolerance.
void ExpectVectorNear(const FVector& Actual, const FVector& Expected, double Tolerance = 1e-9)
{
	EXPECT_NEAR(Actual.X, Expected.X, Tolerance) << Actual.ToString().ToUTF8();
	EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance) << Actual.ToString().ToUTF8();
	EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance) << Actual.ToString().ToUTF8();
}

// Point-by-point check of two transforms on a few points that span space.
void ExpectSameMapping(const FTransform& A, const FTransform& B, double Tolerance = 1e-9)
{
	// The origin and the three unit points fix an affine mapping completely; the last point is an
	// extra check with mixed signs. Comparing mappings rather than fields lets two transforms pass
	// that split rotation and scale differently.
	const FVector Points[] = {FVector(0, 0, 0), FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1), FVector(3, -2, 5)};
	for (const FVector& P : Points)
	{
		ExpectVectorNear(A.TransformPosition(P), B.TransformPosition(P), Tolerance);
	}
}
}

TEST(FMathTest, RoundingTable)
{
	struct FCase { double In; int64 Round; double HalfEven; int64 Floor; int64 Ceil; int64 Trunc; };
	const FCase Cases[] = {
		{-0.5, 0, -0.0, -1, 0, 0},
		{0.5, 1, 0.0, 0, 1, 0},
		{1.5, 2, 2.0, 1, 2, 1},
		{2.5, 3, 2.0, 2, 3, 2},
		{-1.5, -1, -2.0, -2, -1, -1},
		{-2.5, -2, -2.0, -3, -2, -2},
		{-1.7, -2, -2.0, -2, -1, -1},
		{3.2, 3, 3.0, 3, 4, 3},
	};
	for (const FCase& C : Cases)
	{
		// Halves round towards positive infinity: -1.5 gives -1 and 2.5 gives 3, where
		// half-to-even gives -2 and 2.
		EXPECT_EQ(FMath::RoundToInt(C.In), C.Round) << C.In;
		EXPECT_EQ(FMath::RoundToInt(float(C.In)), int32(C.Round)) << C.In;
		// Negative and positive zero compare equal here, so the sign of the -0.5 row's result is
		// not tested.
		EXPECT_EQ(FMath::RoundHalfToEven(C.In), C.HalfEven) << C.In;
		EXPECT_EQ(FMath::FloorToInt(C.In), C.Floor) << C.In;
		EXPECT_EQ(FMath::CeilToInt(float(C.In)), int32(C.Ceil)) << C.In;
		EXPECT_EQ(FMath::TruncToInt(C.In), C.Trunc) << C.In;
	}
	// Double overloads give 64-bit results and stay exact beyond 32 bits.
	EXPECT_EQ(FMath::FloorToInt(1e10 + 0.5), int64(10000000000));
	EXPECT_EQ(FMath::CeilToInt(-1e10 - 0.5), int64(-10000000000));
	// NaN and out-of-range values give the lowest integer, as the conversion instruction does.
	EXPECT_EQ(FMath::TruncToInt(std::numeric_limits<float>::quiet_NaN()), std::numeric_limits<int32>::min());
	// The float overload returns 32 bits, and 3e9 lies above the largest int32, 2147483647.
	EXPECT_EQ(FMath::FloorToInt(3e9f), std::numeric_limits<int32>::min());
}

TEST(FMathTest, ClampLetsTheLowerBoundWin)
{
	EXPECT_EQ(FMath::Clamp(5, 0, 10), 5);
	EXPECT_EQ(FMath::Clamp(-1, 0, 10), 0);
	EXPECT_EQ(FMath::Clamp(11, 0, 10), 10);
	// With the bounds reversed the result is 10 for any input. It is as if the upper bound were
	// applied first and the lower last: 20 becomes 0, then 10.
	EXPECT_EQ(FMath::Clamp(5, 10, 0), 10);
	EXPECT_EQ(FMath::Clamp(20, 10, 0), 10);
	EXPECT_EQ(FMath::Clamp(-5, 10, 0), 10);
	// Mixed argument types are widened to the larger one, so 0.5 stays a double, and the int64
	// case below doesn't lose its high bits.
	EXPECT_DOUBLE_EQ(FMath::Clamp(0.5, 0.f, 1.f), 0.5);
	EXPECT_DOUBLE_EQ(FMath::Max(0.25f, 0.5), 0.5);
	EXPECT_EQ(FMath::Min(int64(1) << 40, 3), int64(3));
}

TEST(FMathTest, FmodAndAngles)
{
	EXPECT_DOUBLE_EQ(FMath::Fmod(5.5, 2.0), 1.5);
	// The result takes the sign of the dividend, which the rotator conversion table further down
	// relies on.
	EXPECT_DOUBLE_EQ(FMath::Fmod(-5.5, 2.0), -1.5);
	// A zero divisor gives 0, where std::fmod would give NaN; a tiny divisor gives 0 too.
	EXPECT_EQ(FMath::Fmod(1.0, 0.0), 0.0);
	EXPECT_EQ(FMath::Fmod(1.f, 1e-9f), 0.f);
	EXPECT_DOUBLE_EQ(FMath::RadiansToDegrees(UE_DOUBLE_PI), 180.0);
	EXPECT_DOUBLE_EQ(FMath::DegreesToRadians(90.0), UE_DOUBLE_HALF_PI);
	EXPECT_DOUBLE_EQ(FMath::UnwindDegrees(370.0), 10.0);
	EXPECT_DOUBLE_EQ(FMath::UnwindDegrees(-190.0), 170.0);
	// This is the shortest signed turn: 10 - 350 = -340, and adding a full circle gives 20.
	EXPECT_DOUBLE_EQ(FMath::FindDeltaAngleDegrees(350.0, 10.0), 20.0);
	EXPECT_DOUBLE_EQ(FMath::Atan2(1.0, -1.0), 0.75 * UE_DOUBLE_PI);
	EXPECT_NEAR(FMath::FastAsin(0.5f), std::asin(0.5f), 1e-6f);
	EXPECT_NEAR(FMath::FastAsin(-1.0), -UE_DOUBLE_HALF_PI, 1e-7);
}

TEST(FMathTest, ClassificationAndPowersOfTwo)
{
	// These two lines place the default tolerance for doubles between 1e-9 and 1e-7.
	EXPECT_TRUE(FMath::IsNearlyZero(1e-9));
	EXPECT_FALSE(FMath::IsNearlyZero(1e-7));
	EXPECT_TRUE(FMath::IsNearlyZero(0.001, 0.01f));
	EXPECT_TRUE(FMath::IsNearlyEqual(1.0, 1.0 + 1e-9));
	EXPECT_FALSE(FMath::IsNearlyEqual(1.f, 1.1f, 0.05f));
	EXPECT_TRUE(FMath::IsNaN(std::numeric_limits<double>::quiet_NaN()));
	EXPECT_FALSE(FMath::IsFinite(std::numeric_limits<float>::infinity()));
	EXPECT_TRUE(FMath::IsFinite(1.0));

	// Zero rounds up to 1. Above 0x80000000 the next power of two needs 33 bits, so the expected
	// result is 0.
	const uint32 Cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {1024, 1024}, {1025, 2048}, {0x80000000u, 0x80000000u}, {0x80000001u, 0}};
	for (const auto& C : Cases)
	{
		EXPECT_EQ(FMath::RoundUpToPowerOfTwo(C[0]), C[1]) << C[0];
	}
	// 1000 lies between 2^9 = 512 and 2^10 = 1024, so the floor is 9 and the ceiling 10.
	EXPECT_EQ(FMath::CeilLogTwo(1000), 10u);
	EXPECT_EQ(FMath::FloorLog2(1000), 9u);
}

TEST(FMathTest, MappedRangesAndLerp)
{
	// Each 2D vector is used as a range, with X the start and Y the end. The input 5 is halfway
	// through 0 to 10 and so maps to 50.
	const FVector2D In(0, 10), Out(0, 100);
	EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(In, Out, 5.0), 50.0);
	EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(In, Out, -5.0), 0.0);
	EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(In, Out, 15.0), 100.0);
	EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueUnclamped(In, Out, 15.0), 150.0);
	// A zero-width input range answers by side instead of dividing by zero.
	EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(FVector2D(5, 5), FVector2D(0, 1), 5.0), 1.0);
	EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(FVector2D(5, 5), FVector2D(0, 1), 4.0), 0.0);
	EXPECT_DOUBLE_EQ(FMath::Lerp(2.0, 4.0, 0.25), 2.5);
	EXPECT_EQ(FMath::Lerp(FVector(0, 0, 0), FVector(2, 4, 6), 0.5), FVector(1, 2, 3));
}

TEST(FMathTest, RandIsTheFifteenBitPlatformGenerator)
{
	// The generator's state is global, so the sequence can be predicted only straight after
	// seeding.
	FMath::RandInit(1);
	const int32 Expected[] = {41, 18467, 6334, 26500, 19169, 15724};
	for (int32 E : Expected)
	{
		EXPECT_EQ(FMath::Rand(), E);
	}
	// r / 32767 scaled and truncated, never reaching the count.
	FMath::RandInit(1);
	// 41 / 32767 * 100 is about 0.13 and truncates to 0; 18467 / 32767 * 100 is about 56.4 and
	// truncates to 56.
	EXPECT_EQ(FMath::RandHelper(100), 0);  // 41
	EXPECT_EQ(FMath::RandHelper(100), 56); // 18467
	// A count of zero or less gives 0 rather than a division fault or a negative index.
	EXPECT_EQ(FMath::RandHelper(0), 0);
	EXPECT_EQ(FMath::RandHelper(-3), 0);
	for (int32 I = 0; I < 2000; ++I)
	{
		const int32 R = FMath::RandHelper(7);
		ASSERT_TRUE(R >= 0 && R < 7);
		const float F = FMath::FRand();
		// The upper bound is inclusive, since a draw of 32767 divided by 32767 is exactly 1. Code
		// that scales this value into an index has to allow for that.
		ASSERT_TRUE(F >= 0.f && F <= 1.f);
		// Both ends can be returned, so this call has five possible results.
		const int32 RR = FMath::RandRange(-2, 2);
		ASSERT_TRUE(RR >= -2 && RR <= 2);
	}
}

TEST(FRandomStreamTest, StateAndFractions)
{
	// States holds the generator state after each draw, and Fractions the value that state yields:
	// 907633515 / 2^32 is about 0.21132.
	struct FCase { int32 Seed; uint32 States[3]; float Fractions[3]; };
	const FCase Cases[] = {
		{0, {907633515u, 2641306770u, 4111285669u}, {0.2113248109817505f, 0.6149771213531494f, 0.957233190536499f}},
		{12345, {2044445496u, 2842275331u, 2479683082u}, {0.4760094881057739f, 0.6617687940597534f, 0.5773462057113647f}},
	};
	for (const FCase& C : Cases)
	{
		FRandomStream Stream(C.Seed);
		for (int32 I = 0; I < 3; ++I)
		{
			// The fraction has to be drawn before the state is read, because it is the draw that
			// advances the state.
			EXPECT_EQ(Stream.GetFraction(), C.Fractions[I]) << C.Seed << " draw " << I;
			EXPECT_EQ(uint32(Stream.GetCurrentSeed()), C.States[I]);
		}
		Stream.Reset();
		EXPECT_EQ(Stream.FRand(), C.Fractions[0]);
		Stream.Reset();
		// RandRange(Min, Max) = Min + trunc(fraction * (Max - Min + 1)).
		EXPECT_EQ(Stream.RandRange(10, 19), 10 + int32(C.Fractions[0] * 10.f));
		// RandRange used up the first fraction, so this call takes the second. For seed 0 that is
		// -1 + 2 * 0.61498, about 0.22995.
		EXPECT_FLOAT_EQ(Stream.FRandRange(-1.f, 1.f), -1.f + 2.f * C.Fractions[1]);
		// Drawing moves only the current seed; the initial one is kept, and that is what Reset
		// returns to.
		EXPECT_EQ(Stream.GetInitialSeed(), C.Seed);
	}
}

TEST(FRotatorTest, QuaternionConversionTable)
{
	// A quaternion holds the sine and cosine of half the angle, so a 90 degree turn gives the sine
	// and cosine of 45 degrees, which are equal.
	const double S45 = std::sqrt(0.5);
	// Rotator arguments are pitch, yaw and roll in degrees. Positive yaw gives a positive Z part,
	// while positive pitch and roll give negative Y and X parts.
	struct FCase { FRotator R; FQuat Q; };
	const FCase Cases[] = {
		{FRotator(0, 0, 0), FQuat(0, 0, 0, 1)},
		{FRotator(0, 90, 0), FQuat(0, 0, S45, S45)},
		{FRotator(90, 0, 0), FQuat(0, -S45, 0, S45)},
		{FRotator(0, 0, 90), FQuat(-S45, 0, 0, S45)},
		{FRotator(0, 180, 0), FQuat(0, 0, 1, 0)},
		{FRotator(0, 0, 370), FRotator(0, 0, 10).Quaternion()},
		// Fmod keeps the sign, so -350 halves to -175 degrees: the negated quaternion of yaw 10.
		{FRotator(0, -350, 0), -FRotator(0, 10, 0).Quaternion()},
	};
	for (const FCase& C : Cases)
	{
		const FQuat Q = C.R.Quaternion();
		// Components are compared one by one instead of with Equals, which accepts the negated
		// quaternion and would hide the sign that the last row tests.
		EXPECT_NEAR(Q.X, C.Q.X, 1e-12) << C.R.ToString().ToUTF8();
		EXPECT_NEAR(Q.Y, C.Q.Y, 1e-12) << C.R.ToString().ToUTF8();
		EXPECT_NEAR(Q.Z, C.Q.Z, 1e-12) << C.R.ToString().ToUTF8();
		EXPECT_NEAR(Q.W, C.Q.W, 1e-12) << C.R.ToString().ToUTF8();
	}
	// The rotator keeps what it was given; only the conversion removes the winding.
	const FRotator Wound(0, 0, 370);
	EXPECT_EQ(Wound.Roll, 370.0);
	// Equals compares angles modulo a full turn, so 370 and 10 match although the stored numbers
	// differ.
	EXPECT_TRUE(Wound.Equals(FRotator(0, 0, 10)));
	EXPECT_NEAR(Wound.Quaternion().Rotator().Roll, 10.0, 1e-6);
}

TEST(FRotatorTest, RoundTripsAndSingularities)
{
	// These stay away from pitch 90 and -90, where the angles can't be recovered uniquely, but
	// come close to it and to the 180 degree wrap.
	const FRotator Cases[] = {
		FRotator(30, 45, 60), FRotator(-10, 170, -120), FRotator(89, -45, 5), FRotator(-60, -179, 179), FRotator(0, 180, 0),
	};
	for (const FRotator& R : Cases)
	{
		const FRotator Back = R.Quaternion().Rotator();
		EXPECT_TRUE(Back.Equals(R, 1e-4)) << R.ToString().ToUTF8() << " -> " << Back.ToString().ToUTF8();
	}
	// At pitch +-90 yaw and roll are one degree of freedom; the rotation, not the angles, survives.
	const FRotator Gimbal(90, 30, 10);
	const FRotator Back = Gimbal.Quaternion().Rotator();
	EXPECT_EQ(Back.Pitch, 90.0);
	// Comparing the quaternions rather than the angles is deliberate: yaw 30 with roll 10 may come
	// back as another pair that gives the same rotation.
	EXPECT_TRUE(Back.Quaternion().Equals(Gimbal.Quaternion(), 1e-6)) << Back.ToString().ToUTF8();
	const FRotator Down = FRotator(-90, 0, 0).Quaternion().Rotator();
	EXPECT_EQ(Down.Pitch, -90.0);
}

TEST(FRotatorTest, NormalisationInto180)
{
	struct FCase { double In; double Normalized; double Clamped; };
	// Normalising yields a range above -180 up to and including 180, so -180 becomes 180. Clamping
	// yields 0 up to but not including 360, so -10 becomes 350.
	const FCase Cases[] = {{370, 10, 10}, {-190, 170, 170}, {180, 180, 180}, {-180, 180, 180}, {540, 180, 180}, {-10, -10, 350}, {0, 0, 0}, {720, 0, 0}};
	for (const FCase& C : Cases)
	{
		EXPECT_DOUBLE_EQ(FRotator::NormalizeAxis(C.In), C.Normalized) << C.In;
		EXPECT_DOUBLE_EQ(FRotator::ClampAxis(C.In), C.Clamped) << C.In;
	}
	EXPECT_EQ(FRotator(370, -190, -180).GetNormalized(), FRotator(10, 170, 180));
	EXPECT_EQ(FRotator(-10, 0, 0).Clamp(), FRotator(350, 0, 0));
	// The Euler vector is ordered roll, pitch, yaw, while the rotator's constructor takes pitch,
	// yaw, roll: (1, 2, 3) becomes pitch 2, yaw 3, roll 1.
	EXPECT_EQ(FRotator::MakeFromEuler(FVector(1, 2, 3)), FRotator(2, 3, 1));
	EXPECT_EQ(FRotator(2, 3, 1).Euler(), FVector(1, 2, 3));
}

TEST(FQuatTest, HamiltonProductAndSign)
{
	// Components are ordered X, Y, Z, W with the real part last, so these are the three imaginary
	// units. Their products fix both the handedness and the operand order of the multiplication.
	const FQuat I(1, 0, 0, 0), J(0, 1, 0, 0), K(0, 0, 1, 0);
	EXPECT_EQ(I * J, K);
	EXPECT_EQ(J * I, -K);
	EXPECT_EQ(J * K, I);
	EXPECT_EQ(I * I, FQuat(0, 0, 0, -1));

	// A * B rotates by B first.
	const FQuat A = FRotator(0, 90, 0).Quaternion();
	const FQuat B = FRotator(90, 0, 0).Quaternion();
	const FVector V(1, 2, 3);
	ExpectVectorNear((A * B).RotateVector(V), A.RotateVector(B.RotateVector(V)));
	// Yaw 90 turns the X axis onto Y, and pitch 90 lifts it onto Z.
	ExpectVectorNear(A.RotateVector(FVector(1, 0, 0)), FVector(0, 1, 0));
	ExpectVectorNear(B.RotateVector(FVector(1, 0, 0)), FVector(0, 0, 1));
	ExpectVectorNear(A.UnrotateVector(A.RotateVector(V)), V);

	// Q and -Q: the same rotation, the same rotator, equal under Equals but not under ==.
	const FQuat Q = FRotator(20, 130, -40).Quaternion();
	const FQuat NegQ = -Q;
	EXPECT_TRUE(Q.Equals(NegQ));
	EXPECT_NE(Q, NegQ);
	ExpectVectorNear(NegQ.RotateVector(V), Q.RotateVector(V));
	EXPECT_TRUE(NegQ.Rotator().Equals(Q.Rotator(), 1e-6));
	EXPECT_TRUE((Q * Q.Inverse()).IsIdentity(1e-12));
}

TEST(FQuatTest, SlerpAndNormalisation)
{
	const FQuat From = FQuat::Identity;
	const FQuat To = FRotator(0, 90, 0).Quaternion();
	EXPECT_TRUE(FQuat::Slerp(From, To, 0.5).Equals(FRotator(0, 45, 0).Quaternion(), 1e-12));
	EXPECT_TRUE(FQuat::Slerp(From, To, 0.0).Equals(From, 1e-12));
	EXPECT_TRUE(FQuat::Slerp(From, To, 1.0).Equals(To, 1e-12));
	// The end given as -To still takes the short way.
	EXPECT_TRUE(FQuat::Slerp(From, -To, 0.5).Equals(FRotator(0, 45, 0).Quaternion(), 1e-12));
	// Nearly parallel ends blend linearly, then normalise.
	const FQuat Near = FRotator(0, 0.5, 0).Quaternion();
	EXPECT_NEAR(FQuat::Slerp(From, Near, 0.5).Size(), 1.0, 1e-12);
	// A result too short to normalise is the identity.
	EXPECT_EQ(FQuat::Slerp(FQuat(ForceInit), FQuat(ForceInit), 0.5), FQuat::Identity);
	// A length of 1e-5 is below the limit for normalising, so the direction is dropped even though
	// W alone would define one.
	EXPECT_EQ(FQuat(0, 0, 0, 1e-5).GetNormalized(), FQuat::Identity);
	// The length of (3, 4) is 5, so Z becomes 3 / 5 = 0.6.
	EXPECT_NEAR(FQuat(0, 0, 3, 4).GetNormalized().Z, 0.6, 1e-15);

	FVector Axis;
	double Angle;
	FQuat(FVector(0, 0, 1), UE_DOUBLE_HALF_PI).ToAxisAndAngle(Axis, Angle);
	ExpectVectorNear(Axis, FVector(0, 0, 1));
	EXPECT_NEAR(Angle, UE_DOUBLE_HALF_PI, 1e-12);
	// The distance is the full rotation angle in radians, not the half angle stored in the
	// quaternion.
	EXPECT_NEAR(FQuat::Identity.AngularDistance(To), UE_DOUBLE_HALF_PI, 1e-12);
}

TEST(FMatrixTest, RowVectorsAndTranslationRow)
{
	// Vectors are rows multiplied from the left, so the translation sits in the last row, M[3],
	// and not in the last column.
	const FMatrix T = FTranslationMatrix(FVector(1, 2, 3));
	EXPECT_EQ(T.M[3][0], 1.0);
	EXPECT_EQ(T.M[3][2], 3.0);
	// Positions are transformed with W = 1 and pick up the translation; vectors use W = 0 and
	// don't.
	EXPECT_EQ(T.TransformPosition(FVector(1, 1, 1)), FVector4(2, 3, 4, 1));
	EXPECT_EQ(T.TransformVector(FVector(1, 1, 1)), FVector4(1, 1, 1, 0));
	EXPECT_EQ(T.GetOrigin(), FVector(1, 2, 3));

	// A * B applies A first: translate then scale, versus scale then translate.
	const FMatrix S = FScaleMatrix(FVector(2, 2, 2));
	// Translating first gives (2, 2, 3), which doubles to (4, 4, 6). Scaling first gives (2, 0,
	// 0), which moves to (3, 2, 3).
	EXPECT_EQ(FVector((T * S).TransformPosition(FVector(1, 0, 0))), FVector(4, 4, 6));
	EXPECT_EQ(FVector((S * T).TransformPosition(FVector(1, 0, 0))), FVector(3, 2, 3));

	// A rotator's matrix rows are its rotated axes, and agree with the quaternion's.
	const FRotator Rotators[] = {FRotator(0, 90, 0), FRotator(90, 0, 0), FRotator(0, 0, 90), FRotator(30, -60, 125)};
	for (const FRotator& R : Rotators)
	{
		const FMatrix RM = FRotationMatrix(R);
		const FMatrix QM = FQuatRotationMatrix(R.Quaternion());
		EXPECT_TRUE(RM.Equals(QM, 1e-12)) << R.ToString().ToUTF8();
		// The inverse of a pure rotation is its transpose, which gives an independent check of the
		// inverse matrix.
		EXPECT_TRUE(FMatrix(FInverseRotationMatrix(R)).Equals(RM.GetTransposed(), 1e-12)) << R.ToString().ToUTF8();
		const FVector V(1, -2, 0.5);
		ExpectVectorNear(FVector(RM.TransformVector(V)), R.RotateVector(V));
		ExpectVectorNear(R.UnrotateVector(R.RotateVector(V)), V);
		EXPECT_TRUE(FQuat(RM).Equals(R.Quaternion(), 1e-12)) << R.ToString().ToUTF8();
	}
	// Roll 90 turns Y onto -Z in this convention.
	ExpectVectorNear(FRotator(0, 0, 90).RotateVector(FVector(0, 1, 0)), FVector(0, 0, -1));
	// The trace-negative branches of the matrix-to-quaternion conversion.
	for (const FRotator& R : {FRotator(0, 180, 0), FRotator(0, 0, 180), FRotator(179, 0, 0), FRotator(10, 170, -175)})
	{
		EXPECT_TRUE(FQuat(FMatrix(FRotationMatrix(R))).Equals(R.Quaternion(), 1e-9)) << R.ToString().ToUTF8();
	}
}

TEST(FMatrixTest, InverseAndDeterminant)
{
	FMatrix M;
	// The last column is 0, 0, 0, 1, so the determinant is that of the upper 3x3 block: 2 * (3 * 4
	// - 0) - 1 * (0 - 1) = 25.
	const double Values[4][4] = {{2, 1, 0, 0}, {0, 3, 1, 0}, {1, 0, 4, 0}, {5, -2, 7, 1}};
	std::memcpy(M.M, Values, sizeof(Values));
	EXPECT_DOUBLE_EQ(M.Determinant(), 25.0);
	// Both orders are tested, so the result must be a left and a right inverse.
	EXPECT_TRUE((M * M.Inverse()).Equals(FMatrix::Identity, 1e-12));
	EXPECT_TRUE((M.Inverse() * M).Equals(FMatrix::Identity, 1e-12));
	EXPECT_DOUBLE_EQ(FScaleMatrix(FVector(2, 3, 4)).Determinant(), 24.0);
	// A mirrored axis makes the determinant of the 3x3 part negative, which is how a change of
	// handedness can be detected.
	EXPECT_LT(FScaleMatrix(FVector(-1, 1, 1)).RotDeterminant(), 0.0);

	// No inverse exists: the identity comes back instead of NaNs.
	EXPECT_EQ(FMatrix(ForceInit).Inverse(), FMatrix::Identity);
	// This matrix is not exactly singular, but its determinant is so small that it is treated as
	// having no inverse.
	FMatrix Tiny = FScaleMatrix(1e-9);
	EXPECT_EQ(Tiny.Inverse(), FMatrix::Identity);
	FMatrix Singular = FScaleMatrix(FVector(1, 0, 1));
	EXPECT_EQ(Singular.Inverse(), FMatrix::Identity);

	// The scale comes first in the product, so it multiplies whole rows of the rotation. Those
	// rows have unit length, and their lengths therefore give back 2, 3 and 4.
	const FVector Scale = FMatrix(FScaleMatrix(FVector(2, 3, 4)) * FRotationMatrix(FRotator(10, 20, 30))).GetScaleVector();
	ExpectVectorNear(Scale, FVector(2, 3, 4), 1e-12);
}

TEST(FTransformTest, ValuesAndCompositionOrder)
{
	const FTransform T(FRotator(0, 90, 0), FVector(10, 0, 0), FVector(2, 2, 2));
	// Scale, rotation and translation apply in that order: (1, 0, 0) becomes (2, 0, 0), then (0,
	// 2, 0), then (10, 2, 0).
	ExpectVectorNear(T.TransformPosition(FVector(1, 0, 0)), FVector(10, 2, 0));
	ExpectVectorNear(T.TransformVector(FVector(1, 0, 0)), FVector(0, 2, 0));
	ExpectVectorNear(T.InverseTransformPosition(FVector(10, 2, 0)), FVector(1, 0, 0));
	ExpectVectorNear(T.InverseTransformVector(FVector(0, 2, 0)), FVector(1, 0, 0));
	// The axis is rotated but not scaled, so it keeps unit length despite the scale of 2.
	ExpectVectorNear(T.GetUnitAxis(EAxis::X), FVector(0, 1, 0));

	// A * B applies A, then B.
	const FTransform A(FRotator(10, 20, 30), FVector(1, 2, 3), FVector(1.5, 1.5, 1.5));
	// The scale of B has to be uniform. A non-uniform scale after A's rotation would shear, which
	// a single rotation, translation and scale can't express, and the comparison below would fail.
	const FTransform B(FRotator(-40, 80, 5), FVector(-4, 0, 9), FVector(0.5, 0.5, 0.5));
	const FVector P(3, -1, 2);
	ExpectVectorNear((A * B).TransformPosition(P), B.TransformPosition(A.TransformPosition(P)));
	EXPECT_FALSE((A * B).Equals(B * A));

	// The matrix form agrees: p x (A's matrix) x (B's matrix).
	ExpectVectorNear(FVector(A.ToMatrixWithScale().TransformPosition(P)), A.TransformPosition(P));
	const FMatrix Composed = A.ToMatrixWithScale() * B.ToMatrixWithScale();
	ExpectVectorNear(FVector(Composed.TransformPosition(P)), (A * B).TransformPosition(P));
	const FMatrix Expected = FScaleMatrix(A.GetScale3D()) * FQuatRotationMatrix(A.GetRotation()) * FTranslationMatrix(A.GetTranslation());
	EXPECT_TRUE(A.ToMatrixWithScale().Equals(Expected, 1e-12));
	// The trip back through a matrix works because a uniform positive scale can be separated from
	// the rotation again.
	EXPECT_TRUE(FTransform(A.ToMatrixWithScale()).Equals(A, 1e-12));
}

TEST(FTransformTest, InverseAndRelativeTransform)
{
	const FTransform A(FRotator(10, 20, 30), FVector(1, 2, 3), FVector(1.5, 1.5, 1.5));
	const FTransform B(FRotator(-40, 80, 5), FVector(-4, 0, 9), FVector(0.5, 0.5, 0.5));
	ExpectSameMapping(A * A.Inverse(), FTransform::Identity);
	ExpectSameMapping(A.Inverse() * A, FTransform::Identity);

	// Relative to B: the transform that, followed by B, gives A.
	const FTransform R = A.GetRelativeTransform(B);
	ExpectSameMapping(R * B, A);
	// The relative scale is the quotient of the two: 1.5 / 0.5 = 3.
	ExpectVectorNear(R.GetScale3D(), FVector(3, 3, 3));
	EXPECT_TRUE(A.GetRelativeTransform(A).Equals(FTransform::Identity, 1e-12));
	EXPECT_TRUE(A.GetRelativeTransform(FTransform::Identity).Equals(A, 1e-12));

	// Zero scale inverts to zero instead of infinity.
	const FTransform Flat(FQuat::Identity, FVector(1, 0, 0), FVector(1, 0, 1));
	EXPECT_EQ(Flat.Inverse().GetScale3D(), FVector(1, 0, 1));
	EXPECT_FALSE(Flat.Inverse().ContainsNaN());
	// Taking off the translation leaves (1, 5, 0). The Y axis was flattened, so its 5 can't be
	// recovered and becomes 0.
	EXPECT_EQ(Flat.InverseTransformPosition(FVector(2, 5, 0)), FVector(1, 0, 0));

	// A non-unit rotation has no meaningful relative frame.
	const FTransform Bad(FQuat(0, 0, 0, 3), FVector(0, 0, 0));
	EXPECT_TRUE(A.GetRelativeTransform(Bad).Equals(FTransform::Identity));
}

TEST(FTransformTest, NegativeScaleGoesThroughMatrices)
{
	// One negative scale component mirrors space, and no rotation alone can do that. The sign must
	// therefore survive composition, the relative transform and the matrix form.
	const FTransform Mirror(FRotator(0, 30, 0), FVector(1, 2, 3), FVector(-1, 2, 2));
	const FTransform B(FRotator(15, -60, 20), FVector(-4, 0, 9), FVector(2, 2, 2));
	const FVector P(3, -1, 2);
	const FTransform AB = Mirror * B;
	ExpectVectorNear(AB.TransformPosition(P), B.TransformPosition(Mirror.TransformPosition(P)), 1e-9);
	// Scales multiply per axis, sign included: -1 * 2 = -2 and 2 * 2 = 4.
	ExpectVectorNear(AB.GetScale3D(), FVector(-2, 4, 4));
	const FTransform R = AB.GetRelativeTransform(B);
	ExpectSameMapping(R * B, AB, 1e-9);
	// A mirroring matrix comes back with the sign on X and the same mapping.
	const FTransform FromMatrix(Mirror.ToMatrixWithScale());
	// Only the mapping is compared, because a matrix doesn't record which axis was mirrored;
	// another split of rotation and scale is equally valid.
	ExpectSameMapping(FromMatrix, Mirror, 1e-9);
	EXPECT_LT(FromMatrix.GetScale3D().X, 0.0);
}

TEST(FIntRectTest, MinInclusiveMaxExclusive)
{
	// The arguments are minimum X and Y, then maximum X and Y. With the maximum excluded, the
	// width is 14 - 10 = 4 with no extra 1, and column 14 is outside.
	const FIntRect R(10, 20, 14, 23);
	EXPECT_EQ(R.Width(), 4);
	EXPECT_EQ(R.Height(), 3);
	EXPECT_EQ(R.Area(), 12);
	EXPECT_EQ(R.Size(), FIntPoint(4, 3));
	struct FCase { FIntPoint P; bool bInside; };
	const FCase Cases[] = {
		{FIntPoint(10, 20), true}, {FIntPoint(13, 22), true}, {FIntPoint(14, 22), false}, {FIntPoint(13, 23), false}, {FIntPoint(9, 20), false},
	};
	for (const FCase& C : Cases)
	{
		EXPECT_EQ(R.Contains(C.P), C.bInside) << C.P.ToString().ToUTF8();
	}
	EXPECT_FALSE(R.Intersect(FIntRect(14, 20, 20, 23))); // shares only the edge
	EXPECT_TRUE(R.Intersect(FIntRect(13, 22, 20, 30)));
	FIntRect Clipped = R;
	Clipped.Clip(FIntRect(12, 0, 100, 21));
	EXPECT_EQ(Clipped, FIntRect(12, 20, 14, 21));
	FIntRect Disjoint = R;
	Disjoint.Clip(FIntRect(50, 50, 60, 60));
	// Clipping against a rectangle that doesn't touch this one must leave an empty result rather
	// than negative sides that multiply to a positive area.
	EXPECT_EQ(Disjoint.Area(), 0);
}

TEST(FColorTest, ByteOrderAndPackedWord)
{
	// The constructor takes red, green, blue, alpha, but memory holds blue first. Read as a
	// little-endian word that is alpha, red, green, blue from the top byte down.
	const FColor C(0x11, 0x22, 0x33, 0x44);
	uint8 Bytes[4];
	std::memcpy(Bytes, &C, 4);
	EXPECT_EQ(Bytes[0], 0x33); // B
	EXPECT_EQ(Bytes[1], 0x22); // G
	EXPECT_EQ(Bytes[2], 0x11); // R
	EXPECT_EQ(Bytes[3], 0x44); // A
	EXPECT_EQ(C.DWColor(), 0x44112233u);
	uint32 Word;
	std::memcpy(&Word, &C, 4);
	EXPECT_EQ(Word, C.DWColor());
	EXPECT_EQ(FColor(0x44112233u), C);
	EXPECT_EQ(C.ToString(), FString(TEXT("(R=17,G=34,B=51,A=68)")));
	FColor Sum(250, 10, 0, 255);
	// Addition saturates per channel, alpha included: 250 + 10 stops at 255 instead of wrapping to
	// 4.
	Sum += FColor(10, 10, 10, 10);
	EXPECT_EQ(Sum, FColor(255, 20, 10, 255));
}

TEST(FLinearColorTest, SRGBTableAndConversions)
{
	EXPECT_EQ(FLinearColor::sRGBToLinearTable[0], 0.0f);
	EXPECT_FLOAT_EQ(FLinearColor::sRGBToLinearTable[128], 0.2158605f);
	// Code 10 lies in the straight part of the sRGB curve near black, where decoding is a plain
	// division by 12.92; code 128 above tests the power part.
	EXPECT_FLOAT_EQ(FLinearColor::sRGBToLinearTable[10], float(10.0 / 255.0 / 12.92));
	EXPECT_EQ(FLinearColor::sRGBToLinearTable[255], 1.0f);

	const FLinearColor L = FLinearColor::FromSRGBColor(FColor(128, 0, 255, 128));
	EXPECT_FLOAT_EQ(L.R, 0.2158605f);
	EXPECT_EQ(L.G, 0.0f);
	EXPECT_EQ(L.B, 1.0f);
	// Alpha is not gamma encoded, so it is only divided by 255.
	EXPECT_FLOAT_EQ(L.A, 128.f / 255.f);
	EXPECT_EQ(FLinearColor(FColor(128, 0, 255, 128)), L);

	// Every code survives decode then encode.
	for (int32 Code = 0; Code < 256; ++Code)
	{
		// Green runs opposite to the other channels, so a mix-up between channels shows as well.
		const FColor C(uint8(Code), uint8(255 - Code), uint8(Code), uint8(Code));
		ASSERT_EQ(FLinearColor::FromSRGBColor(C).ToFColorSRGB(), C) << Code;
	}
	// Rounding versus the plain conversion's scale-by-255.999-and-truncate.
	EXPECT_EQ(FLinearColor(0.5f, 0.5f, 0.5f, 0.5f).ToFColorSRGB(), FColor(188, 188, 188, 128));
	// 0.5 * 255.999 = 127.9995 truncates to 127, while rounding 0.5 * 255 = 127.5 gives the alpha
	// of 128 in the line above.
	EXPECT_EQ(FLinearColor(0.5f, 0.5f, 0.5f, 0.5f).ToFColor(false), FColor(127, 127, 127, 127));
	EXPECT_EQ(FLinearColor(0.5f, 0.5f, 0.5f, 0.5f).ToFColor(true), FColor(188, 188, 188, 127));
	EXPECT_EQ(FLinearColor(0.2158605f, 0.f, 1.f, 1.f).ToFColor(true), FColor(128, 0, 255, 255));
	// Each channel is clamped before encoding: 2 and 7 go to full, -1 goes to 0, and NaN counts as
	// 0.
	EXPECT_EQ(FLinearColor(2.f, -1.f, std::numeric_limits<float>::quiet_NaN(), 7.f).ToFColorSRGB(), FColor(255, 0, 0, 255));
	EXPECT_EQ(FLinearColor(0.2f, 0.4f, 0.6f, 1.f).QuantizeRound(), FColor(51, 102, 153, 255));
	EXPECT_EQ(FLinearColor(1, 0.5f, 0.25f, 1).ToString(), FString(TEXT("(R=1.000000,G=0.500000,B=0.250000,A=1.000000)")));
}

// The sRGB encoding is looked up, not computed: every float from 0 to 1 must give the byte the
// defining formula gives (values outside clamp first, so these are all the inputs it sees).
TEST(FLinearColorTest, SRGBEncodingMatchesTheFormulaForEveryFloatInRange)
{
	// The reference works in double precision so that its own rounding errors don't blur the
	// boundaries between bytes. Adding 0.5 before the floor rounds to the nearest code.
	auto Formula = [](float Clamped) -> uint8
	{
		const double L = Clamped;
		const double E = L <= 0.0031308 ? L * 12.92 : std::pow(L, 1.0 / 2.4) * 1.055 - 0.055;
		return uint8(FMath::Clamp(FMath::FloorToInt64(E * 255.0 + 0.5), int64(0), int64(255)));
	};
	// Bit patterns of non-negative floats sort in the same order as their values, so counting from
	// 0 to this pattern visits every float from 0 to 1, a little over a billion.
	constexpr uint32 Last = 0x3F800000u; // 1.0f
	// hardware_concurrency may return 0 when the count is unknown. Without the lower bound no
	// worker would start and the test would pass without checking anything.
	const uint32 Threads = FMath::Clamp(std::thread::hardware_concurrency(), 1u, 8u);
	// Each worker writes only its own element of these vectors, so no lock is needed.
	std::vector<uint64> Mismatches(Threads, 0);
	std::vector<uint32> FirstBad(Threads, 0);
	std::vector<std::thread> Workers;
	for (uint32 T = 0; T < Threads; ++T)
	{
		// T is captured by value because the loop goes on changing it while the worker runs; the
		// rest is shared by reference and outlives the threads through the join below.
		Workers.emplace_back([&, T] {
			// The workers interleave: with 8 threads, worker 3 tests patterns 3, 11, 19 and so on.
			// Together they cover each pattern once.
			for (uint64 Bits = T; Bits <= Last; Bits += Threads)
			{
				const uint32 B = uint32(Bits);
				float F;
				std::memcpy(&F, &B, sizeof(F));
				const FColor Got = FLinearColor(F, F, F, 1.f).ToFColorSRGB();
				const uint8 Want = Formula(F);
				if (Got.R != Want || Got.G != Want || Got.B != Want)
				{
					if (Mismatches[T]++ == 0) FirstBad[T] = B;
				}
			}
		});
	}
	// The results may be read only after all workers have finished.
	for (std::thread& W : Workers) W.join();
	for (uint32 T = 0; T < Threads; ++T)
	{
		EXPECT_EQ(Mismatches[T], 0u) << "first at float bits 0x" << std::hex << FirstBad[T];
	}

	// What clamps: below 0, above 1, infinities, NaN and negative zero.
	struct FCase { float In; uint8 Out; };
	const FCase Cases[] = {
		{-0.f, 0}, {-1e-30f, 0}, {-std::numeric_limits<float>::infinity(), 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
		{1.0000001f, 255}, {1e30f, 255}, {std::numeric_limits<float>::infinity(), 255}, {std::numeric_limits<float>::denorm_min(), 0},
		{0.0031308f, 10}, {0.5f, 188}, {0.2158605f, 128},
	};
	for (const FCase& C : Cases)
	{
		const FColor Got = FLinearColor(C.In, C.In, C.In, 0.5f).ToFColorSRGB();
		// Alpha is 0.5 in each row and must come out as 128, whatever the colour channels clamp
		// to.
		EXPECT_EQ(Got, FColor(C.Out, C.Out, C.Out, 128)) << C.In;
	}
}

TEST(FLinearColorTest, HSVTable)
{
	// The HSV form reuses the colour type: hue in degrees in R, saturation in G, value in B, and
	// alpha passed through. For (0.5, 0.25, 0.25) the value is 0.5 and the saturation (0.5 - 0.25)
	// / 0.5 = 0.5.
	struct FCase { FLinearColor RGB; FLinearColor HSV; };
	const FCase Cases[] = {
		{FLinearColor(1, 0, 0, 1), FLinearColor(0, 1, 1, 1)},
		{FLinearColor(0, 1, 0, 0.5f), FLinearColor(120, 1, 1, 0.5f)},
		{FLinearColor(0, 0, 1, 1), FLinearColor(240, 1, 1, 1)},
		{FLinearColor(1, 0, 1, 1), FLinearColor(300, 1, 1, 1)},
		{FLinearColor(0.5f, 0.25f, 0.25f, 1), FLinearColor(0, 0.5f, 0.5f, 1)},
		{FLinearColor(0.2f, 0.2f, 0.2f, 1), FLinearColor(0, 0, 0.2f, 1)},
		{FLinearColor(0, 0, 0, 1), FLinearColor(0, 0, 0, 1)},
	};
	for (const FCase& C : Cases)
	{
		EXPECT_TRUE(C.RGB.LinearRGBToHSV().Equals(C.HSV, 1e-5f)) << C.RGB.ToString().ToUTF8() << " -> " << C.RGB.LinearRGBToHSV().ToString().ToUTF8();
		// Greys have no defined hue and black no defined saturation; the table settles on 0 for
		// both, so these rows convert in both directions.
		EXPECT_TRUE(C.HSV.HSVToLinearRGB().Equals(C.RGB, 1e-5f)) << C.HSV.ToString().ToUTF8();
	}
	// Hues beyond the circle wrap.
	EXPECT_TRUE(FLinearColor(480, 1, 1, 1).HSVToLinearRGB().Equals(FLinearColor(0, 1, 0, 1), 1e-5f));
	EXPECT_TRUE(FLinearColor(-120, 1, 1, 1).HSVToLinearRGB().Equals(FLinearColor(0, 0, 1, 1), 1e-5f));
}

TEST(FFloat16Test, RoundingTable)
{
	struct FCase { float In; uint16 Bits; };
	// 65504 is the largest finite half. 65520 is midway between it and 65536, the next step, and
	// this tie goes to infinity, while 65519.99 still rounds down.
	const FCase Cases[] = {
		{1.0f, 0x3C00}, {-2.0f, 0xC000}, {0.1f, 0x2E66}, {1.0f / 3.0f, 0x3555}, {0.0f, 0x0000}, {-0.0f, 0x8000},
		{65504.0f, 0x7BFF}, {65519.99f, 0x7BFF}, {65520.0f, 0x7C00}, {1e6f, 0x7C00}, {-1e6f, 0xFC00},
		{std::numeric_limits<float>::infinity(), 0x7C00}, {-std::numeric_limits<float>::infinity(), 0xFC00},
		{1.0f + 1.0f / 2048.0f, 0x3C00},        // tie between 1 and 1 + 2^-10: to even
		{1.0f + 3.0f / 2048.0f, 0x3C02},        // tie: to even upwards
		{std::ldexp(1.0f, -14), 0x0400},        // smallest normal
		{std::ldexp(1.0f, -24), 0x0001},        // smallest subnormal
		{std::ldexp(1.0f, -25), 0x0000},        // half the smallest subnormal: to even, zero
		{std::ldexp(1.5f, -25), 0x0001},
		{std::ldexp(3.0f, -25), 0x0002},        // 1.5 units: to even
		{std::ldexp(1.0f, -30), 0x0000},
	};
	for (const FCase& C : Cases)
	{
		EXPECT_EQ(FFloat16(C.In).Encoded, C.Bits) << C.In;
	}
	const FFloat16 NaN(std::numeric_limits<float>::quiet_NaN());
	EXPECT_TRUE(NaN.IsNaN());
	EXPECT_TRUE(std::isnan(NaN.GetFloat()));
	EXPECT_TRUE(FFloat16(-std::numeric_limits<float>::quiet_NaN()).IsNaN());

	// Every finite half widens to a float and narrows back to itself.
	for (uint32 Bits = 0; Bits < 0x10000; ++Bits)
	{
		const FFloat16 H = FFloat16::FromBits(uint16(Bits));
		// NaNs are skipped because their payload bits need not survive the trip. Infinities,
		// subnormals and both zeros are still tested.
		if (H.IsNaN()) continue;
		ASSERT_EQ(FFloat16(H.GetFloat()).Encoded, uint16(Bits)) << Bits;
	}
	EXPECT_EQ(FFloat16::FromBits(0x0001).GetFloat(), std::ldexp(1.0f, -24));
	EXPECT_EQ(FFloat16::FromBits(0x7BFF).GetFloat(), 65504.0f);
}

TEST(FPackedNormalTest, PackingRule)
{
	// Components are scaled by 127 and halves round up: 0.5 gives 63.5 and then 64, -0.5 gives
	// -63.5 and then -63. Input beyond the unit range is clamped to -128 to 127, so -2 ends one
	// step below -1.
	struct FCase { FVector3f In; int8 X, Y, Z; };
	const FCase Cases[] = {
		{FVector3f(1, 0, 0), 127, 0, 0},
		{FVector3f(0, 0, 1), 0, 0, 127},
		{FVector3f(-1, 0.5f, -0.5f), -127, 64, -63},
		{FVector3f(2, -2, 0), 127, -128, 0},
	};
	for (const FCase& C : Cases)
	{
		const FPackedNormal P(C.In);
		EXPECT_EQ(P.X, C.X) << C.In.ToString().ToUTF8();
		EXPECT_EQ(P.Y, C.Y) << C.In.ToString().ToUTF8();
		EXPECT_EQ(P.Z, C.Z) << C.In.ToString().ToUTF8();
		// A vector without a W of its own packs W as +1, which is 127.
		EXPECT_EQ(P.W, 127);
	}
	EXPECT_EQ(FPackedNormal(FVector4f(0, 0, 1, -1)).W, -127);
	// X takes the lowest byte of the word and W the highest.
	EXPECT_EQ(FPackedNormal(FVector3f(1, 0, 0)).GetPacked(), 0x7F00007Fu);
	EXPECT_EQ(FPackedNormal(FVector3f(0, 0, 1)).ToFVector3f(), FVector3f(0, 0, 1));
}

TEST(FMathTest, BarycentricAndIntersections)
{
	const FVector A(0, 0, 0), B(0, 4, 0), C(0, 0, 4);
	ExpectVectorNear(FMath::ComputeBaryCentric2D(A, A, B, C), FVector(1, 0, 0));
	ExpectVectorNear(FMath::ComputeBaryCentric2D(B, A, B, C), FVector(0, 1, 0));
	// The weights belong to A, B and C in that order. The point lies a quarter of the way along
	// each leg, which leaves 0.5 for A.
	ExpectVectorNear(FMath::ComputeBaryCentric2D(FVector(0, 1, 1), A, B, C), FVector(0.5, 0.25, 0.25));
	// A point off the plane is projected into it.
	ExpectVectorNear(FMath::ComputeBaryCentric2D(FVector(7, 1, 1), A, B, C), FVector(0.5, 0.25, 0.25));
	// A degenerate triangle gives all weight to its first corner instead of NaN.
	ExpectVectorNear(FMath::ComputeBaryCentric2D(FVector(0, 1, 1), A, B, FVector(0, 8, 0)), FVector(1, 0, 0));

	// Point is meaningful only when bHit is true; the loop doesn't look at it for misses.
	struct FCase { FVector Start, End; bool bHit; FVector Point; };
	const FCase Cases[] = {
		{FVector(-5, 1, 1), FVector(5, 1, 1), true, FVector(0, 1, 1)},
		{FVector(5, 1, 1), FVector(-5, 1, 1), true, FVector(0, 1, 1)},
		{FVector(-5, 3, 3), FVector(5, 3, 3), false, FVector()},  // outside the triangle
		{FVector(-5, 1, 1), FVector(-1, 1, 1), false, FVector()}, // ends before the plane
		{FVector(-5, 0, 1), FVector(5, 0, 1), false, FVector()},  // on an edge
		{FVector(0, 1, 1), FVector(0, 2, 1), false, FVector()},   // in the plane
	};
	for (const FCase& Case : Cases)
	{
		FVector Point, Normal;
		EXPECT_EQ(FMath::SegmentTriangleIntersection(Case.Start, Case.End, A, B, C, Point, Normal), Case.bHit) << Case.Start.ToString().ToUTF8();
		if (Case.bHit)
		{
			ExpectVectorNear(Point, Case.Point);
			// The first two rows cross from opposite sides, so both faces count as hits. Only the
			// size of the normal's X part is checked, not which way it points.
			EXPECT_NEAR(FMath::Abs(Normal.X), 1.0, 1e-12);
		}
	}
	// Tiny triangles are hit too: there is no tolerance on the plane test.
	FVector Point, Normal;
	EXPECT_TRUE(FMath::SegmentTriangleIntersection(FVector(-1e-4, 1e-5, 1e-5), FVector(1e-4, 1e-5, 1e-5), A, B * 1e-4, C * 1e-4, Point, Normal));

	// The two points define an endless line: the plane at Z = 2 lies outside the stretch from 10
	// to 20 and is still met.
	ExpectVectorNear(FMath::LinePlaneIntersection(FVector(0, 0, 10), FVector(0, 0, 20), FVector(5, 5, 2), FVector(0, 0, 1)), FVector(0, 0, 2));
	ExpectVectorNear(FMath::LinePlaneIntersection(FVector(1, 0, 10), FVector(1, 0, 8), FPlane(FVector(0, 0, 2), FVector(0, 0, 1))), FVector(1, 0, 2));
	// The ray meets the plane through P with normal N.
	const FPlane Plane(FVector(3, 0, 0), FVector(1, 0, 0));
	// The second argument is a direction and needn't have unit length. X reaches 3 at t = 1.5,
	// which gives Z = 2 + 1.5 = 3.5.
	ExpectVectorNear(FMath::RayPlaneIntersection(FVector(0, 2, 2), FVector(2, 0, 1), Plane), FVector(3, 2, 3.5));
	// The result is the signed distance along the plane's unit normal: 5 - 3 = 2.
	EXPECT_DOUBLE_EQ(Plane.PlaneDot(FVector(5, 9, 9)), 2.0);
}

TEST(FVectorTest, OperationsAndText)
{
	const FVector V(1, 2, 3);
	EXPECT_EQ(V.ToString(), FString(TEXT("X=1.000 Y=2.000 Z=3.000")));
	EXPECT_EQ(FVector2D(1.5, -2).ToString(), FString(TEXT("X=1.500 Y=-2.000")));
	EXPECT_EQ(FVector4(1, 2, 3, 4).ToString(), FString(TEXT("X=1.000 Y=2.000 Z=3.000 W=4.000")));
	EXPECT_EQ(FRotator(1, 2, 3).ToString(), FString(TEXT("P=1.000000 Y=2.000000 R=3.000000")));
	EXPECT_EQ(FIntPoint(3, -4).ToString(), FString(TEXT("X=3 Y=-4")));
	// The default is the origin as a position, with W = 1, and not four zeros.
	EXPECT_EQ(FVector4(), FVector4(0, 0, 0, 1));

	// Between vectors ^ is the cross product and | the dot product. Both bind more loosely than ==
	// in C++, so they need brackets outside macros like these.
	EXPECT_EQ(V ^ FVector(0, 0, 1), FVector(2, -1, 0));
	EXPECT_EQ(V | FVector(1, 1, 1), 6.0);
	EXPECT_EQ(FVector2D(1, 0) ^ FVector2D(0, 1), 1.0);
	EXPECT_DOUBLE_EQ(FVector(3, 4, 0).Size(), 5.0);
	ExpectVectorNear(FVector(0, 3, 4).GetSafeNormal(), FVector(0, 0.6, 0.8), 1e-15);
	// A vector too short to normalise becomes zero, unlike a quaternion, which becomes the
	// identity.
	EXPECT_EQ(FVector(1e-5, 0, 0).GetSafeNormal(), FVector::ZeroVector);
	EXPECT_EQ(FVector2D(1e-5, 0).GetSafeNormal(), FVector2D::ZeroVector);
	EXPECT_EQ(2.0 * V, FVector(2, 4, 6));
	EXPECT_EQ(FVector3f(FVector(0.1, 0, 0)).X, 0.1f);
	EXPECT_TRUE(FVector(std::numeric_limits<double>::quiet_NaN(), 0, 0).ContainsNaN());
	ExpectVectorNear(FRotator(45, 90, 0).Vector(), FVector(0, std::sqrt(0.5), std::sqrt(0.5)));
	EXPECT_TRUE(FVector(0, 1, 1).Rotation().Equals(FRotator(45, 90, 0), 1e-9));
	const FVector2D Rotated = FVector2D(1, 0).GetRotated(90);
	EXPECT_NEAR(Rotated.X, 0.0, 1e-12);
	EXPECT_NEAR(Rotated.Y, 1.0, 1e-12);
}

TEST(FIntPointTest, InitFromStringAndHash)
{
	FIntPoint P;
	EXPECT_TRUE(P.InitFromString(TEXT("(X=57000,Y=57100)")));
	EXPECT_EQ(P, FIntPoint(57000, 57100));
	// The keys are found by name, so their order, the brackets and the comma don't matter.
	EXPECT_TRUE(P.InitFromString(TEXT("Y=-2 X=1")));
	EXPECT_EQ(P, FIntPoint(1, -2));
	// Incomplete or malformed text leaves the point as it was.
	const char16_t* Bad[] = {u"(Y=5)", u"X=abc Y=1", u"", u"(X=1,Y=99999999999)", u"MaxX=3 Y=4"};
	for (const char16_t* Text : Bad)
	{
		EXPECT_FALSE(P.InitFromString(Text));
		// Several bad texts hold a readable Y, yet Y is still -2, so nothing is stored unless both
		// values can be read.
		EXPECT_EQ(P, FIntPoint(1, -2));
	}
	EXPECT_EQ(GetTypeHash(FIntPoint(1, 2)), GetTypeHash(FIntPoint(1, 2)));
	// Swapped coordinates must hash differently, which rules out a plain sum or exclusive-or of
	// the two.
	EXPECT_NE(GetTypeHash(FIntPoint(1, 2)), GetTypeHash(FIntPoint(2, 1)));
	EXPECT_EQ(GetTypeHash(FColor(1, 2, 3)), FColor(1, 2, 3).DWColor());
	EXPECT_EQ(GetTypeHash(FVector(1, 2, 3)), GetTypeHash(FVector(1, 2, 3)));
	EXPECT_NE(GetTypeHash(FVector2D(1, 2)), GetTypeHash(FVector2D(2, 1)));
}

TEST(FBoxTest, ValidFlagAndContainment)
{
	FBox Box;
	EXPECT_FALSE(Box.IsValid);
	// The first point sets both corners of an invalid box. Without the flag, the box would wrongly
	// stretch to include its default corners.
	Box += FVector(1, 2, 3);
	EXPECT_TRUE(Box.IsValid);
	EXPECT_EQ(Box.Min, FVector(1, 2, 3));
	Box += FVector(-1, 5, 0);
	EXPECT_EQ(Box, FBox(FVector(-1, 2, 0), FVector(1, 5, 3)));
	EXPECT_EQ(Box.GetCenter(), FVector(0, 3.5, 1.5));
	// The extent is half the size, measured from the centre: the Y side runs from 2 to 5, so its
	// extent is 1.5.
	EXPECT_EQ(Box.GetExtent(), FVector(1, 1.5, 1.5));
	EXPECT_TRUE(Box.IsInsideOrOn(FVector(1, 2, 3)));
	// The point lies on the box's faces, which the strict test leaves out and IsInsideOrOn
	// accepts.
	EXPECT_FALSE(Box.IsInside(FVector(1, 2, 3)));
	EXPECT_TRUE(Box.Intersect(FBox(FVector(1, 5, 3), FVector(2, 6, 4)))); // touching corners
	// Boxes that don't meet give an invalid box, so callers must check the flag before using its
	// corners.
	EXPECT_FALSE(Box.Overlap(FBox(FVector(9, 9, 9), FVector(10, 10, 10))).IsValid);
	EXPECT_EQ(FBox() + FBox(), FBox());
	// Yaw 90 sends the box's X side to Y and its Y side to X from -1 to 0. Moving by 10 then gives
	// X from 9 to 10, with the corners sorted again.
	const FBox Moved = FBox(FVector(0, 0, 0), FVector(1, 1, 1)).TransformBy(FTransform(FRotator(0, 90, 0), FVector(10, 0, 0)));
	EXPECT_TRUE(Moved.Min.Equals(FVector(9, 0, 0), 1e-12) && Moved.Max.Equals(FVector(10, 1, 1), 1e-12)) << Moved.ToString().ToUTF8();
	EXPECT_EQ(FBox(FVector(0, 0, 0), FVector(1, 1, 1)).ToString(), FString(TEXT("IsValid=true, Min=(X=0.000 Y=0.000 Z=0.000), Max=(X=1.000 Y=1.000 Z=1.000)")));

	FBox2D Rect;
	EXPECT_FALSE(Rect.bIsValid);
	Rect += FVector2D(2, 3);
	Rect += FVector2D(-2, 1);
	EXPECT_EQ(Rect, FBox2D(FVector2D(-2, 1), FVector2D(2, 3)));
	EXPECT_DOUBLE_EQ(Rect.GetArea(), 8.0);
	EXPECT_FALSE(Rect.IsInside(FVector2D(2, 2)));
	EXPECT_TRUE(Rect.IsInsideOrOn(FVector2D(2, 2)));

	const FBoxSphereBounds Bounds(FBox(FVector(-1, -1, -1), FVector(1, 1, 1)));
	// The sphere encloses the box, so its radius is the half diagonal: the square root of 1 + 1 +
	// 1.
	EXPECT_DOUBLE_EQ(Bounds.SphereRadius, std::sqrt(3.0));
	const FBoxSphereBounds Scaled = Bounds.TransformBy(FTransform(FQuat::Identity, FVector(5, 0, 0), FVector(2, 2, 2)));
	EXPECT_EQ(Scaled.Origin, FVector(5, 0, 0));
	EXPECT_EQ(Scaled.BoxExtent, FVector(2, 2, 2));
	EXPECT_DOUBLE_EQ(Scaled.SphereRadius, 2 * std::sqrt(3.0));
}

TEST(FMarginTest, SidesAndSize)
{
	// The order is left, top, right, bottom. The desired size adds opposite sides: 1 + 3 = 4 wide
	// and 2 + 4 = 6 high.
	const FMargin M(1.f, 2.f, 3.f, 4.f);
	EXPECT_EQ(M.GetDesiredSize(), FVector2D(4, 6));
	EXPECT_EQ(FMargin(5.f), FMargin(5.f, 5.f, 5.f, 5.f));
	// With two values the first is used for left and right and the second for top and bottom.
	EXPECT_EQ(FMargin(1.f, 2.f), FMargin(1.f, 2.f, 1.f, 2.f));
	EXPECT_EQ(FMargin(FVector2D(1, 2)), FMargin(1.f, 2.f, 1.f, 2.f));
	EXPECT_EQ(M * 2.f, FMargin(2.f, 4.f, 6.f, 8.f));
	EXPECT_EQ(M + M - M, M);
}
