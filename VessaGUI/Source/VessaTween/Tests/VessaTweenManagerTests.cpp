/*
 * Drives the manager through whole engine frames and manual ticks, and checks which tweens
 * advance, by how much, and when they leave its list. Frame() lets the world's helper tick the
 * world-driven types in turn, while ManualTick reaches the Manual ones directly; elapsedTime then
 * shows what a tween received. A kill flags a tween and a later tick drops it, so a test runs
 * another frame before it expects the list to be shorter. Extra game instances, and the worlds
 * made for them, are torn down by the test that made them.
 */
#include "HAL/IConsoleManager.h"
#include "UObject/StrongObjectPtr.h"
#include "VessaTweenTestFixture.h"
#include "VessaTweenTickHelper.h"

#include <functional>
#include <optional>

namespace
{
class VessaTweenManager : public FTweenWorldTest
{
protected:
	// Tests read elapsedTime from these tweeners; a duration of 10 s keeps one from completing
	// while it is watched.
	UVessaTweenerVirtual* MakeVirtual(float Duration, EVessaTweenTickType Type = EVessaTweenTickType::DuringPhysics)
	{
		UVessaTweenerVirtual* T = UVessaTweenBPLibrary::CreateVirtualTweener(Target, Duration);
		T->SetTickType(Type);
		return T;
	}
	// The console variable outlives the test, so a caller has to set it back; "0" lifts the limit.
	void SetMaxStep(const TCHAR* Value) { IConsoleManager::Get().FindConsoleVariable(TEXT("VessaTween.MaxStepSeconds"))->Set(Value); }
};
}

TEST_F(VessaTweenManager, EveryGameInstanceHasOneAndEveryGameWorldAHelperWithItsComponentsInOrder)
{
	ASSERT_NE(Manager, nullptr);
	EXPECT_EQ(UVessaTweenManager::GetVessaTweenInstance(Target), Manager);
	EXPECT_EQ(UVessaTweenManager::FindForObject(nullptr), nullptr);
	AVessaTweenTickHelperActor* Helper = nullptr;
	for (AActor* Actor : World->GetAllActors())
		if (AVessaTweenTickHelperActor* H = Cast<AVessaTweenTickHelperActor>(Actor)) Helper = H;
	ASSERT_NE(Helper, nullptr);
	EXPECT_EQ(Helper->Target.Get(), Manager);
	TArray<FString> Names;
	for (UActorComponent* Component : Helper->GetInstanceComponents()) Names.Add(Component->GetName());
	// DuringPhysics is the one world-driven tick type without a component of its own.
	EXPECT_EQ(Names, TArray<FString>({TEXT("PrePhysics"), TEXT("PostPhysics"), TEXT("PostUpdateWork")}));
	// Editor worlds get no helper.
	UWorld* Editor = UWorld::CreateWorld(EWorldType::Editor, false);
	EXPECT_EQ(Editor->GetSubsystem<UVessaTweenTickHelperWorldSubsystem>(), nullptr);
	Editor->DestroyWorld(false);
}

TEST_F(VessaTweenManager, TheStepLimitCapsWorldTicksButNotManualOnes)
{
	UVessaTweenerVirtual* Ticked = MakeVirtual(10.0f);
	UVessaTweenerVirtual* Late = MakeVirtual(10.0f, EVessaTweenTickType::PostUpdateWork);
	UVessaTweenerVirtual* Manual = MakeVirtual(10.0f, EVessaTweenTickType::Manual);
	SetMaxStep(TEXT("0.05"));
	Frame(0.2f);
	Manager->ManualTick(0.2f);
	// Lifted before the next frame, which therefore adds its full 0.2 to the 0.05 already there.
	SetMaxStep(TEXT("0"));
	EXPECT_FLOAT_EQ(Ticked->elapsedTime, 0.05f);
	EXPECT_FLOAT_EQ(Late->elapsedTime, 0.05f);
	EXPECT_FLOAT_EQ(Manual->elapsedTime, 0.2f);
	Frame(0.2f);
	EXPECT_FLOAT_EQ(Ticked->elapsedTime, 0.25f);
	// Manual tweens are never stepped by the helpers, but a killed one is still dropped by them.
	EXPECT_FLOAT_EQ(Manual->elapsedTime, 0.2f);
	Manual->Kill(false);
	Frame(0.1f);
	EXPECT_FALSE(Manager->tweenerList.Contains(Manual));
}

