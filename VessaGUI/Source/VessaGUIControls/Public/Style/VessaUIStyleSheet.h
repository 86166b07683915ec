/*
 * Pairs each styled control type's base record with a map of variants: for a type X the members
 * are X and XVariants, and LookupXStyle in VessaControls reads both. A caller passes a sheet, a
 * record of its own and a variant name, and the merged style ends up in that record; the sheet
 * comes in as const, so a lookup leaves the asset as it is. A further control type needs all three
 * pieces under the same naming: the base, the map and the lookup.
 */
#pragma once
// The project's look in one data asset: for every style record type a base style and named
// variants laid over it. The sheet only holds records; the free lookups below read it.
#include "CoreMinimal.h"
#include "Containers/Map.h"
#include "Engine/DataAsset.h"
#include "Style/VessaUIStyles.h"

// Holds every record by value, so the record types must be complete here, which is why
// VessaUIStyles.h is included and not forward declared. The property flags let the records be
// edited in the asset and read, but not written, from Blueprint.
class UVessaUIStyleSheet : public UDataAsset
{
	UCLASS_BODY(UVessaUIStyleSheet, UDataAsset, VessaGUIControls)

public:
	// The sheet the GUI settings name as DefaultStyleSheet, loaded on first use; null when none is
	// set or the object is not a style sheet.
	static UVessaUIStyleSheet* GetProjectStyleSheet();

