/*
 * Checks how the grid, uniform grid, wrap box, canvas panel and overlay containers measure and
 * place their children. A test builds a root in a layout world, gives it a container, and adds
 * children whose fixed size rule states a wish different from their authored rectangle. Slots then
 * carry the per-child settings. Measuring can be asked for directly, while placement is read only
 * after a frame has run the layout.
 */
#include "VessaLayoutTestTypes.h"
#include "VessaLayoutTestWorld.h"
#include "Layout/VessaLayoutContainerCanvasPanel.h"
#include "Layout/VessaLayoutContainerGridPanel.h"
#include "Layout/VessaLayoutContainerOverlay.h"
#include "Layout/VessaLayoutContainerUniformGridPanel.h"
#include "Layout/VessaLayoutContainerWrapBox.h"
#include "UObject/UnrealType.h"

using namespace VessaLayoutTests;

namespace
{
// The widget is authored at 10 x 10 while its rule asks for the given size, so a result shows
// which of the two the container used.
UVessaWidget* Sized(FLayoutWorld& W, UVessaWidget* Parent, const TCHAR* Name, double Width, double Height)
{
	UVessaWidget* Child = W.Make(Name, Parent, 10, 10);
	W.Rule<UFixedSizeRule>(Child)->Wanted = FVector2D(Width, Height);
	return Child;
}
}

TEST(VessaGridPanel, FillColumnsShareTheFreeSpaceAndIgnoreTheirOwnDesire)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Grid"), nullptr, 300, 50);
	UVessaLayoutContainerGridPanel* Grid = W.Container<UVessaLayoutContainerGridPanel>(Root);
	TArray<UVessaWidget*> Cells;
	for (int32 Column = 0; Column < 3; ++Column)
	{
		Cells.Add(Sized(W, Root, TEXT("Cell"), Column == 1 ? 100 : 200, 20));
		Grid->EnsureSlot(Cells.Last())->SetColumn(Column);
	}
	// A fill of 0 leaves column 1 at its content's 100. The other 200 of the 300 is split 1 to 3
	// into 50 and 150, although both fill cells ask for 200.
	Grid->SetColumnFill({1.f, 0.f, 3.f});
	W.Frame();
	EXPECT_FLOAT_EQ(Cells[0]->GetWidth(), 50.f);
	EXPECT_FLOAT_EQ(Cells[1]->GetWidth(), 100.f);
	EXPECT_FLOAT_EQ(Cells[2]->GetWidth(), 150.f);
	EXPECT_DOUBLE_EQ(TopLeftInParent(Cells[2]).X, 150.0);
}

TEST(VessaGridPanel, TracksLimitsAndSpanSharing)
{
	TArray<double> Tracks = {0, 0, 0};
	// Starting at track 1 and spanning two, the 110 first loses the one gap of 10 inside the span,
	// and the remaining 100 is split evenly. Track 0 lies outside the span and stays at 0.
	UVessaLayoutContainerGridPanel::DistributeTrackSize(Tracks, 1, 2, 110, 10);
	EXPECT_EQ(Tracks, (TArray<double>{0, 50, 50}));

	// A column index from an asset beyond the limit makes the widest grid and sits last.
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Grid"), nullptr, 300, 50);
	UVessaLayoutContainerGridPanel* Grid = W.Container<UVessaLayoutContainerGridPanel>(Root);
	UVessaWidget* Far = Sized(W, Root, TEXT("Far"), 10, 10);
	UVessaPanelSlot* Slot = Grid->EnsureSlot(Far);
	// The value is written through reflection because the slot's setters clamp, and the grid
	// itself has to cope with a stored index that never went through one.
	FProperty* ColumnProperty = UVessaPanelSlot::StaticClass()->FindPropertyByName(TEXT("Column"));
	ASSERT_NE(ColumnProperty, nullptr);
	*ColumnProperty->ContainerPtrToValuePtr<int32>(Slot) = 9000;
	// A gap of 1 makes the column count readable from the width: 8192 columns have 8191 gaps, the
	// empty ones add nothing, and the last holds the child's 10.
	Grid->SetSpacing(FVector2D(1, 0));
	EXPECT_EQ(Grid->GetDesiredSize().X, 8191.0 + 10.0);

	// Slot setters clamp; a fill set past the end grows the array with zeros.
	Slot->SetColumn(-3);
	EXPECT_EQ(Slot->GetColumn(), 0);
	Slot->SetRowSpan(5000);
	EXPECT_EQ(Slot->GetRowSpan(), 4096);
	Slot->SetColumnSpan(0);
	EXPECT_EQ(Slot->GetColumnSpan(), 1);
	Grid->SetColumnFillAt(10, 2.f);
	ASSERT_EQ(Grid->GetColumnFill().Num(), 11);
	EXPECT_EQ(Grid->GetColumnFill()[9], 0.f);
	EXPECT_EQ(Grid->GetColumnFill()[10], 2.f);
	// An index beyond the limit is dropped instead of growing the array, so the 11 entries made
	// above remain.
	Grid->SetColumnFillAt(9000, 1.f);
	EXPECT_EQ(Grid->GetColumnFill().Num(), 11);
}

TEST(VessaUniformGridPanel, ASpanningChildAsksForItsShareOfEachCell)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Uniform"), nullptr, 300, 50);
	UVessaLayoutContainerUniformGridPanel* Grid = W.Container<UVessaLayoutContainerUniformGridPanel>(Root);
	Grid->SetSpacing(FVector2D(10, 0));
	UVessaWidget* Wide = Sized(W, Root, TEXT("Wide"), 110, 20);
	Grid->EnsureSlot(Wide)->SetColumnSpan(2);
	// This tiny child only brings the third column into being; its wish of 1 is below the 50 a
	// cell already has.
	UVessaWidget* Last = Sized(W, Root, TEXT("Last"), 1, 1);
	Grid->EnsureSlot(Last)->SetColumn(2);
	// (110 − 10) ÷ 2 = 50 a cell, three cells and two gaps.
	EXPECT_EQ(Grid->GetDesiredSize().X, 170.0);
}

