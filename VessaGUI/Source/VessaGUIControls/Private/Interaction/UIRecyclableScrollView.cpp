/*
 * Shows a long list of equal cells with a small pool of widgets that are moved and refilled as the
 * content scrolls. RecreateList measures the template, sizes the content and builds and fills the
 * pool; OnContentScrolled then carries whole lines from one end to the other, and UpdateCellData
 * refills cells in place. The pool is a ring: its head and tail cache indices, first data index
 * and head line position must move together. Widget and data source calls can run outside code, so
 * a pass takes a ListGeneration stamp and stops once IsPassStillValid finds it outdated.
 */
#include "Interaction/UIRecyclableScrollView.h"

#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Library/VessaUIBPLibrary.h"
#include "UserWidget/VessaUserWidget.h"

#include <utility>

namespace UIRecyclableScrollViewLocal
{
const FName AfterSetCellName(TEXT("AfterSetCell"));
const FName SetCellName(TEXT("SetCell"));
const FName BeforeSetCellName(TEXT("BeforeSetCell"));
const FName InitOnCreateName(TEXT("InitOnCreate"));
const FName GetItemCountName(TEXT("GetItemCount"));

constexpr float MinCellStep = 0.0001f;
// The per-line counts are stored in 16 bits; a larger request keeps the largest that fits rather
// than wrapping to 0, which would divide by zero in the line arithmetic.
constexpr int32 MaxPerLineCount = 65535;

bool RecyclableIsLive(const UObject* Object)
{
	return IsValid(Object) && !Object->IsUnreachable();
}

// A widget can have ended its own lifecycle while its UObject is still valid, so both are checked.
bool RecyclableIsLiveWidget(const UVessaWidget* Widget)
{
	return RecyclableIsLive(Widget) && Widget->GetLifecycleState() != EVessaWidgetLifecycleState::Destroyed;
}

UVessaUIBehaviour* RecyclableFindCellComponent(const UVessaWidget* Widget)
{
	return RecyclableIsLiveWidget(Widget) ? Widget->GetComponentByInterface(UUIRecyclableScrollViewCell::StaticClass()) : nullptr;
}

bool RecyclableIsLiveCell(const FUIRecyclableScrollViewCellContainer& Cell)
{
	return RecyclableIsLiveWidget(Cell.Widget) && RecyclableIsLive(Cell.CellComponent);
}
}

using namespace UIRecyclableScrollViewLocal;

// Data-source dispatch -----------------------------------------------------------------------------

void IUIRecyclableScrollViewDataSource::Execute_AfterSetCell(const UObject* Object)
{
	VessaEventDispatch::Dispatch<IUIRecyclableScrollViewDataSource, void>(Object, AfterSetCellName, &IUIRecyclableScrollViewDataSource::AfterSetCell_Implementation);
}

void IUIRecyclableScrollViewDataSource::Execute_SetCell(const UObject* Object, UVessaUIBehaviour* Component, int32 Index)
{
	VessaEventDispatch::Dispatch<IUIRecyclableScrollViewDataSource, void>(Object, SetCellName, &IUIRecyclableScrollViewDataSource::SetCell_Implementation, Component, Index);
}

void IUIRecyclableScrollViewDataSource::Execute_BeforeSetCell(const UObject* Object)
{
	VessaEventDispatch::Dispatch<IUIRecyclableScrollViewDataSource, void>(Object, BeforeSetCellName, &IUIRecyclableScrollViewDataSource::BeforeSetCell_Implementation);
}

void IUIRecyclableScrollViewDataSource::Execute_InitOnCreate(const UObject* Object, UVessaUIBehaviour* Component)
{
	VessaEventDispatch::Dispatch<IUIRecyclableScrollViewDataSource, void>(Object, InitOnCreateName, &IUIRecyclableScrollViewDataSource::InitOnCreate_Implementation, Component);
}

int32 IUIRecyclableScrollViewDataSource::Execute_GetItemCount(const UObject* Object)
{
	return VessaEventDispatch::Dispatch<IUIRecyclableScrollViewDataSource, int32>(Object, GetItemCountName, &IUIRecyclableScrollViewDataSource::GetItemCount_Implementation);
}

// Terms ------------------------------------------------------------------------------------------

UUIRecyclableScrollView::EListAxis UUIRecyclableScrollView::GetListAxis() const
{
	// With both directions on, or both off, there is no single axis to recycle along, and the list
	// is not built.
	if (Horizontal == Vertical)
	{
		return EListAxis::None;
	}
	return Horizontal ? EListAxis::Horizontal : EListAxis::Vertical;
}

int32 UUIRecyclableScrollView::GetPerLineCount() const
{
	return GetListAxis() == EListAxis::Horizontal ? Rows : Columns;
}

int32 UUIRecyclableScrollView::WrapDataIndex(int32 Index) const
{
	if (ItemCount < 1)
	{
		return -1;
	}
	if (IsLoopingEffective())
	{
		// The % operator keeps the sign of the dividend, so negative results are shifted up: with
		// 5 items, 7 becomes 2 and -1 becomes 4. Without looping the index comes back unchanged
		// and may lie past the end, which callers must test.
		const int32 Wrapped = Index % ItemCount;
		return Wrapped < 0 ? Wrapped + ItemCount : Wrapped;
	}
	return Index;
}

