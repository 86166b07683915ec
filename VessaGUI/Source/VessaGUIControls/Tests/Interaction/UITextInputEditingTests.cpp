/*
 * Sends keys, typed characters and clipboard text to a text input and checks the text, caret, undo
 * history and displayed string. Start() sets the initial text with the caret at its end, then
 * Key() and Type() act as the user, and Input is asked for the outcome. Settings made on Input
 * last until they are changed, so tests that loop over different setups end the session and set
 * them again for each case. Positions and length limits count UTF-16 units, which is why many
 * cases use emoji that take two.
 */
#include "UITextInputTestTypes.h"

#include <gtest/gtest.h>

namespace
{
using FUITextInputEditingTest = FTextInputWorld;

// One edit session: the field's setup, the initial text (caret at its end), a key before
// typing (none when empty) and the characters typed.
struct FUITextInputEditing_FilterCase
{
	const TCHAR* Name;
	EUITextInputType InputType;
	bool bMultiLine;
	// Zero means no limit.
	int32 MaxLength;
	const TCHAR* Initial;
	const TCHAR* KeyFirst;
	const TCHAR* Typed;
	const TCHAR* Expected;
};
}

TEST_F(FUITextInputEditingTest, TypingKeepsOnlyWhatTheInputTypeAndLengthAllow)
{
	// Typed characters are judged one by one, and a refused one does not stop those after it: ".7"
	// typed after "1.5" loses the point but keeps the 7, giving "1.57". A surrogate pair is taken
	// or refused as a whole: after "abcd" it needs a limit of 6, and with 5 nothing is added.
	const FUITextInputEditing_FilterCase Cases[] = {
		{TEXT("set text drops a minus inside"), EUITextInputType::IntegerNumber, false, 0, TEXT("12-3"), TEXT(""), TEXT(""), TEXT("123")},
		{TEXT("minus at the start"), EUITextInputType::IntegerNumber, false, 0, TEXT("123"), TEXT("Home"), TEXT("-"), TEXT("-123")},
		{TEXT("second minus"), EUITextInputType::IntegerNumber, false, 0, TEXT("-123"), TEXT("Home"), TEXT("-"), TEXT("-123")},
		{TEXT("digit before the minus"), EUITextInputType::IntegerNumber, false, 0, TEXT("-123"), TEXT("Home"), TEXT("5"), TEXT("-123")},
		{TEXT("letters in a number"), EUITextInputType::IntegerNumber, false, 0, TEXT("1"), TEXT(""), TEXT("a2.b"), TEXT("12")},
		{TEXT("second point"), EUITextInputType::DecimalNumber, false, 0, TEXT("1.5"), TEXT(""), TEXT(".7"), TEXT("1.57")},
		{TEXT("point after a minus at the start"), EUITextInputType::DecimalNumber, false, 0, TEXT("-1"), TEXT("Home"), TEXT("."), TEXT("-1")},
		{TEXT("email double point"), EUITextInputType::EmailAddress, false, 0, TEXT("a."), TEXT(""), TEXT(".b"), TEXT("a.b")},
		{TEXT("email second at-sign"), EUITextInputType::EmailAddress, false, 0, TEXT("a@b"), TEXT(""), TEXT("@c"), TEXT("a@bc")},
		{TEXT("email specials"), EUITextInputType::EmailAddress, false, 0, TEXT(""), TEXT(""), TEXT("a+b_c~d e"), TEXT("a+b_c~de")},
		{TEXT("alphanumeric"), EUITextInputType::Alphanumeric, false, 0, TEXT(""), TEXT(""), TEXT("a-b_1 \u00e9"), TEXT("ab1")},
		{TEXT("control units and DEL"), EUITextInputType::Standard, false, 0, TEXT(""), TEXT(""), TEXT("a\u007f\u0001\nb"), TEXT("ab")},
		{TEXT("line feed in multi-line"), EUITextInputType::Standard, true, 0, TEXT(""), TEXT(""), TEXT("a\nb"), TEXT("a\nb")},
		{TEXT("length limit"), EUITextInputType::Standard, false, 5, TEXT("abcd"), TEXT(""), TEXT("xyz"), TEXT("abcdx")},
		{TEXT("limit never splits a pair"), EUITextInputType::Standard, false, 5, TEXT("abcd"), TEXT(""), TEXT("\U0001F600"), TEXT("abcd")},
		{TEXT("pair within the limit"), EUITextInputType::Standard, false, 6, TEXT("abcd"), TEXT(""), TEXT("\U0001F600"), TEXT("abcd\U0001F600")},
		{TEXT("single-line set text drops LF and tab"), EUITextInputType::Standard, false, 0, TEXT("a\nb\tc"), TEXT(""), TEXT(""), TEXT("abc")},
	};
	for (const FUITextInputEditing_FilterCase& Case : Cases)
	{
		Input->DeactivateInput(false);
		Input->SetInputType(Case.InputType);
		Input->SetAllowMultiLine(Case.bMultiLine);
		Input->SetMaxLength(Case.MaxLength);
		Input->SetTextWithoutNotify(TEXT(""));
		Start(Case.Initial);
		// An empty KeyFirst points at its terminator, so no key is sent and typing starts at the
		// end of the text.
		if (*Case.KeyFirst)
		{
			Key(Case.KeyFirst);
		}
		Type(Case.Typed);
		EXPECT_EQ(Input->GetText(), FString(Case.Expected)) << TCHAR_TO_UTF8(Case.Name);
	}
}

