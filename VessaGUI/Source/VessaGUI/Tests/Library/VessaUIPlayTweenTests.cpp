/*
 * Runs tweens with and without a tween manager and compares what a listener object recorded with
 * the exact values, cycles and event order expected. The world fixture decides the mode: given a
 * game instance the tweener advances by frames, otherwise everything happens inside Start.
 * FloatTween wires a new tween to the listener, the test starts it directly or through a
 * component, and steps frames where a manager is present. Later tests chain tweens in sequences
 * and tie their lifetime to a widget.
 */
#include "CoreGlobals.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Core/VessaWidget.h"
#include "Library/VessaUIPlayTweenComponent.h"
#include "Library/VessaUIPlayTweenSequenceComponent.h"
#include "VessaTweenBPLibrary.h"
#include "Library/VessaUIPlayTween_Color.h"
#include "Library/VessaUIPlayTween_Float.h"
#include "Library/VessaUIPlayTween_Int.h"
#include "Library/VessaUIPlayTween_Quaternion.h"
#include "Library/VessaUIPlayTween_Rotator.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

// Bound to the tweens' events by name, as a script's functions are; writes what it hears.
class UPlayTweenTests_Listener : public UObject
{
	// The functions below are found by the names given to AddTarget, so renaming one means
	// changing those strings as well.
	UCLASS_BODY(UPlayTweenTests_Listener, UObject, VessaGUITests)

public:
	UFUNCTION(OnFloat, FUNC_None, "Value")
	void OnFloat(float Value) { Floats.Add(Value); }
	UFUNCTION(OnInt, FUNC_None, "Value")
	void OnInt(int32 Value) { Ints.Add(Value); }
	UFUNCTION(OnColor, FUNC_None, "Value")
	void OnColor(FColor Value) { Colors.Add(Value); }
	UFUNCTION(OnRotator, FUNC_None, "Value")
	void OnRotator(FRotator Value) { Rotators.Add(Value); }
	UFUNCTION(OnQuat, FUNC_None, "Value")
	void OnQuat(FQuat Value) { Quats.Add(Value); }
	UFUNCTION(OnCycle, FUNC_None, "Value")
	void OnCycle(int32 Value) { Cycles.Add(Value); }
	UFUNCTION(OnProgress, FUNC_None, "Value")
	void OnProgress(float Value) { Progress.Add(Value); }
	// The start and completion handlers write to one shared journal, so a single comparison shows
	// both that they ran and in which order.
	UFUNCTION(OnStarted, FUNC_None)
	void OnStarted() { Journal.Add(TEXT("start delegate")); }
	UFUNCTION(OnStartedBP, FUNC_None)
	void OnStartedBP() { Journal.Add(TEXT("start dynamic")); }
	UFUNCTION(OnCompleted, FUNC_None)
	void OnCompleted() { Journal.Add(TEXT("complete delegate")); }
	UFUNCTION(OnCompletedBP, FUNC_None)
	void OnCompletedBP() { Journal.Add(TEXT("complete dynamic")); }

	TArray<float> Floats, Progress;
	TArray<int32> Ints, Cycles;
	TArray<FColor> Colors;
	TArray<FRotator> Rotators;
	TArray<FQuat> Quats;
	TArray<FString> Journal;
};

