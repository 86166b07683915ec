// Data bindings that write every frame, beside their floor in the same run:
// - 1,000 EveryFrame bindings copying a float into a float of another object, ticked by the UI
//   manager as one frame, beside a plain loop that copies the same values through properties
//   looked up once.
// - 1,000 EveryFrame bindings into widgets' "RenderOpacity" (through the widget's setter),
//   beside a plain loop that reads the same source values through a property looked up once
//   and calls the setter.
// The source values change every frame so that the setter's no-change test never skips work.
#include "Core/VessaWidget.h"
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "Library/VessaDataBinding.h"
#include "UObject/UnrealType.h"

#include <benchmark/benchmark.h>

class UBindingBenchValues : public UObject
{
	UCLASS_BODY(UBindingBenchValues, UObject, VessaBindingBench)

public:
	UPROPERTY(Source)
	float Source = 0.0f;
	UPROPERTY(Target)
	float Target = 0.0f;
};

namespace
{
constexpr int32 BindingCount = 1000;

struct FBindingBenchScene
{
	explicit FBindingBenchScene(bool bToOpacity)
	{
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None);
		World->AddToRoot();
		World->BeginPlay();
		Holder = NewObject<UVessaWidget>(World);
		for (int32 Index = 0; Index < BindingCount; ++Index)
		{
			UBindingBenchValues* Values = NewObject<UBindingBenchValues>(World);
			UVessaWidget* Widget = NewObject<UVessaWidget>(World);
			Holder->AddChild(Widget);
			UVessaDataBinding* Binding = Widget->AddComponent<UVessaDataBinding>();
			Binding->SourceObject = Values;
			Binding->SourceProperty = TEXT("Source");
			Binding->TargetObject = bToOpacity ? nullptr : Values;
			Binding->TargetProperty = bToOpacity ? TEXT("RenderOpacity") : TEXT("Target");
			Binding->UpdateMode = EVessaDataBindingUpdateMode::EveryFrame;
			AllValues.Add(Values);
			Widgets.Add(Widget);
		}
		UVessaWidget::RegisterHierarchy(Holder);
	}
	~FBindingBenchScene()
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
	}
	void SetSources(float Value)
	{
		for (UBindingBenchValues* Values : AllValues) Values->Source = Value;
	}

	UWorld* World = nullptr;
	UVessaWidget* Holder = nullptr;
	TArray<UBindingBenchValues*> AllValues;
	TArray<UVessaWidget*> Widgets;
};

void BM_EveryFrameBindings(benchmark::State& State, bool bToOpacity)
{
	FBindingBenchScene Scene(bToOpacity);
	int32 Frame = 0;
	for (auto _ : State)
	{
		State.PauseTiming();
		Scene.SetSources((++Frame & 1) ? 0.25f : 0.75f);
		State.ResumeTiming();
		Scene.World->Tick(LEVELTICK_All, 0.016f);
		++GFrameCounter;
	}
	const float Expected = (Frame & 1) ? 0.25f : 0.75f;
	const float Written = bToOpacity ? Scene.Widgets[0]->GetRenderOpacity() : Scene.AllValues[0]->Target;
	if (Written != Expected)
	{
		State.SkipWithError("the bindings did not write");
	}
	State.SetItemsProcessed(State.iterations() * BindingCount);
}

// The same frame with nothing but the copies: properties looked up once, then read and written.
void BM_FloorResolvedOnce(benchmark::State& State, bool bToOpacity)
{
	FBindingBenchScene Scene(bToOpacity);
	const FProperty* Source = UBindingBenchValues::StaticClass()->FindPropertyByName(TEXT("Source"));
	const FProperty* Target = UBindingBenchValues::StaticClass()->FindPropertyByName(TEXT("Target"));
	int32 Frame = 0;
	for (auto _ : State)
	{
		State.PauseTiming();
		Scene.SetSources((++Frame & 1) ? 0.25f : 0.75f);
		State.ResumeTiming();
		for (int32 Index = 0; Index < BindingCount; ++Index)
		{
			UBindingBenchValues* Values = Scene.AllValues[Index];
			if (bToOpacity)
			{
				Scene.Widgets[Index]->SetRenderOpacity(*Source->ContainerPtrToValuePtr<float>(Values));
			}
			else
			{
				Target->CopyCompleteValue(Target->ContainerPtrToValuePtr(Values), Source->ContainerPtrToValuePtr(Values));
			}
		}
		benchmark::ClobberMemory();
	}
	State.SetItemsProcessed(State.iterations() * BindingCount);
}
}

BENCHMARK_CAPTURE(BM_EveryFrameBindings, FloatToFloat, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FloorResolvedOnce, FloatToFloat, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EveryFrameBindings, RenderOpacity, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FloorResolvedOnce, RenderOpacity, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
