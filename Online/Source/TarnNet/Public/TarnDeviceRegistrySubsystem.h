#pragma once
// Device registration and device bans on the lobby.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"
#include "TarnAccountRecords.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UGameInstance;

class UTarnDeviceRegistrySubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnDeviceRegistrySubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world (null instead of failing), then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnDeviceRegistrySubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnDeviceRegistrySubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	// Every known device by its key (64 lower-case hex digits; lookups ignore case). Find-or-add
	// makes a record of version 1 whose Key the caller fills.
	TMap<FString, FTarnDeviceRecord> Devices;
	// Per account (player id, 32 lower-case hex digits), the keys of its devices, each once.
	TMap<FString, TArray<FString>> AccountDevices;
	// Set by every registration, ban or unban that changed a record; never cleared, so the
	// shut-down writes the device file again after any change of this run.
	bool bDevicesDirty = false;

	// The shut-down writes the device file when a record changed during this run and the
	// process is not a network client: a client keeps no registry of its own and must never
	// overwrite the file.
	TARNNET_API bool ShouldSaveDevicesAtShutdown() const;
	// Writes the device file; OutError names what failed.
	TARNNET_API bool SaveDevices(FString& OutError);

	TARNNET_API void Deinitialize() override;
};