namespace
{
// A world of its own; with bManager its game instance carries the tween manager, without one
// every play tween completes inside Start.
struct FPlayTweenTests_World
{
	// With bManager false GameInstance stays null and the world is created without one, which is
	// what leaves the tweens without a manager.
	explicit FPlayTweenTests_World(bool bManager)
	{
		static int32 Serial = 0;
		if (bManager)
		{
			GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
			GameInstance->AddToRoot();
			GameInstance->Init();
		}
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("PlayTweenWorld%d"), ++Serial)), GameInstance);
		World->AddToRoot();
		if (GameInstance)
		{
			GameInstance->SetWorld(World);
		}
		World->BeginPlay();
		Listener = NewObject<UPlayTweenTests_Listener>(World);
	}
	~FPlayTweenTests_World()
	{
		// The world goes first, while the game instance it was created with is still alive, and
		// only then is the instance shut down.
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		if (GameInstance)
		{
			GameInstance->Shutdown();
			GameInstance->RemoveFromRoot();
		}
	}
	// No engine loop runs here, so the frame counters are advanced by hand after the tick;
	// GFrameNumber follows as the 32-bit copy of GFrameCounter.
	void Frame(float DeltaSeconds)
	{
		World->Tick(LEVELTICK_All, DeltaSeconds);
		++GFrameCounter;
		GFrameNumber = static_cast<uint32>(GFrameCounter);
	}
	// A float tween 0 -> 1 whose values, progress and cycles the listener hears.
	UVessaUIPlayTween_Float* FloatTween(EVessaTweenLoop Loop = EVessaTweenLoop::Once, int32 Count = 1, float Duration = 0.5f)
	{
		// The start and end values are left at the class defaults. The tween is returned
		// unstarted, so a test can still change it or add handlers.
		UVessaUIPlayTween_Float* Tween = NewObject<UVessaUIPlayTween_Float>(World);
		Tween->LoopType = Loop;
		Tween->LoopCount = Count;
		Tween->Duration = Duration;
		Tween->OnUpdateValue.AddTarget(Listener, TEXT("OnFloat"));
		Tween->OnUpdateProgress.AddTarget(Listener, TEXT("OnProgress"));
		Tween->OnCycleComplete.AddTarget(Listener, TEXT("OnCycle"));
		Tween->OnComplete.AddTarget(Listener, TEXT("OnCompleted"));
		return Tween;
	}
	// Counts just the entries written by OnCompleted, so start events or other completion handlers
	// in the journal do not disturb the number.
	int32 Completions() const { return Listener->Journal.FilterByPredicate([](const FString& S) { return S == TEXT("complete delegate"); }).Num(); }

	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UPlayTweenTests_Listener* Listener = nullptr;
};
}

TEST(VessaUIPlayTween, WithoutAManagerAZeroDurationCompletesAtOneForEveryEase)
{
	FPlayTweenTests_World W(false);
	// The loop relies on CurveFloat being the last ease: one declared after it would not be
	// covered.
	for (int32 Ease = 0; Ease <= int32(EVessaTweenEase::CurveFloat); ++Ease)
	{
		// The same listener serves all the eases, so its records are emptied to keep the exact
		// comparisons below per ease.
		W.Listener->Floats.Reset();
		W.Listener->Journal.Reset();
		UVessaUIPlayTween_Float* Tween = W.FloatTween(EVessaTweenLoop::Once, 1, 0.0f);
		Tween->EaseType = EVessaTweenEase(Ease);
		Tween->Start();
		EXPECT_EQ(Tween->GetTweener(), nullptr);
		EXPECT_EQ(W.Listener->Floats, (TArray<float>{1.0f})) << Ease;
		EXPECT_EQ(W.Completions(), 1) << Ease;
	}
}

TEST(VessaUIPlayTween, WithoutAManagerEveryCycleRunsInsideStart)
{
	const struct
	{
		EVessaTweenLoop Loop;
		int32 Count;
		TArray<float> Values, Progress;
		TArray<int32> Cycles;
		int32 Completions;
	} Cases[] = {
		{EVessaTweenLoop::Yoyo, 2, {1.0f, 0.0f}, {1.0f, 0.0f}, {1, 2}, 1},
		{EVessaTweenLoop::Incremental, 3, {1.0f, 2.0f, 3.0f}, {1.0f, 1.0f, 1.0f}, {1, 2, 3}, 1},
		{EVessaTweenLoop::Restart, -1, {1.0f}, {1.0f}, {1}, 0},
		{EVessaTweenLoop::Once, 5, {1.0f}, {1.0f}, {1}, 1},
		{EVessaTweenLoop::Restart, 0, {1.0f}, {1.0f}, {1}, 1},
	};
	for (const auto& C : Cases)
	{
		FPlayTweenTests_World W(false);
		W.FloatTween(C.Loop, C.Count)->Start();
		EXPECT_EQ(W.Listener->Floats, C.Values) << int32(C.Loop) << " " << C.Count;
		EXPECT_EQ(W.Listener->Progress, C.Progress) << int32(C.Loop) << " " << C.Count;
		EXPECT_EQ(W.Listener->Cycles, C.Cycles) << int32(C.Loop) << " " << C.Count;
		EXPECT_EQ(W.Completions(), C.Completions) << int32(C.Loop) << " " << C.Count;
	}
}

