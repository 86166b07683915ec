/*
 * Builds list, tile and tree views in a test world and checks their resolved styles, row geometry,
 * navigation and expansion events. A test usually makes its control through the fixture, which
 * fixes the viewport size and an inline style first, so that expected positions can be worked out
 * by hand. Items follow, and then the test changes one thing and reads the result back from the
 * view or its row widgets. Tree tests share one event log: the fixture's native listener and the
 * script listener write to it, and Take hands back what has gathered since the last call. Small
 * reflected helper classes stand in for script code, because script delegates are bound by
 * function name.
 */
#include "Lists/VessaListView.h"
#include "Lists/VessaTileView.h"
#include "Lists/VessaTreeView.h"

#include "Components/UIButton.h"
#include "Core/VessaControlUtilities.h"
#include "Core/VessaWidgetTypeRegistry.h"
#include "Engine/Texture2D.h"
#include "Interaction/UIListView.h"
#include "Interaction/VessaInteractionTestTypes.h"
#include "Layout/VessaPanelSlot.h"
#include "Lists/VessaListTestWorld.h"
#include "Visuals/VessaText.h"

// A list of the base class itself, which has no style of its own.
class UListViewsTests_BareList : public UVessaListViewBase
{
	UCLASS_BODY(UListViewsTests_BareList, UVessaListViewBase, VessaGUIControlsTests)

public:
	UListViewsTests_BareList() = default;
};

// A tree that gives its row template a twisty of its own while binding its parts.
class UListViewsTests_OwnTwistyTree : public UVessaTreeView
{
	UCLASS_BODY(UListViewsTests_OwnTwistyTree, UVessaTreeView, VessaGUIControlsTests)

public:
	UListViewsTests_OwnTwistyTree() = default;

	void OnPartsBound() override
	{
		// The base handles its parts first; the row template is looked up after that and may be
		// null, in which case no twisty is added.
		Super::OnPartsBound();
		if (UVessaWidget* Template = GetRowTemplateNode())
		{
			OwnTwisty = NewObject<UVessaWidget>(Template->GetOuter());
			// The display name is what identifies a twisty: the test counts the template's
			// children that carry it.
			OwnTwisty->SetDisplayName(TEXT("Twisty"));
			OwnTwisty->AddComponent(UUIButton::StaticClass());
			OwnTwisty->SetParentBeforeAwake(Template);
		}
	}

	// Stays null when the tree has no row template, so the test asserts on it before comparing.
	UVessaWidget* OwnTwisty = nullptr;
};

// A tree item with children, named for the checks.
class UListViewsTests_Node : public UObject, public IUITreeViewItem
{
	UCLASS_BODY(UListViewsTests_Node, UObject, VessaGUIControlsTests)
	IMPLEMENTS_INTERFACE(IUITreeViewItem)

public:
	// Appends the children exactly as stored. Repeated nodes, or the node itself, are passed on
	// unfiltered, which leaves it to the tree to cope with them.
	void GetTreeChildren_Implementation(TArray<UObject*>& OutChildren) const override { OutChildren.Append(Children); }

	TArray<UObject*> Children;
};

// A script-style children callback; Hook runs before it answers.
class UListViewsTests_Children : public UObject
{
	UCLASS_BODY(UListViewsTests_Children, UObject, VessaGUIControlsTests)

public:
	// The reflected name is what BindUFunction looks up, so it has to match the name the tests
	// bind. With no Hook set, OutChildren is left as it came in, which means no children are
	// added.
	UFUNCTION(Children, FUNC_None, "Item", "OutChildren")
	void Children(UObject* Item, TArray<UObject*>& OutChildren)
	{
		if (Hook)
		{
			Hook(Item, OutChildren);
		}
	}

	// The tests assign lambdas that capture their locals by reference, so a hook is valid only
	// while its test body runs. It may call back into the tree or overwrite the output array.
	TFunction<void(UObject*, TArray<UObject*>&)> Hook;
};

// Writes the tree's script expansion event into a list.
class UListViewsTests_ExpansionListener : public UObject
{
	UCLASS_BODY(UListViewsTests_ExpansionListener, UObject, VessaGUIControlsTests)

public:
	UFUNCTION(OnExpansion, FUNC_None, "ItemIndex", "bExpanded")
	void OnExpansion(int32 ItemIndex, bool bExpanded)
	{
		Events->Add(FString::Printf(TEXT("script:%d:%s"), ItemIndex, bExpanded ? TEXT("open") : TEXT("shut")));
	}

	// Points at the fixture's own log, so script and native entries land in one list and their
	// relative order can be checked. It must be set before the event can fire, since OnExpansion
	// uses it without a check.
	TArray<FString>* Events = nullptr;
};

namespace
{
void ListViewsTests_UseSheet(UVessaUIStyleSheet* Sheet)
{
	// Get returns a const object, hence the cast. Controls whose style source is the project style
	// sheet resolve against this sheet afterwards.
	const_cast<UVessaGUISettings*>(UVessaGUISettings::Get())->DefaultStyleSheet = Sheet;
}

// A copy of the record with every override flag cleared.
template <typename TRecord>
TRecord ListViewsTests_NoOverrides(TRecord Record)
{
	// The record came in by value, so the caller's copy keeps its flags. Walking the reflected
	// properties makes this work for a style record without naming its fields.
	for (const FProperty* Field : TRecord::StaticStruct()->GetPropertyLink())
	{
		// Both conditions matter: a bool without the prefix is a real style value and must
		// survive. For FVessaListStyle, bOverride_RowHeight is cleared while RowHeight keeps its
		// number.
		if (const FBoolProperty* Flag = CastField<FBoolProperty>(Field); Flag && Field->GetName().StartsWith(TEXT("bOverride_")))
		{
			*const_cast<FBoolProperty*>(Flag)->ContainerPtrToValuePtr<bool>(&Record) = false;
		}
	}
	return Record;
}

// Numbering starts at 0, so a count of 3 gives "Item 0", "Item 1" and "Item 2". A count of zero
// gives an empty array.
TArray<FText> ListViewsTests_Texts(int32 Count)
{
	TArray<FText> Out;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Out.Add(FText::FromString(FString::Printf(TEXT("Item %d"), Index)));
	}
	return Out;
}

// Fixture shared by the tests below. MakeTiles and MakeTree return null when the control cannot be
// made, so a test has to assert on the result before using it.
class FVessaListViewsTest : public FInteractionWorld
{
protected:
	// The viewport fills the list; without a scroll bar it keeps all of it.
	void SizeViewport(UVessaListViewBase* List, double Width, double Height)
	{
		List->SetShowScrollBar(false);
		// With both anchors on the same point, the size delta is the size itself and no longer
		// depends on the parent's size.
		List->SetAnchorMin(FVector2D(0.5, 0.5));
		List->SetAnchorMax(FVector2D(0.5, 0.5));
		List->SetSizeDelta(FVector2D(Width, Height));
		// A failed ASSERT leaves only this helper, not the test that called it; the caller carries
		// on with the failure recorded.
		ASSERT_NE(List->GetViewportNode(), nullptr);
		ASSERT_EQ(List->GetViewportNode()->GetWidth(), Width);
		ASSERT_EQ(List->GetViewportNode()->GetHeight(), Height);
	}