TEST(VessaWrapBox, ItemsThatDoNotFitStartANewLine)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Wrap"), nullptr, 100, 200);
	W.Container<UVessaLayoutContainerWrapBox>(Root);
	UVessaWidget* A = Sized(W, Root, TEXT("A"), 60, 20);
	UVessaWidget* B = Sized(W, Root, TEXT("B"), 30, 20);
	UVessaWidget* C = Sized(W, Root, TEXT("C"), 30, 20);
	// A and B take 60 + 30 = 90 of the 100, and C would make it 120, so C opens a second line
	// below the first line's height of 20.
	W.Frame();
	EXPECT_DOUBLE_EQ(TopLeftInParent(A).Y, 0.0);
	EXPECT_DOUBLE_EQ(TopLeftInParent(B).X, 60.0);
	EXPECT_DOUBLE_EQ(TopLeftInParent(B).Y, 0.0);
	EXPECT_DOUBLE_EQ(TopLeftInParent(C).X, 0.0);
	EXPECT_DOUBLE_EQ(TopLeftInParent(C).Y, 20.0);
}

TEST(VessaWrapBox, DesiresItsLongestLineAndEveryLineAndAShortLineIsLeftToASpanningChild)
{
	// Line length 100 from the box's own width; three items 40 long: two lines, the longest 80.
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Wrap"), nullptr, 100, 200);
	UVessaLayoutContainerWrapBox* Box = W.Container<UVessaLayoutContainerWrapBox>(Root);
	Sized(W, Root, TEXT("A"), 40, 20);
	UVessaWidget* B = Sized(W, Root, TEXT("B"), 40, 20);
	Sized(W, Root, TEXT("C"), 40, 20);
	// No frame has run yet, so the measurement has to work from the widget's current width by
	// itself.
	EXPECT_EQ(Box->GetDesiredSize(), FVector2D(80, 40));

	// A child asking for a whole line when the line is shorter than 200 sits alone on one and
	// counts as the whole line: A, then B on its own, then C after it.
	Box->EnsureSlot(B)->SetFillSpanWhenLessThan(200.f);
	// Three lines of 20 now stand on top of each other, and the spanning one raises the width from
	// 80 to the full 100.
	EXPECT_EQ(Box->GetDesiredSize(), FVector2D(100, 60));
}

TEST(VessaCanvasPanel, OnlyEdgePinnedChildrenAddTheirOffsetAndAutoSizeTakesTheDesiredSize)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Canvas"), nullptr, 500, 500);
	UVessaLayoutContainerCanvasPanel* Canvas = W.Container<UVessaLayoutContainerCanvasPanel>(Root);
	UVessaWidget* Pinned = W.Make(TEXT("Pinned"), Root, 100, 40);
	Pinned->SetHorizontalAndVerticalAnchorMinMax(FVector2D(1, 1), FVector2D(1, 1), true, false);
	// Its right edge 20 in from the anchor, 100 wide.
	Pinned->SetPivot(FVector2D(1, 0.5));
	Pinned->SetAnchoredPosition(FVector2D(-20, 0));
	// The size of the inset is checked without its sign, so the expectation below rests on 20
	// whatever direction the offset counts in.
	ASSERT_FLOAT_EQ(FMath::Abs(Pinned->GetAnchorOffset().Right), 20.f);
	ASSERT_FLOAT_EQ(Pinned->GetWidth(), 100.f);
	// The pinned child needs its own 100 plus the 20 between it and the edge.
	EXPECT_EQ(Canvas->GetDesiredSize().X, 120.0);

	UVessaWidget* Auto = Sized(W, Root, TEXT("Auto"), 70, 30);
	Canvas->EnsureSlot(Auto)->SetAutoSize(true);
	W.Frame();
	EXPECT_EQ(Auto->GetWidth(), 70.f);
	EXPECT_EQ(Auto->GetHeight(), 30.f);
	// Automatic size is set per slot, so the neighbour keeps its authored width.
	EXPECT_EQ(Pinned->GetWidth(), 100.f);
	// Turning automatic size off gives the child its authored rectangle back.
	Canvas->EnsureSlot(Auto)->SetAutoSize(false);
	W.Frame();
	EXPECT_EQ(Auto->GetWidth(), 10.f);
}

TEST(VessaOverlay, ChildrenEndInZOrderAndChildrenWithoutSlotKeepTheirOrder)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Overlay"), nullptr, 100, 100);
	UVessaLayoutContainerOverlay* Overlay = W.Container<UVessaLayoutContainerOverlay>(Root);
	UVessaWidget* Two = W.Make(TEXT("Two"), Root);
	UVessaWidget* Zero = W.Make(TEXT("Zero"), Root);
	UVessaWidget* One = W.Make(TEXT("One"), Root);
	Overlay->EnsureSlot(Two)->SetZOrder(2);
	Overlay->EnsureSlot(One)->SetZOrder(1);
	W.Frame();
	// The z-order is written into the parent's child list itself. The children were added as Two,
	// Zero, One; Zero is given no order here and ends up ahead of 1 and 2.
	EXPECT_EQ(Root->GetChildren(), (TArray<UVessaWidget*>{Zero, One, Two}));
	// Overlay slots still start at Fill.
	EXPECT_EQ(Zero->GetWidth(), 100.f);
}
