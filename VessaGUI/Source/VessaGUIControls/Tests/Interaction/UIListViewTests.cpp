/*
 * Runs the list, tree and tile views in a simulated 200 x 200 viewport and checks what they show,
 * select and report. One fixture template builds the same widgets for the three view classes, and
 * a listener bound to the view's events turns them into short text lines. A test fills the view,
 * starts it, empties the log with Take, acts, and compares the next Take with the expected lines,
 * so the order of events counts as much as their content. What is on screen is read from the cell
 * pool through EntryOf.
 */
#include "Interaction/UIListView.h"

#include "VessaInteractionTestTypes.h"

#include <gtest/gtest.h>

// Items with a name, children for the tree, and a listener that writes the list's events.
class UListTestItem : public UObject, public IUITreeViewItem
{
	UCLASS_BODY(UListTestItem, UObject, VessaGUIControlsTests)
	IMPLEMENTS_INTERFACE(IUITreeViewItem)

public:
	// Appends without clearing what OutChildren already holds. Nothing stops an item from listing
	// itself or a child that another parent also has; the tree test relies on that.
	void GetTreeChildren_Implementation(TArray<UObject*>& OutChildren) const override { OutChildren.Append(Children); }

	FString Label;
	TArray<UObject*> Children;
};

class UListTestListener : public UObject
{
	UCLASS_BODY(UListTestListener, UObject, VessaGUIControlsTests)

public:
	UFUNCTION(OnGenerated, FUNC_None, "Item", "Entry")
	void OnGenerated(UObject* Item, UUIListEntry* Entry) { Write(TEXT("gen"), Item, Entry); }
	UFUNCTION(OnReleased, FUNC_None, "Item", "Entry")
	void OnReleased(UObject* Item, UUIListEntry* Entry) { Write(TEXT("rel"), Item, Entry); }
	UFUNCTION(OnClicked, FUNC_None, "Item", "Entry")
	void OnClicked(UObject* Item, UUIListEntry* Entry) { Write(TEXT("click"), Item, Entry); }
	UFUNCTION(OnSelection, FUNC_None, "Item", "bSelected")
	void OnSelection(UObject* Item, bool bSelected)
	{
		// Selection lines put the label first ("i0:on"), the other events put it last
		// ("click:i0"), so a test for the suffix ":off" finds deselections alone. The line is
		// written before the hook runs, so lines caused by the hook come after it.
		Log.Add(FString::Printf(TEXT("%s:%s"), *static_cast<UListTestItem*>(Item)->Label, bSelected ? TEXT("on") : TEXT("off")));
		if (OnSelectionHook)
		{
			OnSelectionHook(Item, bSelected);
		}
	}

	void Write(const TCHAR* What, UObject* Item, UUIListEntry* Entry)
	{
		(void)Entry;
		// The cast is unchecked, so the lists in these tests may hold nothing but UListTestItem
		// objects.
		Log.Add(FString::Printf(TEXT("%s:%s"), What, *static_cast<UListTestItem*>(Item)->Label));
	}

	TArray<FString> Log;
	TFunction<void(UObject*, bool)> OnSelectionHook;
};

