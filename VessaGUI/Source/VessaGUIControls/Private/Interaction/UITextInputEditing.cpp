/*
 * Turns key presses, character events and clipboard text into edits of Text, and keeps caret,
 * selection, scroll position and undo history in step with it. Positions come in two forms: stops
 * in the laid-out visual (CaretStop, AnchorStop) and unit indices into Text; CaretToCharIndex and
 * CharToCaretIndex convert between them. A user edit reads its indices, passes the filter if it
 * adds characters, records an undo state, changes Text, converts the new index back to a stop and
 * ends in RefreshAfterEdit. The undo state has to be recorded before Text changes, because it is a
 * copy of Text and the caret index.
 */
#include "Interaction/UITextInput.h"

#include "Controls/VessaTextInputCustomValidation.h"
#include "Core/VessaWidget.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/PlatformApplicationMisc.h"
#include "Internationalization/BreakIterator.h"
#include "Misc/CString.h"
#include "VessaUIInputSubsystem.h"
#include "Visuals/VessaText.h"

#include <cmath>

namespace
{
// A code point above 0xFFFF takes two units in UTF-16, a high one followed by a low one. The two
// tests here are how the rest of the code avoids splitting such a pair.
bool UITextInputEditing_IsHigh(TCHAR C) { return C >= 0xD800 && C <= 0xDBFF; }
bool UITextInputEditing_IsLow(TCHAR C) { return C >= 0xDC00 && C <= 0xDFFF; }

bool UITextInputEditing_Holds(const FString& S, TCHAR C)
{
	int32 Index = 0;
	return S.FindChar(C, Index);
}

// Every grapheme boundary of the text, 0 and the length included. One iterator serves the game
// thread; building an ICU rule iterator per keystroke would cost more than the edit.
TArray<int32> UITextInputEditing_Boundaries(const FString& S)
{
	// The result is strictly ascending and never empty: an empty text gives just 0. Callers rely
	// on that order when they stop at the first match.
	TArray<int32> Out;
	Out.Add(0);
	if (S.IsEmpty())
	{
		return Out;
	}
	static TSharedRef<IBreakIterator> Iterator = FBreakIterator::CreateCharacterBoundaryIterator();
	Iterator->SetStringRef(*S, S.Len());
	Iterator->ResetToBeginning();
	for (int32 B = Iterator->MoveToNext(); B != INDEX_NONE; B = Iterator->MoveToNext())
	{
		// Keeps the list free of duplicates and of positions past the end, whatever the iterator
		// reports.
		if (B > Out.Last() && B <= S.Len())
		{
			Out.Add(B);
		}
	}
	// The iterator is static and outlives S, so it must let go of the text before returning.
	Iterator->ClearString();
	// Closes the last cluster even if the iterator stopped short of the length.
	if (Out.Last() != S.Len())
	{
		Out.Add(S.Len());
	}
	return Out;
}

bool UITextInputEditing_IsBoundary(const FString& S, int32 Index)
{
	// Both ends, and anything beyond them, count as boundaries, which also spares running the
	// iterator for them.
	if (Index <= 0 || Index >= S.Len())
	{
		return true;
	}
	return UITextInputEditing_Boundaries(S).Contains(Index);
}

// Finds the first boundary strictly after Index, or the length when there is none, so an Index
// already on a boundary still moves on by one cluster.
int32 UITextInputEditing_NextBoundary(const FString& S, int32 Index)
{
	for (int32 B : UITextInputEditing_Boundaries(S))
	{
		if (B > Index) return B;
	}
	return S.Len();
}

// Finds the last boundary strictly before Index, or 0. The loop can break early because the
// boundaries ascend.
int32 UITextInputEditing_PreviousBoundary(const FString& S, int32 Index)
{
	int32 Found = 0;
	for (int32 B : UITextInputEditing_Boundaries(S))
	{
		if (B >= Index) break;
		Found = B;
	}
	return Found;
}

// A whole emoji sequence, keycap or flag goes at once; a letter keeps its base when only its
// last mark is taken back.
bool UITextInputEditing_RemovesWholeCluster(const FString& S, int32 From, int32 To)
{
	for (int32 I = From; I < To; ++I)
	{
		uint32 C = S[I];
		if (UITextInputEditing_IsHigh(S[I]) && I + 1 < To && UITextInputEditing_IsLow(S[I + 1]))
		{
			// Joins the pair into one code point. For D83D DE00: 0xD83D - 0xD800 is 0x3D, shifted
			// left by ten bits 0xF400, plus 0x10000 and the low part 0x200 gives 0x1F600.
			C = 0x10000 + ((C - 0xD800) << 10) + (uint32(S[I + 1]) - 0xDC00);
			++I;
		}
		// Carriage return is listed so that a CR LF pair goes as one. The others are the joiner,
		// the keycap mark, variation selectors, regional indicators, skin tones and tag
		// characters; one of them anywhere in the range is enough.
		if (C == 13 || C == 0x200D || C == 0x20E3 || (C >= 0xFE00 && C <= 0xFE0F) || (C >= 0xE0100 && C <= 0xE01EF) ||
			(C >= 0x1F1E6 && C <= 0x1F1FF) || (C >= 0x1F3FB && C <= 0x1F3FF) || (C >= 0xE0020 && C <= 0xE007F))
		{
			return true;
		}
	}
	return false;
}

// Gives the place where Backspace starts deleting, which may lie inside a cluster. An e followed
// by a combining accent with Index 2 has its boundary at 0, but the result is 1, so the letter
// stays. A thumbs-up with a skin tone takes four units, and with Index 4 the result is 0.
int32 UITextInputEditing_PreviousGraphemeStart(const FString& S, int32 Index)
{
	const int32 B = UITextInputEditing_PreviousBoundary(S, Index);
	if (UITextInputEditing_RemovesWholeCluster(S, B, Index))
	{
		return B;
	}
	// The last code point of the range only.
	if (Index >= 2 && UITextInputEditing_IsLow(S[Index - 1]) && UITextInputEditing_IsHigh(S[Index - 2]) && Index - 2 >= B)
	{
		return Index - 2;
	}
	// Never reaches back past the start of the cluster, and at Index 0 stays at 0.
	return FMath::Max(Index - 1, B);
}

EVessaTextCaretMove UITextInputEditing_VisualMove(EUITextInputCaretMove Unit)
{
	switch (Unit)
	{
	case EUITextInputCaretMove::Left: return EVessaTextCaretMove::Left;
	case EUITextInputCaretMove::Right: return EVessaTextCaretMove::Right;
	case EUITextInputCaretMove::LineUp: return EVessaTextCaretMove::Up;
	case EUITextInputCaretMove::LineDown: return EVessaTextCaretMove::Down;
	case EUITextInputCaretMove::TextStart: return EVessaTextCaretMove::Start;
	default: return EVessaTextCaretMove::End;
	}
}

// One key with the character it types alone and the one it types with Shift as the only modifier.
// The row for Two, for instance, holds 50 and 64, which are 2 and @.
struct FUITextInputEditing_FallbackRow
{
	const TCHAR* Key;
	TCHAR Plain;
	TCHAR Shifted;
};

// Characters typed from keys for hosts that send no character events.
const FUITextInputEditing_FallbackRow UITextInputEditing_FallbackRows[] = {
	{TEXT("Zero"), 48, 41}, {TEXT("One"), 49, 33}, {TEXT("Two"), 50, 64}, {TEXT("Three"), 51, 35}, {TEXT("Four"), 52, 36},
	{TEXT("Five"), 53, 37}, {TEXT("Six"), 54, 94}, {TEXT("Seven"), 55, 38}, {TEXT("Eight"), 56, 42}, {TEXT("Nine"), 57, 40},
	{TEXT("NumPadZero"), 48, 48}, {TEXT("NumPadOne"), 49, 49}, {TEXT("NumPadTwo"), 50, 50}, {TEXT("NumPadThree"), 51, 51},
	{TEXT("NumPadFour"), 52, 52}, {TEXT("NumPadFive"), 53, 53}, {TEXT("NumPadSix"), 54, 54}, {TEXT("NumPadSeven"), 55, 55},
	{TEXT("NumPadEight"), 56, 56}, {TEXT("NumPadNine"), 57, 57}, {TEXT("Multiply"), 42, 42}, {TEXT("Add"), 43, 43},
	{TEXT("Subtract"), 45, 45}, {TEXT("Decimal"), 46, 46}, {TEXT("Divide"), 47, 47}, {TEXT("Tilde"), 96, 126},
	{TEXT("Hyphen"), 45, 95}, {TEXT("Equals"), 61, 43}, {TEXT("LeftBracket"), 91, 123}, {TEXT("RightBracket"), 93, 125},
	{TEXT("Backslash"), 92, 124}, {TEXT("Semicolon"), 59, 58}, {TEXT("Apostrophe"), 39, 34}, {TEXT("Comma"), 44, 60},
	{TEXT("Period"), 46, 62}, {TEXT("Slash"), 47, 63},
};

// 0 when the key types nothing.
TCHAR UITextInputEditing_FallbackCharacter(const FKey& Key, bool bShift, bool bShiftOnly)
{
	const FString Name = Key.ToString();
	if (Name.Len() == 1 && Name[0] >= TEXT('A') && Name[0] <= TEXT('Z'))
	{
		const bool bCaps = FSlateApplication::IsInitialized() && FSlateApplication::Get().GetModifierKeys().AreCapsLocked();
		// Caps Lock and Shift cancel each other out: the key C gives C with exactly one of them
		// on, and c with both or neither.
		return bCaps != bShift ? Name[0] : TCHAR(Name[0] - TEXT('A') + TEXT('a'));
	}
	for (const FUITextInputEditing_FallbackRow& Row : UITextInputEditing_FallbackRows)
	{
		if (Key.GetFName() == FName(Row.Key))
		{
			// Shift combined with another modifier types nothing from the table, while a key
			// without Shift gives its plain character even when Alt is held.
			if (bShiftOnly) return Row.Shifted;
			return bShift ? TCHAR(0) : Row.Plain;
		}
	}
	return 0;
}
} // namespace

