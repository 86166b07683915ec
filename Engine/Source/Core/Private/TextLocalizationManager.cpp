/*
 * Collects translated strings from the registered text sources and publishes them as one table
 * that maps namespace and key to a display string. A load asks the sources in priority order to
 * fill a resource, copies its entries into a new table, swaps that in under an exclusive lock and
 * then announces a new text revision. Readers copy the shared pointer under a shared lock and
 * search without it, so a load never changes a table that is being read. The strings live in a
 * separate pool, which lets a returned pointer outlast its table.
 */
#include "Internationalization/TextLocalizationManager.h"

#include "HAL/FileManager.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/TextLocalizationResource.h"
#include "Misc/Paths.h"
#include "Misc/ScopeLock.h"
#include "TextLocalizationTable.h"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>

namespace
{
struct FStdStringHash
{
	size_t operator()(const FString& S) const { return std::hash<std::u16string>()(S.GetStdString()); }
};
struct FStdStringEqual
{
	// Strings that differ only in case are separate pool entries; the hash above must give equal
	// values for whatever this calls equal.
	bool operator()(const FString& A, const FString& B) const { return A.Equals(B, ESearchCase::CaseSensitive); }
};

// Display strings are handed out by reference (FText::ToString), so they must outlive the
// table that held them: every string a table ever showed is kept here, once, until exit.
const FString* Intern(const FString& S)
{
	// Mutex and pool are allocated once and never destroyed, so strings handed out stay valid even
	// while other statics are being destroyed.
	static std::mutex* Mutex = new std::mutex;
	static auto* Pool = new std::unordered_set<FString, FStdStringHash, FStdStringEqual>;
	std::lock_guard Lock(*Mutex);
	// A set's elements keep their address when it rehashes, and inserting a duplicate yields the
	// element already there, so equal strings share one pointer.
	return &*Pool->insert(S).first;
}

struct FDisplayKey
{
	std::u16string Namespace;
	std::u16string Key;
	bool operator==(const FDisplayKey&) const = default;
};
struct FDisplayKeyHash
{
	size_t operator()(const FDisplayKey& K) const
	{
		const size_t A = std::hash<std::u16string>()(K.Namespace);
		// The shifts make the order of the two parts count; a bare XOR would give 0 whenever
		// namespace and key are equal.
		return A ^ (std::hash<std::u16string>()(K.Key) + 0x9e3779b9 + (A << 6) + (A >> 2));
	}
};
struct FDisplayValue
{
	// Hash of the source text the translation was made from; lookups compare it to turn away
	// translations of an older wording.
	uint32 SourceHash = 0;
	// Points into the Intern pool, so the table does not own it.
	const FString* Display = nullptr;
};
using FDisplayTable = std::unordered_map<FDisplayKey, FDisplayValue, FDisplayKeyHash>;

// The published table: replaced whole by each load, read by any thread.
struct FPublishedTable
{
	std::shared_mutex Mutex;
	// Null until the first load finishes. A published table is not modified again, which is why
	// searching it needs no lock.
	std::shared_ptr<const FDisplayTable> Table;
};
FPublishedTable& Published()
{
	static FPublishedTable* P = new FPublishedTable;
	return *P;
}
std::shared_ptr<const FDisplayTable> CurrentTable()
{
	// The lock covers only the pointer copy; the copy then keeps this table alive if a load
	// replaces it during the search.
	FPublishedTable& P = Published();
	std::shared_lock Lock(P.Mutex);
	return P.Table;
}

// The result points into Table, so the caller must hold its shared pointer for as long as it uses
// the value.
const FDisplayValue* FindInTable(const FDisplayTable& Table, const FString& Namespace, const FString& Key)
{
	const auto It = Table.find(FDisplayKey{Namespace.GetStdString(), Key.GetStdString()});
	return It == Table.end() ? nullptr : &It->second;
}

bool HasGameBits(ELocalizationLoadFlags Flags)
{
	return EnumHasAnyFlags(Flags, ELocalizationLoadFlags::Game | ELocalizationLoadFlags::ForceLocalizedGame);
}

// The engine's own texts: <path>/<culture>/*.locres under the game's localization paths, the
// culture's place in the chain as priority; <path>/<folder name>.locmeta names the native culture.
class FLocalizationResourceTextSource final : public ILocalizedTextSource
{
public:
	bool GetNativeCultureName(const ELocalizedTextSourceCategory InCategory, FString& OutNativeCultureName) override
	{
		if (InCategory != ELocalizedTextSourceCategory::Game) return false;
		for (const FString& Path : FPaths::GetGameLocalizationPaths())
		{
			FString Dir = Path;
			// A trailing slash would leave the folder name empty; for ".../Localization/Game/" the
			// file read is ".../Localization/Game/Game.locmeta".
			FPaths::NormalizeDirectoryName(Dir);
			FTextLocalizationMetaDataResource Meta;
			// A file that is missing, rejected or names an empty culture does not end the search;
			// the next path is tried.
			if (Meta.LoadFromFile(FPaths::Combine(Dir, FPaths::GetCleanFilename(Dir) + TEXT(".locmeta"))) && !Meta.NativeCulture.IsEmpty())
			{
				OutNativeCultureName = Meta.NativeCulture;
				return true;
			}
		}
		return false;
	}

