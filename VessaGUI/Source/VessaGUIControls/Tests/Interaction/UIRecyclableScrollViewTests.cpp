/*
 * Checks a scroll view that shows long lists through a small pool of cells, which it moves and
 * refills as the content scrolls. The test data source answers the view's requests and records
 * them: which item each cell component was last given, and in what order the fill calls came.
 * Tests set the item count and direction, start the tree, scroll or rebuild, and then compare the
 * pool in display order with an expected range of indexes. Changing the source's count tells the
 * view nothing, so a test has to rebuild the list itself afterwards.
 */
#include "Interaction/UIRecyclableScrollView.h"

#include "VessaInteractionTestTypes.h"

#include <gtest/gtest.h>

// gtest finds this overload through the namespace of TArray, so it has to stay outside the unnamed
// namespace below. A failed comparison then prints index lists such as [0, 1, 2].
inline void PrintTo(const TArray<int32>& Values, std::ostream* Out)
{
	*Out << "[";
	for (int32 Index = 0; Index < Values.Num(); ++Index)
	{
		*Out << (Index ? ", " : "") << Values[Index];
	}
	*Out << "]";
}

// A cell's marker component and a data source that records what the view asks of it.
class URecyclableTestCell : public UVessaUIBehaviour, public IUIRecyclableScrollViewCell
{
	UCLASS_BODY(URecyclableTestCell, UVessaUIBehaviour, VessaGUIControlsTests)
	IMPLEMENTS_INTERFACE(IUIRecyclableScrollViewCell)
};

class URecyclableTestSource : public UObject, public IUIRecyclableScrollViewDataSource
{
	UCLASS_BODY(URecyclableTestSource, UObject, VessaGUIControlsTests)
	IMPLEMENTS_INTERFACE(IUIRecyclableScrollViewDataSource)

public:
	int32 GetItemCount_Implementation() override { return Count; }
	void InitOnCreate_Implementation(UVessaUIBehaviour*) override { ++Created; }
	void BeforeSetCell_Implementation() override { Log.Add(TEXT("Before")); }
	void AfterSetCell_Implementation() override { Log.Add(TEXT("After")); }
	void SetCell_Implementation(UVessaUIBehaviour* Component, int32 Index) override
	{
		// Adding under an existing key replaces its value, so the map holds the latest index for
		// each cell component. Map and log are written before OnSet runs, because OnSet may
		// rebuild the list and call SetCell again from inside.
		Shown.Add(Component, Index);
		Log.Add(FString::Printf(TEXT("Set:%d"), Index));
		if (OnSet)
		{
			OnSet(Index);
		}
	}

	int32 Count = 0;
	int32 Created = 0;
	TMap<UVessaUIBehaviour*, int32> Shown;
	TArray<FString> Log;
	TFunction<void(int32)> OnSet;
};

// A cell made from a class: the instance sizes itself and carries the cell marker.
class URecyclableTestCellWidget : public UVessaUserWidget
{
	UCLASS_BODY(URecyclableTestCellWidget, UVessaUserWidget, VessaGUIControlsTests)

public:
	void NativeOnInitialized() override
	{
		Super::NativeOnInitialized();
		SetWidth(200.f);
		SetHeight(25.f);
		// Adds the marker just where none is present, so a widget that already carries one does
		// not end up with two.
		if (!GetComponent<URecyclableTestCell>())
		{
			AddComponent<URecyclableTestCell>();
		}
	}
};

