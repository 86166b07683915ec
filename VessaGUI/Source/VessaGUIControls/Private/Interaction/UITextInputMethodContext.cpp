#include "Interaction/UITextInputMethodContext.h"

#include "Core/VessaWidget.h"
#include "Interaction/UITextInput.h"
#include "Visuals/VessaText.h"

namespace
{
bool UITextInputMethodContext_IsHigh(TCHAR C) { return C >= 0xD800 && C <= 0xDBFF; }
bool UITextInputMethodContext_IsLow(TCHAR C) { return C >= 0xDC00 && C <= 0xDFFF; }

// An index between the halves of a pair moves to after the pair.
int32 UITextInputMethodContext_SafeIndex(const FString& Text, int32 Index)
{
	Index = FMath::Clamp(Index, 0, Text.Len());
	if (Index > 0 && Index < Text.Len() && UITextInputMethodContext_IsHigh(Text[Index - 1]) && UITextInputMethodContext_IsLow(Text[Index]))
	{
		++Index;
	}
	return Index;
}
} // namespace

// Input-method context ---------------------------------------------------------------------

bool FUITextInputMethodContext::IsReadOnly()
{
	return !Owner || Owner->GetReadOnly();
}

uint32 FUITextInputMethodContext::GetTextLength()
{
	return Owner ? uint32(Owner->Text.Len()) : 0u;
}

void FUITextInputMethodContext::GetSelectionRange(uint32& BeginIndex, uint32& Length, ECaretPosition& CaretPosition)
{
	BeginIndex = 0;
	Length = 0;
	CaretPosition = ECaretPosition::Ending;
	if (!Owner)
	{
		return;
	}
	const int32 Caret = Owner->CaretToCharIndex(Owner->GetCaretStop());
	const int32 Anchor = Owner->CaretToCharIndex(Owner->GetAnchorStop());
	BeginIndex = uint32(FMath::Min(Caret, Anchor));
	Length = uint32(FMath::Abs(Caret - Anchor));
	CaretPosition = Caret >= Anchor ? ECaretPosition::Ending : ECaretPosition::Beginning;
}

void FUITextInputMethodContext::SetSelectionRange(const uint32 BeginIndex, const uint32 Length, const ECaretPosition CaretPosition)
{
	if (!Owner)
	{
		return;
	}
	const int32 TextLength = Owner->Text.Len();
	const int32 Begin = FMath::Clamp(int32(FMath::Min<uint32>(BeginIndex, uint32(TextLength))), 0, TextLength);
	const int32 End = FMath::Clamp(int32(FMath::Min<int64>(int64(Begin) + int64(Length), int64(TextLength))), Begin, TextLength);
	const int32 AnchorStop = Owner->CharToCaretIndex(CaretPosition == ECaretPosition::Ending ? Begin : End);
	const int32 CaretStop = Owner->CharToCaretIndex(CaretPosition == ECaretPosition::Ending ? End : Begin);
	Owner->SetStopsQuietly(AnchorStop, CaretStop);
}

void FUITextInputMethodContext::GetTextInRange(const uint32 BeginIndex, const uint32 Length, FString& OutString)
{
	OutString.Reset();
	if (!Owner)
	{
		return;
	}
	const FString& Text = Owner->Text;
	const int32 Begin = int32(FMath::Min<uint32>(BeginIndex, uint32(Text.Len())));
	const int32 Count = int32(FMath::Min<int64>(int64(Length), int64(Text.Len() - Begin)));
	OutString = Text.Mid(Begin, Count);
}

void FUITextInputMethodContext::SetTextInRange(const uint32 BeginIndex, const uint32 Length, const FString& InString)
{
	if (!Owner || Owner->GetReadOnly())
	{
		return;
	}
	const int32 TextLength = Owner->Text.Len();
	const int32 Begin = int32(FMath::Min<uint32>(BeginIndex, uint32(TextLength)));
	const int32 Count = int32(FMath::Min<int64>(int64(Length), int64(TextLength - Begin)));
	if (!(bComposing && bCompositionUndoRecorded))
	{
		Owner->PushUndoState();
	}
	bCompositionUndoRecorded = bComposing;
	FString Candidate = Owner->Text;
	Candidate.RemoveAt(Begin, Count);
	const FString Accepted = Owner->FilterInsertion(InString, Candidate, Begin);
	Owner->Text = Candidate;
	Owner->SetStopsQuietly(Owner->CharToCaretIndex(Begin + Accepted.Len()), Owner->CharToCaretIndex(Begin + Accepted.Len()));
	Owner->RefreshAfterEdit(!bComposing);
}

