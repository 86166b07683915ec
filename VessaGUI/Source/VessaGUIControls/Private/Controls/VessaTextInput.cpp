/*
 * Builds a text field out of widget parts and keeps them in step with the settings stored on the
 * control. The background part carries the input component, which edits the text part;
 * placeholder, clip area and error line sit beside or around it. ApplyStyle_Implementation writes
 * the stored settings to the parts and the component in one pass, so a value set while no
 * component is bound arrives with the next pass. Most setters store their value first and then
 * push just that value. Edits come back through HandleValueChanged and HandleSubmit, which pass
 * them on to listeners. UVessaEditableText runs the same pass and then makes the background
 * invisible.
 */
#include "Controls/VessaTextInput.h"

#include "Controls/VessaEditableText.h"
#include "Controls/VessaTextInputCustomValidation.h"
#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaWidgetSpec.h"
#include "Layout/VessaPanelSlot.h"
#include "Shapes/VessaRectBlock.h"

#include <utility>

namespace VessaTextInputLocal
{
// Gives null both for a missing part and for a part whose visual is not a text, so callers need a
// single check.
UVessaText* TextOf(const UVessaWidget* Part)
{
	return Part ? Cast<UVessaText>(Part->GetVisual()) : nullptr;
}

// Gives a newly created error text its alignment; the style pass later writes the same two values
// again.
void ErrorLineAlignment(UVessaText* Text)
{
	Text->SetParagraphHorizontalAlignment(EVessaUITextParagraphHorizontalAlign::Right);
	Text->SetParagraphVerticalAlignment(EVessaUITextParagraphVerticalAlign::Middle);
}

// Stretched over the parent and inset by the padding.
void InsetInParent(UVessaWidget* Part, const FMargin& Padding)
{
	if (!Part)
	{
		return;
	}
	// Anchors from (0,0) to (1,1) tie the part to all four edges of its parent, so the offset acts
	// as a margin on each side.
	Part->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.0, 0.0), FVector2D(1.0, 1.0), false, false);
	Part->SetAnchorOffset(Padding);
}

// Widget must not be null. A widget without a panel slot is left as it is. Callers use this right
// after changing the size, so that the slot takes up the new value.
void SyncSlot(UVessaWidget* Widget)
{
	if (UVessaPanelSlot* Slot = Widget->GetPanelSlot())
	{
		Slot->SyncAuthoredSize();
	}
}
}

// Parts -----------------------------------------------------------------------------------------

void UVessaTextInput::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	// The names must match those given to the specs in BuildDefaultParts, and each member listed
	// here is where the rest of the control looks for that part.
	OutParts.Add({FName(TEXT("Field")), &BackgroundNode, true});
	OutParts.Add({FName(TEXT("Placeholder")), &PlaceholderNode, true});
	OutParts.Add({FName(TEXT("ClipArea")), &ClipNode, true});
	OutParts.Add({FName(TEXT("Text")), &TextNode, true});
	OutParts.Add({FName(TEXT("Error")), &ErrorNode, false});
}