namespace
{
// A 200 x 200 viewport carrying the view, its content (pivot at the top left) and a 200 x 20
// template cell inside the content.
class FUIRecyclableScrollViewTest : public FInteractionWorld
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
		Template = AddWidget(TEXT("Cell"), Content);
		// The width of 20 is the step between columns when the list runs horizontally. In a
		// vertical list the cells are stretched to the content's 200, which a test below checks.
		Template->SetWidth(20.f);
		Template->SetHeight(20.f);
		Template->AddComponent<URecyclableTestCell>();
		Source = NewObject<URecyclableTestSource>(World);
		Scroll = View->AddComponent<UUIRecyclableScrollView>();
		Scroll->SetContent(Content);
		Scroll->SetCellTemplate(Template);
	}

	void Start(int32 Count, bool bHorizontal = false)
	{
		Source->Count = Count;
		Scroll->SetHorizontal(bHorizontal);
		Scroll->SetVertical(!bHorizontal);
		Scroll->SetDataSource(Source);
		StartTree();
		// Drops the fill calls of the first build, so a test sees those it causes itself. Created
		// is left as it is and still counts the first pool.
		Source->Log.Reset();
	}

	// The data indexes the pooled cells show, in display order.
	TArray<int32> ShownInOrder() const
	{
		TArray<FUIRecyclableScrollViewCellContainer> Cells;
		Scroll->GetUserFriendlyCacheCellList(Cells);
		TArray<int32> Out;
		for (const FUIRecyclableScrollViewCellContainer& Cell : Cells)
		{
			// An inactive cell gives -1, so a hidden cell can't pass for one that shows item 0.
			Out.Add(Cell.Widget->GetWidgetActive() ? Source->Shown.FindRef(Cell.CellComponent) : -1);
		}
		return Out;
	}

	static TArray<int32> Range(int32 From, int32 Count, int32 Modulo = 0)
	{
		TArray<int32> Out;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			// Adding Modulo and taking the remainder again brings negative values into range,
			// since % keeps the sign in C++: -4 with modulo 30 gives (-4 + 30) % 30 = 26. With
			// modulo 0 the numbers simply count up.
			Out.Add(Modulo ? ((From + Index) % Modulo + Modulo) % Modulo : From + Index);
		}
		return Out;
	}

	UVessaWidget* View = nullptr;
	UVessaWidget* Content = nullptr;
	UVessaWidget* Template = nullptr;
	URecyclableTestSource* Source = nullptr;
	UUIRecyclableScrollView* Scroll = nullptr;
};

}

TEST_F(FUIRecyclableScrollViewTest, AHundredThousandItemsLiveInTwelvePooledCells)
{
	Start(100000);
	// Ten 20-unit rows fill the 200-unit viewport and two more are kept, so the pool has 12 cells
	// whatever the item count. The content is still as tall as the whole list: 100000 * 20 =
	// 2000000.
	EXPECT_EQ(Scroll->GetCacheCellList().Num(), 12);
	EXPECT_EQ(Source->Created, 12);
	EXPECT_FLOAT_EQ(Content->GetHeight(), 2000000.f);
	EXPECT_EQ(ShownInOrder(), Range(0, 12));
	EXPECT_FALSE(Template->GetWidgetActive()) << "the template is hidden once duplicated";
	const TArray<FUIRecyclableScrollViewCellContainer> Cells = Scroll->GetCacheCellList();
	EXPECT_FLOAT_EQ(Cells[3].Widget->GetWidth(), 200.f) << "cells span the line";
	EXPECT_NEAR(Cells[3].Widget->GetAnchoredPosition().Y, -70.0, 1e-6) << "the fourth row's centre, 60..80 below the top";

	Scroll->ScrollToByDataIndex(50000, false, 0.f);
	FUIRecyclableScrollViewCellContainer Found;
	ASSERT_TRUE(Scroll->GetCellItemByDataIndex(50000, Found));
	EXPECT_EQ(Source->Shown.FindRef(Found.CellComponent), 50000);
	// The row is centred in the viewport.
	const double CentreInView = Found.Widget->GetRelativeLocation().Z + Content->GetRelativeLocation().Z;
	// The cell's offset within the content plus the content's offset within the view gives the
	// cell's place in the view, where zero is the middle.
	EXPECT_NEAR(CentreInView, 0.0, 1e-3);
	EXPECT_FALSE(Scroll->GetCellItemByDataIndex(10, Found));

	const int64 Generation = Scroll->GetListGeneration();
	// Valid indexes run from 0 to 99999, so these two lie just outside at either end.
	Scroll->ScrollToByDataIndex(100000, false, 0.f);
	Scroll->ScrollToByDataIndex(-1, false, 0.f);
	EXPECT_EQ(Scroll->GetListGeneration(), Generation) << "an index outside the data does nothing";
}