TEST_F(FUITextInputEditingTest, PasteFiltersLimitsAndFlattensLineBreaks)
{
	Input->SetMaxLength(5);
	Start(TEXT("abcd"));
	FPlatformApplicationMisc::ClipboardCopy(TEXT("xyz"));
	Key(TEXT("V"), Ctrl);
	EXPECT_EQ(Input->GetText(), TEXT("abcdx"));

	Input->SetMaxLength(0);
	Start(TEXT(""));
	// The CR LF pair and the lone CR become one space each, so six units turn into five.
	FPlatformApplicationMisc::ClipboardCopy(TEXT("a\r\nb\rc"));
	Key(TEXT("V"), Ctrl);
	EXPECT_EQ(Input->GetText(), TEXT("a b c")) << "single-line: the pair is one space";

	Input->DeactivateInput(false);
	Input->SetAllowMultiLine(true);
	Start(TEXT(""));
	FPlatformApplicationMisc::ClipboardCopy(TEXT("a\r\nb"));
	Key(TEXT("V"), Ctrl);
	EXPECT_EQ(Input->GetText(), TEXT("a\nb"));

	// A paste the filter rejects whole still takes the selection away.
	Input->DeactivateInput(false);
	Input->SetAllowMultiLine(false);
	Input->SetInputType(EUITextInputType::IntegerNumber);
	Start(TEXT("123"));
	// The whole text is selected and "abc" holds nothing an integer field accepts, so the paste
	// comes down to deleting the selection.
	Input->SelectAll();
	FPlatformApplicationMisc::ClipboardCopy(TEXT("abc"));
	Key(TEXT("V"), Ctrl);
	EXPECT_EQ(Input->GetText(), TEXT(""));
}

