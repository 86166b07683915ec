#include "Msdf/MsdfGenerator.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <cmath>

using namespace msdf;

namespace
{
// A closed polygon; clockwise (y up) points make an outer contour.
void AddPolygon(Shape& S, std::initializer_list<Vector2> Points)
{
	Contour& C = S.addContour();
	const std::vector<Vector2> P(Points);
	for (size_t I = 0; I < P.size(); ++I)
	{
		C.addEdge(std::make_unique<LinearSegment>(P[I], P[(I + 1) % P.size()]));
	}
}

Shape Square(double X0, double Y0, double X1, double Y1)
{
	Shape S;
	AddPolygon(S, {{X0, Y0}, {X0, Y1}, {X1, Y1}, {X1, Y0}});
	return S;
}

// A circle of four cubic quarters, clockwise with y up.
Shape Circle(double Cx, double Cy, double R)
{
	Shape S;
	Contour& C = S.addContour();
	const double K = 0.5522847498 * R;
	C.addEdge(std::make_unique<CubicSegment>(Vector2(Cx - R, Cy), Vector2(Cx - R, Cy + K), Vector2(Cx - K, Cy + R), Vector2(Cx, Cy + R)));
	C.addEdge(std::make_unique<CubicSegment>(Vector2(Cx, Cy + R), Vector2(Cx + K, Cy + R), Vector2(Cx + R, Cy + K), Vector2(Cx + R, Cy)));
	C.addEdge(std::make_unique<CubicSegment>(Vector2(Cx + R, Cy), Vector2(Cx + R, Cy - K), Vector2(Cx + K, Cy - R), Vector2(Cx, Cy - R)));
	C.addEdge(std::make_unique<CubicSegment>(Vector2(Cx, Cy - R), Vector2(Cx - K, Cy - R), Vector2(Cx - R, Cy - K), Vector2(Cx - R, Cy)));
	return S;
}

int BitCount(int V)
{
	int N = 0;
	for (; V; V &= V - 1)
	{
		++N;
	}
	return N;
}

// At every corner sharper than the threshold, the two edges share exactly one channel.
void ExpectCornersShareOneChannel(const Shape& S, double AngleThreshold)
{
	const double CrossThreshold = std::sin(AngleThreshold);
	for (const Contour& C : S.contours)
	{
		for (size_t I = 0; I < C.edges.size(); ++I)
		{
			const EdgeSegment& Previous = *C.edges[(I + C.edges.size() - 1) % C.edges.size()];
			const EdgeSegment& Next = *C.edges[I];
			EXPECT_NE(Next.color, BLACK);
			const Vector2 A = Previous.direction(1.0).normalize();
			const Vector2 B = Next.direction(0.0).normalize();
			if (dot(A, B) <= 0.0 || std::fabs(cross(A, B)) > CrossThreshold)
			{
				EXPECT_EQ(BitCount(Previous.color & Next.color), 1) << "corner before edge " << I;
			}
		}
	}
}
}

TEST(MsdfShape, EdgesMeasureSignedDistanceInsidePositive)
{
	const Shape S = Square(0, 0, 10, 10);
	struct FCase
	{
		Vector2 P;
		double Expected;
	};
	for (const FCase& Case : {FCase{{5, 5}, 5.0}, FCase{{1, 5}, 1.0}, FCase{{-2, 5}, -2.0}, FCase{{13, 14}, -5.0}, FCase{{5, 9.5}, 0.5}})
	{
		EXPECT_NEAR(shapeTrueDistance(S, Case.P).distance, Case.Expected, 1e-9) << Case.P.x << "," << Case.P.y;
	}
	// The same for the curved edges of a circle: the distance to the centre is the radius.
	const Shape Round = Circle(0, 0, 10);
	EXPECT_NEAR(shapeTrueDistance(Round, Vector2(0, 0)).distance, 10.0, 0.01);
	EXPECT_NEAR(shapeTrueDistance(Round, Vector2(0, 15)).distance, -5.0, 0.01);
	EXPECT_NEAR(shapeTrueDistance(Round, Vector2(7.0710678, 7.0710678)).distance, 0.0, 0.01);

	// Quadratic: nearest point on a parabola-like arc, and the param beyond an end.
	const QuadraticSegment Q(Vector2(0, 0), Vector2(5, 10), Vector2(10, 0));
	double Param = 0;
	const SignedDistance Apex = Q.signedDistance(Vector2(5, 8), Param);
	EXPECT_NEAR(Param, 0.5, 1e-9);
	EXPECT_NEAR(std::fabs(Apex.distance), 3.0, 1e-9);
	Q.signedDistance(Vector2(-5, -5), Param);
	EXPECT_LT(Param, 0.0);

	// Ties: the nearer of two equal distances is the one met squarely.
	EXPECT_TRUE(SignedDistance(1.0, 0.0) < SignedDistance(-1.0, 0.5));
	EXPECT_TRUE(SignedDistance(-0.5, 0.9) < SignedDistance(1.0, 0.0));
}

