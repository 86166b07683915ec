/*
 * Runs the widgets' tween methods in a real game world and checks the values they write, when they
 * write them, and which running tweens they replace. The fixture makes a game instance and a
 * world, and widgets created inside that world reach the tween manager through it. Calling a tween
 * method only creates the tweener; the widget changes when Frame ticks the world, so each test
 * alternates calls with frames. Linear easing is used where a value halfway is checked.
 */
#include "CoreGlobals.h"
#include "Core/VessaUISettings.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "VessaTweenManager.h"
#include "VessaValueTweeners.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

using VessaWidgetTests::MakeWidget;

namespace
{
// Widgets in a game world whose game instance has its tween manager; frames tick the world as
// the engine does.
class VessaWidgetTweens : public testing::Test
{
protected:
	void SetUp() override
	{
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		// The fixture's plain pointers do not keep objects alive, so the instance and the world
		// are rooted until TearDown.
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		// The world already knows its instance; this sets the link back, before play begins.
		GameInstance->SetWorld(World);
		World->BeginPlay();
	}
	void TearDown() override
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		// Runs after both objects have left the root set, so that they and their widgets can be
		// collected before the next test.
		CollectGarbage();
	}
	void Frame(float DeltaSeconds = 0.1f)
	{
		World->Tick(LEVELTICK_All, DeltaSeconds);
		// The engine loop normally advances these counters; without it the frames would all carry
		// the same number.
		++GFrameCounter;
		GFrameNumber = static_cast<uint32>(GFrameCounter);
	}
	UVessaWidget* Widget(const TCHAR* Name = TEXT("Tweened")) { return MakeWidget(World, Name); }

	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
};
}