	// Sets rows of 40 without padding and keeps the default tile width of 96 and spacing of 4. At
	// 300 across that makes (300 + 4) / 100, so three tiles per line.
	UVessaTileView* MakeTiles(double Width, double Height, int32 Count)
	{
		UVessaTileView* Tiles = MakeControl<UVessaTileView>();
		if (!Tiles)
		{
			return nullptr;
		}
		SizeViewport(Tiles, Width, Height);
		FVessaTileViewStyle TileStyle;
		TileStyle.List.RowHeight = 40.0f;
		TileStyle.List.Padding = FMargin(0.0f, 0.0f, 0.0f, 0.0f);
		// The style set below counts only while the source is Inline; with the project sheet as
		// source, the sheet's values would be used instead.
		Tiles->SetStyleSource(EVessaUIStyleSource::Inline);
		Tiles->SetStyle(TileStyle);
		Tiles->SetItems(ListViewsTests_Texts(Count));
		return Tiles;
	}

	// Shape prints the object name, so nodes within one test need different names.
	UListViewsTests_Node* Node(const TCHAR* Name)
	{
		return NewObject<UListViewsTests_Node>(World, FName(Name));
	}

	UVessaTreeView* MakeTree()
	{
		UVessaTreeView* Tree = MakeControl<UVessaTreeView>();
		if (Tree)
		{
			SizeViewport(Tree, 300.0, 400.0);
			Tree->SetStyleSource(EVessaUIStyleSource::Inline);
			// The prefix tells these entries from the script listener's. Listening starts before a
			// test adds its items, so tests that only care about later changes empty the log with
			// Take first.
			Tree->OnItemExpansionChangedNative.AddLambda([this](int32 Item, bool bExpanded) {
				Events.Add(FString::Printf(TEXT("native:%d:%s"), Item, bExpanded ? TEXT("open") : TEXT("shut")));
			});
		}
		return Tree;
	}

	// Makes the list ask a query object before it selects or navigates to an item. The delegate is
	// assigned, not added, so a second call replaces the earlier refusals.
	void Refuse(UVessaListViewBase* List, std::initializer_list<int32> Items)
	{
		UListViewBaseTests_Query* Query = NewObject<UListViewBaseTests_Query>(World);
		Query->Refused.Append(TArray<int32>(Items));
		FVessaListItemSelectableQuery Bound;
		Bound.BindUFunction(Query, FName(TEXT("IsSelectable")));
		List->OnIsItemSelectableOrNavigable = Bound;
	}

	// Gives null when the list has no row widget for the item; callers must be ready for that.
	static UUIButton* RowButtonOf(UVessaListViewBase* List, int32 Item)
	{
		UVessaWidget* Row = List->GetRowWidget(Item);
		return Row ? VessaControls::FindButtonComponent(Row) : nullptr;
	}

	// The list's answer to a navigation from the row of an item: the item whose row button
	// takes the focus, -1 when the list does not handle it or lands on no row.
	static int32 NavigateFrom(UVessaListViewBase* List, int32 Item, EVessaUINavigationDirection Direction)
	{
		// NavigateFromRow takes the row's place in the pool, not the item index, and the row
		// button is what knows that place.
		const UVessaListRowButton* From = Cast<UVessaListRowButton>(RowButtonOf(List, Item));
		if (!From)
		{
			// Returning -1 alone would look like a valid "not handled" answer, so the failure is
			// recorded too. A case that expects -1 therefore cannot pass for want of a row.
			ADD_FAILURE() << "no row shows item " << Item;
			return -1;
		}
		TScriptInterface<IVessaNavigationInterface> Result;
		if (!List->NavigateFromRow(From->PoolIndex, Direction, Result))
		{
			return -1;
		}
		for (int32 Index = 0; Index < List->GetNumItems(); ++Index)
		{
			// The null check has to come first: items without a row have a null button, and a null
			// result would otherwise match the first of them and be reported as a landing.
			if (Result.GetObject() && Result.GetObject() == RowButtonOf(List, Index))
			{
				return Index;
			}
		}
		return -1;
	}

	// Writes the items as name, depth in brackets and a plus sign when collapsed, each followed by
	// a space: "A(0)+ C(1) ". It walks the whole item list, so items hidden under a collapsed
	// parent appear as well. An item without an object prints as a dash.
	static FString Shape(UVessaTreeView* Tree)
	{
		FString Out;
		for (int32 Index = 0; Index < Tree->GetNumItems(); ++Index)
		{
			const UObject* Item = Tree->GetItemAt(Index);
			Out += FString::Printf(TEXT("%s(%d)%s "), Item ? *Item->GetName() : TEXT("-"), Tree->GetItemDepth(Index),
				Tree->IsItemExpanded(Index) ? TEXT("") : TEXT("+"));
		}
		return Out;
	}
};
}

// Views and their styles ----------------------------------------------------------------------------

TEST_F(FVessaListViewsTest, TheRegistryMakesTheThreeViewsByTypeName)
{
	const TMap<FString, UClass*> Expected = {{TEXT("List"), UVessaListView::StaticClass()}, {TEXT("TileView"), UVessaTileView::StaticClass()},
		{TEXT("TreeView"), UVessaTreeView::StaticClass()}};
	// Counting the matches keeps the test from passing when a name is not registered at all, and a
	// name registered twice would push the count past 3.
	int32 Found = 0;
	for (const FVessaWidgetTypeEntry& Entry : FVessaWidgetTypeRegistry::GetEntries())
	{
		if (const UClass* const* Class = Expected.Find(Entry.TypeName.ToString()))
		{
			++Found;
			EXPECT_EQ(Entry.Factory(), *Class);
			UVessaListViewBase* View = MakeControl<UVessaListViewBase>(Entry.Factory());
			ASSERT_NE(View, nullptr);
			EXPECT_TRUE(View->GetUnboundRequiredParts().IsEmpty());
			EXPECT_EQ(View->GetSelectedIndex(), -1);
			EXPECT_EQ(View->GetVirtualizationThreshold(), 200);
			EXPECT_EQ(View->GetOrientation(), EVessaPanelOrientation::Vertical);
		}
	}
	EXPECT_EQ(Found, 3);
	// Class defaults are enough from here on, so no widget is made.
	const UVessaTileView* Tiles = GetDefault<UVessaTileView>();
	EXPECT_EQ(Tiles->GetTileAlignment(), EVessaTileAlignment::LeftAligned);
	EXPECT_FALSE(Tiles->GetWrapHorizontalNavigation());
	EXPECT_EQ(Tiles->Style.TileWidth, 96.0f);
	EXPECT_EQ(GetDefault<UVessaTreeView>()->Style.IndentPerLevel, 16.0f);
}

