/*
 * Draws the moving parts of a text field: a blinking caret, selection rectangles, composition
 * underlines and a context menu. Caret and rectangles are widgets created on first need under the
 * text's widget and then hidden and reused, while the menu is built afresh each time and destroyed
 * on closing. All are held through weak pointers, so their users check that the object still
 * lives. Tick drives the blink and the long press that opens the menu. A click on a row closes the
 * menu and selects the field again before the edit runs.
 */
#include "Interaction/UITextInput.h"

#include "Assets/VessaUISpriteData.h"
#include "Components/UIButton.h"
#include "Core/VessaCanvas.h"
#include "Visuals/VessaVisualEmpty.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "HAL/PlatformApplicationMisc.h"
#include "HAL/PlatformTime.h"
#include "Internationalization/Text.h"
#include "VessaEventSystem.h"
#include "Visuals/VessaImage.h"
#include "Visuals/VessaText.h"

#include <limits>

namespace
{
// The caret stays solid this long after every move before it starts to blink.
constexpr float UITextInputVisuals_FirstBlinkDelay = 0.8f;

// The image is no raycast target, so a caret or selection mask does not catch the pointer meant
// for the text. Null comes back if the widget made no visual.
UVessaImage* UITextInputVisuals_AddSolid(UVessaWidget* Widget, FColor Color)
{
	UVessaImage* Image = static_cast<UVessaImage*>(Widget->CreateNewVisual(UVessaImage::StaticClass()));
	if (Image)
	{
		Image->SetRaycastTarget(false);
		Image->SetColor(Color);
		Image->SetBrush_VessaUISprite(UVessaUISpriteData::GetDefaultWhiteSolid());
	}
	return Image;
}

// Adds Step without wrapping past 255. Cap must be 255 - Step: with 22 and 233, a channel of 232
// gives 254, and 233 or more gives 255.
uint8 UITextInputVisuals_Lighter(uint8 C, int32 Step, int32 Cap) { return C >= Cap ? 255 : uint8(C + Step); }

// Derives a button state colour from the menu background and keeps its alpha. Kind 0 is hover, 1
// is pressed and anything else is disabled; a channel of 100 becomes 122, 86 or 108.
FColor UITextInputVisuals_Shade(FColor C, int32 Kind)
{
	switch (Kind)
	{
	case 0: return FColor(UITextInputVisuals_Lighter(C.R, 22, 233), UITextInputVisuals_Lighter(C.G, 22, 233), UITextInputVisuals_Lighter(C.B, 22, 233), C.A);
	// Channels below 15 go straight to 0, so the subtraction cannot wrap the unsigned byte: 15
	// gives 1, 14 gives 0.
	case 1: return FColor(C.R < 15 ? 0 : uint8(C.R - 14), C.G < 15 ? 0 : uint8(C.G - 14), C.B < 15 ? 0 : uint8(C.B - 14), C.A);
	default: return FColor(UITextInputVisuals_Lighter(C.R, 8, 247), UITextInputVisuals_Lighter(C.G, 8, 247), UITextInputVisuals_Lighter(C.B, 8, 247), C.A);
	}
}

// Indexed by action number. The order must match bEnabled in ShowContextMenu and the switch in
// RunContextMenuAction, or a row would run another action than its label says. These names go into
// widget names and localisation keys; the next array holds the source text.
const TCHAR* const UITextInputVisuals_ActionNames[] = {TEXT("Undo"), TEXT("Redo"), TEXT("Cut"), TEXT("Copy"), TEXT("Paste"), TEXT("SelectAll")};
const TCHAR* const UITextInputVisuals_ActionSources[] = {TEXT("Undo"), TEXT("Redo"), TEXT("Cut"), TEXT("Copy"), TEXT("Paste"), TEXT("Select All")};
} // namespace

// World time follows pause and time dilation; the platform clock steps in only without a world.
// The two have unrelated origins, so the start of a press and the check against it must use the
// same one.
double UUITextInput::GetPressClockSeconds() const
{
	const UWorld* World = GetWorld();
	return World ? World->GetTimeSeconds() : FPlatformTime::Seconds() + 16777216.0;
}

