/*
 * Checks the warp modifier along two routes. Some tests build a quad's geometry and read the bent
 * vertices back; others pass single points to the mapping functions with hand-picked bounds, so
 * the expected values can be worked out on paper. The fixture puts the modifier on a fresh quad,
 * and a test then changes settings and either builds again or maps again. The phase test alone
 * depends on time, which it advances frame by frame.
 */
#include "MeshModifier/VessaMeshModifierWarp.h"
#include "VessaExtensionsTestWorld.h"
#include "Visuals/VessaTexture.h"
#include "Visuals/VessaUIGeometry.h"

#include <cmath>

using VessaExtensionsTests::FExtensionsWorld;

namespace
{
class VessaWarpModifier : public FExtensionsWorld
{
protected:
	// A textured quad of the size with a warp on it, both attached.
	UVessaMeshModifierWarp* WarpedQuad(float Width, float Height, UVessaTexture** OutVisual = nullptr)
	{
		UVessaWidget* Widget = nullptr;
		UVessaTexture* Visual = MakeVisual<UVessaTexture>(Width, Height, &Widget, TEXT("Warped"));
		Visual->SetTexture(WhiteTexture);
		UVessaMeshModifierWarp* Warp = Widget->AddComponent<UVessaMeshModifierWarp>();
		// The component sits on the widget, while the visual that owns the mesh is given it in a
		// separate call.
		Visual->AddMeshModifier(Warp);
		Quad = Visual;
		if (OutVisual)
		{
			*OutVisual = Visual;
		}
		return Warp;
	}
	// Angle in the YZ plane, measured from +Y toward +Z: a tangent along +Y gives 0, and one that
	// falls as it runs right, such as (Y 1, Z -1), gives -45.
	static float DegreesOf(const FVector3f& Tangent) { return std::atan2(Tangent.Z, Tangent.Y) * 180.0f / 3.14159265f; }

	// The quad made last, for tests that build it without asking for the out parameter.
	UVessaTexture* Quad = nullptr;
};
}

TEST_F(VessaWarpModifier, DefaultArcTurnsTheEndsByFortyFiveDegrees)
{
	UVessaMeshModifierWarp* Warp = WarpedQuad(200.0f, 20.0f);
	// The angles expected below follow from the default style and bend, which this test never
	// sets.
	EXPECT_EQ(Warp->GetMode(), EVessaWarpMode::Style);
	EXPECT_EQ(Warp->GetStyle(), EVessaWarpStyle::Arc);
	EXPECT_FALSE(Warp->IsAtRest());
	const FVessaUIGeometry& G = Built(Quad);
	// Must stop the test on failure, since the loop below reads the first four vertices by index.
	ASSERT_GT(G.LocalVertices.Num(), 4) << "cut before bending";
	// The corners keep their indices: at Y = +-100 the arc angle is bend 0.5 times 90 degrees,
	// and a positive bend lowers both ends below their place.
	int32 Ends = 0;
	for (int32 i = 0; i < 4; ++i)
	{
		const FVessaUILocalVertex& V = G.LocalVertices[i];
		// The side is read from the bent position, which works because this bend leaves each
		// corner on its own side of the centre.
		const bool bRight = V.Position.Y > 0.0f;
		EXPECT_NEAR(DegreesOf(V.Tangent), bRight ? -45.0f : 45.0f, 0.2f) << i;
		// -10 is the flat quad's lower edge, so even the upper corners, which started at Z = 10,
		// have to end below it.
		EXPECT_LT(V.Position.Z, -10.0f + 1e-3f) << "both ends go down";
		++Ends;
	}
	EXPECT_EQ(Ends, 4);
	// Every triangle still names a vertex that exists.
	for (uint16 Index : G.Indices)
	{
		ASSERT_LT(int32(Index), G.LocalVertices.Num());
	}
}

