/*
 * Measures and places trees of widgets, and finds which widget lies under a point. Measuring runs
 * from the leaves up: SlatePrepass visits the children before a widget computes its own desired
 * size from theirs. Arranging runs from the parent down, giving one geometry per child in the
 * order GetChildWidgets lists them, so the two methods of a class must stay in step. The hit-test
 * grid is a flat list in paint order whose parent indices turn a hit into a path from the root.
 */
#include "Input/HittestGrid.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SCanvas.h"
#include "Widgets/SLayoutWidget.h"
#include "Widgets/SVirtualWindow.h"

namespace
{
// Takes no room, paints nothing and lets every hit through.
class SNullWidgetContent : public SLayoutWidget
{
public:
	SNullWidgetContent()
	{
		SetHitTestVisible(false);
		SetChildrenHitTestVisible(false);
	}
};

// Padding is in local units and the offset goes through LocalToAbsolute. Each side stops at zero
// when the padding exceeds the room: 100 x 50 with 10 left and right and 30 top and bottom gives
// 80 x 0.
FGeometry InsetGeometry(const FGeometry& Outer, const FMargin& Padding)
{
	const FVector2D Size(FMath::Max(0.0, Outer.GetLocalSize().X - Padding.Left - Padding.Right),
		FMath::Max(0.0, Outer.GetLocalSize().Y - Padding.Top - Padding.Bottom));
	return FGeometry(Outer.LocalToAbsolute(FVector2D(Padding.Left, Padding.Top)), Size, Outer.Scale);
}
}

TSharedRef<SWidget> SNullWidget::NullWidget = MakeShared<SNullWidgetContent>();

// By default every child gets the whole area, so children overlap unless a subclass places them.
void SLayoutWidget::ArrangeChildren(const FGeometry& AllottedGeometry, TArray<FGeometry>& OutChildGeometries) const
{
	TArray<TSharedRef<SWidget>> Children;
	GetChildWidgets(Children);
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		OutChildGeometries.Add(AllottedGeometry);
	}
}

void SLayoutWidget::SlatePrepass(float LayoutScaleMultiplier)
{
	TArray<TSharedRef<SWidget>> Children;
	GetChildWidgets(Children);
	for (const TSharedRef<SWidget>& Child : Children)
	{
		if (SLayoutWidget* Layout = dynamic_cast<SLayoutWidget*>(&Child.Get()))
		{
			Layout->SlatePrepass(LayoutScaleMultiplier);
		}
	}
	// Must follow the loop, because ComputeDesiredSize may read the sizes the children have just
	// stored.
	DesiredSize = ComputeDesiredSize(LayoutScaleMultiplier);
}

void SCompoundWidget::GetChildWidgets(TArray<TSharedRef<SWidget>>& OutChildren) const
{
	if (Content)
	{
		OutChildren.Add(Content.ToSharedRef());
	}
}

void SCompoundWidget::ArrangeChildren(const FGeometry& AllottedGeometry, TArray<FGeometry>& OutChildGeometries) const
{
	if (Content)
	{
		OutChildGeometries.Add(InsetGeometry(AllottedGeometry, Padding));
	}
}

FVector2D SCompoundWidget::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	FVector2D Size(0, 0);
	if (const SLayoutWidget* Layout = dynamic_cast<const SLayoutWidget*>(Content.Get()))
	{
		Size = Layout->GetDesiredSize();
	}
	const double Scale = LayoutScaleMultiplier;
	// The child's size was computed with the same multiplier, so only the padding is scaled here:
	// a child of 200 x 100 with 5 on each side at scale 2 gives 220 x 120.
	return Size + FVector2D(Padding.Left + Padding.Right, Padding.Top + Padding.Bottom) * Scale;
}

FVector2D SBox::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	FVector2D Size = SCompoundWidget::ComputeDesiredSize(LayoutScaleMultiplier);
	// Zero or less means no override. An override replaces content and padding together: 100 at
	// scale 1.5 gives 150, whatever the content wants.
	if (WidthOverride > 0.0f)
	{
		Size.X = WidthOverride * LayoutScaleMultiplier;
	}
	if (HeightOverride > 0.0f)
	{
		Size.Y = HeightOverride * LayoutScaleMultiplier;
	}
	return Size;
}

SCanvas::FSlot& SCanvas::AddSlot(const TSharedRef<SWidget>& Widget)
{
	// A widget has at most one slot, so adding it again returns the existing one with its
	// settings. The reference points into the Slots array and should not be kept across later
	// additions or removals.
	if (FSlot* Existing = FindSlot(&Widget.Get()))
	{
		return *Existing;
	}
	Slots.Add(FSlot{Widget});
	return Slots.Last();
}

SCanvas::FSlot* SCanvas::FindSlot(const SWidget* Widget)
{
	for (FSlot& Slot : Slots)
	{
		if (&Slot.Widget.Get() == Widget)
		{
			return &Slot;
		}
	}
	return nullptr;
}

