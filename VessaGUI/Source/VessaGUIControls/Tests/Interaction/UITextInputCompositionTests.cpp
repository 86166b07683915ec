/*
 * Drives a text input through its input method context and its virtual keyboard entry, and checks
 * the text, caret, selection and events that result. The fixture records events, so a test calls
 * Take() to drop what its setup raised and again to compare what the tested step raised. Start()
 * gives the field its initial text and opens an edit session, which DeactivateInput() ends. Text
 * put in during a composition sits between BeginComposition() and EndComposition() or a
 * deactivation, and positions count UTF-16 units.
 */
#include "Interaction/UITextInputMethodContext.h"
#include "UITextInputTestTypes.h"

#include <gtest/gtest.h>

namespace
{
class FUITextInputCompositionTest : public FTextInputWorld
{
protected:
	void SetUp() override
	{
		FTextInputWorld::SetUp();
		ListenToEvents();
	}
	// What an input method sends while a syllable is composed and then committed.
	void Compose(const TArray<FString>& Steps)
	{
		FUITextInputMethodContext& Context = *Input->GetTextInputMethodContext();
		const uint32 Begin = uint32(Caret());
		uint32 Length = 0;
		Context.BeginComposition();
		for (const FString& Step : Steps)
		{
			Context.SetTextInRange(Begin, Length, Step);
			Length = uint32(Step.Len());
			Context.UpdateCompositionRange(int32(Begin), Length);
		}
		Context.EndComposition();
	}
};
}

TEST_F(FUITextInputCompositionTest, ACompositionIsOneChangeAndOneUndoStep)
{
	Start(TEXT("x"));
	Take();
	Compose({TEXT("k"), TEXT("ka"), TEXT("\u304b")});
	EXPECT_EQ(Input->GetText(), TEXT("x\u304b"));
	// The intermediate texts "xk" and "xka" raise no event; the one change carries the committed
	// text.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("change:x\u304b")}));
	Compose({TEXT("n"), TEXT("\u3093")});
	EXPECT_EQ(Input->GetText(), TEXT("x\u304b\u3093"));
	EXPECT_TRUE(Input->Undo());
	EXPECT_EQ(Input->GetText(), TEXT("x\u304b")) << "each composition has its own undo step";
	EXPECT_TRUE(Input->Undo());
	EXPECT_EQ(Input->GetText(), TEXT("x"));

	// A composition that changes nothing says nothing.
	Take();
	Compose({TEXT("")});
	EXPECT_TRUE(Take().IsEmpty());
}

TEST_F(FUITextInputCompositionTest, KeysBelongToTheInputMethodWhileItComposes)
{
	Start(TEXT("ab"));
	FUITextInputMethodContext& Context = *Input->GetTextInputMethodContext();
	Context.BeginComposition();
	// The key counts as handled although it deletes nothing; after EndComposition() the same key
	// edits again.
	EXPECT_TRUE(Input->HandleKeyWithModifierBits(FKey(TEXT("BackSpace")), 0));
	EXPECT_EQ(Input->GetText(), TEXT("ab"));
	Context.EndComposition();
	EXPECT_TRUE(Input->HandleKeyWithModifierBits(FKey(TEXT("BackSpace")), 0));
	EXPECT_EQ(Input->GetText(), TEXT("a"));

	// Leaving mid-composition closes it.
	Context.BeginComposition();
	Context.SetTextInRange(1, 0, TEXT("q"));
	// The test does not call EndComposition() here: deactivating ends the composition and keeps
	// the "q" already put in.
	Input->DeactivateInput(false);
	EXPECT_FALSE(Context.IsComposing());
	EXPECT_EQ(Input->GetText(), TEXT("aq"));
}