TEST_F(VessaWarpModifier, AtRestLeavesTheMeshExactlyAsBuilt)
{
	UVessaTexture* Visual = nullptr;
	UVessaMeshModifierWarp* Warp = WarpedQuad(200.0f, 20.0f, &Visual);
	Warp->SetEnable(false);
	// Copied while the modifier is disabled, so the rebuilds in the loop have an untouched mesh to
	// be compared with.
	const TArray<FVessaUILocalVertex> Plain = Built(Visual).LocalVertices;
	Warp->SetEnable(true);

	struct FCase
	{
		const char* Name;
		EVessaWarpStyle Style;
		float Bend;
		float Horizontal;
		bool bAtRest;
	};
	const FCase Cases[] = {
		{"arc without bend", EVessaWarpStyle::Arc, 0.0f, 0.0f, true},
		{"no style with a bend", EVessaWarpStyle::None, 50.0f, 0.0f, true},
		{"no style, distortion only", EVessaWarpStyle::None, 50.0f, 50.0f, false},
	};
	for (const FCase& C : Cases)
	{
		// The rows share one modifier, so each sets all three values and nothing carries over from
		// the row before.
		Warp->SetStyle(C.Style);
		Warp->SetBend(C.Bend);
		Warp->SetHorizontalDistortion(C.Horizontal);
		EXPECT_EQ(Warp->IsAtRest(), C.bAtRest) << C.Name;
		bool T, P, U, Col;
		Warp->GetModifiedChannels(T, P, U, Col);
		// The channels are claimed all together or not at all. For a partial set both conjunctions
		// are false, so one of these two checks fails whichever way the row goes.
		EXPECT_EQ(T && P && U && Col, !C.bAtRest) << C.Name;
		EXPECT_EQ(!T && !P && !U && !Col, C.bAtRest) << C.Name;
		const FVessaUIGeometry& G = Built(Visual);
		if (C.bAtRest)
		{
			ASSERT_EQ(G.LocalVertices.Num(), Plain.Num()) << C.Name;
			for (int32 i = 0; i < Plain.Num(); ++i)
			{
				// Compared exactly, without a tolerance: even rounding from a mapping that changes
				// nothing would show.
				EXPECT_EQ(G.LocalVertices[i].Position, Plain[i].Position) << C.Name;
			}
		}
		else
		{
			EXPECT_GT(G.LocalVertices.Num(), Plain.Num()) << C.Name;
		}
	}
}

TEST_F(VessaWarpModifier, StyleMappingOfDistortionTwistAndVertical)
{
	UVessaMeshModifierWarp* Warp = WarpedQuad(200.0f, 20.0f);
	const FVector2f Centre(0.0f, 0.0f), Half(100.0f, 10.0f);
	Warp->SetStyle(EVessaWarpStyle::None);
	Warp->SetHorizontalDistortion(50.0f);
	// k = 0.25: the centre moves to x = -0.25, the cross axis shrinks by sqrt(1 - 1/16).
	FVector2f P = Warp->MapThroughStyle(FVector2f(0.0f, 5.0f), Centre, Half);
	// In normalised terms x = 0 goes to -0.25, and -0.25 times the half width of 100 is -25.
	EXPECT_NEAR(P.X, -25.0f, 1e-4f);
	EXPECT_NEAR(P.Y, 5.0f * std::sqrt(15.0f / 16.0f), 1e-4f);

	// Cleared so that the twist is measured alone.
	Warp->SetHorizontalDistortion(0.0f);
	Warp->SetStyle(EVessaWarpStyle::Twist);
	Warp->SetBend(100.0f);
	// Twist turns only inside the larger half extent.
	for (const FVector2f Far : {FVector2f(100.0f, 0.0f), FVector2f(-80.0f, 80.0f)})
	{
		// The larger half extent is 100. The first point lies exactly on that radius and the
		// second about 113 away, so both must come back unchanged.
		P = Warp->MapThroughStyle(Far, Centre, Half);
		EXPECT_EQ(P, Far);
	}
	P = Warp->MapThroughStyle(FVector2f(50.0f, 0.0f), Centre, Half);
	// rho = 0.5: a quarter of 90 degrees.
	EXPECT_NEAR(P.X, 50.0f * std::cos(3.14159265f / 8.0f), 1e-3f);
	// A quarter of 90 degrees is 22.5, or pi / 8, which takes (50, 0) to about (46.19, 19.13).
	EXPECT_NEAR(P.Y, 50.0f * std::sin(3.14159265f / 8.0f), 1e-3f);

	// Vertical arch: the main axis is Z, and the cross offset (-Y) is pushed by the bend.
	Warp->SetStyle(EVessaWarpStyle::Arch);
	Warp->SetBend(50.0f);
	Warp->SetOrientation(EVessaWarpOrientation::Vertical);
	P = Warp->MapThroughStyle(FVector2f(0.0f, 0.0f), Centre, FVector2f(10.0f, 100.0f));
	// V' = 0.5 * 100 / 2 at the middle, which lands at Y = -V'.
	EXPECT_NEAR(P.X, -25.0f, 1e-4f);
	EXPECT_NEAR(P.Y, 0.0f, 1e-4f);
}

