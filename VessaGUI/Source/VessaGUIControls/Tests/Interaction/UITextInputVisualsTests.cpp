/*
 * Checks what a text input draws and opens around its text: the caret, selection rectangles,
 * composition underline, context menu and the scrolling inside a clip area. The tests find these
 * helper widgets by display name, under the field for the text decorations and under the root for
 * the menu and its blocker, so renaming one breaks the lookup. State is changed through keys and
 * setters, then read from the widgets. Tests that add or reparent widgets start the tree again and
 * run a frame before they activate the input.
 */
#include "Components/UIButton.h"
#include "Core/VessaCanvas.h"
#include "Event/VessaBaseEventData.h"
#include "UITextInputTestTypes.h"

#include <gtest/gtest.h>

namespace
{
using FUITextInputVisualsTest = FTextInputWorld;

// Looks among the parent's children by name and passes a null parent on as null, so a failed
// lookup can be asserted by the caller.
UVessaWidget* UITextInputVisualsTests_Child(UVessaWidget* Parent, const TCHAR* Name)
{
	return Parent ? Parent->FindChildByDisplayName(Name, false) : nullptr;
}
}

TEST_F(FUITextInputVisualsTest, TheCaretStaysFor0Point8SecondsThenBlinksAtTheRate)
{
	Start(TEXT("abc"));
	UVessaWidget* Caret = UITextInputVisualsTests_Child(Field, TEXT("Caret"));
	ASSERT_NE(Caret, nullptr);
	EXPECT_TRUE(Caret->GetWidgetActive());
	// Quarter seconds are exact in float, so the toggle moments fall where they should.
	const float Expected[] = {1.f, 1.f, 1.f, 0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 0.f};
	// The caret is still shown at 0.75 s and goes off at 1.0 s, the first frame past the 0.8 s
	// delay. It then holds each state for three frames: on again at 1.75 s, off at 2.5 s.
	for (int32 Step = 0; Step < int32(UE_ARRAY_COUNT(Expected)); ++Step)
	{
		Frame(0.25f);
		EXPECT_EQ(Caret->GetRenderOpacity(), Expected[Step]) << "after " << (Step + 1) * 0.25f << " s";
	}
	// A move shows it again and restarts the delay.
	Key(TEXT("Left"));
	EXPECT_EQ(Caret->GetRenderOpacity(), 1.f);
	// 0.75 s after the move is still inside the 0.8 s delay, so the caret must not have blinked
	// yet.
	Frame(0.75f);
	EXPECT_EQ(Caret->GetRenderOpacity(), 1.f);
	Input->DeactivateInput(false);
	EXPECT_FALSE(Caret->GetWidgetActive());
	EXPECT_EQ(UITextInputVisualsTests_Child(Field, TEXT("Caret")), Caret) << "kept, only hidden";
}

TEST_F(FUITextInputVisualsTest, SelectionRectanglesArePooledPerLineAndHidden)
{
	Input->SetAllowMultiLine(true);
	Start(TEXT("first\nsecond"));
	Input->SelectAll();
	// Two lines of text selected in full need two rectangles, numbered from the first line down.
	UVessaWidget* First = UITextInputVisualsTests_Child(Field, TEXT("Selection0"));
	UVessaWidget* Second = UITextInputVisualsTests_Child(Field, TEXT("Selection1"));
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);
	EXPECT_TRUE(First->GetWidgetActive());
	EXPECT_TRUE(Second->GetWidgetActive());
	EXPECT_GT(First->GetWidth(), 0.f);
	EXPECT_GT(First->GetRelativeLocation().Z, Second->GetRelativeLocation().Z) << "the first line is higher (y up)";
	EXPECT_EQ(First->GetHeight(), Visual->GetFontSize());

	// An arrow key without Shift collapses the selection, which hides both rectangles but leaves
	// them in place for reuse.
	Key(TEXT("Right"));
	EXPECT_FALSE(First->GetWidgetActive());
	EXPECT_FALSE(Second->GetWidgetActive());
	// Home brings the caret to the first line, so extending by one character needs the first
	// rectangle alone. The second stays hidden, and no third was ever made.
	Key(TEXT("Home"));
	Key(TEXT("Right"), Shift);
	EXPECT_TRUE(First->GetWidgetActive());
	EXPECT_FALSE(Second->GetWidgetActive());
	EXPECT_EQ(UITextInputVisualsTests_Child(Field, TEXT("Selection2")), nullptr);

	Input->SetSelectionColor(FColor(1, 2, 3, 4));
	EXPECT_EQ(First->GetVisual()->GetColor(), FColor(1, 2, 3, 4));
}

