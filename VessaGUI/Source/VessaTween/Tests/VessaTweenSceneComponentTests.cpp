/*
 * Runs tweens on a scene component through whole engine frames and checks where each one leaves
 * it. Every test starts with a new actor and component in the base fixture's world. A library call
 * starts the tween, Frame ticks the engine, and the test then reads the component's transform or
 * its last recorded move.
 */
#include "Components/SceneComponent.h"
#include "GameFramework/Actor.h"
#include "VessaTweenTestFixture.h"

namespace
{
class VessaTweenSceneComponents : public FTweenWorldTest
{
protected:
	void SetUp() override
	{
		// The base must run first: it creates the World that the next line spawns into.
		FTweenWorldTest::SetUp();
		Actor = World->SpawnActor<AActor>();
		Component = Actor->CreateComponent<USceneComponent>(FName(TEXT("Moved")));
		Component->RegisterComponent();
	}
	AActor* Actor = nullptr;
	USceneComponent* Component = nullptr;
};
}

TEST_F(VessaTweenSceneComponents, AnAxisTweenReadsTheOtherAxesAnewEachStep)
{
	Component->SetRelativeLocation(FVector(1, 2, 3));
	UVessaTweener* T = UVessaTweenBPLibrary::LocalPositionXTo(Component, 10.0, 1.0f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(T, nullptr);
	EXPECT_EQ(T->replaceKey, 0u);
	Frame(0.5f);
	// Halfway from 1 to 10 is 1 + 9 * 0.5 = 5.5.
	EXPECT_TRUE(Component->GetRelativeLocation().Equals(FVector(5.5, 2, 3), 1e-4));
	// Y changes from 2 to 5 while the X tween is running. A tween that wrote back the whole vector
	// it saw at its start would undo this.
	Component->SetRelativeLocation(FVector(5.5, 5, 3));
	UVessaTweenBPLibrary::LocalPositionZTo(Component, 0.0, 0.5f, 0.0f, EVessaTweenEase::Linear);
	Frame(0.5f);
	// Both tweens end in this frame, so each must also keep what the other wrote: X reaches 10, Z
	// reaches 0 and Y stays 5.
	EXPECT_TRUE(Component->GetRelativeLocation().Equals(FVector(10, 5, 0), 1e-4));
	EXPECT_EQ(UVessaTweenBPLibrary::LocalPositionXTo(nullptr, 1.0, 1.0f), nullptr);
}

TEST_F(VessaTweenSceneComponents, RotatorTweensTurnAngleByAngleOrTheShortWay)
{
	struct FCase
	{
		bool bShortest;
		double MidYaw;
		double EndYaw;
	};
	// From yaw 10 to 350, turning by angle covers 340 degrees and is at 10 + 170 = 180 halfway.
	// The short way covers -20 degrees, passing 0 and ending at -10, which is the same heading as
	// 350.
	for (const FCase Case : {FCase{false, 180.0, 350.0}, FCase{true, 0.0, -10.0}})
	{
		Component->SetRelativeRotation(FRotator(0, 10, 0));
		UVessaTweener* T = UVessaTweenBPLibrary::LocalRotatorTo(Component, FRotator(0, 350, 0), Case.bShortest, 1.0f, 0.0f, EVessaTweenEase::Linear);
		ASSERT_NE(T, nullptr);
		EXPECT_EQ(T->IsA(UVessaTweenerRotationQuat::StaticClass()), Case.bShortest);
		EXPECT_EQ(T->easeType, EVessaTweenEase::Linear);
		Frame(0.5f);
		EXPECT_NEAR(Component->GetRelativeRotation().Yaw, Case.MidYaw, 1e-3) << Case.bShortest;
		Frame(0.5f);
		EXPECT_NEAR(Component->GetRelativeRotation().Yaw, Case.EndYaw, 1e-3) << Case.bShortest;
	}
	// A full Euler turn ends where it began; a quaternion tween to the negated rotation stays.
	Component->SetRelativeRotation(FRotator(0, 30, 0));
	UVessaTweenBPLibrary::LocalRotateEulerAngleTo(Component, FVector(0, 0, 360), 1.0f, 0.0f, EVessaTweenEase::Linear);
	Frame(0.5f);
	// Half the turn gives 30 + 180 = 210, which normalizes to -150.
	EXPECT_NEAR(FRotator::NormalizeAxis(Component->GetRelativeRotation().Yaw), -150.0, 1e-3);
	Frame(0.5f);
	EXPECT_NEAR(Component->GetRelativeRotation().Yaw, 30.0, 1e-3);
	const FQuat Current = Component->GetRelativeRotationCache().GetCachedQuat();
	// Negating all four parts of a quaternion gives the same orientation, so the yaw must still be
	// 30 halfway.
	UVessaTweenBPLibrary::LocalRotationQuaternionTo(Component, Current * -1.0, 1.0f, 0.0f, EVessaTweenEase::Linear);
	Frame(0.5f);
	EXPECT_NEAR(Component->GetRelativeRotation().Yaw, 30.0, 1e-3);
}

TEST_F(VessaTweenSceneComponents, SweepFormsPassTheirRecordAndTeleportType)
{
	// Sweep off, teleport on: no record, physics teleport.
	UVessaTweenBPLibrary::LocalPositionYTo_Sweep(Component, 4.0, false, true, 1.0f);
	Frame(0.1f);
	EXPECT_EQ(Component->GetLastMove().HitResult, nullptr);
	EXPECT_FALSE(Component->GetLastMove().bSweep);
	EXPECT_EQ(Component->GetLastMove().Teleport, ETeleportType::TeleportPhysics);
	UVessaTweenBPLibrary::KillAllTweensOnTarget(Component, Actor);
	Frame(0.1f);
	// Sweep on: the same record on every step, for the axis, rotator and whole-vector forms.
	for (int32 Form = 0; Form < 3; ++Form)
	{
		if (Form == 0) UVessaTweenBPLibrary::WorldPositionZTo_Sweep(Component, 4.0, true, false, 1.0f);
		// The first flag picks the short way; sweep and teleport follow it.
		if (Form == 1) UVessaTweenBPLibrary::LocalRotatorTo_Sweep(Component, FRotator(0, 90, 0), false, true, false, 1.0f);
		if (Form == 2) UVessaTweenBPLibrary::LocalPositionTo_Sweep(Component, FVector(9, 9, 9), true, false, 1.0f);
		Frame(0.1f);
		FHitResult* First = Component->GetLastMove().HitResult;
		ASSERT_NE(First, nullptr) << Form;
		EXPECT_TRUE(Component->GetLastMove().bSweep);
		EXPECT_EQ(Component->GetLastMove().Teleport, ETeleportType::None);
		Frame(0.1f);
		// This compares addresses, not contents: the second step must hand over the same record
		// object.
		EXPECT_EQ(Component->GetLastMove().HitResult, First) << Form;
		// Ends this form's tween so that its moves cannot be mistaken for the next form's.
		UVessaTweenBPLibrary::KillAllTweensOnTarget(Component, Component);
		Frame(0.1f);
	}
}

TEST_F(VessaTweenSceneComponents, ScaleHasNoGuardAndATweenOfADestroyedComponentIsDroppedWithoutCallbacks)
{
	UVessaTweenBPLibrary::LocalScaleTo(Component, FVector(0, 0, 0), 0.0f);
	Frame();
	EXPECT_EQ(Component->GetRelativeScale3D(), FVector(0, 0, 0));

	UVessaTweener* T = UVessaTweenBPLibrary::WorldPositionTo(Component, FVector(10, 0, 0), 0.3f, 0.0f, EVessaTweenEase::Linear);
	bool bCompleted = false;
	T->onCompleteDelegate.AddLambda([&bCompleted]() { bCompleted = true; });
	Frame(0.1f);
	// The tween lives in the component; a dead outer ends it at the next tick, quietly.
	Component->MarkAsGarbage();
	Frame(0.1f);
	EXPECT_FALSE(bCompleted);
	// Two frames cover 0.2 s of the 0.3 s duration, so the tween cannot have left the list by
	// finishing.
	EXPECT_FALSE(Manager->tweenerList.Contains(T));
}
