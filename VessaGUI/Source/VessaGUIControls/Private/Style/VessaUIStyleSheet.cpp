/*
 * Finds the project's style sheet and reads control styles from it. Each control type has a base
 * record and a map of named variants on the sheet, and the lookups share one template that
 * combines the two into a record owned by the caller. They have the same shape, so a control can
 * pass its own lookup as a function, as the tree view does when it resolves its style.
 */
#include "Style/VessaUIStyleSheet.h"

#include "Core/VessaGUISettings.h"
#include "Style/VessaUIStyle.h"

// Returns null when there are no settings, no sheet is set, or the asset is of another type, so
// callers must handle having no sheet.
UVessaUIStyleSheet* UVessaUIStyleSheet::GetProjectStyleSheet()
{
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	if (!Settings || Settings->DefaultStyleSheet.IsNull())
	{
		return nullptr;
	}
	UObject* Object = Settings->DefaultStyleSheet.Get();
	// Loading happens only if the asset is not in memory yet; it is synchronous, so the first call
	// may block.
	if (!Object)
	{
		Object = Settings->DefaultStyleSheet.LoadSynchronous();
	}
	return Cast<UVessaUIStyleSheet>(Cast<UDataAsset>(Object));
}

namespace
{
// Fills Out and returns that same reference, so the result lives as long as the caller's record.
// No variant name, or one missing from the map, gives a plain copy of the base with no error. For
// a variant that is found, the base and the variant record are both handed to ResolveVariant.
template <typename TRecord>
TRecord& LookupStyle(const TRecord& Base, const TMap<FName, TRecord>& Variants, TRecord& Out, FName Variant)
{
	const TRecord* Found = Variant.IsNone() ? nullptr : Variants.Find(Variant);
	if (Found)
	{
		VessaUIStyle::ResolveVariant(Out, Base, *Found);
	}
	else
	{
		Out = Base;
	}
	return Out;
}
}

namespace VessaControls
{

// This and the lookups below differ only in which record and map they pair. The two must belong to
// the same control: where two controls share a record type, the compiler would not notice a
// mix-up.
FVessaToggleStyle& LookupToggleStyle(const UVessaUIStyleSheet& Sheet, FVessaToggleStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.Toggle, Sheet.ToggleVariants, Out, Variant);
}

FVessaButtonStyle& LookupButtonStyle(const UVessaUIStyleSheet& Sheet, FVessaButtonStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.Button, Sheet.ButtonVariants, Out, Variant);
}

FVessaSliderStyle& LookupSliderStyle(const UVessaUIStyleSheet& Sheet, FVessaSliderStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.Slider, Sheet.SliderVariants, Out, Variant);
}

FVessaTextInputStyle& LookupTextInputStyle(const UVessaUIStyleSheet& Sheet, FVessaTextInputStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.TextInput, Sheet.TextInputVariants, Out, Variant);
}

FVessaDropdownStyle& LookupDropdownStyle(const UVessaUIStyleSheet& Sheet, FVessaDropdownStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.Dropdown, Sheet.DropdownVariants, Out, Variant);
}

FVessaProgressBarStyle& LookupProgressBarStyle(const UVessaUIStyleSheet& Sheet, FVessaProgressBarStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.ProgressBar, Sheet.ProgressBarVariants, Out, Variant);
}

FVessaRadioButtonStyle& LookupRadioButtonStyle(const UVessaUIStyleSheet& Sheet, FVessaRadioButtonStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.RadioButton, Sheet.RadioButtonVariants, Out, Variant);
}

FVessaSpinBoxStyle& LookupSpinBoxStyle(const UVessaUIStyleSheet& Sheet, FVessaSpinBoxStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.SpinBox, Sheet.SpinBoxVariants, Out, Variant);
}

FVessaScrollBoxStyle& LookupScrollBoxStyle(const UVessaUIStyleSheet& Sheet, FVessaScrollBoxStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.ScrollBox, Sheet.ScrollBoxVariants, Out, Variant);
}

FVessaScrollBarStyle& LookupScrollBarStyle(const UVessaUIStyleSheet& Sheet, FVessaScrollBarStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.ScrollBar, Sheet.ScrollBarVariants, Out, Variant);
}

// Tree views don't come through here for their rows: UVessaTreeView::GetListStyle takes the List
// part of its tree style, so a change to Sheet.List alone does not reach them by that path.
FVessaListStyle& LookupListStyle(const UVessaUIStyleSheet& Sheet, FVessaListStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.List, Sheet.ListVariants, Out, Variant);
}

// UVessaTreeView::GetTreeStyle passes this function by address to ResolveStyle, so its signature
// has to stay in step with what that call expects.
FVessaTreeViewStyle& LookupTreeViewStyle(const UVessaUIStyleSheet& Sheet, FVessaTreeViewStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.TreeView, Sheet.TreeViewVariants, Out, Variant);
}

FVessaTabViewStyle& LookupTabViewStyle(const UVessaUIStyleSheet& Sheet, FVessaTabViewStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.TabView, Sheet.TabViewVariants, Out, Variant);
}

FVessaDialogStyle& LookupDialogStyle(const UVessaUIStyleSheet& Sheet, FVessaDialogStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.Dialog, Sheet.DialogVariants, Out, Variant);
}

FVessaExpandableAreaStyle& LookupExpandableAreaStyle(const UVessaUIStyleSheet& Sheet, FVessaExpandableAreaStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.ExpandableArea, Sheet.ExpandableAreaVariants, Out, Variant);
}

FVessaInputKeySelectorStyle& LookupInputKeySelectorStyle(const UVessaUIStyleSheet& Sheet, FVessaInputKeySelectorStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.InputKeySelector, Sheet.InputKeySelectorVariants, Out, Variant);
}

FVessaRingMenuStyle& LookupRingMenuStyle(const UVessaUIStyleSheet& Sheet, FVessaRingMenuStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.RingMenu, Sheet.RingMenuVariants, Out, Variant);
}

FVessaTileViewStyle& LookupTileViewStyle(const UVessaUIStyleSheet& Sheet, FVessaTileViewStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.TileView, Sheet.TileViewVariants, Out, Variant);
}

FVessaThrobberStyle& LookupThrobberStyle(const UVessaUIStyleSheet& Sheet, FVessaThrobberStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.Throbber, Sheet.ThrobberVariants, Out, Variant);
}

FVessaBorderStyle& LookupBorderStyle(const UVessaUIStyleSheet& Sheet, FVessaBorderStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.Border, Sheet.BorderVariants, Out, Variant);
}

FVessaRichTextStyle& LookupRichTextStyle(const UVessaUIStyleSheet& Sheet, FVessaRichTextStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.RichText, Sheet.RichTextVariants, Out, Variant);
}

// As with the others, a misspelt variant name shows up only as the base look, here
// Sheet.MenuAnchor.
FVessaMenuAnchorStyle& LookupMenuAnchorStyle(const UVessaUIStyleSheet& Sheet, FVessaMenuAnchorStyle& Out, FName Variant)
{
	return LookupStyle(Sheet.MenuAnchor, Sheet.MenuAnchorVariants, Out, Variant);
}

}