// Builds the tree Field > (Placeholder, ClipArea > Text, Error). Children are moved into their
// parents, so each spec has to be complete before it is handed over.
void UVessaTextInput::BuildDefaultParts()
{
	FVessaWidgetSpec Field;
	Field.Name = FName(TEXT("Field"));
	Field.VisualClass = UVessaRectBlock::StaticClass();
	Field.OnWidgetCreated(&VessaPartInit::StretchToParent);

	FVessaWidgetSpec PlaceholderPart;
	PlaceholderPart.Name = FName(TEXT("Placeholder"));
	PlaceholderPart.VisualClass = UVessaText::StaticClass();
	PlaceholderPart.OnWidgetCreated(&VessaPartInit::StretchToParent);

	FVessaWidgetSpec TextPart;
	TextPart.Name = FName(TEXT("Text"));
	TextPart.VisualClass = UVessaText::StaticClass();
	TextPart.OnWidgetCreated(&VessaPartInit::StretchToParent);

	// Has no visual class: this part exists to cut off text that runs past the field, while the
	// placeholder and the error line stay outside the clipping.
	FVessaWidgetSpec Clip;
	Clip.Name = FName(TEXT("ClipArea"));
	Clip.OnWidgetCreated([](UVessaWidget* Widget) {
		VessaPartInit::StretchToParent(Widget);
		VessaPartInit::ClipToBounds(Widget);
	});
	Clip.AddChild(std::move(TextPart));

	FVessaWidgetSpec Error;
	Error.Name = FName(TEXT("Error"));
	Error.VisualClass = UVessaText::StaticClass();
	Error.OnWidgetCreated([](UVessaWidget* Widget) {
		VessaPartInit::StretchToParent(Widget);
		// Starts inactive, as there is no message yet; RefreshErrorPart switches it on once
		// ErrorText has content.
		VessaPartInit::Deactivate(Widget);
	});
	Error.OnVisualCreated(&VessaTextInputLocal::ErrorLineAlignment);

	Field.AddChildren(std::move(PlaceholderPart), std::move(Clip), std::move(Error));
	UVessaWidget::BuildFromSpec(this, std::move(Field));
}

void UVessaTextInput::OnPartsBound()
{
	// A component already on the background is reused, and one is added only if none is found.
	// Without a background the pointer becomes null, which is why other methods test
	// InputBehaviour before using it.
	InputBehaviour = BackgroundNode ? BackgroundNode->GetComponent<UUITextInput>() : nullptr;
	if (!InputBehaviour && BackgroundNode)
	{
		InputBehaviour = BackgroundNode->AddComponent<UUITextInput>();
	}
	if (!InputBehaviour)
	{
		return;
	}
	// The component takes the text's visual but the placeholder's widget, so only the first goes
	// through TextOf.
	InputBehaviour->SetTextVisual(VessaTextInputLocal::TextOf(TextNode));
	InputBehaviour->SetPlaceHolder(PlaceholderNode);
	// A rebinding keeps one subscription of each.
	InputBehaviour->OnValueChangedNative.RemoveAll(this);
	InputBehaviour->OnSubmitNative.RemoveAll(this);
	InputBehaviour->OnValueChangedNative.AddUObject(this, &UVessaTextInput::HandleValueChanged);
	InputBehaviour->OnSubmitNative.AddUObject(this, &UVessaTextInput::HandleSubmit);
}

void UVessaTextInput::HandleValueChanged(const FString& Value)
{
	// The copy has to follow every edit, because ApplyStyle_Implementation writes Text back into
	// the component. If the user typed "abc" and this line were missing, the next style change
	// would bring back the older text.
	Text = Value;
	OnTextChangedNative.Broadcast(Value);
	OnTextChanged.Broadcast(Value);
	OnValueChangedBP.Broadcast(Value);
}

void UVessaTextInput::HandleSubmit(const FString& Value)
{
	// One submit raises both the submitted and the committed events with the same value, so a
	// listener bound to both kinds runs twice. Text is not touched here.
	OnSubmittedNative.Broadcast(Value);
	OnSubmitted.Broadcast(Value);
	OnTextCommittedNative.Broadcast(Value);
	OnTextCommitted.Broadcast(Value);
}

// Style -----------------------------------------------------------------------------------------

template <typename FunctorType>
void UVessaTextInput::ForEachTextPart(FunctorType&& Apply)
{
	// Parts that are missing or have no text visual are skipped. The callback also gets the
	// widget, so that it can tell the error line from the others.
	for (UVessaWidget* Part : {TextNode.Get(), PlaceholderNode.Get(), ErrorNode.Get()})
	{
		if (UVessaText* Visual = VessaTextInputLocal::TextOf(Part))
		{
			Apply(Part, Visual);
		}
	}
}