bool UUIRecyclableScrollView::HasLiveDataSource() const
{
	return RecyclableIsLive(DataSource);
}

// Called after steps that may run outside code. It is more than a query: on finding a dead cell it
// empties the pool and asks for a rebuild, so it is sometimes called for that effect alone.
bool UUIRecyclableScrollView::IsPassStillValid(int64 Generation)
{
	if (ListGeneration != Generation || bDestroying || !RecyclableIsLive(this) || !HasLiveDataSource() || !RecyclableIsLiveWidget(Content.Get())
		|| !RecyclableIsLiveWidget(ContentParent.Get()))
	{
		return false;
	}
	for (const FUIRecyclableScrollViewCellContainer& Cell : CacheCellList)
	{
		if (!RecyclableIsLiveCell(Cell))
		{
			// A cell destroyed from outside: start over from an empty pool on the next tick.
			ClearAllCells();
			// ClearAllCells advances the counter by exactly one. A larger jump means that
			// something else touched the list while cells were being destroyed, and its result
			// must stand. The flag is set afterwards because ClearAllCells resets it.
			if (ListGeneration == Generation + 1 && RecyclableIsLive(this))
			{
				bRecreatePending = true;
			}
			return false;
		}
	}
	return true;
}

void UUIRecyclableScrollView::BindScrollChanged()
{
	// Removing the old handler first keeps at most one registered, however often the list is
	// rebuilt.
	UnbindScrollChanged();
	ScrollChangedHandle = OnValueChangedNative.AddWeakLambda(this, [this](FVector2D) { OnContentScrolled(); });
}

void UUIRecyclableScrollView::UnbindScrollChanged()
{
	if (ScrollChangedHandle.IsValid())
	{
		OnValueChangedNative.Remove(ScrollChangedHandle);
		ScrollChangedHandle.Reset();
	}
}

// Rebuild ----------------------------------------------------------------------------------------