namespace
{
// A 200 x 200 viewport with the list view, its content and a 200 x 20 entry template.
template <typename TList>
class TUIListViewWorld : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		View = AddWidget(TEXT("View"));
		View->SetWidth(200.f);
		View->SetHeight(200.f);
		Content = AddWidget(TEXT("Content"), View);
		Content->SetPivot(FVector2D(0, 1));
		Content->SetWidth(200.f);
		Content->SetHeight(200.f);
		Template = AddWidget(TEXT("Entry"), Content);
		Template->SetWidth(200.f);
		Template->SetHeight(20.f);
		// The entry component must sit on the template before the cells are made from it, because
		// EntryOf looks for it on every pooled cell.
		Template->AddComponent<UUIListEntry>();
		List = View->AddComponent<TList>();
		List->SetHorizontal(false);
		List->SetContent(Content);
		List->SetCellTemplate(Template);
		Listener = NewObject<UListTestListener>(World);
		// The listener is bound by function name, so these strings must match the names in its
		// UFUNCTION lines, and the listener must exist before the first Bind.
		Bind(List->OnEntryGenerated, TEXT("OnGenerated"));
		Bind(List->OnEntryReleased, TEXT("OnReleased"));
		Bind(List->OnItemClicked, TEXT("OnClicked"));
		Bind(List->OnSelectionChanged, TEXT("OnSelection"));
	}

	// Components start on the frame after they joined the tree; the pool is built then.
	void StartList()
	{
		StartTree();
		Frame();
	}

	template <typename TDelegate>
	void Bind(TDelegate& Delegate, const TCHAR* Function)
	{
		FScriptDelegate Bound;
		Bound.BindUFunction(Listener, FName(Function));
		Delegate.Add(Bound);
	}

	UListTestItem* MakeItem(const TCHAR* Label)
	{
		UListTestItem* Item = NewObject<UListTestItem>(World);
		Item->Label = Label;
		return Item;
	}

	TArray<UObject*> MakeItems(int32 Count)
	{
		TArray<UObject*> Out;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Out.Add(MakeItem(*FString::Printf(TEXT("i%d"), Index)));
		}
		return Out;
	}

	// The entry showing the item, if a cell shows it.
	UUIListEntry* EntryOf(UObject* Item) const
	{
		// An inactive cell is passed over even if its entry still names the item. For an item that
		// stands in the list twice, the first matching cell in pool order is returned.
		for (const FUIRecyclableScrollViewCellContainer& Cell : List->GetCacheCellList())
		{
			UUIListEntry* Entry = UUIListView::FindEntry(Cell.CellComponent);
			if (Entry && Entry->Item == Item && Cell.Widget->GetWidgetActive())
			{
				return Entry;
			}
		}
		return nullptr;
	}

	TArray<FString> Labels() const
	{
		TArray<FString> Out;
		for (UObject* Item : List->GetListItems())
		{
			Out.Add(static_cast<UListTestItem*>(Item)->Label);
		}
		return Out;
	}

	TArray<FString> Take()
	{
		// Copies the log and then empties it, so a result holds just the lines written since the
		// last Take.
		TArray<FString> Out = Listener->Log;
		Listener->Log.Reset();
		return Out;
	}

	UVessaWidget* View = nullptr;
	UVessaWidget* Content = nullptr;
	UVessaWidget* Template = nullptr;
	TList* List = nullptr;
	UListTestListener* Listener = nullptr;
};

class FUIListViewTest : public TUIListViewWorld<UUIListView>
{
};
class FUITreeViewTest : public TUIListViewWorld<UUITreeView>
{
};
class FUITileViewTest : public TUIListViewWorld<UUITileView>
{
};

using FListLog = TArray<FString>;
}

