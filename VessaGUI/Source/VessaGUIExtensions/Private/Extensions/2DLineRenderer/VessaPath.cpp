/*
 * Turns a list of control points into a polyline that serves both drawing and distance queries.
 * Setters that alter the curve go through CurveChanged, which flags the sampler as stale, and the
 * rebuild waits until GetSampler is next called. CalculatePoints and the distance queries read
 * that one sampler, so the drawn line and the measured one share the same samples.
 */
#include "Extensions/2DLineRenderer/VessaPath.h"

UVessaPath::UVessaPath()
{
	LineWidth = 4.0f;
	EndType = EVessa2DLineRenderer_EndType::Cap;
}

void UVessaPath::CurveChanged()
{
	bSamplerDirty = true;
	MarkVerticesDirty(true, true, true, true);
	OnPathChanged.Broadcast();
}

void UVessaPath::SetPoints(const TArray<FVector2D>& Value)
{
	Points = Value;
	CurveChanged();
}

void UVessaPath::SetPoint(int32 InIndex, const FVector2D& InPoint)
{
	if (!Points.IsValidIndex(InIndex))
	{
		return;
	}
	Points[InIndex] = InPoint;
	CurveChanged();
}

void UVessaPath::SetCurveType(EVessaPathCurve Value)
{
	if (Curve != Value)
	{
		Curve = Value;
		CurveChanged();
	}
}

void UVessaPath::SetSegmentsPerSpan(int32 Value)
{
	// The result lies between 1 and MaxSegmentsPerSpan: 0 or a negative count becomes 1, which
	// draws straight spans even for a smooth curve.
	Value = FMath::Min(Value, MaxSegmentsPerSpan);
	if (Value < 2)
	{
		Value = 1;
	}
	if (SegmentsPerSpan != Value)
	{
		SegmentsPerSpan = Value;
		CurveChanged();
	}
}

void UVessaPath::SetClosed(bool Value)
{
	if (bClosed == Value)
	{
		return;
	}
	bClosed = Value;
	if (bClosed)
	{
		EndType = EVessa2DLineRenderer_EndType::ConnectStartAndEnd;
	}
	else if (EndType == EVessa2DLineRenderer_EndType::ConnectStartAndEnd)
	{
		EndType = EVessa2DLineRenderer_EndType::Cap;
	}
	CurveChanged();
}

void UVessaPath::SetDrawLine(bool Value)
{
	if (bDrawLine != Value)
	{
		bDrawLine = Value;
		MarkVerticesDirty(true, true, true, true);
	}
}

float UVessaPath::GetLength()
{
	return GetSampler().GetLength();
}

void UVessaPath::GetPointAtDistance(float InDistance, FVector2D& OutPoint, FVector2D& OutDirection)
{
	FVector2f Point, Direction;
	GetSampler().SampleAt(InDistance, Point, Direction);
	OutPoint = FVector2D(Point.X, Point.Y);
	OutDirection = FVector2D(Direction.X, Direction.Y);
}

const FVessaPathSampler& UVessaPath::GetSampler()
{
	if (bSamplerDirty)
	{
		bSamplerDirty = false;
		RebuildSampler();
	}
	return Sampler;
}

void UVessaPath::RebuildSampler()
{
	Sampler.Reset();
	const int32 N = Points.Num();
	if (N < 2)
	{
		return;
	}
	// Two points can't enclose anything, so a closed path of two is sampled as an open one.
	const bool bClosedCurve = bClosed && N > 2;
	const int32 Spans = bClosedCurve ? N : N - 1;
	int32 K = FMath::Min(SegmentsPerSpan, MaxSegmentsPerSpan);
	if (Curve != EVessaPathCurve::Smooth || K <= 1)
	{
		K = 1;
	}
	auto ControlPoint = [this, N, bClosedCurve](int32 Index) {
		// A closed curve wraps its neighbours and an open one repeats its end points. With N = 4,
		// index -1 becomes 3 when closed and 0 when open.
		const int32 I = bClosedCurve ? ((Index % N) + N) % N : FMath::Clamp(Index, 0, N - 1);
		return FVector2f(float(Points[I].X), float(Points[I].Y));
	};
	TArray<FVector2f> Samples;
	Samples.Reserve(Spans * K + 1);
	for (int32 i = 0; i < Spans; ++i)
	{
		if (K == 1)
		{
			Samples.Add(ControlPoint(i));
			continue;
		}
		const FVector2f A = ControlPoint(i - 1), B = ControlPoint(i), C = ControlPoint(i + 1), D = ControlPoint(i + 2);
		const float Step = 1.0f / float(K);
		for (int32 j = 0; j < K; ++j)
		{
			const float T = float(j) * Step;
			const float T2 = T * T;
			const float T3 = T2 * T;
			// Uniform Catmull-Rom: T = 0 gives B and T = 1 would give C. Each span therefore adds
			// its start but not its end, which the next span supplies.
			Samples.Add(0.5f * (2.0f * B + (C - A) * T + (2.0f * A - 5.0f * B + 4.0f * C - D) * T2 + (3.0f * B - A - 3.0f * C + D) * T3));
		}
	}
	// An open curve has no next span to supply the last point; a closed one returns to its first
	// sample through the sampler's closing edge.
	if (!bClosedCurve)
	{
		Samples.Add(ControlPoint(N - 1));
	}
	Sampler.BuildFromPoints(Samples, bClosedCurve);
}

void UVessaPath::CalculatePoints()
{
	const FVessaPathSampler& Current = GetSampler();
	CurrentPointArray.Reset();
	// With drawing off the array stays empty, yet the sampler is still built, so length queries
	// keep working.
	if (bDrawLine)
	{
		CurrentPointArray.Reserve(Current.Samples.Num());
		for (const FVector2f& S : Current.Samples)
		{
			CurrentPointArray.Add(FVector2D(S.X, S.Y));
		}
	}
}
