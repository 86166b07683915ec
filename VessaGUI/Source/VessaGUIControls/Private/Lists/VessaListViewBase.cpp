/*
 * Shows a list of objects or texts through a pool of cloned row widgets inside a scroll view.
 * Changes to items, style or template end in RebuildRows, which maps display positions to item
 * indices, sizes the pool and lets UpdateVisibleRows bind rows to the items in the current window.
 * RowNodes, RowSourceIndices and RowStates run in parallel by pool index, and -1 in
 * RowSourceIndices marks a row without an item. Row events can call back into the list, so the
 * loops compare RowsGeneration and check sizes again after raising them. Between LockRefresh and
 * UnlockRefresh, rebuilds are only noted and then run once.
 */
#include "Lists/VessaListViewBase.h"

#include "Interaction/UIScrollView.h"
#include "Lists/VessaListRowDragSource.h"
#include "Lists/VessaListRowDropTarget.h"
#include "Lists/VessaListViewBaseInternal.h"
#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaWidgetSpec.h"
#include "Layout/VessaLayoutSelfAuthoredSurface.h"
#include "Layout/VessaPanelSlot.h"
#include "Shapes/VessaRectBlock.h"
#include "UserWidget/VessaUserWidget.h"
#include "Visuals/VessaText.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace VessaListViewBaseInternal;

UVessaListViewBase::UVessaListViewBase()
{
	SetTabNavigation(EVessaWidgetTabNavigation::Once);
}

// Parts and style -------------------------------------------------------------------------------

void UVessaListViewBase::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	// These names must match the ones given in BuildDefaultParts. RowLabel alone is flagged false,
	// and the code that uses it copes with its absence. ScrollBar is not declared here;
	// OnPartsBound looks it up by name and accepts null.
	OutParts.Add({FName(TEXT("Face")), &FaceNode, true});
	OutParts.Add({FName(TEXT("Viewport")), &ViewportNode, true});
	OutParts.Add({FName(TEXT("Column")), &ColumnNode, true});
	OutParts.Add({FName(TEXT("RowTemplate")), &RowTemplateNode, true});
	OutParts.Add({FName(TEXT("RowLabel")), &RowLabelNode, false});
}

// Builds the default tree from the inside out, because each spec is moved into its parent and must
// not be used after that. The result is Face holding Viewport and ScrollBar, Viewport holding
// Column, and Column holding RowTemplate with its RowLabel.
void UVessaListViewBase::BuildDefaultParts()
{
	CreateNewLayoutSelf(UVessaLayoutSelfAuthoredSurface::StaticClass());

	FVessaWidgetSpec LabelSpec;
	LabelSpec.Name = FName(TEXT("RowLabel"));
	LabelSpec.VisualClass = UVessaText::StaticClass();
	LabelSpec.OnVisualCreated(&VessaPartInit::TextLeftMiddle).OnLayoutElementCreated(&VessaPartInit::SlotFillPad10And10);

	FVessaWidgetSpec RowTemplate;
	RowTemplate.Name = FName(TEXT("RowTemplate"));
	RowTemplate.VisualClass = UVessaRectBlock::StaticClass();
	// The template only serves as the source for CreateRow and is not a row itself, so it starts
	// inactive.
	RowTemplate.OnWidgetCreated(&VessaPartInit::Deactivate);
	RowTemplate.WithOverlayLayout().WithComponent<UVessaListRowButton>();
	RowTemplate.AddChild(std::move(LabelSpec));

	// A strip hanging from the viewport's top edge; the scroll view moves it.
	FVessaWidgetSpec Column;
	Column.Name = FName(TEXT("Column"));
	Column.OnWidgetCreated(VessaPartInit::SetAnchors(FVector2D(0.0, 1.0), FVector2D(1.0, 1.0))).OnWidgetCreated(&VessaPartInit::PivotHalfOne);
	Column.AddChild(std::move(RowTemplate));

	FVessaWidgetSpec Viewport;
	Viewport.Name = FName(TEXT("Viewport"));
	Viewport.VisualClass = UVessaRectBlock::StaticClass();
	Viewport.OnWidgetCreated(&VessaPartInit::StretchToParent).OnWidgetCreated(&VessaPartInit::ClipToBounds);
	Viewport.AddChild(std::move(Column));

	FVessaWidgetSpec ScrollBar;
	ScrollBar.Name = FName(TEXT("ScrollBar"));
	ScrollBar.WidgetClass = UVessaScrollBar::StaticClass();

	FVessaWidgetSpec Face;
	Face.Name = FName(TEXT("Face"));
	Face.VisualClass = UVessaRectBlock::StaticClass();
	Face.OnWidgetCreated(&VessaPartInit::StretchToParent).OnWidgetCreated(&VessaPartInit::ClipToBounds);
	Face.AddChildren(std::move(Viewport), std::move(ScrollBar));
	UVessaWidget::BuildFromSpec(this, std::move(Face));
}

void UVessaListViewBase::OnPartsBound()
{
	if (RowTemplateNode)
	{
		// Also covers a template that did not come from BuildDefaultParts and may still be active.
		RowTemplateNode->SetWidgetActive(false);
	}
	OnDimensionsChangedEvent.AddWeakLambda(this, [this](bool, bool bWidth, bool bHeight) { HandleListDimensionsChanged(bWidth, bHeight); });

	if (IsLiveObject(ViewportNode))
	{
		// An existing scroll view on the viewport is reused; one is added only if none is found,
		// so a replaced viewport can bring its own.
		ScrollBehaviour = VessaControls::FindScrollViewComponent(ViewportNode);
		if (!ScrollBehaviour)
		{
			ScrollBehaviour = Cast<UUIScrollView>(ViewportNode->AddComponent(UUIScrollView::StaticClass()));
		}
		if (ScrollBehaviour)
		{
			ScrollBehaviour->SetHorizontal(false);
			ScrollBehaviour->SetVertical(true);
			ScrollBehaviour->SetCoordinateMode(EVessaScrollCoordinateMode::AnchoredPosition);
		}
	}
	if (ScrollBehaviour && IsLiveObject(ColumnNode))
	{
		// The content is set before the handlers are attached, so they are bound to a scroll view
		// that already knows its column.
		ScrollBehaviour->SetContent(ColumnNode);
		ScrollBehaviour->OnValueChangedNative.AddUObject(this, &UVessaListViewBase::HandleScrollProgressChanged);
		VessaControls::BindStateDelegate(ScrollBehaviour->OnDragStateChanged, this, &UVessaListViewBase::HandleScrollInteraction);
		ScrollBehaviour->OnFocusWidgetChanged.AddUObject(this, &UVessaListViewBase::HandleScrollViewFocus);
	}

	ScrollBarNode = Cast<UVessaScrollBar>(FindPart(FName(TEXT("ScrollBar"))));
	if (ScrollBarNode)
	{
		ScrollBarNode->Initialize();
		ScrollBarNode->SetScrollView(ScrollBehaviour);
		// The bar follows the list; keys and tabs stay with the rows.
		ScrollBarNode->SetTabNavigation(EVessaWidgetTabNavigation::None);
		if (UUIScrollbar* Bar = ScrollBarNode->GetBarBehaviour())
		{
			Bar->SetCanNavigateHere(false);
		}
	}
}

