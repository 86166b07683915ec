/*
 * Feeds hand-built pointer events to a text input and checks the caret, selection and context menu
 * that result. The fixture turns a character index into a world point on the text; the tests pass
 * such events straight to the input's handlers in press, drag, lift order and read a selection
 * back by copying it to the clipboard.
 */
#include "Event/VessaPointerEventData.h"
#include "UITextInputTestTypes.h"

#include <gtest/gtest.h>

namespace
{
class FUITextInputPointerTest : public FTextInputWorld
{
protected:
	// A mouse event whose point lies on the caret stop of the character index.
	UVessaPointerEventData* At(int32 CharIndex, EVessaUIMouseButtonType Button = EVessaUIMouseButtonType::Left)
	{
		// The visual is asked by caret slot, so the character index is converted first. The slot's
		// X and Y then become the field's local Y and Z, with local X left at 0.
		int32 Slot = Input->CharToCaretIndex(CharIndex);
		FVector2f Local(0.f, 0.f);
		int32 Line = 0;
		Visual->GetCaretAtCharacterIndex(Slot, Local, Line);
		UVessaPointerEventData* Data = Pointer();
		Data->MouseButtonType = Button;
		Data->WorldPoint = Field->GetWorldTransform().TransformPosition(FVector(0.0, Local.X, Local.Y));
		return Data;
	}
};
}

TEST_F(FUITextInputPointerTest, PressAndDragSelectFromThePressToThePointer)
{
	Start(TEXT("hello world"));
	UVessaPointerEventData* Press = At(2);
	Input->OnPointerDown_Implementation(Press);
	EXPECT_EQ(Caret(), 2);
	Input->OnPointerBeginDrag_Implementation(Press);
	Input->OnPointerDrag_Implementation(At(7));
	Input->OnPointerEndDrag_Implementation(At(7));
	Key(TEXT("C"), 4);
	// Index 2 up to, but not including, 7 of "hello world" is five characters.
	EXPECT_EQ(Clipboard(), TEXT("llo w"));

	// A double click selects the word under the pointer.
	Input->OnPointerDoubleClick_Implementation(At(9));
	Key(TEXT("C"), 4);
	EXPECT_EQ(Clipboard(), TEXT("world"));
}

TEST_F(FUITextInputPointerTest, ARightClickActivatesAndOpensTheMenuAtThePress)
{
	Input->SetTextWithoutNotify(TEXT("abc"));
	UVessaPointerEventData* Right = At(1, EVessaUIMouseButtonType::Right);
	Input->OnPointerDown_Implementation(Right);
	Input->OnPointerUp_Implementation(Right);
	Input->OnPointerClick_Implementation(Right);
	EXPECT_TRUE(Input->IsInputActive());
	ASSERT_TRUE(Input->IsContextMenuOpen());
	EXPECT_TRUE(Input->ContextMenuRoot->GetWorldLocation().Equals(Right->WorldPoint, 1e-3));
}

TEST_F(FUITextInputPointerTest, AHeldPressOpensTheMenuUnlessADragStarts)
{
	Start(TEXT("abc"));
	Input->OnPointerDown_Implementation(At(1));
	// 0.3 s is short of the hold time; the second frame brings the press to 0.6 s.
	Frame(0.3f);
	EXPECT_FALSE(Input->IsContextMenuOpen());
	Frame(0.3f);
	EXPECT_TRUE(Input->IsContextMenuOpen()) << "0.5 s held";

	Input->HideContextMenu();
	UVessaPointerEventData* Press = At(1);
	Input->OnPointerDown_Implementation(Press);
	Input->OnPointerBeginDrag_Implementation(Press);
	Frame(0.3f);
	Frame(0.3f);
	EXPECT_FALSE(Input->IsContextMenuOpen());
}
