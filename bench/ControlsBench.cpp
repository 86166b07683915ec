// The tab view's rebuild cost: 100 pages added one at a time (every addition rebuilds every tab)
// and closing a tab while two players' focus sits in the view, beside the floor of building the
// same 100 tab subtrees once from their widget spec; and one click in a group of 200 toggles,
// which prunes and stable-sorts the group.
#include <cstddef>

#include "BenchAllocationCounter.h"
#include "BenchGameWorld.h"
#include "BenchUIDefaults.h"

#include "Components/UIButton.h"
#include "Controls/VessaTabView.h"
#include "Controls/VessaToggle.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaWidgetSpec.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Event/VessaPointerEventData.h"
#include "GameFramework/PlayerController.h"
#include "Interaction/UIToggle.h"
#include "Interaction/UIToggleGroup.h"
#include "Layout/VessaPanelSlot.h"
#include "Shapes/VessaRectBlock.h"
#include "UObject/UObjectGlobals.h"
#include "Visuals/VessaText.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 PageCount = 100;
constexpr int32 ToggleCount = 200;

// A started game world with two local players, the plug-in's default sprite and rect-block data
// and a root widget with a canvas: what a running screen gives its controls.
struct FControlsScene : FBenchGameWorld
{
	FControlsScene()
		: FBenchGameWorld(EEngine::Started)
	{
		FBenchUIDefaults::MutableSettings()->DefaultStyleSheet = nullptr;
		for (int32 Index = 0; Index < 2; ++Index)
		{
			FString Error;
			ULocalPlayer* Player = GameInstance->CreateLocalPlayer(Index, Error, false);
			APlayerController* Controller = World->SpawnActor<APlayerController>();
			Player->PlayerController = Controller;
			Controller->SetPlayer(Player);
		}
		Root = NewObject<UVessaWidget>(World);
		Root->AddToRoot();
		Root->AddCanvasComponent();
		Root->SetWidth(800.0f);
		Root->SetHeight(600.0f);
		UVessaWidget::RegisterHierarchy(Root);
		Services = UVessaUIInputServices::Get(World);
	}

	~FControlsScene()
	{
		Root->RemoveFromRoot();
	}

	// Everything under the root registered and started, as a running screen has it.
	void StartTree() const
	{
		UVessaWidget::RegisterHierarchy(Root);
		TArray<UVessaWidget*> All;
		Root->CollectDescendants(All, true);
		for (UVessaWidget* Widget : All)
		{
			Widget->Start();
		}
	}

	UVessaTabView* MakeTabView() const
	{
		UVessaTabView* View = static_cast<UVessaTabView*>(UVessaUserWidget::CreateWidgetInstance(World, UVessaTabView::StaticClass(), Root));
		StartTree();
		return View;
	}

	UVessaWidget* MakePage(int32 Index) const
	{
		UVessaWidget* Page = NewObject<UVessaWidget>(World);
		Page->SetDisplayName(FString::Printf(TEXT("Page%d"), Index));
		Page->SetIsFocusable(true);
		return Page;
	}

	FBenchUIDefaults Defaults;
	UVessaWidget* Root = nullptr;
	UVessaUIInputServices* Services = nullptr;
};

FControlsScene& Scene()
{
	static FControlsScene Instance;
	return Instance;
}

