/*
 * Drives a sprite sequence player through a real game world and checks which of eight sprites its
 * widget shows. Each test builds a world, lets time pass through Frame, which ticks that world,
 * and turns the displayed sprite back into an index with Shown. Playback needs a tween manager for
 * its clock, so the tests cover a world without one, seeking with no clock running, a single pass
 * to its end, and a clock that is killed by other code. Most tests set 10 frames per second, so an
 * elapsed time of 0.35 means frame 3.
 */
#include "../VessaWidgetTestTypes.h"
#include "Assets/VessaUISpriteData.h"
#include "CoreGlobals.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Library/VessaImageSequencePlayer.h"
#include "VessaTweenManager.h"
#include "Visuals/VessaSprite.h"

#include <gtest/gtest.h>

namespace
{
using VessaWidgetTests::MakeWidget;

// A sprite widget with a player of eight sprites, in a world with or without the tween manager.
// The player is set up before the widget wakes, as an asset's would be.
struct FImageSequenceTests_World
{
	// With bManager false no game instance is made, and the world is created with a null one. The
	// order matters: the sequence, loop flag and start flag must be in place before the hierarchy
	// is registered, because registration lets the player start.
	FImageSequenceTests_World(bool bManager, bool bLoop, bool bPlayOnStart)
	{
		static int32 Serial = 0;
		if (bManager)
		{
			GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
			GameInstance->AddToRoot();
			GameInstance->Init();
		}
		// The static counter gives each world its own name, since several are created in one run
		// and a test may build two.
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("ImageSequenceWorld%d"), ++Serial)), GameInstance);
		World->AddToRoot();
		if (GameInstance)
		{
			GameInstance->SetWorld(World);
		}
		World->BeginPlay();
		Widget = MakeWidget(World, TEXT("Flipbook"));
		Sprite = Cast<UVessaSpriteBase>(Widget->CreateNewVisual(UVessaSprite::StaticClass()));
		Player = Widget->AddComponent<UUISpriteSequencePlayer>();
		TArray<UVessaUISpriteData_BaseObject*> Sequence;
		for (int32 K = 0; K < 8; ++K)
		{
			Sprites.Add(NewObject<UVessaUISpriteData>(World));
			Sequence.Add(Sprites.Last());
		}
		Player->SetSpriteSequence(Sequence);
		Player->SetLoop(bLoop);
		SetReflected(TEXT("bPlayOnStart"), bPlayOnStart ? TEXT("True") : TEXT("False"));
		UVessaWidget::RegisterHierarchy(Widget);
	}
	~FImageSequenceTests_World()
	{
		// The world goes down before the game instance it refers to. Both were added to the root
		// set, so they must be removed from it or the garbage collector could never reclaim them.
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		if (GameInstance)
		{
			GameInstance->Shutdown();
			GameInstance->RemoveFromRoot();
		}
	}
	// Writes a member as an asset's loading does.
	void SetReflected(const TCHAR* Name, const TCHAR* Text)
	{
		// Going through reflection bypasses the setters and any checks in them. A failing ASSERT
		// returns from this helper only, so the calling test carries on with the failure recorded.
		const FProperty* Property = Player->GetClass()->FindPropertyByName(Name);
		ASSERT_NE(Property, nullptr);
		ASSERT_NE(Property->ImportText_InContainer(Text, Player, Player, 0), nullptr);
	}
	void Frame(float DeltaTime)
	{
		// UWorld::Tick does not advance the global frame counter, which is the engine loop's work,
		// so it is raised here to make each tick count as a new frame.
		++GFrameCounter;
		World->Tick(LEVELTICK_All, DeltaTime);
	}
	// Gives INDEX_NONE, which is -1, when the widget shows none of the eight sprites, so comparing
	// with a real index then fails.
	int32 Shown() const { return Sprites.IndexOfByKey(Sprite->GetSprite()); }

	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UVessaWidget* Widget = nullptr;
	UVessaSpriteBase* Sprite = nullptr;
	UUISpriteSequencePlayer* Player = nullptr;
	TArray<UVessaUISpriteData*> Sprites;
};
}

TEST(VessaImageSequencePlayer, WithoutAManagerALoopShowsTheFirstFrameAndAPassItsLast)
{
	for (const bool bLoop : {true, false})
	{
		FImageSequenceTests_World W(false, bLoop, true);
		EXPECT_NEAR(W.Player->GetDuration(), 1.0f / 3.0f, 1e-6f) << "8 sprites at 24 fps";
		EXPECT_EQ(W.Shown(), bLoop ? 0 : 7);
		EXPECT_EQ(W.Player->GetIsPlaying(), bLoop) << "a pass without a clock is over at once";
		EXPECT_FLOAT_EQ(W.Player->GetElapsedTime(), bLoop ? 0.0f : W.Player->GetDuration());
	}
}

