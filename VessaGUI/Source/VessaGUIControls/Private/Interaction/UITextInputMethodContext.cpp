/*
 * Connects a text field to the platform's ways of entering text: an input-method context that
 * edits ranges of the text, and a virtual keyboard entry that hands over the whole new string. The
 * platform speaks in character indices while the field keeps caret stops, so positions pass
 * through CharToCaretIndex and CaretToCharIndex on the way in and out. Both kinds of edit record
 * undo, swap in filtered text, move the caret and then call RefreshAfterEdit. Screen positions
 * come from the local player's projection and the widget's transform. The context and the entry
 * each work through an Owner that may be null, and answer with neutral values then.
 */
#include "Interaction/UITextInputMethodContext.h"

#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/PlatformApplicationMisc.h"
#include "Interaction/UITextInput.h"
#include "SceneView.h"
#include "Visuals/VessaText.h"
#include "Widgets/Layout/SBox.h"

namespace
{
// TCHAR text holds a character beyond U+FFFF as two units, high then low: U+1F600 is D83D DE00.
// Cutting between them leaves two broken halves.
bool UITextInputMethodContext_IsHigh(TCHAR C) { return C >= 0xD800 && C <= 0xDBFF; }
bool UITextInputMethodContext_IsLow(TCHAR C) { return C >= 0xDC00 && C <= 0xDFFF; }

// An index between the halves of a pair moves to after the pair.
int32 UITextInputMethodContext_SafeIndex(const FString& Text, int32 Index)
{
	// Clamping comes first so that the reads below stay inside the text. For "a" followed by a
	// pair (length 3), index 2 lies between the halves and becomes 3, while 0 and 3 are returned
	// as they are.
	Index = FMath::Clamp(Index, 0, Text.Len());
	if (Index > 0 && Index < Text.Len() && UITextInputMethodContext_IsHigh(Text[Index - 1]) && UITextInputMethodContext_IsLow(Text[Index]))
	{
		++Index;
	}
	return Index;
}

// The game viewport's view of the field's player: where the platform puts its candidate list.
struct FUITextInputMethodContext_View
{
	FMatrix ViewProjection;
	FMatrix InverseViewProjection;
	FIntRect ViewRect;
};

// Out is filled only when the result is true, so callers must test the result before using it.
bool UITextInputMethodContext_GetView(const UUITextInput& Input, FUITextInputMethodContext_View& Out)
{
	const UWorld* World = Input.GetWorld();
	const UGameViewportClient* Viewport = GEngine ? GEngine->GetGameViewport() : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	if (!Viewport || !GameInstance)
	{
		return false;
	}
	const ULocalPlayer* Player = GameInstance->GetLocalPlayerByIndex(Input.GetActiveUserIndex());
	if (!Player)
	{
		// When no local player has the active user index, the first player's view stands in.
		Player = GameInstance->GetFirstGamePlayer();
	}
	FSceneViewProjectionData Data;
	if (!Player || !Player->GetProjectionData(Viewport->GetViewportSizeInt(), Data))
	{
		return false;
	}
	Out.ViewProjection = Data.ComputeViewProjectionMatrix();
	Out.InverseViewProjection = Out.ViewProjection.Inverse();
	// Both directions of the conversion use this rectangle, so a view that covers part of the
	// viewport keeps its offset and size.
	Out.ViewRect = Data.GetConstrainedViewRect();
	return true;
}

// A point behind the eye (clip-space w not positive) has no place on the screen.
bool UITextInputMethodContext_ProjectToScreen(const FUITextInputMethodContext_View& View, const FVector& World, FVector2D& OutScreen)
{
	const FVector4 Clip = View.ViewProjection.TransformFVector4(FVector4(World, 1.0));
	if (Clip.W <= 0.0)
	{
		return false;
	}
	// X divided by W runs from -1 at the left edge to 1 at the right. With a rectangle starting at
	// 0 and 1920 wide, 0.5 gives (0.5 + 0.25) * 1920 = 1440.
	OutScreen.X = View.ViewRect.Min.X + (0.5 + Clip.X / Clip.W * 0.5) * View.ViewRect.Width();
	// The sign is flipped because clip-space Y grows upward and screen Y grows downward: 0.5 in a
	// height of 1080 gives 0.25 * 1080 = 270 from the top.
	OutScreen.Y = View.ViewRect.Min.Y + (0.5 - Clip.Y / Clip.W * 0.5) * View.ViewRect.Height();
	return true;
}

// The ray under a screen point meets the plane through the widget that faces along its depth
// axis; a ray along the plane or one that would have to run backwards meets nothing.
bool UITextInputMethodContext_ScreenPointToPlane(const FUITextInputMethodContext_View& View, const FVector2D& Screen, const UVessaWidget& Widget,
	FVector& OutWorld)
{
	FVector Origin;
	FVector Direction;
	FSceneView::DeprojectScreenToWorld(Screen, View.ViewRect, View.InverseViewProjection, Origin, Direction);
	const FTransform Transform = Widget.GetWorldTransform();
	// The face lies in the local Y and Z axes, so local X is its normal. Only the rotation is
	// applied, which keeps scale out of the direction.
	const FVector Normal = Transform.GetRotation().RotateVector(FVector(1.0, 0.0, 0.0)).GetSafeNormal();
	const double Cosine = FVector::DotProduct(Direction.GetSafeNormal(), Normal);
	// Normalised vectors make this a test of angle alone. It also keeps the division below away
	// from a divisor near zero.
	if (FMath::Abs(Cosine) < 0.0001)
	{
		return false;
	}
	// The divisor uses Direction as it came, not normalised, so Distance counts multiples of
	// Direction, and Origin + Direction * Distance lands on the plane whatever its length.
	const double Distance = FVector::DotProduct(Transform.GetTranslation() - Origin, Normal) / FVector::DotProduct(Direction, Normal);
	if (Distance < 0.0)
	{
		return false;
	}
	OutWorld = Origin + Direction * Distance;
	return true;
}

// A point of the widget's face (horizontal, vertical) in the world.
FVector UITextInputMethodContext_LocalToWorld(const UVessaWidget& Widget, double H, double V)
{
	return Widget.GetWorldTransform().TransformPosition(FVector(0.0, H, V));
}

// Points must hold at least one entry, since the first one seeds both corners. A single point
// gives a size of zero.
void UITextInputMethodContext_Bound(const TArray<FVector2D>& Points, FVector2D& Position, FVector2D& Size)
{
	FVector2D Min = Points[0];
	FVector2D Max = Points[0];
	for (const FVector2D& Point : Points)
	{
		Min.X = FMath::Min(Min.X, Point.X);
		Min.Y = FMath::Min(Min.Y, Point.Y);
		Max.X = FMath::Max(Max.X, Point.X);
		Max.Y = FMath::Max(Max.Y, Point.Y);
	}
	Position = Min;
	Size = Max - Min;
}
} // namespace

