// The controls module's rows of the widget-type registry, in their listed order: every styled
// control under the category "Native". The module's shut-down takes them back. A row is added
// here, at its place in the order, together with its control class.
#include "Core/VessaWidgetTypeRegistry.h"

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
#include "Lists/VessaListView.h"
#include "Lists/VessaTileView.h"
#include "Lists/VessaTreeView.h"
#include "UMG/VessaUMGWidget.h"

namespace
{
// Fills in what the control rows share and registers one row. The factory is a plain function
// pointer, so the lambdas passed in must not capture anything. Storing a factory instead of a
// class puts off the StaticClass call until someone runs it, which matters because rows are added
// during static initialisation.
void RegisterControl(const TCHAR* TypeName, UClass* (*Factory)())
{
	FVessaWidgetTypeEntry Entry;
	Entry.Category = FName(TEXT("Native"));
	Entry.TypeName = FName(TypeName);
	Entry.Factory = Factory;
	Entry.Flags = 0;
	// This text is the key by which the module's shut-down finds its rows.
	Entry.Module = FName(TEXT("VessaGUIControls"));
	FVessaWidgetTypeRegistry::Register(Entry);
}

// The bool exists only so that its initialiser runs the registrations when the module's static
// data is set up, before StartupModule. Nothing reads it, hence the attribute. Since the order of
// static initialisation between source files is not fixed, nothing here should lean on another
// file's static objects being ready.
[[maybe_unused]] const bool GControlWidgetTypesRegistered = [] {
	RegisterControl(TEXT("Border"), [] { return UVessaBorder::StaticClass(); });
	RegisterControl(TEXT("Button"), [] { return UVessaButton::StaticClass(); });
	RegisterControl(TEXT("Dialog"), [] { return UVessaDialog::StaticClass(); });
	RegisterControl(TEXT("Dropdown"), [] { return UVessaDropdown::StaticClass(); });
	RegisterControl(TEXT("EditableText"), [] { return UVessaEditableText::StaticClass(); });
	RegisterControl(TEXT("ExpandableArea"), [] { return UVessaExpandableArea::StaticClass(); });
	RegisterControl(TEXT("InputKeySelector"), [] { return UVessaInputKeySelector::StaticClass(); });
	// The registered name is the text given here and need not follow the class name: List yields
	// UVessaListView, and RichText further down yields UVessaRichTextBlock.
	RegisterControl(TEXT("List"), [] { return UVessaListView::StaticClass(); });
	// Stands before MenuAnchor, so the order is not strictly alphabetical, and sorting the rows
	// would change the order in which they are registered.
	RegisterControl(TEXT("MultiLineEditableText"), [] { return UVessaMultiLineEditableText::StaticClass(); });
	RegisterControl(TEXT("MenuAnchor"), [] { return UVessaMenuAnchor::StaticClass(); });
	RegisterControl(TEXT("NativeWidgetHost"), [] { return UVessaNativeWidgetHost::StaticClass(); });
	RegisterControl(TEXT("ProgressBar"), [] { return UVessaProgressBar::StaticClass(); });
	RegisterControl(TEXT("RadioButton"), [] { return UVessaRadioButton::StaticClass(); });
	RegisterControl(TEXT("RichText"), [] { return UVessaRichTextBlock::StaticClass(); });
	RegisterControl(TEXT("RingMenu"), [] { return UVessaRingMenu::StaticClass(); });
	RegisterControl(TEXT("ScrollBar"), [] { return UVessaScrollBar::StaticClass(); });
	RegisterControl(TEXT("ScrollBox"), [] { return UVessaScrollBox::StaticClass(); });
	RegisterControl(TEXT("Slider"), [] { return UVessaSlider::StaticClass(); });
	RegisterControl(TEXT("SpinBox"), [] { return UVessaSpinBox::StaticClass(); });
	RegisterControl(TEXT("TabView"), [] { return UVessaTabView::StaticClass(); });
	RegisterControl(TEXT("TextInput"), [] { return UVessaTextInput::StaticClass(); });
	RegisterControl(TEXT("Throbber"), [] { return UVessaThrobber::StaticClass(); });
	RegisterControl(TEXT("TileView"), [] { return UVessaTileView::StaticClass(); });
	RegisterControl(TEXT("Toggle"), [] { return UVessaToggle::StaticClass(); });
	RegisterControl(TEXT("TreeView"), [] { return UVessaTreeView::StaticClass(); });
	// The UMG host is a visual, not a control: no category, flagged as such. It stays last.
	FVessaWidgetTypeEntry UMGWidget;
	// Filled in by hand because RegisterControl would give it the Native category and zero flags.
	// The category keeps the entry's default.
	UMGWidget.TypeName = FName(TEXT("UMGWidget"));
	UMGWidget.Factory = [] { return UVessaUMGWidget::StaticClass(); };
	UMGWidget.Flags = 1;
	// The same module text as the control rows, so shut-down removes this row along with them.
	UMGWidget.Module = FName(TEXT("VessaGUIControls"));
	FVessaWidgetTypeRegistry::Register(UMGWidget);
	return true;
}();
}
