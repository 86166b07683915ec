/*
 * Checks how UVessaCanvas stores, limits, reports and resolves its sort order. Each test builds
 * its own FSortWorld: a game world, a root canvas and, on request, a chain of canvases nested
 * under it, settled by one frame and destroyed with the struct. A plain set clamps the value to
 * the int16 range, while a propagated set travels down the canvas tree as a shift and refuses a
 * result that does not fit. Reports are observed twice over: FReportCapture counts log lines while
 * it is in scope, and Report reads the text a canvas kept for itself.
 */
#include "../VessaWidgetTestTypes.h"
#include "Core/VessaCanvas.h"
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "Misc/OutputDeviceRedirector.h"

#include <gtest/gtest.h>

#include <limits>

using VessaWidgetTests::MakeWidget;

namespace
{
// A root canvas with a chain of nested canvases below it (each one's widget under the last).
struct FSortWorld
{
	explicit FSortWorld(int32 Nested)
	{
		static int32 Serial = 0;
		// The serial gives each world a name of its own (SortOrderWorld1, SortOrderWorld2), since
		// one process builds several of them.
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("SortOrderWorld%d"), ++Serial)));
		World->BeginPlay();
		UVessaWidget* Root = MakeWidget(World, TEXT("Root"));
		TArray<UVessaWidget*> Widgets{Root};
		for (int32 Index = 0; Index < Nested; ++Index)
		{
			UVessaWidget* Child = MakeWidget(World, TEXT("Nested"));
			// The parent is the last widget added so far, which turns the loop into a chain and
			// not a fan: with Nested = 2, Canvases[0] is the root, [1] the middle and [2] the
			// innermost.
			Widgets.Last()->AddChild(Child);
			Widgets.Add(Child);
		}
		UVessaWidget::RegisterHierarchy(Root);
		for (UVessaWidget* Widget : Widgets)
		{
			UVessaCanvas* Canvas = Widget->AddComponent<UVessaCanvas>();
			Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
			Canvases.Add(Canvas);
		}
		Frame();
	}
	~FSortWorld() { World->DestroyWorld(false); }
	void Frame()
	{
		// No engine loop runs in these tests, so the frame number is advanced by hand before the
		// tick.
		++GFrameCounter;
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
	}
	UWorld* World = nullptr;
	TArray<UVessaCanvas*> Canvases;
};

struct FReportCapture : public FOutputDevice
{
	int32 Reports = 0;
	FReportCapture() { FOutputDeviceRedirector::Get()->AddOutputDevice(this); }
	// The redirector holds a plain pointer to this device, so it must be taken off before the
	// object goes out of scope.
	~FReportCapture() override { FOutputDeviceRedirector::Get()->RemoveOutputDevice(this); }
	void Serialize(const TCHAR* Message, ELogVerbosity::Type, const FName&) override
	{
		Reports += FString(Message).Contains(TEXT("sortOrder out of range!")) ? 1 : 0;
	}
};

FString Report(const UVessaCanvas* Canvas)
{
	return Canvas->GetLastSortOrderReport().ToString();
}
}

TEST(VessaCanvasSortOrder, OutOfRangeValuesAreClampedAndReported)
{
	FSortWorld W(0);
	UVessaCanvas* Canvas = W.Canvases[0];
	struct FCase
	{
		int32 Value;
		int32 Stored;
		bool bReported;
	};
	for (const FCase& Case : {FCase{40000, 32767, true}, FCase{-40000, -32768, true}, FCase{32767, 32767, false}, FCase{-32768, -32768, false}})
	{
		// Back to 0 before the capture starts, so each case is a real change and this set adds
		// nothing to the count.
		Canvas->SetSortOrder(0, false);
		FReportCapture Capture;
		Canvas->SetSortOrder(Case.Value, false);
		EXPECT_EQ(Canvas->GetSortOrder(), Case.Stored) << Case.Value;
		EXPECT_EQ(Capture.Reports, Case.bReported ? 1 : 0) << Case.Value;
	}
	// The last report came from -40000. Four sets within the range followed it, and the text is
	// still there, so a successful plain set does not empty it.
	const FString Text = Report(Canvas);
	EXPECT_TRUE(Text.StartsWith(TEXT("[UVessaCanvas::SetSortOrder]."))) << TCHAR_TO_UTF8(*Text);
	EXPECT_TRUE(Text.EndsWith(TEXT(" sortOrder out of range!\nNOTE! sortOrder value is stored with int16 type, so valid range is -32768 to 32767")))
		<< TCHAR_TO_UTF8(*Text);
}

TEST(VessaCanvasSortOrder, ActualOrderComesFromTheNearestCanvasThatOverridesSorting)
{
	FSortWorld W(2);
	UVessaCanvas* Root = W.Canvases[0];
	UVessaCanvas* Middle = W.Canvases[1];
	UVessaCanvas* Inner = W.Canvases[2];
	// The 5 is stored at once but has no effect on the actual order until overriding is switched
	// on below.
	Root->SetSortOrder(5, false);
	EXPECT_EQ(Root->GetActualSortOrder(), 0) << "a root that does not override sorting sorts as 0";
	EXPECT_EQ(Inner->GetActualSortOrder(), 0);
	Root->SetOverrideSorting(true);
	EXPECT_EQ(Root->GetActualSortOrder(), 5);
	EXPECT_EQ(Inner->GetActualSortOrder(), 5) << "inline canvases take the root's order";
	Middle->SetSortOrder(7, false);
	Middle->SetOverrideSorting(true);
	EXPECT_EQ(Middle->GetActualSortOrder(), 7);
	EXPECT_EQ(Inner->GetActualSortOrder(), 7);
	EXPECT_EQ(Root->GetActualSortOrder(), 5);
}