void UVessaTextInput::ApplyTextPartSettings(UVessaText* Visual, FColor Color, const FVessaTextInputStyle& Resolved, EVessaUITextParagraphHorizontalAlign Align)
{
	Visual->SetColor(Color);
	Visual->SetFontSize(Resolved.FontSize);
	// With no font resolved, the visual keeps the font it already has.
	if (Resolved.Font)
	{
		Visual->SetFont(Resolved.Font);
	}
	Visual->SetParagraphHorizontalAlignment(Align);
	Visual->SetParagraphVerticalAlignment(EVessaUITextParagraphVerticalAlign::Middle);
	Visual->SetFlowDirection(TextFlowDirection);
	Visual->SetLanguage(Language);
	Visual->SetTabSize(TabSize);
	Visual->SetTextJustify(TextJustify);
	Visual->SetLastLineAlign(LastLineAlign);
	Visual->SetSmallTextRaster(SmallTextRaster);
}

// Can run any number of times: it reads stored fields and overwrites what the parts and the
// component hold. Setters that affect several parts at once rely on this instead of pushing values
// one by one.
void UVessaTextInput::ApplyStyle_Implementation()
{
	FVessaTextInputStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupTextInputStyle);
	if (UVessaRectBlock* Block = BackgroundNode ? Cast<UVessaRectBlock>(BackgroundNode->GetVisual()) : nullptr)
	{
		Block->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Value);
		Block->SetCornerRadius(FVector4f(Resolved.CornerRadius, Resolved.CornerRadius, Resolved.CornerRadius, Resolved.CornerRadius));
	}
	VessaControls::ApplyFaceBrush(BackgroundNode, Resolved.BackgroundBrush);
	// The box shows its normal colour before the component's state colours take over.
	if (UVessaVisual* Visual = BackgroundNode ? BackgroundNode->GetVisual() : nullptr)
	{
		Visual->SetColor(Resolved.Background);
	}
	// TextNode is left out on purpose: in the default tree it fills ClipNode, which already
	// carries the padding. With a left padding of 8, insetting both would start the text at 16
	// while the placeholder starts at 8.
	for (UVessaWidget* Part : {ClipNode.Get(), PlaceholderNode.Get(), ErrorNode.Get()})
	{
		VessaTextInputLocal::InsetInParent(Part, Resolved.Padding);
	}
	ForEachTextPart([&](UVessaWidget* Part, UVessaText* Visual) {
		if (Part == ErrorNode)
		{
			// The error line stays right-aligned whatever Justification says; SetJustification
			// makes the same exception.
			ApplyTextPartSettings(Visual, Resolved.ErrorColor, Resolved, EVessaUITextParagraphHorizontalAlign::Right);
		}
		else
		{
			// The error line is handled above, so a part that is not TextNode here is the
			// placeholder.
			ApplyTextPartSettings(Visual, Part == TextNode ? Resolved.TextColor : Resolved.PlaceholderColor, Resolved, Justification);
		}
	});
	RefreshErrorPart();
	if (UVessaText* PlaceholderText = VessaTextInputLocal::TextOf(PlaceholderNode))
	{
		PlaceholderText->SetText(Placeholder);
	}
	if (InputBehaviour)
	{
		InputBehaviour->SetNormalColor(Resolved.Background);
		InputBehaviour->SetHoveredColor(Resolved.BackgroundHovered);
		// Pressed uses the normal background, so pressing a hovered field takes away the hover
		// colour.
		InputBehaviour->SetPressedColor(Resolved.Background);
		InputBehaviour->SetDisabledColor(Resolved.BackgroundDisabled);
		InputBehaviour->SetFocusedColor(Resolved.BackgroundFocused);
		InputBehaviour->SetUseFocusedVisuals(true);
		InputBehaviour->SetAnimDuration(Resolved.TransitionDuration);
		// This is the only place where bMultiLine reaches the component, which is why SetMultiLine
		// runs the whole style pass.
		InputBehaviour->SetAllowMultiLine(bMultiLine);
		InputBehaviour->SetCaretColor(Resolved.CaretColor);
		InputBehaviour->SetSelectionColor(Resolved.SelectionColor);
		InputBehaviour->SetCaretWidth(Resolved.CaretWidth);
		InputBehaviour->SetCaretBlinkRate(Resolved.CaretBlinkRate);
		InputBehaviour->SetPasswordChar(PasswordChar);
		InputBehaviour->SetDisplayType(DisplayType);
		InputBehaviour->SetCustomValidation(CustomValidation);
		InputBehaviour->SetInputType(InputType);
		InputBehaviour->SetMaxLength(MaxLength);
		InputBehaviour->SetReadOnly(bReadOnly);
		InputBehaviour->SetIgnoreKeys(IgnoreKeys);
		InputBehaviour->SetMultiLineSubmitFunctionKeys(MultiLineSubmitFunctionKeys);
		InputBehaviour->SetTabTypesTabCharacter(bTabTypesTabCharacter);
		InputBehaviour->SetSelectAllWhenActivateInput(bSelectAllWhenActivateInput);
		InputBehaviour->SetAutoActivateInputWhenNavigateIn(bAutoActivateInputWhenNavigateIn);
		InputBehaviour->SetSubmitWhenDeactivate(bSubmitWhenDeactivate);
		InputBehaviour->SetAllowContextMenu(bAllowContextMenu);
		InputBehaviour->SetRevertTextOnEscape(bRevertTextOnEscape);
		InputBehaviour->SetClearKeyboardFocusOnCommit(bClearKeyboardFocusOnCommit);
		InputBehaviour->SetSelectAllTextOnCommit(bSelectAllTextOnCommit);
		InputBehaviour->SetIsCaretMovedWhenGainFocus(bIsCaretMovedWhenGainFocus);
		InputBehaviour->SetOverflowPolicy(OverflowPolicy);
		InputBehaviour->SetKeyboardType(KeyboardType);
		InputBehaviour->SetVirtualKeyboardTrigger(VirtualKeyboardTrigger);
		InputBehaviour->SetVirtualKeyboardDismissAction(VirtualKeyboardDismissAction);
		InputBehaviour->SetVirtualKeyboardOptions(VirtualKeyboardOptions);
		// Comes after the limits and input modes, so the text is set with those already in place.
		// The call without notification keeps a restyle from being reported to listeners as an
		// edit.
		InputBehaviour->SetTextWithoutNotify(Text);
	}
	SetHeight(Resolved.Height);
	// The slot is synchronised once for the height; ApplyMinimumDesiredWidth does it again only if
	// it changes the width.
	VessaTextInputLocal::SyncSlot(this);
	ApplyMinimumDesiredWidth();
}