// Each style at one point of a 200 x 20 box: x = y = 0.5 (U = 50, V = 5), bend 50 %, phase 0;
// the expected values are worked from the formulas by hand.
TEST_F(VessaWarpModifier, StyleMappingOfTheRemainingStyles)
{
	UVessaMeshModifierWarp* Warp = WarpedQuad(200.0f, 20.0f);
	const FVector2f Centre(0.0f, 0.0f), Half(100.0f, 10.0f), Point(50.0f, 5.0f);
	Warp->SetBend(50.0f);
	struct FCase
	{
		const char* Name;
		EVessaWarpStyle Style;
		FVector2f Mapped;
	};
	// The two arc rows fit one push of 25 * (1 - 0.25) = 18.75, weighted by height: 5 + 18.75 *
	// 0.75 = 19.0625 for the upper and 5 - 18.75 * 0.25 = 0.3125 for the lower. No two rows share
	// a result, so a mix-up of styles fails.
	const FCase Cases[] = {
		{"arc lower", EVessaWarpStyle::ArcLower, {50.0f, 0.3125f}},
		{"arc upper", EVessaWarpStyle::ArcUpper, {50.0f, 19.0625f}},
		{"bulge", EVessaWarpStyle::Bulge, {50.0f, 6.875f}},
		{"shell lower", EVessaWarpStyle::ShellLower, {46.875f, 9.6875f}},
		{"shell upper", EVessaWarpStyle::ShellUpper, {40.625f, -9.0625f}},
		{"flag", EVessaWarpStyle::Flag, {50.0f, 17.5f}},
		{"wave", EVessaWarpStyle::Wave, {50.0f, 5.0f + 12.5f * std::sqrt(0.5f)}},
		{"fish", EVessaWarpStyle::Fish, {50.0f, 3.0f}},
		{"rise", EVessaWarpStyle::Rise, {50.0f, 5.0f + 25.0f * std::sqrt(0.5f)}},
		{"fisheye", EVessaWarpStyle::Fisheye, {50.0f * 1.5f / (1.0f + 0.5f * std::sqrt(0.5f)), 5.0f * 1.5f / (1.0f + 0.5f * std::sqrt(0.5f))}},
		{"inflate", EVessaWarpStyle::Inflate, {59.375f, 5.9375f}},
		{"squeeze", EVessaWarpStyle::Squeeze, {40.625f, 5.9375f}},
	};
	for (const FCase& C : Cases)
	{
		Warp->SetStyle(C.Style);
		const FVector2f P = Warp->MapThroughStyle(Point, Centre, Half);
		EXPECT_NEAR(P.X, C.Mapped.X, 1e-3f) << C.Name;
		EXPECT_NEAR(P.Y, C.Mapped.Y, 1e-3f) << C.Name;
	}
}

