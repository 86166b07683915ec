// What every control and component of the module starts with, read through reflection from the
// class default object: the look and behaviour a control has before anything is set on it.
#include "Controls/VessaBorder.h"
#include "Controls/VessaButton.h"
#include "Controls/VessaDialog.h"
#include "Controls/VessaDropdown.h"
#include "Controls/VessaEditableText.h"
#include "Controls/VessaExpandableArea.h"
#include "Controls/VessaInputKeySelector.h"
#include "Controls/VessaMenuAnchor.h"
#include "Controls/VessaNativeWidgetHost.h"
#include "Controls/VessaProgressBar.h"
#include "Controls/VessaRadioButton.h"
#include "Controls/VessaRichTextBlock.h"
#include "Controls/VessaRingMenu.h"
#include "Controls/VessaScrollBar.h"
#include "Controls/VessaScrollBox.h"
#include "Controls/VessaSlider.h"
#include "Controls/VessaSpinBox.h"
#include "Controls/VessaTabView.h"
#include "Controls/VessaTextInput.h"
#include "Controls/VessaThrobber.h"
#include "Controls/VessaToggle.h"
#include "Interaction/UIListEntry.h"
#include "Interaction/UIListView.h"
#include "Interaction/UIProgressBar.h"
#include "Interaction/UIRecyclableScrollView.h"
#include "Interaction/UIScrollView.h"
#include "Lists/VessaListRowDragSource.h"
#include "Lists/VessaListRowDropTarget.h"
#include "Lists/VessaListView.h"
#include "Lists/VessaTileView.h"
#include "Lists/VessaTreeView.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// The value of a reflected property of the default object, in the ini text form, or a note
// saying that the class has no such property.
FString ExportDefault(UClass* Class, const char* Name)
{
	// The default object is created on first request, so a class that no other test has used can
	// be read as well.
	const UObject* Defaults = Class->GetDefaultObject();
	// The lookup takes in the base classes, so a row may name an inherited property next to the
	// class's own ones.
	const FProperty* Property = Class->FindPropertyByName(FName(UTF8_TO_TCHAR(Name)));
	if (!Property)
	{
		// The note comes back as an ordinary value. It matches no expected text, so a renamed or
		// removed property fails as a mismatch that shows its name, and the remaining rows still
		// run.
		return TEXT("<no property>");
	}
	FString Out;
	// Going through text lets one string comparison serve numbers, flags, enum names, structs such
	// as (X=200.0,Y=150.0) and arrays, where () stands for an empty one.
	Property->ExportText_InContainer(0, Out, Defaults, nullptr, nullptr, 0);
	return Out;
}

// Ties one class to the defaults expected of it. Rows are plain data, and nothing is read from the
// class until the test walks the table.
struct FDefaultsRow
{
	UClass* Class;
	// Property name first, expected text second. The pairs hold bare pointers, which is fine for
	// string literals, but a pointer into a temporary string would dangle by the time the test
	// reads it. As a vector the list keeps its order and does not reject a name entered twice.
	std::vector<std::pair<const char*, const char*>> Values;
};

// Every styled control starts on the project style sheet with no variant and no template.
const std::vector<std::pair<const char*, const char*>> kControlCommon = {
	{"StyleSource", "ProjectStyleSheet"},
	{"StyleVariant", "None"},
	{"Template", "None"},
};

