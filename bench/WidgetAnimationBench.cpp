// 1,000 widget animation players, each animating 10 properties of its own widget every frame,
// ticked by the UI animation ticker with direct evaluation; then the same players through the
// sequencer's entity road (VessaUI.Animation.DirectEvaluation 0). The floor beside them is a
// plain loop writing the same values through the same setters. Time and allocations per
// steady frame.
#include "Animation/VessaWidgetAnimation.h"
#include "Animation/VessaWidgetAnimationComponent.h"
#include "Core/VessaWidget.h"
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "HAL/IConsoleManager.h"
#include "Tracks/MovieScenePropertyTrack.h"

#include <benchmark/benchmark.h>

#include "BenchAllocationCounter.h"

namespace
{
// Each frame steps 1/60 s, which is 1,000 ticks at the scene's 60,000 ticks a second, so the two
// seconds of keys last 120 frames.
constexpr int32 PlayerCount = 1000;
constexpr float FrameDelta = 1.0f / 60.0f;

// These eight and the two vector names below make the ten tracks of one animation.
// BM_PlainSetterLoop calls one setter for each name in the same order, so a property added here
// needs its setter there, or the floor no longer writes the same amount.
const TCHAR* const FloatProperties[] = {TEXT("RenderOpacity"), TEXT("AnimatableWidth"), TEXT("AnimatableHeight"), TEXT("AnimatableAnchorLeft"),
	TEXT("AnimatableAnchorRight"), TEXT("AnimatableAnchorTop"), TEXT("AnimatableAnchorBottom"), TEXT("PerspectiveFieldOfView")};
const TCHAR* const VectorProperties[] = {TEXT("RenderTranslation"), TEXT("RenderScale")};

// Ten tracks over 2 s on the widget that owns the component.
UVessaWidgetAnimation* MakeAnimation(UVessaWidgetAnimationComponent* Component, UVessaWidget* Widget)
{
	UVessaWidgetAnimation* Animation = NewObject<UVessaWidgetAnimation>(Component);
	UMovieScene* Scene = Animation->MovieScene;
	// Comes before the range and the keys, whose frame numbers count ticks of this resolution:
	// 120000 / 60000 is 2 s. Setting it directly converts no number already stored.
	Scene->SetTickResolutionDirectly(FFrameRate(60000, 1));
	Scene->SetPlaybackRange(FFrameNumber(0), 120000);
	const FGuid Guid = Scene->AddPossessable(TEXT("Self"), UVessaWidget::StaticClass());
	Animation->BindPossessableObject(Guid, *Widget, Widget);
	for (const TCHAR* Property : FloatProperties)
	{
		UMovieSceneFloatTrack* Track = Scene->AddTrack<UMovieSceneFloatTrack>(Guid);
		Track->SetPropertyNameAndPath(FName(Property), Property);
		UMovieSceneFloatSection* Section = static_cast<UMovieSceneFloatSection*>(Track->AddNewSection());
		// A straight line from 10 to 90, so 1 s gives 50, as 10 + 80 * Time / 2 does in the plain
		// loop.
		Section->FloatCurve.AddLinearKey(FFrameNumber(0), 10.0f);
		Section->FloatCurve.AddLinearKey(FFrameNumber(120000), 90.0f);
	}
	for (const TCHAR* Property : VectorProperties)
	{
		UMovieSceneDoubleVectorTrack* Track = Scene->AddTrack<UMovieSceneDoubleVectorTrack>(Guid);
		Track->SetPropertyNameAndPath(FName(Property), Property);
		UMovieSceneDoubleVectorSection* Section = static_cast<UMovieSceneDoubleVectorSection*>(Track->AddNewSection());
		for (int32 Channel = 0; Channel < 3; ++Channel)
		{
			// X, Y and Z all run from 1 to 2, which the plain loop matches with 1 + Time / 2.
			Section->GetChannel(Channel).AddLinearKey(FFrameNumber(0), 1.0);
			Section->GetChannel(Channel).AddLinearKey(FFrameNumber(120000), 2.0);
		}
	}
	Component->SequenceArray.Add(Animation);
	return Animation;
}

// Owns a world and its widgets for one benchmark run. The pointers are plain C++ ones the garbage
// collector does not see, so the root set keeps the objects alive until the destructor lets them
// go.
struct FAnimationScene
{
	UWorld* World = nullptr;
	TArray<UVessaWidget*> Widgets;

