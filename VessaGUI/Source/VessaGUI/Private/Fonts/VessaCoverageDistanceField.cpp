/*
 * Turns an 8-bit coverage image into a distance field whose value at the glyph's edge is about
 * half of 255. Seed gives texels on the edge a nearest edge point, Propagate hands those points
 * from neighbour to neighbour until nothing improves, and ToByte maps the distances to bytes.
 * WorkMemory must hold 3 * Width * Height floats: one squared distance and two coordinates per
 * texel. The outermost ring of texels is neither seeded nor reached, so it ends fully outside or
 * fully inside by its own coverage.
 */
#include "Fonts/VessaCoverageDistanceField.h"

#include <cmath>

namespace
{
constexpr float Sqrt2 = 1.4142137f;
// A squared distance larger than real ones, yet finite, so comparisons and the square root still
// work on it.
constexpr float Unreached = 1e37f;
constexpr int32 MaxIterations = 10;
constexpr float MinImprovement = 0.001f;

struct FCoverageField
{
	// Squared distances in texels, from each texel to its edge point in P.
	float* D;
	float* P; // x, y pairs
	int32 W;

	float& Dist(int32 X, int32 Y) const { return D[Y * W + X]; }
	float* Point(int32 X, int32 Y) const { return P + 2 * (Y * W + X); }
};

// Edge distance of a texel with coverage A along the unit gradient (Gx, Gy): the estimate of the
// anti-aliased Euclidean distance transform, which treats the edge as a straight line through the texel.
float EdgeDistance(float Gx, float Gy, float A)
{
	if (Gx == 0.0f || Gy == 0.0f)
	{
		return 0.5f - A;
	}
	const float G1 = FMath::Max(std::fabs(Gx), std::fabs(Gy));
	const float G2 = FMath::Min(std::fabs(Gx), std::fabs(Gy));
	// The coverage at which the edge line just reaches a texel corner; below it the covered part
	// is a triangle, hence the square root. On a diagonal G1 and G2 are both 0.707, A1 is 0.5 and
	// the linear middle case vanishes: a coverage of 0.125 gives 0.707 - 0.354 = 0.354 texels
	// outside.
	const float A1 = 0.5f * G2 / G1;
	if (A < A1)
	{
		return (G1 + G2) / 2.0f - std::sqrt(2.0f * G1 * G2 * A);
	}
	if (A < 1.0f - A1)
	{
		return (0.5f - A) * G1;
	}
	return std::sqrt(2.0f * G1 * G2 * (1.0f - A)) - (G1 + G2) / 2.0f;
}

void Seed(const FCoverageField& F, const uint8* C, int32 W, int32 H, int32 Stride)
{
	auto Cov = [&](int32 X, int32 Y) { return static_cast<float>(C[Y * Stride + X]); };
	for (int32 Y = 1; Y <= H - 2; ++Y)
	{
		for (int32 X = 1; X <= W - 2; ++X)
		{
			const uint8 Value = C[Y * Stride + X];
			if (Value == 255)
			{
				continue;
			}
			// An empty texel is seeded only beside a full one: there the edge runs between the
			// two, with no partly covered texel to carry it.
			if (Value == 0 && C[Y * Stride + X - 1] != 255 && C[Y * Stride + X + 1] != 255 && C[(Y - 1) * Stride + X] != 255
				&& C[(Y + 1) * Stride + X] != 255)
			{
				continue;
			}
			float Gx = (Cov(X + 1, Y - 1) + Sqrt2 * Cov(X + 1, Y) + Cov(X + 1, Y + 1))
				- (Cov(X - 1, Y - 1) + Sqrt2 * Cov(X - 1, Y) + Cov(X - 1, Y + 1));
			float Gy = (Cov(X - 1, Y + 1) + Sqrt2 * Cov(X, Y + 1) + Cov(X + 1, Y + 1))
				- (Cov(X - 1, Y - 1) + Sqrt2 * Cov(X, Y - 1) + Cov(X + 1, Y - 1));
			// Without a slope, as on a symmetric one-texel line, there is no direction to the
			// edge; the texel waits for its neighbours' points.
			if (std::fabs(Gx) < 0.001f && std::fabs(Gy) < 0.001f)
			{
				continue;
			}
			const float LengthSq = Gx * Gx + Gy * Gy;
			if (LengthSq > 0.0001f)
			{
				const float Length = std::sqrt(LengthSq);
				Gx /= Length;
				Gy /= Length;
			}
			const float Dd = EdgeDistance(Gx, Gy, static_cast<float>(Value) / 255.0f);
			float* Pt = F.Point(X, Y);
			// The gradient points towards higher coverage and Dd is positive outside, so the point
			// lands on the edge from either side. Coverage 0.25 at X = 10 with gradient (1, 0)
			// gives the point 10.25 and the squared distance 0.0625.
			Pt[0] = static_cast<float>(X) + Dd * Gx;
			Pt[1] = static_cast<float>(Y) + Dd * Gy;
			F.Dist(X, Y) = (Dd * Gx) * (Dd * Gx) + (Dd * Gy) * (Dd * Gy);
		}
	}
}

// Takes the neighbour's edge point when it is nearer than the running best by a margin.
bool TryCandidate(const FCoverageField& F, int32 X, int32 Y, int32 Nx, int32 Ny, float& Best, float& BestX, float& BestY)
{
	const float* Q = F.Point(Nx, Ny);
	const float Dx = static_cast<float>(X) - Q[0];
	const float Dy = static_cast<float>(Y) - Q[1];
	const float DistSq = Dx * Dx + Dy * Dy;
	if (DistSq < Best - MinImprovement)
	{
		Best = DistSq;
		BestX = Q[0];
		BestY = Q[1];
		return true;
	}
	return false;
}

// Sweeps down using the neighbours above and to the left, then up using those below and to the
// right. Updates are made in place, so one sweep can carry a point across the whole image. The
// result counts the updates; zero means the field has settled.
int32 Propagate(const FCoverageField& F, int32 W, int32 H)
{
	int32 Changed = 0;
	for (int32 Y = 1; Y <= H - 2; ++Y)
	{
		for (int32 X = 1; X <= W - 2; ++X)
		{
			const float D0 = F.Dist(X, Y);
			float Best = D0;
			float BestX = 0.0f;
			float BestY = 0.0f;
			bool bWon = false;
			const int32 Upper[3][2] = {{X - 1, Y - 1}, {X, Y - 1}, {X + 1, Y - 1}};
			for (const auto& N : Upper)
			{
				// This also keeps out unreached neighbours, whose point is still a meaningless (0,
				// 0).
				if (Best > F.Dist(N[0], N[1]))
				{
					bWon |= TryCandidate(F, X, Y, N[0], N[1], Best, BestX, BestY);
				}
			}
			if (D0 > F.Dist(X - 1, Y))
			{
				bWon |= TryCandidate(F, X, Y, X - 1, Y, Best, BestX, BestY);
			}
			if (bWon)
			{
				F.Dist(X, Y) = Best;
				F.Point(X, Y)[0] = BestX;
				F.Point(X, Y)[1] = BestY;
				++Changed;
			}
		}
	}
	for (int32 Y = H - 2; Y >= 1; --Y)
	{
		for (int32 X = W - 2; X >= 1; --X)
		{
			float Best = F.Dist(X, Y);
			float BestX = 0.0f;
			float BestY = 0.0f;
			bool bWon = false;
			const int32 Lower[4][2] = {{X + 1, Y}, {X - 1, Y + 1}, {X, Y + 1}, {X + 1, Y + 1}};
			for (const auto& N : Lower)
			{
				if (Best > F.Dist(N[0], N[1]))
				{
					bWon |= TryCandidate(F, X, Y, N[0], N[1], Best, BestX, BestY);
				}
			}
			if (bWon)
			{
				F.Dist(X, Y) = Best;
				F.Point(X, Y)[0] = BestX;
				F.Point(X, Y)[1] = BestY;
				++Changed;
			}
		}
	}
	return Changed;
}

uint8 ToByte(float DistSq, float InvRadius, bool bInside)
{
	// The distance has no sign, so the side comes from coverage. With radius 4, a distance of 2
	// gives 0.25 outside, stored as 63, and 0.75 inside, stored as 191.
	const float T = std::sqrt(DistSq) * InvRadius;
	const float V = FMath::Clamp(bInside ? 0.5f + T / 2.0f : 0.5f - T / 2.0f, 0.0f, 1.0f);
	return static_cast<uint8>(V * 255.0f);
}
}