TEST_F(FUIListViewTest, ClicksSelectByTheListsMode)
{
	const TArray<UObject*> Items = MakeItems(3);
	List->SetListItems(Items);
	StartList();
	ASSERT_EQ(List->GetDataSource().GetObject(), List) << "the list is its own data source";
	// Building the pool has logged its "gen" lines; they are dropped here so that the cases below
	// start from an empty log.
	Take();
	auto Click = [this](UObject* Item) {
		UUIListEntry* Entry = EntryOf(Item);
		EXPECT_NE(Entry, nullptr);
		return Entry && Entry->OnPointerClick_Implementation(Pointer());
	};

	struct FCase
	{
		EUIListSelectionMode Mode;
		FListLog SecondClickOnI0, ClickOnI1;
	};
	// A first click on i0 selects it in all three modes, so the table holds only what differs. A
	// second click does nothing more in Single but deselects in the other two. A click on i1 while
	// i0 is selected swaps them in the single modes, with "off" before "on", and adds i1 in Multi.
	const FCase Cases[] = {
		{EUIListSelectionMode::Single, {TEXT("click:i0")}, {TEXT("click:i1"), TEXT("i0:off"), TEXT("i1:on")}},
		{EUIListSelectionMode::SingleToggle, {TEXT("click:i0"), TEXT("i0:off")}, {TEXT("click:i1"), TEXT("i0:off"), TEXT("i1:on")}},
		{EUIListSelectionMode::Multi, {TEXT("click:i0"), TEXT("i0:off")}, {TEXT("click:i1"), TEXT("i1:on")}},
	};
	for (const FCase& Case : Cases)
	{
		List->SelectionMode = Case.Mode;
		List->ClearSelection();
		Take();
		EXPECT_TRUE(Click(Items[0])) << "the click bubbles on";
		EXPECT_EQ(Take(), (FListLog{TEXT("click:i0"), TEXT("i0:on")})) << static_cast<int32>(Case.Mode);
		EXPECT_TRUE(EntryOf(Items[0])->IsSelected());
		Click(Items[0]);
		EXPECT_EQ(Take(), Case.SecondClickOnI0) << static_cast<int32>(Case.Mode);
		// The second click has deselected i0 in SingleToggle and Multi. Selecting it again gives
		// the click on i1 the same starting point in each mode.
		List->SetItemSelection(Items[0], true, false);
		Take();
		Click(Items[1]);
		EXPECT_EQ(Take(), Case.ClickOnI1) << static_cast<int32>(Case.Mode);
		EXPECT_EQ(EntryOf(Items[0])->IsSelected(), Case.Mode == EUIListSelectionMode::Multi) << static_cast<int32>(Case.Mode);
	}

	// With selection switched off the click event still arrives, but no selection line follows it.
	List->SelectionMode = EUIListSelectionMode::None;
	List->ClearSelection();
	Take();
	Click(Items[2]);
	EXPECT_EQ(Take(), (FListLog{TEXT("click:i2")}));
	EXPECT_FALSE(List->IsItemSelected(Items[2]));
}

TEST_F(FUIListViewTest, SelectionIgnoresForeignItemsAndSingleModeClearsOthers)
{
	const TArray<UObject*> Items = MakeItems(3);
	List->SetListItems(Items);
	StartList();
	UListTestItem* Stranger = MakeItem(TEXT("x"));
	for (EUIListSelectionMode Mode : {EUIListSelectionMode::Single, EUIListSelectionMode::Multi})
	{
		List->SelectionMode = Mode;
		List->SetItemSelection(Stranger, true, false);
		EXPECT_FALSE(List->IsItemSelected(Stranger));
	}
	// The loop above ends in Multi, so i0 and i1 stay selected together. Writing SelectionMode is
	// a plain assignment that deselects nothing; the two "off" lines come with the next selection,
	// that of i2.
	List->SetItemSelection(Items[0], true, false);
	List->SetItemSelection(Items[1], true, false);
	Take();
	List->SelectionMode = EUIListSelectionMode::Single;
	List->SetItemSelection(Items[2], true, false);
	EXPECT_EQ(Take(), (FListLog{TEXT("i0:off"), TEXT("i1:off"), TEXT("i2:on")}));
	EXPECT_EQ(List->GetSelectedItems(), TArray<UObject*>{Items[2]});

	// A handler that changes the selection ends the outer change where it stands.
	List->SelectionMode = EUIListSelectionMode::Multi;
	List->SetItemSelection(Items[0], true, false);
	List->SetItemSelection(Items[1], true, false);
	// Selecting i1 in Single mode has to deselect i0, and the hook answers by selecting i0 again
	// from inside that event. The nested call reports i0 as on, which the condition lets pass, so
	// the hook does not call itself without end.
	Listener->OnSelectionHook = [this, Items](UObject* Item, bool bSelected) {
		if (Item == Items[0] && !bSelected)
		{
			List->SetItemSelection(Items[0], true, false);
		}
	};
	Take();
	List->SelectionMode = EUIListSelectionMode::Single;
	List->SetItemSelection(Items[1], true, true);
	Listener->OnSelectionHook = nullptr;
	EXPECT_TRUE(List->IsItemSelected(Items[0])) << "the handler's selection stands";
}

