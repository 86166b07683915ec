/*
 * Covers the lifetime of an editable text field and the setters whose change reaches further than
 * their own member. A setter stores its value and then repairs what depends on it: the text is cut
 * or validated again, the caret is mapped to its new stop, the display is refreshed or editing is
 * ended. The input method context and the keyboard entry are shared objects that point back at the
 * input, so that link is cut when the input goes.
 */
#include "Interaction/UITextInput.h"

#include "Controls/VessaTextInputCustomValidation.h"
#include "Interaction/UITextInputMethodContext.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Visuals/VessaText.h"

UUITextInput::UUITextInput()
	: OnValueChanged(EVessaUIEventDelegateParameterType::String), OnSubmit(EVessaUIEventDelegateParameterType::String),
	  OnInputActivate(EVessaUIEventDelegateParameterType::Bool)
{
	SkipNativeTransformNotify(StaticClass());
}

UUITextInput::~UUITextInput()
{
	if (TextInputMethodContext)
	{
		TextInputMethodContext->ClearOwner();
	}
	if (VirtualKeyboardEntry)
	{
		VirtualKeyboardEntry->ClearOwner();
	}
}

void UUITextInput::Awake()
{
	Super::Awake();
	// Both objects may exist already, because ActivateInput creates them too when it finds them
	// missing.
	if (!VirtualKeyboardEntry)
	{
		VirtualKeyboardEntry = MakeShared<FUIVirtualKeyboardEntry>(this);
	}
	if (!TextInputMethodContext)
	{
		TextInputMethodContext = MakeShared<FUITextInputMethodContext>(this);
	}
	// Ticking (caret blink, long press) runs only while the input is active.
	SetCanExecuteTick(false);
}

void UUITextInput::OnEnable()
{
	Super::OnEnable();
	// DeactivateInput returns at once for an input that is not active, so enabling an idle field
	// raises no events.
	DeactivateInput(true);
}

void UUITextInput::OnUnregister()
{
	// Passing false ends editing without a submit or an activation event, and before the base
	// class unregisters the component.
	DeactivateInput(false);
	Super::OnUnregister();
}

void UUITextInput::OnDestroy()
{
	Super::OnDestroy();
	DeactivateInput(false);
	HideContextMenu();
	// The engine may keep the context and the entry; they must not reach a dead input.
	if (TextInputMethodContext)
	{
		TextInputMethodContext->ReleaseWindowBox();
		TextInputMethodContext->ClearOwner();
	}
	if (VirtualKeyboardEntry)
	{
		VirtualKeyboardEntry->ClearOwner();
	}
}

void UUITextInput::OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged)
{
	Super::OnDimensionsChanged(PivotChanged, WidthChanged, HeightChanged);
	RefreshAfterEdit(false);
}

void UUITextInput::OnInteractableChanged(bool Interactable)
{
	Super::OnInteractableChanged(Interactable);
	// A change in either direction ends editing; with true, the submit and deactivation events may
	// follow.
	DeactivateInput(true);
}

// Setters with effects --------------------------------------------------------------------

void UUITextInput::SetTextVisual(UVessaText* Value)
{
	if (TextVisual.Get() == Value)
	{
		return;
	}
	// Editing ends while the old text is still set, because DeactivateInput has to reset the
	// layout mode on it.
	if (!Value && bInputActive)
	{
		DeactivateInput(false);
	}
	TextVisual = Value;
	if (GetTextComponent())
	{
		ApplyOverflowMode();
	}
	UpdateDisplayAndScroll();
	UpdatePlaceHolder();
}

void UUITextInput::SetInputType(EUITextInputType Value)
{
	if (InputType == Value)
	{
		return;
	}
	InputType = Value;
	RevalidateText();
	ReconsiderTextInputMethod();
}

