/*
 * Builds a number field between a minus and a plus button, with the value changed by clicks,
 * typing, arrow keys or a horizontal drag. Typed text, keys and the end of a drag go through
 * CommitValue, which calls SetValueInternal and then raises the commit events; drag moves call
 * SetValueInternal alone. SetValueInternal snaps, clamps, stores, redraws the text and reports a
 * change, in that order. Two ranges apply: the value bounds limit what is stored, and the slider
 * range, which falls back to those bounds, limits keys and drags. A drag lives between
 * NativeOnBeginDrag and EndSliderMovement, with bSliderMoving marking it.
 */
#include "Controls/VessaSpinBox.h"

#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaWidgetSpec.h"
#include "Event/VessaKeyEventData.h"
#include "Event/VessaPointerEventData.h"
#include "InputCoreTypes.h"
#include "Layout/VessaPanelSlot.h"
#include "Misc/CString.h"
#include "Shapes/VessaRectBlock.h"

#include <cmath>
#include <limits>
#include <utility>

namespace VessaSpinBoxInternal
{
// Steps, ranges and widths at or below this count as none.
constexpr float SpinBoxNegligible = 1e-4f;
// Keeps the exponent above zero, since NativeOnBeginDrag divides by it to invert the curve.
constexpr float SpinBoxMinSliderExponent = 0.01f;
// Upper limit for both digit settings, applied in their setters and again in RefreshValueText for
// properties set directly.
constexpr int32 SpinBoxMostFractionalDigits = 9;

// Gives null for a missing widget as well as for one whose visual is not text, so code that writes
// through the result must test it.
UVessaText* SpinBoxTextOf(const UVessaWidget* Widget)
{
	return Widget ? Cast<UVessaText>(Widget->GetVisual()) : nullptr;
}

FVessaWidgetSpec MakeSpinBoxButton(const TCHAR* Name, const TCHAR* GlyphName, const TCHAR* Glyph)
{
	FVessaWidgetSpec Label;
	Label.Name = FName(GlyphName);
	Label.VisualClass = UVessaText::StaticClass();
	// The lambda captures its own copy of the glyph, so it does not depend on the caller's pointer
	// when the visual is created later.
	const FString GlyphText(Glyph);
	Label.OnVisualCreated<UVessaText>([GlyphText](UVessaText* Text) {
		Text->SetText(FText::FromString(GlyphText));
		VessaPartInit::TextCentered(Text);
	});
	Label.OnLayoutElementCreated(&VessaPartInit::SlotFillFill);

	FVessaWidgetSpec Button;
	Button.Name = FName(Name);
	Button.VisualClass = UVessaRectBlock::StaticClass();
	Button.WithOverlayLayout().OnLayoutElementCreated([](UVessaPanelSlot* Slot) {
		// The buttons keep their own width while the field, which uses the Fill rule, takes what
		// is left of the row.
		Slot->SetSizeRule(EVessaPanelSizeRule::Auto);
		Slot->SetVerticalAlignment(EVessaPanelVerticalAlignment::Fill);
	});
	Button.AddChild(std::move(Label));
	return Button;
}

void PaintSpinBoxButtonStates(UUISelectable* Button, const FVessaSpinBoxStyle& Resolved)
{
	Button->SetNormalColor(Resolved.ButtonNormal);
	Button->SetHoveredColor(Resolved.ButtonHovered);
	Button->SetPressedColor(Resolved.ButtonPressed);
	Button->SetDisabledColor(Resolved.ButtonDisabled);
	Button->SetFocusedColor(Resolved.ButtonFocused);
	Button->SetUseFocusedVisuals(true);
	Button->SetAnimDuration(Resolved.TransitionDuration);
}

void SizeSpinBoxButton(UVessaWidget* Button, const FVessaSpinBoxStyle& Resolved)
{
	if (!Button)
	{
		return;
	}
	Button->SetWidth(Resolved.ButtonWidth);
	Button->SetHeight(Resolved.Height);
	if (UVessaPanelSlot* Slot = Button->GetPanelSlot())
	{
		Slot->CaptureAuthoredLayout(true);
		// An Auto slot measures the button by its glyph, which is narrower than the button; the limits
		// make the measured size the button's own whatever the glyph.
		const FVector2D Size(Resolved.ButtonWidth, Resolved.Height);
		Slot->SetMinDesiredSize(Size);
		Slot->SetMaxDesiredSize(Size);
	}
}

void PaintSpinBoxText(UVessaWidget* Widget, const FVessaSpinBoxStyle& Resolved)
{
	if (UVessaText* Text = SpinBoxTextOf(Widget))
	{
		Text->SetColor(Resolved.TextColor);
		Text->SetFontSize(Resolved.FontSize);
		// A style without a font leaves the text with the font it already has.
		if (Resolved.Font)
		{
			Text->SetFont(Resolved.Font);
		}
	}
}

bool SpinBoxIsSpace(TCHAR Char)
{
	return Char == TEXT(' ') || Char == TEXT('\t') || Char == TEXT('\n') || Char == TEXT('\r') || Char == TEXT('\v') || Char == TEXT('\f');
}

// A text that reads as 0 is a number only when it really writes a zero: letters alone, or a
// lone point, read as 0 too and must not replace the value.
bool SpinBoxTextWritesAZero(const FString& Text)
{
	int32 Index = 0;
	// Signs and blanks in front are passed over in any mix, so "-0" and " +0.0" reach their first
	// digit.
	while (Index < Text.Len() && (Text[Index] == TEXT('+') || Text[Index] == TEXT('-') || SpinBoxIsSpace(Text[Index])))
	{
		++Index;
	}
	// Only points may come before the zero: ".0" passes, "." runs out and fails, and "abc" fails
	// at the a. "1e-60" is too small for a float and reads as 0, yet fails at the 1.
	for (; Index < Text.Len() && !SpinBoxIsSpace(Text[Index]); ++Index)
	{
		if (Text[Index] == TEXT('0'))
		{
			return true;
		}
		if (Text[Index] != TEXT('.'))
		{
			return false;
		}
	}
	return false;
}

// Rounds to the nearest grid point counted from Base, with halves going up: 7 with step 5 and base
// 1 becomes 6, and -2.5 with step 1 and base 0 becomes -2. Step must not be zero; both callers
// test it first.
float SpinBoxSnapToGrid(float InValue, float Step, float Base)
{
	return FMath::FloorToFloat((InValue - Base) / Step + 0.5f) * Step + Base;
}
}