TEST_F(FUIListViewTest, RemovingAndReplacingItemsPrunesTheSelectionSilently)
{
	const TArray<UObject*> Items = MakeItems(4);
	// The input becomes null, i0, i1, i2, i3, i1: six entries, of which five are kept. Null is
	// dropped, while a repeated item keeps both places.
	TArray<UObject*> WithRepeat = Items;
	WithRepeat.Add(Items[1]);
	WithRepeat.Insert(nullptr, 0);
	List->SetListItems(WithRepeat);
	StartList();
	EXPECT_EQ(Labels(), (FListLog{TEXT("i0"), TEXT("i1"), TEXT("i2"), TEXT("i3"), TEXT("i1")})) << "the none entry is dropped";
	List->SelectionMode = EUIListSelectionMode::Multi;
	for (UObject* Item : Items)
	{
		List->SetItemSelection(Item, true, false);
	}
	Take();

	EXPECT_TRUE(List->RemoveItem(Items[1]));
	EXPECT_EQ(Labels(), (FListLog{TEXT("i0"), TEXT("i2"), TEXT("i3")})) << "both places go";
	EXPECT_FALSE(List->IsItemSelected(Items[1]));
	// The generation number shows whether the list was rebuilt; a removal that finds nothing must
	// leave it alone.
	const int64 Generation = List->GetListGeneration();
	EXPECT_FALSE(List->RemoveItem(Items[1]));
	EXPECT_EQ(List->GetListGeneration(), Generation) << "nothing removed, nothing rebuilt";

	// Of the selected i0, i2 and i3, the new list lacks i2, so i2 alone leaves the selection. The
	// log may also hold "gen" and "rel" lines from the refill, which is why the loop looks at the
	// ending instead of expecting an empty log.
	List->SetListItems({Items[3], Items[0]});
	EXPECT_FALSE(List->IsItemSelected(Items[2]));
	EXPECT_TRUE(List->IsItemSelected(Items[3]));
	for (const FString& Line : Take())
	{
		EXPECT_FALSE(Line.EndsWith(TEXT(":off"))) << "pruned without events: " << TCHAR_TO_UTF8(*Line);
	}
	EXPECT_TRUE(EntryOf(Items[3])->IsSelected());
	// i3 moved from the last place to the first, and its entry must report the new index.
	EXPECT_EQ(EntryOf(Items[3])->GetItemIndex(), 0);
}

TEST_F(FUIListViewTest, ARefilledCellReleasesItsOldItemBeforeTakingTheNewOne)
{
	const TArray<UObject*> Items = MakeItems(40);
	List->SetListItems(Items);
	StartList();
	Take();
	// At offset 25 the first 20-unit row has left the viewport. Its cell gives up i0 and takes
	// i12, the item after the twelve pooled ones, i0 to i11.
	List->SetScrollOffset(FVector2D(0.0, 25.0));
	EXPECT_EQ(Take(), (FListLog{TEXT("rel:i0"), TEXT("gen:i12")}));
	List->ScrollToStart();
	EXPECT_EQ(Take(), (FListLog{TEXT("rel:i12"), TEXT("gen:i0")}));

	List->ClearListItems();
	EXPECT_TRUE(List->GetCacheCellList().IsEmpty());
	EXPECT_TRUE(List->GetSelectedItems().IsEmpty());
}