// Input-method context ---------------------------------------------------------------------

bool FUITextInputMethodContext::IsReadOnly()
{
	// Without an owner the context reports read-only, which agrees with SetTextInRange ignoring
	// the edit.
	return !Owner || Owner->GetReadOnly();
}

uint32 FUITextInputMethodContext::GetTextLength()
{
	// The length counts TCHAR units, so a surrogate pair adds two. The ranges below are measured
	// in the same units.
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
	// The platform wants a start and a length, so the direction is carried by CaretPosition. A
	// caret at 2 with the anchor at 5 gives start 2, length 3 and Beginning; an empty selection
	// reports Ending.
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
	// The minimum is taken unsigned, before the cast, because an index above the int32 range would
	// otherwise turn negative and clamp to 0 instead of the end.
	const int32 Begin = FMath::Clamp(int32(FMath::Min<uint32>(BeginIndex, uint32(TextLength))), 0, TextLength);
	// The sum is made in 64 bits so that a huge length cannot wrap: start 4 and length 0xFFFFFFFF
	// in a text of 10 end at 10.
	const int32 End = FMath::Clamp(int32(FMath::Min<int64>(int64(Begin) + int64(Length), int64(TextLength))), Begin, TextLength);
	const int32 AnchorStop = Owner->CharToCaretIndex(CaretPosition == ECaretPosition::Ending ? Begin : End);
	const int32 CaretStop = Owner->CharToCaretIndex(CaretPosition == ECaretPosition::Ending ? End : Begin);
	// The anchor comes first and the caret second. Together with the two lines above, this
	// reverses what GetSelectionRange reports.
	Owner->SetStopsQuietly(AnchorStop, CaretStop);
}