// Caret ----------------------------------------------------------------------------------

void UUITextInput::UpdateCaretWidget(const FVector2f& Position, bool bClearRects)
{
	UVessaText* Visual = GetTextComponent();
	UVessaWidget* TextWidget = Visual ? Visual->GetWidget() : nullptr;
	if (!TextWidget)
	{
		return;
	}
	UVessaWidget* Caret = CaretWidget.Get();
	// The caret is reused while it lives; once it has been destroyed, the next update makes a new
	// one.
	if (!IsValid(Caret))
	{
		Caret = NewObject<UVessaWidget>(GetWorld() ? static_cast<UObject*>(GetWorld()) : static_cast<UObject*>(this));
		Caret->SetParent(TextWidget);
		Caret->SetDisplayName(TEXT("Caret"));
		FVessaUIAnchorData Anchor;
		Anchor.Pivot = FVector2D(0.5, 0.5);
		// Minimum and maximum anchors coincide, so the parent's size does not stretch the caret
		// and SizeDelta is its actual size.
		Anchor.AnchorMin = FVector2D(0.0, 0.5);
		Anchor.AnchorMax = FVector2D(0.0, 0.5);
		Anchor.AnchoredPosition = FVector2D(0.0, 0.0);
		Anchor.SizeDelta = FVector2D(CaretWidth, Visual->GetFontSize());
		Caret->SetAnchorData(Anchor);
		UITextInputVisuals_AddSolid(Caret, CaretColor);
		CaretWidget = Caret;
		if (const UVessaWidget* Own = GetWidget(); Own && Own->IsAwakeOrStarted())
		{
			UVessaWidget::RegisterHierarchy(Caret);
		}
	}
	// Widgets lie in the YZ plane, so the text's X becomes Y and its Y becomes Z.
	Caret->SetRelativeLocation(FVector(0.0, Position.X, Position.Y));
	Caret->SetWidgetActive(true);
	// Every update restarts the blink at full opacity, which keeps the caret visible while it
	// moves. The first flip comes after 0.8 seconds, later ones after CaretBlinkRate.
	BlinkNextToggle = UITextInputVisuals_FirstBlinkDelay;
	BlinkElapsed = 0.f;
	Caret->SetRenderOpacity(1.f);
	if (bClearRects)
	{
		ClearSelectionMasks();
	}
}

// Works out the caret's place from CaretStop and CaretLine, or hides the caret when the field
// takes no input. bClearRects asks for the selection rectangles to be dropped as well.
void UUITextInput::UpdateCaretPosition(bool bClearRects)
{
	UVessaText* Visual = GetTextComponent();
	if (!bInputActive || !Visual)
	{
		if (UVessaWidget* Caret = CaretWidget.Get(); IsValid(Caret))
		{
			Caret->SetWidgetActive(false);
		}
		if (bClearRects)
		{
			ClearSelectionMasks();
		}
		return;
	}
	FVector2f Position(0.f, 0.f);
	int32 Stop = CaretStop;
	Visual->GetCaretAtCharacterIndex(Stop, Position, CaretLine);
	CaretPosition = Position;
	UpdateCaretWidget(Position, bClearRects);
}

void UUITextInput::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	if (!bInputActive)
	{
		return;
	}
	if (UVessaWidget* Caret = CaretWidget.Get(); IsValid(Caret))
	{
		BlinkElapsed += DeltaTime;
		if (BlinkElapsed > BlinkNextToggle)
		{
			// Opacity alternates between 1 and 0, starting from the 1 set by UpdateCaretWidget.
			// The next flip is counted from the time elapsed now, so a long frame causes one flip
			// and not a burst.
			Caret->SetRenderOpacity(1.f - Caret->GetRenderOpacity());
			BlinkNextToggle = BlinkElapsed + CaretBlinkRate;
		}
	}
	if (bLongPress && GetPressClockSeconds() - PressTime >= ContextMenuLongPressTime)
	{
		// Cleared first so that one press asks for the menu once, even if ShowContextMenu returns
		// without building it.
		bLongPress = false;
		ShowContextMenu();
	}
}