// Shared by the list, tile and tree views, so a default that changes in just one of them needs a
// row of its own instead of an edit here. The text has to match the export exactly: a float reads
// "1.0", an integer "2", a flag "True" or "False". Some values wait behind a switch that is off,
// such as the fixed line offset of 0.5, and are checked all the same.
const std::vector<std::pair<const char*, const char*>> kListBase = {
	{"SelectedIndex", "-1"},
	{"SelectionMode", "Single"},
	{"bAlternatingRowColors", "False"},
	{"bShowScrollBar", "True"},
	{"ScrollBarVisibility", "AutoHide"},
	{"VirtualizationThreshold", "200"},
	{"VirtualizationOverscan", "2"},
	{"WheelScrollMultiplier", "1.0"},
	{"Orientation", "Vertical"},
	{"ConsumeMouseWheel", "WhenScrollingPossible"},
	{"bAllowOverscroll", "True"},
	{"bEnableTouchScrolling", "True"},
	{"bEnableRightClickScrolling", "True"},
	{"ScrollIntoViewDestination", "IntoView"},
	{"bEnableFixedLineOffset", "False"},
	{"FixedLineScrollOffset", "0.5"},
	{"bSelectItemOnNavigation", "True"},
	{"bAllowKeepPreselectedItems", "False"},
	{"bClearScrollVelocityOnSelection", "False"},
	{"bEnableScrollAnimation", "False"},
	{"ScrollingAnimationInterpolationSpeed", "6.667"},
	{"bEnableTouchAnimatedScrolling", "False"},
	{"bIsPointerScrollingEnabled", "True"},
	{"bIsGamepadScrollingEnabled", "True"},
	{"bReturnFocusToSelection", "False"},
	{"bEnableShadowBrush", "False"},
	{"ShadowBrushThickness", "12.0"},
	{"bAllowDragging", "False"},
	{"bAllowDragDrop", "False"},
	{"FingerDrag", "ScrollList"},
	{"DragOperationTag", "None"},
	{"bEnableDragEdgeScrolling", "False"},
	{"DragEdgeScrollBandSize", "24.0"},
	{"DragEdgeScrollSpeed", "600.0"},
	{"TabNavigation", "Once"},
};

