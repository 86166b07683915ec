// Texts asked for their layout when nothing changed (one parameter build and comparison each),
// beside a plain loop copying the same parameter records: the floor of any refresh.
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "RHI.h"
#include "UObject/UObjectGlobals.h"
#include "Visuals/VessaText.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 TextCount = 1000;

// Both benchmarks read this one scene, so the refresh and the plain copy run over the same 1,000
// texts and their per-item rates can be compared.
struct FTextScene
{
	FTextScene()
	{
		GMaxTextureArrayLayers = 256;
		Font = NewObject<UVessaUIFontData_Bitmap>(GetTransientPackage());
		Font->AddToRoot();
		Font->SetFontFilePath(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), false);
		Root = NewObject<UVessaWidget>(GetTransientPackage());
		Root->AddToRoot();
		Root->AddCanvasComponent();
		for (int32 I = 0; I < TextCount; ++I)
		{
			UVessaWidget* Child = NewObject<UVessaWidget>(Root);
			Root->AddChild(Child);
			Child->SetWidth(160.0f);
			Child->SetHeight(30.0f);
			UVessaText* Text = static_cast<UVessaText*>(Child->CreateNewVisual(UVessaText::StaticClass()));
			Text->SetFont(Font);
			// The number makes each string different, from "Card 0 of the hand" to "Card 999 of
			// the hand".
			Text->SetText(FText::FromString(FString::Printf(TEXT("Card %d of the hand"), I)));
			Texts.Add(Text);
		}
		UVessaWidget::RegisterHierarchy(Root);
		// Asked once here, outside any timed loop, so that first-time layout work is not measured
		// as an unchanged refresh.
		for (UVessaText* Text : Texts) Text->UpdateLayoutIfDirty();
	}
	~FTextScene()
	{
		Root->RemoveFromRoot();
		Font->RemoveFromRoot();
	}

	UVessaUIFontData_Bitmap* Font = nullptr;
	UVessaWidget* Root = nullptr;
	TArray<UVessaText*> Texts;
};

FTextScene& Scene()
{
	// Built on the first call and kept until the program exits; both benchmarks call this before
	// their loop, so construction is never timed.
	static FTextScene Instance;
	return Instance;
}
} // namespace

static void BM_TextRefreshUnchanged(benchmark::State& State)
{
	FTextScene& S = Scene();
	int64 Layouts = 0;
	for (auto _ : State)
	{
		for (UVessaText* Text : S.Texts)
		{
			const int32 Before = Text->GetLayout().GetGeneration();
			Text->UpdateLayoutIfDirty();
			// A generation that stays the same adds 0, so a nonzero total shows that some text was
			// laid out again. The total covers all iterations, not one.
			Layouts += Text->GetLayout().GetGeneration() - Before;
		}
	}
	State.counters["Layouts"] = double(Layouts);
	State.SetItemsProcessed(State.iterations() * TextCount);
}
BENCHMARK(BM_TextRefreshUnchanged);

// The floor: copying each text's stored parameter record, which any refresh must at least build.
static void BM_ParamsCopyFloor(benchmark::State& State)
{
	FTextScene& S = Scene();
	TArray<FVessaTextLayoutParams> Copies;
	// Sized before timing, so the loop assigns into existing records and the array itself never
	// grows.
	Copies.SetNum(TextCount);
	for (auto _ : State)
	{
		for (int32 I = 0; I < TextCount; ++I)
		{
			Copies[I] = S.Texts[I]->GetLayout().GetParams();
		}
		benchmark::DoNotOptimize(Copies.GetData());
	}
	State.SetItemsProcessed(State.iterations() * TextCount);
}
BENCHMARK(BM_ParamsCopyFloor);

BENCHMARK_MAIN();
