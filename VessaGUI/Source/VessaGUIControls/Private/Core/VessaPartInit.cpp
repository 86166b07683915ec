/*
 * Offers small ready-made setup functions that controls hand to the creation callbacks of a widget
 * spec, as the toggle does for its Box, Tick and Mark. The parameter type decides which callback a
 * function fits: widget, panel slot, text or another part. They use their argument without a null
 * check, so it must exist. Each changes only the properties it sets, and the rest keep the values
 * they had, so several can be chained on one spec.
 */
#include "Core/VessaPartInit.h"

#include "Core/VessaWidget.h"
#include "Interaction/UIScrollView.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Layout/VessaPanelSlot.h"
#include "Visuals/VessaText.h"

namespace
{
void Align(UVessaPanelSlot* Slot, EVessaPanelHorizontalAlignment Horizontal, EVessaPanelVerticalAlignment Vertical)
{
	Slot->SetHorizontalAlignment(Horizontal);
	Slot->SetVerticalAlignment(Vertical);
}

void Paragraph(UVessaText* Text, EVessaUITextParagraphHorizontalAlign Horizontal, EVessaUITextParagraphVerticalAlign Vertical)
{
	Text->SetParagraphHorizontalAlignment(Horizontal);
	Text->SetParagraphVerticalAlignment(Vertical);
}
}

namespace VessaPartInit
{
void Deactivate(UVessaWidget* Widget)
{
	Widget->SetWidgetActive(false);
}

void ClipToBounds(UVessaWidget* Widget)
{
	Widget->SetClipping(EVessaWidgetClipping::ClipToBounds);
}

// The anchors span the whole parent, so a zero size delta means exactly the parent's size: 200 by
// 50 in a parent of 200 by 50, and it follows when the parent is resized.
void StretchToParent(UVessaWidget* Widget)
{
	Widget->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.0, 0.0), FVector2D(1.0, 1.0), false, false);
	Widget->SetAnchoredPositionAndSizeDelta(FVector2D(0.0, 0.0), FVector2D(0.0, 0.0));
}

// Leaves the anchors alone, so the zero size delta gives the span of the anchors the widget
// already has, which is nothing where they coincide.
void PivotHalfOne(UVessaWidget* Widget)
{
	Widget->SetPivot(FVector2D(0.5, 1.0));
	Widget->SetAnchoredPositionAndSizeDelta(FVector2D(0.0, 0.0), FVector2D(0.0, 0.0));
}

void IgnoreLayoutAndClip(UVessaWidget* Widget)
{
	Widget->SetIgnoreLayout(true);
	Widget->SetClipping(EVessaWidgetClipping::ClipToBounds);
}

// Returns a closure because the callback takes only the widget. Size is captured by value, so the
// closure can outlive the caller's variable.
TUniqueFunction<void(UVessaWidget*)> SetSize(FVector2D Size)
{
	return [Size](UVessaWidget* Widget) {
		Widget->SetWidth(static_cast<float>(Size.X));
		Widget->SetHeight(static_cast<float>(Size.Y));
	};
}

// Sets only the anchors; position and size delta stay as they are and are then measured from the
// new anchors.
TUniqueFunction<void(UVessaWidget*)> SetAnchors(FVector2D AnchorMin, FVector2D AnchorMax)
{
	return [AnchorMin, AnchorMax](UVessaWidget* Widget) { Widget->SetHorizontalAndVerticalAnchorMinMax(AnchorMin, AnchorMax, false, false); };
}

void SlotFillFill(UVessaPanelSlot* Slot)
{
	Align(Slot, EVessaPanelHorizontalAlignment::Fill, EVessaPanelVerticalAlignment::Fill);
}

// The horizontal alignment is left as it was; SlotGrowFillBoth sets both.
void SlotGrowFillVertical(UVessaPanelSlot* Slot)
{
	Slot->SetSizeRule(EVessaPanelSizeRule::Fill);
	Slot->SetVerticalAlignment(EVessaPanelVerticalAlignment::Fill);
}

void SlotGrowFillHorizontal(UVessaPanelSlot* Slot)
{
	Slot->SetSizeRule(EVessaPanelSizeRule::Fill);
	Slot->SetHorizontalAlignment(EVessaPanelHorizontalAlignment::Fill);
}

void SlotGrowFillBoth(UVessaPanelSlot* Slot)
{
	Align(Slot, EVessaPanelHorizontalAlignment::Fill, EVessaPanelVerticalAlignment::Fill);
	Slot->SetSizeRule(EVessaPanelSizeRule::Fill);
	// Siblings of equal weight share the free space equally, so this also resets a different
	// weight set earlier.
	Slot->SetFillWeight(1.0f);
}