void UUIRecyclableScrollView::RecreateList()
{
	// The new stamp ends any older pass still on the stack as soon as it next checks itself.
	const int64 Generation = ++ListGeneration;
	bRecreatePending = false;
	if (!HasLiveDataSource() || !EnsureContentParent() || !IsPassStillValid(Generation))
	{
		return;
	}
	const EListAxis Axis = GetListAxis();
	if (Axis == EListAxis::None)
	{
		return;
	}
	const bool bHorizontalAxis = Axis == EListAxis::Horizontal;
	const int32 PerLine = GetPerLineCount();

	// Held in a local until the template has passed its checks, so that an early return leaves the
	// old ItemCount together with the old cells.
	const int32 Count = IUIRecyclableScrollViewDataSource::Execute_GetItemCount(DataSource);
	if (!IsPassStillValid(Generation))
	{
		return;
	}

	UVessaWidget* ContentWidget = Content.Get();
	if (CellTemplateType == EUIRecyclableScrollViewCellTemplateType::Prefab)
	{
		UClass* Class = CellTemplateClass.Get();
		if (!Class || !Class->IsChildOf(UVessaUserWidget::StaticClass()))
		{
			return;
		}
		// A template made from the class is reused by later rebuilds until it dies or
		// SetCellTemplateClass drops it.
		if (!bTemplateFromClass || !RecyclableIsLiveWidget(WorkingTemplate.Get()))
		{
			UVessaWidget* Made = UVessaUserWidget::CreateWidgetInstance(GetWorld(), Class, ContentWidget);
			// Creating the widget may have started a newer pass. The new widget is not stored
			// anywhere yet, so it has to be destroyed here.
			if (!IsPassStillValid(Generation))
			{
				if (RecyclableIsLiveWidget(Made))
				{
					Made->DestroyWidget();
				}
				return;
			}
			WorkingTemplate = Made;
		}
		if (!RecyclableIsLiveWidget(WorkingTemplate.Get()))
		{
			WorkingTemplate = nullptr;
			return;
		}
		// A template without a cell component cannot serve the data source. It is dropped, so the
		// next rebuild creates a fresh one.
		if (!RecyclableFindCellComponent(WorkingTemplate.Get()))
		{
			WorkingTemplate->DestroyWidget();
			WorkingTemplate = nullptr;
			return;
		}
		bTemplateFromClass = true;
	}
	else
	{
		if (!RecyclableIsLiveWidget(CellTemplate))
		{
			return;
		}
		WorkingTemplate = CellTemplate;
		if (!RecyclableFindCellComponent(CellTemplate))
		{
			return;
		}
		// Marks the template as supplied from outside, which keeps SetCellTemplateClass from
		// destroying it.
		bTemplateFromClass = false;
	}
	UVessaWidget* Template = WorkingTemplate.Get();

	const double TemplateHeight = Template->GetHeight();
	const double TemplateWidth = Template->GetWidth();
	const float Step = static_cast<float>(bHorizontalAxis ? TemplateWidth + Space.X : TemplateHeight + Space.Y);
	// The loops below add this step until the viewport is full and would never end with a step of
	// zero. The negated form also rejects NaN.
	if (!(Step > MinCellStep))
	{
		return;
	}
	ItemCount = Count;
	CellWidth = TemplateWidth;
	CellHeight = TemplateHeight;
	// Resizing and resetting the content below can raise scroll events, which must not recycle a
	// half-built pool. The handler is bound again as the last step.
	UnbindScrollChanged();

	UVessaWidget* Viewport = ContentParent.Get();
	int32 Visible = 1;
	// Rounds up: 10 items at 3 per line give (10 + 2) / 3 = 4 lines.
	const int32 Lines = PerLine > 0 ? (FMath::Max(ItemCount, 0) + PerLine - 1) / PerLine : 0;
	if (bHorizontalAxis)
	{
		ViewportLow = Viewport->GetLocalSpaceLeft();
		ViewportHigh = Viewport->GetLocalSpaceRight();
		const float Available = static_cast<float>(ViewportHigh - ViewportLow - (Padding.Left + Padding.Right));
		// Counts the lines needed to fill the viewport. With cells of 100, a gap of 10 and 300
		// available, Length runs 100, 210, 320 and Visible ends at 3.
		if (CellWidth < Available)
		{
			float Length = static_cast<float>(CellWidth);
			while (Length < Available)
			{
				Length += static_cast<float>(Space.X + CellWidth);
				++Visible;
			}
		}
		ContentWidget->SetWidth(static_cast<float>((Lines - 1) * Space.X + Lines * CellWidth + Padding.Left + Padding.Right));
	}
	else
	{
		ViewportLow = Viewport->GetLocalSpaceBottom();
		ViewportHigh = Viewport->GetLocalSpaceTop();
		const float Available = static_cast<float>(ViewportHigh - ViewportLow - (Padding.Top + Padding.Bottom));
		// Unlike the horizontal axis an exact fit takes one more line.
		if (!(CellHeight > Available))
		{
			float Length = static_cast<float>(CellHeight);
			while (Length <= Available)
			{
				Length += static_cast<float>(Space.Y + CellHeight);
				++Visible;
			}
		}
		// One gap fewer than lines: 4 lines of 50 with a gap of 10 take 30 + 200 = 230, plus the
		// padding.
		ContentWidget->SetHeight(static_cast<float>((Lines - 1) * Space.Y + Lines * CellHeight + Padding.Top + Padding.Bottom));
	}
	// One spare line lets both ends be partly in view while scrolling. With 3 visible lines of 2
	// cells the pool is 8, but a list of 5 items gets only 5.
	const int32 PoolSize = FMath::Max(FMath::Min((Visible + 1) * PerLine, ItemCount), 0);
	if (!IsPassStillValid(Generation))
	{
		return;
	}

	// Anchors the template to the content's top left corner, the origin of the positions below: X
	// grows to the right and Y goes negative downwards.
	Template->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0, 1), FVector2D(0, 1), true, true);
	if (!IsPassStillValid(Generation))
	{
		return;
	}
	// From here on the template is shown only while it is duplicated.
	struct FHideTemplate
	{
		TWeakObjectPtr<UVessaWidget> Widget;
		// Hides the template on every way out of the rebuild, early returns included. The weak
		// pointer allows for the template having been destroyed by then.
		~FHideTemplate()
		{
			if (UVessaWidget* Live = Widget.Get(); RecyclableIsLiveWidget(Live) && Live->GetWidgetActive())
			{
				Live->SetWidgetActive(false);
			}
		}
	} HideTemplate{WorkingTemplate};
	Template->SetWidgetActive(true);
	if (!IsPassStillValid(Generation))
	{
		return;
	}

	// Across the scroll axis, cells share the content's room equally. A height of 340 with padding
	// of 10 on both sides, 3 rows and a gap of 10 leaves 300, so 100 for each row.
	const float CellAcrossHeight = static_cast<float>((ContentWidget->GetHeight() - Padding.Top - Padding.Bottom - (Rows - 1) * Space.Y) / FMath::Max<int32>(Rows, 1));
	const float CellAcrossWidth = static_cast<float>((ContentWidget->GetWidth() - Padding.Left - Padding.Right - (Columns - 1) * Space.X) / FMath::Max<int32>(Columns, 1));
	const float LaidCellWidth = bHorizontalAxis ? static_cast<float>(CellWidth) : CellAcrossWidth;
	const float LaidCellHeight = bHorizontalAxis ? CellAcrossHeight : static_cast<float>(CellHeight);

	// Existing cells are kept and only the shortfall is duplicated. InitOnCreate therefore runs
	// once per cell when it is made, not on each rebuild.
	if (CacheCellList.Num() < PoolSize)
	{
		FVessaUIDuplicateDataContainer Prepared;
		UVessaUIBPLibrary::PrepareDuplicateData(Template, Prepared);
		while (CacheCellList.Num() < PoolSize)
		{
			UVessaWidget* Made = UVessaUIBPLibrary::DuplicateWidgetWithPreparedData(this, Prepared, ContentWidget);
			if (!IsPassStillValid(Generation))
			{
				// The copy is not in the pool yet, so clearing the pool would miss it.
				if (RecyclableIsLiveWidget(Made))
				{
					Made->DestroyWidget();
				}
				return;
			}
			// A failed copy ends the growth without ending the rebuild; the layout below uses the
			// number of cells actually made.
			if (!RecyclableIsLiveWidget(Made))
			{
				break;
			}
			UVessaUIBehaviour* Component = RecyclableFindCellComponent(Made);
			if (!Component)
			{
				Made->DestroyWidget();
				break;
			}
			FUIRecyclableScrollViewCellContainer& Added = CacheCellList.AddDefaulted_GetRef();
			Added.CellComponent = Component;
			Added.Widget = Made;
			IUIRecyclableScrollViewDataSource::Execute_InitOnCreate(DataSource, Component);
			if (!IsPassStillValid(Generation))
			{
				return;
			}
		}
	}

	if (!RecyclableIsLiveWidget(WorkingTemplate.Get()))
	{
		return;
	}
	WorkingTemplate->SetWidgetActive(false);
	if (!IsPassStillValid(Generation))
	{
		return;
	}

	while (CacheCellList.Num() > PoolSize)
	{
		// Taken out of the pool before it is destroyed; otherwise IsPassStillValid would see a
		// dead cell and clear the whole list.
		const FUIRecyclableScrollViewCellContainer Removed = CacheCellList.Pop();
		if (RecyclableIsLiveWidget(Removed.Widget))
		{
			Removed.Widget->DestroyWidget();
		}
		if (!IsPassStillValid(Generation))
		{
			return;
		}
	}

	const int32 Size = CacheCellList.Num();
	HeadCacheIndex = 0;
	// Pool index of the first cell in the last line. With 8 cells at 3 per line it is 7 - 7 % 3 =
	// 6.
	TailLineCacheIndex = Size == 0 ? 0 : (Size - 1) - ((Size - 1) % PerLine);
	HeadDataIndex = 0;
	// Leading edge of the head line, measured from the content's start. It grows along a
	// horizontal list and falls along a vertical one.
	HeadLinePosition = bHorizontalAxis ? Padding.Left : -Padding.Top;
	IUIRecyclableScrollViewDataSource::Execute_BeforeSetCell(DataSource);
	if (!IsPassStillValid(Generation))
	{
		return;
	}
	double X = Padding.Left;
	double Y = -Padding.Top;
	int32 InLine = 0;
	for (int32 Index = 0; Index < Size; ++Index)
	{
		// Copied, since the calls below can change the pool and leave a reference dangling.
		const FUIRecyclableScrollViewCellContainer Cell = CacheCellList[Index];
		if (!RecyclableIsLiveCell(Cell))
		{
			break;
		}
		Cell.Widget->SetWidgetActive(true);
		if (!IsPassStillValid(Generation))
		{
			return;
		}
		IUIRecyclableScrollViewDataSource::Execute_SetCell(DataSource, Cell.CellComponent, Index);
		if (!IsPassStillValid(Generation))
		{
			return;
		}
		if (bHorizontalAxis)
		{
			Cell.Widget->SetHeight(LaidCellHeight);
		}
		else
		{
			Cell.Widget->SetWidth(LaidCellWidth);
		}
		if (!IsPassStillValid(Generation))
		{
			return;
		}
		const FVector2D Pivot = Cell.Widget->GetPivot();
		// X and Y are the cell's top left corner while the anchored position is that of its pivot.
		// A cell of 100 by 50 with a centred pivot at corner (0, 0) goes to (50, -25).
		Cell.Widget->SetAnchoredPosition(FVector2D(X + Pivot.X * LaidCellWidth, Y - (1.0 - Pivot.Y) * LaidCellHeight));
		if (!IsPassStillValid(Generation))
		{
			return;
		}
		++InLine;
		// A horizontal list fills a column downwards before moving right; a vertical one fills a
		// row before moving down. SetCell above already relies on this order, as the pool index is
		// also the data index here.
		if (bHorizontalAxis)
		{
			if (InLine < Rows)
			{
				Y -= LaidCellHeight + Space.Y;
			}
			else
			{
				InLine = 0;
				Y = -Padding.Top;
				X += LaidCellWidth + Space.X;
			}
		}
		else
		{
			if (InLine < Columns)
			{
				X += LaidCellWidth + Space.X;
			}
			else
			{
				InLine = 0;
				Y -= LaidCellHeight + Space.Y;
				X = Padding.Left;
			}
		}
	}

	IUIRecyclableScrollViewDataSource::Execute_AfterSetCell(DataSource);
	if (!IsPassStillValid(Generation))
	{
		return;
	}
	{
		// The flag makes OnContentScrolled return at once, because applying the reset progress
		// leads back to it. The old value is restored instead of false in case an outer call had
		// set it. Only the list's own axis is reset.
		const bool bWasApplying = bApplyingProgress;
		bApplyingProgress = true;
		FVector2D Reset = Progress;
		(bHorizontalAxis ? Reset.X : Reset.Y) = 0.0;
		SetScrollProgress(Reset);
		bApplyingProgress = bWasApplying;
	}
	if (!IsPassStillValid(Generation))
	{
		return;
	}
	// Relative Y is the horizontal offset and Z the vertical one. This baseline has to be in place
	// before binding, as the first scroll event compares against it to find its direction.
	const FVector Location = ContentWidget->GetRelativeLocation();
	LastContentPosition = FVector2D(Location.Y, Location.Z);
	BindScrollChanged();
}

