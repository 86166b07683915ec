// The element's life on a real canvas: its registry entry, its simulation components, their
// stepping in either mode, and the bursts.
#include "Components/SceneComponent.h"
#include "Core/VessaWidgetTypeRegistry.h"
#include "Engine/EngineTypes.h"
#include "NiagaraSpriteRendererProperties.h"
#include "VessaNiagaraSimulationComponent.h"
#include "VessaNiagaraTestWorld.h"

#include <gtest/gtest.h>

using namespace VessaNiagaraTests;

// Listens to OnBurstFinished in the tests below. It keeps the ids in the order they are announced,
// and with Element set it also calls back into that element from inside the broadcast, which is
// the re-entrant case AFinishedBurstsHandlerMaySetANewSystem checks.
class UBurstListener : public UObject
{
	UCLASS_BODY(UBurstListener, UObject, VessaGUINiagaraTests)

public:
	UFUNCTION(HandleFinished, FUNC_None, "BurstId")
	void HandleFinished(int32 BurstId)
	{
		Heard.Add(BurstId);
		// Runs while the element is still announcing finished bursts. On a second id the call
		// passes the system the element already has, and SetSystem then changes nothing.
		if (Element) Element->SetSystem(NextSystem);
	}
	// Order matters here: the tests compare the whole array, so {1, 0} and {0, 1} are different
	// results.
	TArray<int32> Heard;
	// When set, the first word of a finished burst gives the element NextSystem.
	UVessaNiagaraSystem* Element = nullptr;
	UNiagaraSystem* NextSystem = nullptr;
};

namespace
{
// Particles live 10 s, longer than the spans simulated here, so a system made from this still has
// live particles when a test looks at it.
const char* const Endless = R"("SpawnRate":50,"LifetimeMin":10,"LifetimeMax":10)";
// Ten particles at once that live 0.05 s; spawning ends after the first 0.02 s loop.
const char* const Short = R"("LoopCount":1,"LoopDuration":0.02,"Bursts":[{"Time":0,"Count":10}],"LifetimeMin":0.05,"LifetimeMax":0.05)";
}

// Looks the element up in the registry by type name, then checks a bare object that has neither a
// system nor a world, so the defaults and the clamping in the setters are seen without any
// component involved.
TEST(VessaNiagaraSystem, RegistersItsWidgetTypeAndStartsWithItsDefaults)
{
	const FVessaWidgetTypeEntry* Found = nullptr;
	for (const FVessaWidgetTypeEntry& E : FVessaWidgetTypeRegistry::GetEntries())
		if (E.TypeName == FName(TEXT("NiagaraSystem"))) Found = &E;
	ASSERT_NE(Found, nullptr);
	EXPECT_EQ(Found->Flags, 1);
	EXPECT_EQ(Found->Module, FName(TEXT("VessaGUINiagara")));
	EXPECT_TRUE(Found->Category.IsNone());
	// The factory hands back the class to create, not an instance of it.
	EXPECT_EQ(Found->Factory(), UVessaNiagaraSystem::StaticClass());

	UVessaNiagaraSystem* E = NewObject<UVessaNiagaraSystem>();
	EXPECT_TRUE(E->bAutoActivate);
	EXPECT_FLOAT_EQ(E->TimeDilation, 1.0f);
	EXPECT_TRUE(E->bTickWhenGamePaused);
	EXPECT_TRUE(E->bFlattenDepth);
	EXPECT_EQ(E->DefaultShading, EVessaNiagaraShading::BuiltIn);
	EXPECT_EQ(E->BlendMode, EVessaUIBlendMode::Additive);
	EXPECT_EQ(E->GetShaderKind(), 5);
	// The setter has a lower bound of 0.001, so zero is raised to it while 3 goes through
	// unchanged.
	E->SetPixelsPerUnit(0.0f);
	EXPECT_FLOAT_EQ(E->PixelsPerUnit, 0.001f);
	E->SetPixelsPerUnit(3.0f);
	EXPECT_FLOAT_EQ(E->PixelsPerUnit, 3.0f);
	// Negative dilation is clamped to zero: time can stand still but not run backwards.
	E->SetTimeDilation(-2.0f);
	EXPECT_FLOAT_EQ(E->GetTimeDilation(), 0.0f);
	// -1 is the answer for a burst that could not be started. Real ids begin at 0, so callers must
	// not treat 0 as failure.
	EXPECT_EQ(E->BurstAt(FVector2D::ZeroVector), -1) << "no system, no world";
}