// Builds the table in a fixed order. The control rows come first, then the text inputs are added,
// then the three common style values are put in front of each row so far, and the components are
// appended last. Adding the components earlier would ask them for style properties meant for
// controls. Being a function, it calls StaticClass when the test runs and not during static
// initialisation.
std::vector<FDefaultsRow> DefaultsTable()
{
	// Colours come in two notations: byte colours list B, G, R, A from 0 to 255, while linear ones
	// list R, G, B, A as fractions, so opaque white looks different in each. The field order is
	// part of the comparison. Starting selections differ on purpose of the type: the dropdown and
	// the tab view begin at index 0, the lists and the ring menu at -1. A new control belongs in
	// this list, so that it receives the common style values below.
	std::vector<FDefaultsRow> Rows = {
		{UVessaBorder::StaticClass(),
			{{"HorizontalAlignment", "Fill"}, {"VerticalAlignment", "Fill"}, {"BrushColor", "(B=255,G=255,R=255,A=255)"},
				{"ContentColorAndOpacity", "(R=1.0,G=1.0,B=1.0,A=1.0)"}, {"bReportMouseEvents", "False"},
				{"bConsumeMouseEvents", "True"}}},
		{UVessaButton::StaticClass(),
			{{"BackgroundColor", "(B=255,G=255,R=255,A=255)"}, {"ColorAndOpacity", "(R=1.0,G=1.0,B=1.0,A=1.0)"},
				{"bAllowDragDrop", "False"}, {"ClickMethod", "DownAndUp"}, {"TouchMethod", "DownAndUp"}, {"PressMethod", "DownAndUp"},
				{"AcceptedMouseButtons", "1"}}},
		{UVessaDialog::StaticClass(),
			{{"CancelResult", "None"}, {"bFocusDefaultButton", "True"}, {"bCloseOnBack", "True"}, {"bCloseOnDimmerClick", "False"},
				{"bShowDimmer", "True"}}},
		{UVessaDropdown::StaticClass(),
			{{"Options", "()"}, {"SelectedIndex", "0"}, {"MaxVisibleItems", "6"}, {"OptionIcons", "()"}, {"bHasDownArrow", "True"},
				{"bTabCommitsHighlightedRow", "True"}, {"ItemTemplateClass", "None"}}},
		{UVessaExpandableArea::StaticClass(),
			{{"bIsExpanded", "True"}, {"MaxHeight", "0.0"}, {"ExpansionDuration", "0.0"}, {"ExpansionAlpha", "1.0"},
				{"bExpansionAnimating", "False"}}},
		{UVessaInputKeySelector::StaticClass(),
			{{"bEscapeCancels", "True"}, {"EscapeKeys", "(Escape,Gamepad_FaceButton_Right)"},
				{"bAllowModifierKeys", "True"}, {"bAllowGamepadKeys", "True"}, {"bIsListening", "False"},
				{"bCaptureKeysWhileListening", "True"}}},
		{UVessaListView::StaticClass(), kListBase},
		{UVessaTileView::StaticClass(), kListBase},
		{UVessaTreeView::StaticClass(), kListBase},
		{UVessaMenuAnchor::StaticClass(),
			{{"MenuClass", "None"}, {"MenuSize", "(X=200.0,Y=150.0)"}, {"bCloseOnClickOutside", "True"}, {"bFitInWindow", "False"},
				{"bIsOpen", "False"}, {"bPopupElevated", "False"}}},
		{UVessaProgressBar::StaticClass(),
			{{"FillColorAndOpacity", "(B=255,G=255,R=255,A=255)"}, {"Percent", "0.0"}, {"Shape", "Bar"}, {"FillType", "LeftToRight"},
				{"bIsMarquee", "False"}, {"MarqueeFraction", "0.25"}, {"MarqueeDuration", "1.5"}, {"MarqueeTime", "0.0"}}},
		{UVessaRadioButton::StaticClass(),
			{{"bAutoGroupWithSiblings", "True"}, {"bIsOn", "False"}, {"CheckedState", "Unchecked"}, {"AcceptedMouseButtons", "1"}}},
		{UVessaRingMenu::StaticClass(),
			{{"SelectedIndex", "-1"}, {"HitArea", "Ring"}, {"SliceHitRadiusScale", "2.0"}, {"DeadZoneRadius", "0.0"},
				{"StickDeadZone", "0.25"}, {"LabelFacing", "Upright"}, {"bSelectOnHighlight", "False"}, {"bAllowDeselect", "False"},
				{"bShowLabels", "True"}, {"bHubFollowsHighlight", "True"}, {"HighlightedIndex", "-1"}, {"bOpen", "True"}}},
		{UVessaScrollBar::StaticClass(),
			{{"Direction", "TopToBottom"}, {"Value", "0.0"}, {"HandleSize", "0.25"}, {"bAlwaysShowScrollbar", "True"},
				{"bAlwaysShowScrollbarTrack", "False"}, {"MinHandleLength", "24.0"}, {"NavigationChangeInterval", "0.1"},
				{"bShowArrows", "False"}, {"ArrowStepSize", "0.1"}, {"AcceptedMouseButtons", "1"}}},
		{UVessaScrollBox::StaticClass(),
			{{"Orientation", "Vertical"}, {"bShowScrollBar", "True"}, {"ScrollBarVisibility", "AutoHide"}, {"ScrollSensitivity", "40.0"},
				{"DecelerateRate", "0.135"}, {"bAnimateWheelScrolling", "False"}, {"WheelScrollAnimationDuration", "0.15"},
				{"WheelScrollMultiplier", "1.0"}, {"ConsumeMouseWheel", "WhenScrollingPossible"}, {"bAllowOverscroll", "True"},
				{"bBackPadScrolling", "False"}, {"bFrontPadScrolling", "False"}, {"bEnableTouchScrolling", "True"},
				{"bAllowRightClickDragScrolling", "True"}, {"bConsumePointerInput", "True"}, {"ScrollWhenFocusChanges", "AnimatedScroll"},
				{"NavigationDestination", "IntoView"}, {"NavigationScrollPadding", "0.0"}, {"ScrollProgress", "0.0"}}},
		{UVessaSlider::StaticClass(),
			{{"bLocked", "False"}, {"SliderBarColor", "(B=255,G=255,R=255,A=255)"}, {"SliderHandleColor", "(B=255,G=255,R=255,A=255)"},
				{"bIndentHandle", "True"}, {"Direction", "LeftToRight"}, {"Value", "0.0"}, {"MinValue", "0.0"},
				{"MaxValue", "1.0"}, {"bWholeNumbers", "False"}, {"NavigationChangeInterval", "0.1"}, {"StepSize", "0.01"},
				{"bMouseUsesStep", "False"}, {"bRequiresControllerLock", "True"}}},
		{UVessaSpinBox::StaticClass(),
			{{"Value", "0.0"}, {"bOverride_MinValue", "True"}, {"MinValue", "0.0"}, {"bOverride_MaxValue", "True"},
				{"MaxValue", "100.0"}, {"StepSize", "1.0"}, {"bOverride_MinSliderValue", "False"}, {"MinSliderValue", "0.0"},
				{"bOverride_MaxSliderValue", "False"}, {"MaxSliderValue", "100.0"}, {"SliderExponent", "1.0"},
				{"bEnableSlider", "True"}, {"bAlwaysUsesDeltaSnap", "False"}, {"MinFractionalDigits", "0"}, {"MaxFractionalDigits", "6"},
				{"bClearKeyboardFocusOnCommit", "False"}, {"bSelectAllTextOnCommit", "True"}, {"Justification", "Center"},
				{"MinDesiredWidth", "0.0"}, {"KeyboardType", "Number"}, {"VirtualKeyboardDismissAction", "TextCommitOnDismiss"}}},
		{UVessaTabView::StaticClass(),
			{{"ActiveTabIndex", "0"}, {"TabTemplateClass", "None"}, {"bTabsClosable", "False"}, {"bTabsDraggable", "False"},
				{"bFocusPageOnTabChange", "False"}, {"DraggingTabIndex", "-1"}, {"bTabChangeFromUser", "False"}}},
		{UVessaThrobber::StaticClass(),
			{{"Shape", "Linear"}, {"bAnimate", "True"}, {"bAnimateHorizontally", "False"}, {"bAnimateVertically", "False"},
				{"ElapsedInCycle", "0.0"}}},
		{UVessaToggle::StaticClass(),
			{{"ClickMethod", "DownAndUp"}, {"TouchMethod", "DownAndUp"}, {"PressMethod", "DownAndUp"}, {"AcceptedMouseButtons", "1"},
				{"CheckedState", "Unchecked"}, {"bIsOn", "False"}}},
	};
	// The text inputs share one constructor; the multi-line one alone starts multi-line.
	const std::vector<std::pair<const char*, const char*>> TextInput = {
		{"PasswordChar", "*"},
		{"bReadOnly", "False"},
		{"MaxLength", "0"},
		{"bTabTypesTabCharacter", "False"},
		{"bSelectAllWhenActivateInput", "True"},
		{"bAutoActivateInputWhenNavigateIn", "False"},
		{"bSubmitWhenDeactivate", "True"},
		{"bAllowContextMenu", "True"},
		{"bRevertTextOnEscape", "False"},
		{"bClearKeyboardFocusOnCommit", "True"},
		{"bSelectAllTextOnCommit", "False"},
		{"bIsCaretMovedWhenGainFocus", "True"},
		{"Justification", "Left"},
		{"TabSize", "8.0"},
		{"OverflowPolicy", "Clip"},
	};
	// The three classes are checked against one list, so a default that drifts apart in any of
	// them fails under that class's name.
	for (UClass* Class : {UVessaTextInput::StaticClass(), UVessaEditableText::StaticClass(), UVessaMultiLineEditableText::StaticClass()})
	{
		// Takes a copy of the shared list, because the next line adds a value that depends on the
		// class.
		FDefaultsRow Row{Class, TextInput};
		// For the multi-line class this expects "True" and for the other two "False". It is the
		// flag that the first style pass hands to the input component.
		Row.Values.push_back({"bMultiLine", Class == UVessaMultiLineEditableText::StaticClass() ? "True" : "False"});
		// The row is not used again in this round, so its list is moved into the table instead of
		// copied once more.
		Rows.push_back(std::move(Row));
	}
	// Iterates by reference, since a copy of the row would take the added values and then be
	// thrown away.
	for (FDefaultsRow& Row : Rows)
	{
		// Inserting at the front makes a wrong style source, variant or template the first
		// mismatch reported for a control. The source range belongs to another vector, so growing
		// this one does not invalidate it.
		Row.Values.insert(Row.Values.begin(), kControlCommon.begin(), kControlCommon.end());
	}
	// These rows are kept apart because they describe components, which do not get the common
	// style values. Several scroll settings repeat those of the scroll box above, such as the
	// sensitivity of 40.0 and the deceleration rate of 0.135, so changing such a default on both
	// sides means editing two rows. Others differ: the scroll view component starts with both axes
	// on, while the scroll box starts vertical.
	const std::vector<FDefaultsRow> Components = {
		{UUIScrollView::StaticClass(),
			{{"Horizontal", "True"}, {"Vertical", "True"}, {"OnlyOneDirection", "True"}, {"ScrollSensitivity", "40.0"},
				{"WheelProgressStep", "0.0"}, {"WheelScrollMultiplier", "1.0"}, {"ConsumeMouseWheel", "WhenScrollingPossible"},
				{"bAllowOverscroll", "True"}, {"bEnableTouchScrolling", "True"}, {"bAllowRightClickDragScrolling", "True"},
				{"bIsPointerScrollingEnabled", "True"}, {"bIsGamepadScrollingEnabled", "True"}, {"bAnimateTouchScrolling", "False"},
				{"bBackPadScrolling", "False"}, {"bFrontPadScrolling", "False"}, {"ScrollWhenFocusChanges", "AnimatedScroll"},
				{"bAnimateWheelScrolling", "False"}, {"WheelScrollAnimationDuration", "0.15"}, {"NavigationDestination", "IntoView"},
				{"NavigationScrollPadding", "0.0"}, {"CoordinateMode", "RelativeLocation"}, {"CanScrollInSmallSize", "False"},
				{"FlipDirectionInSmallSize", "False"}, {"DecelerateRate", "0.135"}, {"RestrictRectArea", "True"},
				{"OutOfRangeDamper", "0.5"}, {"AllowEventBubbleUp", "False"}, {"KeepProgress", "False"}}},
		{UUIRecyclableScrollView::StaticClass(),
			{{"CellTemplateType", "Actor"}, {"Rows", "1"}, {"Columns", "1"}, {"bInfiniteLoop", "False"}}},
		{UUIListView::StaticClass(), {{"SelectionMode", "Single"}}},
		{UUITileView::StaticClass(), {{"NumColumns", "4"}}},
		{UUIListEntry::StaticClass(), {{"ItemIndex", "-1"}, {"TreeDepth", "0"}, {"bSelected", "False"}}},
		{UUIProgressBar::StaticClass(),
			{{"Percent", "0.0"}, {"FillType", "LeftToRight"}, {"bIsMarquee", "False"}, {"MarqueeWidth", "0.25"},
				{"MarqueeSpeed", "0.75"}}},
		{UVessaListRowDragSource::StaticClass(), {{"PoolIndex", "-1"}}},
		{UVessaListRowDropTarget::StaticClass(), {{"PoolIndex", "-1"}}},
	};
	// Has to stay after the loop that adds the common values, or the components would be given
	// them too.
	Rows.insert(Rows.end(), Components.begin(), Components.end());
	return Rows;
}
}