TEST_F(VessaTweenManager, TwoGameWorldsOfOneInstanceAdvanceEachTypeOnceAFrame)
{
	UWorld* Second = AddWorld();
	ASSERT_NE(Second, nullptr);
	UVessaTweenerVirtual* Types[] = {MakeVirtual(10.0f, EVessaTweenTickType::PrePhysics), MakeVirtual(10.0f), MakeVirtual(10.0f, EVessaTweenTickType::PostPhysics),
		MakeVirtual(10.0f, EVessaTweenTickType::PostUpdateWork)};
	// The helpers of both worlds serve one manager; if each of them advanced a type, two frames
	// would give 0.4 instead of 0.2.
	Frame(0.1f);
	Frame(0.1f);
	for (UVessaTweenerVirtual* T : Types) EXPECT_FLOAT_EQ(T->elapsedTime, 0.2f) << static_cast<int>(T->tickType);
}

TEST_F(VessaTweenManager, APauseHoldsTweensThatFollowItAndDilationScalesThem)
{
	UVessaTweenerVirtual* Held = MakeVirtual(10.0f);
	UVessaTweenerVirtual* Free = MakeVirtual(10.0f);
	Free->SetAffectByGamePause(false);
	UVessaTweenerVirtual* Real = MakeVirtual(10.0f);
	// Held stops with the pause, Free gets 0.2 * 0.5 = 0.1, and Real ignores both and gets the
	// whole 0.2.
	Real->SetAffectByGamePause(false)->SetAffectByTimeDilation(false);
	World->SetPaused(true);
	World->SetTimeDilation(0.5f);
	Frame(0.2f);
	EXPECT_EQ(Held->elapsedTime, 0.0f);
	EXPECT_FLOAT_EQ(Free->elapsedTime, 0.1f);
	EXPECT_FLOAT_EQ(Real->elapsedTime, 0.2f);
	// Game time stood still meanwhile.
	EXPECT_EQ(World->GetTimeSeconds(), 0.0);
	World->SetPaused(false);
	// Dilation is still 0.5, so this frame gives 0.1; nothing of the paused frame is made up.
	Frame(0.2f);
	EXPECT_FLOAT_EQ(Held->elapsedTime, 0.1f);
}

TEST_F(VessaTweenManager, DisabledTickingStopsManualTicksTooAndResumesWhereItWas)
{
	UVessaTweenerVirtual* Manual = MakeVirtual(10.0f, EVessaTweenTickType::Manual);
	UVessaTweenerVirtual* Ticked = MakeVirtual(10.0f);
	Manager->ManualTick(0.1f);
	// Time offered while ticking is off is lost, not saved: three manual ticks of 0.1 leave Manual
	// at 0.2.
	Manager->DisableTick();
	Manager->ManualTick(0.1f);
	Frame(0.1f);
	EXPECT_FLOAT_EQ(Manual->elapsedTime, 0.1f);
	EXPECT_EQ(Ticked->elapsedTime, 0.0f);
	Manager->EnableTick();
	Manager->ManualTick(0.1f);
	Frame(0.1f);
	EXPECT_FLOAT_EQ(Manual->elapsedTime, 0.2f);
	EXPECT_FLOAT_EQ(Ticked->elapsedTime, 0.1f);
}

TEST_F(VessaTweenManager, CallbacksDuringATickMakeKillAndReviveTweenersSafely)
{
	// A tweener made in a completion callback waits for the next tick of its type, and that
	// tick may come later in the same frame.
	UVessaTweenerVirtual* Maker = MakeVirtual(0.0f);
	UVessaTweenerVirtual* Made = nullptr;
	UVessaTweenerVirtual* MadeLate = nullptr;
	// With a duration of 0 Maker completes on its first step, so this runs inside the
	// DuringPhysics tick and adds to the list that tick is working through.
	Maker->onCompleteDelegate.AddLambda([&]() {
		Made = MakeVirtual(10.0f);
		MadeLate = MakeVirtual(10.0f, EVessaTweenTickType::PostUpdateWork);
	});
	// A kill from an earlier tweener's callback: the later one is not stepped and goes this tick.
	UVessaTweenerVirtual* Victim = MakeVirtual(10.0f);
	// Victim was made after Maker and is stepped after it, so the kill arrives before its first
	// step.
	Maker->onCompleteDelegate.AddLambda([&]() { Victim->Kill(false); });
	// A restart of a tweener noted for dropping earlier in the same tick keeps it.
	UVessaTweenerVirtual* Reviver = MakeVirtual(10.0f);
	// Reviver is stepped after Maker in the same tick, when Maker has already completed and, with
	// autoKill on, is due to be dropped.
	Reviver->onUpdateDelegate.AddLambda([&](float) {
		if (Maker->killed || Maker->started) Maker->Restart();
	});
	Frame(0.1f);
	ASSERT_NE(Made, nullptr);
	// Made has the tick type already under way and gets nothing this frame; the PostUpdateWork
	// tick is still to come, so MadeLate gets the full 0.1.
	EXPECT_EQ(Made->elapsedTime, 0.0f);
	EXPECT_FLOAT_EQ(MadeLate->elapsedTime, 0.1f);
	EXPECT_EQ(Victim->elapsedTime, 0.0f);
	EXPECT_FALSE(Manager->tweenerList.Contains(Victim));
	EXPECT_TRUE(Manager->tweenerList.Contains(Maker));
	// Restart leaves Maker waiting for its next step: listed, but not started.
	EXPECT_FALSE(Maker->started);
}