// The same system is used in two worlds. In a game world the component ticks itself and carries
// the pause and dilation settings; in an editor world its tick is off and the element does the
// stepping.
TEST(VessaNiagaraSystem, SimulationComponentIsConfiguredForTheMode)
{
	FContent Content;
	UNiagaraSystem* System = Content.Load("Configured", Endless, {Sprite});
	{
		FElementWorld W;
		// These values are set before SetSystem creates the component, so the checks below show
		// that creation itself passes them on.
		UVessaNiagaraSystem* E = W.AddElement(System, [](UVessaNiagaraSystem& S) {
			S.RandomSeedOffset = 7;
			S.TimeDilation = 0.5f;
			S.bTickWhenGamePaused = false;
		});
		UNiagaraComponent* C = E->GetNiagaraComponent();
		ASSERT_NE(C, nullptr);
		EXPECT_TRUE(C->IsA<UVessaNiagaraSimulationComponent>());
		// Without a scene proxy the world's own renderer has nothing to draw for this component;
		// its particles appear through the canvas instead.
		EXPECT_EQ(C->CreateSceneProxy(), nullptr);
		// The three flags keep the component out of saved packages, duplicated objects and text
		// export, since the element makes it anew from its system.
		EXPECT_TRUE(C->HasAnyFlags(RF_Transient) && C->HasAnyFlags(RF_DuplicateTransient) && C->HasAnyFlags(RF_TextExportTransient));
		EXPECT_EQ(C->GetAsset(), System);
		EXPECT_EQ(C->GetRandomSeedOffset(), 7);
		EXPECT_TRUE(C->GetForceSolo());
		EXPECT_FALSE(C->GetAllowScalability());
		EXPECT_TRUE(C->IsRegistered());
		// The element's world placement holds even under a parent that moves.
		const FTransform Placed = C->GetComponentTransform();
		// The carrier is turned, scaled by 3 and, after the attachment, moved from X 500 to X 900.
		// An ordinary attached component would follow that move; this one has to stay within 1e-3
		// of where it was.
		USceneComponent* Carrier = NewObject<USceneComponent>();
		Carrier->SetWorldTransform(FTransform(FRotator(0, 30, 0).Quaternion(), FVector(500, 0, 0), FVector(3, 3, 3)));
		C->AttachToComponent(Carrier, FAttachmentTransformRules::KeepWorldTransform);
		Carrier->SetWorldLocation(FVector(900, 40, 0));
		EXPECT_TRUE(C->GetComponentTransform().Equals(Placed, 1e-3));
		C->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
		EXPECT_TRUE(E->IsSelfTicking());
		EXPECT_TRUE(C->IsComponentTickEnabled());
		// Mirrors bTickWhenGamePaused, which was switched off above; the element's default is
		// true.
		EXPECT_FALSE(C->PrimaryComponentTick.bTickEvenWhenPaused);
		EXPECT_FLOAT_EQ(C->GetCustomTimeDilation(), 0.5f);
		EXPECT_TRUE(E->IsActive()) << "auto-activated";
		// The world's tick simulates it on the task graph; the paint waits for that work.
		W.Frame(0.1f);
		W.Frame(0.1f);
		// A wait count above zero shows that the element had to wait for simulation work started
		// by the world's tick. The step count is given only a lower bound.
		EXPECT_GT(C->GetSystemInstance()->GetWaitCount(), 0);
		EXPECT_GE(FElementWorld::Steps(C), 1);
	}
	{
		FElementWorld W(EWorldType::Editor);
		UVessaNiagaraSystem* E = W.AddElement(System, [](UVessaNiagaraSystem& S) { S.TimeDilation = 0.5f; });
		UNiagaraComponent* C = E->GetNiagaraComponent();
		ASSERT_NE(C, nullptr);
		EXPECT_FALSE(E->IsSelfTicking()) << "outside a game world the element steps";
		EXPECT_FALSE(C->IsComponentTickEnabled());
		// The element still has a dilation of 0.5 here, but the component stays at 1 because it
		// does not tick on its own.
		EXPECT_FLOAT_EQ(C->GetCustomTimeDilation(), 1.0f);
	}
}