TEST_F(FVessaListViewsTest, EachViewResolvesItsOwnRecordAndTheBaseKeepsTheSharedDefault)
{
	UVessaUIStyleSheet* Sheet = NewObject<UVessaUIStyleSheet>(GetTransientPackage());
	// The garbage collector does not see the local pointer, so the sheet is rooted for as long as
	// the test needs it.
	Sheet->AddToRoot();
	// The numbers differ from record to record, so a resolved height or font size shows which
	// record it came from.
	Sheet->List.RowHeight = 50.0f;
	Sheet->List.FontSize = 20.0f;
	// Only the row height is flagged in the variant. Its 80 should win over the sheet's 50, while
	// the unflagged font size of 99 should give way to the sheet's 20.
	FVessaListStyle Tall = ListViewsTests_NoOverrides(FVessaListStyle());
	Tall.bOverride_RowHeight = true;
	Tall.RowHeight = 80.0f;
	Tall.FontSize = 99.0f;
	Sheet->ListVariants.Add(FName(TEXT("Tall")), Tall);
	Sheet->TileView.List.RowHeight = 61.0f;
	Sheet->TreeView.List.RowHeight = 62.0f;
	ListViewsTests_UseSheet(Sheet);

	UVessaListView* List = MakeControl<UVessaListView>();
	ASSERT_NE(List, nullptr);
	// Three values are set and one is flagged, which separates the two inline modes: plain Inline
	// takes all three, the override mode takes just the 12.
	FVessaListStyle Inline = ListViewsTests_NoOverrides(FVessaListStyle());
	Inline.bOverride_RowHeight = true;
	Inline.RowHeight = 12.0f;
	Inline.FontSize = 9.0f;
	Inline.RowSelected = FColor(1, 2, 3, 255);
	List->SetStyle(Inline);

	struct FCase
	{
		EVessaUIStyleSource Source;
		const TCHAR* Variant;
		float RowHeight;
		float FontSize;
		FColor RowSelected;
	};
	const FColor SheetSelected = Sheet->List.RowSelected;
	// The sheet cases resolve in two layers, the base record first and the variant's flagged
	// fields over it. A variant name the sheet does not know leaves the base record as it is,
	// hence 50 and 20 for "Missing".
	const FCase Cases[] = {
		{EVessaUIStyleSource::Inline, TEXT(""), 12.0f, 9.0f, FColor(1, 2, 3, 255)},
		{EVessaUIStyleSource::ProjectStyleSheet, TEXT(""), 50.0f, 20.0f, SheetSelected},
		{EVessaUIStyleSource::ProjectStyleSheet, TEXT("Missing"), 50.0f, 20.0f, SheetSelected},
		{EVessaUIStyleSource::ProjectStyleSheet, TEXT("Tall"), 80.0f, 20.0f, SheetSelected},
		// Only the flagged row height of the inline style goes over the sheet's.
		{EVessaUIStyleSource::ProjectStyleSheetOverride, TEXT(""), 12.0f, 20.0f, SheetSelected},
	};
	for (const FCase& Case : Cases)
	{
		// The list is reused, so the variant is set again for each case, including back to no
		// name; otherwise a case would inherit the one before.
		List->SetStyleVariant(*Case.Variant ? FName(Case.Variant) : FName());
		List->SetStyleSource(Case.Source);
		FVessaListStyle Resolved;
		List->GetListStyle(Resolved);
		SCOPED_TRACE(testing::Message() << static_cast<int>(Case.Source) << " " << TCHAR_TO_UTF8(Case.Variant));
		EXPECT_EQ(Resolved.RowHeight, Case.RowHeight);
		EXPECT_EQ(Resolved.FontSize, Case.FontSize);
		EXPECT_EQ(Resolved.RowSelected, Case.RowSelected);
	}

	FVessaListStyle Resolved;
	MakeControl<UVessaTileView>()->GetListStyle(Resolved);
	EXPECT_EQ(Resolved.RowHeight, 61.0f);
	MakeControl<UVessaTreeView>()->GetListStyle(Resolved);
	EXPECT_EQ(Resolved.RowHeight, 62.0f);
	// The base has no style to resolve: the sheet does not reach it.
	UListViewsTests_BareList* Bare = MakeControl<UListViewsTests_BareList>();
	ASSERT_NE(Bare, nullptr);
	Bare->GetListStyle(Resolved);
	EXPECT_EQ(Resolved.RowHeight, FVessaListStyle().RowHeight);
	EXPECT_EQ(Resolved.FontSize, FVessaListStyle().FontSize);
	Sheet->RemoveFromRoot();
}

// Tiles ---------------------------------------------------------------------------------------------

TEST_F(FVessaListViewsTest, TilesPerLineAreTheWholeTilesThatFitAcrossTheViewport)
{
	UVessaTileView* Tiles = MakeTiles(300.0, 200.0, 7);
	ASSERT_NE(Tiles, nullptr);
	// The count is the free extent plus one spacing, divided by tile plus spacing and rounded
	// down, but at least 1. The extra spacing is there because the last tile needs no gap after
	// it. At 295 across this gives 299 / 100, so 2; with 10 of padding on both sides of 300 it
	// gives 284 / 100, also 2.
	struct FCase
	{
		double Width;
		double Height;
		EVessaPanelOrientation Orientation;
		FMargin Padding;
		float TileWidth;
		float TileSpacing;
		int32 PerLine;
	};
	const FMargin NoPadding(0.0f, 0.0f, 0.0f, 0.0f);
	// The narrow cases check the lower bound: 50 across gives 54 / 100 and still one tile. A pitch
	// of 0.9 would divide out to 333 tiles, yet one is expected. In the last case, 420 less the
	// paddings of 10 and 6 leaves 404, and 408 / 100 gives 4; the side paddings of 50 play no
	// part.
	const FCase Cases[] = {
		{300.0, 200.0, EVessaPanelOrientation::Vertical, NoPadding, 96.0f, 4.0f, 3}, // (300 + 4) / 100
		{295.0, 200.0, EVessaPanelOrientation::Vertical, NoPadding, 96.0f, 4.0f, 2},
		{300.0, 200.0, EVessaPanelOrientation::Vertical, FMargin(10.0f, 0.0f, 10.0f, 0.0f), 96.0f, 4.0f, 2},
		{50.0, 200.0, EVessaPanelOrientation::Vertical, NoPadding, 96.0f, 4.0f, 1},
		{0.0, 200.0, EVessaPanelOrientation::Vertical, NoPadding, 96.0f, 4.0f, 1},
		{300.0, 200.0, EVessaPanelOrientation::Vertical, NoPadding, 0.5f, 0.4f, 1}, // a pitch below one unit
		// Horizontal lists fit their tiles down the viewport, between the top and bottom paddings.
		{300.0, 200.0, EVessaPanelOrientation::Horizontal, NoPadding, 96.0f, 4.0f, 2},
		{300.0, 420.0, EVessaPanelOrientation::Horizontal, FMargin(50.0f, 10.0f, 50.0f, 6.0f), 96.0f, 4.0f, 4},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.Width << " x " << Case.Height << " tile " << Case.TileWidth);
		SizeViewport(Tiles, Case.Width, Case.Height);
		Tiles->SetOrientation(Case.Orientation);
		// Starting from the current style keeps the row height of 40; only the values under test
		// change.
		FVessaTileViewStyle TileStyle = Tiles->GetStyle();
		TileStyle.List.Padding = Case.Padding;
		TileStyle.TileWidth = Case.TileWidth;
		TileStyle.TileSpacing = Case.TileSpacing;
		Tiles->SetStyle(TileStyle);
		EXPECT_EQ(Tiles->GetItemsPerLine(), Case.PerLine);
		EXPECT_EQ(Tiles->GetColumnCount(), Case.PerLine);
	}

	SizeViewport(Tiles, 300.0, 200.0);
	Tiles->SetOrientation(EVessaPanelOrientation::Vertical);
	Tiles->SetStyle(FVessaTileViewStyle());
	// Seven tiles at three per line are rounded up to three lines, the last one holding a single
	// tile. An empty list below has no lines at all, unlike the tile count per line, which never
	// drops below 1.
	EXPECT_EQ(Tiles->GetRowLineCount(), 3);
	Tiles->SetItems({});
	EXPECT_EQ(Tiles->GetRowLineCount(), 0);
}