TEST_F(FUITextInputVisualsTest, CompositionUnderlineCoversTheRange)
{
	Start(TEXT("abcdef"));
	// Ten characters from index 1 would run past the six of "abcdef", so the length is cut to 6 -
	// 1 = 5.
	Input->SetCompositionRange(1, 10);
	EXPECT_EQ(Input->GetCompositionBeginIndex(), 1);
	EXPECT_EQ(Input->GetCompositionLength(), 5) << "clamped to the text";
	UVessaWidget* Underline = UITextInputVisualsTests_Child(Field, TEXT("CompositionUnderline0"));
	ASSERT_NE(Underline, nullptr);
	EXPECT_TRUE(Underline->GetWidgetActive());
	EXPECT_FLOAT_EQ(Underline->GetHeight(), 1.5f);
	const float Wide = Underline->GetWidth();
	// The same underline widget is resized: one character must be narrower than the five before
	// it.
	Input->SetCompositionRange(1, 1);
	EXPECT_LT(Underline->GetWidth(), Wide);
	Input->DeactivateInput(false);
	EXPECT_FALSE(Underline->GetWidgetActive());
	EXPECT_EQ(Input->GetCompositionLength(), 0);
}

TEST_F(FUITextInputVisualsTest, AReadOnlySelectionOffersCopyAndSelectAllOnly)
{
	// The row height follows the font size, so it is pinned here for the height check below.
	Visual->SetFontSize(15.f);
	Input->SetReadOnly(true);
	// Activation selects the whole text, which gives the Copy row something to copy.
	Input->SetSelectAllWhenActivateInput(true);
	Start(TEXT("read me"));
	Key(TEXT("F10"), Shift);
	UVessaWidget* Menu = Root->FindChildByDisplayName(TEXT("UITextInput_ContextMenu"), false);
	ASSERT_NE(Menu, nullptr);
	ASSERT_TRUE(Input->IsContextMenuOpen());
	TArray<FString> Rows;
	for (UVessaWidget* Row : Menu->GetChildren())
	{
		Rows.Add(Row->GetDisplayName());
	}
	// The array comparison fixes the order of the rows as well as their presence, and Copy being
	// first is what the child index 0 below relies on.
	EXPECT_EQ(Rows, TArray<FString>({TEXT("ContextMenuEntry_Copy"), TEXT("ContextMenuEntry_SelectAll")}));
	// 15 x 1.8 = 27 for a row, so two rows take 54 and the margin adds 8.
	EXPECT_FLOAT_EQ(Menu->GetHeight(), 62.f) << "two rows of 15 x 1.8 and the margin";
	EXPECT_NE(Root->FindChildByDisplayName(TEXT("UITextInput_ContextMenu_Blocker"), false), nullptr);

	UVessaWidget* CopyRow = Menu->GetChildren()[0];
	UUIButton* Button = CopyRow->GetComponent<UUIButton>();
	ASSERT_NE(Button, nullptr);
	EXPECT_EQ(Button->GetHoveredColor(), FColor(74, 79, 92, 255));
	EXPECT_EQ(Button->GetPressedColor(), FColor(38, 43, 56, 255));
	EXPECT_EQ(UITextInputVisualsTests_Child(CopyRow, TEXT("Label"))->GetVisual()->GetColor(), Input->ContextMenuTextColor);

	// Pressing a row deselects the field, which stays active; the row's action runs.
	UVessaBaseEventData* Deselect = NewObject<UVessaBaseEventData>(World);
	// The deselection names the widget that is selected next; the input tells a menu row from any
	// other widget by it.
	Deselect->SelectedComponent = CopyRow;
	Input->OnPointerDeselect_Implementation(Deselect);
	EXPECT_TRUE(Input->IsInputActive());
	// Running the row's action also closes the menu and removes the blocker, while the edit goes
	// on.
	Button->OnClickNative.Broadcast();
	EXPECT_EQ(Clipboard(), TEXT("read me"));
	EXPECT_FALSE(Input->IsContextMenuOpen());
	EXPECT_EQ(Root->FindChildByDisplayName(TEXT("UITextInput_ContextMenu_Blocker"), false), nullptr);
	EXPECT_TRUE(Input->IsInputActive());

	// Elsewhere, a deselection ends the edit.
	Deselect->SelectedComponent = Root;
	Input->OnPointerDeselect_Implementation(Deselect);
	EXPECT_FALSE(Input->IsInputActive());
}