	UPROPERTY(Toggle, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaToggleStyle Toggle;
	// A new entry starts with all of its override flags true. A variant meant to change only
	// TickChecked therefore needs its other flags cleared: otherwise its default BoxSize of 26 by
	// 26 also replaces, say, a base BoxSize of 32 by 32.
	UPROPERTY(ToggleVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaToggleStyle> ToggleVariants;
	// Styles stand-alone buttons. FVessaDialogStyle stores two button records of its own, so an
	// edit here does not change the values held in Dialog.
	UPROPERTY(Button, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaButtonStyle Button;
	UPROPERTY(ButtonVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaButtonStyle> ButtonVariants;
	UPROPERTY(Slider, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaSliderStyle Slider;
	UPROPERTY(SliderVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaSliderStyle> SliderVariants;
	UPROPERTY(TextInput, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaTextInputStyle TextInput;
	// Font is null in a new entry and its flag is true, so unless bOverride_Font is cleared the
	// variant lays a null font over the one the base names.
	UPROPERTY(TextInputVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaTextInputStyle> TextInputVariants;
	UPROPERTY(Dropdown, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaDropdownStyle Dropdown;
	// A variant that flags StateFaces replaces the brushes, foregrounds, pressed padding and
	// sounds of every state together; there is no flag for a single state.
	UPROPERTY(DropdownVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaDropdownStyle> DropdownVariants;
	UPROPERTY(ProgressBar, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaProgressBarStyle ProgressBar;
	UPROPERTY(ProgressBarVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaProgressBarStyle> ProgressBarVariants;
	UPROPERTY(RadioButton, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaRadioButtonStyle RadioButton;
	UPROPERTY(RadioButtonVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaRadioButtonStyle> RadioButtonVariants;
	UPROPERTY(SpinBox, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaSpinBoxStyle SpinBox;
	UPROPERTY(SpinBoxVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaSpinBoxStyle> SpinBoxVariants;
	// Carries its own scroll bar record in ScrollBox.Bar, stored apart from the ScrollBar member
	// below.
	UPROPERTY(ScrollBox, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaScrollBoxStyle ScrollBox;
	UPROPERTY(ScrollBoxVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaScrollBoxStyle> ScrollBoxVariants;
	// One of several places where a bar look is stored: ScrollBox.Bar, List.Bar, TileView.List.Bar
	// and TreeView.List.Bar are separate copies. A new bar colour for the whole project has to be
	// entered in each of them.
	UPROPERTY(ScrollBar, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaScrollBarStyle ScrollBar;
	UPROPERTY(ScrollBarVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaScrollBarStyle> ScrollBarVariants;
	// TileView and TreeView each embed a list record as well, so row colours set here are not
	// shared with those two members.
	UPROPERTY(List, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaListStyle List;
	UPROPERTY(ListVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaListStyle> ListVariants;
	UPROPERTY(TreeView, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaTreeViewStyle TreeView;
	// To change one row colour of a tree, a variant has to flag List, which brings its entire list
	// record along. Fill in the rest of that nested record to match the base first, or the base's
	// row height, padding and bar are lost.
	UPROPERTY(TreeViewVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaTreeViewStyle> TreeViewVariants;
	UPROPERTY(TabView, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaTabViewStyle TabView;
	UPROPERTY(TabViewVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaTabViewStyle> TabViewVariants;
	UPROPERTY(Dialog, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaDialogStyle Dialog;
	// Button and PrimaryButton are flagged separately, so a variant can restyle the primary button
	// and leave the other one to the base.
	UPROPERTY(DialogVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaDialogStyle> DialogVariants;
	UPROPERTY(ExpandableArea, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaExpandableAreaStyle ExpandableArea;
	UPROPERTY(ExpandableAreaVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaExpandableAreaStyle> ExpandableAreaVariants;
	UPROPERTY(InputKeySelector, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaInputKeySelectorStyle InputKeySelector;
	UPROPERTY(InputKeySelectorVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaInputKeySelectorStyle> InputKeySelectorVariants;
	UPROPERTY(RingMenu, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaRingMenuStyle RingMenu;
	UPROPERTY(RingMenuVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaRingMenuStyle> RingMenuVariants;
	UPROPERTY(TileView, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaTileViewStyle TileView;
	// TileWidth and TileSpacing have flags of their own, so a wider tile needs no change to List:
	// clear bOverride_List and the base's rows, background and bar remain.
	UPROPERTY(TileViewVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaTileViewStyle> TileViewVariants;
	UPROPERTY(Throbber, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaThrobberStyle Throbber;
	UPROPERTY(ThrobberVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaThrobberStyle> ThrobberVariants;
	UPROPERTY(Border, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaBorderStyle Border;
	UPROPERTY(BorderVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaBorderStyle> BorderVariants;
	UPROPERTY(RichText, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaRichTextStyle RichText;
	// TextStyle, Font and OverrideMaterial are flagged one by one; a variant that only recolours
	// text should flag TextColor alone.
	UPROPERTY(RichTextVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaRichTextStyle> RichTextVariants;
	UPROPERTY(MenuAnchor, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaMenuAnchorStyle MenuAnchor;
	UPROPERTY(MenuAnchorVariants, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TMap<FName, FVessaMenuAnchorStyle> MenuAnchorVariants;
};

// Each lookup: Out = the sheet's base style of the type, then, when Variant names one of the
// type's variants, that variant's flagged fields laid over it. The base style's flags stay.
namespace VessaControls
{
// Out is overwritten, so values the caller put there beforehand do not survive. With a base
// BoxSize of 26 by 26, a base TickSize of 14 by 14 and a variant flagging only a TickSize of 18 by
// 18, Out ends with a 26 box and an 18 tick.
VESSAGUICONTROLS_API FVessaToggleStyle& LookupToggleStyle(const UVessaUIStyleSheet& Sheet, FVessaToggleStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaButtonStyle& LookupButtonStyle(const UVessaUIStyleSheet& Sheet, FVessaButtonStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaSliderStyle& LookupSliderStyle(const UVessaUIStyleSheet& Sheet, FVessaSliderStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaTextInputStyle& LookupTextInputStyle(const UVessaUIStyleSheet& Sheet, FVessaTextInputStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaDropdownStyle& LookupDropdownStyle(const UVessaUIStyleSheet& Sheet, FVessaDropdownStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaProgressBarStyle& LookupProgressBarStyle(const UVessaUIStyleSheet& Sheet, FVessaProgressBarStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaRadioButtonStyle& LookupRadioButtonStyle(const UVessaUIStyleSheet& Sheet, FVessaRadioButtonStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaSpinBoxStyle& LookupSpinBoxStyle(const UVessaUIStyleSheet& Sheet, FVessaSpinBoxStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaScrollBoxStyle& LookupScrollBoxStyle(const UVessaUIStyleSheet& Sheet, FVessaScrollBoxStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaScrollBarStyle& LookupScrollBarStyle(const UVessaUIStyleSheet& Sheet, FVessaScrollBarStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaListStyle& LookupListStyle(const UVessaUIStyleSheet& Sheet, FVessaListStyle& Out, FName Variant);
// The list part of the result comes from TreeView.List or from the variant's List, not from the
// sheet's own List member.
VESSAGUICONTROLS_API FVessaTreeViewStyle& LookupTreeViewStyle(const UVessaUIStyleSheet& Sheet, FVessaTreeViewStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaTabViewStyle& LookupTabViewStyle(const UVessaUIStyleSheet& Sheet, FVessaTabViewStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaDialogStyle& LookupDialogStyle(const UVessaUIStyleSheet& Sheet, FVessaDialogStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaExpandableAreaStyle& LookupExpandableAreaStyle(const UVessaUIStyleSheet& Sheet, FVessaExpandableAreaStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaInputKeySelectorStyle& LookupInputKeySelectorStyle(const UVessaUIStyleSheet& Sheet, FVessaInputKeySelectorStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaRingMenuStyle& LookupRingMenuStyle(const UVessaUIStyleSheet& Sheet, FVessaRingMenuStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaTileViewStyle& LookupTileViewStyle(const UVessaUIStyleSheet& Sheet, FVessaTileViewStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaThrobberStyle& LookupThrobberStyle(const UVessaUIStyleSheet& Sheet, FVessaThrobberStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaBorderStyle& LookupBorderStyle(const UVessaUIStyleSheet& Sheet, FVessaBorderStyle& Out, FName Variant);
VESSAGUICONTROLS_API FVessaRichTextStyle& LookupRichTextStyle(const UVessaUIStyleSheet& Sheet, FVessaRichTextStyle& Out, FName Variant);
// A variant that only recolours the menu must clear bOverride_Placement, or its default
// BelowAnchor replaces the placement chosen in the base.
VESSAGUICONTROLS_API FVessaMenuAnchorStyle& LookupMenuAnchorStyle(const UVessaUIStyleSheet& Sheet, FVessaMenuAnchorStyle& Out, FName Variant);
}