TEST(VessaUIPlayTween, TypedValuesTruncateClampAndTakeTheShortWay)
{
	FPlayTweenTests_World W(false);
	UPlayTweenTests_Listener* L = W.Listener;
	const float NaN = std::numeric_limits<float>::quiet_NaN();

	UVessaUIPlayTween_Int* Int = NewObject<UVessaUIPlayTween_Int>(W.World);
	Int->OnUpdateValue.AddTarget(L, TEXT("OnInt"));
	// A NaN or a far overshoot must not reach a plain cast.
	for (const float P : {0.999f, -0.999f, 1.5f, NaN, 1e30f, -1e30f}) Int->ApplyProgress(P);
	EXPECT_EQ(L->Ints, (TArray<int32>{99, -99, 150, 0, std::numeric_limits<int32>::max(), std::numeric_limits<int32>::min()}));

	UVessaUIPlayTween_Color* Color = NewObject<UVessaUIPlayTween_Color>(W.World);
	Color->From = FColor(0, 0, 0, 0);
	Color->To = FColor(200, 100, 50, 255);
	Color->OnUpdateValue.AddTarget(L, TEXT("OnColor"));
	// Each channel is clamped to a byte: progress 1.5 takes red to 300, stored as 255, while green
	// reaches 150. At 0.004 only alpha gets to a whole step, 255 * 0.004 = 1.02, and the rest are
	// cut to 0.
	for (const float P : {1.5f, -0.5f, 0.004f, NaN}) Color->ApplyProgress(P);
	EXPECT_EQ(L->Colors, (TArray<FColor>{FColor(255, 150, 75, 255), FColor(0, 0, 0, 0), FColor(0, 0, 0, 1), FColor(0, 0, 0, 0)}));

	UVessaUIPlayTween_Rotator* Rotator = NewObject<UVessaUIPlayTween_Rotator>(W.World);
	// The arguments are pitch, yaw and roll. Yaw goes from 350 to 10 by adding 20, so halfway it
	// is 360 and is not wrapped to 0. Roll to -180 is a tie between both directions and is taken
	// as +180, giving 90.
	Rotator->From = FRotator(0.0, 350.0, 0.0);
	Rotator->To = FRotator(170.0, 10.0, -180.0);
	Rotator->OnUpdateValue.AddTarget(L, TEXT("OnRotator"));
	Rotator->ApplyProgress(0.5f);
	ASSERT_EQ(L->Rotators.Num(), 1);
	EXPECT_DOUBLE_EQ(L->Rotators[0].Yaw, 360.0) << "forward by 20, not back by 340";
	EXPECT_DOUBLE_EQ(L->Rotators[0].Pitch, 85.0);
	EXPECT_DOUBLE_EQ(L->Rotators[0].Roll, 90.0) << "a half turn goes the positive way";

	UVessaUIPlayTween_Quaternion* Quat = NewObject<UVessaUIPlayTween_Quaternion>(W.World);
	Quat->OnUpdateValue.AddTarget(L, TEXT("OnQuat"));
	// Halfway the default range gives a turn of 45 degrees about Z: sin(22.5°) = 0.3827 in Z and
	// cos(22.5°) = 0.9239 in W.
	Quat->ApplyProgress(0.5f);
	// Two all-zero quaternions have no length to normalise by, so the result falls back to
	// identity.
	Quat->From = FQuat(0.0, 0.0, 0.0, 0.0);
	Quat->To = FQuat(0.0, 0.0, 0.0, 0.0);
	Quat->ApplyProgress(0.5f);
	ASSERT_EQ(L->Quats.Num(), 2);
	EXPECT_NEAR(L->Quats[0].X, 0.0, 1e-7);
	EXPECT_NEAR(L->Quats[0].Y, 0.0, 1e-7);
	EXPECT_NEAR(L->Quats[0].Z, 0.38268343, 1e-7);
	EXPECT_NEAR(L->Quats[0].W, 0.92387953, 1e-7);
	EXPECT_EQ(L->Quats[1], FQuat::Identity) << "a degenerate result";
}