void SCanvas::RemoveSlot(const SWidget* Widget)
{
	// Runs backwards so that RemoveAt does not shift slots still to be visited.
	for (int32 Index = Slots.Num() - 1; Index >= 0; --Index)
	{
		if (&Slots[Index].Widget.Get() == Widget)
		{
			Slots.RemoveAt(Index);
		}
	}
}

void SCanvas::GetChildWidgets(TArray<TSharedRef<SWidget>>& OutChildren) const
{
	for (const FSlot& Slot : Slots)
	{
		OutChildren.Add(Slot.Widget);
	}
}

void SCanvas::ArrangeChildren(const FGeometry& AllottedGeometry, TArray<FGeometry>& OutChildGeometries) const
{
	for (const FSlot& Slot : Slots)
	{
		OutChildGeometries.Add(FGeometry(AllottedGeometry.LocalToAbsolute(Slot.Position), Slot.Size, AllottedGeometry.Scale));
	}
}

FVector2D SCanvas::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	// Starting from zero, the extent reaches from the canvas origin to the farthest slot edge: a
	// slot at (10, 20) of size (100, 50) needs 110 x 70. Parts at negative positions add nothing.
	FVector2D Extent(0, 0);
	for (const FSlot& Slot : Slots)
	{
		Extent.X = FMath::Max(Extent.X, Slot.Position.X + Slot.Size.X);
		Extent.Y = FMath::Max(Extent.Y, Slot.Position.Y + Slot.Size.Y);
	}
	return Extent * static_cast<double>(LayoutScaleMultiplier);
}

// Virtual window --------------------------------------------------------------------------------

void SVirtualWindow::Resize(const FVector2D& NewSize)
{
	// With its origin at zero and scale 1, the window's local and absolute coordinates are the
	// same.
	SetCachedGeometry(FGeometry(FVector2D(0, 0), NewSize, 1.0f));
}

void SVirtualWindow::SetContent(const TSharedRef<SWidget>& InContent)
{
	Content = InContent;
}

void SVirtualWindow::SlatePrepass(float LayoutScaleMultiplier)
{
	if (SLayoutWidget* Layout = dynamic_cast<SLayoutWidget*>(&Content.Get()))
	{
		Layout->SlatePrepass(LayoutScaleMultiplier);
	}
}

// Hit-test grid ---------------------------------------------------------------------------------

void FHittestGrid::Clear()
{
	Entries.Reset();
}

// The returned index is what the widget's children pass as ParentIndex, so parents are added
// first; a root passes INDEX_NONE. Clear makes earlier indices meaningless.
int32 FHittestGrid::AddWidget(const TSharedRef<SWidget>& Widget, const FGeometry& Geometry, int32 ParentIndex, bool bHittable)
{
	FEntry Entry;
	Entry.Widget = Widget.ToSharedPtr();
	Entry.Geometry = Geometry;
	Entry.ParentIndex = ParentIndex;
	Entry.bHittable = bHittable;
	Entries.Add(Entry);
	return Entries.Num() - 1;
}

TArray<FWidgetAndPointer> FHittestGrid::GetBubblePath(const FVector2D& DesktopSpaceCoordinate, float CursorRadius, bool bIgnoreEnabledStatus,
	int32 /*UserIndex*/) const
{
	TArray<FWidgetAndPointer> Path;
	// Later entries were painted over earlier ones: the first match from the end is on top.
	for (int32 Index = Entries.Num() - 1; Index >= 0; --Index)
	{
		const FEntry& Entry = Entries[Index];
		const TSharedPtr<SWidget> Widget = Entry.Widget.Pin();
		// These tests apply only to the widget being hit; an unhittable or disabled ancestor still
		// appears in the path.
		if (!Entry.bHittable || !Widget || (!bIgnoreEnabledStatus && !Widget->IsEnabled()))
		{
			continue;
		}
		const FVector2D Min = Entry.Geometry.GetAbsolutePosition() - FVector2D(CursorRadius, CursorRadius);
		const FVector2D Max = Entry.Geometry.GetAbsolutePosition() + Entry.Geometry.GetAbsoluteSize() + FVector2D(CursorRadius, CursorRadius);
		// The near edges count and the far ones do not, so adjoining widgets do not both claim a
		// shared edge at radius 0. A widget from 0 to 100 with radius 5 is hit from -5 up to, but
		// not including, 105.
		if (DesktopSpaceCoordinate.X < Min.X || DesktopSpaceCoordinate.Y < Min.Y || DesktopSpaceCoordinate.X >= Max.X || DesktopSpaceCoordinate.Y >= Max.Y)
		{
			continue;
		}
		for (int32 Walk = Index; Walk != INDEX_NONE; Walk = Entries[Walk].ParentIndex)
		{
			const TSharedPtr<SWidget> Step = Entries[Walk].Widget.Pin();
			if (!Step)
			{
				// A destroyed ancestor voids the whole path; entries painted further below are not
				// tried instead.
				return TArray<FWidgetAndPointer>();
			}
			// Inserting at the front while walking up puts the root first and the hit widget last.
			Path.Insert(FWidgetAndPointer(Step.ToSharedRef(), Entries[Walk].Geometry), 0);
		}
		return Path;
	}
	return Path;
}
