#pragma once
// FVessaUIRectQuadTree: the rectangles of the elements merged into one batch draw call, for the
// overlap tests of batching. A node keeps up to four rectangles before it splits; rectangles
// that a centre line cuts stay with the node. Touching edges never overlap.
#include "CoreMinimal.h"
#include "Math/Box2D.h"
#include "Templates/UniquePtr.h"

struct VESSAGUI_API FVessaUIRectQuadTree
{
	FVessaUIRectQuadTree() = default;
	FVessaUIRectQuadTree(const FBox2D& InBounds, int32 InDepth);

	void Insert(const FBox2D& Rect);
	bool Overlaps(const FBox2D& Rect) const;
	int32 GetDepth() const { return Depth; }
	bool HasChildren() const { return Children[0] != nullptr; }
	const TArray<FBox2D>& GetRects() const { return Rects; }
	const FVessaUIRectQuadTree* GetChild(int32 Index) const { return Children[Index].get(); }

	static constexpr int32 MaxDepth = 8;
	static constexpr int32 RectsBeforeSplit = 4;

private:
	void InsertIntoChildren(const FBox2D& Rect);

	FBox2D Bounds = FBox2D(FVector2D(0, 0), FVector2D(0, 0));
	FVector2D Centre = FVector2D(0, 0);
	TArray<FBox2D> Rects;
	int32 Depth = 0;
	TUniquePtr<FVessaUIRectQuadTree> Children[4];
};