	// Builds the animations in either case and only starts them when bPlay is set, so the floor
	// works on the same widgets with no player writing to them.
	explicit FAnimationScene(bool bPlay)
	{
		// The library may call a benchmark function several times while it settles the iteration
		// count, and each call builds a scene, so a serial number keeps the world names apart.
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("WidgetAnimationBench%d"), ++Serial)));
		World->AddToRoot();
		World->BeginPlay();
		for (int32 Index = 0; Index < PlayerCount; ++Index)
		{
			UVessaWidget* Widget = NewObject<UVessaWidget>(World);
			Widget->AddToRoot();
			UVessaWidgetAnimationComponent* Component = Widget->AddComponent<UVessaWidgetAnimationComponent>();
			UVessaWidgetAnimation* Animation = MakeAnimation(Component, Widget);
			if (bPlay)
			{
				Component->PlayAnimation(Animation, 0.0f, 0);
			}
			Widgets.Add(Widget);
		}
	}
	~FAnimationScene()
	{
		for (UVessaWidget* Widget : Widgets)
		{
			Widget->RemoveFromRoot();
		}
		World->RemoveFromRoot();
		World->DestroyWorld(false);
	}
	void Frame()
	{
		// No engine loop runs here to advance the counter, so it moves by hand before the tick,
		// and code that compares frame numbers sees a new frame.
		++GFrameCounter;
		World->Tick(LEVELTICK_All, FrameDelta);
	}
};

void SetDirectEvaluation(int32 Value)
{
	IConsoleManager::Get().FindConsoleVariable(TEXT("VessaUI.Animation.DirectEvaluation"))->Set(Value);
}

// Chooses the evaluation road before the scene exists, so the players start on the road being
// measured. Three untimed frames then take the start-up work out of the steady figures.
void RunPlayers(benchmark::State& State, int32 DirectEvaluation)
{
	SetDirectEvaluation(DirectEvaluation);
	FAnimationScene Scene(true);
	for (int32 Warm = 0; Warm < 3; ++Warm)
	{
		Scene.Frame();
	}
	uint64 Allocations = 0;
	for (auto _ : State)
	{
		// Read on both sides of the frame, so only allocations made during it are summed.
		const uint64 Before = GAllocations.load();
		Scene.Frame();
		Allocations += GAllocations.load() - Before;
	}
	// A plain counter is reported as given, so the division happens here: 500 allocations over 100
	// iterations show as 5.
	State.counters["allocations/frame"] = benchmark::Counter(static_cast<double>(Allocations) / static_cast<double>(State.iterations()));
	// Leaves direct evaluation on, so a benchmark that runs later does not inherit 0.
	SetDirectEvaluation(1);
}

void BM_PlayersDirect(benchmark::State& State) { RunPlayers(State, 1); }
void BM_PlayersEntityRoad(benchmark::State& State) { RunPlayers(State, 0); }

// The floor: the same 10 values a frame written through the same setters.
void BM_PlainSetterLoop(benchmark::State& State)
{
	FAnimationScene Scene(false);
	float Time = 0.0f;
	uint64 Allocations = 0;
	for (auto _ : State)
	{
		const uint64 Before = GAllocations.load();
		// Starts again from 0 once the next step would pass the 2 s of keys, which keeps Value
		// within 10 to 90 and Vector within 1 to 2.
		Time = Time + FrameDelta > 2.0f ? 0.0f : Time + FrameDelta;
		const float Value = 10.0f + 80.0f * Time / 2.0f;
		const double Vector = 1.0 + Time / 2.0;
		for (UVessaWidget* Widget : Scene.Widgets)
		{
			Widget->SetRenderOpacity(Value);
			Widget->SetWidth(Value);
			Widget->SetHeight(Value);
			Widget->SetAnchorOffsetLeft(Value);
			Widget->SetAnchorOffsetRight(Value);
			Widget->SetAnchorOffsetTop(Value);
			Widget->SetAnchorOffsetBottom(Value);
			Widget->SetPerspectiveFieldOfView(Value);
			Widget->SetRenderTranslation(FVector(Vector));
			Widget->SetRenderScale(FVector(Vector));
		}
		Allocations += GAllocations.load() - Before;
	}
	State.counters["allocations/frame"] = benchmark::Counter(static_cast<double>(Allocations) / static_cast<double>(State.iterations()));
}
}

BENCHMARK(BM_PlainSetterLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayersDirect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayersEntityRoad)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