// Recycling --------------------------------------------------------------------------------------

bool UUIRecyclableScrollView::PlaceRecycledCell(int32 PoolIndex, double NewAxisPosition, int32 DataIndex, int64 Generation)
{
	// Changes only the position along the list axis, since a recycled cell keeps its place within
	// the line. A false result means the pass is over and the caller must not touch the pool
	// again. The copy outlives changes that SetCell may make to the pool.
	const FUIRecyclableScrollViewCellContainer Cell = CacheCellList[PoolIndex];
	const bool bHorizontalAxis = GetListAxis() == EListAxis::Horizontal;
	FVector2D Position = Cell.Widget->GetAnchoredPosition();
	(bHorizontalAxis ? Position.X : Position.Y) = NewAxisPosition;
	Cell.Widget->SetAnchoredPosition(Position);
	if (!IsPassStillValid(Generation) || !RecyclableIsLiveWidget(Cell.Widget))
	{
		return false;
	}
	// Indices past the end occur when the last line is not full: 10 items at 3 per line leave 10
	// and 11 over, and those cells are hidden.
	if (DataIndex < ItemCount)
	{
		Cell.Widget->SetWidgetActive(true);
		IUIRecyclableScrollViewDataSource::Execute_SetCell(DataSource, Cell.CellComponent, DataIndex);
	}
	else
	{
		Cell.Widget->SetWidgetActive(false);
	}
	return IsPassStillValid(Generation);
}

