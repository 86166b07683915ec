#include "Lists/VessaListTestWorld.h"
#include "Visuals/VessaText.h"

TEST_F(FVessaListViewBaseTest, ThePoolCoversAllItemsUpToTheThresholdAndTheViewportPlusOverscanPastIt)
{
	struct FCase
	{
		int32 ItemCount;
		float Viewport;
		int32 Overscan;
		bool bVirtualizing;
		int32 Pool;
	};
	const FCase Cases[] = {
		{200, 300.0f, 2, false, 200}, // 200 is not above the threshold
		{201, 300.0f, 0, true, 9},    // ceil(300 / 40) + 1
		{201, 300.0f, 2, true, 13},   // ceil(300 / 40) + 1 + 2 × 2
		{201, 0.0f, 2, true, 20},     // no viewport: 16 lines + 2 × 2
		{201, 0.0f, 0, true, 20},     // 16 lines would do, but a rebuild never shrinks a virtualised pool
		{0, 300.0f, 2, false, 0},
		{5, 300.0f, 2, false, 5},
	};
	for (const FCase& Case : Cases)
	{
		SetViewportLength(Case.Viewport);
		List->SetVirtualizationOverscan(Case.Overscan);
		List->SetItems(Texts(Case.ItemCount));
		SCOPED_TRACE(testing::Message() << Case.ItemCount << " items, viewport " << Case.Viewport << ", overscan " << Case.Overscan);
		EXPECT_EQ(List->IsVirtualizing(), Case.bVirtualizing);
		EXPECT_EQ(List->GetRealizedRowCount(), Case.Pool);
		EXPECT_EQ(Take().Last(), FString::Printf(TEXT("rows:%d"), Case.Pool));
	}
	// A zero viewport is also capped by the items: with the threshold at 0, twelve items make twelve rows.
	SetViewportLength(0.0f);
	List->SetVirtualizationThreshold(0);
	List->SetItems(Texts(12));
	EXPECT_TRUE(List->IsVirtualizing());
	EXPECT_EQ(List->GetRealizedRowCount(), 12);
}

TEST_F(FVessaListViewBaseTest, OverscanIsKeptBetweenNoneAndSixteen)
{
	const TPair<int32, int32> Cases[] = {{40, 16}, {16, 16}, {5, 5}, {1, 1}, {0, 0}, {-3, 0}};
	for (const TPair<int32, int32>& Case : Cases)
	{
		List->SetVirtualizationOverscan(Case.Key);
		EXPECT_EQ(List->GetVirtualizationOverscan(), Case.Value) << Case.Key;
	}
	List->SetVirtualizationThreshold(-5);
	EXPECT_EQ(List->GetVirtualizationThreshold(), 0);
}

TEST_F(FVessaListViewBaseTest, AnEmptyListBuildsNoRowsAndItsColumnIsOnlyThePadding)
{
	List->Style.Padding = FMargin(3.0f, 7.0f, 3.0f, 11.0f);
	List->ApplyStyle();
	Take();
	List->SetItems({});
	EXPECT_EQ(List->GetRealizedRowCount(), 0);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("rows:0")}));
	EXPECT_FLOAT_EQ(List->GetColumnNode()->GetHeight(), 18.0f);

	List->SetItems(Texts(3));
	EXPECT_FLOAT_EQ(List->GetColumnNode()->GetHeight(), 3.0f * 40.0f + 18.0f);
	// Rows sit below the top edge: the Y axis points up.
	UVessaWidget* Third = List->GetRowWidget(2);
	ASSERT_NE(Third, nullptr);
	EXPECT_EQ(Third->GetDisplayName(), TEXT("Row_2"));
	EXPECT_EQ(Third->GetAnchoredPosition(), FVector2D(0.0, -(2.0 * 40.0 + 7.0)));
	EXPECT_EQ(Third->GetSizeDelta(), FVector2D(-6.0, 40.0));
	const UVessaText* Label = Cast<UVessaText>(Third->FindChildByDisplayName(TEXT("RowLabel"))->GetVisual());
	ASSERT_NE(Label, nullptr);
	EXPECT_EQ(Label->GetText().ToString(), TEXT("Item 2"));
}