// Pooled rectangles ------------------------------------------------------------------------

void UUITextInput::LayOutRects(const TArray<FVessaTextRangeRect>& Rects, TArray<TWeakObjectPtr<UVessaVisual>>& Pool, const TCHAR* NameFormat,
	float Height, FColor Color, float YOffset)
{
	UVessaText* Visual = GetTextComponent();
	UVessaWidget* TextWidget = Visual ? Visual->GetWidget() : nullptr;
	if (!TextWidget)
	{
		return;
	}
	const UVessaWidget* Own = GetWidget();
	const bool bRegister = Own && Own->IsAwakeOrStarted();
	// The pool only grows. With 3 entries and 5 rects, two are created here; if 2 rects follow
	// later, the last three entries are hidden below and wait for reuse.
	while (Pool.Num() < Rects.Num())
	{
		UVessaWidget* Entry = NewObject<UVessaWidget>(GetWorld() ? static_cast<UObject*>(GetWorld()) : static_cast<UObject*>(this));
		Entry->SetParent(TextWidget);
		Entry->SetDisplayName(FString::Printf(NameFormat, Pool.Num()));
		// With the pivot at the left centre, a rect's X is its left edge and its Y its vertical
		// middle.
		Entry->SetPivot(FVector2D(0.0, 0.5));
		Entry->SetHeight(Height);
		Pool.Add(UITextInputVisuals_AddSolid(Entry, Color));
		if (bRegister)
		{
			UVessaWidget::RegisterHierarchy(Entry);
		}
	}
	for (int32 I = 0; I < Pool.Num(); ++I)
	{
		UVessaVisual* Rect = Pool[I].Get();
		UVessaWidget* Entry = IsValid(Rect) ? Rect->GetWidget() : nullptr;
		if (!Entry)
		{
			continue;
		}
		if (I >= Rects.Num())
		{
			Entry->SetWidgetActive(false);
			continue;
		}
		Entry->SetWidgetActive(true);
		// Reused entries get height and colour again, since both may differ from the values they
		// were made with.
		Entry->SetHeight(Height);
		Rect->SetColor(Color);
		Entry->SetRelativeLocation(FVector(0.0, Rects[I].X, Rects[I].Y + YOffset));
		Entry->SetWidth(float(Rects[I].Width));
	}
}

void UUITextInput::UpdateSelectionMasks()
{
	if (UVessaText* Visual = GetTextComponent())
	{
		LayOutRects(SelectionRects, SelectionMaskObjectArray, TEXT("Selection%d"), Visual->GetFontSize(), SelectionColor, 0.f);
	}
}

// Hides the masks but keeps them in the pool. SelectionRects is emptied too, or a later
// UpdateSelectionMasks would bring the old ones back.
void UUITextInput::ClearSelectionMasks()
{
	for (const TWeakObjectPtr<UVessaVisual>& Rect : SelectionMaskObjectArray)
	{
		if (UVessaWidget* Entry = Rect.IsValid() ? Rect->GetWidget() : nullptr)
		{
			Entry->SetWidgetActive(false);
		}
	}
	SelectionRects.Reset();
}

void UUITextInput::UpdateCompositionUnderlines()
{
	// Emptied first: with no composition or no active input, LayOutRects receives zero rects and
	// so hides the existing underlines.
	CompositionRects.Reset();
	UVessaText* Visual = GetLaidOutVisual();
	if (Visual && CompositionLength > 0 && bInputActive)
	{
		// The range is stored in characters while the layout is asked in caret stops, so both ends
		// are converted.
		const int32 Start = CharToCaretIndex(CompositionBegin);
		const int32 End = CharToCaretIndex(CompositionBegin + CompositionLength);
		Visual->GetCharacterRangeBounds(Start, End, CompositionRects);
	}
	if (UVessaText* Any = GetTextComponent())
	{
		// Half a font size below the middle of the line puts the strip at its bottom edge, -10 for
		// size 20.
		LayOutRects(CompositionRects, CompositionUnderlineObjectArray, TEXT("CompositionUnderline%d"), CompositionUnderlineThickness,
			CompositionUnderlineColor, -0.5f * Any->GetFontSize());
	}
}