void UUIRecyclableScrollView::OnContentScrolled()
{
	if (!HasLiveDataSource() || bApplyingProgress)
	{
		return;
	}
	// The pool was emptied after a cell died, so there is nothing to recycle until it has been
	// rebuilt.
	if (bRecreatePending)
	{
		RecreateList();
		return;
	}
	const EListAxis Axis = GetListAxis();
	if (Axis == EListAxis::None || CacheCellList.IsEmpty() || ItemCount == 0)
	{
		return;
	}
	int64 Generation = 0;
	if (!BeginCellPass(Generation))
	{
		return;
	}
	const bool bHorizontalAxis = Axis == EListAxis::Horizontal;
	const FVector Location = Content->GetRelativeLocation();
	const double Now = bHorizontalAxis ? Location.Y : Location.Z;
	const double Last = bHorizontalAxis ? LastContentPosition.X : LastContentPosition.Y;
	const double Step = bHorizontalAxis ? CellWidth + Space.X : CellHeight + Space.Y;
	const int32 PerLine = GetPerLineCount();
	const int32 Pool = CacheCellList.Num();
	const bool bLooping = IsLoopingEffective();
	// Where a cell's edge lies in the viewport's space along the axis.
	auto Edge = [&](int32 PoolIndex, bool bLowEdge) {
		const UVessaWidget* Widget = CacheCellList[PoolIndex].Widget;
		const double Local = bHorizontalAxis ? (bLowEdge ? Widget->GetLocalSpaceLeft() : Widget->GetLocalSpaceRight())
											 : (bLowEdge ? Widget->GetLocalSpaceBottom() : Widget->GetLocalSpaceTop());
		const FVector CellLocation = Widget->GetRelativeLocation();
		return Local + (bHorizontalAxis ? CellLocation.Y : CellLocation.Z) + Now;
	};
	// The content moves against the reading direction: towards the end it goes left, so Y falls,
	// or up, so Z rises. Without movement neither branch runs, but the data source still gets its
	// before and after calls.
	const bool bTowardsEnd = bHorizontalAxis ? Now < Last : Now > Last;
	const bool bTowardsStart = bHorizontalAxis ? Now > Last : Now < Last;
	if (bTowardsEnd)
	{
		int32 LastShown = WrapDataIndex(HeadDataIndex) + Pool - 1;
		// Each turn moves one line, so a long jump passes through all the lines between, with
		// SetCell called for their items.
		while (LastShown + 1 < ItemCount || bLooping)
		{
			if (!RecyclableIsLiveCell(CacheCellList[HeadCacheIndex]))
			{
				// Called for its effect: it finds the dead cell, clears the pool and requests the
				// rebuild.
				IsPassStillValid(Generation);
				return;
			}
			// The leading line is still partly in view: nothing more to move.
			if (bHorizontalAxis ? Edge(HeadCacheIndex, false) >= ViewportLow : Edge(HeadCacheIndex, true) <= ViewportHigh)
			{
				break;
			}
			// Number of lines in the pool. The moved line lands that many steps after the old head
			// line, directly behind the current last one.
			const double Lines = Pool / PerLine;
			for (int32 InLine = 0; InLine < PerLine; ++InLine)
			{
				const int32 PoolIndex = HeadCacheIndex + InLine;
				const FVector2D Pivot = CacheCellList[PoolIndex].Widget->GetPivot();
				const double NewPosition = bHorizontalAxis ? Lines * Step + HeadLinePosition + Pivot.X * CellWidth
														   : HeadLinePosition - Lines * Step - (1.0 - Pivot.Y) * CellHeight;
				// The first data index behind the window. HeadDataIndex grows with each cell, so a
				// pool of 8 starting at item 0 with 2 per line hands out 8 and then 9.
				LastShown = WrapDataIndex(Pool + HeadDataIndex);
				++HeadDataIndex;
				if (!PlaceRecycledCell(PoolIndex, NewPosition, LastShown, Generation))
				{
					return;
				}
			}
			// The old head line is now the tail. With 8 cells at 2 per line, the head goes from 0
			// to 2 and the tail from 6 around to 0.
			HeadCacheIndex += PerLine;
			if (HeadCacheIndex >= Pool)
			{
				HeadCacheIndex = 0;
			}
			TailLineCacheIndex += PerLine;
			if (TailLineCacheIndex >= Pool)
			{
				TailLineCacheIndex = 0;
			}
			HeadLinePosition += bHorizontalAxis ? Step : -Step;
		}
	}
	else if (bTowardsStart)
	{
		// The mirror image of the branch above: the tail line moves in front of the head until the
		// tail is partly in view or, without looping, item 0 is reached.
		while (HeadDataIndex > 0 || bLooping)
		{
			if (!RecyclableIsLiveCell(CacheCellList[TailLineCacheIndex]))
			{
				IsPassStillValid(Generation);
				return;
			}
			if (bHorizontalAxis ? Edge(TailLineCacheIndex, true) <= ViewportHigh : Edge(TailLineCacheIndex, false) >= ViewportLow)
			{
				break;
			}
			// Fixed before the loop because HeadDataIndex falls with each cell. With a line head
			// of 4 and 2 per line, the cells receive items 2 and 3 in reading order.
			const int32 LineHead = HeadDataIndex;
			const int32 LineStart = TailLineCacheIndex;
			for (int32 InLine = 0; InLine < PerLine && LineStart + InLine < Pool; ++InLine)
			{
				const int32 PoolIndex = LineStart + InLine;
				const FVector2D Pivot = CacheCellList[PoolIndex].Widget->GetPivot();
				const double NewPosition = bHorizontalAxis ? HeadLinePosition - Step + Pivot.X * CellWidth
														   : HeadLinePosition + Step - (1.0 - Pivot.Y) * CellHeight;
				--HeadDataIndex;
				if (!PlaceRecycledCell(PoolIndex, NewPosition, WrapDataIndex(LineHead + InLine - PerLine), Generation))
				{
					return;
				}
			}
			// The moved line becomes the head: with 8 cells at 2 per line, the head goes from 0
			// around to 6 and the tail from 6 to 4.
			HeadCacheIndex -= PerLine;
			if (HeadCacheIndex < 0)
			{
				HeadCacheIndex = Pool - PerLine;
			}
			TailLineCacheIndex -= PerLine;
			if (TailLineCacheIndex < 0)
			{
				TailLineCacheIndex = Pool - PerLine;
			}
			HeadLinePosition += bHorizontalAxis ? -Step : Step;
		}
	}
	IUIRecyclableScrollViewDataSource::Execute_AfterSetCell(DataSource);
	if (IsPassStillValid(Generation))
	{
		// Read again, because handlers may have moved the content during the pass.
		const FVector After = Content->GetRelativeLocation();
		LastContentPosition = FVector2D(After.Y, After.Z);
	}
}

