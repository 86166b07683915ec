/*
 * Computes on the CPU how much of a pixel a stack of clip levels lets through. RowCoverage walks a
 * row of texels, ReadRowLevel decodes one level at a time and maps the canvas point into that
 * level's centred space, and LevelCoverage turns the point into a coverage that is multiplied into
 * the total. A level is a rounded rectangle, optionally refined by a 16-float block that selects a
 * shape, a pattern or a texture read through the caller's callback. No state is kept between
 * calls; the texel cursor is what carries progress along the row.
 */
#include "VessaUIClipShading.h"
#include <cmath>

// Signed distance from a point relative to the centre, negative inside. Radii are chosen by
// quadrant: X for +x+y, Y for +x-y, Z for -x-y and W for -x+y. With half size (50, 20) and radius
// 10, the point (50, 0) gives 10 + 0 - 10 = 0, and the corner (50, 20) gives about 4.14.
float VessaRoundedRectDistance(const FVector2f& Point, const FVector2f& HalfSize, const FVector4f& Radii)
{
	float Radius = Point.X > 0.f ? (Point.Y > 0.f ? Radii.X : Radii.Y) : (Point.Y > 0.f ? Radii.W : Radii.Z);
	Radius = FMath::Min(Radius, FMath::Min(HalfSize.X, HalfSize.Y));
	const float Dx = FMath::Abs(Point.X) - HalfSize.X + Radius;
	const float Dy = FMath::Abs(Point.Y) - HalfSize.Y + Radius;
	const float Ox = FMath::Max(Dx, 0.f);
	const float Oy = FMath::Max(Dy, 0.f);
	return std::sqrt(Ox * Ox + Oy * Oy) + FMath::Min(FMath::Max(Dx, Dy), 0.f) - Radius;
}

uint32 VessaHash3(uint32 A, uint32 B, uint32 C)
{
	// Unsigned throughout: the products wrap by definition.
	uint32 K = (B * 0xd8163841u) ^ (C * 0xcb1ab31fu) ^ (A * 0x8da6b343u);
	// The shifts feed high bits into the low ones, which matters because LatticeValue keeps only
	// the low 24. Three zero inputs hash to 0.
	K ^= K >> 16;
	K *= 0x7feb352du;
	K ^= K >> 15;
	K *= 0x846ca68bu;
	K ^= K >> 16;
	return K;
}

