#include "Extensions/2DLineRenderer/VessaPolygonLine.h"
#include "Extensions/2DLineRenderer/VessaRing.h"
#include "VessaExtensionsTestWorld.h"

#include <cmath>

using VessaExtensionsTests::FExtensionsWorld;

namespace
{
class VessaPolygonLineAndRing : public FExtensionsWorld
{
protected:
	static FVector2D OnEllipse(double Degrees, double HalfWidth, double HalfHeight)
	{
		const double R = Degrees * 3.14159265358979323846 / 180.0;
		return FVector2D(std::cos(R) * HalfWidth, std::sin(R) * HalfHeight);
	}
	static void ExpectPoints(const TArray<FVector2D>& Actual, const TArray<FVector2D>& Expected)
	{
		ASSERT_EQ(Actual.Num(), Expected.Num());
		for (int32 i = 0; i < Expected.Num(); ++i)
		{
			EXPECT_NEAR(Actual[i].X, Expected[i].X, 1e-3) << i;
			EXPECT_NEAR(Actual[i].Y, Expected[i].Y, 1e-3) << i;
		}
	}
};
}

TEST_F(VessaPolygonLineAndRing, DefaultPolygonLineIsAClosedTriangle)
{
	UVessaPolygonLine* P = MakeVisual<UVessaPolygonLine>(200.0f, 100.0f);
	EXPECT_EQ(P->GetEndType(), EVessa2DLineRenderer_EndType::ConnectStartAndEnd);
	const FVessaUIGeometry& G = Built(P);
	ExpectPoints(P->GetCalcaultedPointArray(), {OnEllipse(0, 100, 50), OnEllipse(120, 100, 50), OnEllipse(240, 100, 50)});
	EXPECT_EQ(G.LocalVertices.Num(), 6);
	EXPECT_EQ(G.Indices.Num(), 18) << "three segments, the last one closing";
}

TEST_F(VessaPolygonLineAndRing, SidesStayAboveTheMinimumAndOpenArcsStartAtTheCentre)
{
	UVessaPolygonLine* P = MakeVisual<UVessaPolygonLine>(200.0f, 200.0f);
	P->SetSides(2);
	EXPECT_EQ(P->GetSides(), 3);
	P->SetFullCycle(false);
	P->SetEndAngle(90.0f);
	Built(P);
	ExpectPoints(P->GetCalcaultedPointArray(),
		{FVector2D(0, 0), OnEllipse(0, 100, 100), OnEllipse(30, 100, 100), OnEllipse(60, 100, 100), OnEllipse(90, 100, 100)});
	EXPECT_EQ(P->GetVertexOffsetArray().Num(), 4);

	// The wrong number of factors is ignored; the right number scales the arc vertices.
	P->SetVertexOffsetArray({2.0f});
	EXPECT_EQ(P->GetVertexOffsetArray().Num(), 4);
	P->SetVertexOffsetArray({1.0f, 0.5f, 1.0f, 1.0f});
	Built(P);
	EXPECT_NEAR(P->GetCalcaultedPointArray()[2].Size(), 50.0, 1e-3);

	// The current value does nothing even below the minimum of a full cycle.
	P->SetSides(1);
	EXPECT_EQ(P->GetSides(), 1);
	P->SetSides(1);
	EXPECT_EQ(P->GetSides(), 1);

	// An open polygon line with cut ends stands its first vertices across the tangent at the
	// start angle, not across the chord to the first arc vertex.
	P->SetEndType(EVessa2DLineRenderer_EndType::None);
	P->SetStartAngle(0.0f);
	const FVessaUIGeometry& G = Built(P);
	EXPECT_NEAR(At(G, 0).X, 5.0, 1e-4);
	EXPECT_NEAR(At(G, 0).Y, 0.0, 1e-4);
}

TEST_F(VessaPolygonLineAndRing, RingPointsAndSegments)
{
	UVessaRing* R = MakeVisual<UVessaRing>(200.0f, 100.0f);
	EXPECT_EQ(R->GetEndType(), EVessa2DLineRenderer_EndType::Cap);
	Built(R);
	EXPECT_EQ(R->GetCalcaultedPointArray().Num(), 14);
	R->SetSegment(-1);
	EXPECT_EQ(R->GetSegment(), 0);
	R->SetStartAngle(180.0f);
	R->SetEndAngle(0.0f);
	const FVessaUIGeometry& G = Built(R);
	ExpectPoints(R->GetCalcaultedPointArray(), {OnEllipse(180, 100, 50), OnEllipse(0, 100, 50)});
	// Running towards falling angle, the end directions still point towards growing angle: at
	// 180 degrees that is -Z, whose right-hand side is -Y.
	EXPECT_NEAR(At(G, 0).X, -105.0, 1e-3);
	EXPECT_NEAR(At(G, 2).X, 105.0, 1e-3) << "at 0 degrees the direction is +Z";
}
