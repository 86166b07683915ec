#pragma once
// A started engine with a game world, an actor holding a task component, and a test clock
// that moves 10 ms with every world step.
#include "StartedGameEngine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Misc/TestClock.h"
#include "TaskTestClasses.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

class TaskWorldTest : public testing::Test
{
protected:
	void SetUp() override
	{
		TaskTest::Log().Reset();
		FString Error;
		ASSERT_TRUE(Game.Start(Error)) << TCHAR_TO_UTF8(*Error);
		Engine = Game.Engine;
		World = Game.World;
		ASSERT_NE(World, nullptr);
		Holder = World->SpawnActor<AActor>();
		Component = NewObject<UVessaTaskComponent>(Holder);
		Component->RegisterComponent();
	}
	void TearDown() override
	{
		for (UTestTaskRecorder* R : Recorders) R->RemoveFromRoot();
		Game.Stop();
	}
	// One timer period of wall clock and of world time.
	void Step(int32 Count = 1)
	{
		for (int32 I = 0; I < Count; ++I)
		{
			Clock.Advance(FTimespan::FromMilliseconds(10));
			World->Tick(LEVELTICK_All, 0.01f);
		}
	}
	int32 CountInLog(const TCHAR* Entry) const
	{
		int32 N = 0;
		for (const FString& E : TaskTest::Log())
			if (E == Entry) ++N;
		return N;
	}
	UTestTaskRecorder* Recorder(const TCHAR* Label)
	{
		UTestTaskRecorder* R = NewObject<UTestTaskRecorder>(Holder);
		R->Label = Label;
		R->AddToRoot();
		Recorders.Add(R);
		return R;
	}

	UE::Test::FTestClock Clock{FDateTime(2026, 5, 1, 12, 0, 0), FTimespan::FromHours(2)};
	FStartedGameEngine Game;
	UEngine* Engine = nullptr;
	UWorld* World = nullptr;
	AActor* Holder = nullptr;
	UVessaTaskComponent* Component = nullptr;
	TArray<UTestTaskRecorder*> Recorders;
};
