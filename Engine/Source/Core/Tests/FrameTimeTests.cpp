/*
 * Checks frame arithmetic at a given rate and the bounds of integer ranges. Seconds, or frames of
 * another rate, become a whole frame plus a fraction, and both parts are compared with fixed
 * values. The range test asks which values and which neighbouring ranges each kind of bound lets
 * in. The tests share no state.
 */
#include "Math/Range.h"
#include "Misc/FrameRate.h"
#include "Misc/QualifiedFrameTime.h"

#include <gtest/gtest.h>

#include <limits>

TEST(FrameTime, SecondsBecomeFramesWithTheSubFrameBelowOne)
{
	const FFrameRate Rate(30, 1);
	const struct
	{
		double Seconds;
		int32 Frame;
		float SubFrame;
	} Cases[] = {
		{0.0, 0, 0.0f},
		{0.5, 15, 0.0f},
		{1.0 / 60.0, 0, 0.5f},
		{-1.0 / 60.0, -1, 0.5f},
		// NaN counts as 0; beyond the frame range the time stops at its ends.
		{std::numeric_limits<double>::quiet_NaN(), 0, 0.0f},
		{std::numeric_limits<double>::infinity(), std::numeric_limits<int32>::max(), 0.0f},
		{-std::numeric_limits<double>::infinity(), std::numeric_limits<int32>::min(), 0.0f},
		{1e12, std::numeric_limits<int32>::max(), 0.0f},
	};
	for (const auto& Case : Cases)
	{
		// The frame is the floor and the fraction counts up from it: -1/60 s at 30 frames a second
		// is -0.5 frames, held as frame -1 plus 0.5.
		const FFrameTime Time = Rate.AsFrameTime(Case.Seconds);
		EXPECT_EQ(Time.GetFrame().Value, Case.Frame) << Case.Seconds;
		EXPECT_NEAR(Time.GetSubFrame(), Case.SubFrame, 1e-5) << Case.Seconds;
		EXPECT_GE(Time.GetSubFrame(), 0.0f);
		EXPECT_LE(Time.GetSubFrame(), FFrameTime::MaxSubframe);
	}
	EXPECT_DOUBLE_EQ(Rate.AsSeconds(FFrameTime(FFrameNumber(45))), 1.5);
}

TEST(FrameTime, RatesConvertAndAFractionPastOneFoldsIntoTheFrame)
{
	const FFrameTime AtTick = FFrameRate::TransformTime(FFrameTime(FFrameNumber(60)), FFrameRate(30, 1), FFrameRate(60000, 1));
	EXPECT_EQ(AtTick.GetFrame().Value, 120000);
	// 1000 / 60000 s is half a frame at 30 a second, so the whole frame is 0 and the rest stays in
	// the fraction.
	const FFrameTime Back = FFrameRate::TransformTime(FFrameTime(FFrameNumber(1000)), FFrameRate(60000, 1), FFrameRate(30, 1));
	EXPECT_EQ(Back.GetFrame().Value, 0);
	EXPECT_NEAR(Back.GetSubFrame(), 0.5f, 1e-6);
	const FFrameTime Folded(FFrameNumber(3), 1.25f);
	EXPECT_EQ(Folded.GetFrame().Value, 4);
	EXPECT_NEAR(Folded.GetSubFrame(), 0.25f, 1e-6);
	EXPECT_EQ(FFrameTime(FFrameNumber(2), 0.5f).CeilToFrame().Value, 3);
	EXPECT_EQ(FFrameTime(FFrameNumber(2)).CeilToFrame().Value, 2);
	EXPECT_DOUBLE_EQ(FQualifiedFrameTime(FFrameTime(FFrameNumber(15)), FFrameRate(30, 1)).AsSeconds(), 0.5);
}

TEST(Range, BoundsDecideMembershipAndOverlap)
{
	const TRange<int32> HalfOpen(0, 60);
	EXPECT_TRUE(HalfOpen.Contains(0));
	EXPECT_FALSE(HalfOpen.Contains(60));
	EXPECT_TRUE(TRange<int32>::Inclusive(0, 60).Contains(60));
	EXPECT_FALSE(TRange<int32>::Exclusive(0, 60).Contains(0));
	EXPECT_TRUE(TRange<int32>::All().Contains(std::numeric_limits<int32>::min()));
	// With equal ends a half-open range holds nothing, while the inclusive one still holds 5.
	EXPECT_TRUE(TRange<int32>(5, 5).IsEmpty());
	EXPECT_FALSE(TRange<int32>::Inclusive(5, 5).IsEmpty());
	EXPECT_TRUE(TRange<int32>::Empty().IsEmpty());
	// [0, 60) and [60, 70) touch without sharing a value; a start of 59 shares just 59.
	EXPECT_FALSE(HalfOpen.Overlaps(TRange<int32>(60, 70)));
	EXPECT_TRUE(HalfOpen.Overlaps(TRange<int32>(59, 70)));
	EXPECT_TRUE(HalfOpen.Overlaps(TRange<int32>(TRangeBound<int32>::Open(), TRangeBound<int32>::Exclusive(1))));
}
