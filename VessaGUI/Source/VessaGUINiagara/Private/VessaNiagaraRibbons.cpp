// Ribbons as flat strips facing the reader: grouped, ordered along their links, smoothed and
// subdivided where they turn, one task per strip for larger sections.
#include "VessaNiagaraGeometry.h"

#include "Async/ParallelFor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace VessaNiagara
{
namespace
{
template <typename T>
T Lerp(const T& A, const T& B, float S)
{
	return A + (B - A) * S;
}

// U of point K in one UV channel. A particle override wins over everything; mode 1 is the share of
// the ribbon's length, mode 2 repeats every TilingLength, and any other mode spaces the points
// evenly. With L = {0, 1, 4} and E = 4, mode 1 gives 0, 0.25, 1 where even spacing gives 0, 0.5,
// 1.
float ChannelU(const FVessaNiagaraRibbonUV& UV, float Override, const TArray<float>& L, float E, int32 K, int32 N)
{
	if (UV.bUOverride) return Override;
	const float Uniform = N > 1 ? float(K) / float(N - 1) : 0.0f;
	switch (UV.Distribution)
	{
	// The last point is set to exactly 1 so rounding cannot leave it short. A ribbon of almost no
	// length falls back to even spacing instead of dividing by zero.
	case 1: return E > 1e-8f ? (K == N - 1 ? 1.0f : L[K] / E) : Uniform;
	case 2: return L[K] / std::max(UV.TilingLength, 1e-8f);
	default: return Uniform;
	}
}
}

// Returns lists of particle indices, one per RibbonKey. A list is created together with its first
// index, so the key sort below may read A[0].
TArray<TArray<int32>> GroupRibbons(const TArray<FVessaNiagaraRibbonParticle>& Particles, int32 MaxRibbons)
{
	TArray<TArray<int32>> Ribbons;
	TMap<uint64, int32> ByKey;
	for (int32 I = 0; I < Particles.Num(); ++I)
	{
		int32* Found = ByKey.Find(Particles[I].RibbonKey);
		if (!Found)
		{
			ByKey.Add(Particles[I].RibbonKey, Ribbons.Num());
			Ribbons.AddDefaulted();
			Ribbons.Last().Add(I);
		}
		else
		{
			Ribbons[*Found].Add(I);
		}
	}
	// Keys compare as signed numbers: one with all bits set counts as -1 and comes before 0.
	// Sorting ahead of the cut means MaxRibbons keeps the lowest keys, not the first ones met; a
	// limit below 1 means no limit.
	std::stable_sort(Ribbons.GetData(), Ribbons.GetData() + Ribbons.Num(),
		[&](const TArray<int32>& A, const TArray<int32>& B) { return int64(Particles[A[0]].RibbonKey) < int64(Particles[B[0]].RibbonKey); });
	if (MaxRibbons >= 1 && Ribbons.Num() > MaxRibbons) Ribbons.SetNum(MaxRibbons);
	// Stable, so particles with equal LinkOrder stay in array order.
	for (TArray<int32>& R : Ribbons)
		std::stable_sort(R.GetData(), R.GetData() + R.Num(), [&](int32 A, int32 B) { return Particles[A].LinkOrder < Particles[B].LinkOrder; });
	return Ribbons;
}

float RibbonTurnAngle(const TArray<FVector2f>& Polyline, int32 I)
{
	if (I <= 0 || I >= Polyline.Num() - 1) return 0.0f;
	const FVector2f In = Polyline[I] - Polyline[I - 1];
	const FVector2f Out = Polyline[I + 1] - Polyline[I];
	const float InSq = In.X * In.X + In.Y * In.Y;
	const float OutSq = Out.X * Out.X + Out.Y * Out.Y;
	if (InSq <= 1e-8f || OutSq <= 1e-8f) return 0.0f;
	const float Dot = (In.X * Out.X + In.Y * Out.Y) / (std::sqrt(InSq) * std::sqrt(OutSq));
	// Rounding can push the cosine just past 1, where acos would return NaN.
	return std::acos(std::clamp(Dot, -1.0f, 1.0f)) * 57.295776f;
}

// Cubic Hermite point between P[J] and P[J + 1], so J + 1 must be a valid index. S = 0 and S = 1
// give the two points themselves; Tension 1 zeroes the tangents and leaves the straight chord. For
// (0,0), (1,0), (1,1) with J = 0, S = 0.5 and no tension the result is (0.5625, -0.0625).
FVector2f RibbonSplinePoint(const TArray<FVector2f>& P, int32 J, float S, float Tension)
{
	const int32 N = P.Num();
	S = std::clamp(S, 0.0f, 1.0f);
	const float C = std::clamp(Tension, 0.0f, 1.0f);
	auto Tangent = [&](int32 I) -> FVector2f {
		if (N < 2) return FVector2f(0.0f, 0.0f);
		if (I == 0) return (P[1] - P[0]) * (1.0f - C);
		if (I == N - 1) return (P[N - 1] - P[N - 2]) * (1.0f - C);
		return (P[I + 1] - P[I - 1]) * (0.5f * (1.0f - C));
	};
	const float S2 = S * S, S3 = S2 * S;
	const float H0 = 2.0f * S3 - 3.0f * S2 + 1.0f, H1 = S3 - 2.0f * S2 + S, H2 = 3.0f * S2 - 2.0f * S3, H3 = S3 - S2;
	return P[J] * H0 + Tangent(J) * H1 + P[J + 1] * H2 + Tangent(J + 1) * H3;
}

// Works in two passes. The first runs serially, turns each ribbon into a strip of points and gives
// it its own vertex and index range; the second fills those ranges, which do not overlap and so
// can be written by parallel tasks.
void BuildRibbons(const TArray<FVessaNiagaraRibbonParticle>& Particles, const FVessaNiagaraRibbonSettings& Settings, const FVessaNiagaraBuildSpace& Space,
	const FVessaNiagaraPaintTint& Tint, FVessaNiagaraBuildTarget& Target)
{
	Target.DroppedParticles = 0;
	const float PPU = Space.PixelsPerUnit;
	const FVector4f TintColor(Tint.R, Tint.G, Tint.B, Tint.A);
	TArray<FVessaNiagaraRibbonStrip> Strips;
	int32 VerticesTaken = 0;
	int32 IndicesTaken = 0;
	for (const TArray<int32>& Ribbon : GroupRibbons(Particles, Settings.MaxRibbons))
	{
		const int32 N = Ribbon.Num();
		if (N < 2) continue;
		TArray<FVector2f> Poly;
		TArray<float> Depth;
		TArray<float> L;
		Poly.SetNum(N);
		Depth.SetNum(N);
		L.SetNum(N);
		float S = 1.0f;
		for (int32 K = 0; K < N; ++K)
		{
			const FVessaNiagaraRibbonParticle& R = Particles[Ribbon[K]];
			const FVector4f D = TransformRow(Space.M, R.Position.X, R.Position.Y, R.Position.Z, 1.0f);
			Poly[K] = FVector2f(D.Y, D.Z);
			Depth[K] = Space.bFlattenDepth ? 0.0f : D.X;
			// Running length in the flattened plane, divided back from pixels to units; depth does
			// not add to it.
			L[K] = K == 0 ? 0.0f : L[K - 1] + (Poly[K] - Poly[K - 1]).Size() / PPU;
			// One scale serves the whole strip, taken from its brightest particle, so neighbouring
			// points share the same divisor.
			S = std::max(S, IntensityScale(std::max(Tint.R * R.Color.X, std::max(Tint.G * R.Color.Y, Tint.B * R.Color.Z))));
		}
		const float E = L[N - 1];
		TArray<float> U0, U1;
		U0.SetNum(N);
		U1.SetNum(N);
		for (int32 K = 0; K < N; ++K)
		{
			const FVessaNiagaraRibbonParticle& R = Particles[Ribbon[K]];
			U0[K] = ChannelU(Settings.UV0, R.U0Override, L, E, K, N);
			U1[K] = ChannelU(Settings.UV1, R.U1Override, L, E, K, N);
		}
		FVessaNiagaraRibbonStrip Strip;
		const int32 Factor = std::clamp(Settings.TessellationFactor, 1, 16);
		auto PointAt = [&](int32 K) {
			const FVessaNiagaraRibbonParticle& R = Particles[Ribbon[K]];
			FVessaNiagaraRibbonPoint P;
			P.Point = Poly[K];
			P.Depth = Depth[K];
			P.Width = R.Width;
			P.Color = FVector4f(TintColor.X * R.Color.X, TintColor.Y * R.Color.Y, TintColor.Z * R.Color.Z, TintColor.W * R.Color.W);
			P.U0 = U0[K];
			P.U1 = U1[K];
			P.DynamicParameter = R.DynamicParameter;
			return P;
		};
		for (int32 J = 0; J + 1 < N; ++J)
		{
			int32 Count = 1;
			if (Factor > 1)
			{
				// The sharper turn at the segment's two ends decides the pieces: 90 degrees at a
				// TessellationAngle of 15 gives 6, if Factor allows. The small subtraction keeps
				// an exact multiple from rounding up to 7.
				Count = Settings.bConstantTessellation ? Factor
					: std::clamp(int32(std::ceil(std::max(RibbonTurnAngle(Poly, J), RibbonTurnAngle(Poly, J + 1)) / std::max(Settings.TessellationAngle, 1.0f) - 0.0001f)), 1, Factor);
			}
			const FVessaNiagaraRibbonPoint A = PointAt(J);
			const FVessaNiagaraRibbonPoint B = PointAt(J + 1);
			// Stops short of the segment's end, which the next segment adds as its start; the last
			// particle is added after the loop. Segments cut into 4 and 2 pieces give 4 + 2 + 1 =
			// 7 points.
			for (int32 K = 0; K < Count; ++K)
			{
				const float T = float(K) / float(Count);
				FVessaNiagaraRibbonPoint P;
				P.Point = Count == 1 ? A.Point : RibbonSplinePoint(Poly, J, T, Settings.CurveTension);
				P.Depth = Lerp(A.Depth, B.Depth, T);
				P.Width = Lerp(A.Width, B.Width, T);
				P.Color = Lerp(A.Color, B.Color, T);
				P.U0 = Lerp(A.U0, B.U0, T);
				P.U1 = Lerp(A.U1, B.U1, T);
				P.DynamicParameter = Lerp(A.DynamicParameter, B.DynamicParameter, T);
				Strip.Points.Add(P);
			}
		}
		Strip.Points.Add(PointAt(N - 1));
		const int32 Points = Strip.Points.Num();
		// Indices are 16 bit, so a ribbon that would reach the limit is dropped whole and its
		// particles counted. Later, shorter ribbons may still fit.
		if (VerticesTaken + 2 * Points >= 65535)
		{
			Target.DroppedParticles += N;
			continue;
		}
		Strip.FirstVertex = VerticesTaken;
		Strip.FirstIndex = IndicesTaken;
		Strip.IntensityScale = S;
		VerticesTaken += 2 * Points;
		IndicesTaken += 6 * (Points - 1);
		Strips.Add(std::move(Strip));
	}
	if (Strips.IsEmpty())
	{
		WriteEmptyGeometry(Target, Tint);
		return;
	}
	// Must come before the GetData calls below, since growing the arrays can move them.
	ReserveGeometry(Target, VerticesTaken, IndicesTaken);
	Target.VertexCount = VerticesTaken;
	Target.IndexCount = IndicesTaken;
	// Three minima, then three maxima. Each strip writes its own entry, so the tasks need no lock.
	TArray<std::array<double, 6>> StripBounds;
	StripBounds.SetNum(Strips.Num());
	FVessaUIVertex* Vertices = Target.Vertices->GetData();
	uint16* Indices = Target.Indices->GetData();

	auto BuildRibbonStrip = [&](int32 StripIndex) {
		const FVessaNiagaraRibbonStrip& Strip = Strips[StripIndex];
		const int32 P = Strip.Points.Num();
		const float S = Strip.IntensityScale;
		const float Packed = std::clamp(std::floor(16.0f * S + 0.5f), 16.0f, 4080.0f);
		std::array<double, 6>& B = StripBounds[StripIndex];
		bool bFirst = true;
		// Holds the last usable direction, so points that coincide reuse it instead of collapsing
		// the strip's width.
		FVector2f Dir(1.0f, 0.0f);
		for (int32 K = 0; K < P; ++K)
		{
			const FVessaNiagaraRibbonPoint& Pt = Strip.Points[K];
			// From the previous point to the next; at the ends the clamped index makes it
			// one-sided.
			const FVector2f Along = Strip.Points[std::min(K + 1, P - 1)].Point - Strip.Points[std::max(K - 1, 0)].Point;
			const float LenSq = Along.X * Along.X + Along.Y * Along.Y;
			if (LenSq > 1e-8f) Dir = Along / std::sqrt(LenSq);
			const float H = Pt.Width * PPU * 0.5f;
			const FVector2f Across(-Dir.Y * H, Dir.X * H);
			// Colour is divided by S to fit 0 to 1, and UV3.X carries 16 * S beside it: a channel
			// of 2 with S = 2 is stored as 1 with 32. Alpha is not scaled.
			const FVector4f C = S > 1.0f ? FVector4f(Pt.Color.X / S, Pt.Color.Y / S, Pt.Color.Z / S, Pt.Color.W) : Pt.Color;
			const FColor Color = FLinearColor(std::clamp(C.X, 0.0f, 1.0f), std::clamp(C.Y, 0.0f, 1.0f), std::clamp(C.Z, 0.0f, 1.0f), std::clamp(C.W, 0.0f, 1.0f)).ToFColor(true);
			for (int32 Side = 0; Side < 2; ++Side)
			{
				const FVector2f At = Side == 0 ? Pt.Point + Across : Pt.Point - Across;
				const FVector4f Pos = TransformRow(Space.X, Pt.Depth, At.X, At.Y, 1.0f);
				FVessaUIVertex& V = Vertices[Strip.FirstVertex + 2 * K + Side];
				V.Position = FVector3f(Pos.X, Pos.Y, Pos.Z);
				V.Color = Color;
				const float Sigma = float(Side);
				V.UV0 = FVector2f(Pt.U0 * Settings.UV0.Scale.X + Settings.UV0.Offset.X, Sigma * Settings.UV0.Scale.Y + Settings.UV0.Offset.Y);
				V.UV1 = FVector2f(Tint.RowValue, Pt.DynamicParameter.X);
				V.UV2 = FVector2f(Pt.U1 * Settings.UV1.Scale.X + Settings.UV1.Offset.X, Sigma * Settings.UV1.Scale.Y + Settings.UV1.Offset.Y);
				V.UV3 = FVector2f(Packed, Pt.DynamicParameter.Y);
				V.PackedNormal = PackedTangentX;
				V.PackedTangent = PackedTangentZ;
				V.Extra = FVector2f(Pt.DynamicParameter.Z, Pt.DynamicParameter.W);
				const double Pc[3] = {V.Position.X, V.Position.Y, V.Position.Z};
				for (int32 A = 0; A < 3; ++A)
				{
					B[A] = bFirst ? Pc[A] : std::min(B[A], Pc[A]);
					B[3 + A] = bFirst ? Pc[A] : std::max(B[3 + A], Pc[A]);
				}
				bFirst = false;
			}
		}
		for (int32 K = 0; K + 1 < P; ++K)
		{
			// Drawing back to front reverses the order of the quads but not their winding: with 4
			// points the quads start at vertices 4, 2, 0.
			const int32 V = Strip.FirstVertex + 2 * (Settings.bBackToFront ? P - 2 - K : K);
			uint16* I = Indices + Strip.FirstIndex + 6 * K;
			I[0] = uint16(V + 1);
			I[1] = uint16(V + 2);
			I[2] = uint16(V);
			I[3] = uint16(V + 1);
			I[4] = uint16(V + 3);
			I[5] = uint16(V + 2);
		}
	};
	if (Strips.Num() < 4)
	{
		for (int32 I = 0; I < Strips.Num(); ++I) BuildRibbonStrip(I);
	}
	else
	{
		ParallelFor(TEXT("VessaNiagara_BuildRibbons"), Strips.Num(), 1, BuildRibbonStrip);
	}
	for (int32 I = 0; I < StripBounds.Num(); ++I)
		for (int32 A = 0; A < 3; ++A)
		{
			Target.Bounds[A] = I == 0 ? StripBounds[I][A] : std::min(Target.Bounds[A], StripBounds[I][A]);
			Target.Bounds[3 + A] = I == 0 ? StripBounds[I][3 + A] : std::max(Target.Bounds[3 + A], StripBounds[I][3 + A]);
		}
	Target.bBoundsValid = true;
}
}