// After the binding, so that what a derived list adds to the template while binding its own
// parts is there to be kept.
void UVessaListViewBase::PopulateParts()
{
	if (RowTemplateNode)
	{
		PrepareRowTemplate(RowTemplateNode);
	}
}

// Pushes the style into the fixed parts first and rebuilds the rows last, because BindRow reads
// the colours, font and row height from the style again. Each part is checked separately, so a
// list with some parts absent still styles the rest.
void UVessaListViewBase::ApplyStyle_Implementation()
{
	FVessaListStyle ListStyle;
	GetListStyle(ListStyle);
	if (IsLiveObject(FaceNode))
	{
		VessaControls::SetUniformCornerRadius(FaceNode, ListStyle.CornerRadius);
		VessaControls::ApplyFaceBrush(FaceNode, ListStyle.BackgroundBrush);
		if (UVessaVisual* Visual = FaceNode->GetVisual())
		{
			Visual->SetColor(ListStyle.Background);
		}
	}
	if (UVessaVisual* Visual = IsLiveObject(ViewportNode) ? ViewportNode->GetVisual() : nullptr)
	{
		// The viewport is made fully transparent so that the face behind it shows through.
		Visual->SetColor(FColor(0, 0, 0, 0));
	}
	if (IsLiveObject(ScrollBarNode))
	{
		ScrollBarNode->SetStyleSource(EVessaUIStyleSource::Inline);
		ScrollBarNode->SetStyle(ListStyle.Bar);
		ScrollBarNode->SetDirection(EUIScrollbarDirectionType::TopToBottom);
	}
	if (ScrollBehaviour)
	{
		// Replaces the vertical default from OnPartsBound with the list's real orientation, which
		// SetOrientation relies on when it calls ApplyStyle.
		ScrollBehaviour->SetHorizontal(Orientation == EVessaPanelOrientation::Horizontal);
		ScrollBehaviour->SetVertical(Orientation == EVessaPanelOrientation::Vertical);
		ScrollBehaviour->SetCoordinateMode(EVessaScrollCoordinateMode::AnchoredPosition);
		// One wheel notch moves one line, times the multiplier.
		ScrollBehaviour->SetScrollSensitivity(PitchOf(ListStyle) * FMath::Max(WheelScrollMultiplier, 0.0f));
		PushScrollSettings();
	}
	if (IsLiveObject(RowTemplateNode))
	{
		VessaControls::ApplyFaceBrush(RowTemplateNode, ListStyle.RowBrush);
		RowTemplateNode->SetHeight(ListStyle.RowHeight);
	}
	if (UVessaText* Label = IsLiveObject(RowLabelNode) ? Cast<UVessaText>(RowLabelNode->GetVisual()) : nullptr)
	{
		Label->SetColor(ListStyle.TextColor);
		Label->SetFontSize(ListStyle.FontSize);
	}
	RebuildRows();
}

void UVessaListViewBase::GetListStyle(FVessaListStyle& OutStyle) const
{
	// Built on first use, once for every list; the views that own a style override this.
	static const FVessaListStyle SharedDefault;
	OutStyle = SharedDefault;
}

float UVessaListViewBase::GetLeadingCrossPadding(const FVessaListStyle& InStyle) const
{
	// The cross axis runs at right angles to scrolling: left and right for a vertical list, top
	// and bottom for a horizontal one.
	return Orientation == EVessaPanelOrientation::Vertical ? InStyle.Padding.Left : InStyle.Padding.Top;
}

float UVessaListViewBase::GetTrailingCrossPadding(const FVessaListStyle& InStyle) const
{
	return Orientation == EVessaPanelOrientation::Vertical ? InStyle.Padding.Right : InStyle.Padding.Bottom;
}

float UVessaListViewBase::GetViewportCrossLength() const
{
	return GetViewportLength(false);
}

float UVessaListViewBase::GetViewportLength(bool bAlongAxis) const
{
	if (!IsLiveObject(ViewportNode))
	{
		return 0.0f;
	}
	// Picks width or height from two flags. A vertical list asked for its length along the axis
	// gives true != true, hence height; asked for the cross length it gives width.
	const bool bWidth = (Orientation == EVessaPanelOrientation::Vertical) != bAlongAxis;
	// The list hears of its own resize before the cascade reaches its parts, so their cached sizes
	// are a step behind while it resizes its pool and decides on its bar. Derive the length from
	// the list's size through each part's anchors instead, as the cascade will.
	TArray<const UVessaWidget*, TInlineAllocator<4>> Chain;
	for (const UVessaWidget* Node = ViewportNode; Node != this; Node = Node->GetParent())
	{
		if (!IsLiveObject(Node))
		{
			// Not under the list (a replaced part): only its own cache can tell.
			return bWidth ? ViewportNode->GetWidth() : ViewportNode->GetHeight();
		}
		Chain.Add(Node);
	}
	double Length = bWidth ? GetWidth() : GetHeight();
	// Walks from the list's direct child down to the viewport, so each step starts from its
	// parent's length. With a list 300 wide, a face of span 1 and delta 0 stays 300, and a
	// viewport of span 1 and delta -12 becomes 288. A span of 0 means a fixed size, so only the
	// delta counts, and negative results become 0.
	for (int32 Index = Chain.Num() - 1; Index >= 0; --Index)
	{
		const FVessaUIAnchorData Anchors = Chain[Index]->GetAnchorData();
		const double Span = bWidth ? Anchors.AnchorMax.X - Anchors.AnchorMin.X : Anchors.AnchorMax.Y - Anchors.AnchorMin.Y;
		const double Delta = bWidth ? Anchors.SizeDelta.X : Anchors.SizeDelta.Y;
		Length = FMath::Max(Span != 0.0 ? Span * Length + Delta : Delta, 0.0);
	}
	return static_cast<float>(Length);
}

void UVessaListViewBase::SetOrientation(EVessaPanelOrientation InOrientation)
{
	if (Orientation != InOrientation)
	{
		Orientation = InOrientation;
		ApplyStyle();
		if (ScrollBehaviour)
		{
			// The old offset was measured along the other axis, so scrolling restarts at the
			// origin once the new layout is in place.
			ScrollBehaviour->SetScrollOffset(FVector2D(0.0, 0.0));
		}
	}
}