// Opens a pass over the existing cells: new stamp, pool check, then BeforeSetCell. If a dead cell
// is found the rebuild happens right here, so on false the caller has nothing left to do.
bool UUIRecyclableScrollView::BeginCellPass(int64& OutGeneration)
{
	OutGeneration = ++ListGeneration;
	if (!IsPassStillValid(OutGeneration))
	{
		if (bRecreatePending)
		{
			RecreateList();
		}
		return false;
	}
	IUIRecyclableScrollViewDataSource::Execute_BeforeSetCell(DataSource);
	return IsPassStillValid(OutGeneration);
}

// Refills the cells without moving or resizing them. The data source is not asked for its count
// again, so added or removed items need RecreateList.
void UUIRecyclableScrollView::UpdateCellData()
{
	if (!HasLiveDataSource())
	{
		return;
	}
	if (bRecreatePending)
	{
		RecreateList();
		return;
	}
	int64 Generation = 0;
	if (!BeginCellPass(Generation))
	{
		return;
	}
	const int32 Pool = CacheCellList.Num();
	int32 DataIndex = WrapDataIndex(HeadDataIndex);
	// An empty list yields -1 as its first index, which ends the loop at once. Cells beyond
	// ItemCount receive no SetCell.
	for (int32 Done = 0; Done < Pool && DataIndex >= 0 && DataIndex < ItemCount; ++Done, ++DataIndex)
	{
		FUIRecyclableScrollViewCellContainer Cell;
		if (!GetCellItemByDataIndex(DataIndex, Cell))
		{
			break;
		}
		IUIRecyclableScrollViewDataSource::Execute_SetCell(DataSource, Cell.CellComponent, DataIndex);
		if (!IsPassStillValid(Generation))
		{
			return;
		}
	}
	IUIRecyclableScrollViewDataSource::Execute_AfterSetCell(DataSource);
}

