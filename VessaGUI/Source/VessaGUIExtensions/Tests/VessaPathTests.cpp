/*
 * Checks how a path visual turns a few control points into line geometry and into a curve that can
 * be queried by distance. The tests make the visual in a test world, change it through its
 * setters, then read either the mesh returned by Built or the sampled points, lengths and
 * directions. Path changes raise an event that one test counts, so the order of its setter calls
 * matters to the expected totals. The last test drives the sampler alone, without a visual.
 */
#include "Extensions/2DLineRenderer/VessaPath.h"
#include "VessaExtensionsTestWorld.h"

#include <cmath>

using VessaExtensionsTests::FExtensionsWorld;

namespace
{
class VessaPathLine : public FExtensionsWorld
{
};

void ExpectNear(const FVector2f& Actual, const FVector2f& Expected, const char* What)
{
	EXPECT_NEAR(Actual.X, Expected.X, 1e-4f) << What;
	EXPECT_NEAR(Actual.Y, Expected.Y, 1e-4f) << What;
}
}

// Three default points make two spans of 12 segments, so there are 2 x 12 + 1 = 25 samples and
// sample 12 is the middle point. The mesh has two vertices per sample plus four for the caps.
TEST_F(VessaPathLine, DefaultPathIsASmoothOpenCurveWithCaps)
{
	UVessaPath* P = MakeVisual<UVessaPath>(200.0f, 200.0f);
	EXPECT_FLOAT_EQ(P->GetLineWidth(), 4.0f);
	EXPECT_EQ(P->GetEndType(), EVessa2DLineRenderer_EndType::Cap);
	const FVessaUIGeometry& G = Built(P);
	const FVessaPathSampler& S = P->GetSampler();
	ASSERT_EQ(S.Samples.Num(), 25);
	EXPECT_EQ(S.Samples[0], FVector2f(-100.0f, -20.0f));
	EXPECT_EQ(S.Samples[12], FVector2f(0.0f, 40.0f)) << "each span starts at its control point";
	EXPECT_EQ(S.Samples[24], FVector2f(100.0f, -20.0f));
	EXPECT_EQ(G.LocalVertices.Num(), 2 * 25 + 4);
}

TEST_F(VessaPathLine, SettersKeepTheirLimitsAndRaiseTheChangeEvent)
{
	UVessaPath* P = MakeVisual<UVessaPath>(200.0f, 200.0f);
	int32 Changes = 0;
	P->OnPathChanged.AddLambda([&Changes]() { ++Changes; });
	const struct
	{
		int32 In;
		int32 Stored;
	} Spans[] = {{0, 1}, {1, 1}, {100, 64}, {12, 12}};
	// Starting from 12 segments, 0 is raised to 1 and reported, 1 equals the stored value and
	// stays silent, 100 is cut to 64, and 12 is a change again.
	for (const auto& C : Spans)
	{
		P->SetSegmentsPerSpan(C.In);
		EXPECT_EQ(P->GetSegmentsPerSpan(), C.Stored) << C.In;
	}
	EXPECT_EQ(Changes, 3) << "1, then equal, then 64, then 12";
	P->SetSegmentsPerSpan(1);
	EXPECT_EQ(P->GetSampler().Samples.Num(), 3) << "one segment per span: straight through the points";

	// The count reaches 5 from three changes in the table, one for the single segment and one for
	// setting the same points again.
	P->SetPoints(P->GetPoints());
	EXPECT_EQ(Changes, 5) << "points are never compared";
	// Index 9 lies past the three points, so the call is ignored and raises no event.
	P->SetPoint(9, FVector2D(1, 1));
	EXPECT_EQ(Changes, 5);
	// Drawing and line width alter the mesh but not the curve, so neither raises the event.
	P->SetDrawLine(false);
	EXPECT_EQ(Changes, 5);
	EXPECT_EQ(Built(P).LocalVertices.Num(), 0);
	EXPECT_GT(P->GetLength(), 0.0f) << "an undrawn path still guides";
	P->SetLineWidth(9.0f);
	EXPECT_EQ(Changes, 5);

	// Closing joins the ends; opening gives the caps back.
	P->SetClosed(true);
	EXPECT_EQ(P->GetEndType(), EVessa2DLineRenderer_EndType::ConnectStartAndEnd);
	P->SetClosed(false);
	EXPECT_EQ(P->GetEndType(), EVessa2DLineRenderer_EndType::Cap);
	// An end type set by hand does not survive closing and reopening: the result is Cap, not None.
	P->SetEndType(EVessa2DLineRenderer_EndType::None);
	P->SetClosed(true);
	P->SetClosed(false);
	EXPECT_EQ(P->GetEndType(), EVessa2DLineRenderer_EndType::Cap);
}

