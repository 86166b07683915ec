#pragma once
// A started game world as a running game has it, for benchmarks that measure what lives in one:
// a game instance with its begun world and, where what is measured looks the engine up, the
// engine object too. Torn down in reverse when the scene ends.
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "UObject/UObjectGlobals.h"

struct FBenchGameWorld
{
	enum class EEngine
	{
		None,
		Started
	};

	explicit FBenchGameWorld(EEngine WithEngine = EEngine::None)
	{
		if (WithEngine == EEngine::Started)
		{
			Engine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
			Engine->AddToRoot();
			Engine->Init();
			GEngine = Engine;
		}
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		World->BeginPlay();
	}

	~FBenchGameWorld() { TearDown(); }

	// Ends the world ahead of the scene's own end, for scenes that collect garbage once it is
	// gone; the destructor then has nothing left to do.
	void TearDown()
	{
		if (World)
		{
			World->DestroyWorld(false);
			World->RemoveFromRoot();
			World = nullptr;
		}
		if (GameInstance)
		{
			GameInstance->Shutdown();
			GameInstance->RemoveFromRoot();
			GameInstance = nullptr;
		}
		if (Engine)
		{
			Engine->PreExit();
			Engine->RemoveFromRoot();
			Engine = nullptr;
			GEngine = nullptr;
		}
	}

	FBenchGameWorld(const FBenchGameWorld&) = delete;
	FBenchGameWorld& operator=(const FBenchGameWorld&) = delete;

	UEngine* Engine = nullptr;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
};