void FUITextInputMethodContext::GetTextInRange(const uint32 BeginIndex, const uint32 Length, FString& OutString)
{
	// Cleared before the owner check, so the caller gets an empty string rather than old contents
	// when there is no owner.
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
	// Within one composition only the first edit records an undo state, so its many intermediate
	// edits undo as one step. Outside a composition each edit records its own. The state has to be
	// pushed while Owner->Text still holds the old text.
	if (!(bComposing && bCompositionUndoRecorded))
	{
		Owner->PushUndoState();
	}
	bCompositionUndoRecorded = bComposing;
	FString Candidate = Owner->Text;
	Candidate.RemoveAt(Begin, Count);
	// Candidate becomes the field's text just below, so after this call it must already hold the
	// accepted characters. Accepted serves to place the caret: replacing 3 characters at 2 in
	// "abcdef" with "xy", if accepted whole, gives "abxyf" with the caret at 4.
	const FString Accepted = Owner->FilterInsertion(InString, Candidate, Begin);
	Owner->Text = Candidate;
	Owner->SetStopsQuietly(Owner->CharToCaretIndex(Begin + Accepted.Len()), Owner->CharToCaretIndex(Begin + Accepted.Len()));
	// Passes false during a composition. EndCompositionFor makes the call with true later, if the
	// text has really changed by then.
	Owner->RefreshAfterEdit(!bComposing);
}

int32 FUITextInputMethodContext::GetCharacterIndexFromPoint(const FVector2D& Point)
{
	if (!Owner)
	{
		return 0;
	}
	// Starting from the caret means that a missing visual or view, or a ray that misses the plane,
	// answers with the caret's own position.
	int32 Stop = Owner->GetCaretStop();
	UVessaText* Visual = Owner->GetTextComponent();
	const UVessaWidget* Widget = Visual ? Visual->GetWidget() : nullptr;
	FUITextInputMethodContext_View View;
	FVector Hit;
	// The order matters: the view is filled by the second test and read by the third.
	if (Widget && UITextInputMethodContext_GetView(*Owner, View) && UITextInputMethodContext_ScreenPointToPlane(View, Point, *Widget, Hit))
	{
		FVector2f Position(0.f, 0.f);
		int32 Line = 0;
		Visual->FindCharacterIndexAtWorldPosition(Hit, Position, Line, Stop);
	}
	return FMath::Clamp(Owner->CaretToCharIndex(Stop), 0, Owner->Text.Len());
}

