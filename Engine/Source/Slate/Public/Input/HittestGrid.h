#pragma once
// What a paint of a window left behind for hit-testing: every widget drawn, its geometry, its
// parent and whether a pointer may hit it. A bubble path at a point runs from the outermost
// widget to the topmost hittable widget under it.
#include "CoreMinimal.h"
#include "Math/Vector2D.h"
#include "Widgets/SWidget.h"

// A pointer's position as a virtual window sees it (window pixels), now and before.
struct FVirtualPointerPosition
{
	FVirtualPointerPosition() = default;
	FVirtualPointerPosition(const FVector2D& InCurrentCursorPosition, const FVector2D& InLastCursorPosition)
		: CurrentCursorPosition(InCurrentCursorPosition), LastCursorPosition(InLastCursorPosition)
	{
	}
	FVector2D CurrentCursorPosition = FVector2D(0, 0);
	FVector2D LastCursorPosition = FVector2D(0, 0);
};

// One entry of a bubble path.
struct FWidgetAndPointer
{
	FWidgetAndPointer(const TSharedRef<SWidget>& InWidget, const FGeometry& InGeometry) : Widget(InWidget), Geometry(InGeometry) {}
	TSharedRef<SWidget> Widget;
	FGeometry Geometry;
	TOptional<FVirtualPointerPosition> PointerPosition;
};

class FHittestGrid
{
public:
	// Forgets the last paint.
	SLATE_API void Clear();
	// Called by the painter for each widget it draws, parents before children; returns the
	// entry's index for its children.
	SLATE_API int32 AddWidget(const TSharedRef<SWidget>& Widget, const FGeometry& Geometry, int32 ParentIndex, bool bHittable);
	int32 NumWidgets() const { return Entries.Num(); }

	// The path to the topmost hittable widget under the point (radius 0 is the point itself);
	// disabled widgets are passed over unless bIgnoreEnabledStatus. Empty over nothing.
	SLATE_API TArray<FWidgetAndPointer> GetBubblePath(const FVector2D& DesktopSpaceCoordinate, float CursorRadius, bool bIgnoreEnabledStatus,
		int32 UserIndex = INDEX_NONE) const;

private:
	struct FEntry
	{
		TWeakPtr<SWidget> Widget;
		FGeometry Geometry;
		int32 ParentIndex = INDEX_NONE;
		bool bHittable = false;
	};
	TArray<FEntry> Entries;
};

// A widget path that does not keep its widgets alive.
class FWeakWidgetPath
{
public:
	FWeakWidgetPath() = default;
	explicit FWeakWidgetPath(const FWidgetPath& Path)
	{
		for (const TSharedRef<SWidget>& Widget : Path.Widgets)
		{
			Widgets.Add(Widget.ToSharedPtr());
		}
	}
	// The widgets still alive, in order; invalid when one of them went away.
	FWidgetPath ToWidgetPath() const
	{
		TArray<TSharedRef<SWidget>> Alive;
		for (const TWeakPtr<SWidget>& Weak : Widgets)
		{
			const TSharedPtr<SWidget> Pinned = Weak.Pin();
			if (!Pinned)
			{
				return FWidgetPath();
			}
			Alive.Add(Pinned.ToSharedRef());
		}
		return FWidgetPath(std::move(Alive));
	}
	bool IsEmpty() const { return Widgets.Num() == 0; }
	void Reset() { Widgets.Reset(); }
	TArray<TWeakPtr<SWidget>> Widgets;
};

inline FWidgetPath MakeWidgetPath(const TArray<FWidgetAndPointer>& BubblePath)
{
	TArray<TSharedRef<SWidget>> Widgets;
	for (const FWidgetAndPointer& Entry : BubblePath)
	{
		Widgets.Add(Entry.Widget);
	}
	return FWidgetPath(std::move(Widgets));
}
