/*
 * Checks what the controls module adds to global state on startup and takes away on shutdown:
 * widget type rows, a script package name and the adapter host. Separate module objects are
 * started and stopped here while the registry, package list and host pointer are shared by the
 * whole process. Tests that shut a module down therefore copy the rows first and register them
 * again at the end, as the test of the registered rows depends on them. Another test pins the
 * default and help text of a console variable.
 */
#include "Core/VessaGUIControlsModule.h"

#include "Controls/VessaNativeWidgetHost.h"
#include "Controls/VessaRichTextBlock.h"
#include "Core/VessaUIControl.h"
#include "UMG/VessaUMGWidget.h"

#include "Core/VessaScriptPackages.h"
#include "Core/VessaWidgetTypeRegistry.h"
#include "HAL/IConsoleManager.h"
#include "Modules/ModuleManager.h"
#include "UObject/UObjectGlobals.h"
#include "UserWidget/VessaUIForAdapter.h"

#include <gtest/gtest.h>

namespace
{
// A factory with the signature a row needs. The rows using it exist only to be listed and removed,
// so it has no class to offer.
UClass* NoClass()
{
	return nullptr;
}

// Stands in for a host that another module installs while the controls module runs.
class FVessaControlsModuleTests_ForeignHost : public FVessaUIAdapterHost
{
public:
	bool AcceptsHost(UVessaWidget*) const override { return false; }
	bool PrepareRepeaterWidget(UVessaWidget*, UVessaWidget*) override { return false; }
	void SetRepeaterContent(UVessaWidget*, UVessaWidget*) override {}
	UObject* CreateAdapter(UVessaUserWidget*, const FVessaWidgetEachBinding&, UVessaWidget*, UVessaWidget*, UVessaWidget*) override { return nullptr; }
	void RefreshAdapter(UObject*) override {}
	const FVessaWidgetEachBinding* GetAdapterBinding(const UObject*) const override { return nullptr; }
};

// Every row the controls module may register, in the order the rows stand, with the class
// each one creates.
struct FVessaControlsModuleTests_Row
{
	// The name under which the row is registered, compared with the entry's TypeName.
	const TCHAR* TypeName;
	// The class name as FindFirstClass receives it, without the U prefix of the C++ type.
	const TCHAR* ClassName;
};
// The order is part of the check: a registered row standing earlier than its place here fails the
// walk below. A new control needs an entry here and in the literal list at the end of that test,
// at the same position.
const FVessaControlsModuleTests_Row VessaControlsModuleTests_Table[] = {
	{TEXT("Border"), TEXT("VessaBorder")},
	{TEXT("Button"), TEXT("VessaButton")},
	{TEXT("Dialog"), TEXT("VessaDialog")},
	{TEXT("Dropdown"), TEXT("VessaDropdown")},
	{TEXT("EditableText"), TEXT("VessaEditableText")},
	{TEXT("ExpandableArea"), TEXT("VessaExpandableArea")},
	{TEXT("InputKeySelector"), TEXT("VessaInputKeySelector")},
	{TEXT("List"), TEXT("VessaListView")},
	{TEXT("MultiLineEditableText"), TEXT("VessaMultiLineEditableText")},
	{TEXT("MenuAnchor"), TEXT("VessaMenuAnchor")},
	{TEXT("NativeWidgetHost"), TEXT("VessaNativeWidgetHost")},
	{TEXT("ProgressBar"), TEXT("VessaProgressBar")},
	{TEXT("RadioButton"), TEXT("VessaRadioButton")},
	{TEXT("RichText"), TEXT("VessaRichTextBlock")},
	{TEXT("RingMenu"), TEXT("VessaRingMenu")},
	{TEXT("ScrollBar"), TEXT("VessaScrollBar")},
	{TEXT("ScrollBox"), TEXT("VessaScrollBox")},
	{TEXT("Slider"), TEXT("VessaSlider")},
	{TEXT("SpinBox"), TEXT("VessaSpinBox")},
	{TEXT("TabView"), TEXT("VessaTabView")},
	{TEXT("TextInput"), TEXT("VessaTextInput")},
	{TEXT("Throbber"), TEXT("VessaThrobber")},
	{TEXT("TileView"), TEXT("VessaTileView")},
	{TEXT("Toggle"), TEXT("VessaToggle")},
	{TEXT("TreeView"), TEXT("VessaTreeView")},
};
constexpr int32 VessaControlsModuleTests_TableRows = static_cast<int32>(UE_ARRAY_COUNT(VessaControlsModuleTests_Table));

// Flattens the registry into one string of "Module.Type " items, so a single comparison covers
// content and order. Each item ends with a space, which the expected string must also have.
FString Rows()
{
	FString Result;
	for (const FVessaWidgetTypeEntry& Entry : FVessaWidgetTypeRegistry::GetEntries())
	{
		Result += Entry.Module.ToString() + TEXT(".") + Entry.TypeName.ToString() + TEXT(" ");
	}
	return Result;
}
}

