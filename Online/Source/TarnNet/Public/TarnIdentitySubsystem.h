#pragma once
// Identity providers and identity assignment after login.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"
#include "TarnIdentityProvider.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class AGameModeBase;
class APlayerController;
class APlayerState;
class UGameInstance;

// The guest id of this machine: the -TarnNetTestGuestId= id when it parses to a non-zero id,
// else the id in <Saved>/TarnNet/LocalPlayer_<slot>.id (-TarnNetGuestSlot=, 1 or more) or
// LocalPlayer.id, made and written when the file is missing or holds no usable id.
TARNNET_API FGuid TarnGetOrCreateGuestPlayerId();
// The public player id of a restored guest: the first 16 bytes of SHA-256 over the UTF-8 text
// "TarnNet:guest:" followed by the guest id's 32 digits, read as four big-endian words. The
// guest id a client keeps is its secret; only this id is shown to others.
TARNNET_API FGuid TarnGuestPublicId(const FGuid& GuestSecret);
// The local player id of this machine: LocalPlayer.id, made and written when needed.
TARNNET_API FGuid TarnGetOrCreateLocalPlayerId();

class UTarnIdentitySubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnIdentitySubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world (null instead of failing), then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnIdentitySubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnIdentitySubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	// Made at start from the provider registry; "Guest" when the requested one is unknown.
	TSharedPtr<ITarnIdentityProvider> Provider;
	// The identity assignment on the engine's post-login event; unset on a network client.
	FDelegateHandle PostLoginHandle;

	// Chooses the provider and, unless the world is a network client, hooks the post-login event.
	TARNNET_API void Initialize(FSubsystemCollectionBase& Collection) override;

	// For every player that finished logging in to a game mode of this service's world: gives the
	// player state its identity, then turns away a player whose profile is banned.
	TARNNET_API void HandlePostLogin(AGameModeBase* GameMode, APlayerController* NewPlayer);

	// Gives the player state a player id and name through the provider (in a standalone game
	// the machine's local id) and the rating of its "Basic" profile block. A player state that
	// already has an id keeps it (true, unchanged). Servers and standalone games only.
	UFUNCTION(AssignIdentity, FUNC_BlueprintCallable, "PlayerState")
	TARNNET_API bool AssignIdentity(APlayerState* PlayerState);
	// The online id of an ATarnPlayerState; zero for null or any other class.
	UFUNCTION(GetPlayerId, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, "PlayerState")
	TARNNET_API FGuid GetPlayerId(APlayerState* PlayerState) const;

	TARNNET_API void Deinitialize() override;
};

// The reflected call above names the player state class.
#include "GameFramework/PlayerState.h"