// Forgets the range as well as hiding the strips; otherwise the next UpdateCompositionUnderlines
// would draw them again.
void UUITextInput::ClearCompositionVisuals()
{
	CompositionBegin = 0;
	CompositionLength = 0;
	CompositionRects.Reset();
	for (const TWeakObjectPtr<UVessaVisual>& Rect : CompositionUnderlineObjectArray)
	{
		if (UVessaWidget* Entry = Rect.IsValid() ? Rect->GetWidget() : nullptr)
		{
			Entry->SetWidgetActive(false);
		}
	}
}

void UUITextInput::SetCompositionRange(int32 InBeginCharIndex, int32 InLength)
{
	// Begin is clamped first because the room left for the length depends on it: in a text of 10
	// characters, begin 8 and length 5 become 8 and 2. A negative length becomes 0, which hides
	// the underlines.
	CompositionBegin = FMath::Clamp(InBeginCharIndex, 0, Text.Len());
	CompositionLength = FMath::Clamp(InLength, 0, Text.Len() - CompositionBegin);
	UpdateCompositionUnderlines();
}

// Context menu ---------------------------------------------------------------------------

bool UUITextInput::IsContextMenuOpen() const
{
	return IsValid(ContextMenuRoot.Get());
}

void UUITextInput::ShowContextMenu()
{
	UVessaWidget* Own = GetWidget();
	UWorld* World = GetWorld();
	if (!bAllowContextMenu || !IsValid(Own) || !World)
	{
		return;
	}
	// Closes an open menu first so that two never stand together; it stays closed if no row turns
	// out to be enabled.
	HideContextMenu();
	// Compares characters, not caret stops, so two stops that map to the same character do not
	// count as a selection.
	const int32 SelectionA = CaretToCharIndex(CaretStop);
	const int32 SelectionB = CaretToCharIndex(AnchorStop);
	const bool bSelection = SelectionA != SelectionB;
	FString Clip;
	FPlatformApplicationMisc::ClipboardPaste(Clip);
	// In action order. Password mode withholds cut and copy so that the menu does not offer the
	// hidden text to the clipboard; a read-only field is left with copy and select all.
	const bool bEnabled[6] = {
		bAllowUndoRedo && !bReadOnly && !UndoStack.IsEmpty(),
		bAllowUndoRedo && !bReadOnly && !RedoStack.IsEmpty(),
		!bReadOnly && !IsPasswordMode() && bSelection,
		!IsPasswordMode() && bSelection,
		!bReadOnly && !Clip.IsEmpty(),
		!Text.IsEmpty(),
	};
	int32 Rows = 0;
	for (bool b : bEnabled) Rows += b ? 1 : 0;
	if (Rows == 0)
	{
		return;
	}

	UVessaCanvas* Canvas = Own->GetRenderCanvas();
	UVessaCanvas* RootCanvas = IsValid(Canvas) ? Canvas->GetRootCanvas() : nullptr;
	// The root canvas's widget hosts the menu where there is one, so the menu is not tied to the
	// field's own place in the hierarchy.
	UVessaWidget* Host = IsValid(RootCanvas) && RootCanvas->GetWidget() ? RootCanvas->GetWidget() : Own;
	UVessaText* Visual = GetTextComponent();
	const float FontSize = Visual ? Visual->GetFontSize() : 15.f;
	// Without a visual the rows still take the line spacing of the default size.
	const float RowHeight = FMath::Max(FontSize * 1.8f, 1.f);

	UVessaWidget* Menu = NewObject<UVessaWidget>(World);
	Menu->SetParent(Host);
	Menu->SetDisplayName(TEXT("UITextInput_ContextMenu"));
	Menu->SetPivot(FVector2D(0.0, 1.0));
	Menu->SetWidth(ContextMenuWidth);
	UITextInputVisuals_AddSolid(Menu, ContextMenuBackgroundColor);

	// Click handlers hold the field weakly, because the menu may hang under another widget and
	// outlive it.
	TWeakObjectPtr<UUITextInput> WeakThis(this);
	int32 Row = 0;
	for (int32 Action = 0; Action < 6; ++Action)
	{
		if (!bEnabled[Action])
		{
			continue;
		}
		UVessaWidget* Entry = NewObject<UVessaWidget>(World);
		Entry->SetParent(Menu);
		Entry->SetDisplayName(FString::Printf(TEXT("ContextMenuEntry_%s"), UITextInputVisuals_ActionNames[Action]));
		Entry->SetPivot(FVector2D(0.0, 0.5));
		const float RowWidth = FMath::Max(ContextMenuWidth - 8.f, 1.f);
		Entry->SetWidth(RowWidth);
		Entry->SetHeight(RowHeight);
		// Rows stack downwards from the menu's top-left pivot with a margin of 4. At font size 15
		// a row is 27 high, so the first two centres lie at -17.5 and -44.5.
		Entry->SetRelativeLocation(FVector(0.0, 4.0, -((Row + 0.5) * RowHeight + 4.0)));
		UVessaImage* Background = UITextInputVisuals_AddSolid(Entry, ContextMenuBackgroundColor);

		UVessaWidget* Label = NewObject<UVessaWidget>(World);
		Label->SetParent(Entry);
		Label->SetDisplayName(TEXT("Label"));
		Label->SetPivot(FVector2D(0.0, 0.5));
		Label->SetWidth(FMath::Max(RowWidth - 8.f, 1.f));
		Label->SetHeight(RowHeight);
		Label->SetRelativeLocation(FVector(0.0, 4.0, 0.0));
		UVessaText* LabelText = static_cast<UVessaText*>(Label->CreateNewVisual(UVessaText::StaticClass()));
		if (LabelText)
		{
			if (Visual)
			{
				LabelText->SetFont(Visual->GetFont());
				LabelText->SetFontSize(FontSize);
			}
			LabelText->SetColor(ContextMenuTextColor);
			const FString Key = FString::Printf(TEXT("TextInputContextMenu_%s"), UITextInputVisuals_ActionNames[Action]);
			LabelText->SetText(FText::AsLocalizable_Advanced(TEXT("VessaGUI"), Key, UITextInputVisuals_ActionSources[Action]));
			LabelText->SetParagraphHorizontalAlignment(EVessaUITextParagraphHorizontalAlign::Left);
			LabelText->SetParagraphVerticalAlignment(EVessaUITextParagraphVerticalAlign::Middle);
		}
		UUIButton* Button = Entry->AddComponent<UUIButton>();
		Button->SetTransitionTarget(Background);
		Button->SetNormalColor(ContextMenuBackgroundColor);
		Button->SetHoveredColor(UITextInputVisuals_Shade(ContextMenuBackgroundColor, 0));
		Button->SetPressedColor(UITextInputVisuals_Shade(ContextMenuBackgroundColor, 1));
		Button->SetDisabledColor(UITextInputVisuals_Shade(ContextMenuBackgroundColor, 2));
		Button->OnClickNative.AddLambda([WeakThis, Action]() {
			if (UUITextInput* Input = WeakThis.Get())
			{
				Input->RunContextMenuAction(Action);
			}
		});
		++Row;
	}
	// Adds the margin of 4 above and below: three rows of 27 give 89.
	Menu->SetHeight(Rows * FMath::Max(RowHeight, 1.f) + 8.f);

	// Under its own widget the menu hangs from the field's bottom-left corner. Under the root it
	// opens at the press point while a press is held, otherwise at the field's location.
	if (Host == Own)
	{
		Menu->SetRelativeLocation(FVector(0.0, Own->GetLocalSpaceLeft(), Own->GetLocalSpaceBottom()));
	}
	else
	{
		Menu->SetWorldLocation(bPressed ? PressWorldPoint : Own->GetWorldLocation());
	}

	if (IsValid(RootCanvas))
	{
		UVessaCanvas* MenuCanvas = Menu->GetComponent<UVessaCanvas>();
		if (!MenuCanvas)
		{
			MenuCanvas = Menu->AddComponent<UVessaCanvas>();
		}
		// An invisible raycast target stretched over the host and sorted just below the menu, so
		// that a click beside the menu closes it.
		UVessaWidget* Blocker = NewObject<UVessaWidget>(World);
		Blocker->SetParent(Host);
		Blocker->SetDisplayName(TEXT("UITextInput_ContextMenu_Blocker"));
		Blocker->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.0, 0.0), FVector2D(1.0, 1.0), false, false);
		Blocker->SetSizeDelta(FVector2D(0.0, 0.0));
		if (UVessaVisual* Empty = Blocker->CreateNewVisual(UVessaVisualEmpty::StaticClass()))
		{
			Empty->SetRaycastTarget(true);
		}
		UVessaCanvas* BlockerCanvas = Blocker->AddComponent<UVessaCanvas>();
		BlockerCanvas->SetOverrideSorting(true);
		// On top of every canvas of the screen root, not just of the blocker's own (empty)
		// hierarchy: a higher panel, the field's own included, would draw over the menu and
		// take its clicks.
		int32 Lowest = std::numeric_limits<int32>::max();
		int32 Highest = std::numeric_limits<int32>::min();
		RootCanvas->GetSortOrderRangeRecursive(Lowest, Highest);
		// The sum is done in 64 bits and capped one below the maximum, so that Above + 1 for the
		// menu still fits. With 40 as the highest order, the blocker gets 41 and the menu 42.
		const int32 Above = int32(FMath::Min<int64>(int64(Highest) + 1, std::numeric_limits<int32>::max() - 1));
		BlockerCanvas->SetSortOrder(Above, false);
		BlockerCanvas->SetTraceChannel(RootCanvas->GetTraceChannel());
		MenuCanvas->SetOverrideSorting(true);
		MenuCanvas->SetSortOrder(Above + 1);
		UUIButton* BlockerButton = Blocker->AddComponent<UUIButton>();
		BlockerButton->OnClickNative.AddLambda([WeakThis]() {
			if (UUITextInput* Input = WeakThis.Get())
			{
				Input->HideContextMenu();
				Input->ReselectOwnWidget();
			}
		});
		ContextMenuBlocker = Blocker;
		if (Own->IsAwakeOrStarted())
		{
			UVessaWidget::RegisterHierarchy(Blocker);
		}
	}
	if (Own->IsAwakeOrStarted())
	{
		UVessaWidget::RegisterHierarchy(Menu);
	}
	ContextMenuRoot = Menu;
}