TEST(VessaGUIControlsModule, ShutdownRemovesOnlyItsOwnRowsAndPackage)
{
	// A copy rather than a reference, because the calls below change the registry, and the copy is
	// needed both to build the expectation and to restore the rows.
	const TArray<FVessaWidgetTypeEntry> Before = FVessaWidgetTypeRegistry::GetEntries();
	FVessaWidgetTypeRegistry::Register({FName(), FName(TEXT("ZA")), &NoClass, 1, FName(TEXT("OtherModuleA"))});
	// This row carries the module's own name and stands between two foreign ones. Removal must go
	// by module name, even for a row that startup did not add, and must keep ZA ahead of ZB.
	FVessaWidgetTypeRegistry::Register({FName(TEXT("Native")), FName(TEXT("ZExtra")), &NoClass, 0, FName(TEXT("VessaGUIControls"))});
	FVessaWidgetTypeRegistry::Register({FName(), FName(TEXT("ZB")), &NoClass, 1, FName(TEXT("OtherModuleB"))});

	FVessaGUIControlsModule Module;
	EXPECT_TRUE(Module.SupportsDynamicReloading());
	EXPECT_TRUE(Module.SupportsAutomaticShutdown());
	EXPECT_FALSE(Module.IsGameModule());
	Module.StartupModule();
	EXPECT_TRUE(VessaGUI::GetScriptPackages().Contains(FName(TEXT("/Script/VessaGUIControls"))));
	Module.ShutdownModule();
	EXPECT_FALSE(VessaGUI::GetScriptPackages().Contains(FName(TEXT("/Script/VessaGUIControls"))));

	FString Expected;
	// The expectation is the earlier registry without the module's rows, in the same order,
	// followed by the two foreign rows added above.
	for (const FVessaWidgetTypeEntry& Entry : Before)
	{
		if (Entry.Module != FName(TEXT("VessaGUIControls")))
		{
			Expected += Entry.Module.ToString() + TEXT(".") + Entry.TypeName.ToString() + TEXT(" ");
		}
	}
	Expected += TEXT("OtherModuleA.ZA OtherModuleB.ZB ");
	EXPECT_EQ(Rows(), Expected);
	// The foreign rows are removed by hand, since the shutdown was expected to leave them, and
	// would otherwise stay in the registry for later tests.
	FVessaWidgetTypeRegistry::UnregisterModule(FName(TEXT("OtherModuleA")));
	FVessaWidgetTypeRegistry::UnregisterModule(FName(TEXT("OtherModuleB")));
	// The module's own rows come back for the tests that follow.
	for (const FVessaWidgetTypeEntry& Entry : Before)
	{
		if (Entry.Module == FName(TEXT("VessaGUIControls")))
		{
			FVessaWidgetTypeRegistry::Register(Entry);
		}
	}
}

