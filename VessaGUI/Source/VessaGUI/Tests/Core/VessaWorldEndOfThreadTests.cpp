// A world with a widget tree torn down where a program or a thread ends: from a static object's
// destructor, after the main thread's thread-locals are gone, and from a game thread's own
// end-of-thread handler, after that thread's thread-locals are gone. Each runs in a child
// process, whose exit status is the verdict: a crash there cannot take the other tests down.
#include "CoreGlobals.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Internationalization/Text.h"
#include "Tasks/Task.h"
#include "Visuals/VessaText.h"
#include "VessaTweenManager.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <thread>

using VessaWidgetTests::MakeWidget;

namespace
{
// Any address inside this program names it to the runtime as the owner of a handler it registers.
char ThisProgram = 0;

// A started game world (its game instance brings the tween manager) with a canvas over rows,
// each a text and a quad, every row's width tweening.
struct FEndOfThreadScene
{
	static constexpr int32 Rows = 300;

	FEndOfThreadScene()
	{
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		World->BeginPlay();
		Root = MakeWidget(World, TEXT("Root"));
		Root->SetWidth(800.0f);
		Root->SetHeight(600.0f);
		Widgets.Add(Root);
		for (int32 Index = 0; Index < Rows; ++Index)
		{
			UVessaWidget* Row = MakeWidget(World, TEXT("Row"));
			Root->AddChild(Row);
			Row->SetWidth(200.0f);
			Row->SetHeight(20.0f);
			UVessaText* Text = static_cast<UVessaText*>(Row->CreateNewVisual(UVessaText::StaticClass()));
			Text->SetText(FText::FromString(FString::Printf(TEXT("Row %d of the table, still laid out"), Index)));
			UVessaWidget* Mark = MakeWidget(World, TEXT("Mark"));
			Row->AddChild(Mark);
			Mark->SetWidth(10.0f);
			Mark->SetHeight(10.0f);
			Mark->CreateNewVisual(UTestQuadVisual::StaticClass());
			Widgets.Add(Row);
			Widgets.Add(Mark);
		}
		UVessaWidget::RegisterHierarchy(Root);
		Root->AddComponent<UVessaCanvas>();
		Frame();
		for (int32 Index = 1; Index < Widgets.Num(); Index += 2)
		{
			Widgets[Index]->WidthTo(400.0f, 30.0f, 0.0f, EVessaTweenEase::Linear);
		}
		Frame();
		Frame();
		// A screen closed while the program ran: the teardown's scratch is made, and with it what
		// a thread's end would destroy.
		Widgets.Pop(); // the last row's mark goes with its row
		Widgets.Pop()->DestroyWidget();
		Frame();
	}

	void Frame()
	{
		++GFrameCounter;
		GFrameNumber = static_cast<uint32>(GFrameCounter);
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
	}

	// Ends the world as a program's shutdown does; true when every widget was destroyed on the way.
	bool Destroy()
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		for (const UVessaWidget* Widget : Widgets)
		{
			if (Widget->GetLifecycleState() != EVessaWidgetLifecycleState::Destroyed)
			{
				return false;
			}
		}
		return true;
	}

	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	TArray<UVessaWidget*> Widgets;
};

constexpr int NotDestroyed = 2;
}

TEST(VessaWorldEndOfThread, AWorldKeptInAStaticIsDestroyedAsTheProgramExits)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			struct FKept
			{
				FEndOfThreadScene Scene;
				~FKept()
				{
					if (!Scene.Destroy()) std::_Exit(NotDestroyed);
				}
			};
			// Made here, so that everything its frames first reach is made before it, and ends after it.
			static FKept Kept;
			(void)Kept;
			std::exit(0);
		},
		::testing::ExitedWithCode(0), "");
}

// The game thread keeps its world the way a thread_local would: ended by the thread's end,
// after every other thread-local made since.
TEST(VessaWorldEndOfThread, AGameThreadOtherThanTheMainOneDestroysItsWorldAtItsEnd)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			struct FHeld
			{
				FEndOfThreadScene* Scene = nullptr;
				bool bDestroyed = false;
			} Held;
			std::thread Game([&Held]
				{
					SetGameThreadToCurrent();
					__cxxabiv1::__cxa_thread_atexit(
						[](void* Argument)
						{
							FHeld& H = *static_cast<FHeld*>(Argument);
							H.bDestroyed = H.Scene && H.Scene->Destroy();
							delete H.Scene;
							H.Scene = nullptr;
						},
						&Held, &ThisProgram);
					Held.Scene = new FEndOfThreadScene;
					Held.Scene->Frame();
				});
			Game.join();
			SetGameThreadToCurrent();
			std::exit(Held.bDestroyed ? 0 : NotDestroyed);
		},
		::testing::ExitedWithCode(0), "");
}
