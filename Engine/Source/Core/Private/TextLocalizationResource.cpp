/*
 * Reads and writes localization data as JSON: entry files with translated strings, and metadata
 * files that name the native culture. Both kinds carry a format name and a version, which are
 * checked before anything else is used. Loaded entries pass through AddEntry, which settles
 * conflicts by priority, so several files can be merged into one resource. Each load gathers its
 * values in locals first, so a rejected file leaves the object as it was.
 */
#include "Internationalization/TextLocalizationResource.h"

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Logging/LogMacros.h"
#include "Misc/Crc.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"

DEFINE_LOG_CATEGORY_STATIC(LogTextLocalizationResource, Log, All);

namespace
{
// Shared by both formats and compared for equality, so changing it makes files written with the
// former number unreadable.
constexpr int32 FileVersion = 1;

uint32 HashUnits(const FString& S)
{
	// Hashes the raw code units without the terminator, so case and spacing count: "Hello" is 10
	// bytes with a two-byte TCHAR. The value is stored in files, so another hash here would make
	// their translations look stale.
	return FCrc::MemCrc32(*S, S.Len() * static_cast<int32>(sizeof(TCHAR)));
}

// The JSON object of a file written in one of our formats, or null (with the reason logged).
TSharedPtr<FJsonObject> ReadFormat(const FString& FilePath, const TCHAR* Format)
{
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *FilePath)) return nullptr;
	TSharedPtr<FJsonObject> Json;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Json) || !Json)
	{
		UE_LOG(LogTextLocalizationResource, Warning, TEXT("%s is not a JSON object; it is not loaded"), *FilePath);
		return nullptr;
	}
	FString Found;
	int32 Version = 0;
	// The name check keeps a metadata file from being read as entries and the reverse. A missing
	// field is refused like a wrong one.
	if (!Json->TryGetStringField(TEXT("Format"), Found) || !Found.Equals(Format, ESearchCase::CaseSensitive) ||
		!Json->TryGetNumberField(TEXT("Version"), Version) || Version != FileVersion)
	{
		UE_LOG(LogTextLocalizationResource, Warning, TEXT("%s is not a %s file of version %d; it is not loaded"), *FilePath, Format, FileVersion);
		return nullptr;
	}
	return Json;
}

bool WriteJson(const TSharedRef<FJsonObject>& Json, const FString& FilePath)
{
	FString Text;
	// If serializing fails, the target file has not been touched.
	if (!FJsonSerializer::Serialize(Json, TJsonWriterFactory<>::Create(&Text))) return false;
	return FFileHelper::SaveStringToFile(Text, *FilePath, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
}
}

uint32 GetTypeHash(const FTextKey& Key) { return HashUnits(Key.GetString()); }

uint32 GetTypeHash(const FTextId& Id) { return HashCombineFast(GetTypeHash(Id.GetNamespace()), GetTypeHash(Id.GetKey())); }

uint32 FTextLocalizationResource::HashString(const FString& InStr) { return HashUnits(InStr); }

void FTextLocalizationResource::AddEntry(const FTextKey& InNamespace, const FTextKey& InKey, const uint32 InSourceStringHash,
	const FString& InLocalizedString, const int32 InPriority, const FTextKey& InLocResID)
{
	const FTextId Id(InNamespace, InKey);
	if (FEntry* Existing = Entries.Find(Id))
	{
		// The lower number wins and a tie keeps the first entry. Against an entry of priority 1, a
		// new one of priority 1 is dropped, while one of priority 0 replaces text, hash, file ID
		// and priority together, so the hash still belongs to the text.
		if (Existing->Priority <= InPriority) return;
		*Existing = FEntry{InLocalizedString, InLocResID, InSourceStringHash, InPriority};
		return;
	}
	Entries.Add(Id, FEntry{InLocalizedString, InLocResID, InSourceStringHash, InPriority});
}

void FTextLocalizationResource::AddEntry(const FTextKey& InNamespace, const FTextKey& InKey, const FString& InSourceString,
	const FString& InLocalizedString, const int32 InPriority, const FTextKey& InLocResID)
{
	// Gives the same hash that lookups compute from the live source text, so the two can be
	// compared.
	AddEntry(InNamespace, InKey, HashString(InSourceString), InLocalizedString, InPriority, InLocResID);
}

const FTextLocalizationResource::FEntry* FTextLocalizationResource::FindEntry(const FTextId& InTextId) const
{
	// Null when the text has no entry. The pointer leads into Entries, where a later AddEntry may
	// overwrite what it shows.
	return Entries.Find(InTextId);
}