TEST_F(FUITextInputCompositionTest, TheContextReadsAndSetsTheSelectionInUnits)
{
	Start(TEXT("hello"));
	FUITextInputMethodContext& Context = *Input->GetTextInputMethodContext();
	Context.SetSelectionRange(1, 3, ITextInputMethodContext::ECaretPosition::Beginning);
	uint32 Begin = 0, Length = 0;
	// Starts as the opposite of the expected value, so the check below fails if the getter leaves
	// it untouched.
	ITextInputMethodContext::ECaretPosition Position = ITextInputMethodContext::ECaretPosition::Ending;
	Context.GetSelectionRange(Begin, Length, Position);
	EXPECT_EQ(Begin, 1u);
	EXPECT_EQ(Length, 3u);
	EXPECT_EQ(Position, ITextInputMethodContext::ECaretPosition::Beginning);
	// The range covers "ell", units 1 to 3. With the caret at its beginning the caret is 1; at the
	// other end it would be 4.
	EXPECT_EQ(Caret(), 1);
	FString Part;
	// The requested length runs past the end and is cut to the units that exist, 3 and 4.
	Context.GetTextInRange(3, 100, Part);
	EXPECT_EQ(Part, TEXT("lo"));
	EXPECT_EQ(Context.GetTextLength(), 5u);
	FVector2D At, Size;
	EXPECT_FALSE(Context.GetTextBounds(0, 1, At, Size));
	Input->SetReadOnly(true);
	EXPECT_TRUE(Context.IsReadOnly());
	// The context itself refuses the write, so the text holds even if an input method does not ask
	// IsReadOnly() first.
	Context.SetTextInRange(0, 5, TEXT("no"));
	EXPECT_EQ(Input->GetText(), TEXT("hello"));
}

TEST_F(FUITextInputCompositionTest, TheOnScreenKeyboardLayoutFollowsTheInputType)
{
	struct FCase
	{
		EUITextInputType InputType;
		EUITextInputDisplayType DisplayType;
		EVirtualKeyboardType Asked;
		EVirtualKeyboardType Expected;
	};
	// With Default asked for, a password set by either property gets the password layout and a
	// decimal number gets the number layout, while integers and e-mail addresses stay on Default.
	// A layout asked for explicitly wins, as in the last row.
	const FCase Cases[] = {
		{EUITextInputType::Standard, EUITextInputDisplayType::Password, EVirtualKeyboardType::Default, EVirtualKeyboardType::Password},
		{EUITextInputType::Password, EUITextInputDisplayType::Standard, EVirtualKeyboardType::Default, EVirtualKeyboardType::Password},
		{EUITextInputType::DecimalNumber, EUITextInputDisplayType::Standard, EVirtualKeyboardType::Default, EVirtualKeyboardType::Number},
		{EUITextInputType::IntegerNumber, EUITextInputDisplayType::Standard, EVirtualKeyboardType::Default, EVirtualKeyboardType::Default},
		{EUITextInputType::EmailAddress, EUITextInputDisplayType::Standard, EVirtualKeyboardType::Default, EVirtualKeyboardType::Default},
		{EUITextInputType::IntegerNumber, EUITextInputDisplayType::Standard, EVirtualKeyboardType::Email, EVirtualKeyboardType::Email},
	};
	for (const FCase& Case : Cases)
	{
		Input->SetInputType(Case.InputType);
		Input->SetDisplayType(Case.DisplayType);
		Input->SetKeyboardType(Case.Asked);
		EXPECT_EQ(Input->GetVirtualKeyboardEntry()->GetVirtualKeyboardType(), Case.Expected)
			<< int32(Case.InputType) << " " << int32(Case.DisplayType) << " " << int32(Case.Asked);
	}
}