// With a fixed step the element collects frame time in an accumulator and spends it in whole
// steps. The table covers a frame over the cap, one with a remainder, and one whose step count
// overflows an int32.
TEST(VessaNiagaraSystem, FixedStepsRunAtMostEightPerFrameAndCarryTheRest)
{
	FContent Content;
	UNiagaraSystem* System = Content.Load("Fixed", Endless, {Sprite});
	struct FCase
	{
		float Frame;
		float Step;
		int32 Steps;
		// What the accumulator should hold after the frame. When the cap cuts steps off, at most
		// one step is kept: 0.1 s by 0.01 s would be ten steps, eight run, and 0.01 s rather than
		// 0.02 s is carried. A frame of 0.025 s runs two and carries 0.005 s.
		float Carried;
	};
	// A step so small that a second holds more of them than an int32 counts still runs eight.
	for (const FCase& Case : {FCase{0.1f, 0.01f, 8, 0.01f}, FCase{0.025f, 0.01f, 2, 0.005f}, FCase{1.0f, 1e-10f, 8, 1e-10f}})
	{
		FElementWorld W;
		UVessaNiagaraSystem* E = W.AddElement(System, [&Case](UVessaNiagaraSystem& S) { S.FixedTimeStep = Case.Step; });
		UNiagaraComponent* C = E->GetNiagaraComponent();
		ASSERT_TRUE(E->IsActive());
		EXPECT_FALSE(C->IsComponentTickEnabled());
		// Counted as a difference, so steps already taken during activation do not matter.
		const int32 Before = FElementWorld::Steps(C);
		// Done by hand instead of through W.Frame, which would also send the end-of-frame updates.
		// The counter has to move first, because StepSimulation runs once per frame number, and
		// the world's tick supplies the frame's time.
		++GFrameCounter;
		W.World->Tick(LEVELTICK_All, Case.Frame);
		E->StepSimulation();
		E->StepSimulation(); // once per frame
		EXPECT_EQ(FElementWorld::Steps(C) - Before, Case.Steps) << "frame " << Case.Frame;
		EXPECT_NEAR(E->GetFixedStepAccumulator(), Case.Carried, 1e-5f) << "frame " << Case.Frame;
	}
}

// Advance simulates a span at once, outside the frame loop. The step count is the span divided by
// the step, rounded down, but at least one and at most 10000; a zero span or a zero step runs
// nothing.
TEST(VessaNiagaraSystem, AdvanceRunsWholeStepsEvenForAPausedComponent)
{
	FContent Content;
	UNiagaraSystem* System = Content.Load("Advance", Endless, {Sprite});
	FElementWorld W;
	UVessaNiagaraSystem* E = W.AddElement(System);
	UNiagaraComponent* C = E->GetNiagaraComponent();
	struct FCase
	{
		float Seconds;
		float Step;
		int32 Steps;
	};
	// A span of more steps than an int32 holds runs the capped number, not one or none.
	for (const FCase& Case : {FCase{1.0f, 0.3f, 3}, FCase{0.0001f, 1.0f, 1}, FCase{1.0f, 0.0f, 0}, FCase{0.0f, 0.1f, 0}, FCase{1000.0f, 1e-7f, 10000}})
	{
		const int32 Before = FElementWorld::Steps(C);
		E->Advance(Case.Seconds, Case.Step);
		EXPECT_EQ(FElementWorld::Steps(C) - Before, Case.Steps) << Case.Seconds << " s by " << Case.Step;
	}
	// A pause holds back normal ticking but not an explicit Advance: five steps run, and the
	// component must still be paused afterwards.
	C->SetPaused(true);
	const int32 Before = FElementWorld::Steps(C);
	E->Advance(0.5f, 0.1f);
	EXPECT_EQ(FElementWorld::Steps(C) - Before, 5);
	EXPECT_TRUE(C->IsPaused());
}