TEST_F(FUITreeViewTest, FlatteningShowsEachItemOnceAndKeepsNestedExpansion)
{
	UListTestItem* A = MakeItem(TEXT("a"));
	UListTestItem* B = MakeItem(TEXT("b"));
	UListTestItem* Shared = MakeItem(TEXT("s"));
	UListTestItem* Leaf = MakeItem(TEXT("leaf"));
	A->Children = {A, Shared};  // lists itself as a child
	B->Children = {Shared};
	Shared->Children = {Leaf};
	StartList();
	List->SetRootItems({A, nullptr, B});
	EXPECT_EQ(Labels(), (FListLog{TEXT("a"), TEXT("b")}));

	List->SetItemExpansion(A, true);
	List->SetItemExpansion(B, true);
	List->SetItemExpansion(Shared, true);
	// The walk gives a at depth 0, s at 1, leaf at 2, then b at 0. Under b, s is skipped because
	// it already has a row; the same rule keeps a from being listed below itself.
	EXPECT_EQ(Labels(), (FListLog{TEXT("a"), TEXT("s"), TEXT("leaf"), TEXT("b")})) << "the shared child stands at its first place only";
	EXPECT_EQ(List->ItemDepths, (TArray<int32>{0, 1, 2, 0}));
	EXPECT_EQ(EntryOf(Leaf)->GetTreeDepth(), 2);

	// With a collapsed, b is the first open parent that reaches s, so s moves there. It is still
	// marked expanded, so leaf comes along without another call.
	List->ToggleItemExpansion(A);
	EXPECT_EQ(Labels(), (FListLog{TEXT("a"), TEXT("b"), TEXT("s"), TEXT("leaf")})) << "now under b";
	EXPECT_TRUE(List->IsItemExpanded(Shared)) << "collapsing a parent keeps its children's expansion";
	List->SetItemExpansion(B, false);
	EXPECT_EQ(Labels(), (FListLog{TEXT("a"), TEXT("b")}));
	List->SetItemExpansion(B, true);
	EXPECT_EQ(Labels(), (FListLog{TEXT("a"), TEXT("b"), TEXT("s"), TEXT("leaf")}));
}

TEST_F(FUITileViewTest, TheColumnCountIsKeptWithinWhatALineCanHold)
{
	struct FCase
	{
		int32 NumColumns, Columns;
	};
	// Requests are limited to the range 1 to 65535, so 0 and -3 give 1, 65536 and 70000 give
	// 65535, and 7 passes unchanged.
	const FCase Cases[] = {{0, 1}, {-3, 1}, {65536, 65535}, {70000, 65535}, {7, 7}};
	TArray<UUITileView*> Tiles;
	for (const FCase& Case : Cases)
	{
		UUITileView* Tile = AddWidgetWith<UUITileView>(TEXT("Tile"));
		Tile->NumColumns = Case.NumColumns;
		// Asks for a horizontal view on purpose: after the start the view must be vertical again.
		Tile->SetHorizontal(true);
		Tiles.Add(Tile);
	}
	// Ten items in four columns of a 200-wide content: three rows, 50-wide tiles.
	List->SetListItems(MakeItems(10));
	StartList();
	for (int32 Index = 0; Index < Tiles.Num(); ++Index)
	{
		EXPECT_EQ(Tiles[Index]->GetColumns(), Cases[Index].Columns) << Cases[Index].NumColumns;
		EXPECT_FALSE(Tiles[Index]->Horizontal);
		EXPECT_TRUE(Tiles[Index]->Vertical);
	}
	EXPECT_EQ(List->GetColumns(), 4);
	// Ten items in four columns need ceil(10 / 4) = 3 rows of 20 units. Cell 5 stands in row 5 / 4
	// = 1 and column 5 % 4 = 1, so its centre lies at 50 + 25 = 75.
	EXPECT_FLOAT_EQ(Content->GetHeight(), 60.f);
	const TArray<FUIRecyclableScrollViewCellContainer> Cells = List->GetCacheCellList();
	ASSERT_EQ(Cells.Num(), 10);
	EXPECT_FLOAT_EQ(Cells[5].Widget->GetWidth(), 50.f);
	EXPECT_NEAR(Cells[5].Widget->GetAnchoredPosition().X, 75.0, 1e-6) << "second tile of the second row";
}