// Maps each display position to the item with the same index. The rest of the code goes through
// this array and keeps display index and item index apart, so the two need not be equal.
void UVessaListViewBase::BuildVisibleItemIndices(TArray<int32>& OutIndices) const
{
	OutIndices.Reset();
	const int32 Count = GetNumItems();
	OutIndices.Reserve(Count);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		OutIndices.Add(Index);
	}
}

// Items -----------------------------------------------------------------------------------------

TArray<UObject*> UVessaListViewBase::GetListItems() const
{
	TArray<UObject*> Out;
	Out.Reserve(ItemObjects.Num());
	for (const TObjectPtr<UObject>& Item : ItemObjects)
	{
		Out.Add(Item);
	}
	return Out;
}

UObject* UVessaListViewBase::GetItemAt(int32 InItemIndex) const
{
	return ItemObjects.IsValidIndex(InItemIndex) ? ItemObjects[InItemIndex].Get() : nullptr;
}

// Searches from the front, so for an object listed twice the first index is returned. Null gives
// -1 even if the list contains null entries.
int32 UVessaListViewBase::GetIndexForItem(UObject* InItem) const
{
	if (!InItem)
	{
		return -1;
	}
	for (int32 Index = 0; Index < ItemObjects.Num(); ++Index)
	{
		if (ItemObjects[Index] == InItem)
		{
			return Index;
		}
	}
	return -1;
}

void UVessaListViewBase::AddItem(UObject* InItem)
{
	// Works on a copy because SetItemObjects empties ItemObjects before filling it from its
	// argument, and it still needs the old contents to carry the selection over.
	TArray<UObject*> Copy = GetListItems();
	Copy.Add(InItem);
	SetItemObjects(Copy);
}

void UVessaListViewBase::AddItemAt(UObject* InItem, int32 InItemIndex)
{
	InsertItemObjects({InItem}, InItemIndex);
}

void UVessaListViewBase::AddItems(const TArray<UObject*>& InItems)
{
	InsertItemObjects(InItems, GetNumItems());
}

void UVessaListViewBase::AddItemsAt(const TArray<UObject*>& InItems, int32 InItemIndex)
{
	InsertItemObjects(InItems, InItemIndex);
}

void UVessaListViewBase::AddTextItem(const FText& InItem)
{
	TArray<FText> Copy = Items;
	Copy.Add(InItem);
	SetItems(Copy);
}

// Ends one level of locking; only the outermost call does the postponed work. The count is set
// back to 0 so that a surplus unlock cannot leave it negative.
void UVessaListViewBase::UnlockRefresh()
{
	if (--RefreshLockCount > 0)
	{
		return;
	}
	RefreshLockCount = 0;
	if (bRebuildPending)
	{
		// The flag is cleared before the rebuild, so a request made by a row handler during it is
		// not lost.
		bRebuildPending = false;
		RebuildRows();
	}
	// The count is tested again because handlers run by RebuildRows may have taken a new lock. The
	// selection notice follows the rebuild, so listeners find rows that match the new items.
	if (RefreshLockCount == 0 && bSelectionNoticePending)
	{
		bSelectionNoticePending = false;
		NotifySelectionChanged();
	}
}

void UVessaListViewBase::InsertItemObjects(const TArray<UObject*>& InItems, int32 InItemIndex)
{
	if (InItems.IsEmpty())
	{
		return;
	}
	// The lock joins the text and object changes into one rebuild.
	LockRefresh();
	TArray<UObject*> Copy = GetListItems();
	// Out-of-range positions are clamped: with 5 items, -3 inserts at the front and 99 at the end.
	const int32 At = FMath::Clamp(InItemIndex, 0, Copy.Num());
	Copy.Insert(InItems, At);
	// Texts and objects share one index, so blank texts are inserted to keep the later texts
	// beside their objects. Without texts there is nothing to shift.
	if (Items.Num() > 0)
	{
		const int32 TextAt = FMath::Clamp(InItemIndex, 0, Items.Num());
		for (int32 Added = 0; Added < InItems.Num(); ++Added)
		{
			Items.Insert(FText(), TextAt);
		}
	}
	SetItemObjects(Copy);
	UnlockRefresh();
}

// Replaces the objects and carries the selection over by object instead of by index. If C is
// selected at index 2 of A, B, C and the new list is C, A, the selection moves to index 0.
// Selected objects that are gone drop out, and so do selected entries without an object.
void UVessaListViewBase::SetItemObjects(const TArray<UObject*>& InItems)
{
	TArray<UObject*> SelectedObjects;
	for (int32 Index : SelectedIndices)
	{
		if (UObject* Object = GetItemAt(Index))
		{
			SelectedObjects.Add(Object);
		}
	}
	UObject* CurrentObject = GetItemAt(SelectedIndex);
	// This copy keeps the old objects for OnItemsReplaced, as ItemObjects is emptied just below.
	TArray<TObjectPtr<UObject>> Previous = ItemObjects;
	const int32 PreviousSelectionCount = SelectedIndices.Num();

	ItemObjects.Reset();
	for (UObject* Item : InItems)
	{
		ItemObjects.Add(Item);
	}
	SelectedIndices.Reset();
	for (UObject* Object : SelectedObjects)
	{
		const int32 Index = GetIndexForItem(Object);
		if (Index >= 0 && !SelectedIndices.Contains(Index))
		{
			SelectedIndices.Add(Index);
		}
	}
	const int32 CurrentIndex = GetIndexForItem(CurrentObject);
	// The current item stays current if it is still selected; otherwise the first remaining
	// selection takes over, or -1 if there is none.
	SelectedIndex = CurrentIndex >= 0 && SelectedIndices.Contains(CurrentIndex) ? CurrentIndex
		: (SelectedIndices.Num() > 0 ? SelectedIndices[0] : -1);
	if (bDragInProgress)
	{
		// The dragged item may have moved, so its index is looked up again; it becomes -1 when the
		// item is no longer listed.
		DraggedItemIndex = GetIndexForItem(DraggedItem.Get());
	}

	OnItemsReplaced(Previous);
	RebuildRows();
	// Listeners are told only when the selection shrank. A selected item that merely changed its
	// index raises no notice here.
	if (SelectedIndices.Num() < PreviousSelectionCount)
	{
		NotifySelectionChanged();
	}
}