TEST(MsdfShape, SplitsAndBoundsFollowTheCurve)
{
	const CubicSegment C(Vector2(0, 0), Vector2(0, 10), Vector2(10, -10), Vector2(10, 0));
	std::unique_ptr<EdgeSegment> A, B, D;
	C.splitInThirds(A, B, D);
	for (double T : {0.0, 0.25, 0.5, 1.0})
	{
		const Vector2 OnA = A->point(T), OnC = C.point(T / 3.0);
		EXPECT_NEAR(OnA.x, OnC.x, 1e-9);
		EXPECT_NEAR(OnA.y, OnC.y, 1e-9);
		const Vector2 OnD = D->point(T), OnC2 = C.point(2.0 / 3.0 + T / 3.0);
		EXPECT_NEAR(OnD.y, OnC2.y, 1e-9);
	}
	EXPECT_EQ(B->point(0.0).x, A->point(1.0).x);
	Bounds Box = Bounds::Empty();
	C.bound(Box);
	EXPECT_NEAR(Box.t, C.point(0.2113248654).y, 1e-6);
	EXPECT_GT(Box.t, 2.0);
	EXPECT_LT(Box.b, -2.0);

	// An S-shaped cubic crosses its middle line three times, alternating direction.
	double X[3];
	int Dy[3];
	const int Count = C.scanlineIntersections(X, Dy, 0.5);
	ASSERT_EQ(Count, 2);
	const CubicSegment S3(Vector2(0, -10), Vector2(0, 30), Vector2(10, -30), Vector2(10, 10));
	ASSERT_EQ(S3.scanlineIntersections(X, Dy, 0.0), 3);
	EXPECT_EQ(Dy[0] + Dy[1] + Dy[2], 1);
	for (int I = 0; I < 3; ++I)
	{
		EXPECT_GE(X[I], 0.0);
		EXPECT_LE(X[I], 10.0);
	}
}

