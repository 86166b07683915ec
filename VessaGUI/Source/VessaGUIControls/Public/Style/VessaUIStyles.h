/*
 * Defines plain value records without behaviour: each struct is a run of flag and value pairs
 * written by VESSA_STYLE_FIELD, which also registers both names for reflection so that the merge
 * can match them. Records nest by value, the scroll bar in the scroll box and the list, the list
 * in the tile and tree views, the button in the dialog, so the inner type has to be defined above
 * the outer one. The defaults form one dark palette, but each record repeats the colour literals;
 * changing a shared colour means changing it in every record that uses it.
 */
#pragma once
// The style records of the styled controls: everything about a control's look, one record type
// per control type. Every value field comes right after its flag bOverride_<Field> (true by
// default); laying one record over another copies exactly the flagged fields, each whole
// (VessaUIStyle::ApplyOverriddenFields), and a fresh record therefore overrides everything.
#include "CoreMinimal.h"
#include "Core/VessaTextStyle.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Layout/VessaMenuPlacement.h"
#include "Materials/MaterialInterface.h"
#include "Style/VessaUIFaceBrush.h"


// One value field and its override flag, the flag first.
#define VESSA_STYLE_FIELD(Type, Name, ...) \
	UPROPERTY(bOverride_##Name, CPF_Edit) \
	bool bOverride_##Name = true; \
	UPROPERTY(Name, CPF_Edit) \
	Type Name __VA_OPT__(= __VA_ARGS__);

// BackgroundBrush is given no default argument, so __VA_OPT__ drops the equals sign and the brush
// starts as FVessaUIFaceBrush defines itself: no image and a white tint.
struct FVessaBorderStyle
{
	// Hex(0x2C313C) gives red 44, green 49, blue 60 and alpha 255. BorderThickness starts at 0, so
	// giving BorderColor a new value does not by itself give the border any width.
	USTRUCT_BODY(FVessaBorderStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(FColor, Background, VessaUIStyle::Hex(0x2C313C))
	VESSA_STYLE_FIELD(FMargin, Padding, FMargin(8.0f, 8.0f, 8.0f, 8.0f))
	VESSA_STYLE_FIELD(float, CornerRadius, 5.0f)
	VESSA_STYLE_FIELD(float, BorderThickness, 0.0f)
	VESSA_STYLE_FIELD(FColor, BorderColor, VessaUIStyle::Hex(0x4A5162))
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, BackgroundBrush)
};


// Defined ahead of FVessaDialogStyle, which holds two of these by value. By default the face gets
// lighter when hovered and darker when pressed.
struct FVessaButtonStyle
{
	// ContentPadding is 4 above and 4 below, while the PressedPadding default inside StateFaces is
	// 5 above and 3 below. Both add up to 8, so a pressed button can move its content down by one
	// unit without changing height. StateFaces leaves this off until bUsePressedPadding is set;
	// keep the sums equal when changing either.
	USTRUCT_BODY(FVessaButtonStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(float, Height, 38.0f)
	VESSA_STYLE_FIELD(FColor, Normal, VessaUIStyle::Hex(0x343946))
	VESSA_STYLE_FIELD(FColor, Hovered, VessaUIStyle::Hex(0x4A5162))
	VESSA_STYLE_FIELD(FColor, Pressed, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(FColor, Disabled, VessaUIStyle::Hex(0x3C3F48))
	VESSA_STYLE_FIELD(FColor, Focused, VessaUIStyle::Hex(0x608CC8))
	VESSA_STYLE_FIELD(float, TransitionDuration, 0.2f)
	VESSA_STYLE_FIELD(FMargin, ContentPadding, FMargin(12.0f, 4.0f, 12.0f, 4.0f))
	VESSA_STYLE_FIELD(float, CornerRadius, 5.0f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, FaceBrush)
	VESSA_STYLE_FIELD(FVessaUIStateFaces, StateFaces)
};


// TickUnchecked has the same RGB as TickChecked with alpha 0, so a blend between the two changes
// only the opacity. When the checked colour changes, change both, or the tick shifts hue as it
// fades.
struct FVessaToggleStyle
{
	// A centred 14 unit tick leaves (26 - 14) / 2 = 6 units of box on each side. The undetermined
	// state has a brush but no colour field of its own.
	USTRUCT_BODY(FVessaToggleStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(FVector2D, BoxSize, FVector2D(26.0, 26.0))
	VESSA_STYLE_FIELD(FVector2D, TickSize, FVector2D(14.0, 14.0))
	VESSA_STYLE_FIELD(FColor, BoxNormal, VessaUIStyle::Hex(0x343946))
	VESSA_STYLE_FIELD(FColor, BoxHovered, VessaUIStyle::Hex(0x4A5162))
	VESSA_STYLE_FIELD(FColor, BoxPressed, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(FColor, BoxDisabled, VessaUIStyle::Hex(0x3C3F48))
	VESSA_STYLE_FIELD(FColor, BoxFocused, VessaUIStyle::Hex(0x608CC8))
	VESSA_STYLE_FIELD(float, TransitionDuration, 0.2f)
	VESSA_STYLE_FIELD(FColor, TickChecked, VessaUIStyle::Hex(0x0077FF))
	VESSA_STYLE_FIELD(FColor, TickUnchecked, VessaUIStyle::Hex(0x0077FF, 0))
	VESSA_STYLE_FIELD(float, CornerRadius, 5.0f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, BoxBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, CheckedBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, UncheckedBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, UndeterminedBrush)
	VESSA_STYLE_FIELD(FVessaUIStateFaces, StateFaces)
};


// CornerRadius 13 is half of the 26 unit box, which makes the box a circle. The two are not
// linked: a 32 unit box needs a radius of 16 to stay round.
struct FVessaRadioButtonStyle
{
	// Unlike the toggle this record has no StateFaces, so per-state images, foregrounds and sounds
	// cannot be given here; the states differ by the five box colours alone.
	USTRUCT_BODY(FVessaRadioButtonStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(FVector2D, BoxSize, FVector2D(26.0, 26.0))
	VESSA_STYLE_FIELD(FVector2D, DotSize, FVector2D(12.0, 12.0))
	VESSA_STYLE_FIELD(FColor, BoxNormal, VessaUIStyle::Hex(0x343946))
	VESSA_STYLE_FIELD(FColor, BoxHovered, VessaUIStyle::Hex(0x4A5162))
	VESSA_STYLE_FIELD(FColor, BoxPressed, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(FColor, BoxDisabled, VessaUIStyle::Hex(0x3C3F48))
	VESSA_STYLE_FIELD(FColor, BoxFocused, VessaUIStyle::Hex(0x608CC8))
	VESSA_STYLE_FIELD(float, TransitionDuration, 0.2f)
	VESSA_STYLE_FIELD(FColor, DotChecked, VessaUIStyle::Hex(0x0077FF))
	VESSA_STYLE_FIELD(FColor, DotUnchecked, VessaUIStyle::Hex(0x0077FF, 0))
	VESSA_STYLE_FIELD(float, CornerRadius, 13.0f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, BoxBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, DotBrush)
};


// The handle starts out white and darkens through hover and press, the reverse of the button's
// hover. A centred 18 unit handle reaches (18 - 6) / 2 = 6 units beyond the track on both sides.
struct FVessaSliderStyle
{
	USTRUCT_BODY(FVessaSliderStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(float, TrackThickness, 6.0f)
	VESSA_STYLE_FIELD(FColor, TrackColor, VessaUIStyle::Hex(0x343946))
	VESSA_STYLE_FIELD(FColor, FillColor, VessaUIStyle::Hex(0x0077FF))
	VESSA_STYLE_FIELD(FVector2D, HandleSize, FVector2D(18.0, 18.0))
	VESSA_STYLE_FIELD(FColor, HandleNormal, VessaUIStyle::Hex(0xFFFFFF))
	VESSA_STYLE_FIELD(FColor, HandleHovered, VessaUIStyle::Hex(0xC8D4EC))
	VESSA_STYLE_FIELD(FColor, HandlePressed, VessaUIStyle::Hex(0x9AB0D8))
	VESSA_STYLE_FIELD(FColor, HandleDisabled, VessaUIStyle::Hex(0x3C3F48))
	VESSA_STYLE_FIELD(FColor, HandleFocused, VessaUIStyle::Hex(0x608CC8))
	VESSA_STYLE_FIELD(float, TransitionDuration, 0.2f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, TrackBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, FillBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, HandleBrush)
};


// Serves a straight bar and a radial one from a single record; the fields of the radial form carry
// the Radial prefix. The default CornerRadius of 4 is half of Height, so the bar ends are fully
// rounded, and the two should change together.
struct FVessaProgressBarStyle
{
	USTRUCT_BODY(FVessaProgressBarStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(float, Height, 8.0f)
	VESSA_STYLE_FIELD(FColor, TrackColor, VessaUIStyle::Hex(0x343946))
	VESSA_STYLE_FIELD(FColor, FillColor, VessaUIStyle::Hex(0x0077FF))
	VESSA_STYLE_FIELD(float, CornerRadius, 4.0f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, TrackBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, FillBrush)
	VESSA_STYLE_FIELD(FVector2D, RadialSize, FVector2D(64.0, 64.0))
	VESSA_STYLE_FIELD(float, RadialThickness, 0.25f)
	VESSA_STYLE_FIELD(float, RadialStartAngle, 0.0f)
	VESSA_STYLE_FIELD(FMargin, BorderPadding, FMargin(0.0f, 0.0f, 0.0f, 0.0f))
};


// The buttons have a colour for each of five states, the field only a normal and a hovered one,
// and the text a single colour.
struct FVessaSpinBoxStyle
{
	// Font has no default and so starts null. As its flag starts true, laying a fresh record over
	// another clears the font that was set there.
	USTRUCT_BODY(FVessaSpinBoxStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(float, Height, 34.0f)
	VESSA_STYLE_FIELD(FColor, ButtonNormal, VessaUIStyle::Hex(0x343946))
	VESSA_STYLE_FIELD(FColor, ButtonHovered, VessaUIStyle::Hex(0x4A5162))
	VESSA_STYLE_FIELD(FColor, ButtonPressed, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(FColor, ButtonDisabled, VessaUIStyle::Hex(0x3C3F48))
	VESSA_STYLE_FIELD(FColor, ButtonFocused, VessaUIStyle::Hex(0x608CC8))
	VESSA_STYLE_FIELD(float, TransitionDuration, 0.2f)
	VESSA_STYLE_FIELD(FColor, FieldBackground, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(FColor, FieldBackgroundHovered, VessaUIStyle::Hex(0x303542))
	VESSA_STYLE_FIELD(FColor, TextColor, VessaUIStyle::Hex(0xE6E9F0))
	VESSA_STYLE_FIELD(float, FontSize, 15.0f)
	VESSA_STYLE_FIELD(TObjectPtr<UVessaUIFontData_BaseObject>, Font)
	VESSA_STYLE_FIELD(float, ButtonWidth, 26.0f)
	VESSA_STYLE_FIELD(float, CornerRadius, 5.0f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, ButtonBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, FieldBrush)
};


// The vertical padding of 4 and 4 leaves 34 - 8 = 26 units of Height for a line of text at
// FontSize 15. Raising FontSize or Padding calls for a look at Height too, as nothing here ties
// them together.
struct FVessaTextInputStyle
{
	USTRUCT_BODY(FVessaTextInputStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(float, Height, 34.0f)
	VESSA_STYLE_FIELD(FColor, Background, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(FColor, BackgroundDisabled, VessaUIStyle::Hex(0x3C3F48))
	VESSA_STYLE_FIELD(FColor, BackgroundFocused, VessaUIStyle::Hex(0x608CC8))
	VESSA_STYLE_FIELD(float, TransitionDuration, 0.2f)
	VESSA_STYLE_FIELD(FColor, BackgroundHovered, VessaUIStyle::Hex(0x303542))
	VESSA_STYLE_FIELD(FColor, TextColor, VessaUIStyle::Hex(0xE6E9F0))
	VESSA_STYLE_FIELD(FColor, PlaceholderColor, VessaUIStyle::Hex(0x8C93A6))
	VESSA_STYLE_FIELD(FMargin, Padding, FMargin(8.0f, 4.0f, 8.0f, 4.0f))
	VESSA_STYLE_FIELD(float, FontSize, 15.0f)
	VESSA_STYLE_FIELD(TObjectPtr<UVessaUIFontData_BaseObject>, Font)
	VESSA_STYLE_FIELD(float, CornerRadius, 5.0f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, BackgroundBrush)
	VESSA_STYLE_FIELD(FColor, CaretColor, VessaUIStyle::Hex(0xE6E9F0))
	VESSA_STYLE_FIELD(FColor, SelectionColor, VessaUIStyle::Hex(0x608CC8, 128))
	VESSA_STYLE_FIELD(float, CaretWidth, 2.0f)
	VESSA_STYLE_FIELD(float, CaretBlinkRate, 0.5f)
	VESSA_STYLE_FIELD(FColor, ErrorColor, VessaUIStyle::Hex(0xE86060))
};


// Covers both the closed face and the open list, which have separate colours, brushes and heights:
// 34 for the face, 30 for an item.
struct FVessaDropdownStyle
{
	// ContentPadding insets the content by 10 on the left and 24 on the right, and by nothing
	// above or below. The record sets a font size but no font, and an arrow colour but no arrow
	// size.
	USTRUCT_BODY(FVessaDropdownStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(float, Height, 34.0f)
	VESSA_STYLE_FIELD(FColor, FaceNormal, VessaUIStyle::Hex(0x343946))
	VESSA_STYLE_FIELD(FColor, FaceHovered, VessaUIStyle::Hex(0x4A5162))
	VESSA_STYLE_FIELD(FColor, FacePressed, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(FColor, FaceDisabled, VessaUIStyle::Hex(0x3C3F48))
	VESSA_STYLE_FIELD(FColor, FaceFocused, VessaUIStyle::Hex(0x608CC8))
	VESSA_STYLE_FIELD(float, TransitionDuration, 0.2f)
	VESSA_STYLE_FIELD(FColor, TextColor, VessaUIStyle::Hex(0xE6E9F0))
	VESSA_STYLE_FIELD(FColor, ArrowColor, VessaUIStyle::Hex(0x8C93A6))
	VESSA_STYLE_FIELD(FColor, ListBackground, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(float, ItemHeight, 30.0f)
	VESSA_STYLE_FIELD(FColor, ItemHovered, VessaUIStyle::Hex(0x4A5162))
	VESSA_STYLE_FIELD(FColor, ItemDisabled, VessaUIStyle::Hex(0x2C2F38))
	VESSA_STYLE_FIELD(FColor, ItemFocused, VessaUIStyle::Hex(0x608CC8))
	VESSA_STYLE_FIELD(FColor, CheckColor, VessaUIStyle::Hex(0x0077FF))
	VESSA_STYLE_FIELD(float, FontSize, 15.0f)
	VESSA_STYLE_FIELD(float, CornerRadius, 5.0f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, FaceBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, ListBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, ItemBrush)
	VESSA_STYLE_FIELD(FVessaUIStateFaces, StateFaces)
	VESSA_STYLE_FIELD(FMargin, ContentPadding, FMargin(10.0f, 0.0f, 24.0f, 0.0f))
};


// Has to stay above FVessaScrollBoxStyle and FVessaListStyle, which store it by value. The handle
// gets lighter from normal to hovered to pressed, where a button darkens on press.
struct FVessaScrollBarStyle
{
	// CornerRadius 5 is half of the default Thickness of 10, which gives round ends; a thicker bar
	// needs a larger radius to keep them.
	USTRUCT_BODY(FVessaScrollBarStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(float, Thickness, 10.0f)
	VESSA_STYLE_FIELD(float, HandlePadding, 0.0f)
	VESSA_STYLE_FIELD(FMargin, BarPadding, FMargin(0.0f, 0.0f, 0.0f, 0.0f))
	VESSA_STYLE_FIELD(FColor, TrackColor, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(FColor, HandleNormal, VessaUIStyle::Hex(0x4A5162))
	VESSA_STYLE_FIELD(FColor, HandleHovered, VessaUIStyle::Hex(0x60697E))
	VESSA_STYLE_FIELD(FColor, HandlePressed, VessaUIStyle::Hex(0x78849E))
	VESSA_STYLE_FIELD(FColor, HandleDisabled, VessaUIStyle::Hex(0x3C3F48))
	VESSA_STYLE_FIELD(FColor, HandleFocused, VessaUIStyle::Hex(0x608CC8))
	VESSA_STYLE_FIELD(float, TransitionDuration, 0.2f)
	VESSA_STYLE_FIELD(float, CornerRadius, 5.0f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, TrackBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, HandleBrush)
};


// Background is black with alpha 0, so it stays invisible until the alpha is raised; a new RGB
// value alone shows nothing.
struct FVessaScrollBoxStyle
{
	// Bar is laid over as one value and the flags inside it are not consulted. If the base has a
	// Bar.Thickness of 16 and a variant flags Bar just to change TrackColor, the result has the
	// variant's Thickness, 10 by default, even with the inner bOverride_Thickness cleared.
	USTRUCT_BODY(FVessaScrollBoxStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(FColor, Background, VessaUIStyle::Hex(0x000000, 0))
	VESSA_STYLE_FIELD(FMargin, Padding, FMargin(0.0f, 0.0f, 0.0f, 0.0f))
	VESSA_STYLE_FIELD(float, CornerRadius, 0.0f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, BackgroundBrush)
	VESSA_STYLE_FIELD(FVessaScrollBarStyle, Bar)
};


// RowNormal is fully transparent, so an ordinary row shows Background behind it. Needs to be
// defined before the tile and tree records that embed it.
struct FVessaListStyle
{
	// There is no pressed row colour among the fields; a pressed look can only be described
	// through StateFaces.Pressed.
	USTRUCT_BODY(FVessaListStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(FColor, Background, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(float, RowHeight, 30.0f)
	VESSA_STYLE_FIELD(float, RowSpacing, 0.0f)
	VESSA_STYLE_FIELD(FMargin, Padding, FMargin(0.0f, 0.0f, 0.0f, 0.0f))
	VESSA_STYLE_FIELD(FColor, RowNormal, VessaUIStyle::Hex(0x000000, 0))
	VESSA_STYLE_FIELD(FColor, RowHovered, VessaUIStyle::Hex(0x4A5162))
	VESSA_STYLE_FIELD(FColor, RowSelected, VessaUIStyle::Hex(0x0077FF))
	VESSA_STYLE_FIELD(FColor, RowAlternate, VessaUIStyle::Hex(0x2C313C))
	VESSA_STYLE_FIELD(FColor, RowDisabled, VessaUIStyle::Hex(0x2C2F38))
	VESSA_STYLE_FIELD(FColor, RowFocused, VessaUIStyle::Hex(0x608CC8))
	VESSA_STYLE_FIELD(float, TransitionDuration, 0.2f)
	VESSA_STYLE_FIELD(FColor, TextColor, VessaUIStyle::Hex(0xE6E9F0))
	VESSA_STYLE_FIELD(float, FontSize, 15.0f)
	VESSA_STYLE_FIELD(float, CornerRadius, 5.0f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, BackgroundBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, RowBrush)
	VESSA_STYLE_FIELD(FVessaUIStateFaces, StateFaces)
	VESSA_STYLE_FIELD(FVessaScrollBarStyle, Bar)
};


// Has no tile height of its own: the only entry height in the record is List.RowHeight, 30 by
// default.
struct FVessaTileViewStyle
{
	// If TileSpacing separates neighbours, four default tiles take 4 * 96 + 3 * 4 = 396 units and
	// fit a 400 unit line, while a fifth would need 496.
	USTRUCT_BODY(FVessaTileViewStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(FVessaListStyle, List)
	VESSA_STYLE_FIELD(float, TileWidth, 96.0f)
	VESSA_STYLE_FIELD(float, TileSpacing, 4.0f)
};


// The twisty's two looks are two brushes sharing one colour and one size, so expanded and
// collapsed can differ only by image and brush settings.
struct FVessaTreeViewStyle
{
	// At 16 units a level, three levels indent a row by 48. The twisty adds its 14 unit width to
	// where the content starts, so a larger TwistySize also pushes the row content to the right.
	USTRUCT_BODY(FVessaTreeViewStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(FVessaListStyle, List)
	VESSA_STYLE_FIELD(float, IndentPerLevel, 16.0f)
	VESSA_STYLE_FIELD(FVector2D, TwistySize, FVector2D(14.0, 14.0))
	VESSA_STYLE_FIELD(FColor, TwistyColor, VessaUIStyle::Hex(0x8C93A6))
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, ExpandedBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, CollapsedBrush)
};


// Tab, label, indicator and page are styled side by side. A label has just two colours, plain and
// selected, so a disabled tab differs in its face and not in its label.
struct FVessaTabViewStyle
{
	// TabPadding adds 14 + 14 = 28 units to a label's width and leaves 34 - 8 = 26 units of
	// TabHeight for its height.
	USTRUCT_BODY(FVessaTabViewStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(float, TabHeight, 34.0f)
	VESSA_STYLE_FIELD(float, TabSpacing, 4.0f)
	VESSA_STYLE_FIELD(FMargin, TabPadding, FMargin(14.0f, 4.0f, 14.0f, 4.0f))
	VESSA_STYLE_FIELD(FColor, TabNormal, VessaUIStyle::Hex(0x2C313C))
	VESSA_STYLE_FIELD(FColor, TabHovered, VessaUIStyle::Hex(0x3C4352))
	VESSA_STYLE_FIELD(FColor, TabPressed, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(FColor, TabDisabled, VessaUIStyle::Hex(0x3C3F48))
	VESSA_STYLE_FIELD(FColor, TabFocused, VessaUIStyle::Hex(0x608CC8))
	VESSA_STYLE_FIELD(float, TransitionDuration, 0.2f)
	VESSA_STYLE_FIELD(FColor, TabSelected, VessaUIStyle::Hex(0x343946))
	VESSA_STYLE_FIELD(FColor, LabelColor, VessaUIStyle::Hex(0xAAB2C4))
	VESSA_STYLE_FIELD(FColor, LabelSelectedColor, VessaUIStyle::Hex(0xF0F4FC))
	VESSA_STYLE_FIELD(float, FontSize, 15.0f)
	VESSA_STYLE_FIELD(float, IndicatorThickness, 2.0f)
	VESSA_STYLE_FIELD(FColor, IndicatorColor, VessaUIStyle::Hex(0x0077FF))
	VESSA_STYLE_FIELD(FColor, PageBackground, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(FMargin, PagePadding, FMargin(12.0f, 12.0f, 12.0f, 12.0f))
	VESSA_STYLE_FIELD(float, CornerRadius, 5.0f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, TabBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, PageBrush)
};


// Button and PrimaryButton start with identical values, so the primary button does not stand out
// until one of the two records is changed.
struct FVessaDialogStyle
{
	// A 420 by 200 panel with this padding leaves 380 by 168 for title, message and buttons. Label
	// colour and font size sit here because FVessaButtonStyle has no such fields, and one pair
	// serves both buttons.
	USTRUCT_BODY(FVessaDialogStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(FColor, DimmerColor, VessaUIStyle::Hex(0x000000, 160))
	VESSA_STYLE_FIELD(FVector2D, PanelSize, FVector2D(420.0, 200.0))
	VESSA_STYLE_FIELD(FColor, PanelBackground, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(FMargin, PanelPadding, FMargin(20.0f, 16.0f, 20.0f, 16.0f))
	VESSA_STYLE_FIELD(FColor, TitleColor, VessaUIStyle::Hex(0xF0F4FC))
	VESSA_STYLE_FIELD(float, TitleFontSize, 19.0f)
	VESSA_STYLE_FIELD(FColor, MessageColor, VessaUIStyle::Hex(0xC6CDDC))
	VESSA_STYLE_FIELD(float, MessageFontSize, 15.0f)
	VESSA_STYLE_FIELD(float, Spacing, 12.0f)
	VESSA_STYLE_FIELD(float, ButtonSpacing, 8.0f)
	VESSA_STYLE_FIELD(float, CornerRadius, 8.0f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, PanelBrush)
	VESSA_STYLE_FIELD(FVessaButtonStyle, Button)
	VESSA_STYLE_FIELD(FVessaButtonStyle, PrimaryButton)
	VESSA_STYLE_FIELD(FColor, ButtonLabelColor, VessaUIStyle::Hex(0xE6E9F0))
	VESSA_STYLE_FIELD(float, ButtonLabelFontSize, 15.0f)
};


// Header and content are separate surfaces with their own padding, colour and brush, but they
// share CornerRadius. The vertical header padding is 0, so the full HeaderHeight of 32 is open to
// the label and the 14 unit arrow.
struct FVessaExpandableAreaStyle
{
	USTRUCT_BODY(FVessaExpandableAreaStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(float, HeaderHeight, 32.0f)
	VESSA_STYLE_FIELD(FColor, HeaderNormal, VessaUIStyle::Hex(0x343946))
	VESSA_STYLE_FIELD(FColor, HeaderHovered, VessaUIStyle::Hex(0x4A5162))
	VESSA_STYLE_FIELD(FColor, HeaderPressed, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(FColor, HeaderDisabled, VessaUIStyle::Hex(0x3C3F48))
	VESSA_STYLE_FIELD(FColor, HeaderFocused, VessaUIStyle::Hex(0x608CC8))
	VESSA_STYLE_FIELD(float, TransitionDuration, 0.2f)
	VESSA_STYLE_FIELD(FColor, LabelColor, VessaUIStyle::Hex(0xE6E9F0))
	VESSA_STYLE_FIELD(float, FontSize, 15.0f)
	VESSA_STYLE_FIELD(TObjectPtr<UVessaUIFontData_BaseObject>, Font)
	VESSA_STYLE_FIELD(FMargin, HeaderPadding, FMargin(10.0f, 0.0f, 10.0f, 0.0f))
	VESSA_STYLE_FIELD(FColor, ContentBackground, VessaUIStyle::Hex(0x2C313C))
	VESSA_STYLE_FIELD(FMargin, ContentPadding, FMargin(10.0f, 10.0f, 10.0f, 10.0f))
	VESSA_STYLE_FIELD(FVector2D, ArrowSize, FVector2D(14.0, 14.0))
	VESSA_STYLE_FIELD(FColor, ArrowColor, VessaUIStyle::Hex(0x8C93A6))
	VESSA_STYLE_FIELD(float, CornerRadius, 5.0f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, HeaderBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, ContentBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, ExpandedBrush)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, CollapsedBrush)
};


// Repeats the button's five state colours and adds Listening. It does not embed FVessaButtonStyle,
// so a change to the button record has to be repeated here to keep the two alike.
struct FVessaInputKeySelectorStyle
{
	USTRUCT_BODY(FVessaInputKeySelectorStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(float, Height, 34.0f)
	VESSA_STYLE_FIELD(FColor, Normal, VessaUIStyle::Hex(0x343946))
	VESSA_STYLE_FIELD(FColor, Hovered, VessaUIStyle::Hex(0x4A5162))
	VESSA_STYLE_FIELD(FColor, Pressed, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(FColor, Disabled, VessaUIStyle::Hex(0x3C3F48))
	VESSA_STYLE_FIELD(FColor, Focused, VessaUIStyle::Hex(0x608CC8))
	VESSA_STYLE_FIELD(float, TransitionDuration, 0.2f)
	VESSA_STYLE_FIELD(FColor, Listening, VessaUIStyle::Hex(0x0077FF))
	VESSA_STYLE_FIELD(FColor, LabelColor, VessaUIStyle::Hex(0xE6E9F0))
	VESSA_STYLE_FIELD(float, FontSize, 15.0f)
	VESSA_STYLE_FIELD(FMargin, ContentPadding, FMargin(12.0f, 4.0f, 12.0f, 4.0f))
	VESSA_STYLE_FIELD(float, CornerRadius, 5.0f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, FaceBrush)
};


// OuterRadius must stay above InnerRadius: the difference, 200 - 80 = 120 by default, is the depth
// of the wedges, and ContentWidth has the same 120.
struct FVessaRingMenuStyle
{
	// With the full 360 degree sweep, eight items get 45 degrees each, or 43 once a gap of 2 is
	// taken from each. Several alphas are below 255, so what lies behind the menu shows through,
	// while pressed and selected wedges are opaque.
	USTRUCT_BODY(FVessaRingMenuStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(float, OuterRadius, 200.0f)
	VESSA_STYLE_FIELD(float, InnerRadius, 80.0f)
	VESSA_STYLE_FIELD(float, StartAngle, 0.0f)
	VESSA_STYLE_FIELD(float, SweepAngle, 360.0f)
	VESSA_STYLE_FIELD(float, ItemGapAngle, 2.0f)
	VESSA_STYLE_FIELD(float, HighlightGrowth, 12.0f)
	VESSA_STYLE_FIELD(float, ContentRadius, 0.0f)
	VESSA_STYLE_FIELD(float, ContentWidth, 120.0f)
	VESSA_STYLE_FIELD(FColor, WedgeNormal, VessaUIStyle::Hex(0x343946, 235))
	VESSA_STYLE_FIELD(FColor, WedgeHovered, VessaUIStyle::Hex(0x4A5162, 245))
	VESSA_STYLE_FIELD(FColor, WedgePressed, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(FColor, WedgeSelected, VessaUIStyle::Hex(0x0077FF))
	VESSA_STYLE_FIELD(FColor, WedgeDisabled, VessaUIStyle::Hex(0x282B34, 140))
	VESSA_STYLE_FIELD(FColor, WedgeFocused, VessaUIStyle::Hex(0x608CC8, 245))
	VESSA_STYLE_FIELD(float, TransitionDuration, 0.12f)
	VESSA_STYLE_FIELD(FColor, BackdropColor, VessaUIStyle::Hex(0x181A21, 190))
	VESSA_STYLE_FIELD(FColor, HubColor, VessaUIStyle::Hex(0x1E2129, 235))
	VESSA_STYLE_FIELD(FColor, LabelColor, VessaUIStyle::Hex(0xE6E9F0))
	VESSA_STYLE_FIELD(FColor, LabelSelectedColor, VessaUIStyle::Hex(0xFFFFFF))
	VESSA_STYLE_FIELD(FColor, LabelDisabledColor, VessaUIStyle::Hex(0x787E8C))
	VESSA_STYLE_FIELD(float, FontSize, 15.0f)
	VESSA_STYLE_FIELD(FColor, HubTextColor, VessaUIStyle::Hex(0xE6E9F0))
	VESSA_STYLE_FIELD(float, HubFontSize, 18.0f)
	VESSA_STYLE_FIELD(TObjectPtr<UVessaUIFontData_BaseObject>, Font)
	VESSA_STYLE_FIELD(FVector2D, IconSize, FVector2D(40.0, 40.0))
	VESSA_STYLE_FIELD(float, IconSpacing, 4.0f)
	VESSA_STYLE_FIELD(float, LabelHeight, 0.0f)
	VESSA_STYLE_FIELD(float, OpenDuration, 0.12f)
	VESSA_STYLE_FIELD(float, OpenScaleFrom, 0.86f)
};


// CornerRadius 5 is half of the 10 unit piece, which makes the pieces round dots; a larger
// PieceSize needs a larger radius to match.
struct FVessaThrobberStyle
{
	// Holds measures for a straight and a circular arrangement, PieceSpacing and Radius. Three
	// pieces in a row with gaps of 6 span 3 * 10 + 2 * 6 = 42 units.
	USTRUCT_BODY(FVessaThrobberStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(int32, NumberOfPieces, 3)
	VESSA_STYLE_FIELD(FVector2D, PieceSize, FVector2D(10.0, 10.0))
	VESSA_STYLE_FIELD(float, PieceSpacing, 6.0f)
	VESSA_STYLE_FIELD(float, Radius, 16.0f)
	VESSA_STYLE_FIELD(float, Period, 1.0f)
	VESSA_STYLE_FIELD(FColor, PieceColor, VessaUIStyle::Hex(0xE6E9F0))
	VESSA_STYLE_FIELD(float, MinOpacity, 0.15f)
	VESSA_STYLE_FIELD(float, CornerRadius, 5.0f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, PieceBrush)
};


// Font and OverrideMaterial both start null with their flags true, so a fresh record laid over
// another removes its font and material. TextStyle is copied as one value, whichever part of it
// was meant to change.
struct FVessaRichTextStyle
{
	USTRUCT_BODY(FVessaRichTextStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(FColor, TextColor, VessaUIStyle::Hex(0xE6E9F0))
	VESSA_STYLE_FIELD(float, FontSize, 15.0f)
	VESSA_STYLE_FIELD(TObjectPtr<UVessaUIFontData_BaseObject>, Font)
	VESSA_STYLE_FIELD(FVessaTextStyle, TextStyle)
	VESSA_STYLE_FIELD(TObjectPtr<UMaterialInterface>, OverrideMaterial)
};


// Describes the menu's position and panel, not its content: there is no size, padding or text
// field here. Its transition of 0.12 is shorter than the 0.2 most control records use.
struct FVessaMenuAnchorStyle
{
	USTRUCT_BODY(FVessaMenuAnchorStyle, VessaGUIControls)

	VESSA_STYLE_FIELD(EVessaMenuPlacement, Placement, EVessaMenuPlacement::BelowAnchor)
	VESSA_STYLE_FIELD(float, Offset, 2.0f)
	VESSA_STYLE_FIELD(FColor, Background, VessaUIStyle::Hex(0x262A34))
	VESSA_STYLE_FIELD(float, CornerRadius, 5.0f)
	VESSA_STYLE_FIELD(FVessaUIFaceBrush, BackgroundBrush)
	VESSA_STYLE_FIELD(float, TransitionDuration, 0.12f)
};

