/*
 * Fills square float arrays, row by row, with one of three fields: a checker ramp, noisy rings
 * that spread from a centre, or shards ranked mainly by their distance from it. The rings and
 * shards take their randomness from hashed integers, so the same inputs give the same field. Both
 * finish in NormaliseOrder, which stretches the raw values to 0..1, while the checker formula
 * already lies inside that range. Both also multiply X by the aspect before measuring distances.
 */
#include "MaskTransition/VessaMaskTransitionOrder.h"

#include "VessaUIClipShading.h"

#include <cmath>
#include <limits>

namespace VessaMaskTransitionOrder
{
namespace
{
// Twenty-four bits fit a float exactly, so the result is at least 0 and stays below 1; a full
// 32-bit value could round up to 1.
float OrderFrac(uint32 Hash) { return float(Hash & 0xFFFFFFu) / 16777216.0f; }

float OrderHash01(int32 X, int32 Y, int32 Seed) { return OrderFrac(VessaHash3(uint32(X), uint32(Y), uint32(Seed))); }

float OrderSmooth(float F) { return (3.0f - 2.0f * F) * F * F; }

// Seeds are 32-bit words to the hash: derived seeds wrap, so a seed near the top of the range
// gives fields as well defined as any other.
int32 SeedPlus(int32 Seed, uint32 Add) { return int32(uint32(Seed) + Add); }
} // namespace

float OrderNoise(float X, float Y, int32 Seed)
{
	static constexpr float Amplitudes[4] = {0.5f, 0.25f, 0.125f, 0.0625f};
	float Sum = 0.0f;
	for (int32 Octave = 0; Octave < 4; ++Octave)
	{
		// A block of four per seed keeps the octaves of neighbouring seeds apart: seed 1 hashes
		// with 4..7, seed 2 with 8..11.
		const int32 LatticeSeed = int32(4u * uint32(Seed) + uint32(Octave));
		// Floor rather than truncation keeps the fraction in 0..1 for negative input too: -0.25
		// lies in cell -1 at 0.75.
		const float Fx = std::floor(X);
		const float Fy = std::floor(Y);
		const int32 Ix = int32(Fx);
		const int32 Iy = int32(Fy);
		const float Tx = OrderSmooth(X - Fx);
		const float Ty = OrderSmooth(Y - Fy);
		const float Bottom = FMath::Lerp(OrderHash01(Ix, Iy, LatticeSeed), OrderHash01(Ix + 1, Iy, LatticeSeed), Tx);
		const float Top = FMath::Lerp(OrderHash01(Ix, Iy + 1, LatticeSeed), OrderHash01(Ix + 1, Iy + 1, LatticeSeed), Tx);
		Sum += (FMath::Lerp(Bottom, Top, Ty) - 0.5f) * Amplitudes[Octave];
		X = 2.0f * X + 17.0f;
		Y = 2.0f * Y + 31.0f;
	}
	// The amplitudes add up to 0.9375 and an octave swings by half its amplitude either way, so
	// the result lies in -0.5..0.5.
	return Sum / 0.9375f;
}

void NormaliseOrder(TArray<float>& Values)
{
	if (Values.IsEmpty())
	{
		return;
	}
	float Min = Values[0];
	float Max = Values[0];
	for (const float V : Values)
	{
		Min = FMath::Min(Min, V);
		Max = FMath::Max(Max, V);
	}
	const float Range = Max - Min;
	for (float& V : Values)
	{
		// A constant field has no range to divide by and becomes all zeros.
		V = Range > 0.0f ? (V - Min) / Range : 0.0f;
	}
}

void BuildCheckerOrder(TArray<float>& OutValues)
{
	OutValues.SetNumUninitialized(CheckerSize * CheckerSize);
	for (int32 Y = 0; Y < CheckerSize; ++Y)
	{
		for (int32 X = 0; X < CheckerSize; ++X)
		{
			const int32 Parity = (X / CheckerCell + Y / CheckerCell) % 2;
			// Parity 0 cells ramp through the lower half of the range and parity 1 cells through
			// the upper; were a cell 4 texels wide, its first texel would get 0.0625 or 0.5625.
			OutValues[Y * CheckerSize + X] = ((float(X % CheckerCell) + 0.5f) / float(CheckerCell) + float(Parity)) * 0.5f;
		}
	}
}

void BuildInkOrder(const FVector2D& Centre, float Aspect, int32 Seed, TArray<float>& OutValues)
{
	const int32 N = InkSize;
	const float A = FMath::Max(Aspect, 0.01f);
	const int32 S = FMath::Max(Seed, 0);
	OutValues.SetNumUninitialized(N * N);
	for (int32 Y = 0; Y < N; ++Y)
	{
		const float Dy = (float(Y) + 0.5f) / float(N) - float(Centre.Y);
		for (int32 X = 0; X < N; ++X)
		{
			const float Dx = ((float(X) + 0.5f) / float(N) - float(Centre.X)) * A;
			const float Q = OrderNoise(2.0f * Dx + 5.2f, 2.0f * Dy + 1.3f, SeedPlus(S, 202));
			const float Warp = OrderNoise(2.0f * Dx, 2.0f * Dy, SeedPlus(S, 101));
			const float Noise = OrderNoise(1.5f * Warp + 4.0f * Dx, 1.5f * Q + 4.0f * Dy, S);
			const float R = std::sqrt(Dx * Dx + Dy * Dy);
			// The noise reaches 0.5 at most, so it shifts the distance by up to 0.125 at the
			// centre and 0.425 at R = 1.
			OutValues[Y * N + X] = (0.6f * R + 0.25f) * Noise + R;
		}
	}
	NormaliseOrder(OutValues);
}

void BuildShatterOrder(const FVector2D& Centre, float Aspect, int32 Seed, int32 Count, TArray<float>& OutValues)
{
	const int32 N = ShatterSize;
	const int32 K = FMath::Max(Count, 1);
	const float A = FMath::Max(Aspect, 0.01f);
	// The grid only approximates Count: 10 at aspect 1.6 gives 4 columns, and 2.5 rows round to 3,
	// making 12 sites.
	const int32 Columns = FMath::Max(int32(std::lround(std::sqrt(float(K) * A))), 1);
	const int32 Rows = FMath::Max(int32(std::lround(float(K) / float(Columns))), 1);
	const float Cw = A / float(Columns);
	const float Ch = 1.0f / float(Rows);
	const int32 S = FMath::Max(Seed, 0);

	TArray<FVector2f> Sites;
	Sites.SetNumUninitialized(Columns * Rows);
	const FVector2f P(float(Centre.X) * A, float(Centre.Y));
	float Farthest = 0.0f;
	for (int32 I = 0; I < Rows; ++I)
	{
		for (int32 J = 0; J < Columns; ++J)
		{
			// The jitter holds a site between 0.2 and 0.8 of its own cell on both axes; the search
			// below relies on that when it looks no further than the adjoining cells.
			const FVector2f Site((float(J) + 0.2f + 0.6f * OrderHash01(J, I, S)) * Cw, (float(I) + 0.2f + 0.6f * OrderHash01(J, I, SeedPlus(S, 1))) * Ch);
			Sites[I * Columns + J] = Site;
			Farthest = FMath::Max(Farthest, FVector2f::Distance(Site, P));
		}
	}
	const float D = FMath::Max(Farthest, 1e-4f);
	TArray<float> SiteOrder;
	SiteOrder.SetNumUninitialized(Sites.Num());
	for (int32 M = 0; M < Sites.Num(); ++M)
	{
		SiteOrder[M] = 0.35f * OrderHash01(M, 7, SeedPlus(S, 2)) + 0.65f * FVector2f::Distance(Sites[M], P) / D;
	}

	const float Diagonal = FMath::Max(std::sqrt(Cw * Cw + Ch * Ch), 1e-4f);
	OutValues.SetNumUninitialized(N * N);
	for (int32 Y = 0; Y < N; ++Y)
	{
		const float V = (float(Y) + 0.5f) / float(N);
		const int32 CellY = FMath::Min(int32(std::floor(V * float(Rows))), Rows - 1);
		for (int32 X = 0; X < N; ++X)
		{
			const float U = (float(X) + 0.5f) / float(N) * A;
			const int32 CellX = FMath::Min(int32(std::floor(U / Cw)), Columns - 1);
			const FVector2f Point(U, V);
			float Best = std::numeric_limits<float>::max();
			int32 BestSite = 0;
			for (int32 I = CellY - 1; I <= CellY + 1; ++I)
			{
				if (I < 0 || I >= Rows)
				{
					continue;
				}
				for (int32 J = CellX - 1; J <= CellX + 1; ++J)
				{
					if (J < 0 || J >= Columns)
					{
						continue;
					}
					const float Distance = FVector2f::Distance(Sites[I * Columns + J], Point);
					if (Distance < Best)
					{
						Best = Distance;
						BestSite = I * Columns + J;
					}
				}
			}
			// The texel's own cell is among those searched, so Best is at most about one cell
			// diagonal and adds no more than 0.03, a faint ramp inside the shard.
			OutValues[Y * N + X] = 0.03f * Best / Diagonal + SiteOrder[BestSite];
		}
	}
	NormaliseOrder(OutValues);
}
} // namespace VessaMaskTransitionOrder
