/*
 * Wraps a text visual in a control that keeps its own copy of each text setting. Styling pushes
 * the whole set into the visual, while a setter stores its value first and then forwards that one
 * alone if the visual exists. A value set before the part is bound is therefore not lost: the next
 * ApplyStyle delivers it. Font, colours and material come from the resolved style, the rest
 * straight from the fields.
 */
#include "Controls/VessaRichTextBlock.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaWidgetSpec.h"
#include "Style/VessaUIStyleSheet.h"

void UVessaRichTextBlock::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("Text")), &TextNode, true});
}

void UVessaRichTextBlock::BuildDefaultParts()
{
	FVessaWidgetSpec TextPart;
	TextPart.Name = FName(TEXT("Text"));
	TextPart.VisualClass = UVessaText::StaticClass();
	TextPart.OnWidgetCreated(&VessaPartInit::StretchToParent).OnVisualCreated<UVessaText>([](UVessaText* Visual) { Visual->SetRichText(true); });
	UVessaWidget::BuildFromSpec(this, std::move(TextPart));
}

// Null both before the part is bound and when the bound widget carries another kind of visual, so
// callers have to check.
UVessaText* UVessaRichTextBlock::GetTextVisual() const
{
	return TextNode ? Cast<UVessaText>(TextNode->GetVisual()) : nullptr;
}

void UVessaRichTextBlock::ApplyStyle_Implementation()
{
	FVessaRichTextStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupRichTextStyle);
	UVessaText* Visual = GetTextVisual();
	if (!Visual)
	{
		return;
	}
	// Set here as well as in BuildDefaultParts, because a text part that was not built from that
	// spec would not have had its creation callback.
	Visual->SetRichText(true);
	// Filter, style data and image data go in ahead of the text, the order their setters below
	// also keep.
	Visual->SetRichTextTagFilterFlags(TagFilterFlags);
	Visual->SetRichTextCustomStyleData(CustomStyleData);
	Visual->SetRichTextImageData(ImageData);
	Visual->SetText(Text);
	Visual->SetColor(Resolved.TextColor);
	Visual->SetFontSize(Resolved.FontSize);
	// A style without a font leaves the visual's present font alone, unlike the override material,
	// which is set even when null.
	if (Resolved.Font)
	{
		Visual->SetFont(Resolved.Font);
	}
	Visual->SetTextStyle(Resolved.TextStyle);
	// Also when none: a dynamic material handed out earlier gives way to the style's.
	Visual->SetOverrideMaterial(Resolved.OverrideMaterial);
	Visual->SetParagraphHorizontalAlignment(HorizontalAlignment);
	Visual->SetParagraphVerticalAlignment(VerticalAlignment);
	Visual->SetOverflowType(OverflowType);
	Visual->SetAutoWrapText(bAutoWrapText);
	Visual->SetTextTransform(TextTransformPolicy);
	Visual->SetMinDesiredWidth(MinDesiredWidth);
	Visual->SetLanguage(Language);
	Visual->SetTabSize(TabSize);
	Visual->SetTextJustify(TextJustify);
	Visual->SetLastLineAlign(LastLineAlign);
	Visual->SetSmallTextRaster(SmallTextRaster);
}

void UVessaRichTextBlock::SetText(const FText& InText)
{
	Text = InText;
	if (UVessaText* Visual = GetTextVisual()) Visual->SetText(Text);
}

