#pragma once
// A real engine, one game instance with its tween manager, and game worlds of that instance
// that tick through the engine as the frame loop does.
#include "CoreGlobals.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "UObject/UObjectGlobals.h"
#include "VessaTweenBPLibrary.h"
#include "VessaTweenManager.h"

#include <gtest/gtest.h>

// A target for weak bindings and script callbacks: it records what it is given.
class UVessaTweenTestTarget : public UObject
{
	UCLASS_BODY(UVessaTweenTestTarget, UObject, VessaTweenTests)

public:
	float Value = 0.0f;
	TArray<FString> Calls;

	UFUNCTION(SetValue, FUNC_BlueprintCallable, "value")
	void SetValue(float value)
	{
		Value = value;
		Calls.Add(FString::Printf(TEXT("value %g"), value));
	}
	UFUNCTION(Ping, FUNC_BlueprintCallable)
	void Ping() { Calls.Add(TEXT("ping")); }
};

class FTweenWorldTest : public testing::Test
{
protected:
	void SetUp() override
	{
		Engine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		GameInstance->AddToRoot();
		GameInstance->Init();
		Manager = UVessaTweenManager::FindForGameInstance(GameInstance);
		World = AddWorld();
		GameInstance->SetWorld(World);
		Target = NewObject<UVessaTweenTestTarget>(World);
	}

	void TearDown() override
	{
		for (UWorld* W : Worlds)
		{
			Engine->DestroyWorldContext(W);
			W->DestroyWorld(false);
			W->RemoveFromRoot();
		}
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
		CollectGarbage();
	}

	UWorld* AddWorld()
	{
		FWorldContext& Context = Engine->CreateNewWorldContext(EWorldType::Game);
		UWorld* NewWorld = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		NewWorld->AddToRoot();
		Context.SetCurrentWorld(NewWorld);
		Context.OwningGameInstance = GameInstance;
		NewWorld->BeginPlay();
		Worlds.Add(NewWorld);
		return NewWorld;
	}

	// One engine frame: every world ticks, then the frame counters step.
	void Frame(float DeltaSeconds = 0.1f)
	{
		Engine->Tick(DeltaSeconds);
		++GFrameCounter;
		GFrameNumber = static_cast<uint32>(GFrameCounter);
	}

	UEngine* Engine = nullptr;
	UGameInstance* GameInstance = nullptr;
	UVessaTweenManager* Manager = nullptr;
	UWorld* World = nullptr;
	UVessaTweenTestTarget* Target = nullptr;
	TArray<UWorld*> Worlds;
};

// An event recorder for the tweener's callback lists.
struct FTweenEventLog
{
	TArray<FString> Events;

	void Watch(UVessaTweener* Tweener)
	{
		Tweener->onStartDelegate.AddLambda([this]() { Events.Add(TEXT("start")); });
		Tweener->onCycleStartDelegate.AddLambda([this]() { Events.Add(TEXT("cycle-start")); });
		Tweener->onCycleCompleteDelegate.AddLambda([this]() { Events.Add(TEXT("cycle-complete")); });
		Tweener->onCompleteDelegate.AddLambda([this]() { Events.Add(TEXT("complete")); });
		Tweener->onKillDelegate.AddLambda([this]() { Events.Add(TEXT("kill")); });
		Tweener->onUpdateDelegate.AddLambda([this](float Progress) { Events.Add(FString::Printf(TEXT("update(%g)"), Progress)); });
	}
	// The events without the in-between updates, which depend on the frame length.
	TArray<FString> Milestones() const
	{
		TArray<FString> Out;
		for (const FString& E : Events)
			if (!E.StartsWith(TEXT("update(0.")) || E == TEXT("update(0)")) Out.Add(E);
		return Out;
	}
};

inline std::string Str(const TArray<FString>& Items)
{
	std::string Out;
	for (const FString& Item : Items) Out += std::string(TCHAR_TO_UTF8(*Item)) + ", ";
	return Out;
}
