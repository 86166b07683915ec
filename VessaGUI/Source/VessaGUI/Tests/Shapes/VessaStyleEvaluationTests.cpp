/*
 * Checks how style gradients and contours turn a position or input into a value, with no world or
 * widgets. Both tests fill a table of named cases, call Evaluate on each and compare within 1e-5,
 * and the name is printed with a failure. Helper functions build the gradients and contours, so
 * that a row shows just what sets it apart.
 */
#include "Shapes/VessaStyleContour.h"
#include "Shapes/VessaStyleGradient.h"

#include <gtest/gtest.h>

namespace
{
// FirstMidpoint says how far along the way to the second stop the two colours are mixed half and
// half. The opacity stops are removed, which makes the alpha 1 everywhere.
FVessaStyleGradient BlackToWhite(float FirstMidpoint = 0.5f)
{
	FVessaStyleGradient G;
	G.ColorStops = {{0.f, FirstMidpoint, FColor(0, 0, 0, 255)}, {1.f, 0.5f, FColor(255, 255, 255, 255)}};
	G.OpacityStops.Empty();
	return G;
}
}

TEST(VessaStyleGradient, SamplesStopsWithMidpointsAndClampsOnlyAlpha)
{
	const FVessaStyleGradient Default;
	EXPECT_EQ(Default.Evaluate(0.f), FLinearColor(0.f, 0.f, 0.f, 1.f));
	EXPECT_EQ(Default.Evaluate(1.f), FLinearColor(1.f, 1.f, 1.f, 1.f));
	EXPECT_EQ(Default.Smoothness, 1.f);

	FVessaStyleGradient None;
	None.ColorStops.Empty();
	None.OpacityStops.Empty();

	FVessaStyleGradient Unsorted = BlackToWhite();
	// White is now stored first, yet position 0.25 must still give 0.25 grey, so the result may
	// not depend on the stored order.
	std::swap(Unsorted.ColorStops[0], Unsorted.ColorStops[1]);

	// Two stops at one place: exactly there, the one stored first wins.
	FVessaStyleGradient Doubled = BlackToWhite();
	// The stored order becomes black, red, blue, white, with red and blue both at 0.5. Red is
	// therefore the expected colour there.
	Doubled.ColorStops.Insert(FVessaStyleGradientColorStop(0.5f, 0.5f, FColor(255, 0, 0, 255)), 1);
	Doubled.ColorStops.Insert(FVessaStyleGradientColorStop(0.5f, 0.5f, FColor(0, 0, 255, 255)), 2);

	FVessaStyleGradient Faded = BlackToWhite();
	// The opacities lie outside 0 to 1 on purpose. Half way the blend is (3 - 1) / 2 = 1. Clamping
	// the stops before blending would give (1 + 0) / 2 = 0.5, so this case shows that the clamp
	// comes after the blend.
	Faded.OpacityStops = {{0.f, 0.5f, 3.f}, {1.f, 0.5f, -1.f}};

	struct FCase
	{
		const TCHAR* Name;
		FVessaStyleGradient Gradient;
		float Position;
		FLinearColor Expected;
	};
	// The table copies the gradients, so every edit to them has to be done before this point.
	const FCase Cases[] = {
		{TEXT("no stops: opaque white"), None, 0.3f, FLinearColor(1.f, 1.f, 1.f, 1.f)},
		{TEXT("half way"), BlackToWhite(), 0.5f, FLinearColor(0.5f, 0.5f, 0.5f, 1.f)},
		{TEXT("first midpoint 0.25"), BlackToWhite(0.25f), 0.25f, FLinearColor(0.5f, 0.5f, 0.5f, 1.f)},
		{TEXT("midpoint 0 acts as 0.05"), BlackToWhite(0.f), 0.05f, FLinearColor(0.5f, 0.5f, 0.5f, 1.f)},
		{TEXT("midpoint 1 acts as 0.95"), BlackToWhite(1.f), 0.95f, FLinearColor(0.5f, 0.5f, 0.5f, 1.f)},
		{TEXT("below 0 reads as 0"), BlackToWhite(), -2.f, FLinearColor(0.f, 0.f, 0.f, 1.f)},
		{TEXT("above 1 reads as 1"), BlackToWhite(), 7.f, FLinearColor(1.f, 1.f, 1.f, 1.f)},
		{TEXT("stored out of order"), Unsorted, 0.25f, FLinearColor(0.25f, 0.25f, 0.25f, 1.f)},
		{TEXT("first of two stops at one place"), Doubled, 0.5f, FLinearColor(1.f, 0.f, 0.f, 1.f)},
		{TEXT("alpha clamped above"), Faded, 0.f, FLinearColor(0.f, 0.f, 0.f, 1.f)},
		{TEXT("alpha clamped below"), Faded, 1.f, FLinearColor(1.f, 1.f, 1.f, 0.f)},
		{TEXT("alpha blends"), Faded, 0.5f, FLinearColor(0.5f, 0.5f, 0.5f, 1.f)},
	};
	for (const FCase& Case : Cases)
	{
		const FLinearColor Got = Case.Gradient.Evaluate(Case.Position);
		EXPECT_NEAR(Got.R, Case.Expected.R, 1e-5f) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_NEAR(Got.G, Case.Expected.G, 1e-5f) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_NEAR(Got.B, Case.Expected.B, 1e-5f) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_NEAR(Got.A, Case.Expected.A, 1e-5f) << TCHAR_TO_UTF8(Case.Name);
	}
}

