#pragma once
// Starting a game-instance service once its world exists.
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "UObject/WeakObjectPtr.h"

// Runs Start once the game instance's world exists; a service made before its world waits for it.
template <typename TService>
void StartWhenWorldReady(TService& Service, void (TService::*Start)(UWorld*))
{
	if (UWorld* World = Service.GetWorld())
	{
		(Service.*Start)(World);
		return;
	}
	const TWeakObjectPtr<TService> WeakService(&Service);
	Service.WorldReadyHandle = FWorldDelegates::OnPostWorldInitialization.AddLambda([WeakService, Start](UWorld* World) {
		TService* Self = WeakService.Get();
		// The game instance takes its world only after the world has been initialised.
		if (!Self || !World || World->GetGameInstance() != Self->GetGameInstance())
		{
			return;
		}
		FWorldDelegates::OnPostWorldInitialization.Remove(Self->WorldReadyHandle);
		Self->WorldReadyHandle.Reset();
		(Self->*Start)(World);
	});
}