TEST_F(FUIRecyclableScrollViewTest, AnExactFitKeepsOneMoreLineVerticallyThanHorizontally)
{
	// 200 units hold exactly ten 20-unit cells: horizontally the pool is n + 1 = 11, vertically n + 2.
	struct FCase
	{
		bool bHorizontal;
		float Cell;
		int32 Pool;
	};
	// The expected pools fit floor(200 / cell) + 2 vertically and ceil(200 / cell) + 1
	// horizontally. For 20 that is 12 against 11; for 30 it is 6 + 2 and 7 + 1, both 8; a 250-unit
	// cell, larger than the viewport, gives 0 + 2 = 2.
	for (const FCase& Case : {FCase{true, 20.f, 11}, FCase{false, 20.f, 12}, FCase{true, 30.f, 8}, FCase{false, 30.f, 8}, FCase{false, 250.f, 2}})
	{
		Template->SetWidth(Case.Cell);
		Template->SetHeight(Case.Cell);
		Source->Count = 1000;
		Scroll->SetHorizontal(Case.bHorizontal);
		Scroll->SetVertical(!Case.bHorizontal);
		Scroll->SetDataSource(Source);
		// The tree is not started in this test. RecreateList builds the pool before it returns, so
		// the count can be read on the next line.
		Scroll->RecreateList();
		EXPECT_EQ(Scroll->GetCacheCellList().Num(), Case.Pool) << (Case.bHorizontal ? "horizontal " : "vertical ") << Case.Cell;
	}
	// Fewer items than the pool would hold: one cell each, nothing to recycle.
	Template->SetHeight(20.f);
	Source->Count = 5;
	Scroll->RecreateList();
	EXPECT_EQ(Scroll->GetCacheCellList().Num(), 5);
	// Five rows take 100 of the 200 units, so there is nowhere to scroll and the order must stay 0
	// to 4.
	Scroll->ScrollToEnd();
	EXPECT_EQ(ShownInOrder(), Range(0, 5));
}

TEST_F(FUIRecyclableScrollViewTest, ScrollingMovesLeavingLinesToTheOtherSideOneByOne)
{
	Start(100);
	// Rows 0 and 1 end at 20 and 40, above the new top edge at 45, while row 2 (40..60) still
	// crosses it. The first two pooled cells therefore move to the end, and the other ten are not
	// filled again.
	Scroll->SetScrollOffset(FVector2D(0.0, 45.0));
	EXPECT_EQ(ShownInOrder(), Range(2, 12)) << "two rows left at the top and now show 12 and 13";
	TArray<FUIRecyclableScrollViewCellContainer> Ordered;
	Scroll->GetUserFriendlyCacheCellList(Ordered);
	EXPECT_EQ(Ordered[0].Widget, Scroll->GetCacheCellList()[2].Widget) << "display order starts at the third pooled cell";
	// Ten cells were left in place, so the first moved one, pooled cell 0, stands at display
	// position 10.
	EXPECT_EQ(Ordered[10].Widget, Scroll->GetCacheCellList()[0].Widget);
	const TArray<FString> Fills = {TEXT("Before"), TEXT("Set:12"), TEXT("Set:13"), TEXT("After")};
	EXPECT_EQ(Source->Log, Fills);

	// A far jump and back: the pool follows line by line.
	Scroll->SetScrollOffset(FVector2D(0.0, 1000.0));
	EXPECT_EQ(ShownInOrder(), Range(49, 12)) << "the row whose bottom edge meets the top edge stays";
	Scroll->ScrollToEnd();
	// The end lies at offset 100 * 20 - 200 = 1800. Twelve cells ending at the last item, 99, must
	// begin at 88, even though row 88 (1760..1780) is wholly above the viewport.
	EXPECT_EQ(ShownInOrder(), Range(88, 12));
	Scroll->ScrollToStart();
	EXPECT_EQ(ShownInOrder(), Range(0, 12));

	// The cells re-fill in place.
	Source->Log.Reset();
	Scroll->UpdateCellData();
	// One "Before", twelve "Set" lines and one "After" make 14. The first fill is entry 1, right
	// behind "Before".
	EXPECT_EQ(Source->Log.Num(), 14);
	EXPECT_EQ(Source->Log[1], TEXT("Set:0"));
}

