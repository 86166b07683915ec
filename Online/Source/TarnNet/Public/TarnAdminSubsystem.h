#pragma once
// Administration: kicks, bans, forced settlement and instance closing.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UGameInstance;

class UTarnAdminSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnAdminSubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world, then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "WorldContext")
	TARNNET_API static UTarnAdminSubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnAdminSubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	// Stores the ban in the player's profile, then removes the player from this server even
	// when the ban could not be stored. False for the zero id or an unstored ban.
	UFUNCTION(BanPlayer, FUNC_BlueprintCallable, "PlayerId", "Reason")
	TARNNET_API bool BanPlayer(FGuid PlayerId, const FString& Reason);
	UFUNCTION(UnbanPlayer, FUNC_BlueprintCallable, "PlayerId")
	TARNNET_API bool UnbanPlayer(FGuid PlayerId);
	// Drops the connection of the player with this id on a server world; the reason is only
	// logged, the client is not told.
	UFUNCTION(KickPlayer, FUNC_BlueprintCallable, "PlayerId", "Reason")
	TARNNET_API bool KickPlayer(FGuid PlayerId, const FString& Reason);
	// The lobby's room instance, closed as by its owner.
	UFUNCTION(CloseInstance, FUNC_BlueprintCallable, "InstanceId")
	TARNNET_API bool CloseInstance(FGuid InstanceId);
	// Ends the running game of this room as a win of the given team (passed on unchecked) and
	// settles it the ordinary way. False on the lobby or before the game started.
	UFUNCTION(ForceSettle, FUNC_BlueprintCallable, "WinnerTeam")
	TARNNET_API bool ForceSettle(int32 WinnerTeam);
};

// The administration and device console commands on a world; nothing on a network client.
TARNNET_API void TarnAdminBanCommand(const TArray<FString>& Args, UWorld* World);
TARNNET_API void TarnAdminUnbanCommand(const TArray<FString>& Args, UWorld* World);
TARNNET_API void TarnAdminKickCommand(const TArray<FString>& Args, UWorld* World);
TARNNET_API void TarnAdminCloseInstanceCommand(const TArray<FString>& Args, UWorld* World);
TARNNET_API void TarnAdminForceSettleCommand(const TArray<FString>& Args, UWorld* World);
TARNNET_API void TarnDeviceBanCommand(const TArray<FString>& Args, UWorld* World);
TARNNET_API void TarnDeviceUnbanCommand(const TArray<FString>& Args, UWorld* World);
TARNNET_API void TarnDeviceInfoCommand(const TArray<FString>& Args, UWorld* World);
TARNNET_API void TarnDeviceListCommand(const TArray<FString>& Args, UWorld* World);