// The menu and its blocker sort above every canvas of the screen, the field's own panel
// included, so nothing draws over the menu or takes its clicks.
TEST_F(FUITextInputVisualsTest, TheMenuSortsAboveEveryCanvasOfTheScreen)
{
	UVessaWidget* Panel = AddWidget(TEXT("Panel"));
	UVessaCanvas* PanelCanvas = Panel->AddCanvasComponent();
	// Both canvases override sorting, with 40 on the field's own panel and 70 on an unrelated one.
	// A menu placed just above its own panel would end up below the other.
	PanelCanvas->SetOverrideSorting(true);
	PanelCanvas->SetSortOrder(40);
	UVessaWidget* Other = AddWidget(TEXT("Other"));
	UVessaCanvas* OtherCanvas = Other->AddCanvasComponent();
	OtherCanvas->SetOverrideSorting(true);
	OtherCanvas->SetSortOrder(70);
	Field->SetParent(Panel);
	StartTree();
	Frame();
	Start(TEXT("sorted"));
	Key(TEXT("F10"), Shift);
	ASSERT_TRUE(Input->IsContextMenuOpen());
	UVessaWidget* Menu = Root->FindChildByDisplayName(TEXT("UITextInput_ContextMenu"), false);
	UVessaWidget* Blocker = Root->FindChildByDisplayName(TEXT("UITextInput_ContextMenu_Blocker"), false);
	ASSERT_TRUE(Menu && Blocker);
	const int32 BlockerOrder = Blocker->GetCanvasComponent()->GetSortOrder();
	EXPECT_GT(BlockerOrder, 70);
	// The menu sits one step above its blocker; at or below it, the blocker would cover the rows.
	EXPECT_EQ(Menu->GetCanvasComponent()->GetSortOrder(), BlockerOrder + 1);
}

// Without a text visual the rows are as tall as the default size's line: 15 x 1.8.
TEST_F(FUITextInputVisualsTest, WithoutATextVisualTheRowsKeepTheDefaultLineHeight)
{
	Start(TEXT("no visual"));
	// The visual is removed after activation, so the menu has no font size to read when it opens.
	Input->SetTextVisual(nullptr);
	Input->ShowContextMenu();
	UVessaWidget* Menu = Root->FindChildByDisplayName(TEXT("UITextInput_ContextMenu"), false);
	ASSERT_NE(Menu, nullptr);
	const int32 Rows = Menu->GetChildrenCount();
	ASSERT_GT(Rows, 0);
	// The row count is read from the menu, so this checks the height per row plus the margin of 8,
	// whichever rows are offered.
	EXPECT_FLOAT_EQ(Menu->GetHeight(), Rows * 27.f + 8.f);
	EXPECT_FLOAT_EQ(Menu->GetChildren()[0]->GetHeight(), 27.f);
}

TEST_F(FUITextInputVisualsTest, NoMenuOpensWithNothingToOffer)
{
	// Read-only and empty leaves nothing to copy, select or paste into, so the key opens no menu.
	Input->SetReadOnly(true);
	Start(TEXT(""));
	Key(TEXT("F10"), Shift);
	EXPECT_FALSE(Input->IsContextMenuOpen());
	Input->SetReadOnly(false);
	// Here there is text to act on, so the switch alone must keep the menu shut; the same key
	// opens it once the switch is back on.
	Input->SetAllowContextMenu(false);
	Start(TEXT("abc"));
	Key(TEXT("Gamepad_Special_Right"));
	EXPECT_FALSE(Input->IsContextMenuOpen());
	Input->SetAllowContextMenu(true);
	Key(TEXT("Gamepad_Special_Right"));
	EXPECT_TRUE(Input->IsContextMenuOpen());
	Input->SetAllowContextMenu(false);
	EXPECT_FALSE(Input->IsContextMenuOpen()) << "switching it off closes it";
}