// A far jump lands exactly where walking there a little at a time lands (the walk never passes
// more than one line per step): the same items in the same cells at the same places, and the
// scroll continues alike from there. On the way the jump moves every line it passes, so the data
// source is asked to fill the very cells, with the very items, in the order the walk asks.
TEST_F(FUIRecyclableScrollViewTest, AFarJumpLandsWhereAWalkLandsAndFillsEveryCellTheWalkFills)
{
	struct FCase
	{
		const char* Name;
		bool bHorizontal;
		int32 PerLine;
		bool bLoop;
		FVector2D Space;
		int32 Count;
		// Distances along the list from its start, visited in turn.
		TArray<double> Targets;
	};
	// Far, back a little, past the end, back to the start, exactly onto a line boundary.
	const TArray<double> Bounded = {23456.0, 23001.0, 1.0e7, 0.0, 20000.0, 20.0, 31111.5};
	// The bounded lists are all shorter than 1.0e7 units, so that target tests the stop at the
	// end. The endless list has 37 rows of 20, which makes one round 740 units: the target 740 is
	// exactly one round, and -5000 lies before the start.
	const FCase Cases[] = {
		{"rows", false, 1, false, FVector2D(0, 0), 2000, Bounded},
		{"three to a row, spaced", false, 3, false, FVector2D(4, 5), 5000, Bounded},
		// A line step no power of two divides: the head line's position is summed line by line.
		{"rows a tenth apart", false, 1, false, FVector2D(0, 0.1), 2000, Bounded},
		{"columns of two", true, 2, false, FVector2D(3, 0), 3001, Bounded},
		{"endless rows", false, 1, true, FVector2D(0, 0), 37, {23456.0, 23001.0, -5000.0, 0.0, 740.0, 20.0, 9111.5}},
	};

	// Side 0 jumps and side 1 walks. Each side has its own data source, so their logs can be
	// compared, and Start keeps the content position before any scrolling.
	struct FPair
	{
		UUIRecyclableScrollView* Views[2];
		URecyclableTestSource* Sources[2];
		double Start[2];
	};
	auto MakeView = [this](const FCase& Case, URecyclableTestSource*& OutSource) {
		UVessaWidget* Viewport = AddWidget(TEXT("PairView"));
		Viewport->SetWidth(200.f);
		Viewport->SetHeight(200.f);
		UVessaWidget* Inner = AddWidget(TEXT("PairContent"), Viewport);
		Inner->SetPivot(FVector2D(0, 1));
		Inner->SetWidth(200.f);
		Inner->SetHeight(200.f);
		UVessaWidget* Cell = AddWidget(TEXT("PairCell"), Inner);
		Cell->SetWidth(20.f);
		Cell->SetHeight(20.f);
		Cell->AddComponent<URecyclableTestCell>();
		UUIRecyclableScrollView* View = Viewport->AddComponent<UUIRecyclableScrollView>();
		View->SetContent(Inner);
		View->SetCellTemplate(Cell);
		View->SetSpace(Case.Space);
		if (Case.bHorizontal)
		{
			View->SetRows(Case.PerLine);
		}
		else
		{
			View->SetColumns(Case.PerLine);
		}
		View->SetHorizontal(Case.bHorizontal);
		View->SetVertical(!Case.bHorizontal);
		OutSource = NewObject<URecyclableTestSource>(World);
		OutSource->Count = Case.Count;
		View->SetDataSource(OutSource);
		return View;
	};
	TArray<FPair> Pairs;
	for (const FCase& Case : Cases)
	{
		// The reference is valid only until the next element is added, since the array may move
		// its storage. It is used within this pass alone.
		FPair& Pair = Pairs.AddDefaulted_GetRef();
		for (int32 Side = 0; Side < 2; ++Side)
		{
			Pair.Views[Side] = MakeView(Case, Pair.Sources[Side]);
		}
	}
	StartTree();

	// What a caller sees of the pool: each cell in display order, its item and its place.
	auto PoolState = [](UUIRecyclableScrollView* View, URecyclableTestSource* Source) {
		TArray<FUIRecyclableScrollViewCellContainer> Cells;
		View->GetUserFriendlyCacheCellList(Cells);
		FString Out;
		for (const FUIRecyclableScrollViewCellContainer& Cell : Cells)
		{
			const FVector2D At = Cell.Widget->GetAnchoredPosition();
			// Seventeen significant digits tell any two different doubles apart, so comparing
			// these strings demands exactly equal positions, not just close ones.
			Out += FString::Printf(TEXT("%d@%.17g,%.17g "), Cell.Widget->GetWidgetActive() ? Source->Shown.FindRef(Cell.CellComponent) : -1, At.X, At.Y);
		}
		return Out;
	};
	auto SetDistance = [](UUIRecyclableScrollView* View, const FCase& Case, double Start, double Distance) {
		// Moving along a horizontal list shifts the content towards smaller X, while a vertical
		// list moves it towards larger Y. Hence the opposite signs.
		View->SetScrollValue(Case.bHorizontal ? FVector2D(Start - Distance, 0.0) : FVector2D(0.0, Start + Distance));
	};
	for (int32 CaseIndex = 0; CaseIndex < static_cast<int32>(UE_ARRAY_COUNT(Cases)); ++CaseIndex)
	{
		const FCase& Case = Cases[CaseIndex];
		FPair& Pair = Pairs[CaseIndex];
		const int32 Pool = Pair.Views[0]->GetCacheCellList().Num();
		ASSERT_GT(Pool, 0) << Case.Name;
		ASSERT_EQ(Pool, Pair.Views[1]->GetCacheCellList().Num()) << Case.Name;
		for (int32 Side = 0; Side < 2; ++Side)
		{
			const FVector2D At = Pair.Views[Side]->GetContentPosition();
			Pair.Start[Side] = Case.bHorizontal ? At.X : At.Y;
		}
		// Carried from one target to the next: the walk goes on from where the last one ended,
		// just as the jumping view does.
		double Walked = 0.0;
		bool bMovedFar = false;
		for (const double Target : Case.Targets)
		{
			Pair.Sources[0]->Log.Reset();
			Pair.Sources[1]->Log.Reset();
			SetDistance(Pair.Views[0], Case, Pair.Start[0], Target);
			// The walk goes there in steps shorter than any line, clamped like the jump.
			const UVessaWidget* Inner = Pair.Views[1]->GetContent();
			// The content's length less the 200-unit viewport is the furthest a bounded list can
			// scroll. An endless list has no such limit, so its target is taken as it is.
			const double Extent = (Case.bHorizontal ? Inner->GetWidth() : Inner->GetHeight()) - 200.0;
			const double Limit = Case.bLoop ? Target : FMath::Clamp(Target, 0.0, Extent);
			for (int32 Guard = 0; Walked != Limit && Guard < 1000000; ++Guard)
			{
				// Min and Max make the last step land exactly on Limit, so the comparison of
				// doubles in the loop condition does end the loop. Steps of 7 stay below the
				// shortest line of 20 units.
				Walked = Walked < Limit ? FMath::Min(Walked + 7.0, Limit) : FMath::Max(Walked - 7.0, Limit);
				SetDistance(Pair.Views[1], Case, Pair.Start[1], Walked);
			}
			// Gives the walking view the same unclamped request as the jump, so a target past the
			// end, such as 1.0e7, is also handled by both in the same way.
			SetDistance(Pair.Views[1], Case, Pair.Start[1], Target);
			EXPECT_EQ(PoolState(Pair.Views[0], Pair.Sources[0]), PoolState(Pair.Views[1], Pair.Sources[1])) << Case.Name << " at " << Target;
			auto Fills = [](const URecyclableTestSource* Source) {
				TArray<FString> Out;
				for (const FString& Line : Source->Log)
				{
					// Only the fills are compared. The walk takes many scroll calls where the jump
					// takes one, so the number of "Before" and "After" lines may differ.
					if (Line.StartsWith(TEXT("Set:")))
					{
						Out.Add(Line);
					}
				}
				return Out;
			};
			EXPECT_EQ(Fills(Pair.Sources[0]), Fills(Pair.Sources[1])) << Case.Name << " jumping to " << Target;
			TArray<FUIRecyclableScrollViewCellContainer> Cells;
			Pair.Views[0]->GetUserFriendlyCacheCellList(Cells);
			// An endless list shows its data again and again: it moved when it shows another item.
			const int32 First = Pair.Sources[0]->Shown.FindRef(Cells[0].CellComponent);
			bMovedFar |= Case.bLoop ? First != 0 : First > 4 * Pool;
		}
		// Two lists that never moved would also match in every comparison above, so each case must
		// prove that it left its starting place. Bounded lists have to pass four pools of items.
		EXPECT_TRUE(bMovedFar) << Case.Name << ": the list did scroll far";
	}
}