// Widening the view alone refits the tiles: seven tiles of 96 with 4 between take three lines
// at 300 across and two at 500.
TEST_F(FVessaListViewsTest, AResizeAloneRefitsTheTilesToTheNewWidth)
{
	UVessaTileView* Tiles = MakeTiles(300.0, 200.0, 7);
	ASSERT_NE(Tiles, nullptr);
	// Three lines of 40 each, with no row spacing.
	ASSERT_NEAR(Tiles->GetColumnNode()->GetHeight(), 120.0, 1e-3);
	// Nothing but the size is touched, so the refit has to come from the resize. The new count is
	// (500 + 4) / 100, so 5, and seven tiles then need two lines of 40.
	Tiles->SetSizeDelta(FVector2D(500.0, 200.0));
	EXPECT_EQ(Tiles->GetItemsPerLine(), 5);
	EXPECT_NEAR(Tiles->GetColumnNode()->GetHeight(), 80.0, 1e-3);
	UVessaWidget* First = Tiles->GetRowWidget(0);
	UVessaWidget* Fifth = Tiles->GetRowWidget(4);
	ASSERT_TRUE(First && Fifth);
	EXPECT_NEAR(Fifth->GetAnchoredPosition().Y, First->GetAnchoredPosition().Y, 1e-3) << "the fifth tile moves up to the first line";
}

TEST_F(FVessaListViewsTest, TilesShareTheirLinesByTheAlignmentAndTheShortLastLineFollowsItsOwnCount)
{
	// 300 across, tiles of 80 with 10 between: three per line, 40 free; the last line holds one
	// tile and 220 free.
	UVessaTileView* Tiles = MakeTiles(300.0, 400.0, 7);
	ASSERT_NE(Tiles, nullptr);
	FVessaTileViewStyle TileStyle = Tiles->GetStyle();
	TileStyle.TileWidth = 80.0f;
	TileStyle.TileSpacing = 10.0f;
	TileStyle.List.RowSpacing = 5.0f;
	Tiles->SetStyle(TileStyle);
	ASSERT_EQ(Tiles->GetItemsPerLine(), 3);

	struct FCase
	{
		EVessaTileAlignment Alignment;
		double X0, X1, Width, LastX, LastWidth;
	};
	// EvenlySize and Fill widen the tiles instead of moving them: 300 less two gaps of 10 leaves
	// 280 for three tiles.
	const double Third = 280.0 / 3.0;
	// EvenlyDistributed puts the free 40 into the two gaps, 20 each, so the second tile starts at
	// 80 + 10 + 20 = 110; a lone tile is centred, with 110 on each side. EvenlyWide cuts the 40
	// into four shares of 10, one before, one after and one in each gap, and the last line keeps
	// that share instead of spreading its own 220. EvenlySize likewise keeps the full line's tile
	// width on the last line, while Fill stretches the lone tile to 300.
	const FCase Cases[] = {
		{EVessaTileAlignment::LeftAligned, 0.0, 90.0, 80.0, 0.0, 80.0},
		{EVessaTileAlignment::RightAligned, 40.0, 130.0, 80.0, 220.0, 80.0},
		{EVessaTileAlignment::CenterAligned, 20.0, 110.0, 80.0, 110.0, 80.0},
		{EVessaTileAlignment::EvenlyDistributed, 0.0, 110.0, 80.0, 110.0, 80.0},
		{EVessaTileAlignment::EvenlySize, 0.0, Third + 10.0, Third, 0.0, Third},
		{EVessaTileAlignment::EvenlyWide, 10.0, 110.0, 80.0, 10.0, 80.0},
		{EVessaTileAlignment::Fill, 0.0, Third + 10.0, Third, 0.0, 300.0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << static_cast<int>(Case.Alignment));
		Tiles->SetTileAlignment(Case.Alignment);
		UVessaWidget* First = Tiles->GetRowWidget(0);
		UVessaWidget* Second = Tiles->GetRowWidget(1);
		UVessaWidget* Last = Tiles->GetRowWidget(6);
		ASSERT_TRUE(First && Second && Last);
		// Tiles are anchored and pivoted at the top left corner, so positions count from there: X
		// grows to the right and lines further down have a negative Y.
		EXPECT_EQ(First->GetAnchorMin(), FVector2D(0.0, 1.0));
		EXPECT_EQ(First->GetAnchorMax(), FVector2D(0.0, 1.0));
		EXPECT_EQ(First->GetPivot(), FVector2D(0.0, 1.0));
		EXPECT_NEAR(First->GetAnchoredPosition().X, Case.X0, 1e-3);
		EXPECT_NEAR(First->GetAnchoredPosition().Y, 0.0, 1e-3);
		EXPECT_NEAR(First->GetSizeDelta().X, Case.Width, 1e-3);
		EXPECT_NEAR(First->GetSizeDelta().Y, 40.0, 1e-3);
		EXPECT_NEAR(Second->GetAnchoredPosition().X, Case.X1, 1e-3);
		EXPECT_NEAR(Last->GetAnchoredPosition().X, Case.LastX, 1e-3);
		EXPECT_NEAR(Last->GetAnchoredPosition().Y, -90.0, 1e-3); // line 2 of pitch 45
		EXPECT_NEAR(Last->GetSizeDelta().X, Case.LastWidth, 1e-3);
	}

	// Across a horizontal list the tiles run down from the top, each line one column to the right.
	Tiles->SetTileAlignment(EVessaTileAlignment::LeftAligned);
	// The extent across the lines is now the height, and (300 + 10) / 90 still gives three per
	// line. Item 4 is therefore the second tile of the second line: one line pitch of 40 + 5 to
	// the right and one tile pitch of 80 + 10 down. Row height becomes the width and tile width
	// the height.
	SizeViewport(Tiles, 400.0, 300.0);
	Tiles->SetOrientation(EVessaPanelOrientation::Horizontal);
	UVessaWidget* Fourth = Tiles->GetRowWidget(4);
	ASSERT_NE(Fourth, nullptr);
	EXPECT_NEAR(Fourth->GetAnchoredPosition().X, 45.0, 1e-3);
	EXPECT_NEAR(Fourth->GetAnchoredPosition().Y, -90.0, 1e-3);
	EXPECT_NEAR(Fourth->GetSizeDelta().X, 40.0, 1e-3);
	EXPECT_NEAR(Fourth->GetSizeDelta().Y, 80.0, 1e-3);
}