void ReportPer(benchmark::State& State, int64_t PerIteration, const char* Counter, uint64_t Allocations)
{
	State.SetItemsProcessed(State.iterations() * PerIteration);
	State.counters[Counter] =
		benchmark::Counter(static_cast<double>(PerIteration) * State.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	State.counters["allocs_per_item"] = static_cast<double>(Allocations) / (static_cast<double>(State.iterations()) * PerIteration);
}

void BM_TabViewAddHundredPages(benchmark::State& State)
{
	FControlsScene& S = Scene();
	uint64_t Allocations = 0;
	for (auto _ : State)
	{
		State.PauseTiming();
		UVessaTabView* View = S.MakeTabView();
		TArray<UVessaWidget*> Pages;
		for (int32 Index = 0; Index < PageCount; ++Index)
		{
			Pages.Add(S.MakePage(Index));
		}
		State.ResumeTiming();
		const uint64_t Before = GAllocations.load();
		for (UVessaWidget* Page : Pages)
		{
			View->AddPage(Page);
		}
		Allocations += GAllocations.load() - Before;
		benchmark::DoNotOptimize(View->GetTabs().Num());
		State.PauseTiming();
		View->DestroyWidget();
		State.ResumeTiming();
	}
	ReportPer(State, PageCount, "ns_per_page", Allocations);
}
BENCHMARK(BM_TabViewAddHundredPages)->Unit(benchmark::kMillisecond);

// Closing rebuilds every remaining tab and carries both players' focus over.
void BM_TabViewCloseTabWithTwoPlayersFocused(benchmark::State& State)
{
	FControlsScene& S = Scene();
	UVessaTabView* View = S.MakeTabView();
	View->SetTabsClosable(true);
	for (int32 Index = 0; Index < PageCount; ++Index)
	{
		View->AddPage(S.MakePage(Index));
	}
	S.StartTree();
	uint64_t Allocations = 0;
	int32 Added = PageCount;
	for (auto _ : State)
	{
		State.PauseTiming();
		if (View->GetPageCount() < PageCount)
		{
			View->AddPage(S.MakePage(Added++));
		}
		View->SetActiveTabIndex(PageCount / 2);
		S.Services->SetFocusedWidget(View->GetTabs()[PageCount / 2].TabNode, 0);
		S.Services->SetFocusedWidget(View->GetTabs()[PageCount / 2 + 1].CloseNode, 1);
		State.ResumeTiming();
		const uint64_t Before = GAllocations.load();
		View->CloseTab(PageCount / 2);
		Allocations += GAllocations.load() - Before;
		benchmark::DoNotOptimize(S.Services->GetFocusedWidget(0));
	}
	ReportPer(State, PageCount - 1, "ns_per_remaining_tab", Allocations);
	View->DestroyWidget();
}
BENCHMARK(BM_TabViewCloseTabWithTwoPlayersFocused)->Unit(benchmark::kMicrosecond);

// The floor: the same tab subtree the view builds for each tab (toggle, selected layer, label,
// close button with its glyph), made once for each of the 100 tabs from its widget spec.
FVessaWidgetSpec FloorTabSpec(int32 Index)
{
	const FString TabName = FString::Printf(TEXT("Tab_%d"), Index);
	FVessaWidgetSpec Selected;
	Selected.Name = FName(TEXT("Selected"));
	Selected.VisualClass = UVessaRectBlock::StaticClass();
	Selected.OnLayoutElementCreated(&VessaPartInit::SlotFillFill);
	FVessaWidgetSpec Label;
	Label.Name = FName(TEXT("Label"));
	Label.VisualClass = UVessaText::StaticClass();
	Label.OnVisualCreated(&VessaPartInit::TextCentered).OnLayoutElementCreated(&VessaPartInit::SlotFillFill);
	FVessaWidgetSpec Glyph;
	Glyph.Name = FName(*(TabName + TEXT("_CloseGlyph")));
	Glyph.VisualClass = UVessaText::StaticClass();
	Glyph.OnLayoutElementCreated(&VessaPartInit::SlotFillFill);
	FVessaWidgetSpec Close;
	Close.Name = FName(*(TabName + TEXT("_Close")));
	Close.VisualClass = UVessaRectBlock::StaticClass();
	Close.WithOverlayLayout().WithButton().OnWidgetCreated(&VessaPartInit::Deactivate);
	Close.AddChild(std::move(Glyph));
	FVessaWidgetSpec Tab;
	Tab.Name = FName(*TabName);
	Tab.VisualClass = UVessaRectBlock::StaticClass();
	Tab.WithOverlayLayout().WithComponent<UUIToggle>();
	Tab.AddChildren(std::move(Selected), std::move(Label), std::move(Close));
	return Tab;
}

void BM_FloorBuildHundredTabSubtreesOnce(benchmark::State& State)
{
	FControlsScene& S = Scene();
	uint64_t Allocations = 0;
	for (auto _ : State)
	{
		State.PauseTiming();
		UVessaWidget* Strip = NewObject<UVessaWidget>(S.World);
		Strip->SetParent(S.Root, false, -1);
		UVessaWidget::RegisterHierarchy(Strip);
		State.ResumeTiming();
		const uint64_t Before = GAllocations.load();
		for (int32 Index = 0; Index < PageCount; ++Index)
		{
			UVessaWidget* Tab = FVessaWidgetSpec::CreateUnder(Strip, FloorTabSpec(Index), Strip);
			UVessaWidget::RegisterHierarchy(Tab);
		}
		Allocations += GAllocations.load() - Before;
		benchmark::DoNotOptimize(Strip->GetChildrenCount());
		State.PauseTiming();
		Strip->DestroyWidget();
		State.ResumeTiming();
	}
	ReportPer(State, PageCount, "ns_per_tab", Allocations);
}
BENCHMARK(BM_FloorBuildHundredTabSubtreesOnce)->Unit(benchmark::kMicrosecond);

// A click moves the group's selection, and the group prunes its dead entries and sorts the
// rest by their place in the hierarchy.
void BM_ToggleGroupOfTwoHundredOneClick(benchmark::State& State)
{
	FControlsScene& S = Scene();
	UVessaWidget* Holder = NewObject<UVessaWidget>(S.World);
	Holder->SetParent(S.Root, false, -1);
	UUIToggleGroup* Group = Holder->AddComponent<UUIToggleGroup>();
	Group->SetAllowNoneSelected(false);
	TArray<UVessaToggle*> Toggles;
	for (int32 Index = 0; Index < ToggleCount; ++Index)
	{
		UVessaToggle* Toggle = static_cast<UVessaToggle*>(UVessaUserWidget::CreateWidgetInstance(S.World, UVessaToggle::StaticClass(), Holder));
		Toggle->GetToggleBehaviour()->SetToggleGroup(Group);
		Toggles.Add(Toggle);
	}
	S.StartTree();
	UVessaPointerEventData* Mouse = NewObject<UVessaPointerEventData>(S.World);
	Mouse->AddToRoot();
	uint64_t Allocations = 0;
	int32 Next = 0;
	for (auto _ : State)
	{
		UUIToggle* Target = Toggles[Next]->GetToggleBehaviour();
		Next = (Next + ToggleCount / 2 + 1) % ToggleCount;
		const uint64_t Before = GAllocations.load();
		Target->OnPointerDown_Implementation(Mouse);
		Target->OnPointerUp_Implementation(Mouse);
		Target->OnPointerClick_Implementation(Mouse);
		Allocations += GAllocations.load() - Before;
		benchmark::DoNotOptimize(Target->GetValue());
	}
	ReportPer(State, 1, "ns_per_click", Allocations);
	Mouse->RemoveFromRoot();
	Holder->DestroyWidget();
}
BENCHMARK(BM_ToggleGroupOfTwoHundredOneClick)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
