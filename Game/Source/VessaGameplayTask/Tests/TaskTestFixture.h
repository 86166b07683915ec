#pragma once
// A started engine with a game world, an actor holding a task component, and a test clock
// that moves 10 ms with every world step.
#include "Engine/Engine.h"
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
		Engine = NewObject<UEngine>(GetTransientPackage(), UGameEngine::StaticClass());
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
		FString Error;
		ASSERT_TRUE(Engine->Start(FURL(TEXT("/Game/Maps/Arena")), false, Error)) << TCHAR_TO_UTF8(*Error);
		World = Engine->GetGameInstance()->GetWorld();
		ASSERT_NE(World, nullptr);
		Holder = World->SpawnActor<AActor>();
		Component = NewObject<UVessaTaskComponent>(Holder);
		Component->RegisterComponent();
	}
	void TearDown() override
	{
		for (UTestTaskRecorder* R : Recorders) R->RemoveFromRoot();
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
		CollectGarbage();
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
	UEngine* Engine = nullptr;
	UWorld* World = nullptr;
	AActor* Holder = nullptr;
	UVessaTaskComponent* Component = nullptr;
	TArray<UTestTaskRecorder*> Recorders;
};