// Projects the carets at both ends of the range, each shifted half a font size up and down, and
// bounds the four points. A font size of 24 gives offsets of 12 and -12. Lines between the two
// ends are not measured, so a wrapped range is boxed by its end carets.
bool FUITextInputMethodContext::GetTextBounds(const uint32 BeginIndex, const uint32 Length, FVector2D& Position, FVector2D& Size)
{
	// The answer is never "clipped": the platform places its list by the bounds as they are.
	UVessaText* Visual = Owner ? Owner->GetTextComponent() : nullptr;
	const UVessaWidget* Widget = Visual ? Visual->GetWidget() : nullptr;
	FUITextInputMethodContext_View View;
	if (!Widget || !UITextInputMethodContext_GetView(*Owner, View))
	{
		GetScreenBounds(Position, Size);
		return false;
	}
	const int32 TextLength = Owner->Text.Len();
	const int32 Begin = int32(FMath::Min<uint32>(BeginIndex, uint32(TextLength)));
	const int32 End = int32(FMath::Min<int64>(int64(Begin) + int64(Length), int64(TextLength)));
	const float HalfFont = Visual->GetFontSize() * 0.5f;
	TArray<FVector2D> Points;
	for (const int32 Index : {Begin, End})
	{
		int32 Stop = Owner->CharToCaretIndex(Index);
		FVector2f Caret(0.f, 0.f);
		int32 Line = 0;
		Visual->GetCaretAtCharacterIndex(Stop, Caret, Line);
		for (const float Offset : {HalfFont, -HalfFont})
		{
			FVector2D Screen;
			if (!UITextInputMethodContext_ProjectToScreen(View, UITextInputMethodContext_LocalToWorld(*Widget, Caret.X, Caret.Y + Offset), Screen))
			{
				// A single point behind the eye drops the partial result, and the bounds of the
				// whole widget are used instead.
				GetScreenBounds(Position, Size);
				return false;
			}
			Points.Add(Screen);
		}
	}
	UITextInputMethodContext_Bound(Points, Position, Size);
	return false;
}

void FUITextInputMethodContext::GetScreenBounds(FVector2D& Position, FVector2D& Size)
{
	// Zeroed first, so an early return, or a widget wholly behind the eye, leaves an empty
	// rectangle at the origin.
	Position = FVector2D(0.0, 0.0);
	Size = FVector2D(0.0, 0.0);
	UVessaText* Visual = Owner ? Owner->GetTextComponent() : nullptr;
	const UVessaWidget* Widget = Visual ? Visual->GetWidget() : nullptr;
	FUITextInputMethodContext_View View;
	if (!Widget || !UITextInputMethodContext_GetView(*Owner, View))
	{
		return;
	}
	const double Left = Widget->GetLocalSpaceLeft();
	const double Right = Widget->GetLocalSpaceRight();
	const double Bottom = Widget->GetLocalSpaceBottom();
	const double Top = Widget->GetLocalSpaceTop();
	TArray<FVector2D> Points;
	for (const FVector2D& Corner : {FVector2D(Left, Bottom), FVector2D(Right, Bottom), FVector2D(Right, Top), FVector2D(Left, Top)})
	{
		FVector2D Screen;
		// Corners behind the eye are skipped and the others still count, unlike in GetTextBounds,
		// where one lost point ends the measurement.
		if (UITextInputMethodContext_ProjectToScreen(View, UITextInputMethodContext_LocalToWorld(*Widget, Corner.X, Corner.Y), Screen))
		{
			Points.Add(Screen);
		}
	}
	if (Points.Num() > 0)
	{
		UITextInputMethodContext_Bound(Points, Position, Size);
	}
}

TSharedPtr<SWindow> FUITextInputMethodContext::GetWindow()
{
	UGameViewportClient* Viewport = GEngine ? GEngine->GetGameViewport() : nullptr;
	if (!Owner || !Viewport || !FSlateApplication::IsInitialized())
	{
		return nullptr;
	}
	// The box is made once and reused on later calls until ReleaseWindowBox drops it. Its place in
	// the viewport's widget tree is what lets Slate find the window.
	if (!WindowBox)
	{
		WindowBox = MakeShared<SBox>().ToSharedPtr();
		// It only marks the place; the pointer goes through it to the game.
		WindowBox->SetHitTestVisible(false);
		Viewport->AddViewportWidgetContent(WindowBox.ToSharedRef(), 0);
		// Remembered so that the box is later removed from the viewport it was added to, even if
		// the engine has another one by then.
		WindowBoxViewport = Viewport;
	}
	return FSlateApplication::Get().FindWidgetWindow(WindowBox.ToSharedRef());
}