TEST_F(FUIRecyclableScrollViewTest, ThreeRowsOfTenItemsMakeFourColumnsAndRowCountsStayInRange)
{
	Content->SetPivot(FVector2D(0, 1));
	// Rows are set before the start, so the first build already places three cells per column.
	Scroll->SetRows(3);
	Start(10, true);
	EXPECT_FLOAT_EQ(Content->GetWidth(), 80.f) << "ceil(10 / 3) columns of 20";
	const TArray<FUIRecyclableScrollViewCellContainer> Cells = Scroll->GetCacheCellList();
	ASSERT_EQ(Cells.Num(), 10);
	// Items fill a column from top to bottom before the next begins. Item 9 is in column 9 / 3 = 3
	// and row 9 % 3 = 0, so its centre is at 3 * 20 + 10 = 70, level with item 0.
	EXPECT_NEAR(Cells[9].Widget->GetAnchoredPosition().X, 70.0, 1e-6) << "the tenth item alone in the fourth column";
	EXPECT_NEAR(Cells[9].Widget->GetAnchoredPosition().Y, Cells[0].Widget->GetAnchoredPosition().Y, 1e-6);
	EXPECT_NEAR(Cells[1].Widget->GetHeight(), 200.f / 3.f, 1e-4) << "three rows share the content's height";

	struct FCase
	{
		int32 Requested, Stored;
	};
	// Requests end up between 1 and 65535. A line count of zero would leave nothing to divide the
	// items by, so the pool is checked for each value as well.
	for (const FCase& Case : {FCase{0, 1}, FCase{-4, 1}, FCase{65536, 65535}, FCase{131072, 65535}, FCase{7, 7}})
	{
		Scroll->SetRows(Case.Requested);
		EXPECT_EQ(Scroll->GetRows(), Case.Stored) << Case.Requested;
		EXPECT_GT(Scroll->GetCacheCellList().Num(), 0) << "the list still builds with " << Case.Requested;
	}
	// Columns of a horizontal list are stored without a rebuild.
	const int64 Generation = Scroll->GetListGeneration();
	Scroll->SetColumns(0);
	EXPECT_EQ(Scroll->GetColumns(), 1);
	Scroll->SetColumns(5);
	EXPECT_EQ(Scroll->GetListGeneration(), Generation);
}