TEST_F(VessaWarpModifier, VerticalDistortionAndPointsFarOutsideTheBounds)
{
	UVessaMeshModifierWarp* Warp = WarpedQuad(200.0f, 20.0f);
	const FVector2f Centre(0.0f, 0.0f), Half(100.0f, 10.0f);
	Warp->SetStyle(EVessaWarpStyle::None);
	Warp->SetVerticalDistortion(50.0f);
	// k = 0.25 on the cross axis: y 0.5 -> 0.25 / 0.875; at y = 0 the main axis shrinks by sqrt(15/16).
	FVector2f P = Warp->MapThroughStyle(FVector2f(0.0f, 5.0f), Centre, Half);
	EXPECT_NEAR(P.X, 0.0f, 1e-4f);
	// The values fit (y - k) / (1 - k * y), which keeps the edges y = +-1 in place: 0.25 / 0.875
	// of 10 is about 2.857, and y = 0 goes to -k, the -2.5 below.
	EXPECT_NEAR(P.Y, 10.0f * 0.25f / 0.875f, 1e-4f);
	P = Warp->MapThroughStyle(FVector2f(50.0f, 0.0f), Centre, Half);
	EXPECT_NEAR(P.X, 50.0f * std::sqrt(15.0f / 16.0f), 1e-4f);
	EXPECT_NEAR(P.Y, -2.5f, 1e-4f);

	// Full distortion and a vertex one half extent outside (x = 2): the divisor would be zero.
	struct FCase
	{
		float Horizontal, Vertical;
		FVector2f Point;
	};
	// Full distortion means k = 0.5, so 1 - k * x reaches zero at x = 2. The first four rows hit
	// that on each side of each axis; the last, at x = 3 and y = 4, lies past it on both.
	for (const FCase& C : {FCase{100.0f, 0.0f, {200.0f, 5.0f}}, FCase{-100.0f, 0.0f, {-200.0f, 5.0f}}, FCase{0.0f, 100.0f, {50.0f, 20.0f}},
			 FCase{0.0f, -100.0f, {50.0f, -20.0f}}, FCase{100.0f, 100.0f, {300.0f, 40.0f}}})
	{
		Warp->SetHorizontalDistortion(C.Horizontal);
		Warp->SetVerticalDistortion(C.Vertical);
		for (const EVessaWarpStyle Style : {EVessaWarpStyle::None, EVessaWarpStyle::Arc, EVessaWarpStyle::Twist})
		{
			Warp->SetStyle(Style);
			Warp->SetBend(50.0f);
			P = Warp->MapThroughStyle(C.Point, Centre, Half);
			// Only a finite result is required; where such a point lands is left open.
			EXPECT_TRUE(std::isfinite(P.X) && std::isfinite(P.Y)) << C.Horizontal << " / " << C.Vertical << " % at (" << C.Point.X << ", " << C.Point.Y << ")";
		}
	}
}

TEST_F(VessaWarpModifier, SettersClampAndLatticeStaysConsistent)
{
	UVessaMeshModifierWarp* Warp = WarpedQuad(100.0f, 100.0f);
	Warp->SetBend(150.0f);
	EXPECT_EQ(Warp->GetBend(), 100.0f);
	Warp->SetVerticalDistortion(-300.0f);
	EXPECT_EQ(Warp->GetVerticalDistortion(), -100.0f);
	Warp->SetCellLength(0.5f);
	EXPECT_EQ(Warp->GetCellLength(), 1.0f);
	Warp->SetMaxVertices(10);
	EXPECT_EQ(Warp->GetMaxVertices(), 64);
	Warp->SetMaxVertices(100000);
	// 65535 is also the largest value the geometry's uint16 indices can hold.
	EXPECT_EQ(Warp->GetMaxVertices(), 65535);

	EXPECT_EQ(Warp->GetLatticePoints().Num(), 16) << "uniform 4 x 4 from construction";
	// Both counts are out of range: 6 columns become 5, and 1 row becomes 2, leaving 10 points.
	Warp->SetLatticeSize(6, 1);
	EXPECT_EQ(Warp->GetLatticeColumns(), 5);
	EXPECT_EQ(Warp->GetLatticeRows(), 2);
	TArray<FVector2D> Expected;
	UVessaMeshModifierWarp::MakeUniformLattice(5, 2, Expected);
	EXPECT_EQ(Warp->GetLatticePoints(), Expected);
	// Points are stored row by row: index 6 is row 1, column 1 of five, hence 1 / 4 across and 1 /
	// 1 down.
	EXPECT_EQ(Expected[6], FVector2D(0.25, 1.0));

	Warp->SetMode(EVessaWarpMode::Lattice);
	EXPECT_TRUE(Warp->IsAtRest());
	// One point for a grid of ten is refused whole, as are column 5 of columns 0 to 4 and row -1.
	Warp->SetLatticePoints({FVector2D(0, 0)});
	Warp->SetLatticePoint(5, 0, FVector2D(9, 9));
	Warp->SetLatticePoint(0, -1, FVector2D(9, 9));
	EXPECT_EQ(Warp->GetLatticePoints(), Expected) << "wrong sizes and places change nothing";
	Warp->SetLatticePoint(1, 1, FVector2D(0.25, 1.0 + 1e-7));
	EXPECT_TRUE(Warp->IsAtRest()) << "within 1e-6 of the grid";
	Warp->SetLatticePoint(1, 1, FVector2D(0.25, 1.1));
	EXPECT_FALSE(Warp->IsAtRest());
	Warp->ResetLattice();
	EXPECT_TRUE(Warp->IsAtRest());
}