TEST(VessaUIPlayTween, WithAManagerTheTweenerDrivesEveryEventInOrder)
{
	FPlayTweenTests_World W(true);
	UVessaUIPlayTween_Float* Tween = W.FloatTween(EVessaTweenLoop::Restart, 2, 0.1f);
	UPlayTweenTests_Listener* L = W.Listener;
	// Start and completion each have three kinds of handler. The journal below fixes their order:
	// the named target, then the native one, then the dynamic one.
	Tween->OnStart.AddTarget(L, TEXT("OnStarted"));
	Tween->OnStartNative.AddLambda([L]() { L->Journal.Add(TEXT("start native")); });
	Tween->OnStartBP.AddDynamic(L, &UPlayTweenTests_Listener::OnStartedBP);
	Tween->OnCompleteNative.AddLambda([L]() { L->Journal.Add(TEXT("complete native")); });
	Tween->OnCompleteBP.AddDynamic(L, &UPlayTweenTests_Listener::OnCompletedBP);
	TArray<int32> CycleCounts;
	Tween->OnCycleCompleteNative.AddLambda([&CycleCounts, Tween](int32 Cycles) {
		// The tweener's own counter must already be up to date when the event is sent.
		EXPECT_EQ(Cycles, Tween->GetTweener()->GetLoopCycleCount());
		CycleCounts.Add(Cycles);
	});
	Tween->Start();
	ASSERT_NE(Tween->GetTweener(), nullptr);
	// Two cycles of 0.1 s need about 8 frames of 0.025 s. The limit of 30 turns a tween that does
	// not finish into a failed check and not a hang.
	for (int32 Frame = 0; Frame < 30 && W.Completions() == 0; ++Frame) W.Frame(0.025f);

	EXPECT_EQ(L->Journal, (TArray<FString>{TEXT("start delegate"), TEXT("start native"), TEXT("start dynamic"), TEXT("complete delegate"),
		TEXT("complete native"), TEXT("complete dynamic")}));
	EXPECT_EQ(CycleCounts, (TArray<int32>{1, 2}));
	EXPECT_EQ(L->Cycles, (TArray<int32>{1, 2}));
	ASSERT_GE(L->Progress.Num(), 4);
	EXPECT_EQ(L->Progress.Num(), L->Floats.Num()) << "a value with every update";
	for (const float P : L->Progress)
	{
		EXPECT_GE(P, 0.0f);
		EXPECT_LE(P, 1.0f);
	}
	EXPECT_FLOAT_EQ(L->Floats.Last(), 1.0f);
}

TEST(VessaUIPlayTweenSequence, ACycleCanLeadIntoTheNextWhileAnEndlessTweenLoops)
{
	FPlayTweenTests_World W(true);
	UVessaUIPlayTweenSequenceComponent* Sequence = NewObject<UVessaUIPlayTweenSequenceComponent>(W.World);
	Sequence->bPlayNextWhenCycleComplete = true;
	// A count of -1 means this tween does not complete by itself, so only the cycle flag above can
	// move the sequence on.
	UVessaUIPlayTween_Float* Endless = W.FloatTween(EVessaTweenLoop::Restart, -1, 0.1f);
	UVessaUIPlayTween_Float* Second = NewObject<UVessaUIPlayTween_Float>(W.World);
	Second->Duration = 0.1f;
	int32 SecondStarts = 0;
	int32 EndlessCycles = 0;
	Second->OnStartNative.AddLambda([&SecondStarts]() { ++SecondStarts; });
	Endless->OnCycleCompleteNative.AddLambda([&EndlessCycles](int32) { ++EndlessCycles; });
	Sequence->PlayTweenArray = {nullptr, Endless, Second};
	int32 Done = 0;
	Sequence->OnCompleteNative.AddLambda([&Done]() { ++Done; });

	Sequence->Stop();
	EXPECT_FALSE(Sequence->IsPlaying()) << "stopping an idle sequence does nothing";
	Sequence->Play();
	ASSERT_TRUE(Sequence->IsPlaying());
	EXPECT_EQ(Sequence->GetCurrentIndex(), 1) << "the empty entry is skipped";
	// The tweener is remembered because a restart would create another one; the same pointer
	// afterwards shows that the second Play was ignored.
	UVessaTweener* First = Endless->GetTweener();
	Sequence->Play();
	EXPECT_EQ(Endless->GetTweener(), First) << "playing again while playing does nothing";

	// 40 frames of 0.025 s make one second, room for about ten cycles of 0.1 s, so the bound of 5
	// below leaves slack for frame rounding.
	for (int32 Frame = 0; Frame < 40; ++Frame) W.Frame(0.025f);
	EXPECT_EQ(SecondStarts, 1);
	EXPECT_GE(EndlessCycles, 5) << "the first keeps looping";
	// The sequence reports completion when its last tween ends, although the endless one was still
	// looping.
	EXPECT_EQ(Done, 1);
	EXPECT_FALSE(Sequence->IsPlaying());
}