TEST_F(FUITextInputEditingTest, BackSpaceTakesWholeEmojiButOnlyTheLastMark)
{
	struct FCase
	{
		const TCHAR* Name;
		const TCHAR* Initial;
		const TCHAR* Expected;
	};
	// One BackSpace removes a complete emoji sequence, however long: the family is three pairs and
	// two joiners, eight units. A letter with a combining accent loses just the accent, and the
	// keycap row shows that the "x" before the sequence stays.
	const FCase Cases[] = {
		{TEXT("flag"), TEXT("\U0001F1EB\U0001F1F7"), TEXT("")},
		{TEXT("combining accent"), TEXT("e\u0301"), TEXT("e")},
		{TEXT("ZWJ family"), TEXT("\U0001F468\u200D\U0001F469\u200D\U0001F467"), TEXT("")},
		{TEXT("keycap"), TEXT("x1\uFE0F\u20E3"), TEXT("x")},
		{TEXT("skin tone"), TEXT("\U0001F44B\U0001F3FD"), TEXT("")},
		{TEXT("CR LF"), TEXT("a\r\n"), TEXT("a")},
		{TEXT("surrogate pair"), TEXT("ab\U0001F600"), TEXT("ab")},
	};
	// The CR LF row needs this, since a single-line field drops the line feed when its text is
	// set.
	Input->SetAllowMultiLine(true);
	for (const FCase& Case : Cases)
	{
		Start(Case.Initial);
		Key(TEXT("End"));
		Key(TEXT("BackSpace"));
		EXPECT_EQ(Input->GetText(), FString(Case.Expected)) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_EQ(Caret(), Input->GetText().Len()) << TCHAR_TO_UTF8(Case.Name);
	}

	// Delete takes the whole cluster after the caret.
	Start(TEXT("e\u0301x"));
	Key(TEXT("Home"));
	Key(TEXT("Delete"));
	EXPECT_EQ(Input->GetText(), TEXT("x"));
}

TEST_F(FUITextInputEditingTest, WordMovesStopAtWordEdgesWithUnderscoresInWords)
{
	// "foo_bar" covers 0 to 7, the two spaces 7 to 9 and "baz" 9 to 12. Moving left stops at word
	// starts, 9 and 0; moving right stops at word ends, 7 and 12.
	Start(TEXT("foo_bar  baz"));
	Key(TEXT("End"));
	Key(TEXT("Left"), Ctrl);
	EXPECT_EQ(Caret(), 9);
	Key(TEXT("Left"), Ctrl);
	EXPECT_EQ(Caret(), 0) << "the underscore belongs to the word";
	Key(TEXT("Right"), Ctrl);
	EXPECT_EQ(Caret(), 7);
	// Extends the selection from 7 to 12, so the cut below takes the two spaces along with the
	// word.
	Key(TEXT("Right"), Ctrl | Shift);
	EXPECT_EQ(Caret(), 12);
	ASSERT_TRUE(Input->IsAnyTextSelected());
	Key(TEXT("X"), Ctrl);
	EXPECT_EQ(Input->GetText(), TEXT("foo_bar"));
	EXPECT_EQ(Clipboard(), TEXT("  baz"));
}

TEST_F(FUITextInputEditingTest, DoubleClickWordSelectionTakesTheRunOfItsClass)
{
	struct FCase
	{
		int32 CaretAt;
		const TCHAR* Selected;
	};
	// "ab" covers 0 to 2, the spaces 2 to 5 and "cd" 5 to 7. At 5, between two runs, the run after
	// the caret is taken; at 7, the end of the text, the run before it.
	const FCase Cases[] = {{3, TEXT("   ")}, {1, TEXT("ab")}, {7, TEXT("cd")}, {5, TEXT("cd")}};
	for (const FCase& Case : Cases)
	{
		Start(TEXT("ab   cd"));
		// Puts the caret at 0 whatever the previous pass selected, so the number of Right presses
		// equals the caret position.
		Key(TEXT("Home"));
		for (int32 I = 0; I < Case.CaretAt; ++I)
		{
			Key(TEXT("Right"));
		}
		Input->SelectWordAtCaret();
		// The selected text is read back through the clipboard.
		Key(TEXT("C"), Ctrl);
		EXPECT_EQ(Clipboard(), FString(Case.Selected)) << "caret at " << Case.CaretAt;
	}
}