void UVessaListViewBase::SetItems(const TArray<FText>& InItems)
{
	// RemoveItemAt passes Items itself, which makes this a self-assignment; TArray leaves the
	// contents as they are.
	Items = InItems;
	// With objects present, the texts are only labels for them, so the selected indices remain
	// valid and are kept.
	if (ItemObjects.Num() > 0)
	{
		OnItemsReplaced(ItemObjects);
		RebuildRows();
		return;
	}
	const bool bHadSelection = SelectedIndices.Num() > 0 || SelectedIndex != -1;
	SelectedIndices.Reset();
	// Plain texts have no identity to compare. Raising the generation makes RowIsUnchanged treat
	// rows bound to the earlier texts as changed, even at the same index, so it must happen before
	// the rebuild.
	++ItemSetGeneration;
	SelectedIndex = -1;
	OnItemsReplaced(ItemObjects);
	RebuildRows();
	if (bHadSelection)
	{
		NotifySelectionChanged();
	}
}

void UVessaListViewBase::ClearListItems()
{
	// The texts go first, because SetItemObjects rebuilds the rows and would otherwise still find
	// them.
	Items.Reset();
	SetItemObjects({});
}

void UVessaListViewBase::RemoveItem(UObject* InItem)
{
	// An unknown or null item gives -1, which RemoveItemAt rejects.
	RemoveItemAt(GetIndexForItem(InItem));
}

void UVessaListViewBase::RemoveItemAt(int32 InItemIndex)
{
	if (InItemIndex < 0 || InItemIndex >= GetNumItems())
	{
		return;
	}
	if (InItemIndex < Items.Num())
	{
		Items.RemoveAt(InItemIndex);
	}
	// No object exists at this index, so the entry was text only. SetItems then rebuilds from the
	// shortened texts.
	if (InItemIndex >= ItemObjects.Num())
	{
		SetItems(Items);
		return;
	}
	TArray<UObject*> Copy = GetListItems();
	Copy.RemoveAt(InItemIndex);
	SetItemObjects(Copy);
}

void UVessaListViewBase::RemoveItems(const TArray<UObject*>& InItems)
{
	LockRefresh();
	TArray<int32> Indices;
	for (UObject* Item : InItems)
	{
		const int32 Index = GetIndexForItem(Item);
		// An object passed twice gives the same index twice; without this test a second, unrelated
		// item would be removed as well.
		if (Index >= 0 && !Indices.Contains(Index))
		{
			Indices.Add(Index);
		}
	}
	Indices.Sort();
	// Removes from the highest index down so the remaining ones stay valid. For indices 1 and 3,
	// removing 1 first would move the other item to 2.
	for (int32 At = Indices.Num() - 1; At >= 0; --At)
	{
		RemoveItemAt(Indices[At]);
	}
	UnlockRefresh();
}

// Rows ------------------------------------------------------------------------------------------

void UVessaListViewBase::BroadcastRowEvent(FNativeRowEvent& Native, FVessaListRowEvent& Script, int32 ItemIndex, UVessaWidget* Row, UObject* Item)
{
	// Native listeners hear each row event before script listeners do.
	Native.Broadcast(ItemIndex, Row, Item);
	Script.Broadcast(ItemIndex, Row, Item);
}

void UVessaListViewBase::SetRowTemplateClass(UClass* InClass)
{
	// Compares the resolved classes, so a value that resolves to the class already in use is
	// ignored and not stored either.
	if (EffectiveUserWidgetClass(InClass) != EffectiveUserWidgetClass(RowTemplateClass))
	{
		RowTemplateClass = InClass;
		RebuildRows();
	}
}

void UVessaListViewBase::SetVirtualizationThreshold(int32 InThreshold)
{
	const int32 Value = FMath::Max(InThreshold, 0);
	if (Value != VirtualizationThreshold)
	{
		VirtualizationThreshold = Value;
		RebuildRows();
	}
}

void UVessaListViewBase::SetVirtualizationOverscan(int32 InOverscan)
{
	// Limits the value to the range from 0 to MaxOverscan; negative input becomes 0.
	int32 Value = FMath::Min(InOverscan, MaxOverscan);
	if (Value < 1)
	{
		Value = 0;
	}
	if (Value != VirtualizationOverscan)
	{
		VirtualizationOverscan = Value;
		RebuildRows();
	}
}

UVessaWidget* UVessaListViewBase::GetRowWidget(int32 InItemIndex) const
{
	// Rows without an item carry -1, so a negative index must be refused or it would match one of
	// them.
	if (InItemIndex < 0)
	{
		return nullptr;
	}
	for (int32 Index = 0; Index < RowSourceIndices.Num(); ++Index)
	{
		if (RowSourceIndices[Index] == InItemIndex && RowNodes.IsValidIndex(Index))
		{
			return RowNodes[Index];
		}
	}
	// An item outside the virtualized window has no row, so callers must expect null.
	return nullptr;
}

// Brings selection, display order, column, pool and bound rows in line with the current items and
// style. The order matters: the pool size depends on VisibleItemIndices, and binding needs the
// finished pool. Under a lock the request is only remembered.
void UVessaListViewBase::RebuildRows()
{
	if (RefreshLockCount > 0)
	{
		bRebuildPending = true;
		return;
	}
	if (!IsLiveObject(ColumnNode) || !IsLiveObject(RowTemplateNode))
	{
		return;
	}
	FVessaListStyle ListStyle;
	GetListStyle(ListStyle);
	NormalizeSelection();
	BuildVisibleItemIndices(VisibleItemIndices);
	const int32 V = VisibleItemIndices.Num();
	UpdateColumnLayout(ListStyle);

	const bool bWasVirtualizing = bVirtualizing;
	WindowStart = 0;
	// Virtualizing starts above the threshold, not at it: with a threshold of 50, 50 items get 50
	// rows, while 51 get only what the viewport needs.
	bVirtualizing = V > FMath::Max(VirtualizationThreshold, 0);
	int32 Wanted = bVirtualizing ? FMath::Min(V, ComputeRealizedRowCount()) : V;

	if (EffectiveUserWidgetClass(RowTemplateClass) != EffectiveUserWidgetClass(PoolRowTemplateClass))
	{
		PoolRowTemplateClass = RowTemplateClass;
		// Existing rows hold content of the former class, so the pool is emptied and built anew.
		ResizeRowPool(0);
	}
	if (bVirtualizing && bWasVirtualizing)
	{
		// While virtualizing continues, a rebuild does not shrink the pool; surplus rows are kept
		// for reuse. HandleListDimensionsChanged is the place that trims them.
		Wanted = FMath::Max(Wanted, RowNodes.Num());
	}
	if (RowNodes.Num() != Wanted)
	{
		// The template is active only while the pool is resized. Events raised during the resize
		// may destroy it, hence the new check before it is switched off.
		RowTemplateNode->SetWidgetActive(true);
		ResizeRowPool(Wanted);
		if (IsLiveObject(RowTemplateNode))
		{
			RowTemplateNode->SetWidgetActive(false);
		}
	}
	UpdateViewportLayout(ListStyle);
	UpdateVisibleRows(true);
	// ResizeRowPool only records that the dragged row was destroyed; this follows once the rows
	// are bound again.
	FinishDragOfDestroyedRow();
	const int32 PoolSize = RowNodes.Num();
	OnRowsGeneratedNative.Broadcast(PoolSize);
	OnRowsGenerated.Broadcast(PoolSize);
	if (bSelectionChangedByNormalize)
	{
		// The flag is cleared before the broadcast, so a listener that triggers another rebuild
		// does not get the same notice twice.
		bSelectionChangedByNormalize = false;
		BroadcastSelectionChanged();
	}
}

