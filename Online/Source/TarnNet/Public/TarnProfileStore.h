#pragma once
// Where profiles live between runs. The profile service owns one store, chosen by name when
// it starts; a store reads and writes whole profiles and never looks inside a block.
#include "CoreTypes.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Misc/Guid.h"
#include "UObject/NameTypes.h"
#include "TarnAccountRecords.h"

class UScriptStruct;

// A player's profile in memory: block id to block, in insertion order. The key and the
// block's header name the same block.
using FTarnProfileData = TMap<FName, FTarnProfileBlock>;

// What a registered block holds.
struct FTarnProfileBlockDefinition
{
	const UScriptStruct* StructType = nullptr;
	// At least 1.
	int32 SchemaVersion = 1;
	bool bRequired = false;
};

class ITarnProfileStore
{
public:
	virtual ~ITarnProfileStore() = default;
	// The name the store is registered under ("Memory", "File", "Json").
	virtual FString GetName() const = 0;
	virtual bool HasProfile(const FGuid& PlayerId) const = 0;
	// Adds the stored blocks to Profile; false when the store has none for the player.
	virtual bool LoadProfile(const FGuid& PlayerId, FTarnProfileData& Profile) = 0;
	virtual bool SaveProfile(const FGuid& PlayerId, const FTarnProfileData& Profile) = 0;
};