TEST_F(FUITextInputEditingTest, PageMovesCountLinesFromTheParentHeight)
{
	// Five lines of 16-pixel text under a parent about three lines high.
	Input->SetAllowMultiLine(true);
	// The page size comes from the parent's height, so three line heights make a page of three
	// lines.
	Field->GetParent()->SetHeight(3.f * Font->GetLineHeight(Visual->GetFontSize()));
	Start(TEXT("1\n2\n3\n4\n5\n6\n7"));
	Key(TEXT("Home"));
	Key(TEXT("PageDown"));
	// e = round(2 * 3 - 0.5) = 6 (ties to even), three lines a page.
	EXPECT_EQ(Input->GetCaretLine(), 3);
	// Lines count from 0, so the seven lines end at 6 and the next press has nowhere to go.
	Key(TEXT("PageDown"));
	EXPECT_EQ(Input->GetCaretLine(), 6);
	Key(TEXT("PageDown"));
	EXPECT_EQ(Input->GetCaretLine(), 6) << "stops at the last line";

	Input->DeactivateInput(false);
	Input->SetAllowMultiLine(false);
	Start(TEXT("abc"));
	Key(TEXT("PageUp"));
	EXPECT_EQ(Caret(), 0) << "single-line: the start";
}

TEST_F(FUITextInputEditingTest, UndoAndRedoStepOneEditAtATime)
{
	ListenToEvents();
	Start(TEXT(""));
	Take();
	Type(TEXT("abc"));
	// Each typed character is an edit of its own, with its own event and its own undo step, which
	// the loop below walks back.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("change:a"), TEXT("change:ab"), TEXT("change:abc")}));
	for (const TCHAR* Expected : {TEXT("ab"), TEXT("a"), TEXT("")})
	{
		EXPECT_TRUE(Input->Undo());
		EXPECT_EQ(Input->GetText(), Expected);
		EXPECT_EQ(Caret(), Input->GetText().Len());
	}
	EXPECT_FALSE(Input->Undo());
	// Both shortcuts redo: the first brings back "a", the second "ab".
	Key(TEXT("Y"), Ctrl);
	Key(TEXT("Z"), Ctrl | Shift);
	EXPECT_EQ(Input->GetText(), TEXT("ab"));
	// The redo of "c" was still pending here; typing discards it.
	Type(TEXT("x"));
	EXPECT_FALSE(Input->Redo()) << "a new edit empties the redo stack";
	Key(TEXT("Z"), Ctrl);
	EXPECT_EQ(Input->GetText(), TEXT("ab"));

	// No history length still keeps one state; setting the text forgets the history.
	Input->SetUndoHistoryLength(0);
	Input->SetText(TEXT(""));
	EXPECT_TRUE(Input->GetUndoStack().IsEmpty());
	Type(TEXT("pq"));
	// Two characters were typed but just the state before the last one is kept, so one undo gives
	// "p" and the empty text is out of reach.
	EXPECT_EQ(Input->GetUndoStack().Num(), 1);
	EXPECT_TRUE(Input->Undo());
	EXPECT_EQ(Input->GetText(), TEXT("p"));
	EXPECT_FALSE(Input->Undo());
}

TEST_F(FUITextInputEditingTest, ReadOnlyBlocksEditsButCopies)
{
	Start(TEXT("abc"));
	Type(TEXT("d"));
	Input->SetReadOnly(true);
	EXPECT_FALSE(Input->IsInputActive()) << "read-only deactivates";
	// A read-only field can be started again; selecting and copying work in it, while typing,
	// deleting, undoing and cutting leave the text as it is.
	Start(TEXT("abcd"));
	Type(TEXT("e"));
	Key(TEXT("BackSpace"));
	Key(TEXT("Z"), Ctrl);
	EXPECT_EQ(Input->GetText(), TEXT("abcd"));
	Key(TEXT("A"), Ctrl);
	Key(TEXT("C"), Ctrl);
	EXPECT_EQ(Clipboard(), TEXT("abcd"));
	Key(TEXT("X"), Ctrl);
	EXPECT_EQ(Input->GetText(), TEXT("abcd"));

	// The setters still change a read-only text.
	Input->SetText(TEXT("xyz"));
	// The limit shortens the read-only text at once.
	Input->SetMaxLength(2);
	EXPECT_EQ(Input->GetText(), TEXT("xy"));
}