TEST_F(FUIRecyclableScrollViewTest, ALoopingListWrapsBothWays)
{
	Start(30);
	Scroll->SetColumns(3);
	Scroll->SetInfiniteLoop(true);
	EXPECT_FALSE(Scroll->GetInfiniteLoop()) << "refused with three cells per line";
	Scroll->SetColumns(1);
	Scroll->SetInfiniteLoop(true);
	ASSERT_TRUE(Scroll->GetInfiniteLoop());
	EXPECT_FALSE(Scroll->RestrictRectArea) << "an endless list has no range";

	const double Start = Scroll->GetContentPosition().Y;
	// The viewport now covers -45 to 155 and touches rows -3 to 7; the twelfth cell holds row -4
	// ahead of them. Taken modulo 30 that reads 26 to 29, then 0 to 7. Item 0 is therefore on
	// screen when the lookup below still returns false.
	Scroll->SetScrollValue(FVector2D(0.0, Start - 45.0));
	EXPECT_EQ(ShownInOrder(), Range(-4, 12, 30)) << "the rows before the first item show the end of the data";
	FUIRecyclableScrollViewCellContainer Found;
	EXPECT_FALSE(Scroll->GetCellItemByDataIndex(0, Found)) << "a wrapped index is not looked up";

	// One full round of 30 * 20 = 600 units plus 45: row 30 is item 0 again and row 32 crosses the
	// top edge, so the cells show items 2 to 13.
	Scroll->SetScrollValue(FVector2D(0.0, Start + 30 * 20.0 + 45.0));
	EXPECT_EQ(ShownInOrder(), Range(32, 12, 30)) << "past the end the data starts again";
}

TEST_F(FUIRecyclableScrollViewTest, ADestroyedCellClearsThePoolAndTheNextTickRebuildsIt)
{
	Start(100);
	// The cell is destroyed behind the view's back, without any call to the view. The next frame
	// has to notice this and replace the other eleven cells too.
	Scroll->GetCacheCellList()[4].Widget->DestroyWidget();
	Frame();
	ASSERT_EQ(Scroll->GetCacheCellList().Num(), 12);
	for (const FUIRecyclableScrollViewCellContainer& Cell : Scroll->GetCacheCellList())
	{
		EXPECT_TRUE(IsValid(Cell.Widget) && Cell.Widget->GetLifecycleState() != EVessaWidgetLifecycleState::Destroyed);
	}
	EXPECT_EQ(Source->Created, 24) << "a whole new pool";
	EXPECT_EQ(ShownInOrder(), Range(0, 12));
	EXPECT_FALSE(Scroll->IsRecreatePending());
}