TEST_F(VessaWidgetTweens, WidthToGoesThroughSetWidthAndWritesOnlyFromTheNextStep)
{
	UVessaWidget* Tweened = Widget();
	UVessaWidget* Direct = Widget(TEXT("Direct"));
	// Stretched anchors make the width differ from the size delta, so the final comparison shows
	// that the tween goes through SetWidth and does not write the delta directly.
	for (UVessaWidget* W : {Tweened, Direct}) W->SetHorizontalAnchorMinMax(FVector2D(0.2, 0.6), false, false);
	Tweened->SetWidth(100.0f);
	Direct->SetWidth(200.0f);
	UVessaTweener* T = Tweened->WidthTo(200.0f, 1.0f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(T, nullptr);
	EXPECT_EQ(T->replaceKey, 0x40u);
	Frame(0.5f);
	EXPECT_FLOAT_EQ(Tweened->GetWidth(), 150.0f);
	Frame(0.5f);
	EXPECT_FLOAT_EQ(Tweened->GetWidth(), 200.0f);
	EXPECT_EQ(Tweened->GetSizeDelta(), Direct->GetSizeDelta());

	UVessaTweener* Instant = Tweened->WidthTo(300.0f, 0.0f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(Instant, nullptr);
	// Even with a duration of zero the call itself writes nothing; the value arrives with the next
	// frame.
	EXPECT_FLOAT_EQ(Tweened->GetWidth(), 200.0f);
	Frame();
	EXPECT_FLOAT_EQ(Tweened->GetWidth(), 300.0f);

	// Without a tween manager nothing is made and nothing changes.
	UVessaWidget* Elsewhere = MakeWidget(nullptr, TEXT("Elsewhere"));
	const float Before = Elsewhere->GetWidth();
	EXPECT_EQ(Elsewhere->WidthTo(500.0f, 0.0f), nullptr);
	Frame();
	EXPECT_EQ(Elsewhere->GetWidth(), Before);
}

TEST_F(VessaWidgetTweens, TweensOfSharedPropertyBitsReplaceEachOtherWhenTheNewOneStarts)
{
	UVessaWidget* W = Widget();
	UVessaTweener* Horizontal = W->HorizontalAnchoredPositionTo(50.0f, 1.0f);
	UVessaTweener* X = W->LocalPositionXTo(5.0, 1.0f);
	// Starts both tweens. They share no property bits, so neither replaces the other, while the Y
	// tween below ends the horizontal one.
	Frame();
	UVessaTweener* Y = W->LocalPositionYTo(10.0, 1.0f);
	// Replacement happens when the new tween starts, so it takes this frame and not just the call.
	Frame();
	EXPECT_TRUE(Horizontal->killed);
	EXPECT_FALSE(X->killed);
	EXPECT_FALSE(Y->killed);

	UVessaTweener* Offset = W->RenderOffsetTo(FVector2D(3, 4), 1.0f);
	UVessaTweener* Rotation = W->RenderRotationTo(FRotator(10, 20, 30), 1.0f);
	Frame();
	UVessaTweener* Translation = W->RenderTranslationTo(FVector(1, 2, 3), 1.0f);
	UVessaTweener* Angle = W->RenderAngleTo(45.0f, 1.0f);
	Frame();
	EXPECT_TRUE(Offset->killed);
	EXPECT_TRUE(Rotation->killed);
	EXPECT_FALSE(Translation->killed || Angle->killed);
	// Replacement works in both directions: the angle ended a full rotation above, and now a
	// rotation ends the angle.
	UVessaTweener* RotationAgain = W->RenderRotationTo(FRotator(0, 0, 0), 1.0f);
	Frame();
	EXPECT_TRUE(Angle->killed);
	EXPECT_FALSE(RotationAgain->killed);
}

TEST_F(VessaWidgetTweens, RenderPoseToCapturesThePoseAfterItsDelay)
{
	UVessaWidget* W = Widget();
	UVessaTweener* T = W->RenderPoseTo(FVector(0, 10, 20), FRotator(0, 0, 90), 1.0f, 0.2f, EVessaTweenEase::Linear);
	ASSERT_NE(T, nullptr);
	EXPECT_EQ(T->replaceKey, 0x1B00u);
	W->SetRenderTranslation(FVector(0, 2, 4)); // during the delay
	Frame(0.2f);
	Frame(0.5f);
	// Halfway from the pose set during the delay: 2 + (10 - 2) / 2 = 6 and 4 + (20 - 4) / 2 = 12.
	// A start captured at the call would give (0, 5, 10).
	EXPECT_TRUE(W->GetRenderTranslation().Equals(FVector(0, 6, 12), 1e-4));
	EXPECT_NEAR(W->GetRenderRotation().Roll, 45.0, 1e-3);
	Frame(0.5f);
	EXPECT_TRUE(W->GetRenderTranslation().Equals(FVector(0, 10, 20), 1e-4));
}

TEST_F(VessaWidgetTweens, ScreenSpaceOverlayUIFollowsTheScreenSettingsAndOtherUITheWorldOnes)
{
	const UVessaUISettings* Settings = GetDefault<UVessaUISettings>();
	UVessaWidget* Root = Widget(TEXT("Root"));
	UVessaWidget* Leaf = Widget(TEXT("Leaf"));
	Root->AddChild(Leaf);
	UVessaCanvas* Canvas = Root->AddCanvasComponent();
	Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
	UVessaWidget::RegisterHierarchy(Root);
	UVessaTweener* OnScreen = Leaf->RenderOpacityTo(0.0f, 1.0f);
	EXPECT_EQ(OnScreen->affectByGamePause, Settings->bScreenSpaceUIAffectByGamePause);
	EXPECT_EQ(OnScreen->affectByTimeDilation, Settings->bScreenSpaceUIAffectByTimeDilation);
	EXPECT_FALSE(OnScreen->affectByGamePause);

	UVessaWidget* Detached = Widget(TEXT("Detached"));
	// With no canvas above it the widget is not screen space overlay UI, so the world settings
	// apply.
	UVessaTweener* Loose = Detached->RenderOpacityTo(0.0f, 1.0f);
	EXPECT_EQ(Loose->affectByGamePause, Settings->bWorldSpaceUIAffectByGamePause);
	EXPECT_TRUE(Loose->affectByTimeDilation);

	// Applied again to a running tween, the choice follows the canvas it has now.
	Frame();
	Canvas->SetRenderMode(EVessaRenderMode::WorldSpace);
	UVessaWidget::SetWidgetTweenerAffectByGamePauseAndTimeDilation(Leaf, OnScreen);
	EXPECT_TRUE(OnScreen->affectByGamePause);
	// A null tweener is accepted; the call only has to return.
	UVessaWidget::SetWidgetTweenerAffectByGamePauseAndTimeDilation(Leaf, nullptr);
}

TEST_F(VessaWidgetTweens, RotatorMembersTurnAngleByAngleOrTheShortWay)
{
	UVessaWidget* W = Widget();
	W->SetRelativeRotation(FRotator(0, 10, 0).Quaternion());
	UVessaTweener* Short = W->LocalRotatorTo(FRotator(0, 350, 0), true, 1.0f, 0.0f, EVessaTweenEase::Linear);
	EXPECT_TRUE(Short->IsA(UVessaTweenerQuaternion::StaticClass()));
	EXPECT_EQ(Short->replaceKey, 0x8u);
	Frame(0.5f);
	// The short way from 10 to 350 is 20 degrees back, so halfway is 0; turning angle by angle
	// would be at 180.
	EXPECT_NEAR(W->GetRelativeRotation().Rotator().Yaw, 0.0, 1e-3);
	Frame(0.5f);
	UVessaTweener* Long = W->LocalRotatorTo(FRotator(0, 170, 0), false, 1.0f, 0.0f, EVessaTweenEase::Linear);
	EXPECT_TRUE(Long->IsA(UVessaTweenerRotator::StaticClass()));
	Frame(0.5f);
	EXPECT_NEAR(W->GetRelativeRotation().Rotator().Yaw, 80.0, 1e-3); // from -10 through 0
}