// Compares each listed default with its expected text. A property that no row mentions is not
// checked, so a new one has to be entered in the table to be covered.
TEST(VessaControlDefaults, EveryControlAndComponentStartsWithItsDocumentedValues)
{
	// The table is a temporary, but the loop holds on to it until the last row, so the row
	// references stay valid.
	for (const FDefaultsRow& Row : DefaultsTable())
	{
		for (const auto& [Name, Expected] : Row.Values)
		{
			// A failed expectation does not stop the loop, so one run reports every default that
			// differs, labelled with class and property. The comparison is by characters, not by
			// value: "1" does not match "1.0".
			EXPECT_EQ(ExportDefault(Row.Class, Name).ToUTF8(), std::string(Expected)) << Row.Class->GetName().ToUTF8() << "." << Name;
		}
	}
}

// The button list is an array of structs, so it is checked field by field here instead of as one
// long export string in the table.
TEST(VessaControlDefaults, ADefaultDialogOffersCancelThenAPrimaryOkThatConfirms)
{
	// Reads the shared default object and not a new dialog. The const pointer keeps the test from
	// changing what later dialogs would start with.
	const UVessaDialog* Dialog = GetDefault<UVessaDialog>();
	const TArray<FVessaDialogButton>& Buttons = Dialog->GetButtons();
	// Stops the test on a wrong count, because the lines below index both entries directly.
	ASSERT_EQ(Buttons.Num(), 2);
	EXPECT_EQ(Buttons[0].Label.ToString(), TEXT("Cancel"));
	// The result is a name separate from the label. It is also not the dialog's CancelResult,
	// whose default in the table above is None.
	EXPECT_EQ(Buttons[0].Result, FName(TEXT("Cancel")));
	EXPECT_FALSE(Buttons[0].bIsPrimary);
	EXPECT_EQ(Buttons[1].Label.ToString(), TEXT("OK"));
	// Label and result differ for this button: it reads "OK" but reports Confirm, so code that
	// waits for the answer has to compare with Confirm.
	EXPECT_EQ(Buttons[1].Result, FName(TEXT("Confirm")));
	// Together with the check on the first button this pins the emphasis to the second one alone.
	EXPECT_TRUE(Buttons[1].bIsPrimary);
}
