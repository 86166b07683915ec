#include "Core/VessaGUIControlsModule.h"

#include "Core/VessaUIControl.h"

#include "Core/VessaScriptPackages.h"
#include "Core/VessaWidgetTypeRegistry.h"
#include "HAL/IConsoleManager.h"
#include "Modules/ModuleManager.h"

#include <gtest/gtest.h>

namespace
{
UClass* NoClass()
{
	return nullptr;
}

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
	const TArray<FVessaWidgetTypeEntry> Before = FVessaWidgetTypeRegistry::GetEntries();
	FVessaWidgetTypeRegistry::Register({FName(), FName(TEXT("ZA")), &NoClass, 1, FName(TEXT("OtherModuleA"))});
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
	for (const FVessaWidgetTypeEntry& Entry : Before)
	{
		if (Entry.Module != FName(TEXT("VessaGUIControls")))
		{
			Expected += Entry.Module.ToString() + TEXT(".") + Entry.TypeName.ToString() + TEXT(" ");
		}
	}
	Expected += TEXT("OtherModuleA.ZA OtherModuleB.ZB ");
	EXPECT_EQ(Rows(), Expected);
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
	for (const FVessaWidgetTypeEntry& Entry : FVessaWidgetTypeRegistry::GetEntries())
	{
		if (Entry.Module == FName(TEXT("VessaGUIControls")))
		{
			EXPECT_EQ(Entry.Category, FName(TEXT("Native")));
			EXPECT_EQ(Entry.Flags, 0);
			ASSERT_NE(Entry.Factory, nullptr);
			UClass* Class = Entry.Factory();
			ASSERT_NE(Class, nullptr);
			EXPECT_TRUE(Class->IsChildOf(UVessaUIControl::StaticClass())) << TCHAR_TO_UTF8(*Entry.TypeName.ToString());
			Controls.Add(Entry.TypeName.ToString());
		}
	}
	EXPECT_EQ(Controls, TArray<FString>({TEXT("Border"), TEXT("Button"), TEXT("Dialog"), TEXT("Dropdown"), TEXT("EditableText"), TEXT("ExpandableArea"),
		TEXT("InputKeySelector"), TEXT("MultiLineEditableText"), TEXT("MenuAnchor"), TEXT("ProgressBar"), TEXT("RadioButton"), TEXT("RingMenu"),
		TEXT("ScrollBar"), TEXT("ScrollBox"), TEXT("Slider"), TEXT("SpinBox"), TEXT("TabView"), TEXT("Throbber"), TEXT("Toggle")}));
}

TEST(VessaGUIControlsModule, SnapConsoleVariableStartsOffWithItsHelp)
{
	IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(TEXT("VessaGUI.Scroll.SnapToDevicePixels"));
	ASSERT_NE(Variable, nullptr);
	EXPECT_EQ(Variable->GetInt(), 0);
	EXPECT_EQ(FString(Variable->GetHelp()),
		TEXT("1: a scroll view drawn on a 2D canvas (screen space in a game, or a render target) moves its content in whole device pixels, so "
			 "small text drawn from coverage glyphs keeps its pixels while it scrolls instead of being repainted at every fraction. 0 (the "
			 "default): the content goes exactly where the offset puts it."));
}