TEST_F(VessaPathLine, ClosedPathsWrapAndOpenPathsContinueStraight)
{
	UVessaPath* P = MakeVisual<UVessaPath>(200.0f, 200.0f);
	P->SetCurveType(EVessaPathCurve::Linear);
	P->SetPoints({FVector2D(0, 0), FVector2D(2.5, 0), FVector2D(2.5, 2.5), FVector2D(0, 2.5)});
	P->SetClosed(true);
	ASSERT_FLOAT_EQ(P->GetLength(), 10.0f);
	FVector2D Point, Direction;
	// The closed square has sides of 2.5 and a length of 10, so 12 wraps round to 2, on the first
	// side.
	P->GetPointAtDistance(12.0f, Point, Direction);
	EXPECT_NEAR(Point.X, 2.0, 1e-5);
	EXPECT_NEAR(Point.Y, 0.0, 1e-5);
	P->GetPointAtDistance(-3.0f, Point, Direction);
	EXPECT_NEAR(Point.X, 0.5, 1e-5) << "at 7: two units along the top edge back";
	EXPECT_NEAR(Point.Y, 2.5, 1e-5);
	// At a shared sample the two segments' directions are averaged.
	P->GetPointAtDistance(2.5f, Point, Direction);
	// The incoming (1, 0) and outgoing (0, 1) average to the diagonal, at unit length.
	EXPECT_NEAR(Direction.X, std::sqrt(0.5), 1e-5);
	EXPECT_NEAR(Direction.Y, std::sqrt(0.5), 1e-5);
	P->GetPointAtDistance(1.25f, Point, Direction);
	EXPECT_NEAR(Direction.X, 1.0, 1e-6) << "halfway: the segment's own";

	P->SetClosed(false);
	P->GetPointAtDistance(-2.0f, Point, Direction);
	EXPECT_NEAR(Point.X, -2.0, 1e-5);
	// Open, the path loses its closing side and is 7.5 long. Distance 8.5 is one unit beyond (0,
	// 2.5), heading towards -X.
	P->GetPointAtDistance(P->GetLength() + 1.0f, Point, Direction);
	EXPECT_NEAR(Point.X, -1.0, 1e-5) << "on past the last point along the top edge";
	EXPECT_NEAR(Point.Y, 2.5, 1e-5);
}

TEST_F(VessaPathLine, SamplerEdgeCases)
{
	FVessaPathSampler S;
	FVector2f Point, Direction;
	// A single point gives no curve at all; sampling then falls back to the origin and a direction
	// of +X.
	S.BuildFromPoints({FVector2f(3.0f, 4.0f)}, false);
	EXPECT_EQ(S.Samples.Num(), 0);
	EXPECT_EQ(S.GetLength(), 0.0f);
	S.SampleAt(5.0f, Point, Direction);
	ExpectNear(Point, FVector2f(0.0f, 0.0f), "empty");
	ExpectNear(Direction, FVector2f(1.0f, 0.0f), "empty");

	S.BuildFromPoints({FVector2f(3.0f, 4.0f), FVector2f(3.0f, 4.0f)}, false);
	S.SampleAt(5.0f, Point, Direction);
	ExpectNear(Point, FVector2f(3.0f, 4.0f), "all samples coincide");

	S.BuildFromPoints({FVector2f(0.0f, 0.0f), FVector2f(1.0f, 0.0f)}, true);
	EXPECT_FALSE(S.bClosed) << "two points cannot close";
	EXPECT_EQ(S.CumulativeLengths.Num(), 2);

	// A circle of radius 10 starting at +Z, clockwise towards +Y.
	S.Reset();
	S.bCircle = true;
	S.Radius = 10.0f;
	S.SweepAngle = 180.0f;
	// An arc's length is its radius times the sweep in radians, here half a turn.
	EXPECT_NEAR(S.GetLength(), 10.0f * 3.14159265f, 1e-4f);
	S.SampleAt(0.0f, Point, Direction);
	ExpectNear(Point, FVector2f(0.0f, 10.0f), "arc start");
	ExpectNear(Direction, FVector2f(1.0f, 0.0f), "arc start");
	S.SampleAt(-5.0f, Point, Direction);
	ExpectNear(Point, FVector2f(-5.0f, 10.0f), "before the arc: straight on");
}