// Caret and character indices --------------------------------------------------------------

FString UUITextInput::GetDisplayText() const
{
	if (!IsPasswordMode())
	{
		return Text;
	}
	const TCHAR Mask = PasswordChar.IsEmpty() ? TEXT('*') : PasswordChar[0];
	// One mask character per unit of Text, not per visible character, so an index into the mask is
	// the same index into Text. An emoji of two units therefore shows as two mask characters.
	return FString::ChrN(Text.Len(), Mask);
}

UVessaText* UUITextInput::GetTextComponent() const
{
	UVessaText* Visual = TextVisual.Get();
	return IsValid(Visual) ? Visual : nullptr;
}

// Gives null while the visual reports a negative last index, that is, while it has no stops to ask
// about. Callers then use plain indices into Text or leave the geometry alone.
UVessaText* UUITextInput::GetLaidOutVisual()
{
	UVessaText* Visual = GetTextComponent();
	return Visual && Visual->GetLastCharacterIndex() >= 0 ? Visual : nullptr;
}

// Brings the visual's text in line with Text, then scrolls it inside its parent. It can be called
// repeatedly: the text is set only when it differs, and the widget is moved only when a shift is
// needed.
void UUITextInput::UpdateDisplayAndScroll()
{
	UVessaText* Visual = GetTextComponent();
	if (!Visual)
	{
		return;
	}
	// The plain text is compared where it lies: this runs several times a keystroke, and a copy
	// of a long text each time costs more than the comparison.
	if (!IsPasswordMode())
	{
		if (!Visual->GetText().ToString().Equals(Text, ESearchCase::CaseSensitive))
		{
			Visual->SetText(FText::FromString(Text));
		}
	}
	else if (FString Display = GetDisplayText(); !Visual->GetText().ToString().Equals(Display, ESearchCase::CaseSensitive))
	{
		Visual->SetText(FText::FromString(std::move(Display)));
	}
	UVessaWidget* TextWidget = Visual->GetWidget();
	UVessaWidget* ClipArea = TextWidget ? TextWidget->GetParent() : nullptr;
	if (!ClipArea || !IsValid(TextWidget->GetRenderCanvas()))
	{
		return;
	}
	// The text moves inside its parent so that the caret stays in view, and never leaves a gap
	// on the side it scrolled away from.
	const UVessaWidget* Caret = CaretWidget.Get();
	const bool bCaret = IsValid(Caret) && Caret->GetWidgetActive();
	if (!bAllowMultiLine)
	{
		// In this widget space Y runs sideways and Z upwards, while the anchored position is
		// two-dimensional with X sideways. That is why Y is read here but the shift is added to X
		// below.
		const float Offset = float(TextWidget->GetRelativeLocation().Y);
		const float Left = Offset + TextWidget->GetLocalSpaceLeft();
		const float Right = Offset + TextWidget->GetLocalSpaceRight();
		const float ClipLeft = ClipArea->GetLocalSpaceLeft();
		const float ClipRight = ClipArea->GetLocalSpaceRight();
		float Shift = 0.f;
		// Text is hidden on the left although there is room on the right. With the text from -150
		// to 40 and the clip area from -50 to 50, the shift is min(100, 10) = 10: the gap on the
		// right closes and none opens on the left.
		if (Left < ClipLeft && Right < ClipRight)
		{
			Shift = FMath::Min(ClipLeft - Left, ClipRight - Right);
		}
		else if (Right > ClipRight && Left > ClipLeft)
		{
			Shift = -FMath::Min(Right - ClipRight, Left - ClipLeft);
		}
		if (bCaret)
		{
			// The caret's location is taken as relative to the text, so the text's offset and the
			// shift decided so far are added to compare it with the clip area.
			const float CaretX = Offset + Shift + float(Caret->GetRelativeLocation().Y);
			if (CaretX < ClipLeft)
			{
				Shift += ClipLeft - CaretX;
			}
			else if (CaretX > ClipRight && Right - Left > ClipRight - ClipLeft)
			{
				Shift += ClipRight - CaretX;
			}
		}
		if (Shift != 0.f)
		{
			TextWidget->SetHorizontalAnchoredPosition(float(TextWidget->GetAnchoredPosition().X) + Shift);
		}
		return;
	}
	const float Offset = float(TextWidget->GetRelativeLocation().Z);
	const float Bottom = Offset + TextWidget->GetLocalSpaceBottom();
	const float Top = Offset + TextWidget->GetLocalSpaceTop();
	const float ClipBottom = ClipArea->GetLocalSpaceBottom();
	const float ClipTop = ClipArea->GetLocalSpaceTop();
	float Shift = 0.f;
	if (Bottom < ClipBottom && Top < ClipTop)
	{
		Shift = FMath::Min(ClipBottom - Bottom, ClipTop - Top);
	}
	else if (Top > ClipTop && Bottom > ClipBottom)
	{
		Shift = -FMath::Min(Top - ClipTop, Bottom - ClipBottom);
	}
	if (bCaret)
	{
		UVessaUIFontData_BaseObject* Font = Visual->GetFont();
		const float HalfLine = Font ? 0.5f * Font->GetLineHeight(Visual->GetFontSize()) : 0.5f * Visual->GetFontSize();
		const float CaretY = Offset + Shift + float(Caret->GetRelativeLocation().Z);
		// The caret's Z is taken as the middle of its line, and half a line is added on either
		// side so that the whole line comes into view. With a middle at 45, half a line of 10 and
		// the clip top at 50, the shift changes by -5.
		if (CaretY - HalfLine < ClipBottom)
		{
			Shift += ClipBottom - (CaretY - HalfLine);
		}
		else if (CaretY + HalfLine > ClipTop && Top - Bottom > ClipTop - ClipBottom)
		{
			Shift += ClipTop - (CaretY + HalfLine);
		}
	}
	if (Shift != 0.f)
	{
		const FVector2D Anchored = TextWidget->GetAnchoredPosition();
		TextWidget->SetAnchoredPosition(FVector2D(Anchored.X, Anchored.Y + Shift));
	}
}