void UVessaTextInput::RefreshErrorPart()
{
	if (!ErrorNode)
	{
		return;
	}
	if (UVessaText* Visual = VessaTextInputLocal::TextOf(ErrorNode))
	{
		Visual->SetText(ErrorText);
	}
	// The part is active exactly when there is a message. The text is written first, so the line
	// does not appear with the previous message.
	ErrorNode->SetWidgetActive(!ErrorText.IsEmpty());
}

// Applies the minimum to the text visual and, if needed, to the control itself. With a minimum of
// 120, a width of 80 grows to 120, while a width of 200 stays.
void UVessaTextInput::ApplyMinimumDesiredWidth()
{
	// Zero stands for no minimum, and then neither the visual nor the width is touched.
	if (MinimumDesiredWidth <= 0.0f)
	{
		return;
	}
	if (UVessaText* Visual = VessaTextInputLocal::TextOf(TextNode))
	{
		Visual->SetMinDesiredWidth(MinimumDesiredWidth);
	}
	// Only ever widens: a screen that made the field wider keeps its width.
	if (GetWidth() < MinimumDesiredWidth)
	{
		SetWidth(MinimumDesiredWidth);
		VessaTextInputLocal::SyncSlot(this);
	}
}

// Setters passed on to the component ------------------------------------------------------------