bool UUIRecyclableScrollView::GetCellItemByDataIndex(int32 Index, FUIRecyclableScrollViewCellContainer& OutResult) const
{
	if (ItemCount < 1)
	{
		return false;
	}
	const int32 Pool = CacheCellList.Num();
	const int32 First = WrapDataIndex(HeadDataIndex);
	// OutResult stays untouched when the index is outside the pool's window. It is written even if
	// the cell turns out to be dead, so callers must check the return value.
	if (Index < First || Index >= ItemCount || Index - First >= Pool)
	{
		return false;
	}
	// Translates a data index into the ring. With 8 cells, the head at pool index 6 and item 14
	// first, item 17 gives 6 + 3 = 9, which wraps to 1.
	int32 PoolIndex = HeadCacheIndex + (Index - First);
	if (PoolIndex >= Pool)
	{
		PoolIndex -= Pool;
	}
	OutResult = CacheCellList[PoolIndex];
	return RecyclableIsLiveCell(OutResult);
}

void UUIRecyclableScrollView::GetUserFriendlyCacheCellList(TArray<FUIRecyclableScrollViewCellContainer>& OutResult) const
{
	// Lists the cells from the head onwards: with the head at 2 in a pool of 6 the order is 2, 3,
	// 4, 5, 0, 1. Hidden cells are included.
	OutResult.Reset(CacheCellList.Num());
	for (int32 Index = HeadCacheIndex; Index < CacheCellList.Num(); ++Index)
	{
		OutResult.Add(CacheCellList[Index]);
	}
	for (int32 Index = 0; Index < HeadCacheIndex && Index < CacheCellList.Num(); ++Index)
	{
		OutResult.Add(CacheCellList[Index]);
	}
}

void UUIRecyclableScrollView::ScrollToByDataIndex(int32 InDataIndex, bool InEaseAnimation, float InAnimationDuration)
{
	const EListAxis Axis = GetListAxis();
	if (Axis == EListAxis::None || CacheCellList.IsEmpty() || ItemCount == 0 || InDataIndex < 0 || InDataIndex >= ItemCount)
	{
		return;
	}
	const bool bHorizontalAxis = Axis == EListAxis::Horizontal;
	const int32 PerLine = GetPerLineCount();
	const int32 Leading = WrapDataIndex(HeadDataIndex);
	// Distance in lines from the head line, negative for targets before it. With item 4 at the
	// head and 2 per line, item 9 is 4 - 2 = 2 lines on.
	const int32 Lines = InDataIndex / PerLine - Leading / PerLine;
	// Centre of the target line in the content's space. The content has to move the opposite way,
	// hence the negation below: head line at 0, cells of 100, gap of 10 and 2 lines give 270, so a
	// target of -270 before the limits apply.
	const float Centre = bHorizontalAxis
		? static_cast<float>(HeadLinePosition + CellWidth / 2.0 + Lines * (CellWidth + Space.X))
		: static_cast<float>(HeadLinePosition - CellHeight / 2.0 - Lines * (CellHeight + Space.Y));
	const double Lo = bHorizontalAxis ? HorizontalMin : VerticalMin;
	const double Hi = bHorizontalAxis ? HorizontalMax : VerticalMax;
	// Upper bound first: a range narrower than nothing ends at its lower bound.
	const double Target = FMath::Max(FMath::Min(static_cast<double>(-Centre), Hi), Lo);
	if (!InEaseAnimation)
	{
		SetScrollValue(bHorizontalAxis ? FVector2D(Target, 0.0) : FVector2D(0.0, Target));
		return;
	}
	// Starts from the present position so that the glide leaves the other axis where it is.
	FVector2D Position = GetContentPosition();
	(bHorizontalAxis ? Position.X : Position.Y) = Target;
	GlideTo(Position, true, InAnimationDuration);
}

void UUIRecyclableScrollView::ClearAllCells()
{
	++ListGeneration;
	bRecreatePending = false;
	// The cells move to a local array and all indices are reset before anything is destroyed. Code
	// that runs during destruction then sees an empty list, and cells it adds are not caught by
	// this loop. The working template is kept for the next build.
	TArray<FUIRecyclableScrollViewCellContainer> Former = std::move(CacheCellList);
	CacheCellList.Reset();
	ItemCount = 0;
	HeadCacheIndex = 0;
	TailLineCacheIndex = 0;
	HeadLinePosition = 0.0;
	HeadDataIndex = 0;
	for (const FUIRecyclableScrollViewCellContainer& Cell : Former)
	{
		if (RecyclableIsLiveWidget(Cell.Widget))
		{
			Cell.Widget->DestroyWidget();
		}
	}
}

// Setters ----------------------------------------------------------------------------------------

void UUIRecyclableScrollView::SetDataSource(UObject* InDataSource)
{
	if (RecyclableIsLive(InDataSource))
	{
		if (DataSource == InDataSource)
		{
			return;
		}
		DataSource = InDataSource;
		RecreateList();
		return;
	}
	// A null or dead source removes the cells and the scroll handler; setting a live one later
	// builds the list anew.
	DataSource = nullptr;
	UnbindScrollChanged();
	ClearAllCells();
}