	void GetLocalizedCultureNames(const ELocalizationLoadFlags InLoadFlags, TSet<FString>& OutLocalizedCultureNames) override
	{
		if (!HasGameBits(InLoadFlags)) return;
		IFileManager& FM = IFileManager::Get();
		for (const FString& Path : FPaths::GetGameLocalizationPaths())
		{
			FM.IterateDirectory(*Path, [&](const TCHAR* Entry, bool bIsDirectory) {
				TArray<FString> Files;
				// A folder counts as a culture only if it directly holds at least one .locres
				// file.
				if (bIsDirectory) FM.FindFiles(Files, *FPaths::Combine(FString(Entry), TEXT("*.locres")), true, false);
				if (!Files.IsEmpty()) OutLocalizedCultureNames.Add(FPaths::GetCleanFilename(FString(Entry)));
				// Returning true keeps the iteration going.
				return true;
			});
		}
	}

	void LoadLocalizedResources(const ELocalizationLoadFlags InLoadFlags, const TArray<FString>& InPrioritizedCultures,
		FTextLocalizationResource&, FTextLocalizationResource& InOutLocalizedResource) override
	{
		if (!HasGameBits(InLoadFlags)) return;
		IFileManager& FM = IFileManager::Get();
		const TArray<FString> Paths = FPaths::GetGameLocalizationPaths();
		// The index becomes the entry priority, and the lower number wins. With the chain
		// {"fr-CA", "fr"}, "fr-CA" loads as 0 and "fr" as 1, so "fr" only fills in the texts
		// "fr-CA" lacks. Within one culture the earlier path wins, because an equal priority does
		// not replace an entry.
		for (int32 I = 0; I < InPrioritizedCultures.Num(); ++I)
			for (const FString& Path : Paths)
			{
				const FString CultureDir = FPaths::Combine(Path, InPrioritizedCultures[I]);
				TArray<FString> Files;
				FM.FindFiles(Files, *FPaths::Combine(CultureDir, TEXT("*.locres")), true, false);
				// FindFiles gives bare names, hence the join with the folder. A file that fails to
				// load adds nothing, and the rest still load.
				for (const FString& File : Files) InOutLocalizedResource.LoadFromFile(FPaths::Combine(CultureDir, File), I);
			}
	}

	EQueryLocalizedResourceResult QueryLocalizedResource(const ELocalizationLoadFlags, const TArray<FString>&, const FTextId&,
		FTextLocalizationResource&, FTextLocalizationResource&) override
	{
		return EQueryLocalizedResourceResult::NotImplemented;
	}
};
}

const FString* UE::Text::Private::FindDisplayString(const FString& Namespace, const FString& Key, uint32 SourceHash)
{
	const std::shared_ptr<const FDisplayTable> Table = CurrentTable();
	if (!Table || Table->empty()) return nullptr;
	const FDisplayValue* Found = FindInTable(*Table, Namespace, Key);
	// The returned string is pooled, so it stays valid after the local table pointer is released.
	return Found && Found->SourceHash == SourceHash ? Found->Display : nullptr;
}

FTextLocalizationManager& FTextLocalizationManager::Get()
{
	static FTextLocalizationManager* Instance = new FTextLocalizationManager;
	return *Instance;
}

FTextLocalizationManager::FTextLocalizationManager()
{
	// Added first, so the stable sort keeps it ahead of later sources of equal priority.
	TextSources.Add(MakeShared<FLocalizationResourceTextSource>());
}