// Works out how many rows are needed to fill the viewport at any scroll offset, plus overscan on
// both sides, and never more than there are visible items.
int32 UVessaListViewBase::ComputeRealizedRowCount() const
{
	FVessaListStyle ListStyle;
	GetListStyle(ListStyle);
	const float Pitch = PitchOf(ListStyle);
	float Length = 0.0f;
	if (IsLiveObject(ViewportNode))
	{
		Length = GetViewportLength(true);
	}
	int32 Lines = LinesWithoutViewport;
	if (Length > 0.0001f && Pitch >= 1.0f)
	{
		Lines = static_cast<int32>(std::ceil(Length / Pitch)) + 1;
	}
	Lines += 2 * FMath::Max(VirtualizationOverscan, 0);
	// The product is formed in 64 bits so that many items per line times many lines cannot
	// overflow before it is capped.
	const int64 Count = static_cast<int64>(FMath::Max(GetItemsPerLine(), 1)) * FMath::Max(Lines, 1);
	const int32 Result = static_cast<int32>(FMath::Min<int64>(Count, VisibleItemIndices.Num()));
	return Result < 1 ? 0 : Result;
}

// Shrinks from the end and grows at the end, so a row's pool index, which its button handlers have
// captured, stays correct for its whole life.
void UVessaListViewBase::ResizeRowPool(int32 Wanted)
{
	RowStates.SetNum(RowNodes.Num());
	Wanted = FMath::Max(Wanted, 0);
	while (RowNodes.Num() > Wanted)
	{
		const int32 Last = RowNodes.Num() - 1;
		// Released while still in the arrays, so handlers can look the row up by its index.
		ReleaseRow(Last, true);
		if (Last >= RowNodes.Num())
		{
			// A release handler already shrank the pool.
			continue;
		}
		HoveredRows.Remove(Last);
		if (FocusMemoryPoolIndex == Last)
		{
			ClearFocusMemory();
		}
		if (bDragInProgress && DraggedRowIndex == Last)
		{
			// The drag is not ended in the middle of the resize; the callers deal with the flag
			// after rebinding.
			bDragRowDestroyed = true;
		}
		UVessaWidget* Row = RowNodes[Last];
		// All three arrays lose the entry before the widget is destroyed, so code run by the
		// destruction does not find a dying row in the pool.
		RowNodes.RemoveAt(Last);
		RowSourceIndices.RemoveAt(Last);
		RowStates.RemoveAt(Last);
		if (IsLiveObject(Row))
		{
			Row->DestroyWidget();
		}
	}
	while (RowNodes.Num() < Wanted)
	{
		UVessaWidget* Row = CreateRow(RowNodes.Num());
		if (!Row)
		{
			// A failed clone ends the growth; trying again would loop forever. The pool is then
			// smaller than requested.
			break;
		}
		RowNodes.Add(Row);
		RowSourceIndices.Add(-1);
		RowStates.Add(FVessaListRowState());
	}
}

UVessaWidget* UVessaListViewBase::CreateRow(int32 PoolIndex)
{
	UVessaWidget* Row = UVessaUserWidget::CloneWidget(ColumnNode->GetOuter(), RowTemplateNode, ColumnNode);
	if (!IsLiveObject(Row))
	{
		return nullptr;
	}
	Row->SetDisplayName(FString::Printf(TEXT("Row_%d"), PoolIndex));
	// Custom content is created as a child of the cloned row and named RowContent, the name
	// BindRow uses to find it.
	if (UClass* ContentClass = EffectiveUserWidgetClass(RowTemplateClass); ContentClass && GetWorld())
	{
		if (UVessaWidget* Content = UVessaUserWidget::CreateWidgetInstance(GetWorld(), ContentClass, Row))
		{
			Content->SetDisplayName(TEXT("RowContent"));
			if (UVessaPanelSlot* Slot = Content->GetPanelSlot())
			{
				VessaPartInit::SlotFillFill(Slot);
			}
		}
	}
	if (UUIButton* Button = VessaControls::FindButtonComponent(Row))
	{
		Button->SetTransitionTarget(Row->GetVisual());
		if (UVessaListRowButton* RowButton = Cast<UVessaListRowButton>(Button))
		{
			RowButton->OwningList = this;
			RowButton->PoolIndex = PoolIndex;
		}
		// The handlers capture the pool index and not an item, because the same row is bound to
		// different items over time.
		Button->OnClickNative.AddWeakLambda(this, [this, PoolIndex]() { HandleRowClicked(PoolIndex); });
		Button->OnDoubleClickNative.AddWeakLambda(this, [this, PoolIndex]() { HandleRowDoubleClicked(PoolIndex); });
		Button->OnSelectionStateChanged.AddWeakLambda(this, [this, PoolIndex](EUISelectableSelectionState State, bool) {
			HandleRowStateChanged(PoolIndex, State);
			ApplyRowFace(PoolIndex, State);
		});
	}
	AttachRowDragDrop(Row, PoolIndex);
	OnRowCreated(Row, PoolIndex);
	// No item is bound yet, hence -1 and null. The row also joins RowNodes only after this method
	// returns, so listeners must use the widget they are handed.
	BroadcastRowEvent(OnRowInitializedNative, OnRowInitialized, -1, Row, nullptr);
	return Row;
}

// Tells whether a row still shows the same item. Objects are compared by identity; text entries
// have none, so they need the same index and the same ItemSetGeneration.
bool UVessaListViewBase::RowIsUnchanged(int32 PoolIndex, int32 ItemIndex, UObject* ItemObject) const
{
	if (!RowSourceIndices.IsValidIndex(PoolIndex) || RowSourceIndices[PoolIndex] != ItemIndex || !RowStates.IsValidIndex(PoolIndex))
	{
		return false;
	}
	const FVessaListRowState& State = RowStates[PoolIndex];
	if (ItemObject)
	{
		return State.Item.Get() == ItemObject;
	}
	return State.Item.Get() == nullptr && State.ItemSetGeneration == ItemSetGeneration;
}