TEST_F(FVessaListViewsTest, GridNavigationStepsByLineAndColumnAndWrapsOnlyWhenAsked)
{
	// Ten tiles, three per line: the last line holds only tile 9.
	UVessaTileView* Tiles = MakeTiles(300.0, 200.0, 10);
	ASSERT_NE(Tiles, nullptr);
	ASSERT_EQ(Tiles->GetItemsPerLine(), 3);
	using D = EVessaUINavigationDirection;
	struct FCase
	{
		EVessaPanelOrientation Orientation;
		bool bWrap;
		int32 From;
		D Direction;
		int32 To;
	};
	const EVessaPanelOrientation V = EVessaPanelOrientation::Vertical;
	const EVessaPanelOrientation H = EVessaPanelOrientation::Horizontal;
	// A step to a shorter last line lands on its last tile: Down from 7 aims at 10 and is held to
	// 9. From 9 there is no further line, so the answer is -1. Without wrapping, sideways steps
	// end at the line's edge; with it they run on to the neighbouring line but not past the first
	// tile. Next and Prev follow item order. A start outside the items, or no direction, gives -1.
	const FCase Cases[] = {
		{V, false, 6, D::Down, 9}, {V, false, 7, D::Down, 9}, {V, false, 8, D::Down, 9}, {V, false, 9, D::Down, -1},
		{V, false, 4, D::Up, 1}, {V, false, 1, D::Up, -1}, {V, false, 2, D::Right, -1}, {V, true, 2, D::Right, 3},
		{V, true, 3, D::Left, 2}, {V, true, 0, D::Left, -1}, {V, false, 3, D::Left, -1}, {V, false, 9, D::Right, -1},
		{V, true, 8, D::Right, 9}, {V, false, 4, D::Right, 5}, {V, false, 0, D::Next, 1}, {V, false, 9, D::Next, -1},
		{V, false, 0, D::Prev, -1}, {V, false, 5, D::Prev, 4}, {V, false, 10, D::Up, -1}, {V, false, -1, D::Down, -1},
		{V, false, 4, D::None, -1},
		// Horizontal lists scroll sideways: Up and Down move within a line, Left and Right across lines.
		{H, false, 4, D::Down, 5}, {H, false, 5, D::Down, -1}, {H, true, 5, D::Down, 6}, {H, false, 4, D::Right, 7},
		{H, false, 7, D::Right, 9}, {H, false, 4, D::Left, 1},
	};
	for (const FCase& Case : Cases)
	{
		if (Tiles->GetOrientation() != Case.Orientation)
		{
			// Width and height swap with the orientation, so the extent across the lines stays 300
			// and the same three-per-line grid holds for both halves of the table.
			SizeViewport(Tiles, Case.Orientation == V ? 300.0 : 200.0, Case.Orientation == V ? 200.0 : 300.0);
			Tiles->SetOrientation(Case.Orientation);
			ASSERT_EQ(Tiles->GetItemsPerLine(), 3);
		}
		// The setting stays on the view between cases, so it is written every time.
		Tiles->SetWrapHorizontalNavigation(Case.bWrap);
		EXPECT_EQ(Tiles->GetNavigationTarget(Case.From, Case.Direction), Case.To)
			<< "from " << Case.From << " direction " << static_cast<int>(Case.Direction) << (Case.bWrap ? " wrapping" : "")
			<< (Case.Orientation == H ? " horizontal" : "");
	}
}

TEST_F(FVessaListViewsTest, ArrowKeysOnTileRowsFollowTheGridAndStepOverRefusedTiles)
{
	UVessaTileView* Tiles = MakeTiles(300.0, 400.0, 10);
	ASSERT_NE(Tiles, nullptr);
	ASSERT_EQ(Tiles->GetItemsPerLine(), 3);
	Refuse(Tiles, {4});
	using D = EVessaUINavigationDirection;
	// NavigateFrom goes through the row's own handling, which also asks the selectable query;
	// GetNavigationTarget in the grid test gives the plain grid step.
	EXPECT_EQ(NavigateFrom(Tiles, 1, D::Down), 7) << "tile 4 is refused, so the step goes on down its column";
	// Moving the focus by key selects the item it lands on.
	EXPECT_EQ(Tiles->GetSelectedIndex(), 7);
	// Tile 4 lies between 3 and 5 and is refused, so the step passes over it within the line.
	EXPECT_EQ(NavigateFrom(Tiles, 3, D::Right), 5);
	EXPECT_EQ(NavigateFrom(Tiles, 8, D::Down), 9);
	EXPECT_EQ(NavigateFrom(Tiles, 2, D::Right), -1) << "no wrap by default";
	Tiles->SetWrapHorizontalNavigation(true);
	EXPECT_EQ(NavigateFrom(Tiles, 2, D::Right), 3);
	EXPECT_EQ(NavigateFrom(Tiles, 5, D::Left), 3) << "wrapping never lands on the refused tile either";
}

TEST_F(FVessaListViewsTest, EntrySizeSettersTakeTheInlineStyleAndAtLeastOneUnit)
{
	UVessaTileView* Tiles = MakeTiles(300.0, 200.0, 3);
	ASSERT_NE(Tiles, nullptr);
	// The source is moved away from Inline first, so that the check after the setter shows the
	// setter itself brought it back.
	Tiles->SetStyleSource(EVessaUIStyleSource::ProjectStyleSheet);
	Tiles->SetEntryWidth(0.5f);
	EXPECT_EQ(Tiles->GetStyleSource(), EVessaUIStyleSource::Inline);
	EXPECT_EQ(Tiles->GetStyle().TileWidth, 1.0f);
	EXPECT_EQ(Tiles->GetEntryWidth(), 1.0f);
	Tiles->SetStyleSource(EVessaUIStyleSource::ProjectStyleSheet);
	// Zero or negative sizes would leave nothing to lay out; -4 is raised to 1 just as 0.5 was for
	// the width.
	Tiles->SetEntryHeight(-4.0f);
	EXPECT_EQ(Tiles->GetStyleSource(), EVessaUIStyleSource::Inline);
	EXPECT_EQ(Tiles->GetEntryHeight(), 1.0f);
	Tiles->SetEntryHeight(64.0f);
	// The entry height is the row height, so the existing row is expected to take the new size at
	// once.
	ASSERT_NE(Tiles->GetRowWidget(0), nullptr);
	EXPECT_NEAR(Tiles->GetRowWidget(0)->GetSizeDelta().Y, 64.0, 1e-3);
}

// Trees ---------------------------------------------------------------------------------------------