TEST(VessaCanvasSortOrder, PropagatedShiftStopsAtTheCanvasThatWouldLeaveTheRange)
{
	FSortWorld W(0);
	UVessaCanvas* Parent = W.Canvases[0];
	// Two nested canvases side by side under the root.
	UVessaCanvas* Children[2] = {};
	for (int32 Index = 0; Index < 2; ++Index)
	{
		UVessaWidget* Child = MakeWidget(W.World, TEXT("Child"));
		Parent->GetWidget()->AddChild(Child);
		UVessaWidget::RegisterHierarchy(Child);
		Children[Index] = Child->AddComponent<UVessaCanvas>();
	}
	W.Frame();
	ASSERT_EQ(Parent->GetChildrenCanvasArray().Num(), 2);
	// These three sets do not propagate; otherwise a parent set could shift the children away from
	// the values the test starts from.
	Parent->SetSortOrder(3, false);
	Children[0]->SetSortOrder(4, false);
	Children[1]->SetSortOrder(32765, false);

	FReportCapture Capture;
	// Going from 3 to 10 is a shift of 7: the first child goes from 4 to 11, and the second would
	// go from 32765 to 32772, past 32767.
	Parent->SetSortOrder(10, true);
	EXPECT_EQ(Capture.Reports, 1);
	EXPECT_EQ(Parent->GetSortOrder(), 10);
	EXPECT_EQ(Children[0]->GetSortOrder(), 11);
	EXPECT_EQ(Children[1]->GetSortOrder(), 32765) << "32772 does not fit: refused, not clamped";
	EXPECT_TRUE(Report(Parent).IsEmpty());
	EXPECT_TRUE(Report(Children[0]).IsEmpty());
	EXPECT_TRUE(Report(Children[1]).StartsWith(TEXT("[UVessaCanvas::SetSortOrderAdditionalValueRecursive].")));
}

// A propagated value at the ends of int32 is a shift far out of the 16-bit range: refused with
// the report, the order unchanged, whatever the order held before.
TEST(VessaCanvasSortOrder, APropagatedValueAtTheInt32LimitsIsRefused)
{
	// The nested canvas makes the count of one report meaningful: a second report would show that
	// the shift went on below the canvas that refused it.
	FSortWorld W(1);
	UVessaCanvas* Canvas = W.Canvases[0];
	struct FCase
	{
		int16 Before;
		int32 Value;
	};
	// The shift is the value minus the order before. For the first case that is -2147483648 - 1 =
	// -2147483649, which int32 cannot hold, so the starting orders are picked to push the
	// difference over the limit.
	for (const FCase& Case : {FCase{1, std::numeric_limits<int32>::min()}, FCase{-1, std::numeric_limits<int32>::max()},
			 FCase{32767, std::numeric_limits<int32>::min()}, FCase{-32768, std::numeric_limits<int32>::max()}})
	{
		Canvas->SetSortOrder(Case.Before, false);
		FReportCapture Capture;
		Canvas->SetSortOrder(Case.Value, true);
		EXPECT_EQ(Capture.Reports, 1) << Case.Value;
		EXPECT_EQ(Canvas->GetSortOrder(), Case.Before) << Case.Value;
	}
}

TEST(VessaCanvasSortOrder, HighestAndLowestCountTheCanvasItself)
{
	FSortWorld W(0);
	UVessaCanvas* Canvas = W.Canvases[0];
	Canvas->SetOverrideSorting(true);
	Canvas->SetSortOrderToHighestOfHierarchy(false);
	EXPECT_EQ(Canvas->GetSortOrder(), 1);
	// The canvas's own 1 is the highest order in the hierarchy, so it moves to 2; asked for the
	// lowest, its own 2 is again the only one and it moves to 1.
	Canvas->SetSortOrderToHighestOfHierarchy(false);
	EXPECT_EQ(Canvas->GetSortOrder(), 2);
	Canvas->SetSortOrderToLowestOfHierarchy(false);
	EXPECT_EQ(Canvas->GetSortOrder(), 1);
}

TEST(VessaCanvasSortOrder, ChangesReachTheRootsResortAndOnlySortingCanvasesTakeIt)
{
	FSortWorld W(1);
	UVessaCanvas* Root = W.Canvases[0];
	UVessaCanvas* Nested = W.Canvases[1];
	EXPECT_FALSE(Root->HasDirtyFlags(EVessaCanvasDirtyFlags::NeedsResort)) << "a root is sorted at its first tick";

	Nested->SetSortOrder(9, false);
	EXPECT_TRUE(Root->HasDirtyFlags(EVessaCanvasDirtyFlags::NeedsResort | EVessaCanvasDirtyFlags::InResortList));
	// The tick runs here without the end-of-frame pass, to show that the tick alone does the
	// resort and clears both flags.
	W.World->Tick(LEVELTICK_All, 0.016f);
	EXPECT_FALSE(Root->HasDirtyFlags(EVessaCanvasDirtyFlags::NeedsResort));
	EXPECT_FALSE(Root->HasDirtyFlags(EVessaCanvasDirtyFlags::InResortList));
	W.World->SendAllEndOfFrameUpdates();

	// An inline canvas keeps its request until a batch result of its own applies it.
	Nested->AddDirtyFlags(EVessaCanvasDirtyFlags::NeedsResort);
	Nested->ApplyPendingResort();
	EXPECT_TRUE(Nested->HasDirtyFlags(EVessaCanvasDirtyFlags::NeedsResort));
	Nested->SetOverrideSorting(true);
	Nested->ApplyPendingResort();
	EXPECT_FALSE(Nested->HasDirtyFlags(EVessaCanvasDirtyFlags::NeedsResort));
}
