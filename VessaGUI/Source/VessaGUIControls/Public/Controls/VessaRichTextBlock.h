/*
 * Keeps the wanted state of a marked-up text in its own fields and hands it to a single child
 * widget that does the drawing. A setter writes its field and then the part, while the getters for
 * these settings answer from the fields and so work before a part is bound. The fields are also
 * what a style pass has to go by when the part must be filled again. The default font has no field
 * of its own: it lives inside the inline style. Changing a markup source costs a new parse of the
 * whole text.
 */
#pragma once
// UVessaRichTextBlock: a text with rich-text markup in its one "Text" part, styled from the
// project style sheet or inline. Its setters store the value and apply it to the part's text at
// once; the markup sources (tag filter, custom styles, images) set the text again so that it is
// parsed with them.
#include "Core/VessaUIControl.h"
#include "Materials/MaterialInterface.h"
#include "Style/VessaUIStyles.h"
#include "Visuals/VessaText.h"

class UVessaRichTextBlock : public UVessaUIControl
{
	UCLASS_BODY(UVessaRichTextBlock, UVessaUIControl, VessaGUIControls)

public:
	UVessaRichTextBlock() = default;

	// By Unreal's convention this is the native body behind the event ApplyStyle. Callers use the
	// name without the suffix, because calling this body directly would pass over a Blueprint
	// override.
	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;