void FUITextInputMethodContext::ReleaseWindowBox()
{
	if (WindowBox)
	{
		// If that viewport is gone there is nothing to remove it from, and only the reference is
		// dropped. Calling this again without a box does no harm.
		if (UGameViewportClient* Viewport = WindowBoxViewport.Get())
		{
			Viewport->RemoveViewportWidgetContent(WindowBox.ToSharedRef());
		}
		WindowBox.Reset();
	}
	WindowBoxViewport.Reset();
}

void FUITextInputMethodContext::BeginComposition()
{
	bComposing = true;
	// Each composition records its own undo state.
	bCompositionUndoRecorded = false;
	if (Owner)
	{
		// Kept to compare with at the end, so that a composition that leaves the text as it was
		// does not notify.
		TextBeforeComposition = Owner->Text;
		Owner->ClearCompositionVisuals();
	}
}

void FUITextInputMethodContext::UpdateCompositionRange(const int32 InBeginIndex, const uint32 InLength)
{
	if (Owner)
	{
		// The length is capped before the cast: 0xFFFFFFFF becomes 2147483647 and not -1.
		Owner->SetCompositionRange(InBeginIndex, int32(FMath::Min<uint32>(InLength, uint32(0x7fffffff))));
	}
}

void FUITextInputMethodContext::EndComposition()
{
	EndCompositionFor(true);
}

void FUITextInputMethodContext::EndCompositionFor(bool bNotify)
{
	// Read before it is cleared, so a second end without a new beginning finds false and does not
	// notify again. Clearing it before the refresh also means that code run from there sees the
	// composition as over.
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
	// The text is applied for each entry type, including a cancel; the type decides only how the
	// entry ends. Types other than accepted and canceled leave the field active.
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
		// With TextCommitOnDismiss a cancel goes on to DeactivateInput without the mark; with the
		// other actions the field is marked first.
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
		// The first index becomes the caret and the second the anchor.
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
		// Returned in ascending order, so which end holds the caret is lost: caret 5 and anchor 2
		// give 2 and 5.
		OutSelStart = FMath::Min(Caret, Anchor);
		OutSelEnd = FMath::Max(Caret, Anchor);
	}
	return true;
}

FText FUIVirtualKeyboardEntry::GetHintText() const
{
	const UVessaWidget* Hint = Owner ? Owner->GetPlaceHolderActor() : nullptr;
	// The placeholder may be any widget, so one whose visual is not text gives an empty hint.
	const UVessaText* HintText = IsValid(Hint) ? Cast<UVessaText>(Hint->GetVisual()) : nullptr;
	return HintText ? HintText->GetText() : FText();
}

