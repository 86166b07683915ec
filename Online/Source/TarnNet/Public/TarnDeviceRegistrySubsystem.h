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
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "WorldContextObject")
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
	// The last load found a device file it could not read. The next save moves that file to
	// "Devices.json.refused" first, so that what could not be read is not written over.
	bool bDevicesFileRefused = false;

	// Knows its file; on a server or a standalone game, makes the folder and reads the file.
	TARNNET_API void Initialize(FSubsystemCollectionBase& Collection) override;

	// Replaces both maps with the device file's contents. A missing file is an empty registry
	// (true); a file that cannot be read or is not a JSON object leaves it empty (false). When
	// the file is missing but a complete Devices.json.tmp is there (left by a save of an earlier
	// version stopped between deleting the old file and moving the new one in), the registry is
	// read from it and it is moved back under the file's name.
	TARNNET_API bool LoadDevices();
	// Writes the device file through Devices.json.tmp and one rename over the old file, so a stop
	// at any moment leaves the last saved file whole. OutError is "save_failed" when the temporary
	// file could not be written and "move_failed" when it could not take the file's place.
	TARNNET_API bool SaveDevices(FString& OutError);

	// The shut-down writes the device file when a record changed since the last save and the
	// process is not a network client: a client keeps no registry of its own and must never
	// overwrite the file.
	TARNNET_API bool ShouldSaveDevicesAtShutdown() const;

	// Records the device a player logged in from (found or made by its hardware key), with its
	// candidates, the account and the address, and saves. A banned device is registered like
	// any other. Errors: "server_only", "invalid_hardware_key", or the save's.
	UFUNCTION(RegisterDevice, FUNC_BlueprintCallable, "PlayerId", "Evidence", "Ip", "OutError")
	TARNNET_API bool RegisterDevice(FGuid PlayerId, const FTarnDeviceEvidence& Evidence, const FString& Ip, FString& OutError);
	// Bans a device, also one never seen, for DurationMinutes (below 1: without end).
	UFUNCTION(BanDevice, FUNC_BlueprintCallable, "Key", "DurationMinutes", "Operator", "Reason", "OutError")
	TARNNET_API bool BanDevice(const FString& Key, int32 DurationMinutes, const FString& Operator, const FString& Reason, FString& OutError);
	// "not_found", without a log line, for a key without a record.
	UFUNCTION(UnbanDevice, FUNC_BlueprintCallable, "Key", "Operator", "OutError")
	TARNNET_API bool UnbanDevice(const FString& Key, const FString& Operator, FString& OutError);
	// The record of the trimmed, lower-cased key, or null.
	TARNNET_API FTarnDeviceRecord* FindDevice(const FString& Key);
	// Copies of the records in storage order, or of the banned ones only.
	UFUNCTION(ListDevices, FUNC_BlueprintCallable, "bBannedOnly")
	TARNNET_API TArray<FTarnDeviceRecord> ListDevices(bool bBannedOnly) const;
	// The device the account used most recently first: the last key listed for it.
	TARNNET_API bool FindLatestDeviceKeyForAccount(const FGuid& PlayerId, FString& OutKey) const;

	TARNNET_API void Deinitialize() override;

private:
	// The last load read the registry from Devices.json.tmp and could not move it back under the
	// file's name: that temporary file is the only whole copy, and no save may overwrite it.
	bool bDevicesOnlyInTemp = false;

	bool IsNetClient() const;
	// The record of a valid key, made (version 1, first seen now) when absent.
	FTarnDeviceRecord& FindOrAddDevice(const FString& Key, int64 Now);
};
