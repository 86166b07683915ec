#include "Curves/CurveFloat.h"
#include "VessaTweenEase.h"

#include <gtest/gtest.h>

TEST(VessaTweenEase, EveryCurveGivesItsEndBelowTheShortestDuration)
{
	for (int32 Type = 0; Type <= 27; ++Type)
	{
		const FVessaEaseFunction Ease = MakeEaseFunction(static_cast<EVessaTweenEase>(Type));
		ASSERT_TRUE(Ease.IsSet()) << Type;
		for (const float Duration : {0.0f, 0.00009f, -1.0f}) EXPECT_FLOAT_EQ(Ease(3.0f, 2.0f, 0.00005f, Duration), 5.0f) << "ease " << Type << " d " << Duration;
		// And the end value at the end of a real duration (the curves land exactly, within a float).
		EXPECT_NEAR(Ease(3.0f, 2.0f, 2.0f, 2.0f), 5.0f, 1e-5f) << Type;
	}
	EXPECT_FALSE(MakeEaseFunction(EVessaTweenEase::CurveFloat).IsSet());
	EXPECT_FALSE(MakeEaseFunction(static_cast<EVessaTweenEase>(29)).IsSet());
}

TEST(VessaTweenEase, TheTunedCurvesKeepTheirOvershootsAndOffsets)
{
	using namespace VessaTweenEase;
	// Expo: exact start, a slight overshoot near the end, exact end; InExpo dips below the start.
	EXPECT_EQ(OutExpo(1.0f, 0.0f, 0.0f, 1.0f), 0.0f);
	EXPECT_GT(OutExpo(1.0f, 0.0f, 0.999f, 1.0f), 1.0f);
	EXPECT_EQ(OutExpo(1.0f, 0.0f, 1.0f, 1.0f), 1.0f);
	EXPECT_LT(InExpo(1.0f, 0.0f, 0.001f, 1.0f), 0.0f);
	// OutBack peaks at about 1.1 near u = 0.58 and comes back to 1.
	float Peak = 0.0f, PeakAt = 0.0f;
	for (int32 I = 0; I <= 1000; ++I)
	{
		const float U = static_cast<float>(I) / 1000.0f;
		const float V = OutBack(1.0f, 0.0f, U, 1.0f);
		if (V > Peak) Peak = V, PeakAt = U;
	}
	EXPECT_NEAR(Peak, 1.1f, 0.005f);
	EXPECT_NEAR(PeakAt, 0.58f, 0.02f);
	EXPECT_FLOAT_EQ(OutBack(1.0f, 0.0f, 1.0f, 1.0f), 1.0f);
	EXPECT_FLOAT_EQ(OutBounce(1.0f, 0.0f, 1.0f, 1.0f), 1.0f);
	// In-out back uses the one-sided overshoot in both halves: below 0 early, above 1 late.
	EXPECT_LT(InOutBack(1.0f, 0.0f, 0.2f, 1.0f), 0.0f);
	EXPECT_GT(InOutBack(1.0f, 0.0f, 0.8f, 1.0f), 1.0f);
	EXPECT_FLOAT_EQ(InOutBack(1.0f, 0.0f, 0.2f, 1.0f), 0.5f * 0.16f * (2.70158f * 0.4f - 1.70158f));
	// In-out elastic keeps the one-sided period 0.3·d.
	const float v = 1.2f, w = v - 1.0f, p = 0.3f;
	const float Expected = 1.0f + 0.5f * std::pow(2.0f, -10.0f * w) * std::sin((w - p / 4.0f) * 6.2831855f / p);
	EXPECT_FLOAT_EQ(InOutElastic(1.0f, 0.0f, 0.6f, 1.0f), Expected);
	// Not clamped: a time past the end extrapolates.
	EXPECT_FLOAT_EQ(Linear(1.0f, 0.0f, 2.0f, 1.0f), 2.0f);
}

TEST(VessaTweenEase, CurveEasesFollowTheirCurveAndFallBackToLinear)
{
	UCurveFloat* Curve = NewObject<UCurveFloat>(GetTransientPackage());
	Curve->FloatCurve.Keys.Add(FRichCurveKey(0.0f, 0.0f));
	Curve->FloatCurve.Keys.Add(FRichCurveKey(1.0f, 4.0f));
	const FVessaEaseFunction Asset = VessaTweenEase::MakeCurveAssetEase(Curve);
	const FVessaEaseFunction Copied = VessaTweenEase::MakeCopiedCurveEase(Curve->FloatCurve);
	EXPECT_NEAR(Asset(1.0f, 10.0f, 1.0f, 2.0f), 12.0f, 1e-4f);
	EXPECT_NEAR(Copied(1.0f, 10.0f, 1.0f, 2.0f), 12.0f, 1e-4f);
	Curve->MarkAsGarbage();
	CollectGarbage();
	EXPECT_FLOAT_EQ(Asset(1.0f, 10.0f, 1.0f, 2.0f), 10.5f);
	EXPECT_NEAR(Copied(1.0f, 10.0f, 1.0f, 2.0f), 12.0f, 1e-4f);
}