int32 UUITextInput::CaretToCharIndex(int32 Stop)
{
	// The visual maps stops for the text it holds, so it has to hold the current Text before it is
	// asked. A conversion may therefore set the visual's text and scroll it.
	UpdateDisplayAndScroll();
	UVessaText* Visual = GetLaidOutVisual();
	if (!Visual)
	{
		// Without a layout a stop is treated as an index into Text, clamped so that callers can
		// use it directly.
		return FMath::Clamp(Stop, 0, Text.Len());
	}
	int32 Index = FMath::Clamp(Visual->CharacterIndexToSourceIndex(Stop), 0, Text.Len());
	// The mask has a stop per unit; the caret must not land inside a pair or a cluster.
	if (IsPasswordMode() && !UITextInputEditing_IsBoundary(Text, Index))
	{
		// Rounds forward. With one two-unit emoji as the password, stop 1 would fall between its
		// halves and becomes index 2.
		Index = UITextInputEditing_NextBoundary(Text, Index);
	}
	return Index;
}

int32 UUITextInput::CharToCaretIndex(int32 Index)
{
	Index = FMath::Clamp(Index, 0, Text.Len());
	UpdateDisplayAndScroll();
	UVessaText* Visual = GetTextComponent();
	if (!Visual)
	{
		return Index;
	}
	if (UVessaWidget* Widget = Visual->GetWidget())
	{
		// Callers convert right after changing Text, so the layout is rebuilt at once; otherwise
		// the stops could still be those of the previous text.
		UVessaWidget::RebuildLayoutImmediately(Widget);
	}
	return FMath::Max(Visual->SourceIndexToCharacterIndex(Index), 0);
}

// Collapses the selection onto one stop and looks up its line and position. Without a layout the
// line is 0 and the earlier CaretPosition is kept.
void UUITextInput::SetCaretAndAnchor(int32 Stop)
{
	CaretStop = FMath::Max(Stop, 0);
	CaretLine = 0;
	if (UVessaText* Visual = GetLaidOutVisual())
	{
		Visual->GetCaretAtCharacterIndex(CaretStop, CaretPosition, CaretLine);
	}
	AnchorStop = CaretStop;
	AnchorLine = CaretLine;
}

// Sets both ends without drawing anything. The first pass is there only to find the anchor's line;
// the second leaves the caret's own line and position in place, after which the anchor is put
// back.
void UUITextInput::SetStopsQuietly(int32 InAnchorStop, int32 InCaretStop)
{
	SetCaretAndAnchor(InAnchorStop);
	const int32 Anchor = CaretStop;
	const int32 AnchorLineHere = CaretLine;
	SetCaretAndAnchor(InCaretStop);
	AnchorStop = Anchor;
	AnchorLine = AnchorLineHere;
}

void UUITextInput::SetSelectionStops(int32 InAnchorStop, int32 InCaretStop)
{
	SetStopsQuietly(InAnchorStop, InCaretStop);
	if (IsAnyTextSelected())
	{
		ShowCaret(true);
		UpdateSelectionRects();
	}
	else
	{
		ShowCaret(false);
	}
}

void UUITextInput::ShowCaret(bool bKeepSelection)
{
	UpdateCaretPosition(!bKeepSelection);
}

void UUITextInput::UpdateSelectionRects()
{
	SelectionRects.Reset();
	UVessaText* Visual = GetLaidOutVisual();
	if (!Visual || CaretStop == AnchorStop)
	{
		return;
	}
	// The range is ordered first, since the caret lies before the anchor when the selection was
	// made backwards.
	Visual->GetCharacterRangeBounds(FMath::Min(CaretStop, AnchorStop), FMath::Max(CaretStop, AnchorStop), SelectionRects);
	UpdateSelectionMasks();
}

void UUITextInput::ClearSelectionRects()
{
	ClearSelectionMasks();
}