bool FTextLocalizationResource::LoadFromFile(const FString& FilePath, const int32 InPriority)
{
	TSharedPtr<FJsonObject> Json = ReadFormat(FilePath, TEXT("LocRes"));
	if (!Json) return false;
	const TArray<TSharedPtr<FJsonValue>>* Items = nullptr;
	if (!Json->TryGetArrayField(TEXT("Entries"), Items))
	{
		UE_LOG(LogTextLocalizationResource, Warning, TEXT("%s has no Entries list; it is not loaded"), *FilePath);
		return false;
	}
	// Checked whole before anything is added, so a bad file adds nothing.
	struct FRead
	{
		FString Namespace, Key, Text;
		uint32 Hash = 0;
	};
	TArray<FRead> Read;
	for (int32 I = 0; I < Items->Num(); ++I)
	{
		const TSharedPtr<FJsonObject> Item = (*Items)[I] ? (*Items)[I]->AsObject() : nullptr;
		FRead R;
		FString Source;
		// SourceHash takes precedence; Source serves only when there is no usable hash, which lets
		// a handwritten file give the plain text instead.
		const bool bHash = Item && Item->TryGetNumberField(TEXT("SourceHash"), R.Hash);
		const bool bSource = Item && Item->TryGetStringField(TEXT("Source"), Source);
		if (!Item || !Item->TryGetStringField(TEXT("Namespace"), R.Namespace) || !Item->TryGetStringField(TEXT("Key"), R.Key) ||
			!Item->TryGetStringField(TEXT("Text"), R.Text) || (!bHash && !bSource))
		{
			UE_LOG(LogTextLocalizationResource, Warning,
				TEXT("%s: entry %d needs Namespace, Key, Text and SourceHash (or Source); the file is not loaded"), *FilePath, I);
			// One bad entry rejects the whole file, including the good entries already read into
			// the local list.
			return false;
		}
		if (!bHash) R.Hash = HashString(Source);
		Read.Add(std::move(R));
	}
	const FTextKey ResID(FilePath);
	// All entries share one priority, so if a file lists the same namespace and key twice, the
	// first one stands. ResID records which file an entry came from.
	for (const FRead& R : Read) AddEntry(R.Namespace, R.Key, R.Hash, R.Text, InPriority, ResID);
	return true;
}

bool FTextLocalizationResource::SaveToFile(const FString& FilePath) const
{
	TArray<TSharedPtr<FJsonValue>> Items;
	for (const auto& Pair : Entries)
	{
		// Priority and file ID are not written; on loading, they come from the caller's argument
		// and the path. The source text is not kept in an entry, so only its hash can be saved.
		TSharedRef<FJsonObject> Item = MakeShared<FJsonObject>();
		Item->SetStringField(TEXT("Namespace"), Pair.Key.GetNamespace().GetString());
		Item->SetStringField(TEXT("Key"), Pair.Key.GetKey().GetString());
		// A JSON number held as a double represents every 32-bit value exactly, so the hash
		// survives the round trip.
		Item->SetNumberField(TEXT("SourceHash"), Pair.Value.SourceStringHash);
		Item->SetStringField(TEXT("Text"), Pair.Value.LocalizedString);
		Items.Add(MakeShared<FJsonValueObject>(Item.ToSharedPtr()));
	}
	TSharedRef<FJsonObject> Json = MakeShared<FJsonObject>();
	Json->SetStringField(TEXT("Format"), TEXT("LocRes"));
	Json->SetNumberField(TEXT("Version"), FileVersion);
	Json->SetArrayField(TEXT("Entries"), Items);
	return WriteJson(Json, FilePath);
}

bool FTextLocalizationMetaDataResource::LoadFromFile(const FString& FilePath)
{
	TSharedPtr<FJsonObject> Json = ReadFormat(FilePath, TEXT("LocMeta"));
	if (!Json) return false;
	FString Culture, LocRes;
	if (!Json->TryGetStringField(TEXT("NativeCulture"), Culture))
	{
		UE_LOG(LogTextLocalizationResource, Warning, TEXT("%s names no NativeCulture; it is not loaded"), *FilePath);
		return false;
	}
	// Optional: when the field is absent, LocRes stays empty and the load still succeeds, clearing
	// any earlier value.
	Json->TryGetStringField(TEXT("NativeLocRes"), LocRes);
	NativeCulture = Culture;
	NativeLocRes = LocRes;
	return true;
}

bool FTextLocalizationMetaDataResource::SaveToFile(const FString& FilePath) const
{
	TSharedRef<FJsonObject> Json = MakeShared<FJsonObject>();
	// Format and Version must match what ReadFormat expects, or the saved file could not be loaded
	// again.
	Json->SetStringField(TEXT("Format"), TEXT("LocMeta"));
	Json->SetNumberField(TEXT("Version"), FileVersion);
	Json->SetStringField(TEXT("NativeCulture"), NativeCulture);
	Json->SetStringField(TEXT("NativeLocRes"), NativeLocRes);
	return WriteJson(Json, FilePath);
}