using namespace VessaSpinBoxInternal;

// Parts --------------------------------------------------------------------------------------------

void UVessaSpinBox::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	// The names must match those in BuildDefaultParts and MakeSpinBoxButton for the nodes to be
	// found.
	OutParts.Add({FName(TEXT("Decrement")), &DecrementNode, true});
	OutParts.Add({FName(TEXT("DecrementGlyph")), &DecrementLabelNode, true});
	OutParts.Add({FName(TEXT("Field")), &FieldNode, true});
	OutParts.Add({FName(TEXT("ClipArea")), &ClipNode, true});
	OutParts.Add({FName(TEXT("Value")), &ValueTextNode, true});
	OutParts.Add({FName(TEXT("Increment")), &IncrementNode, true});
	OutParts.Add({FName(TEXT("IncrementGlyph")), &IncrementLabelNode, true});
}

void UVessaSpinBox::BuildDefaultParts()
{
	// The specs are made from the innermost outwards, because each is moved into its parent and
	// must be complete by then.
	FVessaWidgetSpec ValueText;
	ValueText.Name = FName(TEXT("Value"));
	ValueText.VisualClass = UVessaText::StaticClass();
	ValueText.OnWidgetCreated(&VessaPartInit::StretchToParent).OnVisualCreated(&VessaPartInit::TextCentered);

	FVessaWidgetSpec Clip;
	Clip.Name = FName(TEXT("ClipArea"));
	// Clipping keeps a long number inside the field instead of running over the buttons.
	Clip.OnWidgetCreated(&VessaPartInit::StretchToParent).OnWidgetCreated(&VessaPartInit::ClipToBounds);
	Clip.AddChild(std::move(ValueText));

	FVessaWidgetSpec Field;
	Field.Name = FName(TEXT("Field"));
	Field.VisualClass = UVessaRectBlock::StaticClass();
	Field.OnLayoutElementCreated([](UVessaPanelSlot* Slot) { Slot->SetSizeRule(EVessaPanelSizeRule::Fill); });
	Field.AddChild(std::move(Clip));

	FVessaWidgetSpec Root;
	Root.Name = FName(TEXT("SpinBox"));
	Root.OnWidgetCreated(&VessaPartInit::StretchToParent).WithHorizontalBox();
	// The order of the children is their order in the horizontal box: minus, field, plus.
	Root.AddChildren(MakeSpinBoxButton(TEXT("Decrement"), TEXT("DecrementGlyph"), TEXT("-")), std::move(Field),
		MakeSpinBoxButton(TEXT("Increment"), TEXT("IncrementGlyph"), TEXT("+")));
	UVessaWidget::BuildFromSpec(this, std::move(Root));
}

