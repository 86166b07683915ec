// Styling 1,000 buttons from a project style sheet with a variant, beside a plain loop that
// copies the same record and writes the same rect-block and selectable fields directly.
#include <cstddef>

#include "BenchAllocationCounter.h"
#include "BenchGameWorld.h"
#include "BenchUIDefaults.h"

#include "Components/UIButton.h"
#include "Controls/VessaButton.h"
#include "Core/VessaCanvas.h"
#include "Engine/World.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Shapes/VessaRectBlock.h"
#include "Style/VessaUIStyleSheet.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

namespace
{
// Times the same styling work two ways over one shared scene that is built on first use. The scene
// roots a style sheet holding a variant, makes that sheet the project default and hangs registered
// buttons under a rooted widget. One benchmark asks each button to apply its style, the other
// takes the record from the sheet and pushes its fields through the setters. Both sum the
// allocation counter's change around their inner loop and pass the total to ReportPerButton. As
// the scene is static, widget state left by one run is what the next run starts from.
constexpr int32 ButtonCount = 1000;

struct FButtonScene : FBenchGameWorld
{
	// The variant is stored before the sheet becomes the default, and the default is set before a
	// button is created or names the variant, so the name can be found from the first use on.
	FButtonScene()
		: FBenchGameWorld(EEngine::Started)
	{
		Sheet = NewObject<UVessaUIStyleSheet>(GetTransientPackage());
		// A plain struct's raw pointers are invisible to the garbage collector, so the sheet and
		// the root widget are rooted by hand until the destructor.
		Sheet->AddToRoot();
		FVessaButtonStyle Tall;
		Tall.Height = 52.0f;
		Tall.Normal = FColor(20, 30, 40, 255);
		Sheet->ButtonVariants.Add(FName(TEXT("Tall")), Tall);
		FBenchUIDefaults::MutableSettings()->DefaultStyleSheet = Sheet;
		Root = NewObject<UVessaWidget>(World);
		Root->AddToRoot();
		Root->AddCanvasComponent();
		for (int32 Index = 0; Index < ButtonCount; ++Index)
		{
			UVessaButton* Button = static_cast<UVessaButton*>(UVessaUserWidget::CreateWidgetInstance(World, UVessaButton::StaticClass(), Root));
			Button->SetStyleVariant(FName(TEXT("Tall")));
			Buttons.Add(Button);
		}
		UVessaWidget::RegisterHierarchy(Root);
	}
	~FButtonScene()
	{
		// Cleared before the sheet is unrooted, so that the settings don't go on naming an object
		// that may be collected.
		FBenchUIDefaults::MutableSettings()->DefaultStyleSheet = nullptr;
		Root->RemoveFromRoot();
		Sheet->RemoveFromRoot();
	}

	// Built before the constructor body and destroyed after the destructor body, so it spans both
	// uses of the settings.
	FBenchUIDefaults Defaults;
	UVessaUIStyleSheet* Sheet = nullptr;
	UVessaWidget* Root = nullptr;
	TArray<UVessaButton*> Buttons;
};

FButtonScene& Scene()
{
	static FButtonScene Instance;
	return Instance;
}

void ReportPerButton(benchmark::State& State, uint64_t Allocations)
{
	State.SetItemsProcessed(State.iterations() * ButtonCount);
	// The rate divides buttons by measured time and the inversion turns that into seconds per
	// button: 10 iterations in 1 ms are 10,000 buttons, or 1e-7 s each, printed as 100n.
	State.counters["ns_per_button"] = benchmark::Counter(static_cast<double>(ButtonCount) * State.iterations(),
		benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	State.counters["allocs_per_call"] = static_cast<double>(Allocations) / (static_cast<double>(State.iterations()) * ButtonCount);
}

void BM_ButtonApplyStyleFromSheetVariant(benchmark::State& State)
{
	FButtonScene& S = Scene();
	uint64_t Allocations = 0;
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load();
		for (UVessaButton* Button : S.Buttons)
		{
			Button->ApplyStyle();
		}
		Allocations += GAllocations.load() - Before;
		benchmark::ClobberMemory();
	}
	ReportPerButton(State, Allocations);
}
BENCHMARK(BM_ButtonApplyStyleFromSheetVariant)->Unit(benchmark::kMicrosecond);

// The floor: the record copied and the same fields written, with no lookup or overlay.
void BM_PlainRecordCopyAndFieldWrites(benchmark::State& State)
{
	FButtonScene& S = Scene();
	uint64_t Allocations = 0;
	// Found once outside the timing. The reference stays good only while nothing is added to or
	// removed from the map.
	const FVessaButtonStyle& Record = S.Sheet->ButtonVariants.FindChecked(FName(TEXT("Tall")));
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load();
		for (UVessaButton* Button : S.Buttons)
		{
			// Copied for each button, so the copy's cost is part of the floor.
			const FVessaButtonStyle Copy = Record;
			UVessaWidget* Face = Button->GetFaceNode();
			UVessaRectBlock* Block = static_cast<UVessaRectBlock*>(Face->GetVisual());
			Block->SetCornerRadius(FVector4f(Copy.CornerRadius, Copy.CornerRadius, Copy.CornerRadius, Copy.CornerRadius));
			Block->SetBodyColor(Copy.StateFaces.Normal.Tint);
			static_cast<UVessaLayoutContainerSizeBox*>(Face->GetLayoutContainer())->SetPadding(Copy.ContentPadding);
			UUIButton* Component = Button->GetButtonBehaviour();
			Component->SetNormalColor(Copy.Normal);
			Component->SetHoveredColor(Copy.Hovered);
			Component->SetPressedColor(Copy.Pressed);
			Component->SetDisabledColor(Copy.Disabled);
			Component->SetFocusedColor(Copy.Focused);
			Button->SetHeight(Copy.Height);
		}
		Allocations += GAllocations.load() - Before;
		benchmark::ClobberMemory();
	}
	ReportPerButton(State, Allocations);
}
BENCHMARK(BM_PlainRecordCopyAndFieldWrites)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