TEST(VessaImageSequencePlayer, SeekingShowsAFrameWithoutPlayingAndEveryUseClampsTheRate)
{
	FImageSequenceTests_World W(true, true, false);
	W.Player->SetFps(10.0f);
	W.Player->SeekFrame(5);
	// Frame 5 at 10 frames per second starts at 5 / 10 = 0.5 seconds.
	EXPECT_FLOAT_EQ(W.Player->GetElapsedTime(), 0.5f);
	EXPECT_EQ(W.Shown(), 5);
	EXPECT_FALSE(W.Player->GetIsPlaying());
	W.Player->SeekTime(0.25f);
	// 0.25 seconds is 2.5 frames, rounded down to frame 2.
	EXPECT_EQ(W.Shown(), 2);
	// A time far past the end must not overflow into a frame: the last sprite shows.
	W.Player->SeekTime(1e30f);
	EXPECT_EQ(W.Shown(), 7);

	// A rate of 0 from an asset: one frame per 10,000 seconds.
	W.SetReflected(TEXT("Fps"), TEXT("0.0"));
	// The zero was written past SetFps, so the lower limit of 1e-4 has to be applied where the
	// rate is read. Frame 1 then starts at 1 / 1e-4 = 10,000 seconds, and no division by zero
	// occurs.
	W.Player->SeekFrame(1);
	EXPECT_FLOAT_EQ(W.Player->GetFps(), 1e-4f);
	EXPECT_FLOAT_EQ(W.Player->GetElapsedTime(), 10000.0f);
	EXPECT_FLOAT_EQ(W.Player->GetDuration(), 8.0f / 1e-4f);
}

TEST(VessaImageSequencePlayer, APassEndsOnTheFrameShownBeforeItsLastStepAndPauseHoldsTheClock)
{
	FImageSequenceTests_World W(true, false, false);
	W.Player->SetFps(10.0f);
	W.Player->Play();
	ASSERT_TRUE(W.Player->GetIsPlaying());
	W.Frame(0.35f);
	const int32 Before = W.Shown();
	EXPECT_EQ(Before, 3);

	W.Player->Pause();
	EXPECT_FALSE(W.Player->GetIsPlaying());
	W.Frame(0.3f);
	EXPECT_FLOAT_EQ(W.Player->GetElapsedTime(), 0.35f) << "paused";
	W.Player->Play();
	EXPECT_TRUE(W.Player->GetIsPlaying()) << "play resumes";

	// The pass lasts 8 / 10 = 0.8 seconds. The clock stood at 0.35, so this step reaches 0.95 and
	// ends the pass without moving on to sprite 7.
	W.Frame(0.6f);
	EXPECT_FALSE(W.Player->GetIsPlaying());
	EXPECT_EQ(W.Shown(), Before) << "the step past the end shows nothing new";
}

// Killing every tween of the world or of the player stops the sequence: it no longer says it
// plays, and Play starts it again from the first frame.
TEST(VessaImageSequencePlayer, AClockKilledFromOutsideStopsThePlayerAndPlayRestartsIt)
{
	for (const bool bWholeWorld : {true, false})
	{
		FImageSequenceTests_World W(true, true, false);
		W.Player->SetFps(10.0f);
		W.Player->Play();
		W.Frame(0.35f);
		ASSERT_EQ(W.Shown(), 3);
		UVessaTweenManager* Manager = UVessaTweenManager::FindForObject(W.World);
		ASSERT_NE(Manager, nullptr);
		if (bWholeWorld)
			Manager->KillAllTweens(false);
		else
			UVessaTweenManager::KillAllTweensOnTarget(W.World, W.Player, false);
		EXPECT_FALSE(W.Player->GetIsPlaying()) << (bWholeWorld ? "every tween" : "the player's tweens");
		W.Player->Play();
		EXPECT_TRUE(W.Player->GetIsPlaying()) << (bWholeWorld ? "every tween" : "the player's tweens");
		// A fresh clock at 0.15 seconds shows frame 1. Had the old clock gone on from 0.35, it
		// would stand at 0.5 and show frame 5.
		W.Frame(0.15f);
		EXPECT_EQ(W.Shown(), 1) << "a fresh clock from the start";
	}
}