void UUITextInput::UpdatePlaceHolder()
{
	if (UVessaWidget* Widget = PlaceHolder.Get(); IsValid(Widget))
	{
		// An empty input loses its placeholder as soon as it becomes active, not at the first
		// character.
		Widget->SetWidgetActive(!bInputActive && Text.IsEmpty());
	}
}

// Filtering ------------------------------------------------------------------------------

bool UUITextInput::IsCharacterAllowed(TCHAR Unit, const FString& Candidate, int32 InsertIndex)
{
	// Candidate is the text as it would stand without the selection and without Unit, and
	// InsertIndex is where Unit would go. The delete character is refused for all input types.
	if (Unit == 127)
	{
		return false;
	}
	// Of the control characters only tab passes, and line feed in multi-line mode. A carriage
	// return is refused in either mode.
	if (Unit < 32 && Unit != 9 && !(bAllowMultiLine && Unit == 10))
	{
		return false;
	}
	const bool bDigit = Unit >= TEXT('0') && Unit <= TEXT('9');
	const bool bLetter = (Unit >= TEXT('A') && Unit <= TEXT('Z')) || (Unit >= TEXT('a') && Unit <= TEXT('z'));
	switch (InputType)
	{
	case EUITextInputType::IntegerNumber:
	case EUITextInputType::DecimalNumber:
	{
		const bool bHasMinus = UITextInputEditing_Holds(Candidate, TEXT('-'));
		if (bDigit)
		{
			// Nothing may stand before the minus sign: typing 3 at the start of -5 would give 3-5.
			return !(InsertIndex == 0 && bHasMinus);
		}
		if (Unit == TEXT('-'))
		{
			return InsertIndex == 0 && !bHasMinus;
		}
		if (InputType == EUITextInputType::DecimalNumber && Unit == TEXT('.'))
		{
			// One point at most, and not in front of a minus. In -5 a point is refused at index 0
			// but accepted at index 1, giving -.5, so unfinished numbers are allowed while typing.
			return !UITextInputEditing_Holds(Candidate, TEXT('.')) && (InsertIndex != 0 || Candidate.IsEmpty() || !bHasMinus);
		}
		return false;
	}
	case EUITextInputType::Alphanumeric:
		return bDigit || bLetter;
	case EUITextInputType::EmailAddress:
	{
		if (bDigit || bLetter || UITextInputEditing_Holds(FString(TEXT("!#$%&'*+-/=?^_`{|}~")), Unit))
		{
			return true;
		}
		if (Unit == TEXT('@'))
		{
			return !UITextInputEditing_Holds(Candidate, TEXT('@'));
		}
		if (Unit == TEXT('.'))
		{
			// Looks at both neighbours so that two points never become adjacent. In a.b a point is
			// refused at index 1, where one already stands, and at index 2, right after it.
			const bool bPointBefore = InsertIndex > 0 && InsertIndex - 1 < Candidate.Len() && Candidate[InsertIndex - 1] == TEXT('.');
			const bool bPointAt = InsertIndex >= 0 && InsertIndex < Candidate.Len() && Candidate[InsertIndex] == TEXT('.');
			return !bPointBefore && !bPointAt;
		}
		return false;
	}
	case EUITextInputType::Custom:
		if (UVessaTextInputCustomValidation* Validator = CustomValidation.Get(); IsValid(Validator))
		{
			// The validator judges the text with the character already in it, on a copy, so a
			// refusal leaves Candidate as it was. With no valid validator, whatever passed the
			// control character test is accepted.
			FString Copy = Candidate;
			Copy.InsertAt(FMath::Clamp(InsertIndex, 0, Copy.Len()), Unit);
			return Validator->ValidateInput(this, Copy, InsertIndex);
		}
		return true;
	default:
		return true;
	}
}

// Filters Source piece by piece and returns what was accepted. Accepted pieces also go into
// InOutCandidate, so later ones are judged against them: for a decimal number, 1.2.3 into an empty
// candidate gives 1.23, because the second point finds the first.
FString UUITextInput::FilterInsertion(const FString& Source, FString& InOutCandidate, int32 InsertIndex)
{
	FString Accepted;
	int32 At = FMath::Clamp(InsertIndex, 0, InOutCandidate.Len());
	for (int32 I = 0; I < Source.Len();)
	{
		// A surrogate pair is judged as one piece, so that half of it can never be accepted.
		const int32 Units = UITextInputEditing_IsHigh(Source[I]) && I + 1 < Source.Len() && UITextInputEditing_IsLow(Source[I + 1]) ? 2 : 1;
		// MaxLength counts units, and 0 or less means no limit. With a limit of 5 and 4 units
		// present, a pair does not fit and ends the filtering, while a refused character further
		// down is merely skipped.
		if (MaxLength > 0 && InOutCandidate.Len() + Units > MaxLength)
		{
			break;
		}
		int32 Inserted = 0;
		for (; Inserted < Units; ++Inserted)
		{
			if (!IsCharacterAllowed(Source[I + Inserted], InOutCandidate, At + Inserted))
			{
				break;
			}
			InOutCandidate.InsertAt(At + Inserted, Source[I + Inserted]);
		}
		if (Inserted == Units)
		{
			Accepted.Append(Source.Mid(I, Units));
			At += Units;
		}
		else if (Inserted > 0)
		{
			// The second half was refused, so the first is taken out again.
			InOutCandidate.RemoveAt(At, Inserted);
		}
		I += Units;
	}
	return Accepted;
}

// Typing ---------------------------------------------------------------------------------

bool UUITextInput::InsertCharacter(TCHAR Unit)
{
	if (bReadOnly)
	{
		return false;
	}
	const int32 CaretIndex = CaretToCharIndex(CaretStop);
	const int32 AnchorIndex = CaretToCharIndex(AnchorStop);
	const int32 Start = FMath::Min(CaretIndex, AnchorIndex);
	// Without a selection the text is its own candidate: a keystroke copies no long text here.
	FString WithoutSelection;
	if (CaretIndex != AnchorIndex)
	{
		WithoutSelection = Text;
		WithoutSelection.RemoveAt(Start, FMath::Abs(CaretIndex - AnchorIndex));
	}
	const FString& Candidate = CaretIndex != AnchorIndex ? WithoutSelection : Text;
	// The length is measured without the selection, so a full input still takes a character that
	// replaces something. With a limit of 5 and two of five units selected, 3 + 1 fits. The check
	// comes before any deletion, so a refused character leaves the selection alone.
	if ((MaxLength > 0 && MaxLength < Candidate.Len() + 1) || !IsCharacterAllowed(Unit, Candidate, Start))
	{
		return false;
	}
	// DeleteSelection records the undo state itself. Recording a second one here would make a
	// replacement take two undo steps. It is told not to notify, so listeners hear of the
	// replacement once, with the final text.
	if (!DeleteSelection(false))
	{
		PushUndoState();
	}
	// Read again because deleting the selection moves the caret.
	const int32 At = CaretToCharIndex(CaretStop);
	Text.InsertAt(At, Unit);
	SetCaretAndAnchor(CharToCaretIndex(At + 1));
	RefreshAfterEdit(true);
	return true;
}