// Decides which display positions the pool covers and binds rows to them. Rows that already show a
// wanted item keep it, and the rest take the open positions. With bForce, unchanged rows are bound
// again too, which a new style or size requires.
void UVessaListViewBase::UpdateVisibleRows(bool bForce)
{
	const int32 PoolSize = RowNodes.Num();
	if (PoolSize == 0)
	{
		// Forgetting the reported items lets them be announced again once rows return.
		ReportedVisibleItems.Reset();
		return;
	}
	FVessaListStyle ListStyle;
	GetListStyle(ListStyle);
	const int32 V = VisibleItemIndices.Num();
	RowStates.SetNum(PoolSize);

	int32 First = 0;
	if (bVirtualizing)
	{
		const float Lead = Orientation == EVessaPanelOrientation::Vertical ? ListStyle.Padding.Top : ListStyle.Padding.Left;
		// Turns the scroll offset into the first line. With offset 100, leading padding 4, pitch
		// 24 and overscan 1, the result is 96 / 24 - 1 = 3.
		const int32 Line = static_cast<int32>(std::floor(FMath::Max(GetScrollOffsetAlongAxis() - Lead, 0.0f) / PitchOf(ListStyle)))
			- FMath::Max(VirtualizationOverscan, 0);
		First = FMath::Max(Line, 0) * FMath::Max(GetItemsPerLine(), 1);
		// Near the end the window is pulled back so that the whole pool stays in use: 100 items
		// and 6 rows start at 94 at the latest.
		First = FMath::Max(FMath::Min(First, FMath::Max(V - PoolSize, 0)), 0);
	}
	WindowStart = First;
	const int32 End = FMath::Min(V, First + PoolSize);

	TMap<int32, int32> Desired;
	for (int32 Position = First; Position < End; ++Position)
	{
		Desired.Add(VisibleItemIndices[Position], Position);
	}
	TArray<int32> RowPosition;
	RowPosition.Init(-1, PoolSize);
	TSet<int32> Taken;
	// First pass: rows keep their items where possible. When the window moves from 0-5 to 1-6,
	// rows 1 to 5 stay and only row 0 is left for position 6.
	for (int32 Row = 0; Row < PoolSize; ++Row)
	{
		if (const int32* Position = Desired.Find(RowSourceIndices[Row]); Position && !Taken.Contains(*Position))
		{
			RowPosition[Row] = *Position;
			Taken.Add(*Position);
		}
	}
	// Second pass: hands the uncovered positions to rows without one. NextFree only moves forward,
	// since a row once assigned is not freed again in this pass.
	int32 NextFree = 0;
	for (int32 Position = First; Position < End; ++Position)
	{
		if (Taken.Contains(Position))
		{
			continue;
		}
		while (NextFree < PoolSize && RowPosition[NextFree] != -1)
		{
			++NextFree;
		}
		if (NextFree >= PoolSize)
		{
			break;
		}
		RowPosition[NextFree] = Position;
		Taken.Add(Position);
	}

	// Marks this pass. If an event handler starts another update, the number changes and this
	// older pass stops, because its positions are out of date.
	const int32 Generation = ++RowsGeneration;
	TSet<int32> VisibleNow;
	for (int32 Row = 0; Row < PoolSize && Row < RowNodes.Num(); ++Row)
	{
		const int32 Position = RowPosition[Row];
		if (Position >= 0 && Position < V)
		{
			const int32 Item = VisibleItemIndices[Position];
			VisibleNow.Add(Item);
			// The display index is compared as well, since an unchanged item at another position
			// still needs a new layout and perhaps another stripe colour.
			const bool bUnchanged = RowIsUnchanged(Row, Item, GetItemAt(Item)) && RowStates[Row].DisplayIndex == Position;
			if (bForce || !bUnchanged)
			{
				BindRow(Row, Position, Item, ListStyle);
			}
		}
		else
		{
			// A surplus row gives up its item and is hidden but stays in the pool for later use.
			ReleaseRow(Row, true);
			if (RowsGeneration == Generation && RowSourceIndices.IsValidIndex(Row))
			{
				RowSourceIndices[Row] = -1;
				RowStates[Row] = FVessaListRowState();
				HoveredRows.Remove(Row);
				if (IsLiveObject(RowNodes[Row]))
				{
					RowNodes[Row]->SetWidgetActive(false);
				}
			}
		}
		if (RowsGeneration != Generation)
		{
			return;
		}
	}

	TArray<int32> NewlyVisible;
	for (int32 Item : VisibleNow)
	{
		if (!ReportedVisibleItems.Contains(Item))
		{
			NewlyVisible.Add(Item);
		}
	}
	// Stored before the events go out, so an update started by a listener does not announce the
	// same items again. Items in overscan rows count as visible here.
	ReportedVisibleItems = std::move(VisibleNow);
	NewlyVisible.Sort();
	for (int32 Item : NewlyVisible)
	{
		BroadcastRowEvent(OnItemScrolledIntoViewNative, OnItemScrolledIntoView, Item, GetRowWidget(Item), GetItemAt(Item));
	}
}

