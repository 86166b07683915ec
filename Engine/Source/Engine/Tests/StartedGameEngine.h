#pragma once
// A started game engine for tests: the engine object as GEngine, its game instance and the
// world of its start map; Stop ends it and runs the collector.
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "UObject/UObjectGlobals.h"

struct FStartedGameEngine
{
	// False, with the reason, when the engine could not start its map.
	bool Start(FString& OutError, const TCHAR* Map = TEXT("/Game/Maps/Arena"))
	{
		Engine = NewObject<UEngine>(GetTransientPackage(), UGameEngine::StaticClass());
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
		if (!Engine->Start(FURL(Map), false, OutError)) return false;
		World = Engine->GetGameInstance()->GetWorld();
		if (!World) OutError = TEXT("the game instance has no world");
		return World != nullptr;
	}
	void Stop()
	{
		if (!Engine) return;
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
		Engine = nullptr;
		World = nullptr;
		CollectGarbage();
	}

	UEngine* Engine = nullptr;
	UWorld* World = nullptr;
};