TEST_F(FUITextInputVisualsTest, ALongSingleLineScrollsToKeepTheCaretOnTheClipEdge)
{
	UVessaWidget* Clip = AddWidget(TEXT("Clip"));
	Clip->SetWidth(100.f);
	Clip->SetHeight(40.f);
	Field->SetParent(Clip);
	// The field is far wider than its 100 wide clip, so it has to slide for the caret to stay
	// visible.
	Field->SetWidth(600.f);
	Visual->SetParagraphHorizontalAlignment(EVessaUITextParagraphHorizontalAlign::Left);
	StartTree();
	Frame();
	// The caret's position is relative to the field and the field's to the clip, so their sum is
	// the caret in clip space. Y is the horizontal axis here.
	auto CaretInClip = [this]() {
		const UVessaWidget* Caret = UITextInputVisualsTests_Child(Field, TEXT("Caret"));
		return float(Field->GetRelativeLocation().Y + Caret->GetRelativeLocation().Y);
	};
	Start(TEXT("the quick brown fox jumps over the lazy dog"));
	EXPECT_NEAR(CaretInClip(), Clip->GetLocalSpaceRight(), 0.01f) << "the end of the text sits on the right edge";
	Key(TEXT("Home"));
	EXPECT_NEAR(CaretInClip(), Clip->GetLocalSpaceLeft(), 0.01f) << "back at the start on the left edge";
	Key(TEXT("Right"));
	// One step from the left edge needs no scroll to an edge, so only staying within the clip is
	// asked.
	EXPECT_GE(CaretInClip(), Clip->GetLocalSpaceLeft());
	EXPECT_LE(CaretInClip(), Clip->GetLocalSpaceRight());
}

// A multi-line text that sticks out over one edge of its clip area while leaving a gap at the
// other is pulled back by the overhang (never past the far edge), before the caret is looked at.
TEST_F(FUITextInputVisualsTest, AMultiLineTextHangingOverOneClipEdgeComesBackInside)
{
	UVessaWidget* Clip = AddWidget(TEXT("Clip"));
	Clip->SetWidth(400.f);
	Clip->SetHeight(40.f);
	Field->SetParent(Clip);
	Field->SetHeight(30.f);
	Input->SetAllowMultiLine(true);
	StartTree();
	Frame();
	Start(TEXT("abc"));
	// Gives the field's top or bottom edge in clip space, where Z is the vertical axis.
	auto Edge = [this](bool bTop) {
		return float(Field->GetRelativeLocation().Z) + (bTop ? Field->GetLocalSpaceTop() : Field->GetLocalSpaceBottom());
	};
	struct FCase
	{
		const TCHAR* Name;
		float Moved;
		bool bLandsOnTop;
	};
	const FCase Cases[] = {
		{TEXT("hanging below the bottom"), -25.f, false},
		{TEXT("hanging above the top"), 25.f, true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Name));
		// Each case starts from the centred position, so the result of the one before cannot carry
		// over.
		Field->SetAnchoredPosition(FVector2D(0.f, 0.f));
		Key(TEXT("End"));
		ASSERT_NEAR(Edge(true), Clip->GetLocalSpaceTop() - 5.f, 0.01f) << "a 30 high text sits in the middle of a 40 high clip";
		// Centred, the field has 5 free on both sides. Moved by -25, its bottom hangs 20 below the
		// clip while the top leaves a gap of 30, so it comes back up by 20. Moving by 25 mirrors
		// this at the top.
		Field->SetAnchoredPosition(FVector2D(0.f, Case.Moved));
		// Moving the field does not scroll by itself in this test; the key press makes the input
		// look at its clip area again.
		Key(TEXT("End"));
		if (Case.bLandsOnTop)
		{
			EXPECT_NEAR(Edge(true), Clip->GetLocalSpaceTop(), 0.01f);
		}
		else
		{
			EXPECT_NEAR(Edge(false), Clip->GetLocalSpaceBottom(), 0.01f);
		}
	}
}