// Warmup runs inside activation, before any frame has passed. With no fixed step set it uses
// thirtieths of a second, so 2 s make 2 x 30 = 60 steps.
TEST(VessaNiagaraSystem, WarmupSimulatesAtActivationInThirtiethsWithoutAFixedStep)
{
	FContent Content;
	UNiagaraSystem* System = Content.Load("Warmup", Endless, {Sprite});
	FElementWorld W;
	UVessaNiagaraSystem* E = W.AddElement(System, [](UVessaNiagaraSystem& S) { S.WarmupTime = 2.0f; });
	EXPECT_EQ(FElementWorld::Steps(E->GetNiagaraComponent()), 60);
	// A second activation with reset warms up again. The total step count is not set back by the
	// reset, hence 60 + 60 = 120.
	E->Activate(true);
	EXPECT_EQ(FElementWorld::Steps(E->GetNiagaraComponent()), 120);
}

TEST(VessaNiagaraSystem, PauseAndDilationReachTheComponentsOnlyWhenTheyTick)
{
	FContent Content;
	UNiagaraSystem* System = Content.Load("Pause", Endless, {Sprite});
	FElementWorld W;
	UVessaNiagaraSystem* E = W.AddElement(System);
	// The burst has to exist before the setters run, since the test is about them reaching
	// components that are already there, bursts as well as the main one.
	const int32 Burst = E->BurstAt(FVector2D(10.0, 0.0));
	ASSERT_EQ(Burst, 0);
	E->SetPaused(true);
	E->SetTimeDilation(3.0f);
	EXPECT_TRUE(E->GetNiagaraComponent()->IsPaused());
	EXPECT_TRUE(E->BurstComponents[0]->IsPaused());
	EXPECT_FLOAT_EQ(E->BurstComponents[0]->GetCustomTimeDilation(), 3.0f);

	// Second case: with a fixed step the components do not tick themselves, so the pause is kept
	// on the element alone.
	FElementWorld Stepped;
	UVessaNiagaraSystem* S = Stepped.AddElement(System, [](UVessaNiagaraSystem& X) { X.FixedTimeStep = 0.01f; });
	S->SetPaused(true);
	EXPECT_TRUE(S->IsPaused());
	EXPECT_FALSE(S->GetNiagaraComponent()->IsPaused()) << "the element holds the steps back itself";
	const int32 Before = FElementWorld::Steps(S->GetNiagaraComponent());
	++GFrameCounter;
	// Unpaused, 0.05 s by 0.01 s would give about five steps; paused, the count must not move.
	Stepped.World->Tick(LEVELTICK_All, 0.05f);
	S->StepSimulation();
	EXPECT_EQ(FElementWorld::Steps(S->GetNiagaraComponent()), Before);
}

// Follows bursts from their ids to their removal. A burst has to be both complete and old enough,
// its age being counted in UpdateBursts calls, before it leaves and its id is announced.
TEST(VessaNiagaraSystem, BurstsGetFreshIdsAndLeaveOnceFinishedWithTheirId)
{
	FContent Content;
	UNiagaraSystem* System = Content.Load("Bursts", Short, {Sprite});
	FElementWorld W;
	// With auto-activation off the main component is not started, so the two bursts are the
	// effects being run.
	UVessaNiagaraSystem* E = W.AddElement(System, [](UVessaNiagaraSystem& S) { S.bAutoActivate = false; });
	UBurstListener* Listener = NewObject<UBurstListener>();
	E->OnBurstFinished.AddDynamic(Listener, &UBurstListener::HandleFinished);
	EXPECT_EQ(E->BurstAt(FVector2D(0.0, 0.0)), 0);
	EXPECT_EQ(E->BurstAt(FVector2D(5.0, 0.0)), 1);
	ASSERT_EQ(E->GetBursts().Num(), 2);
	EXPECT_TRUE(E->GetBursts()[0].bActivated);
	EXPECT_EQ(E->BurstComponents.Num(), 2);
	// Both finish within 0.1 s; they leave at the first paint from age 3 on.
	E->Advance(0.1f, 0.01f);
	EXPECT_TRUE(E->BurstComponents[0]->IsComplete());
	E->UpdateBursts();
	E->UpdateBursts();
	EXPECT_EQ(E->GetBursts().Num(), 2) << "younger than three paints";
	E->UpdateBursts();
	EXPECT_EQ(E->GetBursts().Num(), 0);
	EXPECT_EQ(E->BurstComponents.Num(), 0);
	EXPECT_EQ(Listener->Heard, (TArray<int32>{1, 0})) << "visited from last to first";
	// The list is empty again, but the id counter goes on from where it was, so a listener can't
	// mistake a new burst for an old one.
	EXPECT_EQ(E->BurstAt(FVector2D(0.0, 0.0)), 2) << "ids are never reused";
}