TEST_F(FVessaListViewBaseTest, ScrollingOneLineRebindsOneRowAndAnnouncesOnlyTheNewItems)
{
	List->SetItems(Texts(500));
	ASSERT_EQ(List->GetRealizedRowCount(), 13);
	Take();
	// Past the overscan the window starts to move: line 3 minus 2 lines of overscan.
	List->SetScrollOffset(3.0f * 40.0f);
	EXPECT_EQ(List->GetWindowStart(), 1);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("release:0"), TEXT("bind:13"), TEXT("seen:13")}));
	List->SetScrollOffset(3.0f * 40.0f + 10.0f);
	EXPECT_TRUE(Take().IsEmpty()) << "the same window rebinds nothing";
	List->SetScrollOffset(6.0f * 40.0f);
	EXPECT_EQ(List->GetWindowStart(), 4);
	const TArray<FString> Events3 = Take();
	EXPECT_EQ(Events3.FilterByPredicate([](const FString& E) { return E.StartsWith(TEXT("seen:")); }),
		TArray<FString>({TEXT("seen:14"), TEXT("seen:15"), TEXT("seen:16")}));
	EXPECT_EQ(Events3.FilterByPredicate([](const FString& E) { return E.StartsWith(TEXT("bind:")); }).Num(), 3);
	// Scrolling creates and destroys no row widgets; a rebuild rebinds every row.
	EXPECT_EQ(List->GetRealizedRowCount(), 13);
	List->RebuildRows();
	EXPECT_EQ(Take().FilterByPredicate([](const FString& E) { return E.StartsWith(TEXT("bind:")); }).Num(), 13);
}

TEST_F(FVessaListViewBaseTest, AHandlerThatRebuildsDuringBindingStopsTheOuterUpdate)
{
	List->SetItems(Texts(4));
	bool bRebuilt = false;
	List->OnRowGeneratedNative.AddLambda([this, &bRebuilt](int32 Item, UVessaWidget*, UObject*) {
		if (Item == 1 && !bRebuilt)
		{
			bRebuilt = true;
			List->SetItems(Texts(2));
		}
	});
	Take();
	List->RebuildRows();
	EXPECT_TRUE(bRebuilt);
	EXPECT_EQ(List->GetRealizedRowCount(), 2);
	EXPECT_EQ(List->GetRowItemIndex(0), 0);
	EXPECT_EQ(List->GetRowItemIndex(1), 1);
	// The outer update bound no row after the nested rebuild.
	const TArray<FString> Log = Take();
	EXPECT_FALSE(Log.Contains(TEXT("bind:2")));
	EXPECT_FALSE(Log.Contains(TEXT("bind:3")));
}

