// The trigger driving a real element: where it finds the element and its target, the actions
// of clicks, and the progress widget it watches and raises.
#include "Event/VessaPointerEventData.h"
#include "VessaNiagaraTestWorld.h"
#include "VessaNiagaraTrigger.h"

#include <gtest/gtest.h>

using namespace VessaNiagaraTests;

// Has the shape the trigger looks for: a reflected float Percent and a SetPercent with one value.
// The setter stores what it is given without clamping, so a result within 0 to 1 is the trigger's
// doing.
class UTestProgressBar : public UVessaWidget
{
	UCLASS_BODY(UTestProgressBar, UVessaWidget, VessaGUINiagaraTests)

public:
	UPROPERTY(Percent)
	float Percent = 0.0f;
	UFUNCTION(SetPercent, FUNC_BlueprintCallable, "InPercent")
	void SetPercent(float InPercent)
	{
		Percent = InPercent;
		++Sets;
	}
	int32 Sets = 0;
};

// A "Percent" that is no float, and a "SetPercent" that takes two values: neither is used.
class UTestIntProgress : public UVessaWidget
{
	UCLASS_BODY(UTestIntProgress, UVessaWidget, VessaGUINiagaraTests)

public:
	UPROPERTY(Percent)
	int32 Percent = 100;
};

// Percent has the right type and can be read, but the setter's second parameter rules it out for
// raising the value.
class UTestTwoParamProgress : public UVessaWidget
{
	UCLASS_BODY(UTestTwoParamProgress, UVessaWidget, VessaGUINiagaraTests)

public:
	UPROPERTY(Percent)
	float Percent = 0.5f;
	UFUNCTION(SetPercent, FUNC_BlueprintCallable, "InPercent", "InSpeed")
	void SetPercent(float InPercent, float InSpeed)
	{
		Percent = InPercent + InSpeed;
	}
};

namespace
{
// Root, Child and Grandchild in a chain, with the trigger at the top and the element at the
// bottom, so the trigger has to search two levels down.
struct FTriggerWorld
{
	FTriggerWorld()
	{
		System = Content.Load("Trigger", R"("SpawnRate":10,"LifetimeMin":5,"LifetimeMax":5)", {Sprite});
		Child = NewObject<UVessaWidget>(W.World);
		Child->SetDisplayName(TEXT("Child"));
		W.Root->AddChild(Child);
		Grandchild = NewObject<UVessaWidget>(W.World);
		Grandchild->SetDisplayName(TEXT("Grandchild"));
		Child->AddChild(Grandchild);
		Grandchild->SetWidth(40.0f);
		Grandchild->SetHeight(20.0f);
		// Puts the local origin in a corner of the 40 x 20 rectangle, which makes its centre (20,
		// 10) and easy to tell from the origin.
		Grandchild->SetPivot(FVector2D(0.0, 0.0));
		Element = Cast<UVessaNiagaraSystem>(Grandchild->CreateNewVisual(UVessaNiagaraSystem::StaticClass()));
		Element->SetSystem(System);
		Trigger = W.Root->AddComponent<UVessaNiagaraTrigger>();
	}
	// Declared before W, so it is destroyed after the world that uses its system.
	FContent Content;
	FElementWorld W;
	UNiagaraSystem* System = nullptr;
	UVessaWidget* Child = nullptr;
	UVessaWidget* Grandchild = nullptr;
	UVessaNiagaraSystem* Element = nullptr;
	UVessaNiagaraTrigger* Trigger = nullptr;
};
}

TEST(VessaNiagaraTrigger, FindsTheGrandchildsElementAndNamedTargetsBelowTheRoot)
{
	FTriggerWorld T;
	EXPECT_EQ(T.Trigger->FindSystem(), T.Element);
	// A target may be given as a path from the root's children or, as in the next check, by its
	// bare name at any depth.
	EXPECT_EQ(T.Trigger->FindWidgetByName(FName(TEXT("Child/Grandchild"))), T.Grandchild);
	EXPECT_EQ(T.Trigger->FindWidgetByName(FName(TEXT("Grandchild"))), T.Grandchild);
	T.W.Root->SetDisplayName(TEXT("Screen"));
	EXPECT_EQ(T.Trigger->FindWidgetByName(FName(TEXT("screen"))), T.W.Root) << "the root's own name ignores case";
	EXPECT_EQ(T.Trigger->FindWidgetByName(NAME_None), nullptr);
	EXPECT_EQ(UVessaNiagaraTrigger::FindSystemInWidget(nullptr), nullptr);
	EXPECT_TRUE(T.Trigger->GetTickEvenWhenPaused());

	T.Trigger->OnClick = EVessaNiagaraTriggerAction::BurstToTarget;
	T.Trigger->FlightTargetName = FName(TEXT("Child/Grandchild"));
	// Gives the flight a system of its own, so BurstTo uses it instead of loading the preset.
	T.Element->FlightSystem = T.System;
	EXPECT_TRUE(IVessaPointerClickInterface::Execute_OnPointerClick(T.Trigger, nullptr)) << "the click bubbles on";
	ASSERT_EQ(T.Element->GetBursts().Num(), 1);
	EXPECT_TRUE(T.Element->GetBursts()[0].bFlight);
	EXPECT_EQ(T.Element->GetBursts()[0].Target.Get(), T.Grandchild);
}