bool UUITextInput::VerifyAndInsertStringAtCaretPosition(const FString& Value)
{
	if (bReadOnly)
	{
		return false;
	}
	const int32 CaretIndex = CaretToCharIndex(CaretStop);
	const int32 AnchorIndex = CaretToCharIndex(AnchorStop);
	const int32 Start = FMath::Min(CaretIndex, AnchorIndex);
	// A real copy is needed here even without a selection, because the filter writes the accepted
	// characters into it.
	FString Candidate = Text;
	Candidate.RemoveAt(Start, FMath::Abs(CaretIndex - AnchorIndex));
	const FString Accepted = FilterInsertion(Value, Candidate, Start);
	// When nothing is accepted, neither Text nor the selection has been touched; PasteClipboard
	// depends on this.
	if (Accepted.IsEmpty())
	{
		return false;
	}
	if (!DeleteSelection(false))
	{
		PushUndoState();
	}
	const int32 At = CaretToCharIndex(CaretStop);
	Text.InsertAt(At, Accepted);
	SetCaretAndAnchor(CharToCaretIndex(At + Accepted.Len()));
	RefreshAfterEdit(true);
	return true;
}

bool UUITextInput::HaveCharacterEventsArrived() const
{
	const UVessaUIInputSubsystem* Input = UVessaUIInputSubsystem::Get(this);
	return Input && Input->HasSeenCharacterEvents();
}

bool UUITextInput::HandleCharacter(TCHAR Unit)
{
	if (!bInputActive || !GetTextComponent())
	{
		return false;
	}
	if (UVessaUIInputSubsystem* Input = UVessaUIInputSubsystem::Get(this))
	{
		// From here on HandleKeyDown leaves printable keys to character events, even if this
		// particular character is refused below.
		Input->MarkCharacterEventsSeen();
	}
	// Read and cleared at once, so one key press can swallow at most one event. If the first A
	// press is typed through the key fallback and its character event then follows, that event is
	// dropped instead of giving a second letter.
	const TCHAR TypedByKey = KeyTypedUnit;
	KeyTypedUnit = 0;
	if (Unit == 9)
	{
		PendingHighSurrogate = 0;
		if (bAllowMultiLine && bTabTypesTabCharacter)
		{
			return TypedByKey == 9 ? true : InsertCharacter(9);
		}
		return false;
	}
	// The key of this press already typed the character.
	if (TypedByKey != 0 && TypedByKey == Unit)
	{
		PendingHighSurrogate = 0;
		return true;
	}
	if (UITextInputEditing_IsHigh(Unit))
	{
		// Nothing is inserted until the low half arrives. The event still counts as handled.
		PendingHighSurrogate = Unit;
		return true;
	}
	const TCHAR High = PendingHighSurrogate;
	// Any other character ends the wait, so a high half with no partner is dropped and cannot join
	// a later low half.
	PendingHighSurrogate = 0;
	if (!UITextInputEditing_IsLow(Unit))
	{
		if (Unit >= 32 || (bAllowMultiLine && Unit == 10))
		{
			return InsertCharacter(Unit);
		}
		return false;
	}
	if (High == 0)
	{
		return false;
	}
	FString Pair;
	Pair.AppendChar(High);
	Pair.AppendChar(Unit);
	// Inserted as a string, so both halves pass the filter together and undo as one step.
	return VerifyAndInsertStringAtCaretPosition(Pair);
}

bool UUITextInput::HandleCharacterInputString(const FString& InCharacters)
{
	bool bAny = false;
	for (int32 I = 0; I < InCharacters.Len(); ++I)
	{
		bAny |= HandleCharacter(InCharacters[I]);
	}
	return bAny;
}

// Remembers the character only if it went in, so that HandleCharacter can recognise the event for
// the same press. A Unit of 0 stands for a key that types nothing.
bool UUITextInput::TypeFromKey(TCHAR Unit)
{
	if (Unit == 0 || !InsertCharacter(Unit))
	{
		return false;
	}
	KeyTypedUnit = Unit;
	return true;
}

// Deleting -------------------------------------------------------------------------------

bool UUITextInput::DeleteSelection(bool bNotify)
{
	if (bReadOnly || CaretStop == AnchorStop)
	{
		return false;
	}
	const int32 A = CaretToCharIndex(CaretStop);
	const int32 B = CaretToCharIndex(AnchorStop);
	// Two different stops can map to the same index in Text, in which case there is nothing to
	// remove and no undo state is recorded.
	if (A == B)
	{
		return false;
	}
	PushUndoState();
	const int32 Start = FMath::Min(A, B);
	Text.RemoveAt(Start, FMath::Abs(A - B));
	SetCaretAndAnchor(CharToCaretIndex(Start));
	RefreshAfterEdit(bNotify);
	return true;
}

// Clipboard ------------------------------------------------------------------------------

void UUITextInput::CopySelection()
{
	// Masked text never reaches the clipboard.
	if (IsPasswordMode() || CaretStop == AnchorStop)
	{
		return;
	}
	const int32 A = CaretToCharIndex(CaretStop);
	const int32 B = CaretToCharIndex(AnchorStop);
	if (A == B)
	{
		return;
	}
	FPlatformApplicationMisc::ClipboardCopy(*Text.Mid(FMath::Min(A, B), FMath::Abs(A - B)));
}

void UUITextInput::CutSelection()
{
	// The password test is repeated here because CopySelection would silently copy nothing and the
	// deletion would then lose the text.
	if (bReadOnly || IsPasswordMode() || CaretStop == AnchorStop)
	{
		return;
	}
	CopySelection();
	DeleteSelection(true);
}

void UUITextInput::PasteClipboard()
{
	if (bReadOnly)
	{
		return;
	}
	FString Pasted;
	FPlatformApplicationMisc::ClipboardPaste(Pasted);
	if (Pasted.IsEmpty())
	{
		return;
	}
	// Has to come before the single-line replacements: a CR LF pair becomes one line feed and then
	// one space, where replacing each character separately would give two spaces.
	Pasted.ReplaceInline(TEXT("\r\n"), TEXT("\n"), ESearchCase::CaseSensitive);
	if (!bAllowMultiLine)
	{
		Pasted.ReplaceInline(TEXT("\n"), TEXT(" "), ESearchCase::CaseSensitive);
		Pasted.ReplaceInline(TEXT("\r"), TEXT(" "), ESearchCase::CaseSensitive);
	}
	// A paste of which nothing is accepted still removes the selection, and here listeners are
	// told.
	if (!VerifyAndInsertStringAtCaretPosition(Pasted))
	{
		DeleteSelection(true);
	}
}