TEST_F(FVessaListViewBaseTest, ItemEditsKeepTheSelectionOnItsObjects)
{
	const TArray<UObject*> Cards = Objects(4);
	List->SetItemObjects(Cards);
	List->AddItemsAt(Objects(1, TEXT("End")), 99);
	List->AddItemsAt(Objects(1, TEXT("Start")), -4);
	EXPECT_EQ(Names(), TArray<FString>({TEXT("Start0"), TEXT("Card0"), TEXT("Card1"), TEXT("Card2"), TEXT("Card3"), TEXT("End0")}));

	List->SetSelectionMode(EUIListSelectionMode::Multi);
	List->SetSelectedIndices({2, 4});
	EXPECT_EQ(List->GetSelectedIndex(), 4);
	Take();
	// Inserting before the selection moves it with its objects and says nothing.
	List->AddItemAt(Objects(1, TEXT("New"))[0], 0);
	EXPECT_EQ(List->GetSelectedIndices(), TArray<int32>({3, 5}));
	EXPECT_EQ(List->GetSelectedIndex(), 5);
	EXPECT_FALSE(Take().ContainsByPredicate([](const FString& E) { return E.StartsWith(TEXT("selection:")); }));
	// Removing the current object falls back to the first remaining selected index.
	List->RemoveItem(Cards[3]);
	EXPECT_EQ(List->GetSelectedIndices(), TArray<int32>({3}));
	EXPECT_EQ(List->GetSelectedIndex(), 3);
	EXPECT_TRUE(Take().Contains(TEXT("selection:3")));
	// One object named twice is one removal, and the batch notifies once after its one rebuild.
	List->RemoveItems({Cards[1], Cards[1]});
	EXPECT_EQ(Names(), TArray<FString>({TEXT("New0"), TEXT("Start0"), TEXT("Card0"), TEXT("Card2"), TEXT("End0")}));
	// The surplus last row goes first; every kept row is then released and bound again.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("release:5"), TEXT("release:0"), TEXT("bind:0"), TEXT("release:1"), TEXT("bind:1"), TEXT("release:2"),
		TEXT("bind:2"), TEXT("release:3"), TEXT("bind:3"), TEXT("release:4"), TEXT("bind:4"), TEXT("rows:5"), TEXT("selection:-1")}));
}

TEST_F(FVessaListViewBaseTest, ReplacingTextItemsClearsTheSelectionAndNotifiesOnlyWhenThereWasOne)
{
	List->SetItems(Texts(3));
	EXPECT_EQ(List->GetNumItems(), 3);
	Take();
	List->SetItems(Texts(4));
	EXPECT_FALSE(Take().ContainsByPredicate([](const FString& E) { return E.StartsWith(TEXT("selection:")); }));
	List->SetSelectedIndices({1});
	List->SetItems(Texts(4));
	EXPECT_TRUE(List->GetSelectedIndices().IsEmpty());
	EXPECT_EQ(Take().Last(), TEXT("selection:-1"));
	// Objects decide the count; texts at the same index label them.
	List->SetItemObjects(Objects(2));
	EXPECT_EQ(List->GetNumItems(), 2);
	EXPECT_EQ(List->GetItemAt(5), nullptr);
	EXPECT_EQ(List->GetRowItemIndex(9), -1);
}

TEST_F(FVessaListViewBaseTest, ARowTemplateClassRebuildsThePoolWithContentInPlaceOfTheLabel)
{
	List->SetItems(Texts(3));
	UVessaWidget* OldRow = List->GetRowWidget(0);
	ASSERT_NE(OldRow, nullptr);
	UClass* Content = VessaControlsTests::MakeDesignedClass(TEXT("ListViewBaseTestsRowContent"), UVessaUserWidget::StaticClass(), {TEXT("Badge")});
	List->SetRowTemplateClass(Content);
	ASSERT_EQ(List->GetRealizedRowCount(), 3);
	UVessaWidget* Row = List->GetRowWidget(0);
	EXPECT_NE(Row, OldRow) << "a new content class clones every row again";
	UVessaWidget* RowContent = Row->FindChildByDisplayName(TEXT("RowContent"));
	ASSERT_NE(RowContent, nullptr);
	EXPECT_TRUE(RowContent->IsA(Content));
	EXPECT_FALSE(Row->FindChildByDisplayName(TEXT("RowLabel"))->GetWidgetActive());
	Take();
	// A class that is no user widget counts as none, the same as the current none.
	List->SetRowTemplateClass(nullptr);
	Row = List->GetRowWidget(0);
	EXPECT_EQ(Row->FindChildByDisplayName(TEXT("RowContent")), nullptr);
	EXPECT_TRUE(Row->FindChildByDisplayName(TEXT("RowLabel"))->GetWidgetActive());
	Take();
	List->SetRowTemplateClass(UVessaWidget::StaticClass());
	EXPECT_TRUE(Take().IsEmpty());
	EXPECT_EQ(List->GetRowWidget(0), Row);
}