TEST_F(FUITextInputCompositionTest, AcceptingOrCancellingTheKeyboardSubmitsByTheDismissAction)
{
	using EEntry = IVirtualKeyboardEntry::ETextEntryType;
	struct FCase
	{
		EEntry Entry;
		EVirtualKeyboardDismissAction Action;
		TArray<FString> Events;
	};
	// Accepting submits under both commit actions, cancelling only under TextCommitOnDismiss.
	// Cancelling still keeps the new text, and an update neither submits nor ends the session.
	const FCase Cases[] = {
		{EEntry::TextEntryAccepted, EVirtualKeyboardDismissAction::TextChangeOnDismiss, {TEXT("change:abc"), TEXT("active:false")}},
		{EEntry::TextEntryAccepted, EVirtualKeyboardDismissAction::TextCommitOnAccept,
			{TEXT("change:abc"), TEXT("submit:abc"), TEXT("active:false")}},
		{EEntry::TextEntryAccepted, EVirtualKeyboardDismissAction::TextCommitOnDismiss,
			{TEXT("change:abc"), TEXT("submit:abc"), TEXT("active:false")}},
		{EEntry::TextEntryCanceled, EVirtualKeyboardDismissAction::TextCommitOnDismiss,
			{TEXT("change:abc"), TEXT("submit:abc"), TEXT("active:false")}},
		{EEntry::TextEntryCanceled, EVirtualKeyboardDismissAction::TextCommitOnAccept, {TEXT("change:abc"), TEXT("active:false")}},
		{EEntry::TextEntryUpdated, EVirtualKeyboardDismissAction::TextCommitOnDismiss, {TEXT("change:abc")}},
	};
	for (const FCase& Case : Cases)
	{
		Input->DeactivateInput(false);
		Input->SetVirtualKeyboardDismissAction(Case.Action);
		Start(TEXT("ab"));
		// Drops the events of the deactivation and of Start(), so the comparison sees just what
		// the entry raises.
		Take();
		Input->GetVirtualKeyboardEntry()->SetTextFromVirtualKeyboard(FText::FromString(TEXT("abc")), Case.Entry);
		EXPECT_EQ(Take(), Case.Events) << int32(Case.Entry) << " " << int32(Case.Action);
		EXPECT_EQ(Input->IsInputActive(), Case.Entry == EEntry::TextEntryUpdated);
	}
}

TEST_F(FUITextInputCompositionTest, KeyboardTextGoesThroughTheFilterAndKeepsPairsWhole)
{
	Input->SetInputType(EUITextInputType::IntegerNumber);
	Start(TEXT("12"));
	IVirtualKeyboardEntry& Entry = *Input->GetVirtualKeyboardEntry();
	Entry.SetTextFromVirtualKeyboard(FText::FromString(TEXT("1a2")), IVirtualKeyboardEntry::ETextEntryType::TextEntryUpdated);
	EXPECT_EQ(Input->GetText(), TEXT("12"));
	EXPECT_TRUE(Input->GetUndoStack().IsEmpty()) << "nothing changed, nothing recorded";
	// The filter removes the line feed, so the edit amounts to a 3 put between 1 and 2. The caret
	// ends behind that 3, at 2, not at the end of the text.
	Entry.SetTextFromVirtualKeyboard(FText::FromString(TEXT("1\n32")), IVirtualKeyboardEntry::ETextEntryType::TextEntryUpdated);
	EXPECT_EQ(Input->GetText(), TEXT("132"));
	EXPECT_EQ(Caret(), 2);

	Input->DeactivateInput(false);
	Input->SetInputType(EUITextInputType::Standard);
	Start(TEXT("a\U0001F600b"));
	// The units are "a" at 0, the emoji's two surrogates at 1 and 2, and "b" at 3. Position 2 lies
	// between the surrogates, so the selection must widen to 1 to 3.
	Entry.SetSelectionFromVirtualKeyboard(2, 1);
	int Start = 0, End = 0;
	EXPECT_TRUE(Entry.GetSelection(Start, End));
	EXPECT_EQ(Start, 1);
	EXPECT_EQ(End, 3) << "moved out of the pair";
	// The two emoji share their first surrogate and differ in the second, so an edit limited to
	// the differing unit would start inside the pair.
	Entry.SetTextFromVirtualKeyboard(FText::FromString(TEXT("a\U0001F601b")), IVirtualKeyboardEntry::ETextEntryType::TextEntryUpdated);
	EXPECT_EQ(Input->GetText(), TEXT("a\U0001F601b"));
}