// Caret movement -------------------------------------------------------------------------

void UUITextInput::MoveCaret(EUITextInputCaretMove Unit, bool bExtend)
{
	UpdateDisplayAndScroll();
	UVessaText* Visual = GetLaidOutVisual();
	int32 Slot = CaretStop;
	int32 Line = CaretLine;
	FVector2f Position = CaretPosition;
	if (Visual)
	{
		// Edits since the last move may have shifted the stop's position.
		Visual->GetCaretAtCharacterIndex(Slot, Position, Line);
		// Up and down start from the remembered X, with the other coordinate from the fresh
		// lookup.
		if (Unit == EUITextInputCaretMove::LineUp || Unit == EUITextInputCaretMove::LineDown)
		{
			Position.X = CaretPosition.X;
		}
	}
	const EVessaTextCaretMove Move = UITextInputEditing_VisualMove(Unit);
	if (!Visual || !Visual->MoveCaret(Move, Slot, Line, Position))
	{
		// A move that cannot be made, such as Left at the very start, still drops the selection
		// unless it is being extended.
		if (!bExtend)
		{
			AnchorStop = CaretStop;
			AnchorLine = CaretLine;
			ClearSelectionRects();
		}
		return;
	}
	CaretStop = Slot;
	CaretLine = Line;
	CaretPosition = Position;
	if (Unit == EUITextInputCaretMove::Left || Unit == EUITextInputCaretMove::Right)
	{
		// One visual step may end inside a cluster, so it is repeated in the same direction until
		// a boundary of Text is reached. Guard bounds the loop by the text length.
		for (int32 Guard = 0; Guard <= Text.Len() && !UITextInputEditing_IsBoundary(Text, CaretToCharIndex(CaretStop)); ++Guard)
		{
			if (!Visual->MoveCaret(Move, Slot, Line, Position))
			{
				break;
			}
			CaretStop = Slot;
			CaretLine = Line;
			CaretPosition = Position;
		}
	}
	ShowCaret(bExtend);
	// Runs after the caret widget has been placed, because the scroll follows that widget.
	UpdateDisplayAndScroll();
	if (bExtend)
	{
		UpdateSelectionRects();
	}
	else
	{
		AnchorStop = CaretStop;
		AnchorLine = CaretLine;
	}
}

bool UUITextInput::IsWordCharacter(TCHAR Unit) const
{
	return Unit == TEXT('_') || FChar::IsAlnum(Unit);
}

void UUITextInput::MoveCaretByWord(int32 Direction, bool bExtend)
{
	UVessaText* Visual = GetLaidOutVisual();
	// A bound on the loop only; it normally ends at a word edge, at an end of the text or when the
	// caret stops moving.
	const int32 MaxSteps = (Visual ? Visual->GetLastCharacterIndex() : Text.Len()) + 2;
	bool bSeenWord = false;
	for (int32 Step = 0; Step < MaxSteps; ++Step)
	{
		const int32 Index = CaretToCharIndex(CaretStop);
		int32 Look = -1;
		if (Direction < 0 && Index > 0)
		{
			// Look is the start of the cluster about to be crossed: the one before the caret going
			// left, the one after it going right.
			Look = UITextInputEditing_PreviousBoundary(Text, Index);
		}
		else if (Direction > 0 && Index < Text.Len())
		{
			Look = Index;
		}
		if (Look < 0)
		{
			break;
		}
		const bool bWord = IsWordCharacter(Text[Look]);
		// Leading non-word characters are crossed, then one word. In "foo  bar", going left from 8
		// stops at 5, and the next call crosses both spaces and stops at 0. Going right from 0
		// stops at 3, before the spaces.
		if (bSeenWord && !bWord)
		{
			break;
		}
		bSeenWord |= bWord;
		const int32 Before = CaretStop;
		MoveCaret(Direction < 0 ? EUITextInputCaretMove::Left : EUITextInputCaretMove::Right, bExtend);
		if (CaretStop == Before)
		{
			break;
		}
	}
}

void UUITextInput::MoveCaretByPage(int32 Direction, bool bExtend)
{
	if (!bAllowMultiLine)
	{
		MoveCaret(Direction < 0 ? EUITextInputCaretMove::TextStart : EUITextInputCaretMove::TextEnd, bExtend);
		return;
	}
	int32 Count = 1;
	UVessaText* Visual = GetTextComponent();
	UVessaUIFontData_BaseObject* Font = Visual ? Visual->GetFont() : nullptr;
	const float LineHeight = Font ? Font->GetLineHeight(Visual->GetFontSize()) : 0.f;
	if (LineHeight > 0.f)
	{
		const UVessaWidget* Widget = Visual->GetWidget();
		const UVessaWidget* Parent = Widget ? Widget->GetParent() : nullptr;
		const float ParentHeight = Parent ? Parent->GetHeight() : 0.f;
		// Round half to even, as the page estimate always was.
		const int32 Estimate = int32(std::nearbyint(double(2.f * ParentHeight / LineHeight - 0.5f)));
		// The estimate is in half lines. A parent 200 high with lines of 20 gives 19.5, rounded to
		// 20, hence 10 lines. At least one line is always moved.
		Count = Estimate < 2 ? 1 : Estimate >> 1;
	}
	for (int32 I = 0; I < Count; ++I)
	{
		const int32 Before = CaretLine;
		MoveCaret(Direction < 0 ? EUITextInputCaretMove::LineUp : EUITextInputCaretMove::LineDown, bExtend);
		// The line did not change, so the first or last one has been reached.
		if (CaretLine == Before)
		{
			break;
		}
	}
}