TEST_F(VessaTweenManager, KillAllTweensOnTargetEndsTweensMadeWithOrInsideTheTarget)
{
	// Target is the outer of Inner, while Elsewhere sits directly in the world; this chain of
	// outers decides which tweens are ended.
	UVessaTweenTestTarget* Inner = NewObject<UVessaTweenTestTarget>(Target);
	UVessaTweenTestTarget* Elsewhere = NewObject<UVessaTweenTestTarget>(World);
	UVessaTweener* OnTarget = UVessaTweenBPLibrary::CreateVirtualTweener(Target, 1.0f);
	UVessaTweener* OnInner = UVessaTweenBPLibrary::CreateVirtualTweener(Inner, 1.0f);
	UVessaTweener* OnOther = UVessaTweenBPLibrary::CreateVirtualTweener(Elsewhere, 1.0f);
	// Animating the target with another context does not make it the target's tween.
	float Value = 0.0f;
	UVessaTweener* AnimatesTarget = UVessaTweenBPLibrary::FloatTo(Elsewhere, FVessaTweenFloatGetterFunction(),
		FVessaTweenFloatSetterFunction::CreateWeakLambda(Target, [&Value](float V) { Value = V; }), 1.0f, 1.0f);
	bool bCompleted = false;
	OnInner->onCompleteDelegate.AddLambda([&bCompleted]() { bCompleted = true; });
	// The last argument asks for completion as part of the kill, which is why the callback on
	// OnInner runs.
	UVessaTweenBPLibrary::KillAllTweensOnTarget(Target, Target, true);
	EXPECT_TRUE(OnTarget->killed);
	EXPECT_TRUE(OnInner->killed);
	EXPECT_TRUE(bCompleted);
	EXPECT_FALSE(OnOther->killed);
	EXPECT_FALSE(AnimatesTarget->killed);
	EXPECT_TRUE(UVessaTweenBPLibrary::IsTweening(Target, OnTarget)); // listed until the next tick
	// A null target matches every tween the context's manager still holds.
	UVessaTweenManager::KillAllTweensOnTarget(Target, nullptr, false);
	EXPECT_TRUE(OnOther->killed && AnimatesTarget->killed);
	Frame();
	EXPECT_EQ(Manager->tweenerList.Num(), 0);
	EXPECT_FALSE(UVessaTweenBPLibrary::IsTweening(Target, OnTarget));
	EXPECT_FALSE(UVessaTweenBPLibrary::IsTweening(Target, nullptr));
}

TEST_F(VessaTweenManager, WithoutAGameInstanceNothingIsMade)
{
	// Without a game instance there is no manager to own a tween, so the creating functions return
	// null and leave the existing manager's list alone.
	UWorld* Lonely = UWorld::CreateWorld(EWorldType::Game, false);
	UObject* Context = NewObject<UVessaTweenTestTarget>(Lonely);
	const int32 Before = Manager->tweenerList.Num();
	EXPECT_EQ(UVessaTweenBPLibrary::CreateVirtualTweener(Context, 1.0f), nullptr);
	EXPECT_EQ(UVessaTweenBPLibrary::DelayFrameCall(Context, 1, FVessaTweenSimpleDynamicDelegate()), nullptr);
	EXPECT_EQ(UVessaTweenBPLibrary::FloatTo(nullptr, FVessaTweenFloatSetterDynamic(), 0.0f, 1.0f, 1.0f), nullptr);
	EXPECT_EQ(Manager->tweenerList.Num(), Before);
	Lonely->DestroyWorld(false);
}

