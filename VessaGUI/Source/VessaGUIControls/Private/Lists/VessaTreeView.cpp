/*
 * Shows a tree as a flat, pre-order list in which a depth per item stands for the parent links.
 * The object tree is walked from the root items into that list and its depths; items and depths
 * can also be handed in directly. Collapsing an item adds its index to a set, and the visible list
 * is then built by skipping the deeper items that follow it. The item objects are remembered
 * beside the indices, so collapsed state can follow objects when the list is replaced. Each row
 * gets a twisty button that toggles its item and is restyled at every bind.
 */
#include "Lists/VessaTreeView.h"

#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaWidgetSpec.h"
#include "Interaction/UIListView.h"
#include "Layout/VessaLayoutSelfAuthoredSurface.h"
#include "Layout/VessaPanelSlot.h"
#include "Shapes/VessaRectBlock.h"
#include "UObject/ParamBlock.h"
#include "Visuals/VessaText.h"

#include <utility>

namespace VessaTreeViewInternal
{
const TCHAR* const TreeViewTwistyName = TEXT("Twisty");
const TCHAR* const TreeViewTwistyGlyphName = TEXT("TwistyGlyph");
const TCHAR* const TreeViewExpandedGlyph = TEXT("\u25BC");
const TCHAR* const TreeViewCollapsedGlyph = TEXT("\u25B6");
// Room kept between the twisty and the row's content.
constexpr float TreeViewTwistyGap = 4.0f;
// The twisty's own distance from the row's edge, past its level's indent.
constexpr float TreeViewTwistyInset = 10.0f;

bool TreeViewIsLive(const UObject* Object)
{
	return Object && IsValid(Object) && !Object->IsUnreachable();
}

UVessaWidget* TreeViewLiveChild(UVessaWidget* Parent, const TCHAR* Name)
{
	UVessaWidget* Child = TreeViewIsLive(Parent) ? Parent->FindChildByDisplayName(Name) : nullptr;
	return TreeViewIsLive(Child) ? Child : nullptr;
}

// A bound callback takes precedence over the item's own interface, which is not asked at all in
// that case. The parameter block is laid out as one object in and one array out, and the array is
// moved out of it once the delegate has run.
void TreeViewGetChildren(const FVessaTreeGetItemChildren& Callback, UObject* Item, TArray<UObject*>& OutChildren)
{
	using namespace UE::CoreUObject::Private;
	if (Callback.IsBound())
	{
		TParamBlock<UObject*, TArray<UObject*>> Block(Item);
		Callback.ProcessDelegate(Block.GetData(), static_cast<int32>(TParamLayout<UObject*, TArray<UObject*>>::Size));
		OutChildren = std::move(Block.Get<1>());
		return;
	}
	IUITreeViewItem::Execute_GetTreeChildren(Item, OutChildren);
}
}

using namespace VessaTreeViewInternal;

// Parts and style ---------------------------------------------------------------------------------

void UVessaTreeView::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	Super::DeclareParts(OutParts);
	OutParts.Add({FName(TreeViewTwistyName), &TwistyTemplateNode, false});
	OutParts.Add({FName(TreeViewTwistyGlyphName), &TwistyGlyphTemplateNode, false});
}

void UVessaTreeView::GetTreeStyle(FVessaTreeViewStyle& OutStyle) const
{
	ResolveStyle(OutStyle, Style, &VessaControls::LookupTreeViewStyle);
}

// The base list gets its look from the List part of the resolved tree style, not from a list style
// of its own.
void UVessaTreeView::GetListStyle(FVessaListStyle& OutStyle) const
{
	FVessaTreeViewStyle TreeStyle;
	GetTreeStyle(TreeStyle);
	OutStyle = TreeStyle.List;
}