EVirtualKeyboardType FUIVirtualKeyboardEntry::GetVirtualKeyboardType() const
{
	if (!Owner)
	{
		return EVirtualKeyboardType::Default;
	}
	// An explicit keyboard type wins, then a password display, then the input type. A decimal
	// field shown as a password therefore gets the password keyboard and not the number one.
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

void UUITextInput::RegisterTextInputMethod()
{
	// A password never reaches the input method: the context would hand it the clear text.
	if (bTextInputMethodRegistered || IsPasswordMode() || !TextInputMethodContext || !FSlateApplication::IsInitialized())
	{
		return;
	}
	ITextInputMethodSystem* System = FSlateApplication::Get().GetTextInputMethodSystem();
	if (!System)
	{
		return;
	}
	const TSharedRef<ITextInputMethodContext> Context = TextInputMethodContext.ToSharedRef();
	TextInputMethodChangeNotifier = System->RegisterContext(Context);
	// Set before activation, so a nested call to this method returns at the first check instead of
	// registering twice.
	bTextInputMethodRegistered = true;
	System->ActivateContext(Context);
	if (TextInputMethodChangeNotifier)
	{
		TextInputMethodChangeNotifier->NotifyLayoutChanged(ITextInputMethodChangeNotifier::ELayoutChangeType::Changed);
	}
}

void UUITextInput::UnregisterTextInputMethod()
{
	if (!bTextInputMethodRegistered)
	{
		return;
	}
	// The flag and the notifier are cleared before the system is looked up, so the field counts as
	// unregistered even when Slate has already shut down.
	bTextInputMethodRegistered = false;
	TextInputMethodChangeNotifier.Reset();
	ITextInputMethodSystem* System = FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetTextInputMethodSystem() : nullptr;
	if (!System || !TextInputMethodContext)
	{
		return;
	}
	const TSharedRef<ITextInputMethodContext> Context = TextInputMethodContext.ToSharedRef();
	// Another context may have become active meanwhile, and that one must stay so. Deactivation
	// comes before unregistering, the reverse of the order in RegisterTextInputMethod.
	if (System->IsActiveContext(Context))
	{
		System->DeactivateContext(Context);
	}
	System->UnregisterContext(Context);
}

void UUITextInput::ReconsiderTextInputMethod()
{
	// Works for a field that is already active: turning into a password withdraws the context, and
	// turning back registers it again unless the platform uses a virtual keyboard. Repeated calls
	// change nothing, since both methods check the flag.
	if (!bInputActive)
	{
		return;
	}
	if (IsPasswordMode())
	{
		UnregisterTextInputMethod();
	}
	else if (!FPlatformApplicationMisc::RequiresVirtualKeyboard())
	{
		RegisterTextInputMethod();
	}
}

int32 UUITextInput::GetVirtualKeyboardUserId() const
{
	const UWorld* World = GetWorld();
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	const ULocalPlayer* Player = GameInstance ? GameInstance->GetLocalPlayerByIndex(ActiveUserIndex) : nullptr;
	return Player ? Player->GetPlatformUserId() : 0;
}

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
	// Compared after the line breaks and tabs are taken out, so a string that differs only by
	// these leaves a single-line field and its undo history alone.
	if (NewText == Text)
	{
		return;
	}
	// The keyboard sends the whole text, so the changed span is found from both ends. "hello
	// world" to "hello brave world" has a prefix of 6 and a suffix of 5: nothing is removed,
	// "brave " is inserted at 6 and the caret lands at 12.
	int32 Prefix = 0;
	while (Prefix < Text.Len() && Prefix < NewText.Len() && Text[Prefix] == NewText[Prefix])
	{
		++Prefix;
	}
	// Two characters can share a high half and differ in the low one, as D83D DE00 and D83D DE01
	// do. Stepping back replaces the whole pair.
	if (Prefix > 0 && UITextInputMethodContext_IsHigh(Text[Prefix - 1]))
	{
		--Prefix;
	}
	int32 Suffix = 0;
	// Both limits leave out the prefix so the two parts cannot overlap: from "aa" to "aaa" the
	// prefix takes 2, the suffix gets 0, and one "a" is inserted.
	while (Suffix < Text.Len() - Prefix && Suffix < NewText.Len() - Prefix && Text[Text.Len() - 1 - Suffix] == NewText[NewText.Len() - 1 - Suffix])
	{
		++Suffix;
	}
	// The same care at the other end: a suffix that begins with a low half gives it back to the
	// changed span.
	if (Suffix > 0 && UITextInputMethodContext_IsLow(Text[Text.Len() - Suffix]))
	{
		--Suffix;
	}
	const int32 Removed = Text.Len() - Prefix - Suffix;
	FString Candidate = Text;
	Candidate.RemoveAt(Prefix, Removed);
	const FString Inserted = FilterInsertion(NewText.Mid(Prefix, NewText.Len() - Prefix - Suffix), Candidate, Prefix);
	// When the filter refuses everything and nothing is removed, no undo state is recorded. If
	// something was removed, the edit goes on even with nothing inserted.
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
	// Both indices are clamped and moved off the middle of a pair before they become stops, so
	// out-of-range values from the keyboard land on an end of the text.
	const int32 Caret = UITextInputMethodContext_SafeIndex(Text, InCaret);
	const int32 Anchor = UITextInputMethodContext_SafeIndex(Text, InAnchor);
	SetStopsQuietly(CharToCaretIndex(Anchor), CharToCaretIndex(Caret));
	// An inactive field keeps the new stops, but its caret and selection visuals are left alone.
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