	UFUNCTION(SetText, FUNC_BlueprintCallable, "InText")
	void SetText(const FText& InText);
	// Returns the source text as it was set, tags included, whatever the transform policy makes of
	// it on screen.
	UFUNCTION(GetText, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FText GetText() const { return Text; }
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaRichTextStyle& InStyle);
	// Hands out a copy of the inline style. Changing a member of the copy does nothing until the
	// whole struct goes back in through SetStyle.
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaRichTextStyle GetStyle() const { return Style; }
	// The font is kept in Style.Font, so the order of calls matters: after SetDefaultFont and then
	// SetStyle with a style whose Font is null, GetDefaultFont returns null. Set the style first
	// and the font second to keep both.
	UFUNCTION(SetDefaultFont, FUNC_BlueprintCallable, "InFont")
	void SetDefaultFont(UVessaUIFontData_BaseObject* InFont);
	// Reads the inline style only. When the look comes from the project style sheet, this need not
	// be the font on screen, and it is null while no inline font is set.
	UFUNCTION(GetDefaultFont, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaUIFontData_BaseObject* GetDefaultFont() const { return Style.Font; }
	UFUNCTION(SetHorizontalAlignment, FUNC_BlueprintCallable, "InHorizontalAlignment")
	void SetHorizontalAlignment(EVessaUITextParagraphHorizontalAlign InHorizontalAlignment);
	// A second name for SetHorizontalAlignment, with no state of its own; read the result with
	// GetHorizontalAlignment. SetTextJustify is a different setting with its own enum and field.
	UFUNCTION(SetJustification, FUNC_BlueprintCallable, "InJustification")
	void SetJustification(EVessaUITextParagraphHorizontalAlign InJustification) { SetHorizontalAlignment(InJustification); }
	UFUNCTION(GetHorizontalAlignment, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaUITextParagraphHorizontalAlign GetHorizontalAlignment() const { return HorizontalAlignment; }
	UFUNCTION(SetVerticalAlignment, FUNC_BlueprintCallable, "InVerticalAlignment")
	void SetVerticalAlignment(EVessaUITextParagraphVerticalAlign InVerticalAlignment);
	UFUNCTION(GetVerticalAlignment, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaUITextParagraphVerticalAlign GetVerticalAlignment() const { return VerticalAlignment; }
	UFUNCTION(SetOverflowType, FUNC_BlueprintCallable, "InOverflowType")
	void SetOverflowType(EVessaUITextOverflowType InOverflowType);
	// A second name for SetOverflowType: both end in the same field, so the later call of the two
	// wins.
	UFUNCTION(SetTextOverflowPolicy, FUNC_BlueprintCallable, "InOverflowPolicy")
	void SetTextOverflowPolicy(EVessaUITextOverflowType InOverflowPolicy) { SetOverflowType(InOverflowPolicy); }
	UFUNCTION(GetOverflowType, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaUITextOverflowType GetOverflowType() const { return OverflowType; }
	UFUNCTION(SetAutoWrapText, FUNC_BlueprintCallable, "bInAutoWrapText")
	void SetAutoWrapText(bool bInAutoWrapText);
	UFUNCTION(GetAutoWrapText, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAutoWrapText() const { return bAutoWrapText; }
	UFUNCTION(SetTextTransformPolicy, FUNC_BlueprintCallable, "InTransformPolicy")
	void SetTextTransformPolicy(EVessaUITextTransformPolicy InTransformPolicy);
	UFUNCTION(GetTextTransformPolicy, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaUITextTransformPolicy GetTextTransformPolicy() const { return TextTransformPolicy; }
	UFUNCTION(SetMinDesiredWidth, FUNC_BlueprintCallable, "InMinDesiredWidth")
	void SetMinDesiredWidth(float InMinDesiredWidth);
	UFUNCTION(GetMinDesiredWidth, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetMinDesiredWidth() const { return MinDesiredWidth; }
	UFUNCTION(SetLanguage, FUNC_BlueprintCallable, "InLanguage")
	void SetLanguage(const FString& InLanguage);
	UFUNCTION(GetLanguage, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FString GetLanguage() const { return Language; }
	UFUNCTION(SetTabSize, FUNC_BlueprintCallable, "InTabSize")
	void SetTabSize(float InTabSize);
	UFUNCTION(GetTabSize, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetTabSize() const { return TabSize; }
	UFUNCTION(SetTextJustify, FUNC_BlueprintCallable, "InTextJustify")
	void SetTextJustify(EVessaTextJustify InTextJustify);
	UFUNCTION(GetTextJustify, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaTextJustify GetTextJustify() const { return TextJustify; }
	UFUNCTION(SetLastLineAlign, FUNC_BlueprintCallable, "InLastLineAlign")
	void SetLastLineAlign(EVessaTextLastLineAlign InLastLineAlign);
	UFUNCTION(GetLastLineAlign, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaTextLastLineAlign GetLastLineAlign() const { return LastLineAlign; }
	UFUNCTION(SetSmallTextRaster, FUNC_BlueprintCallable, "InSmallTextRaster")
	void SetSmallTextRaster(EVessaTextSmallTextRaster InSmallTextRaster);
	UFUNCTION(GetSmallTextRaster, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaTextSmallTextRaster GetSmallTextRaster() const { return SmallTextRaster; }
	UFUNCTION(SetTagFilterFlags, FUNC_BlueprintCallable, "InTagFilterFlags")
	void SetTagFilterFlags(int32 InTagFilterFlags);
	UFUNCTION(GetTagFilterFlags, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetTagFilterFlags() const { return TagFilterFlags; }
	UFUNCTION(SetCustomStyleData, FUNC_BlueprintCallable, "InCustomStyleData")
	void SetCustomStyleData(UVessaUIRichTextCustomStyleData* InCustomStyleData);
	UFUNCTION(GetCustomStyleData, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaUIRichTextCustomStyleData* GetCustomStyleData() const { return CustomStyleData; }
	UFUNCTION(SetImageData, FUNC_BlueprintCallable, "InImageData")
	void SetImageData(UVessaUIRichTextImageData_BaseObject* InImageData);
	UFUNCTION(GetImageData, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaUIRichTextImageData_BaseObject* GetImageData() const { return ImageData; }
	// Lays the text out again, as after a change of its font.
	UFUNCTION(RefreshTextLayout, FUNC_BlueprintCallable)
	void RefreshTextLayout();
	// The text's override material as a dynamic instance, made (with this control as outer) the
	// first time; none without a text or an override material.
	UFUNCTION(GetDefaultDynamicMaterial, FUNC_BlueprintCallable)
	UMaterialInstanceDynamic* GetDefaultDynamicMaterial();
	// Null while no part is bound. What is written straight to this widget is not recorded in the
	// control's fields, so a later style pass or setter can replace it.
	UVessaWidget* GetTextNode() const { return TextNode; }

protected:
	// A caller must allow for null, since the control can exist without its text. The setters'
	// values are not lost in that case, because they are held in the fields below.
	UVessaText* GetTextVisual() const;

	// The field is closed to outside C++ code but visible to Blueprints. A direct write there does
	// not run SetStyle, so the part keeps its old look until the style is applied again; the same
	// goes for the other editable fields.
	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaRichTextStyle Style;
	// The string with its markup, not the part of the same name, which is the widget held in
	// TextNode.
	UPROPERTY(Text, CPF_Edit | CPF_BlueprintVisible)
	FText Text;
	// A bit mask. The default -1 has all 32 bits set, so a test of any single flag succeeds; 0 has
	// none set. To drop one flag, mask it out: -1 & ~2 gives -3, which clears only the bit of
	// value 2.
	UPROPERTY(TagFilterFlags, CPF_Edit | CPF_BlueprintVisible)
	int32 TagFilterFlags = -1;
	// Starts out null. As a reflected object reference it keeps the asset from being garbage
	// collected for as long as the control points to it; ImageData works the same way.
	UPROPERTY(CustomStyleData, CPF_Edit | CPF_BlueprintVisible)
	TObjectPtr<UVessaUIRichTextCustomStyleData> CustomStyleData;
	UPROPERTY(ImageData, CPF_Edit | CPF_BlueprintVisible)
	TObjectPtr<UVessaUIRichTextImageData_BaseObject> ImageData;
	UPROPERTY(HorizontalAlignment, CPF_Edit | CPF_BlueprintVisible)
	EVessaUITextParagraphHorizontalAlign HorizontalAlignment = EVessaUITextParagraphHorizontalAlign::Left;
	UPROPERTY(VerticalAlignment, CPF_Edit | CPF_BlueprintVisible)
	EVessaUITextParagraphVerticalAlign VerticalAlignment = EVessaUITextParagraphVerticalAlign::Top;
	UPROPERTY(OverflowType, CPF_Edit | CPF_BlueprintVisible)
	EVessaUITextOverflowType OverflowType = EVessaUITextOverflowType::VerticalOverflow;
	UPROPERTY(bAutoWrapText, CPF_Edit | CPF_BlueprintVisible)
	bool bAutoWrapText = false;
	UPROPERTY(TextTransformPolicy, CPF_Edit | CPF_BlueprintVisible)
	EVessaUITextTransformPolicy TextTransformPolicy = EVessaUITextTransformPolicy::None;
	UPROPERTY(MinDesiredWidth, CPF_Edit | CPF_BlueprintVisible)
	float MinDesiredWidth = 0.0f;
	UPROPERTY(Language, CPF_Edit | CPF_BlueprintVisible)
	FString Language;
	UPROPERTY(TabSize, CPF_Edit | CPF_BlueprintVisible)
	float TabSize = 8.0f;
	UPROPERTY(TextJustify, CPF_Edit | CPF_BlueprintVisible)
	EVessaTextJustify TextJustify = EVessaTextJustify::Auto;
	UPROPERTY(LastLineAlign, CPF_Edit | CPF_BlueprintVisible)
	EVessaTextLastLineAlign LastLineAlign = EVessaTextLastLineAlign::Auto;
	UPROPERTY(SmallTextRaster, CPF_Edit | CPF_BlueprintVisible)
	EVessaTextSmallTextRaster SmallTextRaster = EVessaTextSmallTextRaster::Auto;
	// Transient, so it is not saved with the control: after loading it has to be bound again, and
	// it is null until then.
	UPROPERTY(TextNode, CPF_Transient)
	TObjectPtr<UVessaWidget> TextNode;
};
