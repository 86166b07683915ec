#pragma once
// MaxRects packing of rectangles into a fixed bin. The font glyph atlases and the dynamic
// sprite atlases each own one packer per page and use it on the game thread; it has no locking.
#include "CoreMinimal.h"

// X to the right, Y down, origin at the bin's corner.
struct FVessaPackerRect
{
	int32 X = 0;
	int32 Y = 0;
	int32 Width = 0;
	int32 Height = 0;

	bool operator==(const FVessaPackerRect&) const = default;
};

enum class EVessaRectPackRule : int32
{
	BestShortSideFit = 0,
	BestLongSideFit = 1,
	BestAreaFit = 2,
	BottomLeft = 3,
	ContactPoint = 4,
};

struct VESSAGUI_API FVessaRectPacker
{
	int32 BinWidth = 0;
	int32 BinHeight = 0;
	bool bAllowRotation = false;
	TArray<FVessaPackerRect> UsedRects;
	TArray<FVessaPackerRect> FreeRects;

	void Init(int32 Width, int32 Height, bool bInAllowRotation);
	// The free rectangle carries its own position, so placements come back in the coordinates of
	// whatever larger texture the region sits in. Bin size and rotation flag stay as they were.
	void ResetWithFreeRect(const FVessaPackerRect& Rect);
	// Init for a packer in use: the lists keep their storage.
	void Reset(int32 Width, int32 Height, bool bInAllowRotation);
	bool IsEmpty() const { return UsedRects.Num() == 0; }

	// A returned height of 0 means no place was found and nothing changed. A request placed
	// turned comes back with width and height exchanged. Rule values outside 0-4 place nothing.
	FVessaPackerRect Insert(int32 Width, int32 Height, int32 Rule);

	int32 ContactPointScore(int32 X, int32 Y, int32 Width, int32 Height) const;

private:
	FVessaPackerRect FindPosition(int32 Width, int32 Height, int32 Rule) const;
	void SplitFreeRect(const FVessaPackerRect& Placed);
	void PruneFreeList();
	int32 SplitAddedCount = 0;
};