// SetSystem drops all bursts without announcing them. If ids were broadcast during the walk over
// the list, the handler's call would empty that list under the loop and burst 0 would go unheard.
TEST(VessaNiagaraSystem, AFinishedBurstsHandlerMaySetANewSystem)
{
	FContent Content;
	UNiagaraSystem* System = Content.Load("Handled", Short, {Sprite});
	UNiagaraSystem* Next = Content.Load("HandledNext", Endless, {Sprite});
	FElementWorld W;
	UVessaNiagaraSystem* E = W.AddElement(System, [](UVessaNiagaraSystem& S) { S.bAutoActivate = false; });
	UBurstListener* Listener = NewObject<UBurstListener>();
	Listener->Element = E;
	Listener->NextSystem = Next;
	E->OnBurstFinished.AddDynamic(Listener, &UBurstListener::HandleFinished);
	ASSERT_EQ(E->BurstAt(FVector2D(0.0, 0.0)), 0);
	ASSERT_EQ(E->BurstAt(FVector2D(5.0, 0.0)), 1);
	E->Advance(0.1f, 0.01f);
	// Three calls, because finished bursts stay until the third.
	for (int32 I = 0; I < 3; ++I) E->UpdateBursts();
	EXPECT_EQ(Listener->Heard, (TArray<int32>{1, 0})) << "both finished bursts are told, after the walk";
	EXPECT_TRUE(E->GetBursts().IsEmpty());
	EXPECT_TRUE(E->BurstComponents.IsEmpty());
	ASSERT_NE(E->GetNiagaraComponent(), nullptr);
	EXPECT_EQ(E->GetNiagaraComponent()->GetAsset(), Next);
}

// A burst whose system does not start would otherwise stay in the list for good, so its age in
// paints is limited: it survives 600 updates, and the 601st removes it and still reports its id as
// finished.
TEST(VessaNiagaraSystem, ABurstThatNeverActivatesLeavesAfterItsSixHundredthPaint)
{
	FContent Content;
	// The last argument is spliced into the emitter's handle and disables the system's one
	// emitter, which leaves nothing to activate.
	UNiagaraSystem* Never = Content.Load("Never", "", {Sprite}, "[]", R"(,"bIsEnabled":false)");
	FElementWorld W;
	UVessaNiagaraSystem* E = W.AddElement(Never);
	UBurstListener* Listener = NewObject<UBurstListener>();
	E->OnBurstFinished.AddDynamic(Listener, &UBurstListener::HandleFinished);
	ASSERT_EQ(E->BurstAt(FVector2D::ZeroVector), 0);
	EXPECT_FALSE(E->GetBursts()[0].bActivated);
	for (int32 I = 0; I < 600; ++I) E->UpdateBursts();
	EXPECT_EQ(E->GetBursts().Num(), 1);
	E->UpdateBursts();
	EXPECT_EQ(E->GetBursts().Num(), 0);
	EXPECT_EQ(Listener->Heard, (TArray<int32>{0}));
}

