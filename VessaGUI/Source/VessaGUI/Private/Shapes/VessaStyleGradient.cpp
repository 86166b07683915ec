#include "Shapes/VessaStyleGradient.h"

#include <cmath>

namespace
{
struct FRgb
{
	float R = 0.f, G = 0.f, B = 0.f;
	FRgb Lerp(const FRgb& To, float T) const { return {R + (To.R - R) * T, G + (To.G - G) * T, B + (To.B - B) * T}; }
};

// Samples one list of stops at X: the stops' own value outside their range, else a blend of the
// two around X whose curve passes half way at the first stop's midpoint.
template <typename StopType, typename ValueType, typename ValueOf>
ValueType SampleStops(const TArray<StopType>& Stored, float X, ValueType Default, ValueOf Value)
{
	if (Stored.Num() == 0) return Default;
	TArray<StopType> Stops = Stored;
	// Stable, so stops at one location keep their stored order and the first of them wins.
	Stops.StableSort([](const StopType& A, const StopType& B) { return A.Location < B.Location; });
	if (!(X > Stops[0].Location)) return Value(Stops[0]);
	const int32 Next = Stops.IndexOfByPredicate([X](const StopType& S) { return !(S.Location < X); });
	if (Next == INDEX_NONE) return Value(Stops.Last());
	const StopType& A = Stops[Next - 1];
	const StopType& B = Stops[Next];
	const float Gap = B.Location - A.Location;
	float T = Gap > 1e-6f ? (X - A.Location) / Gap : 1.f;
	const float Midpoint = FMath::Clamp(A.Midpoint, 0.05f, 0.95f);
	if (std::fabs(Midpoint - 0.5f) > 1e-8f) T = std::pow(FMath::Clamp(T, 0.f, 1.f), std::log(0.5f) / std::log(Midpoint));
	return Value(A).Lerp(Value(B), T);
}

struct FScalar
{
	float V = 0.f;
	FScalar Lerp(const FScalar& To, float T) const { return {V + (To.V - V) * T}; }
};
}

FLinearColor FVessaStyleGradient::Evaluate(float Position) const
{
	const float X = FMath::Clamp(Position, 0.f, 1.f);
	const FRgb Rgb = SampleStops(ColorStops, X, FRgb{1.f, 1.f, 1.f}, [](const FVessaStyleGradientColorStop& S)
		{ return FRgb{S.Color.R / 255.f, S.Color.G / 255.f, S.Color.B / 255.f}; });
	const FScalar Alpha = SampleStops(OpacityStops, X, FScalar{1.f}, [](const FVessaStyleGradientOpacityStop& S) { return FScalar{S.Opacity}; });
	return FLinearColor(Rgb.R, Rgb.G, Rgb.B, FMath::Clamp(Alpha.V, 0.f, 1.f));
}