TEST_F(FVessaListViewsTest, CollapsedItemsHideTheDeeperItemsThatFollowThem)
{
	UVessaTreeView* Tree = MakeTree();
	ASSERT_NE(Tree, nullptr);
	// Depths alone make the tree: item 0 holds 1 and 3, item 1 holds 2, and item 4 is a second
	// root.
	Tree->SetItemsWithDepths(ListViewsTests_Texts(5), {0, 1, 2, 1, 0});
	EXPECT_EQ(Tree->GetVisibleItemIndices(), TArray<int32>({0, 1, 2, 3, 4}));
	// An item has children when the item right after it is deeper. Item 3 at depth 1 is followed
	// by depth 0, so it has none. Indices outside the list answer false.
	const bool HasChildren[] = {true, true, false, false, false};
	for (int32 Index = 0; Index < 5; ++Index)
	{
		EXPECT_EQ(Tree->ItemHasChildren(Index), HasChildren[Index]) << Index;
	}
	EXPECT_FALSE(Tree->ItemHasChildren(-1));
	EXPECT_FALSE(Tree->ItemHasChildren(5));

	// Hiding runs from the collapsed item to the next one that is no deeper, here from 1 through
	// 3, and stops at item 4.
	Tree->SetItemExpanded(0, false);
	EXPECT_EQ(Tree->GetVisibleItemIndices(), TArray<int32>({0, 4}));
	// Hidden items take no row, so only items 0 and 4 are realized.
	EXPECT_EQ(Tree->GetRealizedRowCount(), 2);
	Tree->SetItemExpanded(0, true);
	Tree->SetItemExpanded(1, false);
	EXPECT_EQ(Tree->GetVisibleItemIndices(), TArray<int32>({0, 1, 3, 4}));
	// A collapsed item inside a collapsed one stays hidden with its parent.
	Tree->SetItemExpanded(0, false);
	EXPECT_EQ(Tree->GetVisibleItemIndices(), TArray<int32>({0, 4}));
	// Opening the parent brings back the state underneath unchanged: item 1 is still collapsed, so
	// 2 stays hidden.
	Tree->SetItemExpanded(0, true);
	EXPECT_EQ(Tree->GetVisibleItemIndices(), TArray<int32>({0, 1, 3, 4}));

	// Depths past the array and negative ones count as 0; indices without an item stay expanded.
	Tree->SetItemDepths({0, -3});
	EXPECT_EQ(Tree->GetItemDepth(1), 0);
	EXPECT_EQ(Tree->GetItemDepth(4), 0);
	// New depths do not clear collapse marks: item 1 keeps its mark though it no longer has
	// children.
	EXPECT_EQ(Tree->GetCollapsedItems().Num(), 1);
	EXPECT_TRUE(Tree->IsItemExpanded(99));
	Tree->SetItemExpanded(99, false);
	EXPECT_TRUE(Tree->IsItemExpanded(99));

	// Replacing text items expands everything: they have no identity to carry a collapse.
	Tree->SetItemsWithDepths(ListViewsTests_Texts(3), {0, 1, 1});
	EXPECT_TRUE(Tree->GetCollapsedItems().IsEmpty());
}

TEST_F(FVessaListViewsTest, ExpansionEventsComeOncePerChangedItemAfterTheRows)
{
	UVessaTreeView* Tree = MakeTree();
	ASSERT_NE(Tree, nullptr);
	Tree->SetItemsWithDepths(ListViewsTests_Texts(5), {0, 1, 2, 1, 0});
	UListViewsTests_ExpansionListener* Listener = NewObject<UListViewsTests_ExpansionListener>(World);
	Listener->Events = &Events;
	FScriptDelegate Script;
	Script.BindUFunction(Listener, FName(TEXT("OnExpansion")));
	Tree->OnItemExpansionChanged.Add(Script);
	// Holds the row count seen by the latest notice. If the event came before the rows were
	// rebuilt, it would show the old count.
	int32 RowsAtNotice = -1;
	Tree->OnItemExpansionChangedNative.AddLambda([&](int32, bool) { RowsAtNotice = Tree->GetRowCount(); });

	// Only the items with children, 0 and 1, change and report; the leaves 2, 3 and 4 do not. For
	// one item the native event comes before the script event. Items 0 and 4 remain as rows.
	Tree->CollapseAll();
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:0:shut"), TEXT("script:0:shut"), TEXT("native:1:shut"), TEXT("script:1:shut")}));
	EXPECT_EQ(RowsAtNotice, 2);
	// Nothing changes the second time, so nothing is reported.
	Tree->CollapseAll();
	EXPECT_TRUE(Take().IsEmpty());
	Tree->ExpandAll();
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:0:open"), TEXT("script:0:open"), TEXT("native:1:open"), TEXT("script:1:open")}));
	EXPECT_EQ(RowsAtNotice, 5);
	Tree->ExpandAll();
	EXPECT_TRUE(Take().IsEmpty());

	// A leaf can be marked collapsed; it hides nothing.
	Tree->SetItemExpanded(2, false);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:2:shut"), TEXT("script:2:shut")}));
	EXPECT_EQ(Tree->GetRowCount(), 5);
	// Setting the state the item already has is silent, so the log below holds just the toggle's
	// pair.
	Tree->SetItemExpanded(2, false);
	Tree->ToggleItemExpansion(2);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:2:open"), TEXT("script:2:open")}));

	// Setting the whole collapsed set applies it to the rows but raises no expansion events,
	// unlike the calls for single items.
	Tree->SetCollapsedItems({0});
	EXPECT_TRUE(Take().IsEmpty());
	EXPECT_EQ(Tree->GetVisibleItemIndices(), TArray<int32>({0, 4}));
}

TEST_F(FVessaListViewsTest, RootItemsFlattenDepthFirstOnceEachAndCollapseFollowsTheObjects)
{
	UVessaTreeView* Tree = MakeTree();
	ASSERT_NE(Tree, nullptr);
	UListViewsTests_Node* A = Node(TEXT("A"));
	UListViewsTests_Node* B = Node(TEXT("B"));
	UListViewsTests_Node* C = Node(TEXT("C"));
	UListViewsTests_Node* D = Node(TEXT("D"));
	// A lists itself and shares C with B. An unguarded walk would never end on the first and would
	// list C twice on the second.
	A->Children = {C, A};
	B->Children = {C, D};
	Tree->SetRootItems({A, nullptr, B});
	// C belongs to A, which reaches it first, so B shows only D. The null root is dropped from
	// RootItems as well, which leaves two.
	EXPECT_EQ(Shape(Tree), TEXT("A(0) C(1) B(0) D(1) "));
	EXPECT_EQ(Tree->RootItems.Num(), 2);

	// Index 2 is B. After the roots are swapped, B sits at index 0 and is still collapsed, so the
	// mark went with the object and not with the index. B now reaches C first, which leaves A
	// without children.
	Tree->SetItemExpanded(2, false);
	Tree->SetRootItems({B, A});
	EXPECT_EQ(Shape(Tree), TEXT("B(0)+ C(1) D(1) A(0) "));
	EXPECT_EQ(Tree->GetVisibleItemIndices(), TArray<int32>({0, 3}));

	// A bound callback answers instead of the items' own children.
	UListViewsTests_Children* Callback = NewObject<UListViewsTests_Children>(World);
	// Nothing is added for B, so its stored children C and D must not come back; D appears under A
	// instead. B keeps its collapse mark even with nothing to hide.
	Callback->Hook = [&](UObject* Item, TArray<UObject*>& Out) {
		if (Item == A)
		{
			Out.Add(D);
		}
	};
	Tree->OnGetItemChildren.BindUFunction(Callback, FName(TEXT("Children")));
	Tree->RefreshTree();
	EXPECT_EQ(Shape(Tree), TEXT("B(0)+ A(0) D(1) "));
}

