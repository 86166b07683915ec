#pragma once
// The registry: one per process, a localized text source of the engine. It finds the folders
// that hold .qloc files (roots) in the project, its plug-ins and its mods, keeps the files it
// has read and the project's settings, and hands their texts to the engine at every load.
//
// Roots, by priority (higher wins): plug-ins 0, the project 1, mods 2 and up in name order,
// then plug-ins mounted while running. In a root, <root>/<culture>/ and the folders below it
// hold that culture's *.qloc files; files whose name begins with '_' are not loaded. A project
// without a Qloc folder may instead hold built resources in Content/Localization/VessaLoc
// (VessaLoc.locmeta and <culture>/VessaLoc.locres).
//
// Priority numbers handed to the engine (lower wins), with i the culture's place in the chain
// and R the root's priority limited to 0..63: translations 64 * i - R - 937, sources handed
// over as their own translation 0x7FFFFFFF - R. So an earlier culture beats a later one, a
// higher root beats a lower one, and any translation beats any source.
#include "CoreMinimal.h"
#include "HAL/CriticalSection.h"
#include "Internationalization/ILocalizedTextSource.h"
#include "Internationalization/TextKey.h"
#include "Misc/DateTime.h"
#include "Misc/Optional.h"
#include "Templates/Tuple.h"
#include "VessaLocDiagnostic.h"
#include "VessaLocDocument.h"
#include "VessaLocSettings.h"

#include <map>
#include <string>

class FTextLocalizationResource;

struct FVessaLocRoot
{
	int32 Priority = 0;
	// "Plugin.<name>", "Mod.<name>" or "Project".
	FString Name;
	// Absolute and normalised.
	FString Dir;
	// Holds built .locres resources instead of .qloc files.
	bool IsResource = false;
};

struct FVessaLocCachedFile
{
	FDateTime ModificationTime;
	int64 Size = 0;
	bool Succeeded = false;
	// Only when Succeeded.
	TSharedPtr<const FVessaLocDocument> Document;
};

struct FVessaLocSourceRecord
{
	FString Source;
	int32 RootPriority = 0;
};

class VESSALOC_API FVessaLocTextSource : public ILocalizedTextSource
{
public:
	// Above the engine's own resources, so this source is asked first.
	int32 GetPriority() const override { return ELocalizedTextSourcePriority::Highest; }
	bool GetNativeCultureName(const ELocalizedTextSourceCategory InCategory, FString& OutNativeCultureName) override;
	void GetLocalizedCultureNames(const ELocalizationLoadFlags InLoadFlags, TSet<FString>& OutLocalizedCultureNames) override;
	void LoadLocalizedResources(const ELocalizationLoadFlags InLoadFlags, const TArray<FString>& InPrioritizedCultures,
		FTextLocalizationResource& InOutNativeResource, FTextLocalizationResource& InOutLocalizedResource) override;
	// Single texts are not looked up one by one.
	EQueryLocalizedResourceResult QueryLocalizedResource(const ELocalizationLoadFlags InLoadFlags, const TArray<FString>& InPrioritizedCultures,
		const FTextId& InTextId, FTextLocalizationResource& InOutNativeResource, FTextLocalizationResource& InOutLocalizedResource) override;

	// The roots found now: plug-ins, the project, mods.
	TArray<FVessaLocRoot> DiscoverRoots() const;
	// Discovered anew at each call, merged with the run-time roots, ordered by priority.
	// Callers of GetRoots, LoadDocument and GetSettings hold the lock.
	TArray<FVessaLocRoot> GetRoots() const;
	void AddRuntimeRoot(FVessaLocRoot Root);
	void RemoveRuntimeRoots(const FString& Dir);
	// The document of a file that read without error; read again only when its modification
	// time or size changed. A read's diagnostics, with the loading warnings, go to
	// OutDiagnostics when given (the run time passes none and drops them).
	TSharedPtr<const FVessaLocDocument> LoadDocument(const FString& Path, const FString& FolderCulture,
		TArray<FVessaLocDiagnostic>* OutDiagnostics = nullptr);
	// The project's settings, read again only when qloc.ini's time stamp changed.
	FVessaLocSettings GetSettings();
	// After this, loads add nothing; the other answers stay as they were.
	void ShutDown();
	bool IsShutDown() const;
	FCriticalSection& GetLock() const { return Lock; }
	TArray<FVessaLocRoot> GetRuntimeRoots() const;
	TOptional<FVessaLocSourceRecord> FindSourceRecord(const FTextKey& Namespace, const FTextKey& Key) const;

	// A folder name that is one of the engine's culture names (ASCII case ignored).
	static bool IsCultureName(const FString& Name);
	// The engine's cultures, then the settings' fallbacks of each (followed transitively), each
	// culture once.
	static TArray<FString> BuildCultureChain(const TArray<FString>& PrioritizedCultures, const TArray<TPair<FString, FString>>& Fallbacks);
	// The native culture (and its resource) named by <Dir>/VessaLoc.locmeta.
	static bool ReadResourceMeta(const FString& Dir, FString& OutNativeCulture, FString& OutNativeResourcePath);

private:
	void AddEntryTexts(const FString& Namespace, const FVessaLocEntry& Entry, int32 RootPriority, int32 Priority, const FString& ResourceId,
		FTextLocalizationResource& Localized);

	mutable FCriticalSection Lock;
	bool bIsShutDown = false;
	TArray<FVessaLocRoot> RuntimeRoots;
	// By the exact path: on this file system two names that differ in case are two files.
	std::map<std::u16string, FVessaLocCachedFile> FileCache;
	TMap<FTextId, FVessaLocSourceRecord> SourceTable;
	FVessaLocSettings CachedSettings;
	FDateTime SettingsTimeStamp;
	bool HasSettings = false;
};