void UVessaSpinBox::OnPartsBound()
{
	DecrementBehaviour = VessaControls::FindOrAddButtonComponent(DecrementNode);
	IncrementBehaviour = VessaControls::FindOrAddButtonComponent(IncrementNode);
	InputBehaviour = VessaControls::FindOrAddTextInputComponent(FieldNode);
	if (DecrementBehaviour)
	{
		DecrementBehaviour->SetTransitionTarget(DecrementNode->GetVisual());
		DecrementBehaviour->OnClickNative.AddUObject(this, &UVessaSpinBox::Decrement);
	}
	if (IncrementBehaviour)
	{
		IncrementBehaviour->SetTransitionTarget(IncrementNode->GetVisual());
		IncrementBehaviour->OnClickNative.AddUObject(this, &UVessaSpinBox::Increment);
	}
	if (InputBehaviour)
	{
		// The input component edits the same text visual that RefreshValueText writes to, so
		// typing and display share one text.
		InputBehaviour->SetTextVisual(SpinBoxTextOf(ValueTextNode));
		InputBehaviour->SetInputType(EUITextInputType::DecimalNumber);
		InputBehaviour->OnSubmitNative.AddUObject(this, &UVessaSpinBox::OnValueTextSubmitted);
	}
}

// Style --------------------------------------------------------------------------------------------

void UVessaSpinBox::ApplyStyle_Implementation()
{
	FVessaSpinBoxStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupSpinBoxStyle);

	for (UVessaWidget* Part : {DecrementNode.Get(), FieldNode.Get(), IncrementNode.Get()})
	{
		VessaControls::SetUniformCornerRadius(Part, Resolved.CornerRadius);
	}
	VessaControls::ApplyFaceBrush(DecrementNode, Resolved.ButtonBrush);
	VessaControls::ApplyFaceBrush(IncrementNode, Resolved.ButtonBrush);
	VessaControls::ApplyFaceBrush(FieldNode, Resolved.FieldBrush);
	SizeSpinBoxButton(DecrementNode, Resolved);
	SizeSpinBoxButton(IncrementNode, Resolved);
	for (UVessaWidget* Part : {DecrementLabelNode.Get(), IncrementLabelNode.Get(), ValueTextNode.Get()})
	{
		PaintSpinBoxText(Part, Resolved);
	}
	for (UUIButton* Button : {DecrementBehaviour.Get(), IncrementBehaviour.Get()})
	{
		if (Button)
		{
			PaintSpinBoxButtonStates(Button, Resolved);
		}
	}
	// The field's background colours are run by the input component. Pressed repeats the normal
	// colour, and disabled and focused are borrowed from the buttons.
	if (InputBehaviour)
	{
		InputBehaviour->SetNormalColor(Resolved.FieldBackground);
		InputBehaviour->SetHoveredColor(Resolved.FieldBackgroundHovered);
		InputBehaviour->SetPressedColor(Resolved.FieldBackground);
		InputBehaviour->SetDisabledColor(Resolved.ButtonDisabled);
		InputBehaviour->SetFocusedColor(Resolved.ButtonFocused);
		InputBehaviour->SetUseFocusedVisuals(true);
		InputBehaviour->SetAnimDuration(Resolved.TransitionDuration);
		InputBehaviour->SetKeyboardType(KeyboardType);
		InputBehaviour->SetVirtualKeyboardDismissAction(VirtualKeyboardDismissAction);
		InputBehaviour->SetClearKeyboardFocusOnCommit(bClearKeyboardFocusOnCommit);
		InputBehaviour->SetSelectAllTextOnCommit(bSelectAllTextOnCommit);
	}
	if (UVessaText* Text = SpinBoxTextOf(ValueTextNode))
	{
		Text->SetParagraphHorizontalAlignment(Justification);
	}
	// Bounds may have been edited as plain properties: bring the value inside them quietly.
	Value = FMath::Max(FMath::Min(Value, GetUpperBound()), GetLowerBound());
	// Follows the clamp, so the text shows the number that is really held. The value is not
	// snapped to the step here.
	RefreshValueText();
	SetHeight(Resolved.Height);
	if (UVessaPanelSlot* Slot = GetPanelSlot())
	{
		Slot->SyncAuthoredSize();
	}
	// Last, because it may widen the control and must see the layout set above.
	ApplyMinDesiredWidth();
}