// A chain far deeper than any call stack holds, made by a callback that creates each child as it
// is asked: the walk flattens all of it, in order, with each item one level below its parent.
TEST_F(FVessaListViewsTest, AChainDeeperThanTheCallStackFlattensInOrder)
{
	UVessaTreeView* Tree = MakeTree();
	ASSERT_NE(Tree, nullptr);
	// A walk that called itself once per level would need this many nested calls.
	constexpr int32 Levels = 200000;
	TArray<UObject*> Made;
	Made.Reserve(Levels + 1);
	Made.Add(Node(TEXT("Top")));
	UListViewsTests_Children* Callback = NewObject<UListViewsTests_Children>(World);
	Callback->Hook = [&](UObject* Item, TArray<UObject*>& Out) {
		// Only the newest item gets a child, and only until Levels + 1 objects exist, which ends
		// the chain. Asking again about an older item adds nothing.
		if (Item == Made.Last() && Made.Num() <= Levels)
		{
			Made.Add(NewObject<UListViewsTests_Node>(World));
			Out.Add(Made.Last());
		}
	};
	Tree->OnGetItemChildren.BindUFunction(Callback, FName(TEXT("Children")));
	Tree->SetRootItems({Made[0]});
	ASSERT_EQ(Tree->GetNumItems(), Levels + 1);
	// A few positions along the chain stand for the rest: the start, the middle and the very last
	// item. In a single chain, index and depth are the same number.
	for (const int32 Index : {0, 1, 2, Levels / 2, Levels})
	{
		EXPECT_EQ(Tree->GetItemAt(Index), Made[Index]) << Index;
		EXPECT_EQ(Tree->GetItemDepth(Index), Index) << Index;
	}
}

TEST_F(FVessaListViewsTest, ARefreshStartedInsideAChildrenQueryWinsAndTheOuterOneChangesNothing)
{
	UVessaTreeView* Tree = MakeTree();
	ASSERT_NE(Tree, nullptr);
	UListViewsTests_Node* A = Node(TEXT("A"));
	UListViewsTests_Node* C = Node(TEXT("C"));
	UListViewsTests_Node* D = Node(TEXT("D"));
	A->Children = {C};
	Tree->SetRootItems({A});
	// The collapse is there to show that it survives both the nested refresh and the abandoned
	// outer one.
	Tree->SetItemExpanded(0, false);
	ASSERT_EQ(Shape(Tree), TEXT("A(0)+ C(1) "));

	// The outer query would add D; the refresh it starts sees only C and lands first.
	UListViewsTests_Children* Callback = NewObject<UListViewsTests_Children>(World);
	int32 Calls = 0;
	Callback->Hook = [&](UObject* Item, TArray<UObject*>& Out) {
		// Only queries about A are counted, so the expected 2 means one from the outer refresh and
		// one from the refresh nested in it.
		if (Item != A)
		{
			return;
		}
		if (++Calls == 1)
		{
			// The nested refresh runs to its end before the outer query has answered. Its own
			// query for A is call 2 and gets C alone. The outer answer with D then arrives too
			// late, and if it were still applied, D would show up in the shape.
			Tree->RefreshTree();
			Out = {C, D};
			return;
		}
		Out = {C};
	};
	Tree->OnGetItemChildren.BindUFunction(Callback, FName(TEXT("Children")));
	Tree->RefreshTree();
	EXPECT_EQ(Calls, 2);
	EXPECT_EQ(Shape(Tree), TEXT("A(0)+ C(1) "));

	// Replacing the items from inside a query ends the refresh as well.
	Calls = 0;
	Callback->Hook = [&](UObject*, TArray<UObject*>& Out) {
		if (++Calls == 1)
		{
			// The items are swapped while the walk is waiting for its answer. D alone must remain;
			// adding C afterwards would mean that the old walk wrote over the new items.
			Tree->SetItemObjects({D});
		}
		Out = {C};
	};
	Tree->RefreshTree();
	EXPECT_EQ(Shape(Tree), TEXT("D(0) "));
}

// The template's twisty is made only once the parts are bound: one a derived tree put there while
// binding is kept, and no second one joins it.
TEST_F(FVessaListViewsTest, ATwistyADerivedTreeAddsWhileBindingIsTheOnlyOne)
{
	UListViewsTests_OwnTwistyTree* Tree = MakeControl<UListViewsTests_OwnTwistyTree>();
	ASSERT_NE(Tree, nullptr);
	ASSERT_NE(Tree->OwnTwisty, nullptr);
	UVessaWidget* Template = Tree->GetRowTemplateNode();
	TArray<UVessaWidget*> Twisties;
	for (int32 Index = 0; Index < Template->GetChildrenCount(); ++Index)
	{
		if (Template->GetChildByIndex(Index)->GetDisplayName() == TEXT("Twisty"))
		{
			Twisties.Add(Template->GetChildByIndex(Index));
		}
	}
	// Comparing the whole array catches both a missing twisty and an extra one, and also checks
	// that the one found is the derived tree's own.
	EXPECT_EQ(Twisties, TArray<UVessaWidget*>({Tree->OwnTwisty}));
}