int32 FUITextInputMethodContext::GetCharacterIndexFromPoint(const FVector2D& Point)
{
	(void)Point;
	// Without a game viewport to deproject through, the point meets no plane: the caret answers.
	return Owner ? FMath::Clamp(Owner->CaretToCharIndex(Owner->GetCaretStop()), 0, Owner->Text.Len()) : 0;
}

bool FUITextInputMethodContext::GetTextBounds(const uint32 BeginIndex, const uint32 Length, FVector2D& Position, FVector2D& Size)
{
	(void)BeginIndex;
	(void)Length;
	GetScreenBounds(Position, Size);
	return false;
}

void FUITextInputMethodContext::GetScreenBounds(FVector2D& Position, FVector2D& Size)
{
	// Nothing projects without a game viewport's scene view.
	Position = FVector2D(0.0, 0.0);
	Size = FVector2D(0.0, 0.0);
}

TSharedPtr<SWindow> FUITextInputMethodContext::GetWindow()
{
	return nullptr;
}

void FUITextInputMethodContext::BeginComposition()
{
	bComposing = true;
	// Each composition records its own undo state.
	bCompositionUndoRecorded = false;
	if (Owner)
	{
		TextBeforeComposition = Owner->Text;
		Owner->ClearCompositionVisuals();
	}
}

void FUITextInputMethodContext::UpdateCompositionRange(const int32 InBeginIndex, const uint32 InLength)
{
	if (Owner)
	{
		Owner->SetCompositionRange(InBeginIndex, int32(FMath::Min<uint32>(InLength, uint32(0x7fffffff))));
	}
}

void FUITextInputMethodContext::EndComposition()
{
	EndCompositionFor(true);
}

void FUITextInputMethodContext::EndCompositionFor(bool bNotify)
{
	const bool bWasComposing = bComposing;
	bComposing = false;
	if (!Owner)
	{
		return;
	}
	Owner->ClearCompositionVisuals();
	if (bWasComposing && bNotify && Owner->Text != TextBeforeComposition)
	{
		Owner->RefreshAfterEdit(true);
	}
}

// Virtual keyboard entry -------------------------------------------------------------------

void FUIVirtualKeyboardEntry::SetTextFromVirtualKeyboard(const FText& InNewText, ETextEntryType TextEntryType)
{
	if (!Owner)
	{
		return;
	}
	Owner->ApplyTextFromVirtualKeyboard(InNewText.ToString());
	const EVirtualKeyboardDismissAction Action = Owner->GetVirtualKeyboardDismissAction();
	if (TextEntryType == ETextEntryType::TextEntryAccepted)
	{
		if (Action == EVirtualKeyboardDismissAction::TextChangeOnDismiss)
		{
			Owner->MarkSubmitted();
		}
		else
		{
			Owner->Submit();
		}
		Owner->DeactivateInput(true);
	}
	else if (TextEntryType == ETextEntryType::TextEntryCanceled)
	{
		if (Action != EVirtualKeyboardDismissAction::TextCommitOnDismiss)
		{
			Owner->MarkSubmitted();
		}
		Owner->DeactivateInput(true);
	}
}

void FUIVirtualKeyboardEntry::SetSelectionFromVirtualKeyboard(int InSelStart, int InSelEnd)
{
	if (Owner)
	{
		Owner->SetSelectionByCharIndices(InSelStart, InSelEnd);
	}
}

FText FUIVirtualKeyboardEntry::GetText() const
{
	return Owner ? FText::FromString(Owner->Text) : FText();
}

bool FUIVirtualKeyboardEntry::GetSelection(int& OutSelStart, int& OutSelEnd)
{
	OutSelStart = 0;
	OutSelEnd = 0;
	if (Owner)
	{
		const int32 Caret = Owner->CaretToCharIndex(Owner->GetCaretStop());
		const int32 Anchor = Owner->CaretToCharIndex(Owner->GetAnchorStop());
		OutSelStart = FMath::Min(Caret, Anchor);
		OutSelEnd = FMath::Max(Caret, Anchor);
	}
	return true;
}