TEST(MsdfShape, OrientationVotesFixReversedContoursAndKeepHoles)
{
	// An outer contour stored counter-clockwise around a clockwise hole: both are wrong.
	Shape S;
	AddPolygon(S, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
	AddPolygon(S, {{3, 3}, {3, 7}, {7, 7}, {7, 3}});
	EXPECT_EQ(S.contours[0].winding(), -1);
	EXPECT_EQ(S.contours[1].winding(), 1);
	S.orientContours();
	EXPECT_EQ(S.contours[0].winding(), 1);
	EXPECT_EQ(S.contours[1].winding(), -1);
	EXPECT_TRUE(S.validate());
	// Non-zero fill: the ring is filled, the hole and the outside are not.
	const std::vector<Shape::Crossing> Line = S.scanline(5.0);
	ASSERT_EQ(Line.size(), 4u);
	EXPECT_TRUE(Shape::filledAt(Line, 1.0));
	EXPECT_FALSE(Shape::filledAt(Line, 5.0));
	EXPECT_TRUE(Shape::filledAt(Line, 9.0));
	EXPECT_FALSE(Shape::filledAt(Line, 11.0));
}

TEST(MsdfShape, NormalizeSplitsLoneEdgesAndTurnsHeadOnCurvesApart)
{
	Shape Lone;
	Contour& C = Lone.addContour();
	C.addEdge(std::make_unique<CubicSegment>(Vector2(0, 0), Vector2(-10, 20), Vector2(20, 20), Vector2(0, 0)));
	Lone.normalize();
	ASSERT_EQ(Lone.contours[0].edges.size(), 3u);
	EXPECT_TRUE(Lone.validate());

	// Two quadratics leaving one point the way the other arrived: a cusp.
	Shape Cusp;
	Contour& K = Cusp.addContour();
	K.addEdge(std::make_unique<QuadraticSegment>(Vector2(0, 0), Vector2(5, 0), Vector2(10, 5)));
	K.addEdge(std::make_unique<QuadraticSegment>(Vector2(10, 5), Vector2(5, 0), Vector2(0, 0)));
	const Vector2 Before = K.edges[0]->direction(1.0).normalize();
	EXPECT_LT(dot(Before, K.edges[1]->direction(0.0).normalize()), -0.99999);
	Cusp.normalize();
	const Vector2 In = Cusp.contours[0].edges[0]->direction(1.0).normalize();
	const Vector2 Out = Cusp.contours[0].edges[1]->direction(0.0).normalize();
	EXPECT_GT(std::fabs(cross(In, Out)), 1e-4);
	EXPECT_TRUE(Cusp.validate());
}

TEST(MsdfEdgeColoring, EveryCornerSharesExactlyOneChannel)
{
	const double Threshold = 3.0;
	Shape Squares = Square(0, 0, 10, 10);
	edgeColoringInkTrap(Squares, Threshold, 0);
	ExpectCornersShareOneChannel(Squares, Threshold);

	// One corner on a smooth contour (a teardrop) and a contour of a single edge.
	Shape Tear;
	Contour& T = Tear.addContour();
	T.addEdge(std::make_unique<CubicSegment>(Vector2(0, 0), Vector2(-10, 20), Vector2(20, 20), Vector2(0, 0)));
	edgeColoringInkTrap(Tear, Threshold, 0);
	ExpectCornersShareOneChannel(Tear, Threshold);
	EXPECT_GE(Tear.contours[0].edges.size(), 3u);

	// A notch with two close corners (an ink trap) among long sides, for several seeds.
	for (unsigned long long Seed : {0ull, 1ull, 7ull, 12345ull})
	{
		Shape Trap;
		AddPolygon(Trap, {{0, 0}, {0, 40}, {18, 40}, {20, 38}, {22, 40}, {40, 40}, {40, 0}});
		edgeColoringInkTrap(Trap, Threshold, Seed);
		ExpectCornersShareOneChannel(Trap, Threshold);
	}

	// A smooth contour takes one colour throughout.
	Shape Round = Circle(0, 0, 10);
	edgeColoringInkTrap(Round, Threshold, 0);
	for (const auto& Edge : Round.contours[0].edges)
	{
		EXPECT_EQ(Edge->color, Round.contours[0].edges[0]->color);
	}
}

TEST(MsdfGenerator, FieldsReadInsideAboveHalfAndKeepCornersSharp)
{
	// A square of 20 units drawn into 32 x 32 pixels, one unit per pixel, range 8.
	Shape S = Square(6, 6, 26, 26);
	edgeColoringInkTrap(S, 3.0, 0);
	Bitmap4 Field;
	Field.resize(32, 32);
	Projection P;
	std::vector<uint8_t> Mask;
	ErrorCorrectionConfig Config;
	Config.buffer = &Mask;
	generateMTSDF(Field, S, P, 8.0, Config);
	EXPECT_EQ(Mask.size(), 32u * 32u);
	for (int Y = 0; Y < 32; ++Y)
	{
		for (int X = 0; X < 32; ++X)
		{
			const Vector2 Centre(X + 0.5, Y + 0.5);
			const double True = shapeTrueDistance(S, Centre).distance;
			const float* T = Field.at(X, Y);
			// The fourth channel is the true distance mapped by the range.
			EXPECT_NEAR(T[3], True / 8.0 + 0.5, 1e-5);
			const float M = median(T[0], T[1], T[2]);
			if (True > 0.25)
			{
				EXPECT_GT(M, 0.5f) << X << "," << Y;
			}
			else if (True < -0.25)
			{
				EXPECT_LT(M, 0.5f) << X << "," << Y;
			}
		}
	}
	// Beyond a corner, diagonally, the median keeps the corner square: it reads the distance to
	// the nearer side lines, not to the corner point.
	const float* Out = Field.at(28, 28);
	EXPECT_NEAR(median(Out[0], Out[1], Out[2]), 0.5f - 2.5f / 8.f, 0.02f);
	EXPECT_LT(Out[3], median(Out[0], Out[1], Out[2]));

	// With the Y axis inverted the same field comes out upside down.
	Shape Flipped = Square(6, 6, 26, 26);
	edgeColoringInkTrap(Flipped, 3.0, 0);
	Flipped.inverseYAxis = true;
	Bitmap4 Upside;
	Upside.resize(32, 32);
	generateMTSDF(Upside, Flipped, P, 8.0, Config);
	EXPECT_FLOAT_EQ(Upside.at(3, 31 - 5)[3], Field.at(3, 5)[3]);
}

TEST(MsdfGenerator, OverlappingContoursFillAsOne)
{
	// Two clockwise squares overlapping in the middle: the shared area is inside, and the edges
	// of one square that run inside the other make no false edge there.
	Shape S;
	AddPolygon(S, {{4, 4}, {4, 20}, {20, 20}, {20, 4}});
	AddPolygon(S, {{12, 12}, {12, 28}, {28, 28}, {28, 12}});
	edgeColoringInkTrap(S, 3.0, 0);
	Bitmap4 Field;
	Field.resize(32, 32);
	generateMTSDF(Field, S, Projection(), 8.0, ErrorCorrectionConfig());
	for (const Vector2 Inside : {Vector2(16, 16), Vector2(19.5, 16.5), Vector2(13.5, 14.5), Vector2(8, 8), Vector2(24, 24)})
	{
		const float* T = Field.at(int(Inside.x), int(Inside.y));
		EXPECT_GT(median(T[0], T[1], T[2]), 0.5f) << Inside.x << "," << Inside.y;
	}
	for (const Vector2 Outside : {Vector2(26, 6), Vector2(6, 26), Vector2(1, 1)})
	{
		const float* T = Field.at(int(Outside.x), int(Outside.y));
		EXPECT_LT(median(T[0], T[1], T[2]), 0.5f);
	}
}

TEST(MsdfImport, FreeTypeOutlinesBecomeClosedContours)
{
	// A triangle of lines and a contour with one conic and one cubic arc, in font units.
	FT_Vector Points[] = {{0, 0}, {0, 100}, {100, 0}, {200, 0}, {250, 100}, {300, 0}, {280, -50}, {220, -50}};
	char Tags[] = {FT_CURVE_TAG_ON, FT_CURVE_TAG_ON, FT_CURVE_TAG_ON, FT_CURVE_TAG_ON, FT_CURVE_TAG_CONIC, FT_CURVE_TAG_ON,
		FT_CURVE_TAG_CUBIC, FT_CURVE_TAG_CUBIC};
	short Contours[] = {2, 7};
	FT_Outline Outline{};
	Outline.n_contours = 2;
	Outline.n_points = 8;
	Outline.points = Points;
	Outline.tags = Tags;
	Outline.contours = Contours;
	Shape S;
	ASSERT_TRUE(importFreetypeOutline(S, &Outline));
	ASSERT_EQ(S.contours.size(), 2u);
	EXPECT_EQ(S.contours[0].edges.size(), 3u);
	ASSERT_EQ(S.contours[1].edges.size(), 2u);
	EXPECT_NE(dynamic_cast<QuadraticSegment*>(S.contours[1].edges[0].get()), nullptr);
	EXPECT_NE(dynamic_cast<CubicSegment*>(S.contours[1].edges[1].get()), nullptr);
	EXPECT_TRUE(S.validate());
	const Bounds Box = S.getBounds();
	EXPECT_EQ(Box.l, 0.0);
	EXPECT_EQ(Box.r, 300.0);
	EXPECT_EQ(Box.t, 100.0);
	EXPECT_LT(Box.b, 0.0);
}
