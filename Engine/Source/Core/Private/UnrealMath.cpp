#include "Math/IntPoint.h"
#include "Math/Plane.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"

#include <atomic>
#include <cstdlib>

namespace
{
// The platform's rand(): a linear congruential state whose bits 16..30 are the result. Shared by
// every thread; a lost race only repeats a value, it never corrupts the state.
std::atomic<uint32> GRandState{1};
}

int32 FMath::Rand()
{
	uint32 Old = GRandState.load(std::memory_order_relaxed);
	uint32 Next;
	do
	{
		Next = Old * 214013u + 2531011u;
	} while (!GRandState.compare_exchange_weak(Old, Next, std::memory_order_relaxed));
	return int32((Next >> 16) & 0x7fffu);
}

void FMath::RandInit(int32 Seed) { GRandState.store(uint32(Seed), std::memory_order_relaxed); }

FVector FMath::ComputeBaryCentric2D(const FVector& Point, const FVector& A, const FVector& B, const FVector& C)
{
	const FVector TriNorm = (B - A) ^ (C - A);
	// A degenerate triangle has no interior: all weight goes to A, so nothing is ever strictly
	// inside it and interpolation gives A's value rather than NaN. Small but real triangles are
	// fine, so the normal is made unit length without a tolerance.
	const double NormSquared = TriNorm.SizeSquared();
	if (!(NormSquared > 0.0) || !FMath::IsFinite(NormSquared))
	{
		return FVector(1.0, 0.0, 0.0);
	}
	const double InvNorm = 1.0 / std::sqrt(NormSquared);
	const FVector N = TriNorm * InvNorm;
	// Twice the triangle's area, and each sub-triangle's share of it.
	const double AreaABCInv = 1.0 / (N | TriNorm);
	const double AreaPBC = N | ((B - Point) ^ (C - Point));
	const double WeightA = AreaPBC * AreaABCInv;
	const double AreaPCA = N | ((C - Point) ^ (A - Point));
	const double WeightB = AreaPCA * AreaABCInv;
	return FVector(WeightA, WeightB, 1.0 - WeightA - WeightB);
}

FVector FMath::LinePlaneIntersection(const FVector& Point1, const FVector& Point2, const FVector& PlaneOrigin, const FVector& PlaneNormal)
{
	return Point1 + (Point2 - Point1) * (((PlaneOrigin - Point1) | PlaneNormal) / ((Point2 - Point1) | PlaneNormal));
}

FVector FMath::LinePlaneIntersection(const FVector& Point1, const FVector& Point2, const FPlane& Plane)
{
	return Point1 + (Point2 - Point1) * ((Plane.W - (Point1 | Plane)) / ((Point2 - Point1) | Plane));
}

FVector FMath::RayPlaneIntersection(const FVector& RayOrigin, const FVector& RayDirection, const FPlane& Plane)
{
	const FVector PlaneNormal = Plane.GetNormal();
	const FVector PlaneOrigin = PlaneNormal * Plane.W;
	const double Distance = ((PlaneOrigin - RayOrigin) | PlaneNormal) / (RayDirection | PlaneNormal);
	return RayOrigin + RayDirection * Distance;
}

bool FMath::SegmentPlaneIntersection(const FVector& StartPoint, const FVector& EndPoint, const FPlane& Plane, FVector& OutIntersectionPoint)
{
	const FVector SegmentDir = EndPoint - StartPoint;
	const double Denom = SegmentDir | Plane;
	// A segment parallel to the plane (or of no length) has no single crossing point. No tolerance:
	// the plane's normal need not be unit length, and tiny triangles give tiny products.
	if (Denom == 0.0)
	{
		return false;
	}
	const double T = (Plane.W - (StartPoint | Plane)) / Denom;
	if (!(T >= 0.0 && T <= 1.0))
	{
		return false;
	}
	OutIntersectionPoint = StartPoint + SegmentDir * T;
	return true;
}

bool FMath::SegmentTriangleIntersection(const FVector& StartPoint, const FVector& EndPoint, const FVector& A, const FVector& B, const FVector& C,
	FVector& OutIntersectPoint, FVector& OutTriangleNormal)
{
	const FVector BA = A - B;
	const FVector CB = B - C;
	const FVector TriNormal = BA ^ CB;
	if (!SegmentPlaneIntersection(StartPoint, EndPoint, FPlane(A, TriNormal), OutIntersectPoint))
	{
		return false;
	}
	// Strictly inside: a hit on an edge or a corner belongs to no triangle.
	const FVector BaryCentric = ComputeBaryCentric2D(OutIntersectPoint, A, B, C);
	if (BaryCentric.X > 0.0 && BaryCentric.Y > 0.0 && BaryCentric.Z > 0.0)
	{
		OutTriangleNormal = TriNormal.GetSafeNormal();
		return true;
	}
	return false;
}

namespace
{
// The integer after "Key=" (any case of the key, not part of a longer word), as strtol reads it.
bool ReadIntField(const FString& Source, TCHAR Key, int32& Out)
{
	const TCHAR* S = *Source;
	const int32 Len = Source.Len();
	for (int32 I = 0; I + 1 < Len; ++I)
	{
		const TCHAR C = S[I];
		const bool bKey = (C == Key || C == Key + ('a' - 'A')) && S[I + 1] == '=';
		const bool bStartsWord = I == 0 || !FChar::IsAlnum(S[I - 1]);
		if (!bKey || !bStartsWord) continue;
		int32 J = I + 2;
		while (J < Len && (S[J] == ' ' || S[J] == '\t')) ++J;
		bool bNegative = false;
		if (J < Len && (S[J] == '-' || S[J] == '+')) { bNegative = S[J] == '-'; ++J; }
		if (J >= Len || S[J] < '0' || S[J] > '9') return false;
		int64 Value = 0;
		while (J < Len && S[J] >= '0' && S[J] <= '9')
		{
			Value = Value * 10 + (S[J] - '0');
			if (Value > int64(INT32_MAX) + 1) return false;
			++J;
		}
		Value = bNegative ? -Value : Value;
		if (Value < INT32_MIN || Value > INT32_MAX) return false;
		Out = int32(Value);
		return true;
	}
	return false;
}
}

bool FIntPoint::InitFromString(const FString& InSourceString)
{
	int32 NewX = 0, NewY = 0;
	if (!ReadIntField(InSourceString, 'X', NewX) || !ReadIntField(InSourceString, 'Y', NewY))
	{
		return false;
	}
	X = NewX;
	Y = NewY;
	return true;
}