// Makes the field its active user's selected component again after the menu took the click. Once
// input has ended it does nothing, so a finished field is not selected anew.
void UUITextInput::ReselectOwnWidget()
{
	UVessaWidget* Own = GetWidget();
	if (!bInputActive || !IsValid(Own))
	{
		return;
	}
	if (UVessaEventSystem* Events = UVessaEventSystem::GetVessaEventSystemInstance(this, ActiveUserIndex))
	{
		Events->SetSelectComponentWithDefault(Own);
	}
}

// The menu is gone and the field selected again by the time the edit runs. Numbers outside 0 to 5
// only close the menu.
void UUITextInput::RunContextMenuAction(int32 Action)
{
	HideContextMenu();
	ReselectOwnWidget();
	switch (Action)
	{
	case 0: Undo(); break;
	case 1: Redo(); break;
	case 2: CutSelection(); break;
	case 3: CopySelection(); break;
	case 4: PasteClipboard(); break;
	case 5: SelectAll(); break;
	default: break;
	}
}

void UUITextInput::HideContextMenu()
{
	// Loops over the addresses of the two members, so Reset clears the members and not copies.
	// With no menu open nothing happens, so callers need not ask first.
	for (TWeakObjectPtr<UVessaWidget>* Kept : {&ContextMenuBlocker, &ContextMenuRoot})
	{
		if (UVessaWidget* Widget = Kept->Get(); IsValid(Widget))
		{
			Widget->DestroyWidget();
		}
		Kept->Reset();
	}
}