void ComputeCoverageDistanceField(uint8* Out, int32 OutStride, float Radius, const uint8* Coverage, int32 Width, int32 Height,
	int32 CoverageStride, float* WorkMemory)
{
	if (Width <= 0 || Height <= 0)
	{
		return;
	}
	// Written as a negation so that a NaN radius takes this branch too.
	if (!(Radius > 0.0f))
	{
		// The mapping's limit as the radius shrinks to nothing: a hard threshold at half coverage.
		for (int32 Y = 0; Y < Height; ++Y)
		{
			for (int32 X = 0; X < Width; ++X)
			{
				Out[Y * OutStride + X] = Coverage[Y * CoverageStride + X] >= 128 ? 255 : 0;
			}
		}
		return;
	}

	const int32 Count = Width * Height;
	const FCoverageField F{WorkMemory, WorkMemory + Count, Width};
	for (int32 I = 0; I < Count; ++I)
	{
		F.D[I] = Unreached;
		F.P[2 * I] = 0.0f;
		F.P[2 * I + 1] = 0.0f;
	}
	Seed(F, Coverage, Width, Height, CoverageStride);
	for (int32 Iteration = 0; Iteration < MaxIterations; ++Iteration)
	{
		if (Propagate(F, Width, Height) == 0)
		{
			break;
		}
	}

	const float InvRadius = 1.0f / Radius;
	for (int32 Y = 0; Y < Height; ++Y)
	{
		const uint8* Src = Coverage + Y * CoverageStride;
		const float* Dist = F.D + Y * Width;
		uint8* Dst = Out + Y * OutStride;
		int32 X = 0;
		for (; X + 4 <= Width; X += 4)
		{
			Dst[X] = ToByte(Dist[X], InvRadius, Src[X] >= 128);
			Dst[X + 1] = ToByte(Dist[X + 1], InvRadius, Src[X + 1] >= 128);
			Dst[X + 2] = ToByte(Dist[X + 2], InvRadius, Src[X + 2] >= 128);
			Dst[X + 3] = ToByte(Dist[X + 3], InvRadius, Src[X + 3] >= 128);
		}
		for (; X < Width; ++X)
		{
			Dst[X] = ToByte(Dist[X], InvRadius, Src[X] >= 128);
		}
	}
}
