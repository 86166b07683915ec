#pragma once
// Localized texts gathered from resource files and text sources, and the metadata that names a
// localization target's native culture.
//
// Files are UTF-8 JSON of this engine's own form (the binary resource formats of other engines
// are not read):
//   .locres   {"Format": "LocRes", "Version": 1, "Entries": [
//                {"Namespace": "UI", "Key": "Play", "SourceHash": 123456, "Text": "Jouer"}, ...]}
//             "SourceHash" is HashString of the source text the translation was made for; an
//             entry may give "Source" instead, which is hashed on loading.
//   .locmeta  {"Format": "LocMeta", "Version": 1, "NativeCulture": "en", "NativeLocRes": "en/Game.locres"}
#include "CoreTypes.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Internationalization/TextKey.h"

class FTextLocalizationResource
{
public:
	struct FEntry
	{
		FString LocalizedString;
		// Where the entry came from (a file path), for diagnostics; may be empty.
		FTextKey LocResID;
		uint32 SourceStringHash = 0;
		int32 Priority = 0;
	};

	// For each text id the entry with the lowest priority number stays; on equal numbers the one
	// added first.
	CORE_API void AddEntry(const FTextKey& InNamespace, const FTextKey& InKey, const uint32 InSourceStringHash,
		const FString& InLocalizedString, const int32 InPriority, const FTextKey& InLocResID = FTextKey());
	CORE_API void AddEntry(const FTextKey& InNamespace, const FTextKey& InKey, const FString& InSourceString,
		const FString& InLocalizedString, const int32 InPriority, const FTextKey& InLocResID = FTextKey());

	bool IsEmpty() const { return Entries.IsEmpty(); }
	CORE_API const FEntry* FindEntry(const FTextId& InTextId) const;
	const FEntry* FindEntry(const FTextKey& InNamespace, const FTextKey& InKey) const { return FindEntry(FTextId(InNamespace, InKey)); }

	// Adds every entry of a .locres file with the given priority and the file's path as their id.
	// A missing or malformed file adds nothing (and logs why it is malformed).
	CORE_API bool LoadFromFile(const FString& FilePath, const int32 InPriority);
	CORE_API bool SaveToFile(const FString& FilePath) const;

	// The hash a translation is matched against its source with: CRC-32 of the UTF-16 code units.
	CORE_API static uint32 HashString(const FString& InStr);

	TMap<FTextId, FEntry> Entries;
};

class FTextLocalizationMetaDataResource
{
public:
	FString NativeCulture;
	// The native culture's resource, relative to the metadata file's folder.
	FString NativeLocRes;

	CORE_API bool LoadFromFile(const FString& FilePath);
	CORE_API bool SaveToFile(const FString& FilePath) const;
};