void UVessaRichTextBlock::SetStyle(const FVessaRichTextStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

// The font belongs to the style and has to pass through ResolveStyle, hence the full ApplyStyle
// instead of a direct push to the visual.
void UVessaRichTextBlock::SetDefaultFont(UVessaUIFontData_BaseObject* InFont)
{
	Style.Font = InFont;
	ApplyStyle();
}

void UVessaRichTextBlock::SetHorizontalAlignment(EVessaUITextParagraphHorizontalAlign InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (UVessaText* Visual = GetTextVisual()) Visual->SetParagraphHorizontalAlignment(HorizontalAlignment);
}

void UVessaRichTextBlock::SetVerticalAlignment(EVessaUITextParagraphVerticalAlign InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (UVessaText* Visual = GetTextVisual()) Visual->SetParagraphVerticalAlignment(VerticalAlignment);
}

void UVessaRichTextBlock::SetOverflowType(EVessaUITextOverflowType InOverflowType)
{
	OverflowType = InOverflowType;
	if (UVessaText* Visual = GetTextVisual()) Visual->SetOverflowType(OverflowType);
}

void UVessaRichTextBlock::SetAutoWrapText(bool bInAutoWrapText)
{
	bAutoWrapText = bInAutoWrapText;
	if (UVessaText* Visual = GetTextVisual()) Visual->SetAutoWrapText(bAutoWrapText);
}

void UVessaRichTextBlock::SetTextTransformPolicy(EVessaUITextTransformPolicy InTransformPolicy)
{
	TextTransformPolicy = InTransformPolicy;
	if (UVessaText* Visual = GetTextVisual()) Visual->SetTextTransform(TextTransformPolicy);
}

// Negative widths are stored as 0, so -5 becomes 0. The clamp sits in this setter; ApplyStyle
// sends the field as it stands.
void UVessaRichTextBlock::SetMinDesiredWidth(float InMinDesiredWidth)
{
	MinDesiredWidth = FMath::Max(InMinDesiredWidth, 0.0f);
	if (UVessaText* Visual = GetTextVisual()) Visual->SetMinDesiredWidth(MinDesiredWidth);
}

void UVessaRichTextBlock::SetLanguage(const FString& InLanguage)
{
	Language = InLanguage;
	if (UVessaText* Visual = GetTextVisual()) Visual->SetLanguage(Language);
}

// Clamped like the minimum width: a negative tab size is stored as 0.
void UVessaRichTextBlock::SetTabSize(float InTabSize)
{
	TabSize = FMath::Max(InTabSize, 0.0f);
	if (UVessaText* Visual = GetTextVisual()) Visual->SetTabSize(TabSize);
}

void UVessaRichTextBlock::SetTextJustify(EVessaTextJustify InTextJustify)
{
	TextJustify = InTextJustify;
	if (UVessaText* Visual = GetTextVisual()) Visual->SetTextJustify(TextJustify);
}

void UVessaRichTextBlock::SetLastLineAlign(EVessaTextLastLineAlign InLastLineAlign)
{
	LastLineAlign = InLastLineAlign;
	if (UVessaText* Visual = GetTextVisual()) Visual->SetLastLineAlign(LastLineAlign);
}

void UVessaRichTextBlock::SetSmallTextRaster(EVessaTextSmallTextRaster InSmallTextRaster)
{
	SmallTextRaster = InSmallTextRaster;
	if (UVessaText* Visual = GetTextVisual()) Visual->SetSmallTextRaster(SmallTextRaster);
}

// The text has not changed, but it is sent again so that it arrives after the new flags.
void UVessaRichTextBlock::SetTagFilterFlags(int32 InTagFilterFlags)
{
	TagFilterFlags = InTagFilterFlags;
	if (UVessaText* Visual = GetTextVisual())
	{
		Visual->SetRichTextTagFilterFlags(TagFilterFlags);
		Visual->SetText(Text);
	}
}

// The pointer is stored and forwarded without a null check, then the text follows it as in
// SetTagFilterFlags.
void UVessaRichTextBlock::SetCustomStyleData(UVessaUIRichTextCustomStyleData* InCustomStyleData)
{
	CustomStyleData = InCustomStyleData;
	if (UVessaText* Visual = GetTextVisual())
	{
		Visual->SetRichTextCustomStyleData(CustomStyleData);
		Visual->SetText(Text);
	}
}

void UVessaRichTextBlock::SetImageData(UVessaUIRichTextImageData_BaseObject* InImageData)
{
	ImageData = InImageData;
	if (UVessaText* Visual = GetTextVisual())
	{
		Visual->SetRichTextImageData(ImageData);
		Visual->SetText(Text);
	}
}

// Goes through the visual's font-changed path and leaves the stored settings and the style
// untouched.
void UVessaRichTextBlock::RefreshTextLayout()
{
	if (UVessaText* Visual = GetTextVisual()) Visual->OnFontChanged();
}

// Builds on the override material now on the visual, so the result is null when there is no visual
// or no override. Callers must allow for that.
UMaterialInstanceDynamic* UVessaRichTextBlock::GetDefaultDynamicMaterial()
{
	UVessaText* Visual = GetTextVisual();
	UMaterialInterface* Override = Visual ? Visual->GetOverrideMaterial() : nullptr;
	if (!Override)
	{
		return nullptr;
	}
	// A second call returns the same instance, so parameters set through one caller are seen by
	// the others.
	if (UMaterialInstanceDynamic* Existing = Cast<UMaterialInstanceDynamic>(Override))
	{
		return Existing;
	}
	UMaterialInstanceDynamic* Made = UMaterialInstanceDynamic::Create(Override, this);
	// These flags keep the instance out of saved packages, text export and duplicates; it is a
	// runtime copy that belongs to this widget.
	Made->SetFlags(RF_Transient | RF_TextExportTransient | RF_DuplicateTransient);
	// Needed for the new instance to be drawn and for the next call to find it. ApplyStyle
	// replaces it with the style's material, after which a pointer kept by a caller no longer
	// affects the text.
	Visual->SetOverrideMaterial(Made);
	return Made;
}