TEST_F(VessaTweenManager, QueriesAnswerOnlyForTheContextsOwnManager)
{
	UGameInstance* OtherInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
	// Rooted because only a raw pointer refers to it here, and a collection could otherwise take
	// it; undone at the end of the test.
	OtherInstance->AddToRoot();
	OtherInstance->Init();
	UWorld* OtherWorld = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, OtherInstance);
	UObject* OtherContext = NewObject<UVessaTweenTestTarget>(OtherWorld);
	UVessaTweener* Theirs = UVessaTweenBPLibrary::CreateVirtualTweener(OtherContext, 1.0f);
	UVessaTweener* Ours = UVessaTweenBPLibrary::CreateVirtualTweener(Target, 1.0f);
	EXPECT_FALSE(UVessaTweenBPLibrary::IsTweening(Target, Theirs));
	EXPECT_TRUE(UVessaTweenBPLibrary::IsTweening(OtherContext, Theirs));
	// A tween that belongs to another manager is ignored rather than killed.
	UVessaTweenBPLibrary::KillIfIsTweening(Target, Theirs, false);
	EXPECT_FALSE(Theirs->killed);

	// Nulls are skipped and a duplicate is killed once.
	int32 Kills = 0;
	Ours->onKillDelegate.AddLambda([&Kills]() { ++Kills; });
	// The second Ours finds the tween already killed, so the kill delegate fires once; Theirs is
	// passed over as foreign.
	UVessaTweenBPLibrary::ArrayKillIfIsTweening(Target, {nullptr, Ours, Ours, Theirs}, false);
	EXPECT_EQ(Kills, 1);
	EXPECT_FALSE(Theirs->killed);

	Ours->MarkAsGarbage();
	// The mark alone changes the answer, with no tick in between to drop the tween from the list.
	EXPECT_FALSE(UVessaTweenBPLibrary::IsTweening(Target, Ours));
	OtherWorld->DestroyWorld(false);
	OtherInstance->Shutdown();
	OtherInstance->RemoveFromRoot();
}

TEST_F(VessaTweenManager, AHelperWhoseWorldPlaysBeforeTheManagerExistsBindsWhenItIsMade)
{
	UGameInstance* Late = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
	Late->AddToRoot();
	UWorld* LateWorld = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, Late);
	// Play begins before Init, so the helper is spawned with no manager to bind to and has no tick
	// components yet.
	LateWorld->BeginPlay();
	AVessaTweenTickHelperActor* Helper = nullptr;
	for (AActor* Actor : LateWorld->GetAllActors())
		if (AVessaTweenTickHelperActor* H = Cast<AVessaTweenTickHelperActor>(Actor)) Helper = H;
	ASSERT_NE(Helper, nullptr);
	EXPECT_EQ(Helper->GetInstanceComponents().Num(), 0);
	Late->Init(); // makes the manager, which announces itself
	EXPECT_EQ(Helper->Target.Get(), UVessaTweenManager::FindForGameInstance(Late));
	// Binding to the manager is what creates the three components.
	EXPECT_EQ(Helper->GetInstanceComponents().Num(), 3);
	LateWorld->DestroyWorld(false);
	Late->Shutdown();
	Late->RemoveFromRoot();
}