// Selects the run of clusters around the caret that are of the same kind, word or non-word, so on
// a gap between words it selects the gap.
void UUITextInput::SelectWordAtCaret()
{
	if (!GetLaidOutVisual() || Text.IsEmpty())
	{
		return;
	}
	const TArray<int32> Bounds = UITextInputEditing_Boundaries(Text);
	int32 Index = CaretToCharIndex(CaretStop);
	// The cluster the caret stands before; at the end, the one before it.
	int32 Cluster = 0;
	// The bound leaves out the last entry, which is the length and starts no cluster. A caret at
	// the end thus falls to the last cluster.
	for (int32 I = 0; I + 1 < Bounds.Num(); ++I)
	{
		if (Bounds[I] <= Index) Cluster = I;
	}
	Index = Bounds[Cluster];
	const bool bWord = IsWordCharacter(Text[Index]);
	int32 First = Cluster;
	while (First > 0 && IsWordCharacter(Text[Bounds[First - 1]]) == bWord)
	{
		--First;
	}
	int32 Last = Cluster;
	// Last + 1 must itself start a cluster before its character is read. In "foo bar" with the
	// caret at 5, the run grows to clusters 4 to 6 and the selection is 4 to 7.
	while (Last + 2 < Bounds.Num() && IsWordCharacter(Text[Bounds[Last + 1]]) == bWord)
	{
		++Last;
	}
	const int32 Start = Bounds[First];
	const int32 End = Bounds[Last + 1];
	if (Start >= End)
	{
		return;
	}
	SetSelectionStops(CharToCaretIndex(Start), CharToCaretIndex(End));
}

void UUITextInput::SelectAll()
{
	UVessaText* Visual = GetTextComponent();
	// Without a visual this is 0, so both ends coincide and nothing is selected.
	const int32 Last = Visual ? FMath::Max(Visual->GetLastCharacterIndex(), 0) : 0;
	SetSelectionStops(0, Last);
	if (IsAnyTextSelected())
	{
		UpdateSelectionRects();
	}
}

// Keys -----------------------------------------------------------------------------------

void UUITextInput::HandleKeyDown(const FKey& Key, bool bCtrl, bool bShift, bool bAlt, FIsKeyHeld IsKeyHeld)
{
	static const FName NameBackSpace(TEXT("BackSpace")), NameDelete(TEXT("Delete")), NameHome(TEXT("Home")), NameEnd(TEXT("End")),
		NameLeft(TEXT("Left")), NameRight(TEXT("Right")), NameUp(TEXT("Up")), NameDown(TEXT("Down")), NamePageUp(TEXT("PageUp")),
		NamePageDown(TEXT("PageDown")), NameA(TEXT("A")), NameC(TEXT("C")), NameV(TEXT("V")), NameX(TEXT("X")), NameZ(TEXT("Z")),
		NameY(TEXT("Y")), NameF10(TEXT("F10")), NameSpecialRight(TEXT("Gamepad_Special_Right")), NameEnter(TEXT("Enter")),
		NameSpaceBar(TEXT("SpaceBar"));
	// The note of a typed character belongs to one key press and must not swallow an event of the
	// next.
	KeyTypedUnit = 0;
	const bool bCtrlOnly = bCtrl && !bShift && !bAlt;
	const bool bShiftOnly = bShift && !bCtrl && !bAlt;
	const bool bCtrlNoAlt = bCtrl && !bAlt;
	const FName Name = Key.GetFName();

	if (Name == NameBackSpace)
	{
		if (bReadOnly || DeleteSelection(true))
		{
			return;
		}
		const int32 Index = CaretToCharIndex(CaretStop);
		if (Index <= 0)
		{
			return;
		}
		// Backspace may take only the last mark off a letter, while Delete below removes the whole
		// cluster after the caret.
		const int32 Start = UITextInputEditing_PreviousGraphemeStart(Text, Index);
		PushUndoState();
		Text.RemoveAt(Start, Index - Start);
		SetCaretAndAnchor(CharToCaretIndex(Start));
		RefreshAfterEdit(true);
		return;
	}
	if (Name == NameDelete)
	{
		if (bReadOnly || DeleteSelection(true))
		{
			return;
		}
		const int32 Index = CaretToCharIndex(CaretStop);
		if (Index >= Text.Len())
		{
			return;
		}
		// Removes at least one unit.
		const int32 End = FMath::Max(UITextInputEditing_NextBoundary(Text, Index), Index + 1);
		PushUndoState();
		Text.RemoveAt(Index, End - Index);
		SetCaretAndAnchor(CharToCaretIndex(Index));
		RefreshAfterEdit(true);
		return;
	}
	if (Name == NameHome || Name == NameEnd)
	{
		MoveCaret(Name == NameHome ? EUITextInputCaretMove::TextStart : EUITextInputCaretMove::TextEnd, bShiftOnly);
		return;
	}
	if (Name == NameLeft || Name == NameRight)
	{
		// Word movement also accepts Shift together with Ctrl, to extend the selection; the plain
		// moves extend it only with Shift alone.
		if (bCtrlNoAlt)
		{
			MoveCaretByWord(Name == NameLeft ? -1 : 1, bShift);
		}
		else
		{
			MoveCaret(Name == NameLeft ? EUITextInputCaretMove::Left : EUITextInputCaretMove::Right, bShiftOnly);
		}
		return;
	}
	if (Name == NameUp || Name == NameDown)
	{
		MoveCaret(Name == NameUp ? EUITextInputCaretMove::LineUp : EUITextInputCaretMove::LineDown, bShiftOnly);
		return;
	}
	if (Name == NamePageUp || Name == NamePageDown)
	{
		MoveCaretByPage(Name == NamePageUp ? -1 : 1, bShiftOnly);
		return;
	}
	if (bCtrlOnly && Name == NameA)
	{
		SelectAll();
		return;
	}
	if (bCtrlOnly && Name == NameC)
	{
		CopySelection();
		return;
	}
	if (bCtrlOnly && Name == NameV)
	{
		PasteClipboard();
		return;
	}
	if (bCtrlOnly && Name == NameX)
	{
		if (IsAnyTextSelected())
		{
			CutSelection();
		}
		return;
	}
	if (bCtrlNoAlt && Name == NameZ)
	{
		if (bShift)
		{
			Redo();
		}
		else
		{
			Undo();
		}
		return;
	}
	if (bCtrlOnly && Name == NameY)
	{
		Redo();
		return;
	}
	if (bShiftOnly && Name == NameF10)
	{
		ShowContextMenu();
		return;
	}
	if (Name == NameSpecialRight)
	{
		bPressed = false;
		ShowContextMenu();
		return;
	}
	if (Name == NameEnter)
	{
		bool bSubmitKeyHeld = false;
		// With Shift keys in the list, Enter types a line feed and Shift with Enter submits. An
		// empty list means that Enter in multi-line mode always types a line feed.
		if (bAllowMultiLine && !MultiLineSubmitFunctionKeys.IsEmpty() && !MultiLineSubmitFunctionKeys.Contains(Key))
		{
			for (const FKey& Held : MultiLineSubmitFunctionKeys)
			{
				if (IsKeyHeld(Held))
				{
					bSubmitKeyHeld = true;
					break;
				}
			}
		}
		if (!bAllowMultiLine || bSubmitKeyHeld)
		{
			Submit();
			FinishSubmitKey();
		}
		else
		{
			TypeFromKey(10);
		}
		return;
	}
	// A host that sends characters types the space itself; typing it here too would double it.
	if (Name == NameSpaceBar)
	{
		if (!HaveCharacterEventsArrived())
		{
			TypeFromKey(TEXT(' '));
		}
		return;
	}
	// An unused Ctrl combination must not type its letter. Ctrl with Alt is let through to the
	// fallback.
	if (!bCtrlNoAlt && !HaveCharacterEventsArrived())
	{
		TypeFromKey(UITextInputEditing_FallbackCharacter(Key, bShift, bShiftOnly));
	}
}