TEST_F(VessaWarpModifier, LatticeMovesTheMeshThroughItsControlPoints)
{
	UVessaTexture* Visual = nullptr;
	UVessaMeshModifierWarp* Warp = WarpedQuad(200.0f, 100.0f, &Visual);
	Warp->SetMode(EVessaWarpMode::Lattice);
	Warp->SetBounds(EVessaWarpBounds::Widget);
	// At 2 x 2 the control points are just the four corners of the bounds.
	Warp->SetLatticeSize(2, 2);
	// Top-left pulled half a width further left: a bilinear lattice moves that corner only.
	Warp->SetLatticePoint(0, 0, FVector2D(-0.5, 0.0));
	const FVessaUIGeometry& G = Built(Visual);
	for (int32 i = 0; i < 4; ++i)
	{
		const FVector3f P = G.LocalVertices[i].Position;
		const bool bTopLeft = P.Z > 0.0f && P.Y < 0.0f;
		if (bTopLeft)
		{
			// -0.5 of the 200 width, counted from the left edge at -100, gives -200. Lattice rows
			// count downward, so row 0 is the top edge at Z = 50.
			EXPECT_NEAR(P.Y, -200.0f, 1e-3f);
			EXPECT_NEAR(P.Z, 50.0f, 1e-3f);
		}
		else
		{
			EXPECT_NEAR(std::fabs(P.Y), 100.0f, 1e-3f) << i;
			EXPECT_NEAR(std::fabs(P.Z), 50.0f, 1e-3f) << i;
		}
	}
	// The uniform grid maps every point to itself.
	TArray<FVector2D> Uniform;
	UVessaMeshModifierWarp::MakeUniformLattice(4, 3, Uniform);
	for (const FVector2f Point : {FVector2f(-3.0f, 7.0f), FVector2f(40.0f, -12.5f)})
	{
		// The function is static and takes the grid and bounds as arguments, so the 2 x 2 lattice
		// set above plays no part.
		const FVector2f Q = UVessaMeshModifierWarp::MapThroughLattice(Point, 4, 3, Uniform, -50.0f, -20.0f, 50.0f, 20.0f);
		EXPECT_NEAR(Q.X, Point.X, 1e-4f);
		EXPECT_NEAR(Q.Y, Point.Y, 1e-4f);
	}
}

TEST_F(VessaWarpModifier, FlagPhaseAdvancesWithTimeOnlyForMovingStyles)
{
	UVessaMeshModifierWarp* Warp = WarpedQuad(200.0f, 20.0f);
	// Runs before the phase is set, so the time it takes cannot enter the sum below.
	Frame();
	Warp->SetStyle(EVessaWarpStyle::Flag);
	Warp->SetPhase(0.75f);
	Warp->SetPhaseSpeed(0.5f);
	for (int32 i = 0; i < 4; ++i)
	{
		// Four quarter seconds at 0.5 per second add 0.5, taking 0.75 to 1.25, which wraps to
		// 0.25.
		Frame(0.25f);
	}
	EXPECT_NEAR(Warp->GetPhase(), 0.25f, 1e-5f) << "0.75 + 0.5 wraps into 0..1";

	// The speed stays at 0.5, so if the arc advanced the phase too, the next second would bring it
	// to 0.75.
	Warp->SetStyle(EVessaWarpStyle::Arc);
	for (int32 i = 0; i < 4; ++i)
	{
		Frame(0.25f);
	}
	EXPECT_NEAR(Warp->GetPhase(), 0.25f, 1e-6f) << "an arc has no phase to move";

	Warp->SetStyle(EVessaWarpStyle::Wave);
	// Left at 0.5, the speed would add 0.125 to a moving style in the coming frame.
	Warp->SetPhaseSpeed(0.0f);
	Frame(0.25f);
	EXPECT_NEAR(Warp->GetPhase(), 0.25f, 1e-6f);
}