void UVessaListViewBase::BindRow(int32 PoolIndex, int32 DisplayIndex, int32 ItemIndex, const FVessaListStyle& InStyle)
{
	if (!RowNodes.IsValidIndex(PoolIndex) || !IsLiveObject(RowNodes[PoolIndex]))
	{
		return;
	}
	UVessaWidget* Row = RowNodes[PoolIndex];
	UObject* ItemObject = GetItemAt(ItemIndex);
	// Must be worked out before the row's state is overwritten below; it also decides whether the
	// hover moves from the old item to the new one.
	const bool bChanged = !RowIsUnchanged(PoolIndex, ItemIndex, ItemObject);
	const int32 Generation = RowsGeneration;
	// A rebind raises the release event even for the same item, so a listener sees the old binding
	// end before the new one begins.
	ReleaseRow(PoolIndex, bChanged);
	// Release handlers may have rebuilt or shrunk the pool; going on would write an outdated item
	// into another row.
	if (RowsGeneration != Generation || !RowNodes.IsValidIndex(PoolIndex) || RowNodes[PoolIndex] != Row)
	{
		return;
	}
	RowSourceIndices[PoolIndex] = ItemIndex;
	RowStates.SetNum(RowNodes.Num());
	RowStates[PoolIndex] = FVessaListRowState{ItemObject, ItemSetGeneration, DisplayIndex};
	if (FocusMemoryPoolIndex == PoolIndex && ResolveRowItemIndex(PoolIndex) == ItemIndex)
	{
		ClearFocusMemory();
	}

	Row->SetWidgetActive(true);
	UUIButton* Button = VessaControls::FindButtonComponent(Row);
	ApplyRowFace(PoolIndex, Button ? Button->GetCurrentSelectionState() : EUISelectableSelectionState::Normal);
	LayoutRow(Row, DisplayIndex, InStyle);
	const FMargin Padding = GetDefaultContentPadding();
	// The indent adds to the left padding only: an indent of 16 and a padding of 8 give 24.
	const FMargin Inset(GetRowContentIndent(ItemIndex) + Padding.Left, Padding.Top, Padding.Right, Padding.Bottom);

	UVessaWidget* Content = Row->FindChildByDisplayName(TEXT("RowContent"));
	const bool bHasContent = IsLiveObject(Content);
	if (bHasContent && Content->GetPanelSlot())
	{
		Content->GetPanelSlot()->SetPadding(Inset);
	}
	if (UVessaWidget* Label = Row->FindChildByDisplayName(TEXT("RowLabel")))
	{
		// Custom content takes the place of the label, which is hidden but still receives its
		// text.
		Label->SetWidgetActive(!bHasContent);
		if (UVessaText* Text = Cast<UVessaText>(Label->GetVisual()))
		{
			FText Value;
			// A text at this index wins over the object's name. With neither, the label is cleared
			// so that no text from an earlier item remains.
			if (Items.IsValidIndex(ItemIndex))
			{
				Value = Items[ItemIndex];
			}
			else if (ItemObject)
			{
				Value = FText::FromString(ItemObject->GetName());
			}
			Text->SetText(Value);
			Text->SetColor(InStyle.TextColor);
			Text->SetFontSize(InStyle.FontSize);
		}
		if (Label->GetPanelSlot())
		{
			Label->GetPanelSlot()->SetPadding(Inset);
		}
	}
	ApplyRowColors(Row, DisplayIndex, ItemIndex, InStyle);
	OnRowBound(Row, PoolIndex, ItemIndex);
	if (bChanged && HoveredRows.Contains(PoolIndex))
	{
		// The pointer still rests on the row: the hover moves to its new item.
		OnItemIsHoveredChangedNative.Broadcast(ItemIndex, ItemObject, true);
		OnItemIsHoveredChanged.Broadcast(ItemIndex, ItemObject, true);
	}
	BroadcastRowEvent(OnRowGeneratedNative, OnRowGenerated, ItemIndex, Row, ItemObject);
}

// Announces that a row lets go of its item. It leaves RowSourceIndices and RowStates untouched, so
// the caller must overwrite them; a row without an item is skipped and raises nothing.
void UVessaListViewBase::ReleaseRow(int32 PoolIndex, bool bNotifyHover)
{
	if (!RowSourceIndices.IsValidIndex(PoolIndex) || RowSourceIndices[PoolIndex] == -1)
	{
		return;
	}
	const int32 OldItem = RowSourceIndices[PoolIndex];
	UObject* OldObject = RowStates.IsValidIndex(PoolIndex) ? RowStates[PoolIndex].Item.Get() : nullptr;
	if (bNotifyHover)
	{
		if (HoveredRows.Contains(PoolIndex))
		{
			OnItemIsHoveredChangedNative.Broadcast(OldItem, OldObject, false);
			OnItemIsHoveredChanged.Broadcast(OldItem, OldObject, false);
		}
		// Remembers which item had the focus before its row is reused. An existing memory for this
		// row is kept, so further releases do not replace the item first noted.
		if (FocusMemoryPoolIndex != PoolIndex && IsRowFocused(PoolIndex))
		{
			FocusMemoryPoolIndex = PoolIndex;
			FocusMemoryItemIndex = OldItem;
			FocusMemoryItem = OldObject;
		}
	}
	// The hover handlers may have shrunk the pool, so the index is checked again before use.
	if (!RowNodes.IsValidIndex(PoolIndex))
	{
		return;
	}
	BroadcastRowEvent(OnRowReleasedNative, OnRowReleased, OldItem, RowNodes[PoolIndex], OldObject);
}

void UVessaListViewBase::ApplyRowFace(int32 PoolIndex, EUISelectableSelectionState State)
{
	if (!RowNodes.IsValidIndex(PoolIndex) || !IsLiveObject(RowNodes[PoolIndex]))
	{
		return;
	}
	FVessaListStyle ListStyle;
	GetListStyle(ListStyle);
	const FVessaUIStateFaces& Faces = ListStyle.StateFaces;
	const FVessaUIFaceBrush* Face = &Faces.Normal;
	switch (State)
	{
	case EUISelectableSelectionState::Hovered: Face = &Faces.Hovered; break;
	case EUISelectableSelectionState::Pressed: Face = &Faces.Pressed; break;
	case EUISelectableSelectionState::Disabled: Face = &Faces.Disabled; break;
	case EUISelectableSelectionState::Focused: Face = &Faces.Focused; break;
	default: break;
	}
	// A state without an image falls back to the normal face, and that in turn to the plain row
	// brush.
	if (!Face->Image)
	{
		Face = Faces.Normal.Image ? &Faces.Normal : &ListStyle.RowBrush;
	}
	VessaControls::ApplyFaceBrush(RowNodes[PoolIndex], *Face);
}

void UVessaListViewBase::ApplyRowColors(UVessaWidget* Row, int32 DisplayIndex, int32 ItemIndex, const FVessaListStyle& InStyle)
{
	if (!IsLiveObject(Row))
	{
		return;
	}
	FColor Base = InStyle.RowNormal;
	// Selection takes precedence over striping. Stripes follow the display position, so
	// neighbouring rows alternate even when their item indices do not.
	if (ItemIndex != -1 && SelectedIndices.Contains(ItemIndex))
	{
		Base = InStyle.RowSelected;
	}
	else if (bAlternatingRowColors && DisplayIndex % 2 == 1)
	{
		Base = InStyle.RowAlternate;
	}
	if (UUIButton* Button = VessaControls::FindButtonComponent(Row))
	{
		Button->SetNormalColor(Base);
		Button->SetHoveredColor(InStyle.RowHovered);
		Button->SetPressedColor(InStyle.RowSelected);
		Button->SetDisabledColor(InStyle.RowDisabled);
		Button->SetFocusedColor(InStyle.RowFocused);
		// The button gets the colour for each state, while the visual below is set to the base
		// colour at once.
		Button->SetUseFocusedVisuals(true);
		Button->SetAnimDuration(InStyle.TransitionDuration);
	}
	if (UVessaVisual* Visual = Row->GetVisual())
	{
		Visual->SetColor(Base);
	}
}