// Undo and redo --------------------------------------------------------------------------

void UUITextInput::PushUndoState()
{
	if (!bAllowUndoRedo)
	{
		return;
	}
	// A new edit makes the undone states unreachable, so they are dropped.
	RedoStack.Reset();
	if (!UndoStack.IsEmpty() && UndoStack.Last().Text == Text)
	{
		return;
	}
	// The caret is kept as an index into Text, not as a stop, because stops belong to a layout
	// that will be gone by the time the state is restored.
	UndoStack.Add({Text, CaretToCharIndex(CaretStop)});
	// At least one state is kept even for a length of 0 or less; the oldest ones go first.
	const int32 Limit = FMath::Max(UndoHistoryLength, 1);
	if (UndoStack.Num() > Limit)
	{
		UndoStack.RemoveAt(0, UndoStack.Num() - Limit);
	}
}

bool UUITextInput::Undo()
{
	if (!bAllowUndoRedo || bReadOnly || UndoStack.IsEmpty())
	{
		return false;
	}
	// The current state goes straight onto the other stack; PushUndoState would empty the redo
	// history. After typing a and b, one undo shows a and leaves ab to be redone.
	RedoStack.Add({Text, CaretToCharIndex(CaretStop)});
	const FUITextInputUndoState State = UndoStack.Pop();
	Text = State.Text;
	SetCaretAndAnchor(CharToCaretIndex(State.CaretCharIndex));
	RefreshAfterEdit(true);
	return true;
}

bool UUITextInput::Redo()
{
	if (!bAllowUndoRedo || bReadOnly || RedoStack.IsEmpty())
	{
		return false;
	}
	UndoStack.Add({Text, CaretToCharIndex(CaretStop)});
	const FUITextInputUndoState State = RedoStack.Pop();
	Text = State.Text;
	SetCaretAndAnchor(CharToCaretIndex(State.CaretCharIndex));
	RefreshAfterEdit(true);
	return true;
}

void UUITextInput::ClearUndoHistory()
{
	UndoStack.Reset();
	RedoStack.Reset();
}

// Setting and revalidating ---------------------------------------------------------------

void UUITextInput::SetTextInternal(const FString& InText, bool bNotify)
{
	if (InText == Text)
	{
		return;
	}
	// Has to be read before Text changes. An active input keeps its caret index, cut to the new
	// length; an inactive one goes to the start.
	const int32 Remembered = bInputActive ? CaretToCharIndex(CaretStop) : 0;
	FString Filtered;
	// The whole text is filtered as if typed into an empty input, so it obeys the input type and
	// MaxLength too.
	FilterInsertion(InText, Filtered, 0);
	if (!bAllowMultiLine)
	{
		// The filter lets a tab through for input types without rules of their own; a single line
		// drops it here.
		Filtered.ReplaceInline(TEXT("\n"), TEXT(""), ESearchCase::CaseSensitive);
		Filtered.ReplaceInline(TEXT("\t"), TEXT(""), ESearchCase::CaseSensitive);
	}
	Text = Filtered;
	ClearUndoHistory();
	SetCaretAndAnchor(bInputActive ? CharToCaretIndex(FMath::Min(Remembered, Text.Len())) : 0);
	RefreshAfterEdit(bNotify);
}

// Applies the current rules to the text already there. The filter only leaves characters out, so
// listeners are told just when something was dropped. The caret goes to the start and the history
// is emptied.
void UUITextInput::RevalidateText()
{
	FString Filtered;
	FilterInsertion(Text, Filtered, 0);
	const bool bChanged = Filtered != Text;
	Text = Filtered;
	SetCaretAndAnchor(0);
	ClearUndoHistory();
	RefreshAfterEdit(bChanged);
}

void UUITextInput::RefreshAfterEdit(bool bNotify)
{
	// The caret is placed first, since the scroll follows it, and the selection rectangles are
	// taken last, once the visual holds the new text.
	if (bInputActive && IsAnyTextSelected())
	{
		ShowCaret(true);
		UpdateDisplayAndScroll();
		UpdateSelectionRects();
	}
	else
	{
		ShowCaret(false);
		UpdateDisplayAndScroll();
	}
	UpdatePlaceHolder();
	if (CompositionLength > 0)
	{
		UpdateCompositionUnderlines();
	}
	if (bNotify)
	{
		RaiseValueChanged();
	}
}

void UUITextInput::RaiseValueChanged()
{
	// Each listener is told the value the edit made, even when one before it sets the text: that
	// takes a copy. With no listener that can run (a keystroke into a long text, mostly) nothing
	// can change the text meanwhile, and it is passed itself.
	const bool bListened = OnValueChangedNative.IsBound() || OnValueChangedBP.IsBound() || !OnValueChanged.EventList.IsEmpty();
	const FString Copy = bListened ? Text : FString();
	const FString& Value = bListened ? Copy : Text;
	OnValueChangedNative.Broadcast(Value);
	// A script broadcast copies its value into a parameter block before it looks for a bound
	// entry; with none bound it would call nothing.
	if (OnValueChangedBP.IsBound())
	{
		OnValueChangedBP.Broadcast(Value);
	}
	OnValueChanged.FireEvent(Value);
}

void UUITextInput::ApplyOverflowMode()
{
	UVessaText* Visual = GetTextComponent();
	if (!Visual)
	{
		return;
	}
	const EVessaUITextOverflowType Clipped =
		bAllowMultiLine ? EVessaUITextOverflowType::VerticalOverflow : EVessaUITextOverflowType::HorizontalOverflow;
	// An active input is clipped whatever the policy, because an ellipsis would replace characters
	// that the caret has to reach. Once inactive, any policy other than Clip and MiddleEllipsis
	// gives the plain ellipsis.
	if (bInputActive || OverflowPolicy == ETextOverflowPolicy::Clip)
	{
		Visual->SetOverflowType(Clipped);
	}
	else
	{
		Visual->SetOverflowType(
			OverflowPolicy == ETextOverflowPolicy::MiddleEllipsis ? EVessaUITextOverflowType::MiddleEllipsis : EVessaUITextOverflowType::Ellipsis);
	}
}