#define VESSA_TEXT_INPUT_FORWARD(Function, Type, Param, Property, ComponentSetter) \
	void UVessaTextInput::Function(Type Param) \
	{ \
		Property = Param; \
		if (InputBehaviour) \
		{ \
			InputBehaviour->ComponentSetter(Property); \
		} \
	}

// Each line below expands to a setter that stores the value and, if a component is bound, passes
// it on without a style pass. The last argument names the component's own setter, which may
// differ: SetIsReadOnly stores bReadOnly and calls SetReadOnly. A property added here also needs
// its line in ApplyStyle_Implementation, or a value set before binding would never reach the
// component.
VESSA_TEXT_INPUT_FORWARD(SetAllowContextMenu, bool, bInAllowContextMenu, bAllowContextMenu, SetAllowContextMenu)
VESSA_TEXT_INPUT_FORWARD(SetAutoActivateInputWhenNavigateIn, bool, bInAutoActivate, bAutoActivateInputWhenNavigateIn, SetAutoActivateInputWhenNavigateIn)
VESSA_TEXT_INPUT_FORWARD(SetClearKeyboardFocusOnCommit, bool, bInClearKeyboardFocusOnCommit, bClearKeyboardFocusOnCommit, SetClearKeyboardFocusOnCommit)
VESSA_TEXT_INPUT_FORWARD(SetCustomValidation, UVessaTextInputCustomValidation*, InCustomValidation, CustomValidation, SetCustomValidation)
VESSA_TEXT_INPUT_FORWARD(SetDisplayType, EUITextInputDisplayType, InDisplayType, DisplayType, SetDisplayType)
VESSA_TEXT_INPUT_FORWARD(SetIgnoreKeys, const TArray<FKey>&, InIgnoreKeys, IgnoreKeys, SetIgnoreKeys)
VESSA_TEXT_INPUT_FORWARD(SetInputType, EUITextInputType, InInputType, InputType, SetInputType)
VESSA_TEXT_INPUT_FORWARD(SetIsCaretMovedWhenGainFocus, bool, bInIsCaretMovedWhenGainFocus, bIsCaretMovedWhenGainFocus, SetIsCaretMovedWhenGainFocus)
VESSA_TEXT_INPUT_FORWARD(SetIsReadOnly, bool, bInReadOnly, bReadOnly, SetReadOnly)
VESSA_TEXT_INPUT_FORWARD(SetKeyboardType, EVirtualKeyboardType, InKeyboardType, KeyboardType, SetKeyboardType)
VESSA_TEXT_INPUT_FORWARD(SetMultiLineSubmitFunctionKeys, const TArray<FKey>&, InKeys, MultiLineSubmitFunctionKeys, SetMultiLineSubmitFunctionKeys)
VESSA_TEXT_INPUT_FORWARD(SetPasswordChar, const FString&, InPasswordChar, PasswordChar, SetPasswordChar)
VESSA_TEXT_INPUT_FORWARD(SetRevertTextOnEscape, bool, bInRevertTextOnEscape, bRevertTextOnEscape, SetRevertTextOnEscape)
VESSA_TEXT_INPUT_FORWARD(SetSelectAllTextOnCommit, bool, bInSelectAllTextOnCommit, bSelectAllTextOnCommit, SetSelectAllTextOnCommit)
VESSA_TEXT_INPUT_FORWARD(SetSelectAllWhenActivateInput, bool, bInSelectAll, bSelectAllWhenActivateInput, SetSelectAllWhenActivateInput)
VESSA_TEXT_INPUT_FORWARD(SetSubmitWhenDeactivate, bool, bInSubmitWhenDeactivate, bSubmitWhenDeactivate, SetSubmitWhenDeactivate)
VESSA_TEXT_INPUT_FORWARD(SetTabTypesTabCharacter, bool, bInTabTypesTabCharacter, bTabTypesTabCharacter, SetTabTypesTabCharacter)
VESSA_TEXT_INPUT_FORWARD(SetText, const FString&, InText, Text, SetText)
VESSA_TEXT_INPUT_FORWARD(SetTextOverflowPolicy, ETextOverflowPolicy, InOverflowPolicy, OverflowPolicy, SetOverflowPolicy)
VESSA_TEXT_INPUT_FORWARD(SetVirtualKeyboardDismissAction, EVirtualKeyboardDismissAction, InDismissAction, VirtualKeyboardDismissAction, SetVirtualKeyboardDismissAction)
VESSA_TEXT_INPUT_FORWARD(SetVirtualKeyboardTrigger, EVirtualKeyboardTrigger, InTrigger, VirtualKeyboardTrigger, SetVirtualKeyboardTrigger)