void UVessaTreeView::SetStyle(const FVessaTreeViewStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

// The argument is ignored: indents and twisties assume rows stacked from top to bottom, so the
// base is set to Vertical whatever the caller asks for.
void UVessaTreeView::SetOrientation(EVessaPanelOrientation InOrientation)
{
	(void)InOrientation;
	Super::SetOrientation(EVessaPanelOrientation::Vertical);
}

// Left collapses an expanded parent, or else moves to the item's own parent. Right expands a
// collapsed parent, or else moves to the first child. Where no move succeeds, focus goes back to
// the row of the same item, which is also how focus is restored after an expansion change has
// rebuilt the rows. Other directions are left to the base list.
bool UVessaTreeView::NavigateFromRow(int32 PoolIndex, EVessaUINavigationDirection Direction, TScriptInterface<IVessaNavigationInterface>& OutResult)
{
	const bool bLeft = Direction == EVessaUINavigationDirection::Left;
	if (!bLeft && Direction != EVessaUINavigationDirection::Right)
	{
		return Super::NavigateFromRow(PoolIndex, Direction, OutResult);
	}
	const int32 Item = ResolveRowItemIndex(PoolIndex);
	if (Item < 0 || Item >= GetNumItems())
	{
		return false;
	}
	const bool bHasChildren = ItemHasChildren(Item);
	if (bLeft && bHasChildren && IsItemExpanded(Item))
	{
		SetItemExpanded(Item, false);
	}
	else if (bLeft)
	{
		const int32 Parent = FindParentItem(Item);
		if (Parent != -1 && IsItemSelectableOrNavigable(Parent) && SelectAndFocusItem(Parent, OutResult))
		{
			return true;
		}
	}
	else if (bHasChildren && !IsItemExpanded(Item))
	{
		SetItemExpanded(Item, true);
	}
	else if (bHasChildren && IsItemSelectableOrNavigable(Item + 1) && SelectAndFocusItem(Item + 1, OutResult))
	{
		return true;
	}
	// An expansion listener may have torn the tree down.
	if (!TreeViewIsLive(this))
	{
		return false;
	}
	return FocusItemRow(Item, OutResult);
}

// Depths and the visible items ------------------------------------------------------------------

int32 UVessaTreeView::GetItemDepth(int32 ItemIndex) const
{
	return ItemDepths.IsValidIndex(ItemIndex) ? FMath::Max(ItemDepths[ItemIndex], 0) : 0;
}

// An item has children when the next item is deeper. With depths 0, 1, 1, 0, item 0 has children
// and items 1, 2 and 3 have none; the last item can't have children.
bool UVessaTreeView::ItemHasChildren(int32 InItemIndex) const
{
	return InItemIndex >= 0 && InItemIndex + 1 < GetNumItems() && GetItemDepth(InItemIndex + 1) > GetItemDepth(InItemIndex);
}

// The parent is the nearest earlier item with a smaller depth, or -1 for a root or an index out of
// range. With depths 0, 1, 2, 1, the search from item 3 passes items 2 and 1, whose depths are not
// below 1, and returns 0.
int32 UVessaTreeView::FindParentItem(int32 InItemIndex) const
{
	if (InItemIndex < 0 || InItemIndex >= GetNumItems())
	{
		return -1;
	}
	const int32 Depth = GetItemDepth(InItemIndex);
	for (int32 Index = InItemIndex - 1; Index >= 0; --Index)
	{
		if (GetItemDepth(Index) < Depth)
		{
			return Index;
		}
	}
	return -1;
}

// Lists the items that have a row, in order. With depths 0, 1, 2, 1, 0 and item 1 collapsed, item
// 2 is skipped and the result is 0, 1, 3, 4. A collapsed item inside a skipped range is not looked
// at, yet stays in the set, so it is still collapsed when its ancestor opens again.
void UVessaTreeView::BuildVisibleItemIndices(TArray<int32>& OutIndices) const
{
	OutIndices.Reset();
	const int32 Count = GetNumItems();
	OutIndices.Reserve(Count);
	int32 Index = 0;
	while (Index < Count)
	{
		OutIndices.Add(Index);
		const int32 Depth = GetItemDepth(Index);
		++Index;
		// Index has already moved on, so Index - 1 is the item just added.
		if (CollapsedItems.Contains(Index - 1))
		{
			while (Index < Count && GetItemDepth(Index) > Depth)
			{
				++Index;
			}
		}
	}
}

float UVessaTreeView::GetRowIndent(int32 InItemIndex) const
{
	FVessaTreeViewStyle TreeStyle;
	GetTreeStyle(TreeStyle);
	return static_cast<float>(GetItemDepth(InItemIndex)) * TreeStyle.IndentPerLevel;
}

// Content starts after the level's indent, the twisty's width and the gap. At depth 2, with 16 per
// level and a twisty 12 wide, that is 32 + 12 + 4 = 48. The width is counted for leaves too, so
// siblings line up whether or not they show a twisty.
float UVessaTreeView::GetRowContentIndent(int32 ItemIndex) const
{
	FVessaTreeViewStyle TreeStyle;
	GetTreeStyle(TreeStyle);
	return static_cast<float>(GetItemDepth(ItemIndex)) * TreeStyle.IndentPerLevel + static_cast<float>(TreeStyle.TwistySize.X) + TreeViewTwistyGap;
}

void UVessaTreeView::SetItemDepths(const TArray<int32>& InDepths)
{
	ItemDepths = InDepths;
	RebuildRows();
}

void UVessaTreeView::SetItemsWithDepths(const TArray<FText>& InItems, const TArray<int32>& InDepths)
{
	// Depths go in before the items so that anything SetItems triggers already reads the depths
	// that belong to them.
	ItemDepths = InDepths;
	SetItems(InItems);
}

// Expansion ---------------------------------------------------------------------------------------

void UVessaTreeView::OnItemsReplaced(const TArray<TObjectPtr<UObject>>& PreviousItems)
{
	// Tells a tree walk still in progress that its result is out of date; VisitTreeItem checks
	// this after each children query.
	++RefreshGeneration;
	CollapsedItemObjects.Reset();
	for (int32 Index : CollapsedItems)
	{
		if (PreviousItems.IsValidIndex(Index) && PreviousItems[Index])
		{
			CollapsedItemObjects.Add(PreviousItems[Index]);
		}
	}
	if (ItemObjects.IsEmpty())
	{
		CollapsedItemObjects.Reset();
		CollapsedItems.Reset();
		return;
	}
	TSet<TObjectPtr<UObject>> Present;
	for (const TObjectPtr<UObject>& Item : ItemObjects)
	{
		Present.Add(Item);
	}
	for (auto It = CollapsedItemObjects.CreateIterator(); It; ++It)
	{
		if (!Present.Contains(*It))
		{
			It.RemoveCurrent();
		}
	}
	CollapsedItems.Reset();
	for (int32 Index = 0; Index < ItemObjects.Num(); ++Index)
	{
		if (ItemObjects[Index] && CollapsedItemObjects.Contains(ItemObjects[Index]))
		{
			CollapsedItems.Add(Index);
		}
	}
}

// Native listeners hear of a change before the other delegate's listeners do.
void UVessaTreeView::BroadcastExpansion(int32 ItemIndex, bool bExpanded)
{
	OnItemExpansionChangedNative.Broadcast(ItemIndex, bExpanded);
	OnItemExpansionChanged.Broadcast(ItemIndex, bExpanded);
}

// An index out of range or a state that already holds returns early, with no rebuild and no
// broadcast. The index set and the object set must change together, or the next replacement of the
// items would restore the wrong state.
void UVessaTreeView::SetItemExpanded(int32 InItemIndex, bool bInExpanded)
{
	if (InItemIndex < 0 || InItemIndex >= GetNumItems() || IsItemExpanded(InItemIndex) == bInExpanded)
	{
		return;
	}
	UObject* Object = GetItemAt(InItemIndex);
	if (bInExpanded)
	{
		CollapsedItems.Remove(InItemIndex);
		if (Object)
		{
			CollapsedItemObjects.Remove(Object);
		}
	}
	else
	{
		CollapsedItems.Add(InItemIndex);
		if (Object)
		{
			CollapsedItemObjects.Add(Object);
		}
	}
	// Listeners are told last, when sets and rows already agree, because a listener may call back
	// into the tree or tear it down.
	RebuildRows();
	BroadcastExpansion(InItemIndex, bInExpanded);
}

void UVessaTreeView::ToggleItemExpansion(int32 InItemIndex)
{
	SetItemExpanded(InItemIndex, !IsItemExpanded(InItemIndex));
}

// Marks the items first, then rebuilds once, then broadcasts for the newly collapsed ones. Leaves
// are left out, and so are items that were collapsed already.
void UVessaTreeView::CollapseAll()
{
	TArray<int32> Collapsed;
	for (int32 Index = 0; Index < GetNumItems(); ++Index)
	{
		if (ItemHasChildren(Index) && !CollapsedItems.Contains(Index))
		{
			CollapsedItems.Add(Index);
			if (UObject* Object = GetItemAt(Index))
			{
				CollapsedItemObjects.Add(Object);
			}
			Collapsed.Add(Index);
		}
	}
	if (Collapsed.IsEmpty())
	{
		return;
	}
	RebuildRows();
	for (int32 Index : Collapsed)
	{
		BroadcastExpansion(Index, false);
	}
}

void UVessaTreeView::ExpandAll()
{
	if (CollapsedItems.IsEmpty())
	{
		return;
	}
	// The set is copied before it is cleared, because the broadcasts below need the indices.
	// Sorting makes them go out in list order rather than set order.
	TArray<int32> Expanded = CollapsedItems.Array();
	Expanded.Sort();
	CollapsedItems.Reset();
	CollapsedItemObjects.Reset();
	RebuildRows();
	for (int32 Index : Expanded)
	{
		BroadcastExpansion(Index, true);
	}
}

// Replaces the whole collapsed set and derives the objects from it again. Unlike SetItemExpanded,
// this broadcasts nothing.
void UVessaTreeView::SetCollapsedItems(const TSet<int32>& InCollapsed)
{
	CollapsedItems = InCollapsed;
	CollapsedItemObjects.Reset();
	for (int32 Index : CollapsedItems)
	{
		if (UObject* Object = GetItemAt(Index))
		{
			CollapsedItemObjects.Add(Object);
		}
	}
	RebuildRows();
}

// The object tree -------------------------------------------------------------------------------

void UVessaTreeView::SetRootItems(const TArray<UObject*>& InRootItems)
{
	RootItems.Reset();
	for (UObject* Item : InRootItems)
	{
		if (TreeViewIsLive(Item))
		{
			RootItems.Add(Item);
		}
	}
	RefreshTree();
}

// Appends Item and its descendants to the two output arrays, which stay parallel. If A has
// children B and C, and B has D, the output is A, B, D, C with depths 0, 1, 2, 1. Visited is
// shared between roots, so cycles end and an object reached twice appears only where it was met
// first. Returns false when the walk was overtaken and its output must be dropped.
bool UVessaTreeView::VisitTreeItem(UObject* Item, int32 Depth, int32 Generation, TSet<UObject*>& Visited, TArray<UObject*>& OutItems, TArray<int32>& OutDepths)
{
	// An explicit stack, not recursion: a deep chain of items (or a children callback that makes
	// new ones on every call) must not exhaust the thread's stack. Children are pushed last first,
	// so they come off in their own order and the walk stays pre-order.
	TArray<TPair<UObject*, int32>> Pending;
	Pending.Emplace(Item, Depth);
	TArray<UObject*> Children;
	while (!Pending.IsEmpty())
	{
		const TPair<UObject*, int32> Next = Pending.Pop();
		if (!TreeViewIsLive(Next.Key) || Visited.Contains(Next.Key))
		{
			continue;
		}
		Visited.Add(Next.Key);
		OutItems.Add(Next.Key);
		OutDepths.Add(Next.Value);
		Children.Reset();
		TreeViewGetChildren(OnGetItemChildren, Next.Key, Children);
		// The children query runs outside code, which may destroy this tree or start another
		// refresh. A changed generation means that newer items are in charge.
		if (!TreeViewIsLive(this) || RefreshGeneration != Generation)
		{
			return false;
		}
		for (int32 Index = Children.Num() - 1; Index >= 0; --Index)
		{
			Pending.Emplace(Children[Index], Next.Value + 1);
		}
	}
	return true;
}

// Flattens the roots into local arrays and hands them over only after a complete walk, so an
// abandoned one leaves the current items and depths as they were.
void UVessaTreeView::RefreshTree()
{
	if (!TreeViewIsLive(this))
	{
		return;
	}
	const int32 Generation = ++RefreshGeneration;
	TArray<UObject*> Roots;
	// The walk goes over a copy, since a children callback may call SetRootItems and change
	// RootItems during the loop.
	for (const TObjectPtr<UObject>& Root : RootItems)
	{
		Roots.Add(Root);
	}
	TArray<UObject*> Flat;
	TArray<int32> Depths;
	TSet<UObject*> Visited;
	for (UObject* Root : Roots)
	{
		if (!VisitTreeItem(Root, 0, Generation, Visited, Flat, Depths))
		{
			return;
		}
	}
	// The depths must be in place before SetItemObjects, so that work it sets off pairs the new
	// items with their own depths.
	ItemDepths = std::move(Depths);
	SetItemObjects(Flat);
}

// Twisties ----------------------------------------------------------------------------------------

void UVessaTreeView::PrepareRowTemplate(UVessaWidget* RowTemplate)
{
	if (!TreeViewIsLive(RowTemplate) || TreeViewLiveChild(RowTemplate, TreeViewTwistyName))
	{
		return;
	}
	FVessaWidgetSpec Glyph;
	Glyph.Name = FName(TreeViewTwistyGlyphName);
	Glyph.VisualClass = UVessaText::StaticClass();
	Glyph.OnVisualCreated<UVessaText>([](UVessaText* Text) {
		VessaPartInit::TextCentered(Text);
		Text->SetText(FText::FromString(TreeViewExpandedGlyph));
	});
	Glyph.OnLayoutElementCreated(&VessaPartInit::SlotFillFill);
	Glyph.BindTo(&TwistyGlyphTemplateNode);

	FVessaWidgetSpec Twisty;
	Twisty.Name = FName(TreeViewTwistyName);
	Twisty.VisualClass = UVessaRectBlock::StaticClass();
	Twisty.WithOverlayLayout().WithButton<UUIButton>();
	// The size each row gives its twisty is recorded as the slot's authored size; this rule makes
	// the row's layout keep it instead of shrinking the twisty to its glyph, or to nothing once an
	// image brush hides the glyph.
	Twisty.OnWidgetCreated([](UVessaWidget* Widget) { Widget->CreateNewLayoutSelf(UVessaLayoutSelfAuthoredSurface::StaticClass()); });
	Twisty.OnLayoutElementCreated([](UVessaPanelSlot* Slot) {
		Slot->SetHorizontalAlignment(EVessaPanelHorizontalAlignment::Left);
		Slot->SetVerticalAlignment(EVessaPanelVerticalAlignment::Center);
	});
	Twisty.BindTo(&TwistyTemplateNode);
	Twisty.AddChild(std::move(Glyph));
	UVessaWidget* Built = FVessaWidgetSpec::CreateUnder(RowTemplate->GetOuter(), std::move(Twisty), RowTemplate);
	if (UUIButton* Button = VessaControls::FindButtonComponent(Built))
	{
		// Keys move between rows; the twisty is for the pointer.
		Button->SetCanNavigateHere(false);
	}
}

void UVessaTreeView::OnRowCreated(UVessaWidget* Row, int32 PoolIndex)
{
	UUIButton* Button = VessaControls::FindButtonComponent(TreeViewLiveChild(Row, TreeViewTwistyName));
	if (!TreeViewIsLive(Button))
	{
		return;
	}
	// The pool index is captured, not the item: rows are reused, so the item is looked up at the
	// moment of the click, and -1 means the row shows none. The weak binding keeps the click from
	// running once the tree is gone.
	Button->OnClickNative.AddWeakLambda(this, [this, PoolIndex]() {
		const int32 ItemIndex = GetRowItemIndex(PoolIndex);
		if (ItemIndex != -1)
		{
			ToggleItemExpansion(ItemIndex);
		}
	});
}

// Runs for a row that may have shown another item before, so activity, size, padding, colour and
// glyph are all set anew. For a leaf, hiding the twisty is enough.
void UVessaTreeView::OnRowBound(UVessaWidget* Row, int32 PoolIndex, int32 ItemIndex)
{
	(void)PoolIndex;
	UVessaWidget* Twisty = TreeViewLiveChild(Row, TreeViewTwistyName);
	if (!Twisty)
	{
		return;
	}
	const bool bHasChildren = ItemHasChildren(ItemIndex);
	Twisty->SetWidgetActive(bHasChildren);
	if (!bHasChildren)
	{
		return;
	}
	FVessaTreeViewStyle TreeStyle;
	GetTreeStyle(TreeStyle);
	const bool bExpanded = IsItemExpanded(ItemIndex);
	const FVessaUIFaceBrush& Brush = bExpanded ? TreeStyle.ExpandedBrush : TreeStyle.CollapsedBrush;
	// The style's twisty size steps in only when both image axes are about zero. An image size of
	// 0 by 0 gives TwistySize, while 16 by 0 is kept as it is.
	const bool bNoImageSize = FMath::Abs(Brush.ImageSize.X) <= 0.0001 && FMath::Abs(Brush.ImageSize.Y) <= 0.0001;
	const FVector2D Size = bNoImageSize ? TreeStyle.TwistySize : Brush.ImageSize;
	Twisty->SetWidth(static_cast<float>(Size.X));
	Twisty->SetHeight(static_cast<float>(Size.Y));
	UVessaPanelSlot* Slot = Twisty->GetPanelSlot();
	if (Slot)
	{
		// Must follow the two size calls, because this records the current size as the authored
		// one that the twisty's layout rule keeps.
		Slot->CaptureAuthoredLayout(true);
	}
	VessaControls::ApplyFaceBrush(Twisty, Brush);
	if (Slot)
	{
		// At depth 2 with 16 per level, the left padding is 32 + 10 = 42.
		Slot->SetPadding(FMargin(static_cast<float>(GetItemDepth(ItemIndex)) * TreeStyle.IndentPerLevel + TreeViewTwistyInset, 0.0f, 0.0f, 0.0f));
	}
	FColor Color = TreeStyle.TwistyColor;
	if (!Brush.Image)
	{
		// Only the glyph shows.
		Color.A = 0;
	}
	if (UVessaVisual* Visual = Twisty->GetVisual())
	{
		Visual->SetColor(Color);
		if (UUIButton* Button = VessaControls::FindButtonComponent(Twisty))
		{
			Button->SetTransitionTarget(Visual);
			// The three states get the same colour, so a button transition can't bring back a
			// block that was made transparent.
			Button->SetNormalColor(Color);
			Button->SetHoveredColor(Color);
			Button->SetPressedColor(Color);
		}
	}
	UVessaWidget* Glyph = TreeViewLiveChild(Twisty, TreeViewTwistyGlyphName);
	if (!Glyph)
	{
		return;
	}
	Glyph->SetWidgetActive(!Brush.Image);
	if (UVessaText* Text = Cast<UVessaText>(Glyph->GetVisual()))
	{
		Text->SetText(FText::FromString(bExpanded ? TreeViewExpandedGlyph : TreeViewCollapsedGlyph));
		Text->SetColor(TreeStyle.TwistyColor);
		Text->SetFontSize(static_cast<float>(TreeStyle.TwistySize.Y));
	}
}