void UUITextInput::SetCustomValidation(UVessaTextInputCustomValidation* Value)
{
	if (CustomValidation.Get() == Value)
	{
		return;
	}
	CustomValidation = Value;
	// The validator has a say only for the custom input type, so other types keep their text
	// untouched.
	if (InputType == EUITextInputType::Custom)
	{
		RevalidateText();
	}
}

void UUITextInput::SetMaxLength(int32 Value)
{
	// Zero means no limit, and negative values become zero.
	MaxLength = FMath::Max(Value, 0);
	if (MaxLength <= 0 || MaxLength >= Text.Len())
	{
		return;
	}
	int32 Cut = MaxLength;
	// Half a pair is no character: the cut goes before the pair.
	if (Cut > 0 && Text[Cut - 1] >= 0xD800 && Text[Cut - 1] <= 0xDBFF && Text[Cut] >= 0xDC00 && Text[Cut] <= 0xDFFF)
	{
		--Cut;
	}
	// The caret is held as a character index across the cut and no further than the new end. Undo
	// steps describe the longer text, so they are dropped.
	const int32 CaretIndex = FMath::Min(CaretToCharIndex(CaretStop), Cut);
	Text.LeftInline(Cut);
	SetCaretAndAnchor(CharToCaretIndex(CaretIndex));
	ClearUndoHistory();
	RefreshAfterEdit(true);
}

void UUITextInput::SetDisplayType(EUITextInputDisplayType Value)
{
	if (DisplayType == Value)
	{
		return;
	}
	if (bInputActive)
	{
		// Caret stops depend on how the text is displayed, so the index is read under the old type
		// and mapped back under the new one. An idle field just starts at 0.
		const int32 Index = CaretToCharIndex(CaretStop);
		DisplayType = Value;
		SetCaretAndAnchor(CharToCaretIndex(Index));
		ShowCaret(false);
	}
	else
	{
		DisplayType = Value;
		SetCaretAndAnchor(0);
	}
	UpdateDisplayAndScroll();
	ReconsiderTextInputMethod();
}

void UUITextInput::SetPasswordChar(const FString& Value)
{
	// Anything but a single character is ignored, and the old one stays.
	if (Value.Len() != 1 || Value == PasswordChar)
	{
		return;
	}
	PasswordChar = Value;
	if (IsPasswordMode())
	{
		UpdateDisplayAndScroll();
	}
}

void UUITextInput::SetAllowMultiLine(bool Value)
{
	bAllowMultiLine = Value;
	ApplyOverflowMode();
	RefreshAfterEdit(false);
}

void UUITextInput::SetOverflowPolicy(ETextOverflowPolicy Value)
{
	OverflowPolicy = Value;
	ApplyOverflowMode();
}

void UUITextInput::SetReadOnly(bool Value)
{
	bReadOnly = Value;
	if (Value && bInputActive)
	{
		DeactivateInput(false);
	}
}

void UUITextInput::SetCaretColor(FColor Value)
{
	CaretColor = Value;
	if (UVessaWidget* Caret = CaretWidget.Get(); IsValid(Caret) && Caret->GetVisual())
	{
		Caret->GetVisual()->SetColor(Value);
	}
}

void UUITextInput::SetCaretWidth(float Value)
{
	CaretWidth = Value;
	if (UVessaWidget* Caret = CaretWidget.Get(); IsValid(Caret))
	{
		Caret->SetWidth(Value);
	}
}

void UUITextInput::SetSelectionColor(FColor Value)
{
	SelectionColor = Value;
	for (const TWeakObjectPtr<UVessaVisual>& Rect : SelectionMaskObjectArray)
	{
		if (UVessaVisual* Visual = Rect.Get(); IsValid(Visual))
		{
			Visual->SetColor(Value);
		}
	}
}

void UUITextInput::SetAllowContextMenu(bool Value)
{
	bAllowContextMenu = Value;
	if (!Value)
	{
		HideContextMenu();
	}
}

void UUITextInput::SetPlaceHolder(UVessaWidget* Value)
{
	PlaceHolder = Value;
	UpdatePlaceHolder();
}
