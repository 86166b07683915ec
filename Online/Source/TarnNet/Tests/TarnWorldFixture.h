#pragma once
// A real game instance with its subsystems and a game world owned by it, for tests of the
// online services. Torn down in reverse order.
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "UObject/UObjectGlobals.h"

struct FTarnWorldFixture
{
	FTarnWorldFixture()
	{
		GameInstance = NewObject<UGameInstance>();
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, /*bInformEngineOfWorld=*/false, NAME_None, GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
	}
	~FTarnWorldFixture()
	{
		World->DestroyWorld(/*bInformEngineOfWorld=*/false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
	}
	FTarnWorldFixture(const FTarnWorldFixture&) = delete;
	FTarnWorldFixture& operator=(const FTarnWorldFixture&) = delete;

	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
};