#undef VESSA_TEXT_INPUT_FORWARD

void UVessaTextInput::SetIsPassword(bool bInIsPassword)
{
	// Passing false selects Standard, whatever display type was set before. Going through
	// SetDisplayType keeps the stored value and the component equal.
	SetDisplayType(bInIsPassword ? EUITextInputDisplayType::Password : EUITextInputDisplayType::Standard);
}

void UVessaTextInput::SetMaxLength(int32 InMaxLength)
{
	// Written out instead of using the macro because the value is clamped: -5 is stored and passed
	// on as 0.
	MaxLength = FMath::Max(InMaxLength, 0);
	if (InputBehaviour)
	{
		InputBehaviour->SetMaxLength(MaxLength);
	}
}

// Setters applied to the text parts -------------------------------------------------------------

void UVessaTextInput::SetLanguage(const FString& InLanguage)
{
	// The value is stored as well as applied, since ApplyTextPartSettings writes the stored one
	// again on every style pass. The typed text, placeholder and error line all receive it.
	Language = InLanguage;
	ForEachTextPart([this](UVessaWidget*, UVessaText* Visual) { Visual->SetLanguage(Language); });
}

void UVessaTextInput::SetLastLineAlign(EVessaTextLastLineAlign InLastLineAlign)
{
	LastLineAlign = InLastLineAlign;
	ForEachTextPart([this](UVessaWidget*, UVessaText* Visual) { Visual->SetLastLineAlign(LastLineAlign); });
}

void UVessaTextInput::SetSmallTextRaster(EVessaTextSmallTextRaster InSmallTextRaster)
{
	SmallTextRaster = InSmallTextRaster;
	ForEachTextPart([this](UVessaWidget*, UVessaText* Visual) { Visual->SetSmallTextRaster(SmallTextRaster); });
}

void UVessaTextInput::SetTabSize(float InTabSize)
{
	// Negative sizes become 0, and the clamped value is what the visuals receive.
	TabSize = FMath::Max(InTabSize, 0.0f);
	ForEachTextPart([this](UVessaWidget*, UVessaText* Visual) { Visual->SetTabSize(TabSize); });
}

void UVessaTextInput::SetTextFlowDirection(EVessaTextFlowDirection InFlowDirection)
{
	TextFlowDirection = InFlowDirection;
	ForEachTextPart([this](UVessaWidget*, UVessaText* Visual) { Visual->SetFlowDirection(TextFlowDirection); });
}

void UVessaTextInput::SetTextJustify(EVessaTextJustify InTextJustify)
{
	TextJustify = InTextJustify;
	ForEachTextPart([this](UVessaWidget*, UVessaText* Visual) { Visual->SetTextJustify(TextJustify); });
}

void UVessaTextInput::SetJustification(EVessaUITextParagraphHorizontalAlign InJustification)
{
	Justification = InJustification;
	ForEachTextPart([this](UVessaWidget* Part, UVessaText* Visual) {
		// The error line keeps its right alignment.
		if (Part != ErrorNode)
		{
			Visual->SetParagraphHorizontalAlignment(Justification);
		}
	});
}

// Others ----------------------------------------------------------------------------------------