// Covers the flight preset, loaded on the first valid BurstTo and then kept in FlightSystem, and
// the way a new system replaces the main component and drops the bursts without a broadcast.
TEST(VessaNiagaraSystem, BurstToLoadsTheFlyToPresetOnceAndSetSystemDropsBurstsSilently)
{
	FContent Content;
	UNiagaraSystem* System = Content.Load("Main", Endless, {Sprite});
	FElementWorld W;
	UVessaNiagaraSystem* E = W.AddElement(System);
	W.Frame();
	UBurstListener* Listener = NewObject<UBurstListener>();
	E->OnBurstFinished.AddDynamic(Listener, &UBurstListener::HandleFinished);
	UVessaWidget* Target = NewObject<UVessaWidget>(W.World);
	W.Root->AddChild(Target);
	// A null target is turned down before anything is loaded and without using up an id: the next
	// call still gets 0.
	EXPECT_EQ(E->BurstTo(nullptr, FVector2D::ZeroVector), -1);
	EXPECT_EQ(E->FlightSystem, nullptr);
	EXPECT_EQ(E->BurstTo(Target, FVector2D::ZeroVector), 0);
	UNiagaraSystem* Preset = E->FlightSystem;
	ASSERT_NE(Preset, nullptr);
	EXPECT_EQ(Preset->GetPathName(), FString(UVessaNiagaraSystem::FlyToPresetPath));
	EXPECT_EQ(E->BurstTo(Target, FVector2D(1.0, 1.0)), 1);
	EXPECT_EQ(E->FlightSystem, Preset);
	EXPECT_TRUE(E->GetBursts()[1].bFlight);
	EXPECT_EQ(E->GetBursts()[1].Target.Get(), Target);
	// Main was written with an empty parameter list, so the element does not push its widget size
	// to it, whereas the flight burst does receive a target position.
	ASSERT_TRUE(E->GetNiagaraComponent()->FindUserValue(FName(TEXT("VessaUI_WidgetSize"))) == nullptr) << "Main declares no such parameter";
	EXPECT_NE(E->BurstComponents[1]->FindUserValue(FName(TEXT("VessaUI_TargetPosition"))), nullptr);

	UNiagaraComponent* Old = E->GetNiagaraComponent();
	E->SetSystem(System);
	// Comparing the pointers shows that the early exit keeps the running component instead of
	// building an equal one.
	EXPECT_EQ(E->GetNiagaraComponent(), Old) << "the same system changes nothing";
	UNiagaraSystem* Other = Content.Load("Other", Endless, {Sprite});
	E->SetSystem(Other);
	EXPECT_EQ(E->GetBursts().Num(), 0);
	EXPECT_TRUE(Listener->Heard.IsEmpty());
	EXPECT_NE(E->GetNiagaraComponent(), Old);
	// The old component is destroyed by the switch, so a pointer from GetNiagaraComponent must not
	// be kept across SetSystem.
	EXPECT_TRUE(Old->IsBeingDestroyed());
	EXPECT_EQ(E->GetNiagaraComponent()->GetAsset(), Other);
}

TEST(VessaNiagaraSystem, VariableSettersReachOnlyTheMainComponent)
{
	FContent Content;
	UNiagaraSystem* System = Content.Load("Vars", Endless, {Sprite});
	FElementWorld W;
	UVessaNiagaraSystem* E = W.AddElement(System);
	// Started before the setters, so that a value reaching bursts as well would be seen below.
	E->BurstAt(FVector2D::ZeroVector);
	E->SetVariableFloat(FName(TEXT("Speed")), 2.5f);
	E->SetVariableVec3(FName(TEXT("Goal")), FVector(1.0, 2.0, 3.0));
	const FNiagaraUserValue* Speed = E->GetNiagaraComponent()->FindUserValue(FName(TEXT("Speed")));
	ASSERT_NE(Speed, nullptr);
	EXPECT_EQ(Speed->Value.X, 2.5);
	EXPECT_EQ(E->BurstComponents[0]->FindUserValue(FName(TEXT("Speed"))), nullptr);
	// A new system brings a new component. The element keeps no copy of the values, so whoever set
	// them must set them again after the switch.
	E->SetSystem(Content.Load("Vars2", Endless, {Sprite}));
	EXPECT_EQ(E->GetNiagaraComponent()->FindUserValue(FName(TEXT("Speed"))), nullptr) << "nothing remembered";
}