namespace VessaUIClip
{
namespace
{
constexpr float Pi = 3.14159265358979323846f;

float Clamp01(float V)
{
	return FMath::Clamp(V, 0.0f, 1.0f);
}

float Frac(float V)
{
	// Flooring keeps the result periodic below zero: -0.25 gives 0.75.
	return V - std::floor(V);
}

float Length(const FVector2f& V)
{
	return std::sqrt(V.X * V.X + V.Y * V.Y);
}

uint32 Bits(uint32 Flags, uint32 Shift, uint32 Mask)
{
	return (Flags >> Shift) & Mask;
}

// Where a position across a nine-sliced span lands in the texture: the borders keep their
// texture size, the middle stretches.
float NineSlice(float A, float Size, float Start, float End, const float* S)
{
	// With Size 100, Start 10, End 20 and S = {0, 0.25, 0.5, 1}, A = 5 gives 0.125, A = 45 gives
	// 0.375 and A = 90 gives 0.75. The small minimums avoid dividing by a zero-width part.
	if (A < Start)
	{
		return S[0] + A / FMath::Max(Start, 0.00001f) * (S[1] - S[0]);
	}
	if (A > Size - End)
	{
		return S[2] + (A - (Size - End)) / FMath::Max(End, 0.00001f) * (S[3] - S[2]);
	}
	return S[1] + (A - Start) / FMath::Max(Size - Start - End, 0.00001f) * (S[2] - S[1]);
}

float Smooth(float T)
{
	return T * T * (3.0f - 2.0f * T);
}

float LatticeValue(int32 I, int32 J, int32 Seed)
{
	const uint32 K = VessaHash3(static_cast<uint32>(I), static_cast<uint32>(J), static_cast<uint32>(Seed));
	// 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
	return static_cast<float>(K & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

float Dot4(const FVector4f& T, const FVector3f& P)
{
	return P.X * T.X + P.Y * T.Y + P.Z * T.Z + T.W;
}
} // namespace

// An approximation that is exact for circles: radius 10 and point (20, 0) give K = 4 and G = 0.2,
// so (4 - 2) / 0.2 = 10.
float EllipseDistance(const FVector2f& P, const FVector2f& Radii)
{
	const FVector2f E(FMath::Max(Radii.X, 0.0001f), FMath::Max(Radii.Y, 0.0001f));
	const float G = Length(FVector2f(P.X / (E.X * E.X), P.Y / (E.Y * E.Y)));
	// At the centre the formula would be 0 / 0; the nearest edge lies at the shorter radius.
	if (G == 0.0f)
	{
		return -FMath::Min(E.X, E.Y);
	}
	const float Kx = P.X / E.X;
	const float Ky = P.Y / E.Y;
	const float K = Kx * Kx + Ky * Ky;
	return (K - std::sqrt(K)) / G;
}

// Distance to a figure with N tips at radius Outer, the first on +Y, and valleys halfway between
// them at Outer * InnerRatio. A ratio of cos(Pi / N) makes the sides straight, giving a regular
// polygon.
float SectorDistance(const FVector2f& Q, float N, float Outer, float InnerRatio)
{
	const float Sector = 2.0f * Pi / FMath::Max(N, 2.0f);
	const float A = std::atan2(Q.X, Q.Y);
	// Fold the angle into the nearest sector, halves away from zero.
	const float K = std::round(A / Sector);
	// Folding and mirroring leave a single edge to test. For N = 5 the sector is 72 degrees, so a
	// point at 100 degrees is handled as one at 28.
	const float Delta = FMath::Abs(A - Sector * K);
	const float R = Length(Q);
	// P and E are both relative to the tip, and E runs from there to the valley.
	const FVector2f P(R * std::sin(Delta), R * std::cos(Delta) - Outer);
	const FVector2f E(std::sin(Sector * 0.5f) * Outer * InnerRatio, std::cos(Sector * 0.5f) * Outer * InnerRatio - Outer);
	const float T = Clamp01((P.X * E.X + P.Y * E.Y) / FMath::Max(E.X * E.X + E.Y * E.Y, 1e-8f));
	const float D = Length(FVector2f(P.X - T * E.X, P.Y - T * E.Y));
	const bool bInside = (P.X * E.Y - P.Y * E.X) * E.X * Outer >= 0.0f;
	return bInside ? -D : D;
}

float PatternValue(EMaskPattern Pattern, float U, float V, float Frequency, int32 Seed)
{
	switch (Pattern)
	{
	case EMaskPattern::Linear:
		return U;
	case EMaskPattern::Radial:
		return 2.0f * Length(FVector2f(U - 0.5f, V - 0.5f));
	case EMaskPattern::Angular:
		// Zero points towards V = 0 and the value grows towards U = 1, where it is 0.25.
		return Frac(std::atan2(U - 0.5f, 0.5f - V) / (2.0f * Pi) + 1.0f);
	case EMaskPattern::Diamond:
		return 2.0f * FMath::Abs(U - 0.5f) + 2.0f * FMath::Abs(V - 0.5f);
	case EMaskPattern::Blinds:
		return Frac(U * Frequency);
	case EMaskPattern::Checker:
		// An even cell sum gives 0 and an odd one gives 1, also for negative cells.
		return 2.0f * Frac((std::floor(V * Frequency) + std::floor(U * Frequency)) / 2.0f);
	case EMaskPattern::Noise:
	{
		const float X = U * Frequency;
		const float Y = V * Frequency;
		// Floor rather than a plain cast, so -0.3 falls in cell -1 and not in cell 0.
		const float Fx = std::floor(X);
		const float Fy = std::floor(Y);
		const int32 I = static_cast<int32>(Fx);
		const int32 J = static_cast<int32>(Fy);
		const float Tx = Smooth(X - Fx);
		const float Ty = Smooth(Y - Fy);
		const float Bottom = FMath::Lerp(LatticeValue(I, J, Seed), LatticeValue(I + 1, J, Seed), Tx);
		const float Top = FMath::Lerp(LatticeValue(I, J + 1, Seed), LatticeValue(I + 1, J + 1, Seed), Tx);
		return FMath::Lerp(Bottom, Top, Ty);
	}
	}
	return U;
}

float LevelCoverage(const FVessaClipLevelShading& Level, const FVector2f& P, float PixelSize, FSampleMask SampleMask)
{
	const FVector2f H = Level.HalfSize;
	const float D = VessaRoundedRectDistance(P, H, Level.Radii);
	// Coverage is 0.5 on the edge and ramps over one pixel.
	const float Base = Clamp01(0.5f - D / FMath::Max(PixelSize, 0.000001f));
	if (!Level.bHasBlock)
	{
		return Base;
	}
	const float* B = Level.Block;
	// The flags are stored as a numeric value, not as a bit pattern, so they are exact only up to
	// 2^24.
	const uint32 Flags = static_cast<uint32>(B[3]);
	const EBlockKind Kind = static_cast<EBlockKind>(Bits(Flags, EBlockFlag::KindShift, EBlockFlag::KindMask));
	if (Kind == EBlockKind::ConstantAlpha)
	{
		return Base * B[0];
	}

	float Value = 0.0f;
	float U = 0.0f;
	float V = 0.0f;
	// With these defaults the texture ramp at the end returns the channel unchanged, which is what
	// UnderlayShape relies on.
	float Threshold = 0.5f;
	float Softness = 0.5f;
	if (Kind == EBlockKind::UnderlayShape)
	{
		U = NineSlice(P.X + H.X, 2.0f * H.X, B[4], B[5], &B[8]);
		V = NineSlice(P.Y + H.Y, 2.0f * H.Y, B[6], B[7], &B[12]);
		Value = Base * B[0];
		if ((Flags & EBlockFlag::NoCentre) != 0)
		{
			const float Ax = P.X + H.X;
			const float Ay = P.Y + H.Y;
			if (Ax > B[4] && Ax < 2.0f * H.X - B[5] && Ay > B[6] && Ay < 2.0f * H.Y - B[7])
			{
				Value = 0.0f;
			}
		}
	}
	else
	{
		// Block slots change meaning with the kind: here B[4] to B[7] are edge fades and B[8] and
		// B[9] the threshold and softness, whereas UnderlayShape keeps borders and texture
		// coordinates there.
		const EMaskShape Shape = static_cast<EMaskShape>(Bits(Flags, EBlockFlag::ShapeShift, EBlockFlag::ShapeMask));
		if (Shape == EMaskShape::Rect)
		{
			Value = Base;
			const float Edge[4] = {P.X + H.X, H.X - P.X, P.Y + H.Y, H.Y - P.Y};
			for (int32 Side = 0; Side < 4; ++Side)
			{
				if (B[4 + Side] > 0.0f)
				{
					// A fade width of 20 gives 0.25 at 5 units from the side. Fades multiply where
					// two sides meet.
					Value *= Clamp01(Edge[Side] / B[4 + Side]);
				}
			}
		}
		else
		{
			float F = 0.0f;
			const float A = FMath::Max(FMath::Min(H.X, H.Y), 0.0001f);
			const FVector2f Q(P.X / FMath::Max(H.X, 0.0001f), P.Y / FMath::Max(H.Y, 0.0001f));
			switch (Shape)
			{
			case EMaskShape::Ellipse:
				F = EllipseDistance(P, H);
				break;
			case EMaskShape::Ring:
				// The larger of the outer distance and the negated hole distance keeps only the
				// band between them.
				F = FMath::Max(EllipseDistance(P, H), -EllipseDistance(P, H * Clamp01(B[1])));
				break;
			case EMaskShape::Polygon:
			{
				const float N = FMath::Max(B[1], 3.0f);
				const float Bc = std::cos(Pi / N);
				const float K = Clamp01(B[2] / A);
				// The sharp polygon is shrunk first so that rounding by K puts the sides back in
				// place: for a hexagon with K = 0.1 the side distance is 0.766 + 0.1 = 0.866. A
				// scales the result back to level units.
				F = A * (SectorDistance(Q, N, FMath::Max(1.0f - K / Bc, 0.0f), Bc) - K);
				break;
			}
			case EMaskShape::Star:
				F = A * SectorDistance(Q, FMath::Max(B[1], 2.0f), 1.0f, Clamp01(B[2]));
				break;
			default:
				break;
			}
			Value = Clamp01(0.5f - F / FMath::Max(FMath::Max(B[4], PixelSize), 0.000001f));
		}

		const float Sn = std::sin(B[11]);
		const float Cs = std::cos(B[11]);
		U = (Cs * P.X - Sn * P.Y) * B[12] + B[14] + 0.5f;
		// V runs against local Y, hence the negated terms; the level's centre maps to 0.5 before
		// the offset.
		V = (-Cs * P.Y - Sn * P.X) * B[13] + B[15] + 0.5f;
		if (static_cast<EMaskSource>(Bits(Flags, EBlockFlag::SourceShift, EBlockFlag::SourceMask)) == EMaskSource::Procedural)
		{
			const EMaskPattern Pattern = static_cast<EMaskPattern>(Bits(Flags, EBlockFlag::PatternShift, EBlockFlag::PatternMask));
			float G = PatternValue(Pattern, U, V, B[10], static_cast<int32>(std::lround(B[0])));
			if ((Flags & EBlockFlag::Reverse) != 0)
			{
				G = 1.0f - G;
			}
			// With threshold 0.5 and softness 0.1, G = 0.55 gives 0.15 / 0.2 = 0.75.
			Value *= Clamp01((G - B[8] + B[9]) / FMath::Max(2.0f * B[9], 0.00001f));
		}
		Threshold = B[8];
		Softness = B[9];
	}

	if (static_cast<EMaskSource>(Bits(Flags, EBlockFlag::SourceShift, EBlockFlag::SourceMask)) == EMaskSource::Texture)
	{
		if ((Flags & EBlockFlag::Tile) != 0)
		{
			U = Frac(U);
			V = Frac(V);
		}
		FLinearColor Sample(1.0f, 1.0f, 1.0f, 1.0f);
		if (!SampleMask((Flags & EBlockFlag::TextureSlot1) != 0 ? 1 : 0, FVector2f(U, V), Sample))
		{
			// A failed lookup counts as opaque white, whatever the callback wrote.
			Sample = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
		}
		float C = Sample.A;
		switch (static_cast<EMaskChannel>(Bits(Flags, EBlockFlag::ChannelShift, EBlockFlag::ChannelMask)))
		{
		case EMaskChannel::Red: C = Sample.R; break;
		case EMaskChannel::Green: C = Sample.G; break;
		case EMaskChannel::Blue: C = Sample.B; break;
		case EMaskChannel::Luminance: C = 0.2126f * Sample.R + 0.7152f * Sample.G + 0.0722f * Sample.B; break;
		default: break;
		}
		if ((Flags & EBlockFlag::Reverse) != 0)
		{
			C = 1.0f - C;
		}
		// Tested after Reverse, so outside the texture the channel is 0 whether reversed or not.
		if ((Flags & (EBlockFlag::Tile | EBlockFlag::NineSlice)) == 0 && (U < 0.0f || U > 1.0f || V < 0.0f || V > 1.0f))
		{
			C = 0.0f;
		}
		Value *= Clamp01((C - Threshold + Softness) / FMath::Max(2.0f * Softness, 0.00001f));
	}

	// Invert comes last and so covers the area outside the shape too. ConstantAlpha has already
	// returned and ignores it.
	return (Flags & EBlockFlag::Invert) != 0 ? 1.0f - Value : Value;
}

// A level takes five texels, or nine with a block. On false the cursor is unchanged and the
// outputs are not written.
bool ReadRowLevel(const FVector4f* Texels, int32 NumTexels, int32& InOutTexel, const FVector3f& CanvasPoint, FVessaClipLevelShading& OutLevel,
	FVector2f& OutPoint)
{
	const int32 First = InOutTexel;
	// Texel 3 of a level ends in 1; the zeros after the last level end the row.
	if (First < 0 || First + 5 > NumTexels || Texels[First + 3].W != 1.0f)
	{
		return false;
	}
	const bool bHasBlock = Texels[First + 3].Z != 0.0f;
	if (bHasBlock && First + 9 > NumTexels)
	{
		return false;
	}
	OutPoint = FVector2f(Dot4(Texels[First + 1], CanvasPoint), Dot4(Texels[First + 2], CanvasPoint));
	OutLevel.HalfSize = FVector2f(Texels[First + 3].X, Texels[First + 3].Y);
	OutLevel.Radii = Texels[First + 4];
	OutLevel.bHasBlock = bHasBlock;
	// Without a block, OutLevel.Block keeps its earlier contents, since RowCoverage reuses one
	// struct; bHasBlock has to be checked before reading it.
	if (bHasBlock)
	{
		for (int32 Index = 0; Index < 4; ++Index)
		{
			const FVector4f& T = Texels[First + 5 + Index];
			OutLevel.Block[Index * 4 + 0] = T.X;
			OutLevel.Block[Index * 4 + 1] = T.Y;
			OutLevel.Block[Index * 4 + 2] = T.Z;
			OutLevel.Block[Index * 4 + 3] = T.W;
		}
	}
	InOutTexel = First + (bHasBlock ? 9 : 5);
	return true;
}

// An empty row gives 1. Two levels at 0.5 each give 0.25, and reading stops after MaxLevels.
float RowCoverage(const FVector4f* Texels, int32 NumTexels, const FVector3f& CanvasPoint, float PixelSize, FSampleMask SampleMask)
{
	float Coverage = 1.0f;
	int32 Texel = 0;
	FVessaClipLevelShading Level;
	FVector2f Point;
	for (int32 Count = 0; Count < MaxLevels && ReadRowLevel(Texels, NumTexels, Texel, CanvasPoint, Level, Point); ++Count)
	{
		Coverage *= LevelCoverage(Level, Point, PixelSize, SampleMask);
	}
	return Coverage;
}
} // namespace VessaUIClip