FText FUIVirtualKeyboardEntry::GetHintText() const
{
	const UVessaWidget* Hint = Owner ? Owner->GetPlaceHolderActor() : nullptr;
	const UVessaText* HintText = IsValid(Hint) ? Cast<UVessaText>(Hint->GetVisual()) : nullptr;
	return HintText ? HintText->GetText() : FText();
}

EVirtualKeyboardType FUIVirtualKeyboardEntry::GetVirtualKeyboardType() const
{
	if (!Owner)
	{
		return EVirtualKeyboardType::Default;
	}
	if (Owner->GetKeyboardType() != EVirtualKeyboardType::Default)
	{
		return Owner->GetKeyboardType();
	}
	if (Owner->GetDisplayType() == EUITextInputDisplayType::Password)
	{
		return EVirtualKeyboardType::Password;
	}
	switch (Owner->GetInputType())
	{
	case EUITextInputType::DecimalNumber: return EVirtualKeyboardType::Number;
	case EUITextInputType::Password: return EVirtualKeyboardType::Password;
	default: return EVirtualKeyboardType::Default;
	}
}

FVirtualKeyboardOptions FUIVirtualKeyboardEntry::GetVirtualKeyboardOptions() const
{
	return Owner ? Owner->GetVirtualKeyboardOptions() : FVirtualKeyboardOptions();
}

bool FUIVirtualKeyboardEntry::IsMultilineEntry() const
{
	return Owner && Owner->GetAllowMultiLine();
}

// The input's side ------------------------------------------------------------------------

bool UUITextInput::IsComposing() const
{
	return TextInputMethodContext.IsValid() && TextInputMethodContext->IsComposing();
}

void UUITextInput::ApplyTextFromVirtualKeyboard(const FString& InNewText)
{
	if (bReadOnly)
	{
		return;
	}
	FString NewText = InNewText;
	if (!bAllowMultiLine)
	{
		NewText.ReplaceInline(TEXT("\n"), TEXT(""), ESearchCase::CaseSensitive);
		NewText.ReplaceInline(TEXT("\t"), TEXT(""), ESearchCase::CaseSensitive);
	}
	if (NewText == Text)
	{
		return;
	}
	int32 Prefix = 0;
	while (Prefix < Text.Len() && Prefix < NewText.Len() && Text[Prefix] == NewText[Prefix])
	{
		++Prefix;
	}
	if (Prefix > 0 && UITextInputMethodContext_IsHigh(Text[Prefix - 1]))
	{
		--Prefix;
	}
	int32 Suffix = 0;
	while (Suffix < Text.Len() - Prefix && Suffix < NewText.Len() - Prefix && Text[Text.Len() - 1 - Suffix] == NewText[NewText.Len() - 1 - Suffix])
	{
		++Suffix;
	}
	if (Suffix > 0 && UITextInputMethodContext_IsLow(Text[Text.Len() - Suffix]))
	{
		--Suffix;
	}
	const int32 Removed = Text.Len() - Prefix - Suffix;
	FString Candidate = Text;
	Candidate.RemoveAt(Prefix, Removed);
	const FString Inserted = FilterInsertion(NewText.Mid(Prefix, NewText.Len() - Prefix - Suffix), Candidate, Prefix);
	if (Inserted.IsEmpty() && Removed == 0)
	{
		return;
	}
	PushUndoState();
	Text = Candidate;
	SetCaretAndAnchor(CharToCaretIndex(Prefix + Inserted.Len()));
	RefreshAfterEdit(true);
}

void UUITextInput::SetSelectionByCharIndices(int32 InCaret, int32 InAnchor)
{
	const int32 Caret = UITextInputMethodContext_SafeIndex(Text, InCaret);
	const int32 Anchor = UITextInputMethodContext_SafeIndex(Text, InAnchor);
	SetStopsQuietly(CharToCaretIndex(Anchor), CharToCaretIndex(Caret));
	if (!bInputActive)
	{
		return;
	}
	if (IsAnyTextSelected())
	{
		ShowCaret(true);
		UpdateSelectionRects();
	}
	else
	{
		ShowCaret(false);
	}
	UpdateDisplayAndScroll();
}
