// Binning and the tile walk. In come the draw's set-up triangles (a large draw's still in the lists
// of its set-up runs, which are joined here on the workers); out goes one call per triangle and
// tile to the quad stage. The covered area is cut into tiles of TileSize pixels; each tile lists
// the triangles whose boxes touch it, in the draw's order, and the lanes draw whole tiles. A tile
// owns its pixels, so drawing the tiles in any order, on any lane, writes the same bytes as
// drawing the triangles one after another.
#include "RHIRasterStages.h"
#include "Async/ParallelFor.h"
#include "Tasks/Task.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace RHIRaster
{
void RasterizeTiles(FDrawContext& C, FDrawScratch& S, const FIntRect& Bounds, int64 Work, int32 NumSetupRuns, uint64 DrawId)
{
	const bool bParallelSetUp = NumSetupRuns > 0;
	FSetupRun* const SetupRuns = S.SetupRuns.data();
	// Tiles of the covered area run in parallel; each keeps the draw's order of triangles
	// and visits only the triangles binned to it.
	constexpr int64 StreamedFillBytes = int64(32) << 20;
	C.bStreamFills = C.bConstantPS && Work * C.NumSamples * 4 > StreamedFillBytes;
	const int32 TX0 = (Bounds.Min.X & ~1), TY0 = (Bounds.Min.Y & ~1);
	const int32 TilesX = (Bounds.Max.X - TX0 + TileSize - 1) / TileSize, TilesY = (Bounds.Max.Y - TY0 + TileSize - 1) / TileSize;
	const int32 NumTiles = TilesX * TilesY;
	auto TileRect = [TX0, TY0, TilesX, &Bounds](int32 TileIndex) {
		const int32 X = TX0 + (TileIndex % TilesX) * TileSize, Y = TY0 + (TileIndex / TilesX) * TileSize;
		FIntRect Tile(X, Y, X + TileSize, Y + TileSize);
		Tile.Clip(Bounds);
		return Tile;
	};
	auto RasterizeIn = [&C](const FSetupTriangle& T, const FIntRect& Tile) {
		if (C.bWireframe) RasterizeWireInTile(C, T, Tile);
		else RasterizeTriangleInTile(C, T, Tile);
	};
	// Small draws are not worth handing to the workers.
	constexpr int64 ParallelWork = 64 * 64 * 4;
	const bool bParallelTiles = !(NumTiles <= 2 || Work * C.NumSamples < ParallelWork);
	// Wireframe edges draw only within their triangle's bounds, so they bin as filled triangles do.
	auto TileRange = [TX0, TY0, TilesX, TilesY](const FSetupTriangle& T, int32& OutX0, int32& OutY0, int32& OutX1, int32& OutY1) {
		OutX0 = FMath::Clamp((T.MinX - TX0) / TileSize, 0, TilesX - 1);
		OutX1 = FMath::Clamp((T.MaxX - TX0) / TileSize, 0, TilesX - 1);
		OutY0 = FMath::Clamp((T.MinY - TY0) / TileSize, 0, TilesY - 1);
		OutY1 = FMath::Clamp((T.MaxY - TY0) / TileSize, 0, TilesY - 1);
	};
	// The pixels of [Min, Max] within tile column (bX) or row Index: a triangle's share of a
	// tile's work is the part of its box inside the tile.
	auto TileOverlap = [TX0, TY0](int32 Min, int32 Max, int32 bX, int32 Index) {
		const int32 Start = (bX ? TX0 : TY0) + Index * TileSize;
		return FMath::Max(0, FMath::Min(Max + 1, Start + TileSize) - FMath::Max(Min, Start));
	};
	if (bParallelSetUp)
	{
		// Each run copies its lists into the draw's and counts its triangles by tile; the
		// counts set each run's place in every tile's list, in the runs' order, and each run
		// then bins its own triangles there: a tile's list keeps the draw's order.
		if (bParallelTiles)
		{
			S.RunTileSlots.assign(size_t(NumSetupRuns) * size_t(NumTiles), 0);
			S.RunTileWork.assign(size_t(NumSetupRuns) * size_t(NumTiles), 0);
		}
		int32* const Slots = S.RunTileSlots.data();
		int64* const RunWork = S.RunTileWork.data();
		FSetupTriangle* const Triangles = S.Triangles.data();
		FVector4f* const Interpolants = S.Interpolants.data();
		ParallelFor(TEXT("RHITriangleLists"), NumSetupRuns, 1,
			[&TileRange, &TileOverlap, SetupRuns, Triangles, Interpolants, Slots, RunWork, NumTiles, TilesX, bParallelTiles](int32 Run) {
			const FSetupRun& R = SetupRuns[Run];
			const int32 Offset = int32(R.FirstInterpolant);
			FSetupTriangle* Out = Triangles + R.FirstTriangle;
			int32* Counts = Slots + size_t(Run) * size_t(NumTiles);
			int64* Work = RunWork + size_t(Run) * size_t(NumTiles);
			for (const FSetupTriangle& In : R.Triangles)
			{
				FSetupTriangle& T = *Out++;
				T = In;
				T.FirstInterpolant += Offset;
				if (!bParallelTiles) continue;
				int32 BX0, BY0, BX1, BY1;
				TileRange(T, BX0, BY0, BX1, BY1);
				for (int32 Y = BY0; Y <= BY1; ++Y)
				{
					const int32 Rows = TileOverlap(T.MinY, T.MaxY, 0, Y);
					for (int32 X = BX0; X <= BX1; ++X)
					{
						Counts[Y * TilesX + X]++;
						Work[Y * TilesX + X] += int64(Rows) * TileOverlap(T.MinX, T.MaxX, 1, X);
					}
				}
			}
			if (!R.Interpolants.empty()) std::memcpy(Interpolants + R.FirstInterpolant, R.Interpolants.data(), R.Interpolants.size() * sizeof(FVector4f));
		});
	}
	if (!bParallelTiles)
	{
		for (int32 I = 0; I < NumTiles; ++I)
		{
			const FIntRect Tile = TileRect(I);
			for (const FSetupTriangle& T : S.Triangles) RasterizeIn(T, Tile);
		}
		return;
	}
	S.TileStart.assign(size_t(NumTiles) + 1, 0);
	if (bParallelSetUp)
	{
		// Each tile's list starts after the ones before it; within it each run's part after the
		// runs before it. The slots turn from counts into those places.
		int32 Next = 0;
		S.TileWork.assign(size_t(NumTiles), 0);
		for (int32 I = 0; I < NumTiles; ++I)
		{
			S.TileStart[size_t(I)] = Next;
			for (int32 Run = 0; Run < NumSetupRuns; ++Run)
			{
				int32& Slot = S.RunTileSlots[size_t(Run) * size_t(NumTiles) + size_t(I)];
				const int32 Count = Slot;
				Slot = Next;
				Next += Count;
				S.TileWork[size_t(I)] += S.RunTileWork[size_t(Run) * size_t(NumTiles) + size_t(I)];
			}
		}
		S.TileStart[size_t(NumTiles)] = Next;
		S.TileTriangles.resize(size_t(Next));
		int32* const Slots = S.RunTileSlots.data();
		int32* const TileTriangles = S.TileTriangles.data();
		ParallelFor(TEXT("RHITriangleBins"), NumSetupRuns, 1, [&TileRange, SetupRuns, Slots, TileTriangles, NumTiles, TilesX](int32 Run) {
			const FSetupRun& R = SetupRuns[Run];
			int32* Fill = Slots + size_t(Run) * size_t(NumTiles);
			int32 Index = int32(R.FirstTriangle);
			for (const FSetupTriangle& T : R.Triangles)
			{
				int32 BX0, BY0, BX1, BY1;
				TileRange(T, BX0, BY0, BX1, BY1);
				for (int32 Y = BY0; Y <= BY1; ++Y)
					for (int32 X = BX0; X <= BX1; ++X) TileTriangles[Fill[Y * TilesX + X]++] = Index;
				++Index;
			}
		});
		S.ActiveTiles.clear();
		for (int32 I = 0; I < NumTiles; ++I)
			if (S.TileStart[size_t(I) + 1] > S.TileStart[size_t(I)]) S.ActiveTiles.push_back(I);
	}
	else
	{
		S.TileWork.assign(size_t(NumTiles), 0);
		for (const FSetupTriangle& T : S.Triangles)
		{
			int32 BX0, BY0, BX1, BY1;
			TileRange(T, BX0, BY0, BX1, BY1);
			for (int32 Y = BY0; Y <= BY1; ++Y)
			{
				const int32 Rows = TileOverlap(T.MinY, T.MaxY, 0, Y);
				for (int32 X = BX0; X <= BX1; ++X)
				{
					S.TileStart[size_t(Y * TilesX + X) + 1]++;
					S.TileWork[size_t(Y * TilesX + X)] += int64(Rows) * TileOverlap(T.MinX, T.MaxX, 1, X);
				}
			}
		}
		for (int32 I = 0; I < NumTiles; ++I) S.TileStart[size_t(I) + 1] += S.TileStart[size_t(I)];
		S.TileTriangles.resize(size_t(S.TileStart[size_t(NumTiles)]));
		std::vector<int32>& Fill = S.ActiveTiles;
		Fill.assign(S.TileStart.begin(), S.TileStart.end() - 1);
		for (int32 Index = 0; Index < C.NumTriangles; ++Index)
		{
			int32 BX0, BY0, BX1, BY1;
			TileRange(S.Triangles[size_t(Index)], BX0, BY0, BX1, BY1);
			for (int32 Y = BY0; Y <= BY1; ++Y)
				for (int32 X = BX0; X <= BX1; ++X) S.TileTriangles[size_t(Fill[size_t(Y * TilesX + X)]++)] = Index;
		}
		Fill.clear();
		for (int32 I = 0; I < NumTiles; ++I)
			if (S.TileStart[size_t(I) + 1] > S.TileStart[size_t(I)]) Fill.push_back(I);
	}
	// The heavier tiles go first: the last tiles taken, which decide when the draw ends, are
	// then the lighter ones, and the lanes finish close together. The tiles are ranked in
	// quarters of the heaviest's work, each quarter in the grid's order, which keeps a lane's
	// neighbouring tiles (and their triangles) together. Tiles own their pixels, so the order
	// they are drawn in changes nothing drawn.
	{
		const int64* TileWork = S.TileWork.data();
		int64 Heaviest = 0;
		for (int32 I : S.ActiveTiles) Heaviest = FMath::Max(Heaviest, TileWork[I]);
		auto Rank = [TileWork, Heaviest](int32 I) { return TileWork[I] * 4 / (Heaviest + 1); };
		std::sort(S.ActiveTiles.begin(), S.ActiveTiles.end(), [&Rank](int32 A, int32 B) {
			const int64 RA = Rank(A), RB = Rank(B);
			return RA != RB ? RA > RB : A < B;
		});
	}
	const int32* Binned = S.TileTriangles.data();
	const int32* Starts = S.TileStart.data();
	const int32* Active = S.ActiveTiles.data();
	// Each lane takes the next tile as it finishes one, so a lane held up by the machine keeps
	// back one tile rather than a share of them.
	const int32 NumActive = int32(S.ActiveTiles.size());
	const int32 Lanes = FMath::Min(NumActive, UE::Tasks::GetNumWorkerThreads() + 1);
	std::atomic<int32> NextSlot{0};
	ParallelFor(TEXT("RHIRasterTiles"), Lanes, 1, [&C, &TileRect, &RasterizeIn, &NextSlot, NumActive, Binned, Starts, Active, DrawId](int32) {
		const FShadingDrawScope LaneScope(DrawId);
		for (;;)
		{
			const int32 Slot = NextSlot.fetch_add(1, std::memory_order_relaxed);
			if (Slot >= NumActive) return;
			const int32 TileIndex = Active[Slot];
			const FIntRect Tile = TileRect(TileIndex);
			for (int32 K = Starts[TileIndex]; K < Starts[TileIndex + 1]; ++K) RasterizeIn(C.Triangles[Binned[K]], Tile);
		}
	});
}
}
