// Sprites as camera-facing quads, built in chunks over the task graph for large sections.
#include "VessaNiagaraGeometry.h"

#include "Async/ParallelFor.h"

#include <algorithm>
#include <cmath>

namespace VessaNiagara
{
namespace
{
// Smallest power of two that holds Needed, at least 64: 65 gives 128. Doubling keeps a slowly
// growing section from resizing on each build.
int32 GrownSize(int32 Needed)
{
	if (Needed <= 64) return 64;
	int32 Size = 64;
	while (Size < Needed) Size *= 2;
	return Size;
}

FVessaUIVertex BlankVertex(float RowValue)
{
	FVessaUIVertex V;
	V.Color = FColor(0, 0, 0, 0);
	V.UV1 = FVector2f(RowValue, 0.0f);
	V.PackedNormal = PackedTangentX;
	V.PackedTangent = PackedTangentZ;
	return V;
}

// Box over the positions one chunk writes. The first Add replaces the zeros, so the origin is not
// pulled into the box unless a vertex lies there.
struct FChunkBounds
{
	double Min[3] = {0, 0, 0};
	double Max[3] = {0, 0, 0};
	bool bValid = false;
	void Add(const FVector3f& P)
	{
		const double C[3] = {P.X, P.Y, P.Z};
		for (int32 K = 0; K < 3; ++K)
		{
			Min[K] = bValid ? std::min(Min[K], C[K]) : C[K];
			Max[K] = bValid ? std::max(Max[K], C[K]) : C[K];
		}
		bValid = true;
	}
};

// Corners run (0,1), (1,1), (0,0), (1,0) in UV; the index pattern at the end of BuildSpriteChunk
// depends on this order.
const float CornerU[4] = {0.0f, 1.0f, 0.0f, 1.0f};
const float CornerV[4] = {1.0f, 1.0f, 0.0f, 0.0f};
}

// Grows and never shrinks, so the arrays may be longer than the geometry; VertexCount and
// IndexCount tell how much is in use. Pointers into the arrays must be taken after this call.
void ReserveGeometry(FVessaNiagaraBuildTarget& Target, int32 NumVertices, int32 NumIndices)
{
	if (Target.Vertices->Num() < NumVertices)
	{
		Target.Vertices->SetNum(GrownSize(NumVertices));
		Target.bCapacityGrown = true;
	}
	if (Target.Indices->Num() < NumIndices)
	{
		Target.Indices->SetNum(GrownSize(NumIndices));
		Target.bCapacityGrown = true;
	}
}

// One triangle of blank vertices stands in for a section with nothing to draw, with its bounds
// marked invalid.
void WriteEmptyGeometry(FVessaNiagaraBuildTarget& Target, const FVessaNiagaraPaintTint& Tint)
{
	ReserveGeometry(Target, 3, 3);
	for (int32 I = 0; I < 3; ++I)
	{
		(*Target.Vertices)[I] = BlankVertex(Tint.RowValue);
		(*Target.Indices)[I] = uint16(I);
	}
	Target.VertexCount = 3;
	Target.IndexCount = 3;
	Target.bBoundsValid = false;
}

// Returns the drawing order as indices and leaves the particles alone. Mode 1 sorts keys upwards,
// 2 downwards, anything else keeps array order; equal keys keep array order too. Keys {3, 1, 2} in
// mode 1 give {1, 2, 0}.
TArray<int32> SortSprites(const TArray<FVessaNiagaraSpriteParticle>& Particles, uint8 SortMode)
{
	TArray<int32> Order;
	Order.SetNum(Particles.Num());
	for (int32 I = 0; I < Particles.Num(); ++I) Order[I] = I;
	if (SortMode == 1)
		std::stable_sort(Order.GetData(), Order.GetData() + Order.Num(), [&](int32 A, int32 B) { return Particles[A].SortKey < Particles[B].SortKey; });
	else if (SortMode == 2)
		std::stable_sort(Order.GetData(), Order.GetData() + Order.Num(), [&](int32 A, int32 B) { return Particles[A].SortKey > Particles[B].SortKey; });
	return Order;
}

// Rounds the brightest channel up to a sixteenth, so dividing by the result brings it to 1 or
// less: 1.3 gives 21 / 16 = 1.3125. The result stops at 255; channels beyond that are clamped by
// the callers. The negated test also sends NaN to 1.
float IntensityScale(float MaxChannel)
{
	if (!(MaxChannel > 1.0f)) return 1.0f;
	return std::min(std::ceil(16.0f * MaxChannel), 4080.0f) / 16.0f;
}

void BuildSprites(const TArray<FVessaNiagaraSpriteParticle>& Particles, const FVessaNiagaraSpriteSettings& Settings, const FVessaNiagaraBuildSpace& Space,
	const FVessaNiagaraPaintTint& Tint, FVessaNiagaraBuildTarget& Target)
{
	const TArray<int32> Order = SortSprites(Particles, Settings.SortMode);
	const int32 N = Particles.Num();
	// Sprites past MaxSprites are cut from the end of the sorted order, not of the particle array.
	const int32 Drawn = std::min(N, MaxSprites);
	Target.DroppedParticles = N - Drawn;
	if (N == 0)
	{
		WriteEmptyGeometry(Target, Tint);
		return;
	}
	ReserveGeometry(Target, 4 * Drawn, 6 * Drawn);
	Target.VertexCount = 4 * Drawn;
	Target.IndexCount = 6 * Drawn;
	// Below 256 sprites one chunk runs on the calling thread. 300 sprites make 3 chunks of 128,
	// 128 and 44; each writes the slots and bounds of its own range.
	const int32 NumChunks = Drawn < 256 ? 1 : (Drawn + 127) / 128;
	TArray<FChunkBounds> ChunkBounds;
	ChunkBounds.SetNum(NumChunks);
	FVessaUIVertex* Vertices = Target.Vertices->GetData();
	uint16* Indices = Target.Indices->GetData();
	const float Cols = float(std::max(Settings.SubImageColumns, 1));
	const float Rows = float(std::max(Settings.SubImageRows, 1));
	const float PPU = Space.PixelsPerUnit;

	auto BuildSpriteChunk = [&](int32 Chunk) {
		const int32 Begin = NumChunks == 1 ? 0 : 128 * Chunk;
		const int32 End = NumChunks == 1 ? Drawn : std::min(128 * Chunk + 128, Drawn);
		FChunkBounds& Bounds = ChunkBounds[Chunk];
		for (int32 Slot = Begin; Slot < End; ++Slot)
		{
			const FVessaNiagaraSpriteParticle& R = Particles[Order[Slot]];
			const FVector4f D = TransformRow(Space.M, R.Position.X, R.Position.Y, R.Position.Z, 1.0f);
			const float Depth = Space.bFlattenDepth ? 0.0f : D.X;
			const float TR = Tint.R * R.Color.X, TG = Tint.G * R.Color.Y, TB = Tint.B * R.Color.Z;
			const float P = IntensityScale(std::max(TR, std::max(TG, TB)));
			const float K = 1.0f / P;
			const FLinearColor Linear(std::clamp(K * TR, 0.0f, 1.0f), std::clamp(K * TG, 0.0f, 1.0f), std::clamp(K * TB, 0.0f, 1.0f),
				std::clamp(std::min(Tint.A * R.Color.W, 1.0f), 0.0f, 1.0f));
			const FColor Color = Linear.ToFColor(true);

			// U and V axes in the (right, up) plane.
			float UR = 1.0f, UU = 0.0f, VR = 0.0f, VU = -1.0f;
			if (Settings.Alignment == 1 || Settings.Alignment == 2)
			{
				const FVector3f& A = Settings.Alignment == 1 ? R.Velocity : R.Alignment;
				// The fourth component is 0, so the direction is turned and scaled but not moved.
				const FVector4f Dir = TransformRow(Space.M, A.X, A.Y, A.Z, 0.0f);
				const float LenSq = Dir.Y * Dir.Y + Dir.Z * Dir.Z;
				// A direction of almost no length in the plane keeps the upright axes set above.
				if (LenSq > 1e-8f)
				{
					const float Len = std::sqrt(LenSq);
					const float DR = Dir.Y / Len, DU = Dir.Z / Len;
					// V runs against the direction, so the image's top edge leads. A direction
					// straight up gives back the default axes.
					VR = -DR;
					VU = -DU;
					UR = DU;
					UU = -DR;
				}
			}
			// Alignment 1 follows the velocity alone and ignores Rotation. Otherwise V is turned
			// clockwise and U rebuilt at a right angle to it: 90 degrees takes the default V (0,
			// -1) to (-1, 0) and U to (0, -1).
			if (Settings.Alignment != 1 && R.Rotation != 0.0f)
			{
				float Theta = std::remainder(R.Rotation * UE_PI / 180.0f, 2.0f * UE_PI);
				const float C = std::cos(Theta), S = std::sin(Theta);
				const float NVR = VR * C + VU * S;
				const float NVU = VU * C - VR * S;
				VR = NVR;
				VU = NVU;
				UR = -VU;
				UU = VR;
			}
			const float F = std::floor(R.SubImageIndex);
			const float Blend = Settings.bSubImageBlend ? R.SubImageIndex - F : 0.0f;
			// Two values in one float: the whole part is 16 * P, the fraction the blend. The
			// factor just under 1 keeps a full blend from carrying into the whole part. P = 1.5
			// with blend 0.5 gives 24.498.
			const float Q = std::clamp(Blend, 0.0f, 1.0f) * 0.99609375f + std::clamp(std::floor(16.0f * P + 0.5f), 16.0f, 4080.0f);
			// The added half keeps the index off cell borders, where rounding could pick the wrong
			// cell. F = 5 with 4 columns gives column 1, row 1, and the next cell column 2, row 1.
			const float Cell0X = std::floor(std::fmod(F + 0.5f, Cols)), Cell0Y = std::floor((F + 0.5f) / Cols);
			const float Cell1X = std::floor(std::fmod(F + 1.5f, Cols)), Cell1Y = std::floor((F + 1.5f) / Cols);
			for (int32 Corner = 0; Corner < 4; ++Corner)
			{
				const float U = CornerU[Corner], V = CornerV[Corner];
				// Distance from the pivot in pixels: size 10 at 2 pixels per unit with pivot 0.5
				// spans -10 to 10. A negative size does not mirror the sprite.
				const float H = std::abs(R.Size.X) * PPU * (U - R.PivotOffset.X);
				const float W = std::abs(R.Size.Y) * PPU * (V - R.PivotOffset.Y);
				const FVector4f Pos = TransformRow(Space.X, Depth, D.Y + H * UR + W * VR, D.Z + H * UU + W * VU, 1.0f);
				FVessaUIVertex& Out = Vertices[4 * Slot + Corner];
				Out.Position = FVector3f(Pos.X, Pos.Y, Pos.Z);
				Out.Color = Color;
				// UVScale works around the cell's middle; 2 stretches 0..1 to -0.5..1.5.
				const float Us = (U - 0.5f) * R.UVScale.X + 0.5f;
				const float Vs = (V - 0.5f) * R.UVScale.Y + 0.5f;
				Out.UV0 = FVector2f((Cell0X + Us) / Cols, (Cell0Y + Vs) / Rows);
				Out.UV1 = FVector2f(Tint.RowValue, R.DynamicParameter.X);
				Out.UV2 = FVector2f((Cell1X + Us) / Cols, (Cell1Y + Vs) / Rows);
				Out.UV3 = FVector2f(Q, R.DynamicParameter.Y);
				Out.PackedNormal = PackedTangentX;
				Out.PackedTangent = PackedTangentZ;
				Out.Extra = FVector2f(R.DynamicParameter.Z, R.DynamicParameter.W);
				Bounds.Add(Out.Position);
			}
			// The narrowing relies on MaxSprites keeping 4 * Drawn within 65536.
			const uint16 Base = uint16(4 * Slot);
			uint16* I = Indices + 6 * Slot;
			I[0] = Base;
			I[1] = uint16(Base + 3);
			I[2] = uint16(Base + 2);
			I[3] = Base;
			I[4] = uint16(Base + 1);
			I[5] = uint16(Base + 3);
		}
	};
	if (NumChunks == 1) BuildSpriteChunk(0);
	else ParallelFor(TEXT("VessaNiagara_BuildSprites"), NumChunks, 1, BuildSpriteChunk);

	// Serves as the first-box marker in the merge below: until a chunk has been taken in, old
	// values in Target.Bounds are overwritten, not widened.
	Target.bBoundsValid = false;
	for (const FChunkBounds& B : ChunkBounds)
	{
		if (!B.bValid) continue;
		for (int32 K = 0; K < 3; ++K)
		{
			Target.Bounds[K] = Target.bBoundsValid ? std::min(Target.Bounds[K], B.Min[K]) : B.Min[K];
			Target.Bounds[3 + K] = Target.bBoundsValid ? std::max(Target.Bounds[3 + K], B.Max[K]) : B.Max[K];
		}
		Target.bBoundsValid = true;
	}
}
}