TScriptInterface<IUIRecyclableScrollViewDataSource> UUIRecyclableScrollView::GetDataSource() const
{
	TScriptInterface<IUIRecyclableScrollViewDataSource> Result;
	UObject* Source = DataSource;
	if (!RecyclableIsLive(Source) || !Source->GetClass()->ImplementsInterface(UUIRecyclableScrollViewDataSource::StaticClass()))
	{
		return Result;
	}
	Result.SetObject(Source);
	// The interface pointer is null when a Blueprint class implements the interface, while the
	// object is still set. Calls through the Execute_ functions work from the object and cover
	// both cases.
	Result.SetInterface(Source->GetInterfaceAddress(UUIRecyclableScrollViewDataSource::StaticClass()));
	return Result;
}

void UUIRecyclableScrollView::SetCellTemplate(UVessaWidget* Value)
{
	if (CellTemplate != Value)
	{
		// Only stored; the next rebuild picks it up.
		CellTemplate = Value;
	}
}

void UUIRecyclableScrollView::SetCellTemplateClass(TSubclassOf<UVessaUserWidget> Value)
{
	if (CellTemplateClass == Value)
	{
		return;
	}
	CellTemplateClass = Value;
	// Only a template created here from the former class is destroyed, never one supplied through
	// SetCellTemplate.
	if (bTemplateFromClass && RecyclableIsLiveWidget(WorkingTemplate.Get()))
	{
		WorkingTemplate->DestroyWidget();
		WorkingTemplate = nullptr;
	}
}

void UUIRecyclableScrollView::SetRows(int32 Value)
{
	const uint16 Stored = static_cast<uint16>(FMath::Clamp(Value, 1, MaxPerLineCount));
	if (Rows != Stored)
	{
		Rows = Stored;
		// Rows set the per-line count only in a horizontal list; otherwise the value is stored
		// without a rebuild.
		if (GetListAxis() == EListAxis::Horizontal)
		{
			RecreateList();
		}
	}
}

void UUIRecyclableScrollView::SetColumns(int32 Value)
{
	const uint16 Stored = static_cast<uint16>(FMath::Clamp(Value, 1, MaxPerLineCount));
	if (Columns != Stored)
	{
		Columns = Stored;
		if (GetListAxis() == EListAxis::Vertical)
		{
			RecreateList();
		}
	}
}

void UUIRecyclableScrollView::SetInfiniteLoop(bool Value)
{
	// Looping can be changed only while there is one cell per line. A vertical list with 2 columns
	// ignores the call.
	if ((Horizontal && Rows != 1) || (Vertical && Columns != 1) || bInfiniteLoop == Value)
	{
		return;
	}
	bInfiniteLoop = Value;
	// An endless list has no range to return into.
	SetRestrictRectArea(false);
}

void UUIRecyclableScrollView::SetPadding(FMargin Value)
{
	if (Padding != Value)
	{
		Padding = Value;
		RecreateList();
	}
}

void UUIRecyclableScrollView::SetSpace(FVector2D Value)
{
	// The gap is part of the step between lines, so the pool size and the content length have to
	// be worked out again.
	if (Space.X != Value.X || Space.Y != Value.Y)
	{
		Space = Value;
		RecreateList();
	}
}

// Lifecycle --------------------------------------------------------------------------------------

void UUIRecyclableScrollView::Start()
{
	Super::Start();
	RecreateList();
}

void UUIRecyclableScrollView::Tick(float DeltaTime)
{
	if (bRecreatePending)
	{
		RecreateList();
	}
	else if (!CacheCellList.IsEmpty())
	{
		// Checks the pool between scrolls for cells destroyed from outside. The result is not
		// needed, as a loss shows in bRecreatePending.
		IsPassStillValid(ListGeneration);
		if (bRecreatePending)
		{
			RecreateList();
		}
	}
	// A rebuild runs outside code that may have destroyed this list, so it is checked before the
	// base class ticks.
	if (!bDestroying && RecyclableIsLive(this))
	{
		Super::Tick(DeltaTime);
	}
}

void UUIRecyclableScrollView::OnDestroy()
{
	// The flag and the new stamp come first, so a pass still on the stack stops at its next check
	// and no rebuild starts from a pending request.
	bDestroying = true;
	++ListGeneration;
	bRecreatePending = false;
	UnbindScrollChanged();
	Super::OnDestroy();
}

void UUIRecyclableScrollView::OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged)
{
	Super::OnDimensionsChanged(PivotChanged, WidthChanged, HeightChanged);
	// The number of visible lines and the cell size across the axis depend on the dimensions; a
	// pivot change alone affects neither.
	if (WidthChanged || HeightChanged)
	{
		RecreateList();
	}
}

void UUIRecyclableScrollView::ApplyProgress()
{
	// The base class moves the content first; recycling then works from the new position. During a
	// rebuild's own reset, bApplyingProgress turns the second call into a no-op.
	Super::ApplyProgress();
	OnContentScrolled();
}
