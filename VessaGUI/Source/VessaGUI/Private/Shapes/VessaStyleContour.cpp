/*
 * Maps an input from 0 to 1 onto an output in the same range, through either a preset formula or a
 * curve drawn through custom points. Custom curves sort a copy of their points, find the segment
 * around the input, and join its ends by a straight line or a cubic, depending on the corner
 * flags.
 */
#include "Shapes/VessaStyleContour.h"

#include <cmath>
#include <numbers>

float EvaluateContourPreset(EVessaStyleContourShape Shape, float InX)
{
	const float X = FMath::Clamp(InX, 0.f, 1.f);
	constexpr float Pi = std::numbers::pi_v<float>;
	switch (Shape)
	{
	case EVessaStyleContourShape::Cone: return 1.f - std::fabs(2.f * X - 1.f);
	case EVessaStyleContourShape::ConeInverted: return std::fabs(2.f * X - 1.f);
	case EVessaStyleContourShape::CoveDeep: return X * X * X;
	case EVessaStyleContourShape::CoveShallow: return X * X;
	case EVessaStyleContourShape::Gaussian: return 0.5f - 0.5f * std::cos(Pi * X);
	case EVessaStyleContourShape::HalfRound: return std::sqrt(FMath::Max(1.f - (1.f - X) * (1.f - X), 0.f));
	case EVessaStyleContourShape::Ring: return std::sin(Pi * X);
	case EVessaStyleContourShape::RingDouble: return std::fabs(std::sin(2.f * Pi * X));
	case EVessaStyleContourShape::RollingSlope: return FMath::Clamp(X + 0.1f * std::sin(4.f * Pi * X), 0.f, 1.f);
	case EVessaStyleContourShape::RoundedSteps:
	{
		// Four steps, each rising smoothly over the last 30% of its width.
		const float Step = std::floor(4.f * X);
		// T runs from 0 to 1 over the end of a step. For X = 0.2125, 4X is 0.85, T is 0.5 and the
		// result 0.125, half of the 0.25 rise.
		const float T = FMath::Clamp((4.f * X - Step - 0.7f) / 0.3f, 0.f, 1.f);
		return FMath::Clamp(Step / 4.f + T * T * (0.75f - 0.5f * T), 0.f, 1.f);
	}
	case EVessaStyleContourShape::Sawtooth:
	{
		// Without this the wrap would turn the end of the last tooth into 0.
		if (X >= 1.f) return 1.f;
		const float Y = 3.f * X;
		return Y - std::floor(Y);
	}
	default: return X;
	}
}

bool FVessaStyleContour::IsLinear() const
{
	// Mirrors Evaluate, which returns its input for a custom curve with fewer than two points.
	return Shape == EVessaStyleContourShape::Linear || (Shape == EVessaStyleContourShape::Custom && Points.Num() < 2);
}

float FVessaStyleContour::Evaluate(float Input) const
{
	const float X = FMath::Clamp(Input, 0.f, 1.f);
	if (Shape != EVessaStyleContourShape::Custom) return EvaluateContourPreset(Shape, X);
	if (Points.Num() < 2) return X;

	TArray<FVessaStyleContourPoint> P = Points;
	// The segment search needs ascending inputs; the stable sort keeps points with equal input in
	// stored order.
	P.StableSort([](const FVessaStyleContourPoint& A, const FVessaStyleContourPoint& B) { return A.Input < B.Input; });
	const int32 Last = P.Num() - 1;
	if (!(X > P[0].Input)) return FMath::Clamp(P[0].Output, 0.f, 1.f);
	if (X >= P[Last].Input) return FMath::Clamp(P[Last].Output, 0.f, 1.f);
	// Stops at the first segment whose right end reaches X. With inputs 0, 0.5 and 1, X = 0.5
	// stays in segment 0 with T = 1.
	int32 I = 0;
	while (I + 1 < Last && !(X <= P[I + 1].Input)) ++I;

	const FVessaStyleContourPoint& A = P[I];
	const FVessaStyleContourPoint& B = P[I + 1];
	const float D = FMath::Max(B.Input - A.Input, 1e-6f);
	const float T = (X - A.Input) / D;
	if (A.bCorner && B.bCorner) return FMath::Clamp(A.Output + (B.Output - A.Output) * T, 0.f, 1.f);

	auto Slope = [&P](int32 J, int32 K)
	{
		const float Run = P[K].Input - P[J].Input;
		return std::fabs(Run) <= 1e-6f ? 0.f : (P[K].Output - P[J].Output) / Run;
	};
	// A corner takes the slope of this segment, while a smooth point takes the slope between its
	// neighbours, so the curve passes through it without a kink. At either end of the curve the
	// index clamp substitutes the end point itself.
	const float TangentA = A.bCorner ? Slope(I, I + 1) : Slope(FMath::Max(I - 1, 0), FMath::Min(I + 1, Last));
	const float TangentB = B.bCorner ? Slope(I + 1, I) : Slope(I, FMath::Min(I + 2, Last));
	const float T2 = T * T;
	const float T3 = T2 * T;
	// Cubic Hermite blend. Tangents are slopes per unit of input, so D rescales them to T.
	const float Y = (2.f * T3 - 3.f * T2 + 1.f) * A.Output + (T3 - 2.f * T2 + T) * D * TangentA + (3.f * T2 - 2.f * T3) * B.Output +
		(T3 - T2) * D * TangentB;
	// The cubic can overshoot its end points, hence the clamp.
	return FMath::Clamp(Y, 0.f, 1.f);
}