TEST_F(FVessaListViewsTest, RowsOfItemsWithChildrenShowATwistyThatTogglesTheirItem)
{
	UVessaTreeView* Tree = MakeTree();
	ASSERT_NE(Tree, nullptr);
	ASSERT_NE(Tree->GetTwistyTemplateNode(), nullptr);
	ASSERT_NE(Tree->GetTwistyGlyphTemplateNode(), nullptr);
	// The twisty is left out of navigation, so arrow keys move between rows and never stop on it.
	EXPECT_FALSE(VessaControls::FindButtonComponent(Tree->GetTwistyTemplateNode())->GetCanNavigateHere());
	Tree->SetItemsWithDepths(ListViewsTests_Texts(3), {0, 1, 0});
	Frame();

	// Looked up anew at every use, so the checks read the row that shows the item now, not one
	// kept from before a rebuild.
	auto TwistyOf = [&](int32 Item) { return Tree->GetRowWidget(Item)->FindChildByDisplayName(TEXT("Twisty")); };
	auto GlyphOf = [&](int32 Item) { return Cast<UVessaText>(TwistyOf(Item)->FindChildByDisplayName(TEXT("TwistyGlyph"))->GetVisual()); };
	ASSERT_NE(TwistyOf(0), nullptr);
	EXPECT_TRUE(TwistyOf(0)->GetWidgetActive());
	EXPECT_FALSE(TwistyOf(1)->GetWidgetActive());
	EXPECT_FALSE(TwistyOf(2)->GetWidgetActive());
	// The glyph points down while the item is open and, further below, to the right once it is
	// closed.
	EXPECT_EQ(GlyphOf(0)->GetText().ToString(), FString(TEXT("\u25BC")));
	// Laid out by the row, the twisty keeps the style's size, whatever its glyph measures.
	EXPECT_EQ(TwistyOf(0)->GetWidth(), 14.0f);
	EXPECT_EQ(TwistyOf(0)->GetHeight(), 14.0f);
	ASSERT_NE(TwistyOf(0)->GetPanelSlot(), nullptr);
	EXPECT_EQ(TwistyOf(0)->GetPanelSlot()->GetPadding().Left, 10.0f);
	EXPECT_EQ(GlyphOf(0)->GetFontSize(), 14.0f);
	// Without a brush image the box is see-through and only the glyph shows.
	EXPECT_EQ(TwistyOf(0)->GetVisual()->GetColor().A, 0);
	EXPECT_EQ(GlyphOf(0)->GetColor(), Tree->GetStyle().TwistyColor);

	UUIButton* Button = VessaControls::FindButtonComponent(TwistyOf(0));
	ASSERT_NE(Button, nullptr);
	// One pointer event goes through press, release and click in the order a real mouse gives
	// them.
	UVessaPointerEventData* Mouse = Pointer();
	Button->OnPointerDown_Implementation(Mouse);
	Button->OnPointerUp_Implementation(Mouse);
	Button->OnPointerClick_Implementation(Mouse);
	EXPECT_FALSE(Tree->IsItemExpanded(0));
	// No script listener is bound in this test, so one click leaves a single native entry. Items 0
	// and 2 keep their rows.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:0:shut")}));
	EXPECT_EQ(Tree->GetRowCount(), 2);
	EXPECT_EQ(GlyphOf(0)->GetText().ToString(), FString(TEXT("\u25B6")));

	// With an image the box shows in the twisty colour at the brush's size, and the glyph goes.
	FVessaTreeViewStyle TreeStyle = Tree->GetStyle();
	// Item 0 is collapsed at this point, so the collapsed brush is the one that decides its look.
	// The image size is not square, so a swap of width and height would show.
	TreeStyle.CollapsedBrush.Image = UTexture2D::CreateTransient(4, 4, PF_B8G8R8A8);
	TreeStyle.CollapsedBrush.ImageSize = FVector2D(20.0, 12.0);
	Tree->SetStyle(TreeStyle);
	Frame();
	EXPECT_FALSE(TwistyOf(0)->FindChildByDisplayName(TEXT("TwistyGlyph"))->GetWidgetActive());
	EXPECT_EQ(TwistyOf(0)->GetWidth(), 20.0f);
	EXPECT_EQ(TwistyOf(0)->GetHeight(), 12.0f);
	EXPECT_EQ(TwistyOf(0)->GetVisual()->GetColor(), TreeStyle.TwistyColor);

	// The label starts past the twisty; the script's indent is the level's alone.
	Tree->SetItemDepths({0, 2, 0});
	// Depth 2 at 16 per level makes 32. The label's indent adds the twisty's 14 and 4 more, 50 in
	// total, even though item 1 has no children and shows no twisty; labels on one level line up
	// that way.
	EXPECT_EQ(Tree->GetRowIndent(1), 32.0f);
	EXPECT_EQ(Tree->GetRowContentIndent(1), 32.0f + 14.0f + 4.0f);
}

TEST_F(FVessaListViewsTest, LeftAndRightCloseAndOpenItemsOrMoveToTheParentAndTheFirstChild)
{
	UVessaTreeView* Tree = MakeTree();
	ASSERT_NE(Tree, nullptr);
	Tree->SetItemsWithDepths(ListViewsTests_Texts(5), {0, 1, 2, 1, 0});
	Take();
	using D = EVessaUINavigationDirection;
	// One walk through the tree: each step starts where the state of the last one left it.
	struct FStep
	{
		// Focus is the item whose row takes the focus, and Selected is the list's selection after
		// the step. They can differ, since a step that stays on its row may leave the selection
		// alone.
		int32 From;
		D Direction;
		int32 Focus;
		int32 Selected;
		TArray<int32> Visible;
		TArray<FString> Events;
	};
	const TArray<int32> All = {0, 1, 2, 3, 4};
	const TArray<int32> Shut1 = {0, 1, 3, 4};
	// The first step expects 2 and not -1: the tree handles the key even when there is nothing to
	// do. Opening or closing keeps the focus in place and logs one event, while moving to a parent
	// or child logs none. In the step from item 4, the selection stays at 1 from before, although
	// the focus is on 4.
	const FStep Steps[] = {
		{2, D::Right, 2, -1, All, {}}, // a leaf: focus stays on its row, nothing is chosen
		{2, D::Left, 1, 1, All, {}},   // a leaf climbs to its parent
		{1, D::Left, 1, 1, Shut1, {TEXT("native:1:shut")}},
		{1, D::Left, 0, 0, Shut1, {}}, // closed already: on to the parent
		{0, D::Right, 1, 1, Shut1, {}}, // open already: into the first child
		{1, D::Right, 1, 1, All, {TEXT("native:1:open")}},
		{4, D::Left, 4, 1, All, {}}, // a root without children has nowhere to go
		{2, D::Down, 3, 3, All, {}}, // the other directions are the list's
	};
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(testing::Message() << "from " << Step.From << " direction " << static_cast<int>(Step.Direction));
		EXPECT_EQ(NavigateFrom(Tree, Step.From, Step.Direction), Step.Focus);
		EXPECT_EQ(Tree->GetSelectedIndex(), Step.Selected);
		EXPECT_EQ(Tree->GetVisibleItemIndices(), Step.Visible);
		EXPECT_EQ(Take(), Step.Events);
	}

	// A refused parent or first child keeps the focus on the row it started from.
	Refuse(Tree, {0, 2});
	// Item 3's parent is 0 and item 1's first child is 2, both refused. The key is still handled,
	// the focus stays put and the selection remains at 3 from the last step of the walk.
	EXPECT_EQ(NavigateFrom(Tree, 3, D::Left), 3);
	EXPECT_EQ(NavigateFrom(Tree, 1, D::Right), 1);
	EXPECT_EQ(Tree->GetSelectedIndex(), 3);
	EXPECT_TRUE(Take().IsEmpty());
}

TEST_F(FVessaListViewsTest, ATreeStaysVertical)
{
	UVessaTreeView* Tree = MakeTree();
	ASSERT_NE(Tree, nullptr);
	// The request has no effect, so callers that set an orientation on lists in general can pass a
	// tree as well.
	Tree->SetOrientation(EVessaPanelOrientation::Horizontal);
	EXPECT_EQ(Tree->GetOrientation(), EVessaPanelOrientation::Vertical);
}