TEST_F(FUITextInputEditingTest, PasswordShowsOneMaskPerUnitAndNeverCopies)
{
	Input->SetDisplayType(EUITextInputDisplayType::Password);
	// A known clipboard text makes a refused copy or cut visible: it must still be there
	// afterwards.
	FPlatformApplicationMisc::ClipboardCopy(TEXT("before"));
	Start(TEXT("a\U0001F600"));
	// The letter is one unit and the emoji two, hence three masks.
	EXPECT_EQ(Shown(), TEXT("***"));
	Key(TEXT("A"), Ctrl);
	Key(TEXT("C"), Ctrl);
	Key(TEXT("X"), Ctrl);
	EXPECT_EQ(Clipboard(), TEXT("before"));
	EXPECT_EQ(Input->GetText(), TEXT("a\U0001F600"));

	// However the caret walks the masks, typing never lands inside the pair.
	Key(TEXT("End"));
	for (int32 Step = 0; Step < 3; ++Step)
	{
		Key(TEXT("Left"));
		const int32 At = Caret();
		// The emoji takes units 1 and 2, so 2 is the one position inside the pair and is left out
		// of the accepted ones.
		EXPECT_TRUE(At == 0 || At == 1 || At == 3) << "step " << Step << " at " << At;
	}
	Key(TEXT("End"));
	Key(TEXT("Left"));
	Type(TEXT("x"));
	EXPECT_TRUE(Input->GetText().Contains(TEXT("\U0001F600"), ESearchCase::CaseSensitive));
	EXPECT_EQ(Shown(), TEXT("****"));

	Input->SetPasswordChar(TEXT("#"));
	EXPECT_EQ(Shown(), TEXT("####"));
	// A string of two characters is refused and the earlier mask stays in use.
	Input->SetPasswordChar(TEXT("ab"));
	EXPECT_EQ(Shown(), TEXT("####")) << "only one character masks";
}

TEST_F(FUITextInputEditingTest, MaxLengthCutsBeforeAPairAndForgetsTheHistory)
{
	Start(TEXT("ab"));
	Type(TEXT("\U0001F600c"));
	// Makes sure there is history to lose, or the later check for an empty stack would prove
	// nothing.
	ASSERT_FALSE(Input->GetUndoStack().IsEmpty());
	// The text is five units long, with the emoji at 2 and 3. A cut at 3 would split it, so the
	// text ends at 2, one below the limit.
	Input->SetMaxLength(3);
	EXPECT_EQ(Input->GetText(), TEXT("ab"));
	EXPECT_TRUE(Input->GetUndoStack().IsEmpty());
	EXPECT_LE(Caret(), 2);
	// A negative limit is stored as 0, which means no limit.
	Input->SetMaxLength(-4);
	EXPECT_EQ(Input->GetMaxLength(), 0);
}

TEST_F(FUITextInputEditingTest, TypingInsideReplacesTheSelectionAsOneUndoStep)
{
	Start(TEXT("hello world"));
	Key(TEXT("Home"));
	// Five steps with Shift select "hello", which the "J" then replaces.
	for (int32 I = 0; I < 5; ++I)
	{
		Key(TEXT("Right"), Shift);
	}
	Type(TEXT("J"));
	EXPECT_EQ(Input->GetText(), TEXT("J world"));
	EXPECT_EQ(Caret(), 1);
	EXPECT_FALSE(Input->IsAnyTextSelected());
	// A single undo takes back both the removal of the word and the typed letter.
	EXPECT_TRUE(Input->Undo());
	EXPECT_EQ(Input->GetText(), TEXT("hello world"));
}

