// Primitive assembly, clipping and set-up. In come the shaded vertices and the corners' indices
// (a list or a strip); out go FSetupTriangle records and, per triangle, its three corners'
// interpolants. A triangle is clipped against near, far and a guard band in clip space, mapped
// to 24.8 fixed-point pixels, culled by its winding, turned so that every edge function is
// positive inside, and dropped where its box misses the render rectangle. The triangles keep the
// primitives' order, which the tiles keep in turn: a draw's pixels are written in that order.
#include "RHIRasterStages.h"
#include "Async/ParallelFor.h"

#include <algorithm>
#include <cmath>

namespace RHIRaster
{
namespace
{
// Clip-space vertex with its interpolants, for clipping.
struct FClipVertex
{
	FVector4f Pos;
	FVector4f Interp[MaxShaderInterpolants];
};

int32 ClipPolygon(FClipVertex* In, int32 Count, FClipVertex* Out, int32 NumInterp, const FVector4f& Plane)
{
	int32 N = 0;
	for (int32 I = 0; I < Count; ++I)
	{
		const FClipVertex& A = In[I];
		const FClipVertex& B = In[(I + 1) % Count];
		const float DA = FVector4f::Dot4(A.Pos, Plane), DB = FVector4f::Dot4(B.Pos, Plane);
		if (DA >= 0.f) Out[N++] = A;
		if ((DA >= 0.f) != (DB >= 0.f))
		{
			const float F = DA / (DA - DB);
			FClipVertex& V = Out[N++];
			V.Pos = A.Pos + (B.Pos - A.Pos) * F;
			for (int32 K = 0; K < NumInterp; ++K) V.Interp[K] = A.Interp[K] + (B.Interp[K] - A.Interp[K]) * F;
		}
	}
	return N;
}
}

void SetUpPrimitives(const FPrimitiveSetUp& Job, uint32 FirstPrim, uint32 EndPrim, std::vector<FSetupTriangle>& OutTriangles,
	std::vector<FVector4f>& OutInterpolants)
{
	static const FVector4f Planes[] = {FVector4f(0, 0, -1, 1), FVector4f(0, 0, 1, 0), FVector4f(1, 0, 0, 4), FVector4f(-1, 0, 0, 4),
		FVector4f(0, 1, 0, 4), FVector4f(0, -1, 0, 4), FVector4f(0, 0, 0, 1)};
	const FViewportState& VP = Job.Viewport;
	const FIntRect& Rect = Job.Rect;
	const uint32* Indices = Job.Indices;
	const bool bStrip = Job.bStrip;
	const int32 N = Job.NumInterpolants;
	const float VW = VP.MaxX - VP.MinX, VH = VP.MaxY - VP.MinY;
	// Clipping room for every primitive of the run, made once: a primitive writes the
	// corners it reads.
	FClipVertex BufA[12], BufB[12];
	OutInterpolants.reserve(size_t(EndPrim - FirstPrim) * 3 * size_t(N));
	for (uint32 P = FirstPrim; P < EndPrim; ++P)
	{
		uint32 Corner[3];
		if (bStrip)
		{
			Corner[0] = Indices[P];
			Corner[1] = Indices[P + 1 + (P & 1)];
			Corner[2] = Indices[P + 2 - (P & 1)];
		}
		else
			for (int32 K = 0; K < 3; ++K) Corner[K] = Indices[P * 3 + K];
		for (int32 K = 0; K < 3; ++K)
		{
			const FVertexShaderOutput& O = Job.Outputs[Corner[K]];
			BufA[K].Pos = O.Position;
			for (int32 I = 0; I < N; ++I) BufA[K].Interp[I] = O.Interpolants[I];
		}
		int32 Count = 3;
		FClipVertex* Cur = BufA;
		FClipVertex* Next = BufB;
		bool bAllInside = true;
		for (const FVector4f& Plane : Planes)
			for (int32 K = 0; K < 3; ++K) bAllInside &= FVector4f::Dot4(BufA[K].Pos, Plane) >= 0.f;
		if (!bAllInside)
			for (const FVector4f& Plane : Planes)
			{
				Count = ClipPolygon(Cur, Count, Next, N, Plane);
				std::swap(Cur, Next);
				if (Count < 3) break;
			}
		if (Count < 3) continue;
		for (int32 K = 0; K < Count; ++K)
			if (Cur[K].Pos.W <= 0.f) Cur[K].Pos.W = 1e-7f;
		for (int32 K = 1; K + 1 < Count; ++K)
		{
			const FClipVertex* V[3] = {&Cur[0], &Cur[K], &Cur[K + 1]};
			FSetupTriangle T;
			for (int32 I = 0; I < 3; ++I)
			{
				const float InvW = 1.f / V[I]->Pos.W;
				const float SX = VP.MinX + (V[I]->Pos.X * InvW * 0.5f + 0.5f) * VW;
				const float SY = VP.MinY + (0.5f - V[I]->Pos.Y * InvW * 0.5f) * VH;
				T.X[I] = int64(std::llround(double(SX) * SubPixelOne));
				T.Y[I] = int64(std::llround(double(SY) * SubPixelOne));
				T.Z[I] = VP.MinZ + V[I]->Pos.Z * InvW * (VP.MaxZ - VP.MinZ);
				T.InvW[I] = InvW;
			}
			int64 Area = (T.X[1] - T.X[0]) * (T.Y[2] - T.Y[0]) - (T.Y[1] - T.Y[0]) * (T.X[2] - T.X[0]);
			if (Area == 0) continue;
			// Positive area is clockwise on a y-down screen.
			const bool bClockwise = Area > 0;
			if ((Job.CullMode == CM_CW && bClockwise) || (Job.CullMode == CM_CCW && !bClockwise)) continue;
			T.bFrontFace = !bClockwise;
			int32 Order[3] = {0, 1, 2};
			if (!bClockwise)
			{
				std::swap(T.X[1], T.X[2]);
				std::swap(T.Y[1], T.Y[2]);
				std::swap(T.Z[1], T.Z[2]);
				std::swap(T.InvW[1], T.InvW[2]);
				std::swap(Order[1], Order[2]);
				Area = -Area;
			}
			T.Area = Area;
			for (int32 I = 0; I < 3; ++I)
			{
				const int32 J = I == 2 ? 0 : I + 1;
				const int64 DX = T.X[J] - T.X[I], DY = T.Y[J] - T.Y[I];
				T.bTopLeft[I] = (DY == 0 && DX > 0) || DY < 0;
			}
			const int64 MinX = FMath::Min(T.X[0], FMath::Min(T.X[1], T.X[2])), MaxX = FMath::Max(T.X[0], FMath::Max(T.X[1], T.X[2]));
			const int64 MinY = FMath::Min(T.Y[0], FMath::Min(T.Y[1], T.Y[2])), MaxY = FMath::Max(T.Y[0], FMath::Max(T.Y[1], T.Y[2]));
			T.MinX = FMath::Max(int32(MinX >> SubPixelBits), Rect.Min.X);
			T.MinY = FMath::Max(int32(MinY >> SubPixelBits), Rect.Min.Y);
			T.MaxX = FMath::Min(int32(MaxX >> SubPixelBits), Rect.Max.X - 1);
			T.MaxY = FMath::Min(int32(MaxY >> SubPixelBits), Rect.Max.Y - 1);
			if (T.MinX > T.MaxX || T.MinY > T.MaxY) continue;
			T.FirstInterpolant = int32(OutInterpolants.size());
			// Corner values as they are; the weights carry 1/w for perspective.
			for (int32 I = 0; I < 3; ++I)
				for (int32 K2 = 0; K2 < N; ++K2) OutInterpolants.push_back(V[Order[I]]->Interp[K2]);
			OutTriangles.push_back(T);
		}
	}
}

void SetUpInRuns(const FPrimitiveSetUp& Job, const FVertexShading* RunsShade, FSetupRun* Runs, uint32 NumPrimitives, uint64 DrawId)
{
	const int32 NumRuns = int32((NumPrimitives + PrimitivesPerRun - 1) / PrimitivesPerRun);
	ParallelFor(TEXT("RHITriangleSetup"), NumRuns, 1, [&Job, RunsShade, Runs, NumPrimitives, DrawId](int32 Run) {
		const uint32 First = uint32(Run) * PrimitivesPerRun, End = FMath::Min(NumPrimitives, uint32(Run + 1) * PrimitivesPerRun);
		if (RunsShade)
		{
			const FShadingDrawScope LaneScope(DrawId);
			for (uint32 Vertex = FMath::Max(First * 3, 1u); Vertex < End * 3; ++Vertex) ShadeVertex(*RunsShade, Vertex);
		}
		FSetupRun& Out = Runs[Run];
		Out.Triangles.clear();
		Out.Interpolants.clear();
		SetUpPrimitives(Job, First, End, Out.Triangles, Out.Interpolants);
		Out.Work = 0;
		if (!Out.Triangles.empty()) BoundsAndWorkOf(Out.Triangles, Out.Bounds, Out.Work);
	});
}

void BoundsAndWorkOf(const std::vector<FSetupTriangle>& Triangles, FIntRect& OutBounds, int64& OutWork)
{
	const FSetupTriangle& T0 = Triangles[0];
	OutBounds = FIntRect(T0.MinX, T0.MinY, T0.MaxX + 1, T0.MaxY + 1);
	OutWork = 0;
	for (const FSetupTriangle& T : Triangles)
	{
		OutBounds.Union(FIntRect(T.MinX, T.MinY, T.MaxX + 1, T.MaxY + 1));
		OutWork += int64(T.MaxX - T.MinX + 1) * int64(T.MaxY - T.MinY + 1);
	}
}
}