// Recolours the bound rows without rebinding them, so no release or generated events are raised.
void UVessaListViewBase::RefreshRowColors()
{
	FVessaListStyle ListStyle;
	GetListStyle(ListStyle);
	for (int32 Row = 0; Row < RowNodes.Num() && Row < RowSourceIndices.Num(); ++Row)
	{
		if (RowSourceIndices[Row] != -1 && RowStates.IsValidIndex(Row))
		{
			ApplyRowColors(RowNodes[Row], RowStates[Row].DisplayIndex, RowSourceIndices[Row], ListStyle);
		}
	}
}

// Geometry --------------------------------------------------------------------------------------

float UVessaListViewBase::GetDisplayIndexOffset(int32 DisplayIndex) const
{
	FVessaListStyle ListStyle;
	GetListStyle(ListStyle);
	const float Lead = Orientation == EVessaPanelOrientation::Vertical ? ListStyle.Padding.Top : ListStyle.Padding.Left;
	return PitchOf(ListStyle) * static_cast<float>(DisplayIndex / FMath::Max(GetItemsPerLine(), 1)) + Lead;
}

void UVessaListViewBase::LayoutRow(UVessaWidget* Row, int32 DisplayIndex, const FVessaListStyle& InStyle)
{
	if (!IsLiveObject(Row))
	{
		return;
	}
	const FMargin& Pad = InStyle.Padding;
	const float Offset = GetDisplayIndexOffset(DisplayIndex);
	if (Orientation == EVessaPanelOrientation::Vertical)
	{
		Row->SetPivot(FVector2D(0.5, 1.0));
		Row->SetAnchorMin(FVector2D(0.0, 1.0));
		Row->SetAnchorMax(FVector2D(1.0, 1.0));
		// The row hangs from the column's top edge, so moving down is negative. With left padding
		// 10 and right padding 4, the width shrinks by 14 and the centre moves by 3, which leaves
		// exactly 10 and 4 at the sides.
		Row->SetAnchoredPositionAndSizeDelta(FVector2D((Pad.Left - Pad.Right) / 2.0, -Offset), FVector2D(-(Pad.Left + Pad.Right), InStyle.RowHeight));
	}
	else
	{
		Row->SetPivot(FVector2D(0.0, 0.5));
		Row->SetAnchorMin(FVector2D(0.0, 0.0));
		Row->SetAnchorMax(FVector2D(0.0, 1.0));
		// In a horizontal list RowHeight serves as the row's width, and the row stretches from top
		// to bottom.
		Row->SetAnchoredPositionAndSizeDelta(FVector2D(Offset, -(Pad.Top - Pad.Bottom) / 2.0), FVector2D(InStyle.RowHeight, -(Pad.Top + Pad.Bottom)));
	}
}

void UVessaListViewBase::UpdateColumnLayout(const FVessaListStyle& InStyle)
{
	if (!IsLiveObject(ColumnNode))
	{
		return;
	}
	const bool bVertical = Orientation == EVessaPanelOrientation::Vertical;
	if (bVertical)
	{
		ColumnNode->SetPivot(FVector2D(0.5, 1.0));
		ColumnNode->SetAnchorMin(FVector2D(0.0, 1.0));
		ColumnNode->SetAnchorMax(FVector2D(1.0, 1.0));
	}
	else
	{
		ColumnNode->SetPivot(FVector2D(0.0, 0.5));
		ColumnNode->SetAnchorMin(FVector2D(0.0, 0.0));
		ColumnNode->SetAnchorMax(FVector2D(0.0, 1.0));
	}
	// Size and position are read back so that only the cross axis is reset to 0; the position
	// along the scroll axis must survive, or a rebuild would lose the scroll offset.
	FVector2D SizeDelta = ColumnNode->GetSizeDelta();
	FVector2D Position = ColumnNode->GetAnchoredPosition();
	(bVertical ? SizeDelta.X : SizeDelta.Y) = 0.0;
	ColumnNode->SetSizeDelta(SizeDelta);
	double& CrossPosition = bVertical ? Position.X : Position.Y;
	if (CrossPosition != 0.0)
	{
		CrossPosition = 0.0;
		ColumnNode->SetAnchoredPosition(Position);
	}
	const int32 PerLine = FMath::Max(GetItemsPerLine(), 1);
	// Rounds up so a partly filled line counts: 10 items at 3 per line give 12 / 3 = 4 lines.
	const int32 Lines = (VisibleItemIndices.Num() + PerLine - 1) / PerLine;
	const FMargin& Pad = InStyle.Padding;
	const float Padding = bVertical ? Pad.Top + Pad.Bottom : Pad.Left + Pad.Right;
	// Spacing lies between lines only. Four lines of height 20 with spacing 4 and padding 10 give
	// 80 + 12 + 10 = 102; an empty list keeps just the padding.
	const float Length = static_cast<float>(Lines) * InStyle.RowHeight + static_cast<float>(FMath::Max(Lines - 1, 0)) * InStyle.RowSpacing + Padding;
	if (bVertical)
	{
		ColumnNode->SetHeight(Length);
	}
	else
	{
		ColumnNode->SetWidth(Length);
	}
}

// Adapts column, viewport and pool to a new list size without a full rebuild, so the display order
// and selection are left alone.
void UVessaListViewBase::HandleListDimensionsChanged(bool bWidthChanged, bool bHeightChanged)
{
	if (!bWidthChanged && !bHeightChanged)
	{
		return;
	}
	FVessaListStyle ListStyle;
	GetListStyle(ListStyle);
	UpdateColumnLayout(ListStyle);
	UpdateViewportLayout(ListStyle);
	const int32 Count = FMath::Min(VisibleItemIndices.Num(), ComputeRealizedRowCount());
	// Only a virtualized pool depends on the viewport's length. Unlike RebuildRows, this path may
	// also shrink it.
	if (bVirtualizing && Count != RowNodes.Num() && IsLiveObject(RowTemplateNode))
	{
		RowTemplateNode->SetWidgetActive(true);
		ResizeRowPool(Count);
		if (IsLiveObject(RowTemplateNode))
		{
			RowTemplateNode->SetWidgetActive(false);
		}
	}
	UpdateVisibleRows(true);
	FinishDragOfDestroyedRow();
}

// Row button ------------------------------------------------------------------------------------

UVessaListRowButton::UVessaListRowButton()
{
	// Like the plain button it has no per-frame or transform work; subclasses decide for themselves.
	SkipNativeTick(StaticClass());
	SkipNativeTransformNotify(StaticClass());
}
