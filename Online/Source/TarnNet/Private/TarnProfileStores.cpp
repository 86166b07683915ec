/*
 * Keeps whole player profiles either in a map in memory or as one file per player. The shared file
 * base class handles paths, unreadable files and writing, while the binary and JSON variants
 * supply the two conversions. Its loads and saves share RefusedPlayers: a file that could not be
 * read is noted on load and moved aside before a save replaces it. A registry maps names to
 * factories, so the store in use can be chosen by name.
 */
#include "TarnProfileStores.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "TarnNetLog.h"
#include "TarnStoreFiles.h"

bool FTarnMemoryProfileStore::HasProfile(const FGuid& PlayerId) const { return Profiles.Contains(PlayerId); }

bool FTarnMemoryProfileStore::LoadProfile(const FGuid& PlayerId, FTarnProfileData& Profile)
{
	const FTarnProfileData* Stored = Profiles.Find(PlayerId);
	if (!Stored) return false;
	Profile = *Stored;
	return true;
}

bool FTarnMemoryProfileStore::SaveProfile(const FGuid& PlayerId, const FTarnProfileData& Profile)
{
	Profiles.Add(PlayerId, Profile);
	return true;
}

FTarnProfileFileStoreBase::FTarnProfileFileStoreBase() : Folder(TarnStoreDir() / TEXT("Profiles")) {}

FString FTarnProfileFileStoreBase::GetProfilePath(const FGuid& PlayerId) const
{
	return Folder / (PlayerId.ToString(EGuidFormats::Digits) + GetExtension());
}

bool FTarnProfileFileStoreBase::HasProfile(const FGuid& PlayerId) const { return IFileManager::Get().FileExists(*GetProfilePath(PlayerId)); }

bool FTarnProfileFileStoreBase::LoadProfile(const FGuid& PlayerId, FTarnProfileData& Profile)
{
	const FString Path = GetProfilePath(PlayerId);
	// Forgets an earlier refusal first, so a file that reads well this time is not moved aside by
	// the next save.
	RefusedPlayers.Remove(PlayerId);
	if (!IFileManager::Get().FileExists(*Path)) return false;
	if (ReadFile(Path, Profile)) return true;
	RefusedPlayers.Add(PlayerId);
	UE_LOG(LogTarnNet, Warning, TEXT("The profile file %s cannot be read; it is kept as %s.refused when the profile is next saved."), *Path, *Path);
	return false;
}

bool FTarnProfileFileStoreBase::SaveProfile(const FGuid& PlayerId, const FTarnProfileData& Profile)
{
	IFileManager& Files = IFileManager::Get();
	Files.MakeDirectory(*Folder, /*Tree=*/true);
	const FString Path = GetProfilePath(PlayerId);
	if (RefusedPlayers.Contains(PlayerId))
	{
		const FString Aside = Path + TEXT(".refused");
		// A file that has vanished since the load needs no move, and the save goes ahead. Replace
		// lets the move overwrite an older .refused file of the same player.
		if (Files.FileExists(*Path) && !Files.Move(*Aside, *Path, /*Replace=*/true, /*EvenIfReadOnly=*/true))
		{
			// Writing now would destroy what could not be read; the change stays in memory only.
			UE_LOG(LogTarnNet, Error, TEXT("The unreadable profile file %s cannot be moved aside; the profile is not saved."), *Path);
			return false;
		}
		// Reached only when nothing is left in the way; after a failed move the mark stays, so the
		// next save tries the move again.
		RefusedPlayers.Remove(PlayerId);
	}
	return TarnWriteThroughTemp(Path, SerializeProfile(PlayerId, Profile)) == ETarnStoreWrite::Written;
}

TArray<uint8> FTarnFileProfileStore::SerializeProfile(const FGuid&, const FTarnProfileData& Profile) const { return TarnSerializeBinaryProfile(Profile); }

bool FTarnFileProfileStore::ReadFile(const FString& Path, FTarnProfileData& Profile) const
{
	TArray<uint8> Image;
	return FFileHelper::LoadFileToArray(Image, *Path) && TarnReadBinaryProfile(Image, Profile);
}

TArray<uint8> FTarnJsonProfileStore::SerializeProfile(const FGuid& PlayerId, const FTarnProfileData& Profile) const
{
	return TarnEncodeStoreText(TarnWriteJsonProfile(PlayerId, Profile));
}

bool FTarnJsonProfileStore::ReadFile(const FString& Path, FTarnProfileData& Profile) const
{
	FString Text;
	return FFileHelper::LoadFileToString(Text, *Path) && TarnReadJsonProfile(Text, Profile);
}

FTarnFactoryRegistry<ITarnProfileStore>& TarnProfileStoreRegistry()
{
	// Built on the first call, so a factory can be registered during static initialization without
	// depending on the order of source files.
	static FTarnFactoryRegistry<ITarnProfileStore> Registry;
	return Registry;
}

void RegisterProfileStoreFactory(FName Name, FTarnFactoryRegistry<ITarnProfileStore>::FFactory Factory)
{
	TarnProfileStoreRegistry().RegisterIfValid(Name, std::move(Factory));
}