TEST(VessaStyleContour, PresetsAndCustomPointsMapOntoTheUnitRange)
{
	auto Shaped = [](EVessaStyleContourShape Shape)
	{
		FVessaStyleContour C;
		C.Shape = Shape;
		return C;
	};
	// Points left without the third value are smooth, and those with true are corners. The list
	// may be in any order, as one of the cases below relies on.
	auto Points = [](TArray<FVessaStyleContourPoint> List)
	{
		FVessaStyleContour C;
		C.Shape = EVessaStyleContourShape::Custom;
		C.Points = std::move(List);
		return C;
	};
	using enum EVessaStyleContourShape;
	struct FCase
	{
		const TCHAR* Name;
		FVessaStyleContour Contour;
		float Input;
		float Expected;
	};
	// Some expected values can be checked by head: for 0.45, Cone gives 2 * 0.45 = 0.9,
	// CoveShallow the square 0.2025 and CoveDeep the cube 0.091125. Of the custom peaks at 0.25,
	// corners give the straight 0.5. Smooth points with slope 2 at the start and 0 at the top give
	// 0.5 + 0.5 * (2 - 0) / 8 = 0.625. Outside the points the nearest end value holds, and a
	// result such as 1.5 is cut to 1.
	const FCase Cases[] = {
		// Every preset at one input, against its profile worked out by hand.
		{TEXT("Linear"), Shaped(Linear), 0.45f, 0.45f},
		{TEXT("Cone"), Shaped(Cone), 0.45f, 0.9f},
		{TEXT("ConeInverted"), Shaped(ConeInverted), 0.45f, 0.1f},
		{TEXT("CoveDeep"), Shaped(CoveDeep), 0.45f, 0.091125f},
		{TEXT("CoveShallow"), Shaped(CoveShallow), 0.45f, 0.2025f},
		{TEXT("Gaussian"), Shaped(Gaussian), 0.45f, 0.4217828f},
		{TEXT("HalfRound"), Shaped(HalfRound), 0.45f, 0.8351647f},
		{TEXT("Ring"), Shaped(Ring), 0.45f, 0.9876883f},
		{TEXT("RingDouble"), Shaped(RingDouble), 0.45f, 0.3090170f},
		{TEXT("RollingSlope"), Shaped(RollingSlope), 0.45f, 0.3912215f},
		{TEXT("RoundedSteps"), Shaped(RoundedSteps), 0.45f, 0.3148148f},
		{TEXT("Sawtooth"), Shaped(Sawtooth), 0.45f, 0.35f},
		{TEXT("Sawtooth at 1"), Shaped(Sawtooth), 1.f, 1.f},
		{TEXT("RoundedSteps at the top"), Shaped(RoundedSteps), 1.f, 1.f},
		{TEXT("a preset clamps its input"), Shaped(CoveShallow), -3.f, 0.f},
		// Custom points.
		{TEXT("corners (0,0) (1,1)"), Points({{0.f, 0.f, true}, {1.f, 1.f, true}}), 0.3f, 0.3f},
		{TEXT("smooth (0,0) (1,1)"), Points({{0.f, 0.f}, {1.f, 1.f}}), 0.3f, 0.3f},
		{TEXT("one point: the input"), Points({{0.5f, 0.9f}}), 0.3f, 0.3f},
		{TEXT("no points: the input"), Points({}), 0.7f, 0.7f},
		{TEXT("corners make straight segments"), Points({{0.f, 0.f, true}, {0.5f, 1.f, true}, {1.f, 0.f, true}}), 0.25f, 0.5f},
		{TEXT("Hermite through a peak"), Points({{0.f, 0.f}, {0.5f, 1.f}, {1.f, 0.f}}), 0.25f, 0.625f},
		{TEXT("points sorted before use"), Points({{1.f, 0.f}, {0.f, 0.f}, {0.5f, 1.f}}), 0.25f, 0.625f},
		{TEXT("before the first point"), Points({{0.2f, 0.4f}, {1.f, 1.f}}), 0.1f, 0.4f},
		{TEXT("after the last point"), Points({{0.f, 0.f}, {0.6f, 0.8f}}), 0.9f, 0.8f},
		{TEXT("result clamped"), Points({{0.f, 0.f, true}, {1.f, 3.f, true}}), 0.5f, 1.f},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_NEAR(Case.Contour.Evaluate(Case.Input), Case.Expected, 1e-5f) << TCHAR_TO_UTF8(Case.Name);
	}

	EXPECT_TRUE(FVessaStyleContour().IsLinear());
	// A custom contour with fewer than two points hands back its input, so it counts as linear.
	EXPECT_TRUE(Points({{0.5f, 0.2f}}).IsLinear());
	// These two points also map 0.3 to 0.3 above, yet the contour is not reported as linear. A
	// false result therefore does not mean that the output differs from the input.
	EXPECT_FALSE(Points({{0.f, 0.f}, {1.f, 1.f}}).IsLinear());
	EXPECT_FALSE(Shaped(Cone).IsLinear());
}
