#pragma once
// FVessaPaintRows: the world's gradient rows in its paint data texture. A gradient used by many
// shapes is written once: rows are found again by a hash of their texels and kept alive by a
// count. Beside the shared rows, a text visual takes rows of its own (text tables) whose texels
// it writes itself. The manager owns the texture and this table; both stop working for good
// once the manager has shut down. Game thread only.
#include "CoreMinimal.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "UObject/WeakObjectPtr.h"

struct FVessaGradient;
class UVessaUIDataAsTexture;
class UVessaUIManagerWorldSubsystem;

class VESSAGUI_API FVessaPaintRows
{
public:
	static constexpr int32 TexelsPerRow = 32;
	static constexpr int32 BytesPerTexel = 16;
	static constexpr int32 RowBytes = TexelsPerRow * BytesPerTexel;
	// Text visuals keep their row in 16 bits.
	static constexpr int32 ExclusiveRowLimit = 65535;

	struct FRowRecord
	{
		TArray<FVector4f> Texels;
		uint64 ContentHash = 0;
		int32 RefCount = 0;
	};

	explicit FVessaPaintRows(UVessaUIManagerWorldSubsystem* InOwner);

	// A shared row holding the gradient's texels; -1 when the world's paint rows are gone, the
	// manager has shut down or no row can be had.
	int32 AcquireRow(const FVessaGradient& Gradient);
	void ReleaseRow(int32 Row);
	// A row owned by the caller alone, filled with the default content; -1 on failure.
	int32 AcquireExclusiveRow();
	// Writes texels from FirstTexel on; what would pass the row's end is dropped.
	void WriteExclusiveRowTexels(int32 Row, int32 FirstTexel, const TArray<FVector4f>& Texels);
	// Puts the default content back and frees the row.
	void ReleaseExclusiveRow(int32 Row);

	// What an exclusive row holds before its owner writes it.
	static const TArray<FVector4f>& GetDefaultExclusiveRowTexels();

	const TSet<int32>& GetExclusiveRows() const { return ExclusiveRows; }
	const TMap<int32, FRowRecord>& GetRowRecords() const { return RowRecords; }
	const TMap<uint64, TArray<int32>>& GetHashIndex() const { return HashIndex; }

	// CityHash64 unless a test swaps it to make distinct rows collide.
	uint64 (*HashFunction)(const char* Buffer, uint32 Length);

private:
	// The owner's data texture while it is live and the owner has not shut down.
	UVessaUIDataAsTexture* GetUsableTexture() const;
	int32 AllocatePaintRow(UVessaUIDataAsTexture* Texture) const;
	static void QueueTexels(UVessaUIDataAsTexture* Texture, int32 Row, int32 FirstTexel, const FVector4f* Texels, int32 Count);

	TSet<int32> ExclusiveRows;
	TMap<int32, FRowRecord> RowRecords;
	TMap<uint64, TArray<int32>> HashIndex;
	TWeakObjectPtr<UVessaUIManagerWorldSubsystem> Owner;
};