// The field shows what it holds to the letter: an edit that only changes a letter's case, or
// an undo of one, reaches the text visual too.
TEST_F(FUITextInputEditingTest, AnEditThatOnlyChangesCaseIsShown)
{
	Start(TEXT("abc"));
	Key(TEXT("Home"));
	Key(TEXT("Right"));
	Key(TEXT("Right"), Shift);
	Type(TEXT("B"));
	// The equality operator of FString ignores case and would accept "abc" here, so the comparison
	// asks for case explicitly.
	EXPECT_TRUE(Input->GetText().Equals(TEXT("aBc"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Shown().Equals(TEXT("aBc"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Input->Undo());
	EXPECT_TRUE(Shown().Equals(TEXT("abc"), ESearchCase::CaseSensitive));
}

// A host may send a key and then its character for one press; each press types once.
TEST_F(FUITextInputEditingTest, AKeyAndItsCharacterTypeOnce)
{
	Start(TEXT(""));
	Key(TEXT("SpaceBar"));
	Type(TEXT(" "));
	EXPECT_EQ(Input->GetText(), TEXT(" "));
	// A second press must type again: dropping the duplicate applies to one press and not to later
	// ones.
	Key(TEXT("SpaceBar"));
	Type(TEXT(" "));
	EXPECT_EQ(Input->GetText(), TEXT("  "));
	Key(TEXT("A"));
	Type(TEXT("a"));
	EXPECT_EQ(Input->GetText(), TEXT("  a"));
}

TEST_F(FUITextInputEditingTest, TheFirstKeyThenItsCharacterTypesOnce)
{
	Start(TEXT(""));
	// A letter is the first key here, before any character has arrived; the second pair repeats
	// the check after one has.
	Key(TEXT("A"));
	Type(TEXT("a"));
	EXPECT_EQ(Input->GetText(), TEXT("a"));
	Key(TEXT("B"));
	Type(TEXT("b"));
	EXPECT_EQ(Input->GetText(), TEXT("ab"));
}

TEST_F(FUITextInputEditingTest, AHostWithKeysOnlyTypesFromTheFallbackTable)
{
	struct FCase
	{
		const TCHAR* Key;
		uint8 Bits;
		const TCHAR* Typed;
	};
	// No characters are sent, so the text comes from the key and its modifiers alone. Shift picks
	// the other symbol on a key, such as "@" on Two, while a Ctrl combination and a function key
	// type nothing.
	const FCase Cases[] = {{TEXT("A"), 0, TEXT("a")}, {TEXT("A"), Shift, TEXT("A")}, {TEXT("SpaceBar"), 0, TEXT(" ")},
		{TEXT("Two"), Shift, TEXT("@")}, {TEXT("NumPadSeven"), 0, TEXT("7")}, {TEXT("Slash"), Shift, TEXT("?")},
		{TEXT("Hyphen"), Shift, TEXT("_")}, {TEXT("Apostrophe"), 0, TEXT("'")}, {TEXT("Q"), Ctrl, TEXT("")},
		{TEXT("F5"), 0, TEXT("")}};
	Start(TEXT(""));
	// The text is not reset between rows, so the expected string grows along with it and ends as
	// aA @7?_' after the last one.
	FString Expected;
	for (const FCase& Case : Cases)
	{
		Key(Case.Key, Case.Bits);
		Expected += Case.Typed;
		EXPECT_EQ(Input->GetText(), Expected) << TCHAR_TO_UTF8(Case.Key);
	}
}

TEST_F(FUITextInputEditingTest, EveryListenerIsToldTheValueTheEditMadeEvenWhenAnEarlierOneSetsTheText)
{
	Start(TEXT("ab"));
	TArray<FString> Heard;
	// Native listeners are called last registered first: the one that sets the text runs before
	// the one that only listens.
	Input->OnValueChangedNative.AddLambda([&Heard](const FString& Value) { Heard.Add(Value); });
	Input->OnValueChangedNative.AddLambda([this, &Heard](const FString& Value) {
		Heard.Add(Value);
		// Setting the text without notifying keeps this listener from starting another round of
		// calls, so Heard gets exactly two entries.
		Input->SetTextWithoutNotify(TEXT("zz"));
	});
	Type(TEXT("c"));
	ASSERT_EQ(Heard.Num(), 2);
	EXPECT_EQ(Heard[0], FString(TEXT("abc")));
	// The second listener runs when the field already holds "zz", yet it must receive the value of
	// the edit and not the current text.
	EXPECT_EQ(Heard[1], FString(TEXT("abc")));
	EXPECT_EQ(Input->GetText(), FString(TEXT("zz")));
}