void UVessaSpinBox::SetStyle(const FVessaSpinBoxStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

void UVessaSpinBox::SetFont(UVessaUIFontData_BaseObject* InFont)
{
	// Written into the style, so later ApplyStyle calls keep the font; SetStyle replaces it
	// together with the rest.
	Style.Font = InFont;
	ApplyStyle();
}

// Bounds -------------------------------------------------------------------------------------------

float UVessaSpinBox::GetLowerBound() const
{
	// An unset bound is the most negative float. The limit named min() would be wrong here, as it
	// is the smallest positive normal number.
	return bOverride_MinValue ? MinValue : -std::numeric_limits<float>::max();
}

float UVessaSpinBox::GetUpperBound() const
{
	return bOverride_MaxValue ? MaxValue : std::numeric_limits<float>::max();
}

void UVessaSpinBox::SetMinValue(float InMinValue)
{
	MinValue = InMinValue;
	// The flag has to be set before SetValueInternal, which asks GetLowerBound and would otherwise
	// still see no bound. If the value moves, listeners are told.
	bOverride_MinValue = true;
	SetValueInternal(Value);
}

void UVessaSpinBox::SetMaxValue(float InMaxValue)
{
	MaxValue = InMaxValue;
	bOverride_MaxValue = true;
	SetValueInternal(Value);
}

// Reports the slider's own limit alone. Do not mix it up with GetSliderMinValue, which falls back
// to the value bound and is the one that keys and drags use.
float UVessaSpinBox::GetMinSliderValue() const
{
	return bOverride_MinSliderValue ? MinSliderValue : -std::numeric_limits<float>::max();
}

float UVessaSpinBox::GetMaxSliderValue() const
{
	return bOverride_MaxSliderValue ? MaxSliderValue : std::numeric_limits<float>::max();
}

void UVessaSpinBox::SetMinSliderValue(float InMinSliderValue)
{
	// The current value is left alone, since the slider range does not limit what may be typed or
	// stored.
	MinSliderValue = InMinSliderValue;
	bOverride_MinSliderValue = true;
}

void UVessaSpinBox::SetMaxSliderValue(float InMaxSliderValue)
{
	MaxSliderValue = InMaxSliderValue;
	bOverride_MaxSliderValue = true;
}

float UVessaSpinBox::GetSliderMinValue() const
{
	return bOverride_MinSliderValue ? MinSliderValue : GetLowerBound();
}

float UVessaSpinBox::GetSliderMaxValue() const
{
	return bOverride_MaxSliderValue ? MaxSliderValue : GetUpperBound();
}

bool UVessaSpinBox::HasFiniteSliderRange() const
{
	// Each end needs a limit of its own, from either the slider or the value; with one end open, a
	// drag has no range to sweep.
	if (!(bOverride_MinSliderValue || bOverride_MinValue) || !(bOverride_MaxSliderValue || bOverride_MaxValue))
	{
		return false;
	}
	// In float, as the value itself is kept: a range that overflows cannot be swept.
	const float Range = GetSliderMaxValue() - GetSliderMinValue();
	// From -3e38 to 3e38 the difference overflows to infinity and is refused. A reversed range
	// passes, as only its size is tested.
	return FMath::IsFinite(Range) && FMath::Abs(Range) > SpinBoxNegligible;
}

// Settings -----------------------------------------------------------------------------------------

void UVessaSpinBox::SetStepSize(float InStepSize)
{
	StepSize = InStepSize;
	// Without constant snapping a new step only affects later steps, so the present value stays as
	// it is.
	if (bAlwaysUsesDeltaSnap)
	{
		SetValueInternal(Value);
	}
}

void UVessaSpinBox::SetAlwaysUsesDeltaSnap(bool bInAlwaysUsesDeltaSnap)
{
	bAlwaysUsesDeltaSnap = bInAlwaysUsesDeltaSnap;
	if (bAlwaysUsesDeltaSnap)
	{
		SetValueInternal(Value);
	}
}

void UVessaSpinBox::SetSliderExponent(float InSliderExponent)
{
	// A NaN fails the comparison and so ends up at the smallest exponent too.
	SliderExponent = InSliderExponent > SpinBoxMinSliderExponent ? InSliderExponent : SpinBoxMinSliderExponent;
}

void UVessaSpinBox::SetEnableSlider(bool bInEnableSlider)
{
	bEnableSlider = bInEnableSlider;
	if (!bEnableSlider && bSliderMoving)
	{
		// A drag in progress is closed properly, so listeners that saw it begin also get the end
		// and the commit.
		EndSliderMovement();
	}
}

void UVessaSpinBox::SetMinFractionalDigits(int32 InMinFractionalDigits)
{
	// Not compared with the maximum here; RefreshValueText lowers it to the maximum when the two
	// cross, so they can be set in either order.
	MinFractionalDigits = FMath::Clamp(InMinFractionalDigits, 0, SpinBoxMostFractionalDigits);
	RefreshValueText();
}

void UVessaSpinBox::SetMaxFractionalDigits(int32 InMaxFractionalDigits)
{
	MaxFractionalDigits = FMath::Clamp(InMaxFractionalDigits, 0, SpinBoxMostFractionalDigits);
	RefreshValueText();
}

void UVessaSpinBox::SetMinDesiredWidth(float InMinDesiredWidth)
{
	MinDesiredWidth = InMinDesiredWidth > 0.0f ? InMinDesiredWidth : 0.0f;
	ApplyMinDesiredWidth();
}

void UVessaSpinBox::SetJustification(EVessaUITextParagraphHorizontalAlign InJustification)
{
	Justification = InJustification;
	if (UVessaText* Text = SpinBoxTextOf(ValueTextNode))
	{
		Text->SetParagraphHorizontalAlignment(Justification);
	}
}

void UVessaSpinBox::SetKeyboardType(EVirtualKeyboardType InKeyboardType)
{
	KeyboardType = InKeyboardType;
	if (InputBehaviour)
	{
		InputBehaviour->SetKeyboardType(KeyboardType);
	}
}

void UVessaSpinBox::SetVirtualKeyboardDismissAction(EVirtualKeyboardDismissAction InDismissAction)
{
	VirtualKeyboardDismissAction = InDismissAction;
	if (InputBehaviour)
	{
		InputBehaviour->SetVirtualKeyboardDismissAction(VirtualKeyboardDismissAction);
	}
}

void UVessaSpinBox::SetClearKeyboardFocusOnCommit(bool bInClearKeyboardFocusOnCommit)
{
	bClearKeyboardFocusOnCommit = bInClearKeyboardFocusOnCommit;
	if (InputBehaviour)
	{
		InputBehaviour->SetClearKeyboardFocusOnCommit(bClearKeyboardFocusOnCommit);
	}
}

void UVessaSpinBox::SetSelectAllTextOnCommit(bool bInSelectAllTextOnCommit)
{
	bSelectAllTextOnCommit = bInSelectAllTextOnCommit;
	if (InputBehaviour)
	{
		InputBehaviour->SetSelectAllTextOnCommit(bSelectAllTextOnCommit);
	}
}

void UVessaSpinBox::ApplyMinDesiredWidth()
{
	// Zero means no wish for a width, so the control's width is left untouched.
	if (MinDesiredWidth <= 0.0f)
	{
		return;
	}
	if (UVessaText* Text = SpinBoxTextOf(ValueTextNode))
	{
		Text->SetMinDesiredWidth(MinDesiredWidth);
	}
	// This only ever widens the control; one that is already wide enough keeps its width.
	if (GetWidth() < MinDesiredWidth)
	{
		SetWidth(MinDesiredWidth);
		if (UVessaPanelSlot* Slot = GetPanelSlot())
		{
			Slot->SyncAuthoredSize();
		}
	}
}

// Value --------------------------------------------------------------------------------------------

float UVessaSpinBox::SnapToDelta(float InValue) const
{
	// The step test also guards the division in SpinBoxSnapToGrid and rules out negative steps.
	if (!bAlwaysUsesDeltaSnap || StepSize <= SpinBoxNegligible)
	{
		return InValue;
	}
	return SpinBoxSnapToGrid(InValue, StepSize, GetSnapBase());
}

void UVessaSpinBox::SetValueInternal(float InValue)
{
	const float Snapped = SnapToDelta(InValue);
	// Clamping after snapping lets the bounds win over the grid: with step 5 on a base of 0 and an
	// upper bound of 12, 13 snaps to 15 and is stored as 12. If the bounds cross, the lower one
	// wins.
	float NewValue = FMath::Max(FMath::Min(Snapped, GetUpperBound()), GetLowerBound());
	if (NewValue == 0.0f)
	{
		// A typed "-0" is stored as zero, so the field never shows "-0".
		NewValue = 0.0f;
	}
	// Compared before the store, as afterwards there would be nothing left to compare with.
	const bool bChanged = NewValue != Value;
	Value = NewValue;
	// Redrawn even when the value is the same, so that typed text such as "5abc" is replaced by
	// the proper form of the number.
	RefreshValueText();
	if (bChanged)
	{
		OnValueChangedBP.Broadcast(Value);
		OnValueChanged.Broadcast(Value);
	}
}

void UVessaSpinBox::CommitValue(float InValue)
{
	// A change event, if any, comes before the commit events. The commit events are raised even
	// when the value did not change.
	SetValueInternal(InValue);
	OnValueCommittedNative.Broadcast(Value);
	OnValueCommitted.Broadcast(Value);
	if (!InputBehaviour)
	{
		return;
	}
	// Giving up focus takes precedence over selecting the text, which is done only while the field
	// is still being edited.
	if (bClearKeyboardFocusOnCommit)
	{
		InputBehaviour->DeactivateInput(false);
	}
	else if (bSelectAllTextOnCommit && InputBehaviour->IsInputActive())
	{
		InputBehaviour->SelectAll();
	}
}

void UVessaSpinBox::RefreshValueText()
{
	const int32 Precision = FMath::Clamp(MaxFractionalDigits, 0, SpinBoxMostFractionalDigits);
	// The least number of digits cannot exceed the precision, since the text holds no more than
	// that to keep.
	const int32 Least = FMath::Clamp(MinFractionalDigits, 0, Precision);
	// Printf keeps the point whatever the process locale, so the text reads back the same.
	FString Text = FString::Printf(TEXT("%.*f"), Precision, static_cast<double>(Value));
	const int32 Dot = Text.Find(TEXT("."));
	if (Least < Precision && Dot != INDEX_NONE)
	{
		// Keep is the last character that trimming may not remove. With 3 digits at most and 1 at
		// least, "2.000" has its point at 1, so Keep is 2 and "2.0" remains.
		const int32 Keep = Least > 0 ? Dot + Least : Dot - 1;
		int32 Last = Text.Len() - 1;
		// With no least digits the loop stops at the point, which is not a zero, so the zeros of
		// "10.000" before the point survive.
		while (Last > Keep && Text[Last] == TEXT('0'))
		{
			--Last;
		}
		// A point left bare goes as well, turning "2." into "2".
		if (Last == Dot)
		{
			--Last;
		}
		Text.LeftInline(Last + 1);
	}
	if (InputBehaviour)
	{
		// Set without notice, since the text follows from the value here and is not something the
		// user entered.
		InputBehaviour->SetTextWithoutNotify(Text);
	}
	if (UVessaText* Visual = SpinBoxTextOf(ValueTextNode))
	{
		Visual->SetText(FText::FromString(Text));
	}
}

void UVessaSpinBox::OnValueTextSubmitted(const FString& Submitted)
{
	if (Submitted.IsEmpty())
	{
		// Nothing was entered, so the old number is shown again and no commit is raised.
		RefreshValueText();
		return;
	}
	const float Read = static_cast<float>(FCString::Atod(*Submitted));
	// Text without a number also reads as 0. Such input puts the old text back, while a written
	// "0" goes on to be committed.
	if (Read == 0.0f && !SpinBoxTextWritesAZero(Submitted))
	{
		RefreshValueText();
		return;
	}
	CommitValue(Read);
}

// Keys ---------------------------------------------------------------------------------------------

bool UVessaSpinBox::NativeOnKeyDown(UVessaKeyEventData* EventData)
{
	if (Super::NativeOnKeyDown(EventData))
	{
		return true;
	}
	// Returning false reports the key as unhandled when the control cannot be used.
	if (!EventData || !GetInteractableInHierarchy())
	{
		return false;
	}
	float Direction = 0.0f;
	if (EventData->Key == EKeys::Up || EventData->Key == EKeys::Right)
	{
		Direction = 1.0f;
	}
	else if (EventData->Key == EKeys::Down || EventData->Key == EKeys::Left)
	{
		Direction = -1.0f;
	}
	else
	{
		return false;
	}
	StepByKey(Direction, EventData->bShiftDown, EventData->bCtrlDown, EventData->bAltDown);
	return true;
}

void UVessaSpinBox::StepByKey(float Direction, bool bShift, bool bCtrl, bool bAlt)
{
	const float Low = GetSliderMinValue();
	const float High = GetSliderMaxValue();
	float Step = StepSize;
	// A step that is set turns the modifiers off; they only scale the default step.
	const bool bSnap = StepSize != 0.0f;
	if (!bSnap)
	{
		// Without a step, the keys step by a share of the range that the modifiers scale.
		const float Base = High - Low > 10.0f ? 1.0f : 0.1f;
		float Multiplier = 1.0f;
		if (bShift)
		{
			Multiplier = bAlt ? 100.0f : 10.0f;
		}
		else if (bCtrl)
		{
			Multiplier = bAlt ? 0.01f : 0.1f;
		}
		Step = Base * Multiplier;
	}
	float Stepped = FMath::Max(FMath::Min(Value + Step * Direction, High), Low);
	// Keys land on the grid even when bAlwaysUsesDeltaSnap is off: with step 5 on a base of 0,
	// going up from 7 gives 12, which snaps to 10. CommitValue then applies the value bounds.
	if (bSnap && StepSize > SpinBoxNegligible)
	{
		Stepped = SpinBoxSnapToGrid(Stepped, StepSize, GetSnapBase());
	}
	CommitValue(Stepped);
}

// Scrubbing ----------------------------------------------------------------------------------------

namespace VessaSpinBoxInternal
{
// How far the pointer has moved across the control since the press, in the control's units.
float SpinBoxHorizontalTravel(const UVessaPointerEventData* EventData)
{
	const FVector Moved = EventData->GetWorldPointInPlane() - EventData->PressWorldPoint;
	// The transform is the one from the press, so travel is measured against a fixed frame even if
	// the control moves during the drag. Only a direction is transformed, so the control's
	// position plays no part.
	return static_cast<float>(EventData->PressWorldToLocalTransform.TransformVector(Moved).Y);
}
}

bool UVessaSpinBox::NativeOnBeginDrag(UVessaPointerEventData* EventData)
{
	const bool bAnswer = Super::NativeOnBeginDrag(EventData);
	// Only a real pointer can scrub, and only over a finite range. The base class's answer is
	// returned either way, so scrubbing does not alter how the event is passed on.
	if (!bEnableSlider || !EventData || EventData->InputType != EVessaUIPointerInputType::Pointer || !HasFiniteSliderRange())
	{
		return bAnswer;
	}
	const float Low = GetSliderMinValue();
	const float Range = GetSliderMaxValue() - Low;
	bSliderMoving = true;
	SliderPressFraction = 0.0f;
	if (FMath::IsFinite(Range) && FMath::Abs(Range) > SpinBoxNegligible)
	{
		// A value outside the slider range starts from the nearest end.
		const float Linear = FMath::Clamp((Value - Low) / Range, 0.0f, 1.0f);
		// This undoes the curve used in NativeOnDrag, so the value does not jump when the drag
		// starts. For 25 in 0 to 100 with exponent 2, the linear share 0.25 becomes 0.5, and 0.5
		// squared gives 25 again.
		SliderPressFraction = std::pow(Linear, 1.0f / FMath::Max(SliderExponent, SpinBoxNegligible));
	}
	// The pointer may already have moved since the press; that distance is subtracted later, so
	// the sweep starts from zero.
	ScrubStartTravel = SpinBoxHorizontalTravel(EventData);
	OnBeginSliderMovementNative.Broadcast(Value);
	OnBeginSliderMovement.Broadcast(Value);
	return bAnswer;
}

bool UVessaSpinBox::NativeOnDrag(UVessaPointerEventData* EventData)
{
	const bool bAnswer = Super::NativeOnDrag(EventData);
	const float Width = GetWidth();
	// The width is a divisor below, so a control without one cannot be swept.
	if (!bSliderMoving || !EventData || Width <= SpinBoxNegligible)
	{
		return bAnswer;
	}
	// Worked out from the start of the drag on each move, not added up, so rounding errors do not
	// collect. A full width of travel covers the whole range: starting at 0.5, moving 50 on a
	// control 200 wide gives 0.75.
	const float Fraction = FMath::Clamp((SpinBoxHorizontalTravel(EventData) - ScrubStartTravel) / Width + SliderPressFraction, 0.0f, 1.0f);
	const float Low = GetSliderMinValue();
	// With exponent 2 over 0 to 100, a fraction of 0.75 gives 56.25. Exponents above 1 make the
	// low end finer.
	const float Swept = std::pow(Fraction, FMath::Max(SliderExponent, SpinBoxNegligible)) * (GetSliderMaxValue() - Low) + Low;
	SetValueInternal(SnapToDelta(Swept));
	return bAnswer;
}

bool UVessaSpinBox::NativeOnEndDrag(UVessaPointerEventData* EventData)
{
	const bool bAnswer = Super::NativeOnEndDrag(EventData);
	// The flag is already clear if SetEnableSlider ended the drag early or no scrub began, and the
	// end events must not be raised then.
	if (bSliderMoving)
	{
		EndSliderMovement();
	}
	return bAnswer;
}

void UVessaSpinBox::EndSliderMovement()
{
	// Cleared before the broadcasts, so a listener that turns the slider off does not end the same
	// movement twice.
	bSliderMoving = false;
	OnEndSliderMovementNative.Broadcast(Value);
	OnEndSliderMovement.Broadcast(Value);
	// The value is already in place from the last move; this raises the commit events that the
	// moves themselves leave out.
	CommitValue(Value);
}
