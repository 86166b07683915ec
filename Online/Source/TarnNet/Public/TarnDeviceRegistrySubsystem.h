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

// A device key is exactly 64 hexadecimal digits (either case); keys are stored lower-cased.
TARNNET_API bool TarnIsHexKey64(const FString& Key);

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
	// <Saved>/TarnNet/Devices.json
	FString DevicesFilePath;
	// Set by every registration, ban or unban that changed a record; cleared by a save that
	// wrote the file. A failed save leaves it set, so the shut-down tries again.
	bool bDevicesDirty = false;

	// Knows its file; on a server or a standalone game, makes the folder and reads the file.
	TARNNET_API void Initialize(FSubsystemCollectionBase& Collection) override;

	// Replaces both maps with the device file's contents. A missing file is an empty registry
	// (true); a file that cannot be read or is not a JSON object leaves it empty (false). When
	// the file is missing but a complete Devices.json.tmp is there (a save stopped between
	// deleting the old file and moving the new one into place), the registry is read from it.
	TARNNET_API bool LoadDevices();
	// Writes the device file; OutError is "save_failed" when the temporary file could not be
	// written and "move_failed" when it could not take the file's place.
	TARNNET_API bool SaveDevices(FString& OutError);

	// The shut-down writes the device file when a record changed since the last save and the
	// process is not a network client: a client keeps no registry of its own and must never
	// overwrite the file.
	TARNNET_API bool ShouldSaveDevicesAtShutdown() const;

	TARNNET_API void Deinitialize() override;
};
