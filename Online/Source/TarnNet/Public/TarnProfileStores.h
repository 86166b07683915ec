#pragma once
// The three profile stores: "Memory" (nothing outlives the store), "File" (one binary FPRC file
// per player) and "Json" (one JSON file per player), both files in <Saved>/TarnNet/Profiles
// named by the player id's 32 upper-case hex digits. Each file store reads only its own files.
//
// A file that exists but is refused (unreadable, not the format, too many or too large blocks)
// leaves the loaded profile empty or partial. So that the next block change does not write that
// partial profile over it, the refused file is moved aside to "<path>.refused" (replacing an
// older one) before the store next writes the player's profile.
#include "CoreTypes.h"
#include "Containers/Set.h"
#include "TarnProfileStore.h"
#include "TarnTables.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class FTarnMemoryProfileStore : public ITarnProfileStore
{
public:
	FString GetName() const override { return TEXT("Memory"); }
	TARNNET_API bool HasProfile(const FGuid& PlayerId) const override;
	// Copies the stored profile over Profile.
	TARNNET_API bool LoadProfile(const FGuid& PlayerId, FTarnProfileData& Profile) override;
	TARNNET_API bool SaveProfile(const FGuid& PlayerId, const FTarnProfileData& Profile) override;

private:
	TMap<FGuid, FTarnProfileData> Profiles;
};

// What the two file stores share: the folder, the file per player and the refused files.
class FTarnProfileFileStoreBase : public ITarnProfileStore
{
public:
	// <Saved>/TarnNet/Profiles
	TARNNET_API FTarnProfileFileStoreBase();
	TARNNET_API bool HasProfile(const FGuid& PlayerId) const override;
	TARNNET_API bool LoadProfile(const FGuid& PlayerId, FTarnProfileData& Profile) override;
	TARNNET_API bool SaveProfile(const FGuid& PlayerId, const FTarnProfileData& Profile) override;
	TARNNET_API FString GetProfilePath(const FGuid& PlayerId) const;

	FString Folder;

protected:
	virtual const TCHAR* GetExtension() const = 0;
	// Adds the file's blocks to Profile; false when the file is refused.
	virtual bool ReadFile(const FString& Path, FTarnProfileData& Profile) const = 0;
	virtual TArray<uint8> SerializeProfile(const FGuid& PlayerId, const FTarnProfileData& Profile) const = 0;

private:
	// Players whose existing file was refused at the last load.
	TSet<FGuid> RefusedPlayers;
};

class FTarnFileProfileStore : public FTarnProfileFileStoreBase
{
public:
	FString GetName() const override { return TEXT("File"); }
	// The FPRC image of the profile.
	TARNNET_API TArray<uint8> SerializeProfile(const FGuid& PlayerId, const FTarnProfileData& Profile) const override;

protected:
	const TCHAR* GetExtension() const override { return TEXT(".profile"); }
	bool ReadFile(const FString& Path, FTarnProfileData& Profile) const override;
};

class FTarnJsonProfileStore : public FTarnProfileFileStoreBase
{
public:
	FString GetName() const override { return TEXT("Json"); }
	// The JSON document in the automatic text encoding.
	TARNNET_API TArray<uint8> SerializeProfile(const FGuid& PlayerId, const FTarnProfileData& Profile) const override;

protected:
	const TCHAR* GetExtension() const override { return TEXT(".json"); }
	bool ReadFile(const FString& Path, FTarnProfileData& Profile) const override;
};

// Process-wide, by store name; made on first use, filled by the first profile service to start.
TARNNET_API FTarnFactoryRegistry<ITarnProfileStore>& TarnProfileStoreRegistry();
// The empty name or no factory is ignored; a present name is replaced.
TARNNET_API void RegisterProfileStoreFactory(FName Name, FTarnFactoryRegistry<ITarnProfileStore>::FFactory Factory);
