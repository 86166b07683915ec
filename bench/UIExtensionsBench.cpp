// A 1,000-point raw line with mitred joins and caps rebuilt with every stream dirty, beside the
// floor: a plain loop writing the same 2,004 vertices and 6,006 indices from precomputed unit
// normals. Both report vertices per second.
#include "Extensions/2DLineRenderer/Vessa2DLineRaw.h"
#include "UObject/UObjectGlobals.h"
#include "Visuals/VessaUIGeometry.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Both benchmarks draw the same zigzag line and share PointCount, so changing it resizes them
// together. One hands the points to a line object once and times only the rebuild of its geometry;
// the other works out its normals before timing and then only fills arrays. Each keeps a single
// FVessaUIGeometry across its iterations. The two rates compare like with like only while the
// floor's counts match what the line object writes.
constexpr int32 PointCount = 1000;

// A zigzag, so that every join mitres.
TArray<FVector2D> ZigzagPoints()
{
	TArray<FVector2D> Points;
	Points.Reserve(PointCount);
	for (int32 i = 0; i < PointCount; ++i)
	{
		// Even points lie at Y = -3 and odd ones at 3, so point 3 is (12, 3). The steady step in X
		// keeps points from coinciding.
		Points.Add(FVector2D(double(i) * 4.0, (i & 1) ? 3.0 : -3.0));
	}
	return Points;
}

void BM_Line2DRawRebuild(benchmark::State& State)
{
	UVessa2DLineRaw* Line = NewObject<UVessa2DLineRaw>(GetTransientPackage());
	// Rooting keeps the garbage collector from taking the line while only this local pointer
	// refers to it.
	Line->AddToRoot();
	Line->SetEndType(EVessa2DLineRenderer_EndType::Cap);
	Line->SetPoints(ZigzagPoints());
	FVessaUIGeometry Geometry;
	for (auto _ : State)
	{
		Line->OnUpdateGeometry(Geometry, true, true, true, true);
		benchmark::DoNotOptimize(Geometry.LocalVertices.GetData());
		benchmark::ClobberMemory();
	}
	// The count is per iteration; the flag multiplies it by the iterations and divides by the
	// time. It is read after the loop, once the geometry has been filled.
	State.counters["vertices/s"] = benchmark::Counter(double(Geometry.LocalVertices.Num()), benchmark::Counter::kIsIterationInvariantRate);
	Line->RemoveFromRoot();
}
BENCHMARK(BM_Line2DRawRebuild);

// The floor: the same counts written from normals worked out before the loop.
void BM_Line2DFloor(benchmark::State& State)
{
	const TArray<FVector2D> Points = ZigzagPoints();
	TArray<FVector2f> Normals;
	Normals.SetNum(PointCount);
	for (int32 i = 0; i < PointCount; ++i)
	{
		// The clamped indices give end points a one-sided difference and the rest a central one.
		// Point 0 gets (4, 6) and the normal (0.83, -0.55); inner points get (8, 0) and the normal
		// (0, -1). X always grows, so Size is never zero.
		const FVector2D D = Points[FMath::Min(i + 1, PointCount - 1)] - Points[FMath::Max(i - 1, 0)];
		const double Size = std::sqrt(D.X * D.X + D.Y * D.Y);
		Normals[i] = FVector2f(float(D.Y / Size), float(-D.X / Size));
	}
	// Two vertices per point and six indices per segment, plus four and twelve for the caps: 2,004
	// and 6,006.
	const int32 Vertices = 2 * PointCount + 4;
	const int32 Indices = 6 * (PointCount - 1) + 12;
	FVessaUIGeometry Geometry;
	for (auto _ : State)
	{
		Geometry.LocalVertices.SetNum(Vertices);
		Geometry.VertexAttributes.SetNum(Vertices);
		Geometry.Indices.SetNum(Indices);
		for (int32 i = 0; i < PointCount; ++i)
		{
			const FVector2f P(float(Points[i].X), float(Points[i].Y));
			const FVector2f N = Normals[i] * 5.0f;
			Geometry.LocalVertices[2 * i].Position = FVector3f(0.0f, P.X + N.X, P.Y + N.Y);
			Geometry.LocalVertices[2 * i + 1].Position = FVector3f(0.0f, P.X - N.X, P.Y - N.Y);
			Geometry.VertexAttributes[2 * i].UV0 = FVector2f(0.0f, 0.5f);
			Geometry.VertexAttributes[2 * i + 1].UV0 = FVector2f(1.0f, 0.5f);
		}
		// The cap vertices are written only to match the count, so they all sit at the origin.
		for (int32 i = 2 * PointCount; i < Vertices; ++i)
		{
			Geometry.LocalVertices[i].Position = FVector3f(0.0f, 0.0f, 0.0f);
		}
		for (FVessaUIVertexAttribute& A : Geometry.VertexAttributes)
		{
			A.Color = FColor(255, 255, 255, 255);
		}
		int32 W = 0;
		for (int32 j = 0; j < PointCount - 1; ++j)
		{
			// Segment 1 has B = 2 and writes 2, 4, 5 and 2, 5, 3. The additions are done in int,
			// hence the casts back; the largest index is 1,999, well within 16 bits.
			const uint16 B = uint16(2 * j);
			Geometry.Indices[W++] = B;
			Geometry.Indices[W++] = uint16(B + 2);
			Geometry.Indices[W++] = uint16(B + 3);
			Geometry.Indices[W++] = B;
			Geometry.Indices[W++] = uint16(B + 3);
			Geometry.Indices[W++] = uint16(B + 1);
		}
		// The remaining twelve indices are all 0, giving triangles without area that still cost
		// their writes.
		while (W < Indices)
		{
			Geometry.Indices[W++] = 0;
		}
		benchmark::DoNotOptimize(Geometry.LocalVertices.GetData());
		benchmark::ClobberMemory();
	}
	State.counters["vertices/s"] = benchmark::Counter(double(Vertices), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Line2DFloor);
}

BENCHMARK_MAIN();
