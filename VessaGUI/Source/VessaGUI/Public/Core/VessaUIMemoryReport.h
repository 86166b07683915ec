#pragma once
// What the UI holds in memory, gathered fresh from the live objects on each run of
// VessaGUI.Memory, written out as text or JSON, and dropped.
#include "CoreMinimal.h"

class FOutputDevice;
class UWorld;

struct FVessaUIMemoryReport
{
	struct FFont
	{
		FString Path;
		FString Class;
		int32 AtlasSlices = 0;
		int32 AtlasSliceSize = 0;
		int32 AtlasBytesPerTexel = 0;
		int64 AtlasGpuBytes = 0;
		int64 AtlasCpuBytes = 0;
		int32 CellsTotal = 0;
		int32 FieldCells = 0;
		int32 CoverageCells = 0;
		int32 RetiredCoverageCells = 0;
		int32 FreeCells = 0;
		int32 FieldGlyphs = 0;
		int32 ColorGlyphs = 0;
		int64 ColorGlyphTexels = 0;
		int32 CoverageGlyphs = 0;
		int64 FaceBytes = 0;
	};

	struct FSpriteAtlas
	{
		FString Kind;
		FString Name;
		int32 Pages = 0;
		int32 PageSize = 0;
		int64 Bytes = 0;
		// −1 for a static atlas, which does not know how many sprites it packs.
		int32 Sprites = 0;
	};

	struct FWorld
	{
		FString Name;
		FString Path;
		FString Type;
		FString NetMode;
		int32 Canvases = 0;
		int32 Widgets = 0;
		int32 Meshes = 0;
		int32 Sections = 0;
		int32 PooledSections = 0;
		int64 VertexBytes = 0;
		int64 IndexBytes = 0;
		int32 TextureRows = 0;
		int32 TextRows = 0;
		int32 GradientRows = 0;
		int64 TextureBytes = 0;
	};

	TArray<FFont> Fonts;
	TArray<FSpriteAtlas> SpriteAtlases;
	TArray<FWorld> Worlds;

	// An empty report; Gather fills it.
	FVessaUIMemoryReport() = default;
	static FVessaUIMemoryReport Gather();

	FString ToJson() const;
	void WriteText(FOutputDevice& Ar) const;
	FString SummaryLine() const;

	// "%.1f KiB" below one MiB, else "%.2f MiB".
	static FString FormatSize(int64 Bytes);

	// The console command: Json prints JSON, File=<path> writes it (under Saved when relative).
	static void RunCommand(const TArray<FString>& Args, UWorld* World, FOutputDevice& Ar);
};
