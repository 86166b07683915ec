/*
 * Maps a distance along a polyline or a circular arc to a point and a unit direction.
 * BuildFromPoints stores running lengths beside the samples, and SampleAt searches them for the
 * edge that holds the distance. Arc mode skips the samples and computes from centre, radius and
 * angles. Distances beyond an open end continue in a straight line, while on a closed shape they
 * wrap.
 */
#include "Extensions/2DLineRenderer/VessaPathSampler.h"

#include <cmath>

namespace
{
constexpr float Pi = 3.14159265358979323846f;

// A unit vector; a vanishing one counts as pointing along +Y (the widget plane's x).
FVector2f UnitOrForward(const FVector2f& D)
{
	const float SizeSquared = D.X * D.X + D.Y * D.Y;
	FVector2f Out = SizeSquared <= 1e-8f ? FVector2f(0.0f, 0.0f) : D / std::sqrt(SizeSquared);
	if (std::fabs(Out.X) <= 1e-4f && std::fabs(Out.Y) <= 1e-4f)
	{
		Out = FVector2f(1.0f, 0.0f);
	}
	return Out;
}

FVector2f Direction(const FVector2f& From, const FVector2f& To)
{
	return UnitOrForward(To - From);
}
}

void FVessaPathSampler::Reset()
{
	Samples.Reset();
	CumulativeLengths.Reset();
	bClosed = false;
	bCircle = false;
	Radius = 0.0f;
}

void FVessaPathSampler::BuildFromPoints(const TArray<FVector2f>& InPoints, bool bInClosed)
{
	Reset();
	if (InPoints.Num() <= 1)
	{
		return;
	}
	Samples = InPoints;
	bClosed = bInClosed && Samples.Num() > 2;
	CumulativeLengths.Reserve(Samples.Num() + 1);
	float Total = 0.0f;
	CumulativeLengths.Add(0.0f);
	for (int32 i = 1; i < Samples.Num(); ++i)
	{
		Total += (Samples[i] - Samples[i - 1]).Size();
		CumulativeLengths.Add(Total);
	}
	// The closing edge gets an entry of its own, so a closed path of M samples has M + 1 lengths
	// and the last is the full perimeter.
	if (bClosed)
	{
		CumulativeLengths.Add(Total + (Samples[0] - Samples.Last()).Size());
	}
}

float FVessaPathSampler::GetLength() const
{
	if (bCircle)
	{
		return SweepAngle * Radius * Pi / 180.0f;
	}
	return CumulativeLengths.Num() > 0 ? CumulativeLengths.Last() : 0.0f;
}

void FVessaPathSampler::SampleAt(float X, FVector2f& OutPoint, FVector2f& OutDirection) const
{
	const float L = GetLength();
	// The negated test also catches a NaN length, which would otherwise reach the divisions below.
	if (!(L > 0.0f))
	{
		OutPoint = bCircle ? Centre : (Samples.Num() > 0 ? Samples[0] : FVector2f(0.0f, 0.0f));
		OutDirection = FVector2f(1.0f, 0.0f);
		return;
	}
	if (bClosed)
	{
		// fmod keeps the sign of X, hence the correction: with L = 10, X = -3 stays -3 and then
		// becomes 7.
		X = std::fmod(X, L);
		if (X < 0.0f)
		{
			X += L;
		}
	}
	if (bCircle)
	{
		const float S = bClockwise ? 1.0f : -1.0f;
		// Distance over radius is the swept angle in radians. Angle zero points along the second
		// axis because the position uses (sin, cos), and S flips the travel direction.
		const float Theta = FMath::Clamp(X, 0.0f, L) * S / FMath::Max(Radius, 1e-4f) + StartAngle * Pi / 180.0f;
		OutDirection = FVector2f(S * std::cos(Theta), -S * std::sin(Theta));
		OutPoint = Centre + Radius * FVector2f(std::sin(Theta), std::cos(Theta));
		if (X < 0.0f)
		{
			OutPoint += OutDirection * X;
		}
		else if (X > L)
		{
			OutPoint += OutDirection * (X - L);
		}
		return;
	}
	const int32 M = Samples.Num();
	const int32 E = bClosed ? M : M - 1;
	if (X <= 0.0f)
	{
		OutDirection = Direction(Samples[0], Samples[1 % M]);
		OutPoint = Samples[0] + OutDirection * X;
		return;
	}
	if (X >= L)
	{
		const FVector2f& End = Samples[E % M];
		OutDirection = Direction(Samples[(E - 1) % M], End);
		OutPoint = End + OutDirection * (X - L);
		return;
	}
	// The search keeps CumulativeLengths[Lo] <= X < CumulativeLengths[Hi]. Repeated points are
	// stepped over: for lengths 0, 3, 3, 8 and X = 3 it ends at Lo = 2, an edge with real length.
	int32 Lo = 0;
	int32 Hi = E;
	while (Hi - Lo > 1)
	{
		const int32 Mid = (Lo + Hi) / 2;
		if (X >= CumulativeLengths[Mid])
		{
			Lo = Mid;
		}
		else
		{
			Hi = Mid;
		}
	}
	const FVector2f& A = Samples[Lo % M];
	const FVector2f& B = Samples[(Lo + 1) % M];
	const float Span = CumulativeLengths[Lo + 1] - CumulativeLengths[Lo];
	const float H = Span > 0.0f ? (X - CumulativeLengths[Lo]) / Span : 0.0f;
	OutPoint = A + (B - A) * H;
	const FVector2f C = Direction(A, B);
	// Directions blend across corners. At the end of one edge and the start of the next, both
	// formulas give the halfway mix of the two edge directions, so the heading doesn't jump there;
	// mid-edge it equals the edge's own direction.
	if (H < 0.5f && (bClosed || Lo >= 1))
	{
		const FVector2f P = Direction(Samples[(Lo - 1 + M) % M], A);
		OutDirection = UnitOrForward(P + (C - P) * (H + 0.5f));
	}
	else if (H > 0.5f && (bClosed || Lo + 1 < E))
	{
		const FVector2f Q = Direction(B, Samples[(Lo + 2) % M]);
		OutDirection = UnitOrForward(C + (Q - C) * (H - 0.5f));
	}
	else
	{
		OutDirection = C;
	}
}