void FTextLocalizationManager::BumpTextRevision()
{
	// Raised before the broadcast, so a listener that compares revisions already sees the new
	// number.
	++TextRevision;
	OnTextRevisionChangedEvent.Broadcast();
}

void FTextLocalizationManager::RegisterTextSource(const TSharedRef<ILocalizedTextSource>& InLocalizedTextSource, const bool bRefreshResources)
{
	{
		// The scope ends before the refresh, which takes this lock again to copy the list and then
		// calls into the sources.
		FScopeLock Lock(SourcesLock);
		TextSources.Add(InLocalizedTextSource);
	}
	if (bRefreshResources) RefreshResources();
}

TArray<TSharedRef<ILocalizedTextSource>> FTextLocalizationManager::GetSourcesByPriority() const
{
	TArray<TSharedRef<ILocalizedTextSource>> Sources;
	{
		FScopeLock Lock(SourcesLock);
		// Working on a copy means that no source is called while the list is locked.
		Sources = TextSources;
	}
	Sources.StableSort([](const TSharedRef<ILocalizedTextSource>& A, const TSharedRef<ILocalizedTextSource>& B) {
		return A->GetPriority() > B->GetPriority();
	});
	return Sources;
}

FString FTextLocalizationManager::GetNativeCultureName(const ELocalizedTextSourceCategory InCategory) const
{
	for (const TSharedRef<ILocalizedTextSource>& Source : GetSourcesByPriority())
	{
		FString Name;
		if (Source->GetNativeCultureName(InCategory, Name)) return Name;
	}
	return FString();
}

TArray<FString> FTextLocalizationManager::GetLocalizedCultureNames(const ELocalizationLoadFlags InLoadFlags) const
{
	TSet<FString> Names;
	for (const TSharedRef<ILocalizedTextSource>& Source : GetSourcesByPriority()) Source->GetLocalizedCultureNames(InLoadFlags, Names);
	TArray<FString> Sorted;
	for (const FString& Name : Names) Sorted.Add(Name);
	Sorted.Sort();
	return Sorted;
}

void FTextLocalizationManager::RefreshResources()
{
	FInternationalization& I18N = FInternationalization::Get();
	LoadLocalizationResourcesForPrioritizedCultures(I18N.GetPrioritizedCultureNames(I18N.GetCurrentCulture()->GetName()), ELocalizationLoadFlags::Game);
}

void FTextLocalizationManager::LoadLocalizationResourcesForPrioritizedCultures(TArray<FString> PrioritizedCultureNames, const ELocalizationLoadFlags InLoadFlags)
{
	// Held from gathering to publishing, so that of two overlapping loads the earlier one cannot
	// publish its table over the later one's.
	FScopeLock Lock(LoadLock);
	FTextLocalizationResource Native;
	FTextLocalizationResource Localized;
	for (const TSharedRef<ILocalizedTextSource>& Source : GetSourcesByPriority())
		Source->LoadLocalizedResources(InLoadFlags, PrioritizedCultureNames, Native, Localized);

	auto Table = std::make_shared<FDisplayTable>();
	Table->reserve(static_cast<size_t>(Localized.Entries.Num()));
	for (const auto& Pair : Localized.Entries)
		Table->emplace(FDisplayKey{Pair.Key.GetNamespace().GetString().GetStdString(), Pair.Key.GetKey().GetString().GetStdString()},
			FDisplayValue{Pair.Value.SourceStringHash, Intern(Pair.Value.LocalizedString)});
	{
		FPublishedTable& P = Published();
		std::unique_lock TableLock(P.Mutex);
		// Readers of the former table keep it until they let go of it. A load that found nothing
		// still publishes an empty table, so texts of the previous culture do not linger.
		P.Table = std::move(Table);
	}
	// Must follow the swap, or listeners that fetch their texts again would get the old ones.
	BumpTextRevision();
}

const FString* FTextLocalizationManager::FindDisplayString(const FTextKey& Namespace, const FTextKey& Key, const FString* SourceString) const
{
	const std::shared_ptr<const FDisplayTable> Table = CurrentTable();
	if (!Table) return nullptr;
	const FDisplayValue* Found = FindInTable(*Table, Namespace.GetString(), Key.GetString());
	if (!Found) return nullptr;
	// A null SourceString skips the staleness check and accepts whatever translation is loaded.
	if (SourceString && Found->SourceHash != FTextLocalizationResource::HashString(*SourceString)) return nullptr;
	return Found->Display;
}