TEST(VessaGUIControlsModule, ControlRowsAreRegisteredAsNativeTypes)
{
	TArray<FString> Controls;
	bool bSawUMGWidget = false;
	for (const FVessaWidgetTypeEntry& Entry : FVessaWidgetTypeRegistry::GetEntries())
	{
		if (Entry.Module == FName(TEXT("VessaGUIControls")) && Entry.TypeName == FName(TEXT("UMGWidget")))
		{
			// The UMG host is a visual: no category, flag 1.
			EXPECT_EQ(Entry.Category, NAME_None);
			EXPECT_EQ(Entry.Flags, 1);
			ASSERT_NE(Entry.Factory, nullptr);
			EXPECT_EQ(Entry.Factory(), UVessaUMGWidget::StaticClass());
			bSawUMGWidget = true;
		}
		else if (Entry.Module == FName(TEXT("VessaGUIControls")))
		{
			// Once the UMG row has been seen, a control row from this module breaks the order.
			// Rows of other modules match neither branch and may stand anywhere.
			EXPECT_FALSE(bSawUMGWidget) << "the UMG host's row stays last";
			EXPECT_EQ(Entry.Category, FName(TEXT("Native")));
			EXPECT_EQ(Entry.Flags, 0);
			ASSERT_NE(Entry.Factory, nullptr);
			UClass* Class = Entry.Factory();
			// Asserted before use, because the next line calls through the pointer.
			ASSERT_NE(Class, nullptr);
			EXPECT_TRUE(Class->IsChildOf(UVessaUIControl::StaticClass())) << TCHAR_TO_UTF8(*Entry.TypeName.ToString());
			Controls.Add(Entry.TypeName.ToString());
		}
	}
	// Whatever rows exist keep the table's relative order, and each creates the table's class
	// (the rich text block under "RichText").
	int32 Next = 0;
	// Both lists are walked once. Next only moves forward, so table rows may be skipped but not
	// revisited: if Button came before Border, the search for Border would run off the end. Next
	// stays on a matched row, so a repeated name gets through here and is caught by the exact list
	// below.
	for (const FString& TypeName : Controls)
	{
		while (Next < VessaControlsModuleTests_TableRows && TypeName != VessaControlsModuleTests_Table[Next].TypeName)
		{
			++Next;
		}
		// Stops the test before the table is indexed past its end.
		ASSERT_LT(Next, VessaControlsModuleTests_TableRows) << "out of order or unknown: " << TCHAR_TO_UTF8(*TypeName);
		const FVessaWidgetTypeEntry* Entry = FVessaWidgetTypeRegistry::GetEntries().FindByPredicate(
			[&](const FVessaWidgetTypeEntry& Candidate) { return Candidate.TypeName == FName(*TypeName); });
		EXPECT_EQ(Entry->Factory(), FindFirstClass(VessaControlsModuleTests_Table[Next].ClassName)) << TCHAR_TO_UTF8(*TypeName);
	}
	// The walk above accepts missing rows; this comparison demands the complete list.
	EXPECT_EQ(Controls, TArray<FString>({TEXT("Border"), TEXT("Button"), TEXT("Dialog"), TEXT("Dropdown"), TEXT("EditableText"), TEXT("ExpandableArea"),
		TEXT("InputKeySelector"), TEXT("List"), TEXT("MultiLineEditableText"), TEXT("MenuAnchor"), TEXT("NativeWidgetHost"), TEXT("ProgressBar"),
		TEXT("RadioButton"), TEXT("RichText"), TEXT("RingMenu"), TEXT("ScrollBar"), TEXT("ScrollBox"), TEXT("Slider"), TEXT("SpinBox"), TEXT("TabView"),
		TEXT("TextInput"), TEXT("Throbber"), TEXT("TileView"), TEXT("Toggle"), TEXT("TreeView")}));
	EXPECT_TRUE(bSawUMGWidget);
}

TEST(VessaGUIControlsModule, ShutdownLeavesAnAdapterHostAnotherModuleInstalled)
{
	const TArray<FVessaWidgetTypeEntry> Before = FVessaWidgetTypeRegistry::GetEntries();
	// Saved because the host is one global pointer that this test replaces.
	FVessaUIAdapterHost* Previous = VessaUI::GetAdapterHost();
	// Remembered so that the package is put back only if it was there before the test.
	const bool bHadPackage = VessaGUI::GetScriptPackages().Contains(FName(TEXT("/Script/VessaGUIControls")));
	FVessaControlsModuleTests_ForeignHost Foreign;
	FVessaGUIControlsModule Module;
	Module.StartupModule();
	// The host is swapped after startup and before shutdown, so the module finds a host at
	// shutdown that it did not install itself.
	VessaUI::SetAdapterHost(&Foreign);
	Module.ShutdownModule();
	EXPECT_EQ(VessaUI::GetAdapterHost(), &Foreign);

	// Foreign lives on this function's stack, so the global pointer must stop referring to it
	// before the test returns.
	VessaUI::SetAdapterHost(Previous);
	for (const FVessaWidgetTypeEntry& Entry : Before)
	{
		if (Entry.Module == FName(TEXT("VessaGUIControls")))
		{
			FVessaWidgetTypeRegistry::Register(Entry);
		}
	}
	if (bHadPackage)
	{
		VessaGUI::RegisterScriptPackage(FName(TEXT("/Script/VessaGUIControls")));
	}
}

TEST(VessaGUIControlsModule, SnapConsoleVariableStartsOffWithItsHelp)
{
	// The test reads the variable without setting it, so a run that turns it on beforehand would
	// fail the default check.
	IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(TEXT("VessaGUI.Scroll.SnapToDevicePixels"));
	ASSERT_NE(Variable, nullptr);
	EXPECT_EQ(Variable->GetInt(), 0);
	EXPECT_EQ(FString(Variable->GetHelp()),
		TEXT("1: a scroll view drawn on a 2D canvas (screen space in a game, or a render target) moves its content in whole device pixels, so "
			 "small text drawn from coverage glyphs keeps its pixels while it scrolls instead of being repainted at every fraction. 0 (the "
			 "default): the content goes exactly where the offset puts it."));
}
