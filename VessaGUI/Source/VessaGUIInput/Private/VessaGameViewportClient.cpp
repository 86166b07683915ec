/*
 * Steers viewport input between the game, the UI and the engine's default handling. Keys, axes and
 * touches take the engine's route, with the ignore flag lifted for the call in UI-only mode.
 * Characters go to the console, then to the UI user, then to the engine, stopping at the first
 * taker. BeginUIOnlyInput and EndUIOnlyInput switch the mode and hold back one controller's move
 * and look input meanwhile.
 */
#include "VessaGameViewportClient.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"

UVessaGameViewportClient::~UVessaGameViewportClient() = default;

template <typename FCall>
bool UVessaGameViewportClient::RunLettingInputThrough(FCall&& Call)
{
	// If input is not ignored there is nothing to lift; if it is ignored outside UI-only mode, it
	// has to stay so.
	if (!IgnoreInput() || !bUIOnlyInput)
	{
		return Call();
	}
	// In the UI-only mode the player controller and the actors' bindings still hear the
	// input: that is how the UI's own event-system actors receive it.
	SetIgnoreInput(false);
	const bool bHandled = Call();
	// Restored straight after the call, so the viewport still reports input as ignored between
	// events.
	SetIgnoreInput(true);
	return bHandled;
}

bool UVessaGameViewportClient::InputKey(const FInputKeyEventArgs& EventArgs)
{
	return RunLettingInputThrough([&]() { return Super::InputKey(EventArgs); });
}

bool UVessaGameViewportClient::InputAxis(FViewport* InViewport, int32 ControllerId, FKey Key, float Delta, float DeltaTime, int32 NumSamples,
	bool bGamepad)
{
	return RunLettingInputThrough([&]() { return Super::InputAxis(InViewport, ControllerId, Key, Delta, DeltaTime, NumSamples, bGamepad); });
}

bool UVessaGameViewportClient::InputTouch(FViewport* InViewport, int32 ControllerId, uint32 Handle, ETouchType::Type Type,
	const FVector2D& TouchLocation, float Force, uint32 TouchpadIndex)
{
	return RunLettingInputThrough(
		[&]() { return Super::InputTouch(InViewport, ControllerId, Handle, Type, TouchLocation, Force, TouchpadIndex); });
}

bool UVessaGameViewportClient::InputChar(FViewport* InViewport, int32 ControllerId, TCHAR Character)
{
	const TCHAR Text[2] = {Character, 0};
	if (ViewportConsole && ViewportConsole->InputChar(ControllerId, FString(Text)))
	{
		return true;
	}
	// Characters reach the UI in normal play and in UI-only mode, but not when input is ignored
	// for another reason.
	if (!IgnoreInput() || bUIOnlyInput)
	{
		UVessaUIInputSubsystem* Subsystem = UVessaUIInputSubsystem::Get(GetWorld());
		if (Subsystem && !Subsystem->IsShuttingDown())
		{
			// The UI counts users by place in the local player list, not by controller ID: a
			// second player with controller ID 3 is user 1. An unknown controller falls back to
			// user 0.
			int32 UserIndex = 0;
			ULocalPlayer* Player = FindLocalPlayerByControllerId(ControllerId);
			if (const UGameInstance* Instance = GetGameInstance(); Instance && Player)
			{
				const TArray<TObjectPtr<ULocalPlayer>>& Players = Instance->GetLocalPlayers();
				for (int32 Index = 0; Index < Players.Num(); ++Index)
				{
					if (Players[Index].Get() == Player)
					{
						UserIndex = Index;
					}
				}
			}
			UVessaUIInputUser* User = Subsystem->FindInputUser(UserIndex);
			if (User && !User->IsStopped() && User->HandleCharacter(Character))
			{
				return true;
			}
		}
	}
	return Super::InputChar(InViewport, ControllerId, Character);
}

bool UVessaGameViewportClient::HandleNavigation(const uint32 InUserIndex, TSharedPtr<SWidget> InDestination)
{
	const UVessaUIInputSubsystem* Subsystem = UVessaUIInputSubsystem::Get(GetWorld());
	if (Subsystem && Subsystem->ShouldConsumeNavigation(static_cast<int32>(InUserIndex)))
	{
		return true;
	}
	return Super::HandleNavigation(InUserIndex, InDestination);
}

void UVessaGameViewportClient::BeginUIOnlyInput(APlayerController* Controller)
{
	bUIOnlyInput = true;
	// The engine counts ignore requests, so a repeated call must not add another while a
	// controller is still held. The mode flag is set even without a controller.
	if (IsValid(UIOnlyController.Get()) || !IsValid(Controller))
	{
		return;
	}
	Controller->SetIgnoreMoveInput(true);
	Controller->SetIgnoreLookInput(true);
	UIOnlyController = Controller;
}

void UVessaGameViewportClient::EndUIOnlyInput()
{
	bUIOnlyInput = false;
	// The controller may have been destroyed meanwhile. Only the one recorded at the start gets
	// its requests taken back, once each.
	if (APlayerController* Controller = UIOnlyController.Get(); IsValid(Controller))
	{
		Controller->SetIgnoreMoveInput(false);
		Controller->SetIgnoreLookInput(false);
	}
	UIOnlyController.Reset();
}