// Shows where a click places its burst: at the centre of the element's widget as long as no
// pointer event has been seen, then at the point of the last event.
TEST(VessaNiagaraTrigger, ClicksBurstAtThePointerOrTheCentreAndOtherActionsDriveTheElement)
{
	FTriggerWorld T;
	// No event data yet: the centre of the 40 x 20 rectangle whose pivot is its bottom left.
	T.Trigger->OnPointerClick_Implementation(nullptr);
	ASSERT_EQ(T.Element->GetBursts().Num(), 1);
	EXPECT_EQ(T.Element->GetBursts()[0].Position, FVector2D(20.0, 10.0));
	UVessaPointerEventData* Event = NewObject<UVessaPointerEventData>();
	// A widget lies in its local Y-Z plane, so local (0, 5, 7) in world space should come back as
	// the 2D position (5, 7).
	Event->WorldPoint = T.Grandchild->GetWorldTransform().TransformPosition(FVector(0.0, 5.0, 7.0));
	T.Trigger->OnPointerEnter_Implementation(Event);
	EXPECT_EQ(T.Element->GetBursts().Num(), 1) << "enter does nothing by default";
	// The click itself passes no event, so the position can only come from the one remembered at
	// pointer enter.
	T.Trigger->OnPointerClick_Implementation(nullptr);
	EXPECT_NEAR(T.Element->GetBursts()[1].Position.X, 5.0, 1e-6);
	EXPECT_NEAR(T.Element->GetBursts()[1].Position.Y, 7.0, 1e-6);
	T.Trigger->Fire(EVessaNiagaraTriggerAction::Deactivate);
	// Either outcome will do: the element is inactive, or it is still active while no emitter is.
	EXPECT_FALSE(T.Element->IsActive() && T.Element->GetNiagaraComponent()->GetSystemInstance()->HasActiveEmitter());
	T.Trigger->Fire(EVessaNiagaraTriggerAction::Restart);
	EXPECT_TRUE(T.Element->IsActive());
	T.Trigger->Fire(EVessaNiagaraTriggerAction::None);
	EXPECT_EQ(T.Element->GetBursts().Num(), 2);
}

// The trigger compares the progress between ticks and fires when it becomes full, not while it
// stays full. A tick that sees it below full arms it again.
TEST(VessaNiagaraTrigger, ClicksRaiseTheProgressAndAFullBarFiresOncePerRise)
{
	FTriggerWorld T;
	UTestProgressBar* Bar = NewObject<UTestProgressBar>(T.W.World);
	T.W.Root->AddChild(Bar);
	Bar->Percent = 0.8f;
	T.Trigger->ProgressWidget = Bar;
	T.Trigger->ClickAddsProgress = 0.3f;
	// With the click action off, a burst in this test must come from the full bar.
	T.Trigger->OnClick = EVessaNiagaraTriggerAction::None;
	T.Trigger->OnPointerClick_Implementation(nullptr);
	// 0.8 + 0.3 would be 1.1; the trigger limits the sum to 1 before calling the setter.
	EXPECT_FLOAT_EQ(Bar->Percent, 1.0f);
	T.Trigger->Tick(0.016f);
	EXPECT_EQ(T.Element->GetBursts().Num(), 1) << "full: one burst at the centre";
	T.Trigger->Tick(0.016f);
	EXPECT_EQ(T.Element->GetBursts().Num(), 1) << "still full: no second burst";
	T.Trigger->OnPointerClick_Implementation(nullptr);
	EXPECT_FLOAT_EQ(Bar->Percent, 0.0f) << "a full bar starts again";
	// This tick is needed: it sees the empty bar. Without it the trigger would go from full to
	// full and miss the rise.
	T.Trigger->Tick(0.016f);
	// A value a hair below 1 already counts as full, so rounding in a bar's sums does not hold the
	// burst back.
	Bar->Percent = 0.99995f;
	T.Trigger->Tick(0.016f);
	EXPECT_EQ(T.Element->GetBursts().Num(), 2) << "a new rise fires again";
}

// The trigger reads and raises progress through reflection, so it has to check types: an int
// Percent is not read at all, and a setter with two parameters is not called.
TEST(VessaNiagaraTrigger, ProgressOfAnotherTypeOrASetterOfAnotherShapeIsIgnored)
{
	FTriggerWorld T;
	UTestIntProgress* Int = NewObject<UTestIntProgress>(T.W.World);
	T.Trigger->ProgressWidget = Int;
	float Value = 0.0f;
	EXPECT_FALSE(T.Trigger->ReadProgressPercent(Value));
	T.Trigger->Tick(0.016f);
	EXPECT_TRUE(T.Element->GetBursts().IsEmpty()) << "an int of 100 is no full bar";

	UTestTwoParamProgress* Two = NewObject<UTestTwoParamProgress>(T.W.World);
	Two->SetDisplayName(TEXT("Bar"));
	T.W.Root->AddChild(Two);
	T.Trigger->ProgressWidget = nullptr;
	// With no widget set directly, the trigger looks the bar up by name below its root.
	T.Trigger->ProgressWidgetName = FName(TEXT("Bar"));
	T.Trigger->ClickAddsProgress = 0.25f;
	T.Trigger->OnClick = EVessaNiagaraTriggerAction::None;
	ASSERT_TRUE(T.Trigger->ReadProgressPercent(Value));
	EXPECT_FLOAT_EQ(Value, 0.5f);
	T.Trigger->OnPointerClick_Implementation(nullptr);
	// Had the click raised it, the value would be 0.5 + 0.25 = 0.75.
	EXPECT_FLOAT_EQ(Two->Percent, 0.5f) << "read, never raised";
}
