/*
 * Checks the console command that lists widgets removed from their tree and still waiting for a
 * new place. The test runs the command against a game world, captures the log lines it writes and
 * compares them whole, so wording, order and number of lines all count. World ticks of known
 * length supply the waiting times.
 */
#include "VessaWidgetTestTypes.h"

#include "Engine/World.h"
#include "HAL/IConsoleManager.h"
#include "Misc/OutputDeviceCapture.h"
#include "Misc/StringOutputDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VessaWidgetTests;

namespace
{
// Runs the command for the given world, which may be null, and returns the lines logged under
// LogVessaGUI. The command must be recognised in every case, even when it has nothing to list.
std::vector<std::string> RunListing(UWorld* World)
{
	// The capture has to exist before the command runs, or its lines would be missed.
	FOutputDeviceCapture Capture;
	FStringOutputDevice Out;
	EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(TEXT("vessagui.ListPendingWidgets"), Out, World));
	return Capture.GetLinesUTF8(FName(TEXT("LogVessaGUI")));
}
}

TEST(VessaListPendingWidgets, ListsTheWidgetsTakenOutOfTheirTreesWithTheTimeTheyWaited)
{
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("ParkedWorld")));
	ASSERT_NE(UVessaUIManagerWorldSubsystem::Get(World), nullptr);
	World->BeginPlay();
	EXPECT_EQ(RunListing(World), (std::vector<std::string>{"LogVessaGUI: Display: vessagui.ListPendingWidgets: 0 widgets waiting."}));

	UVessaWidget* Root = MakeWidget(World, TEXT("Root"));
	UVessaWidget* First = MakeWidget(Root, TEXT("First"));
	UVessaWidget* Second = MakeWidget(Root, TEXT("Second"));
	Root->AddChild(First);
	Root->AddChild(Second);
	// The tree is registered before any child is removed, so the removals below act on live
	// widgets.
	UVessaWidget::RegisterHierarchy(Root);
	ASSERT_TRUE(Root->RemoveChild(First));
	// The two removals are staggered to give different times: First waits through both ticks, 1.5
	// + 0.5 = 2.0 s, while Second sees only the last 0.5 s.
	World->Tick(LEVELTICK_All, 1.5f);
	ASSERT_TRUE(Root->RemoveChild(Second));
	World->Tick(LEVELTICK_All, 0.5f);

	// The paths are read after the removals, so they match the names the widgets have when the
	// listing is made.
	const std::string FirstPath = First->GetPathName().ToUTF8();
	const std::string SecondPath = Second->GetPathName().ToUTF8();
	EXPECT_EQ(RunListing(World), (std::vector<std::string>{
		"LogVessaGUI: Display: vessagui.ListPendingWidgets: 2 widgets waiting.",
		"LogVessaGUI: Display:   " + FirstPath + " (VessaWidget): waiting 2.0 s",
		"LogVessaGUI: Display:   " + SecondPath + " (VessaWidget): waiting 0.5 s",
	}));

	// A widget given a new place is no longer waiting.
	Root->AddChild(First);
	// Second still shows 0.5 s because no tick has passed since the last listing. The count line
	// also switches to the singular for one widget.
	EXPECT_EQ(RunListing(World), (std::vector<std::string>{
		"LogVessaGUI: Display: vessagui.ListPendingWidgets: 1 widget waiting.",
		"LogVessaGUI: Display:   " + SecondPath + " (VessaWidget): waiting 0.5 s",
	}));
	World->DestroyWorld(false);

	// A null world yields an explanatory line instead of a count, and the command still counts as
	// handled.
	EXPECT_EQ(RunListing(nullptr), (std::vector<std::string>{"LogVessaGUI: Display: vessagui.ListPendingWidgets: this world has no UI manager."}));
}