void UVessaTextInput::SetStyle(const FVessaTextInputStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

void UVessaTextInput::SetFont(UVessaUIFontData_BaseObject* InFont)
{
	// Changes only the font within the stored style; the full pass then resolves the style again
	// and hands the font to all text parts.
	Style.Font = InFont;
	ApplyStyle();
}

void UVessaTextInput::SetPlaceholder(const FText& InPlaceholder)
{
	Placeholder = InPlaceholder;
	ApplyStyle();
}

void UVessaTextInput::SetMultiLine(bool bInMultiLine)
{
	// An unchanged value returns early and saves a full style pass.
	if (bMultiLine == bInMultiLine)
	{
		return;
	}
	bMultiLine = bInMultiLine;
	ApplyStyle();
}

void UVessaTextInput::SetMinimumDesiredWidth(float InMinimumDesiredWidth)
{
	// A negative width counts as 0, which ApplyMinimumDesiredWidth treats as no minimum.
	MinimumDesiredWidth = FMath::Max(InMinimumDesiredWidth, 0.0f);
	ApplyMinimumDesiredWidth();
}

void UVessaTextInput::SetFontMaterial(UMaterialInterface* InMaterial)
{
	// The material goes to the typed text only, not to the placeholder or error line. It is held
	// by the visual and not by a field here, so the call does nothing while there is no text
	// visual.
	if (UVessaText* Visual = VessaTextInputLocal::TextOf(TextNode))
	{
		Visual->SetOverrideMaterial(InMaterial);
	}
}

UMaterialInterface* UVessaTextInput::GetFontMaterial() const
{
	const UVessaText* Visual = VessaTextInputLocal::TextOf(TextNode);
	return Visual ? Visual->GetOverrideMaterial() : nullptr;
}

void UVessaTextInput::SetError(const FText& InError)
{
	// ErrorText is kept even if there is no error part; the style pass calls RefreshErrorPart
	// again and shows it once the part exists.
	ErrorText = InError;
	RefreshErrorPart();
}

void UVessaTextInput::ClearError()
{
	ErrorText = FText();
	RefreshErrorPart();
}

FString UVessaTextInput::GetText() const
{
	// The component holds the live text and is asked first; the stored copy answers as long as no
	// component is bound.
	return InputBehaviour ? InputBehaviour->GetText() : Text;
}

bool UVessaTextInput::IsAnyTextSelected() const
{
	return InputBehaviour && InputBehaviour->IsAnyTextSelected();
}

void UVessaTextInput::SelectAllText()
{
	if (InputBehaviour)
	{
		InputBehaviour->SelectAll();
	}
}

// The frameless kinds ---------------------------------------------------------------------------

void UVessaEditableText::ApplyStyle_Implementation()
{
	// The base pass must run first, because it paints the background and sets the state colours
	// that the lines below replace. In the other order the frame would come back.
	Super::ApplyStyle_Implementation();
	if (BackgroundNode && Cast<UVessaRectBlock>(BackgroundNode->GetVisual()))
	{
		// A default brush takes the place of the one the base pass applied from the style.
		VessaControls::ApplyFaceBrush(BackgroundNode, FVessaUIFaceBrush());
	}
	if (UVessaVisual* Visual = BackgroundNode ? BackgroundNode->GetVisual() : nullptr)
	{
		Visual->SetColor(FColor(0, 0, 0, 0));
	}
	if (InputBehaviour)
	{
		// Every state gets the same transparent colour; one left out would let the background show
		// up in that state, for example on hover.
		const FColor Clear(0, 0, 0, 0);
		InputBehaviour->SetNormalColor(Clear);
		InputBehaviour->SetHoveredColor(Clear);
		InputBehaviour->SetPressedColor(Clear);
		InputBehaviour->SetDisabledColor(Clear);
		InputBehaviour->SetFocusedColor(Clear);
		InputBehaviour->SetUseFocusedVisuals(true);
		InputBehaviour->SetAnimDuration(0.0f);
	}
}