void SlotAutoFillHorizontal(UVessaPanelSlot* Slot)
{
	Slot->SetSizeRule(EVessaPanelSizeRule::Auto);
	Slot->SetHorizontalAlignment(EVessaPanelHorizontalAlignment::Fill);
}

// Unlike SlotGrowFillBoth, this takes its size from the content instead of a share of the free
// space.
void SlotAutoFillBoth(UVessaPanelSlot* Slot)
{
	Align(Slot, EVessaPanelHorizontalAlignment::Fill, EVessaPanelVerticalAlignment::Fill);
	Slot->SetSizeRule(EVessaPanelSizeRule::Auto);
}

void SlotLeftCenterPadLeft8(UVessaPanelSlot* Slot)
{
	Align(Slot, EVessaPanelHorizontalAlignment::Left, EVessaPanelVerticalAlignment::Center);
	// FMargin takes left, top, right and bottom, so only the left edge is padded.
	Slot->SetPadding(FMargin(8.0f, 0.0f, 0.0f, 0.0f));
}

void SlotRightCenterPadRight8(UVessaPanelSlot* Slot)
{
	Align(Slot, EVessaPanelHorizontalAlignment::Right, EVessaPanelVerticalAlignment::Center);
	Slot->SetPadding(FMargin(0.0f, 0.0f, 8.0f, 0.0f));
}

void SlotRightFillPadRight8(UVessaPanelSlot* Slot)
{
	Align(Slot, EVessaPanelHorizontalAlignment::Right, EVessaPanelVerticalAlignment::Fill);
	Slot->SetPadding(FMargin(0.0f, 0.0f, 8.0f, 0.0f));
}

// Sets no horizontal alignment, unlike the other right-padded variants.
void SlotAutoCenterPadRight8(UVessaPanelSlot* Slot)
{
	Slot->SetSizeRule(EVessaPanelSizeRule::Auto);
	Slot->SetVerticalAlignment(EVessaPanelVerticalAlignment::Center);
	Slot->SetPadding(FMargin(0.0f, 0.0f, 8.0f, 0.0f));
}

void SlotFillPad10And24(UVessaPanelSlot* Slot)
{
	Align(Slot, EVessaPanelHorizontalAlignment::Fill, EVessaPanelVerticalAlignment::Fill);
	// The right side keeps more room than the left: a slot 200 wide leaves 200 - 10 - 24 = 166 for
	// the content.
	Slot->SetPadding(FMargin(10.0f, 0.0f, 24.0f, 0.0f));
}

void SlotFillPad10And10(UVessaPanelSlot* Slot)
{
	Align(Slot, EVessaPanelHorizontalAlignment::Fill, EVessaPanelVerticalAlignment::Fill);
	Slot->SetPadding(FMargin(10.0f, 0.0f, 10.0f, 0.0f));
}

void TextCheckMark(UVessaText* Text)
{
	// The same glyph that the toggle's RefreshCheckVisuals writes for Checked and Unchecked, so
	// the text does not change at the first refresh.
	Text->SetText(FText::FromString(FString(TEXT("\u2713"))));
}

void TextDropArrow(UVessaText* Text)
{
	Text->SetText(FText::FromString(FString(TEXT("\u25BC"))));
	// Centres the arrow itself, whereas TextCheckMark leaves that to a further TextCentered
	// callback.
	Paragraph(Text, EVessaUITextParagraphHorizontalAlign::Center, EVessaUITextParagraphVerticalAlign::Middle);
}

void TextLeftMiddle(UVessaText* Text)
{
	Paragraph(Text, EVessaUITextParagraphHorizontalAlign::Left, EVessaUITextParagraphVerticalAlign::Middle);
}

void TextCentered(UVessaText* Text)
{
	Paragraph(Text, EVessaUITextParagraphHorizontalAlign::Center, EVessaUITextParagraphVerticalAlign::Middle);
}

void TextLeftTop(UVessaText* Text)
{
	Paragraph(Text, EVessaUITextParagraphHorizontalAlign::Left, EVessaUITextParagraphVerticalAlign::Top);
}

void SizeBoxOverrideHeight(UVessaLayoutContainerSizeBox* SizeBox)
{
	// Only switches the override on; the height itself is not set here.
	SizeBox->SetOverrideHeight(true);
}

void ScrollVerticalOnly(UUIScrollView* ScrollView)
{
	// Both axes are written, so the result does not depend on the component's defaults.
	ScrollView->SetHorizontal(false);
	ScrollView->SetVertical(true);
}
}