TEST_F(FUIRecyclableScrollViewTest, AListenerThatRebuildsStopsTheOuterPass)
{
	Start(100);
	bool bRebuilt = false;
	Source->OnSet = [this, &bRebuilt](int32) {
		if (!bRebuilt)
		{
			// Set before the rebuild, because the inner pass calls this hook again for each of its
			// cells and would otherwise start yet another rebuild.
			bRebuilt = true;
			Scroll->RecreateList();
		}
	};
	Scroll->RecreateList();
	int32 Sets = 0;
	int32 Afters = 0;
	for (const FString& Line : Source->Log)
	{
		Sets += Line.StartsWith(TEXT("Set:"));
		Afters += Line == TEXT("After");
	}
	// The log runs: outer "Before", outer "Set:0", then the whole inner pass with 12 fills and its
	// "After". The outer pass stops there without an "After" of its own, which gives 1 + 12 = 13
	// fills and one "After".
	EXPECT_EQ(Sets, 13) << "the inner rebuild fills all twelve, the outer stops after its first";
	EXPECT_EQ(Afters, 1);
	EXPECT_EQ(ShownInOrder(), Range(0, 12));

	// A data source that goes away clears the list.
	Source->OnSet = nullptr;
	Scroll->SetDataSource(nullptr);
	EXPECT_TRUE(Scroll->GetCacheCellList().IsEmpty());
	EXPECT_EQ(Scroll->GetDataSource().GetObject(), nullptr);
}

TEST_F(FUIRecyclableScrollViewTest, AnEmptyDataSetHasNoCellsAndIgnoresScrolling)
{
	Start(0);
	EXPECT_TRUE(Scroll->GetCacheCellList().IsEmpty());
	// This call accounts for the one "Before" and "After" pair expected below. The two scroll
	// calls after it must add nothing: in an empty list even index 0 is out of range.
	Scroll->UpdateCellData();
	Scroll->ScrollToByDataIndex(0, false, 0.f);
	Scroll->SetScrollOffset(FVector2D(0.0, 50.0));
	FUIRecyclableScrollViewCellContainer Found;
	EXPECT_FALSE(Scroll->GetCellItemByDataIndex(0, Found));
	const TArray<FString> Fills = {TEXT("Before"), TEXT("After")};
	EXPECT_EQ(Source->Log, Fills) << "only the refill's bracket, no cell";
	EXPECT_EQ(Scroll->GetDataSource().GetObject(), Source);
}

TEST_F(FUIRecyclableScrollViewTest, APrefabTemplateIsMadeOnceFromItsClassAndDroppedWithIt)
{
	// Template type and class are set before the start, so the first build already works from the
	// class and not from the template widget that SetUp assigned.
	Scroll->CellTemplateType = EUIRecyclableScrollViewCellTemplateType::Prefab;
	Scroll->SetCellTemplateClass(URecyclableTestCellWidget::StaticClass());
	Start(100);
	// 25-unit cells: nine fit strictly above 200, so ten lines.
	ASSERT_EQ(Scroll->GetCacheCellList().Num(), 10);
	EXPECT_EQ(ShownInOrder(), Range(0, 10));
	TArray<UVessaWidget*> Made;
	for (UVessaWidget* Child : Content->GetChildren())
	{
		// The SetUp template is a child of the content as well, but of another class, so the cast
		// leaves it out of the count.
		if (Cast<URecyclableTestCellWidget>(Child))
		{
			Made.Add(Child);
		}
	}
	EXPECT_EQ(Made.Num(), 11) << "ten cells and the one instance they were copied from";
	Scroll->RecreateList();
	int32 Templates = 0;
	UVessaWidget* Instance = nullptr;
	for (UVessaWidget* Child : Content->GetChildren())
	{
		// The instance is kept inactive while the cells made from it are active, which tells them
		// apart here. A rebuild that made a new instance would bring the count to two.
		if (Cast<URecyclableTestCellWidget>(Child) && !Child->GetWidgetActive())
		{
			++Templates;
			Instance = Child;
		}
	}
	EXPECT_EQ(Templates, 1) << "a rebuild reuses the instance";
	// Taking the class away destroys the instance at once but does not rebuild the list, so the
	// ten cells are still in the pool.
	Scroll->SetCellTemplateClass(nullptr);
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Instance->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed);
	EXPECT_EQ(Scroll->GetCacheCellList().Num(), 10) << "the cells stay until cleared";
}
