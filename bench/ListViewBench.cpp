// A list view of 10,000 text items scrolled one page a frame: a viewport of 300 over rows of 30
// keeps a pool of 15 rows, and each page moves ten of them to new items. Beside it, the floor: a
// plain loop that writes the same 15 rows' positions, sizes and label texts on widgets made
// beforehand, with no window, binding or events.
#include <cstddef>

#include "BenchAllocationCounter.h"
#include "BenchGameWorld.h"
#include "BenchUIDefaults.h"

#include "Core/VessaCanvas.h"
#include "Engine/World.h"
#include "Lists/VessaListView.h"
#include "Shapes/VessaRectBlock.h"
#include "UObject/UObjectGlobals.h"
#include "Visuals/VessaText.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 ItemCount = 10000;
constexpr float RowHeight = 30.0f;
constexpr float ViewportLength = 300.0f;
constexpr int32 PoolSize = 15;

struct FListScene : FBenchGameWorld
{
	FListScene()
		: FBenchGameWorld(EEngine::Started)
	{
		Root = NewObject<UVessaWidget>(World);
		Root->AddToRoot();
		Root->AddCanvasComponent();
		Root->SetWidth(800.f);
		Root->SetHeight(600.f);

		for (int32 Index = 0; Index < ItemCount; ++Index)
		{
			Texts.Add(FText::FromString(FString::Printf(TEXT("Item %d"), Index)));
		}
		List = static_cast<UVessaListView*>(UVessaUserWidget::CreateWidgetInstance(World, UVessaListView::StaticClass(), Root));
		// The viewport fills the list; the scroll bar's room is taken across, not along it.
		List->SetAnchorMin(FVector2D(0.5, 0.5));
		List->SetAnchorMax(FVector2D(0.5, 0.5));
		List->SetSizeDelta(FVector2D(200.0, ViewportLength));
		List->Style.RowHeight = RowHeight;
		List->Style.RowSpacing = 0.0f;
		List->Style.Padding = FMargin(0.0f, 0.0f, 0.0f, 0.0f);
		List->SetStyleSource(EVessaUIStyleSource::Inline);
		List->SetItems(Texts);
		List->OnRowGeneratedNative.AddLambda([this](int32, UVessaWidget*, UObject*) { ++Rebinds; });
		List->OnRowInitializedNative.AddLambda([this](int32, UVessaWidget*, UObject*) { ++RowsCreated; });

		for (int32 Index = 0; Index < PoolSize; ++Index)
		{
			UVessaWidget* Row = NewObject<UVessaWidget>(World);
			Row->SetParent(Root);
			UVessaWidget* Label = NewObject<UVessaWidget>(World);
			Label->SetParent(Row);
			PlainRows.Add(Row);
			PlainLabels.Add(Cast<UVessaText>(Label->CreateNewVisual(UVessaText::StaticClass())));
		}
		UVessaWidget::RegisterHierarchy(Root);
	}
	~FListScene()
	{
		Root->RemoveFromRoot();
	}

	// The next page, back to the top once the last one was shown.
	float NextOffset()
	{
		Offset += ViewportLength;
		if (Offset > RowHeight * ItemCount - ViewportLength)
		{
			Offset = 0.0f;
		}
		return Offset;
	}

	FBenchUIDefaults Defaults;
	UVessaWidget* Root = nullptr;
	UVessaListView* List = nullptr;
	TArray<FText> Texts;
	TArray<UVessaWidget*> PlainRows;
	TArray<UVessaText*> PlainLabels;
	float Offset = 0.0f;
	int64_t Rebinds = 0;
	int64_t RowsCreated = 0;
};

FListScene& Scene()
{
	static FListScene Instance;
	return Instance;
}

void BM_ListViewScrollOnePagePerFrame(benchmark::State& State)
{
	FListScene& S = Scene();
	if (!S.List || S.List->GetRealizedRowCount() != PoolSize || !S.List->IsVirtualizing())
	{
		State.SkipWithError("the list did not build its pool of 15 rows");
		return;
	}
	S.List->SetScrollOffset(0.0f);
	S.Offset = 0.0f;
	const int64_t RebindsBefore = S.Rebinds;
	const int64_t CreatedBefore = S.RowsCreated;
	uint64_t Allocations = 0;
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load();
		S.List->SetScrollOffset(S.NextOffset());
		Allocations += GAllocations.load() - Before;
		benchmark::ClobberMemory();
	}
	const double Frames = static_cast<double>(State.iterations());
	State.counters["rebinds_per_frame"] = static_cast<double>(S.Rebinds - RebindsBefore) / Frames;
	State.counters["rows_created_or_destroyed"] =
		static_cast<double>(S.RowsCreated - CreatedBefore) + static_cast<double>(PoolSize - S.List->GetRealizedRowCount());
	State.counters["allocs_per_frame"] = static_cast<double>(Allocations) / Frames;
}
BENCHMARK(BM_ListViewScrollOnePagePerFrame)->Unit(benchmark::kNanosecond);

// The floor: fifteen rows placed and labelled for the page, straight onto the widgets.
void BM_PlainRowWritesPerFrame(benchmark::State& State)
{
	FListScene& S = Scene();
	uint64_t Allocations = 0;
	int32 First = 0;
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load();
		First = First + 10 + PoolSize > ItemCount ? 0 : First + 10;
		for (int32 Row = 0; Row < PoolSize; ++Row)
		{
			const int32 Item = First + Row;
			S.PlainRows[Row]->SetAnchoredPositionAndSizeDelta(FVector2D(0.0, -RowHeight * Item), FVector2D(0.0, RowHeight));
			S.PlainLabels[Row]->SetText(S.Texts[Item]);
		}
		Allocations += GAllocations.load() - Before;
		benchmark::ClobberMemory();
	}
	State.counters["allocs_per_frame"] = static_cast<double>(Allocations) / static_cast<double>(State.iterations());
}
BENCHMARK(BM_PlainRowWritesPerFrame)->Unit(benchmark::kNanosecond);
}

BENCHMARK_MAIN();