TEST(VessaUIPlayTweenSequence, InstantTweensStopAtTheNestingGuard)
{
	FPlayTweenTests_World W(false);
	UVessaUIPlayTweenSequenceComponent* Sequence = NewObject<UVessaUIPlayTweenSequenceComponent>(W.World);
	// Without a manager each tween completes inside its own Start, and that completion starts the
	// next one deeper in the same call stack. The guard cuts this off after 32, which leaves the
	// index on the 33rd tween and the sequence still marked as playing.
	for (int32 i = 0; i < 40; ++i) Sequence->PlayTweenArray.Add(W.FloatTween());
	int32 Done = 0;
	Sequence->OnCompleteNative.AddLambda([&Done]() { ++Done; });
	Sequence->Play();
	EXPECT_EQ(W.Completions(), 32);
	EXPECT_TRUE(Sequence->IsPlaying());
	EXPECT_EQ(Sequence->GetCurrentIndex(), 32);
	EXPECT_EQ(Done, 0);

	// The guard is released: a sequence of three runs through.
	UVessaUIPlayTweenSequenceComponent* Short = NewObject<UVessaUIPlayTweenSequenceComponent>(W.World);
	for (int32 i = 0; i < 3; ++i) Short->PlayTweenArray.Add(W.FloatTween());
	Short->OnCompleteNative.AddLambda([&Done]() { ++Done; });
	Short->Play();
	// The counter is shared with the long sequence, which left it at 0, so this one completion
	// belongs to the short sequence.
	EXPECT_EQ(Done, 1);
	EXPECT_FALSE(Short->IsPlaying());
}

TEST(VessaUIPlayTweenComponent, AwakePlaysAndDestructionKillsTheTween)
{
	FPlayTweenTests_World W(true);
	UVessaWidget* Widget = NewObject<UVessaWidget>(W.World);
	UVessaUIPlayTweenComponent* Single = Widget->AddComponent<UVessaUIPlayTweenComponent>();
	Single->PlayTween = W.FloatTween(EVessaTweenLoop::Restart, -1, 0.1f);
	UVessaUIPlayTweenSequenceComponent* Sequence = Widget->AddComponent<UVessaUIPlayTweenSequenceComponent>();
	Sequence->PlayTweenArray = {W.FloatTween(EVessaTweenLoop::Restart, -1, 0.1f)};
	// Registration wakes the components, and they play at that moment, so their tweens have to be
	// assigned before this line.
	UVessaWidget::RegisterHierarchy(Widget);
	UVessaTweener* SingleTweener = Single->PlayTween->GetTweener();
	UVessaTweener* SequenceTweener = Sequence->PlayTweenArray[0]->GetTweener();
	ASSERT_NE(SingleTweener, nullptr) << "played on awake";
	ASSERT_NE(SequenceTweener, nullptr);
	EXPECT_TRUE(Sequence->IsPlaying());
	W.Frame(0.05f);
	EXPECT_TRUE(UVessaTweenBPLibrary::IsTweening(W.World, SingleTweener));

	Widget->DestroyWidget();
	// The count is taken after the destruction, so a growing number could only come from a tween
	// that is still stepped in the next frame.
	const int32 Values = W.Listener->Floats.Num();
	W.Frame(0.05f);
	EXPECT_EQ(W.Listener->Floats.Num(), Values) << "no step after destruction";
	EXPECT_FALSE(UVessaTweenBPLibrary::IsTweening(W.World, SingleTweener));
	EXPECT_FALSE(UVessaTweenBPLibrary::IsTweening(W.World, SequenceTweener));
	EXPECT_FALSE(Sequence->IsPlaying());
	EXPECT_EQ(W.Completions(), 0) << "killed without completion";
}