TEST_F(VessaTweenManager, ATweenOrOuterThatGoesAfterSteadyFramesStepsNoMore)
{
	// Frames in which nothing was marked, freed or moved let a tick skip each tween's checks of
	// itself and its outer; whatever ends a tween or its outer between frames, or from a callback
	// of an earlier tick type in the same frame, must still stop it at once.
	struct FGoneCase
	{
		const char* Name;
		// Between frames, or from the update of a tween listed earlier, of this tick type.
		std::optional<EVessaTweenTickType> FromCallbackOf;
		std::function<void(UVessaTweener* Victim, UObject* VictimOuter, UObject* MarkedBefore)> Do;
		// False only where the change is undone before the next tick could see it.
		bool bStops;
	};
	const FGoneCase Cases[] = {
		{"the tweener marked as garbage", std::nullopt, [](UVessaTweener* V, UObject*, UObject*) { V->MarkAsGarbage(); }, true},
		{"its outer marked as garbage", std::nullopt, [](UVessaTweener*, UObject* O, UObject*) { O->MarkAsGarbage(); }, true},
		{"its outer marked and collected", std::nullopt,
			[](UVessaTweener*, UObject* O, UObject*) {
				O->MarkAsGarbage();
				// The outer may be freed before the next tick, so the tween has to stop even when
				// there is no marked object left to look at.
				CollectGarbage();
			},
			true},
		{"the tweener moved under an outer marked earlier", std::nullopt, [](UVessaTweener* V, UObject*, UObject* Marked) { V->Rename(nullptr, Marked); }, true},
		{"the tweener marked and cleared again", std::nullopt,
			[](UVessaTweener* V, UObject*, UObject*) {
				V->MarkAsGarbage();
				V->ClearGarbage();
			},
			false},
		{"its outer marked by an earlier tick type's tween", EVessaTweenTickType::PrePhysics, [](UVessaTweener*, UObject* O, UObject*) { O->MarkAsGarbage(); }, true},
		{"its outer marked by an earlier tween of its tick type", EVessaTweenTickType::DuringPhysics,
			[](UVessaTweener*, UObject* O, UObject*) { O->MarkAsGarbage(); }, true},
		{"the tweener moved by an earlier tween of its tick type", EVessaTweenTickType::DuringPhysics,
			[](UVessaTweener* V, UObject*, UObject* Marked) { V->Rename(nullptr, Marked); }, true},
	};
	for (const FGoneCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Held, so that a collection leaves the bystanders' outer be.
		TStrongObjectPtr<UVessaTweenTestTarget> Kept(NewObject<UVessaTweenTestTarget>(World));
		UVessaTweenTestTarget* VictimOuter = NewObject<UVessaTweenTestTarget>(World);
		// Marked before the steady frames begin.
		UVessaTweenTestTarget* Elsewhere = NewObject<UVessaTweenTestTarget>(World);
		// Marking it this early leaves the rename as the only change after the steady frames, so
		// the move itself has to be noticed.
		Elsewhere->MarkAsGarbage();
		int32 Early = 0, Victim = 0, Bystander = 0;
		// The counter is captured by reference, so a tween holding this setter has to be gone
		// before the loop iteration ends.
		const auto Counting = [](int32& Count) { return FVessaTweenFloatSetterFunction::CreateLambda([&Count](float) { ++Count; }); };
		// Made first, so that within one tick type it is stepped before V; B shares its outer and
		// comes after V, which shows that dropping V costs its neighbours no step.
		UVessaTweenerFloat* E = UVessaTweenBPLibrary::FloatTo(Kept.Get(), FVessaTweenFloatGetterFunction(), Counting(Early), 1.0f, 10.0f);
		UVessaTweenerFloat* V = UVessaTweenBPLibrary::FloatTo(VictimOuter, FVessaTweenFloatGetterFunction(), Counting(Victim), 1.0f, 10.0f);
		UVessaTweenerFloat* B = UVessaTweenBPLibrary::FloatTo(Kept.Get(), FVessaTweenFloatGetterFunction(), Counting(Bystander), 1.0f, 10.0f);
		ASSERT_TRUE(E && V && B);
		E->SetTickType(Case.FromCallbackOf.value_or(EVessaTweenTickType::PrePhysics));
		bool bArmed = false;
		E->onUpdateDelegate.AddLambda([&](float) {
			if (bArmed) Case.Do(V, VictimOuter, Elsewhere);
			// Disarmed after one run, so the change happens once, in the fourth frame and before
			// V's step.
			bArmed = false;
		});
		for (int32 F = 0; F < 3; ++F) Frame(0.1f);
		ASSERT_EQ(Victim, 3);
		if (Case.FromCallbackOf)
			bArmed = true;
		else
			Case.Do(V, VictimOuter, Elsewhere);
		Frame(0.1f);
		Frame(0.1f);
		// The change precedes V's fourth step, so a stopped tween stays at 3; one that goes on
		// gets both later frames and reaches 5.
		EXPECT_EQ(Victim, Case.bStops ? 3 : 5);
		EXPECT_EQ(Manager->tweenerList.Contains(V), !Case.bStops);
		EXPECT_EQ(Bystander, 5);
		EXPECT_EQ(Early, 5);
		// Contains only compares pointers, so a tweener that has left the list is not read. The
		// others are killed and dropped by the last frame, before the counters they write to go
		// out of scope.
		for (UVessaTweener* T : {static_cast<UVessaTweener*>(E), static_cast<UVessaTweener*>(V), static_cast<UVessaTweener*>(B)})
			if (Manager->tweenerList.Contains(T)) T->Kill(false);
		Frame(0.1f);
	}
}
