#include "VessaLocTextSource.h"

#include "HAL/FileManager.h"
#include "Interfaces/IPluginManager.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/TextLocalizationResource.h"
#include "Misc/Paths.h"
#include "Misc/ScopeLock.h"
#include "VessaLocReader.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace
{
// Gives a full path without a trailing slash, the form SameDir relies on, since it compares only
// the text of the paths.
FString FullDir(const FString& Path)
{
	FString Dir = FPaths::ConvertRelativePathToFull(Path);
	FPaths::NormalizeDirectoryName(Dir);
	return Dir;
}

FString ProjectQlocDir() { return FullDir(FPaths::Combine(FPaths::ProjectDir(), TEXT("Qloc"))); }

bool SameDir(const FString& A, const FString& B) { return A.Equals(B, ESearchCase::IgnoreCase); }

// Used both to fill the culture name set and to look names up in it; the two must fold in the same
// way or lookups would miss. Characters outside A to Z stay as they are.
std::u16string AsciiLowerTextSource(const FString& S)
{
	std::u16string Out = S.GetStdString();
	for (char16_t& C : Out)
		if (C >= u'A' && C <= u'Z') C = static_cast<char16_t>(C - u'A' + u'a');
	return Out;
}

// Loads without a game flag, such as those for engine or editor texts alone, get nothing from this
// source.
bool HasGameBits(ELocalizationLoadFlags Flags)
{
	return EnumHasAnyFlags(Flags, ELocalizationLoadFlags::Game | ELocalizationLoadFlags::ForceLocalizedGame);
}

// Keeps the root's share smaller than the step of 64 between cultures in TranslationPriority. Root
// priorities above 63 count as 63.
int32 ClampRoot(int32 Priority) { return std::clamp(Priority, 0, 63); }

// <Root>/<Culture>, the culture part found ignoring ASCII case as on the file systems the
// folders are often written on; empty when there is none.
FString FindCultureDir(const FString& Root, const FString& Culture)
{
	IFileManager& FM = IFileManager::Get();
	const FString Exact = FPaths::Combine(Root, Culture);
	// The exact name is tried first, so it wins over a folder that differs only in case, and the
	// listing below is needed only when it is absent.
	if (FM.DirectoryExists(*Exact)) return Exact;
	FString Found;
	FM.IterateDirectory(*Root, [&](const TCHAR* Entry, bool bIsDirectory) {
		if (bIsDirectory && FPaths::GetCleanFilename(FString(Entry)).Equals(Culture, ESearchCase::IgnoreCase))
		{
			Found = FString(Entry);
			// Returning false ends the iteration at the first match.
			return false;
		}
		return true;
	});
	return Found;
}

// A lower number wins in the engine. Culture order decides first, then the root: culture 0 covers
// -1000 (root 63) to -937 (root 0), and culture 1 begins at -936. A mod's text for a fallback
// culture therefore never beats a plug-in's text for the preferred one.
int32 TranslationPriority(int32 CultureIndex, int32 RootPriority)
{
	// Worked out in 64 bits so that a large index cannot overflow before the cap is applied.
	const int64 P = 64 * static_cast<int64>(CultureIndex) - ClampRoot(RootPriority) - 937;
	return static_cast<int32>(std::min<int64>(P, INT32_MAX));
}

int32 SourcePriority(int32 RootPriority) { return 0x7FFFFFFF - ClampRoot(RootPriority); }
}

bool FVessaLocTextSource::IsCultureName(const FString& Name)
{
	// Built once; a function-local static is safe against concurrent first calls.
	static const std::unordered_set<std::u16string> Names = [] {
		// Takes the names the engine knows at the first call; the set is not refreshed afterwards.
		TArray<FString> All;
		FInternationalization::Get().GetCultureNames(All);
		std::unordered_set<std::u16string> Set;
		for (const FString& N : All) Set.insert(AsciiLowerTextSource(N));
		return Set;
	}();
	return !Name.IsEmpty() && Names.count(AsciiLowerTextSource(Name)) > 0;
}

TArray<FString> FVessaLocTextSource::BuildCultureChain(const TArray<FString>& PrioritizedCultures, const TArray<TPair<FString, FString>>& Fallbacks)
{
	TArray<FString> Chain = PrioritizedCultures;
	// The chain grows while it is walked, so fallbacks of fallbacks are followed too: pt-PT with
	// pt-PT=pt-BR and pt-BR=es becomes pt-PT, pt-BR, es. The check for cultures already present
	// ends loops such as a=b, b=a. Fallbacks come after all the cultures the caller asked for.
	for (int32 I = 0; I < Chain.Num(); ++I)
		for (const TPair<FString, FString>& Pair : Fallbacks)
		{
			// TArray::Contains compares FStrings ignoring ASCII case.
			if (Pair.Key.Equals(Chain[I], ESearchCase::IgnoreCase) && !Chain.Contains(Pair.Value)) Chain.Add(Pair.Value);
		}
	return Chain;
}

bool FVessaLocTextSource::ReadResourceMeta(const FString& Dir, FString& OutNativeCulture, FString& OutNativeResourcePath)
{
	const FString Path = FPaths::Combine(Dir, TEXT("VessaLoc.locmeta"));
	FTextLocalizationMetaDataResource Meta;
	if (!IFileManager::Get().FileExists(*Path) || !Meta.LoadFromFile(Path)) return false;
	OutNativeCulture = Meta.NativeCulture;
	// Stays empty when the metadata names no native resource, so callers must check the path even
	// after a true result.
	OutNativeResourcePath = Meta.NativeLocRes.IsEmpty() ? FString() : FPaths::Combine(Dir, Meta.NativeLocRes);
	return !OutNativeCulture.IsEmpty();
}

// Lists the folders that exist now: plug-ins at priority 0, the project at 1, mods from 2 upwards.
// It reads no guarded members; GetRoots adds the runtime roots.
TArray<FVessaLocRoot> FVessaLocTextSource::DiscoverRoots() const
{
	IFileManager& FM = IFileManager::Get();
	TArray<FVessaLocRoot> Plugins;
	TArray<FVessaLocRoot> Mods;
	for (const TSharedRef<IPlugin>& Plugin : IPluginManager::Get().GetEnabledPlugins())
	{
		const FString Dir = FullDir(FPaths::Combine(Plugin->GetBaseDir(), TEXT("Qloc")));
		if (!FM.DirectoryExists(*Dir)) continue;
		const bool bMod = Plugin->GetType() == EPluginType::Mod;
		(bMod ? Mods : Plugins).Add(FVessaLocRoot{0, (bMod ? TEXT("Mod.") : TEXT("Plugin.")) + Plugin->GetName(), Dir, false});
	}
	// FString's < ignores ASCII case.
	auto ByName = [](const FVessaLocRoot& A, const FVessaLocRoot& B) { return A.Name < B.Name; };
	Plugins.StableSort(ByName);
	Mods.StableSort(ByName);
	// Numbered after sorting by name, so a mod's priority does not depend on the order in which
	// the plug-in manager lists it. Mods A and B get 2 and 3, and B wins over A.
	for (int32 I = 0; I < Mods.Num(); ++I) Mods[I].Priority = 2 + I;

	TArray<FVessaLocRoot> Roots = Plugins;
	// The project's own .qloc folder takes precedence; the compiled resource in the content folder
	// is considered only when that folder does not exist.
	const FString QlocDir = ProjectQlocDir();
	if (FM.DirectoryExists(*QlocDir))
	{
		Roots.Add(FVessaLocRoot{1, TEXT("Project"), QlocDir, false});
	}
	else
	{
		const FString ResourceDir = FullDir(FPaths::Combine(FPaths::ProjectContentDir(), TEXT("Localization/VessaLoc")));
		FString Culture, NativePath;
		// A folder the engine already loads as a game localization path is not loaded twice.
		bool bEngineLoadsIt = false;
		for (const FString& Path : FPaths::GetGameLocalizationPaths()) bEngineLoadsIt |= SameDir(FullDir(Path), ResourceDir);
		if (!bEngineLoadsIt && ReadResourceMeta(ResourceDir, Culture, NativePath)) Roots.Add(FVessaLocRoot{1, TEXT("Project"), ResourceDir, true});
	}
	Roots.Append(Mods);
	return Roots;
}

TArray<FVessaLocRoot> FVessaLocTextSource::GetRoots() const
{
	FScopeLock ScopeLock(Lock);
	TArray<FVessaLocRoot> Roots = DiscoverRoots();
	for (const FVessaLocRoot& Runtime : RuntimeRoots)
	{
		// A runtime root replaces a discovered root for the same folder, so the folder is not read
		// twice and the runtime priority applies.
		Roots.RemoveAll([&](const FVessaLocRoot& R) { return SameDir(R.Dir, Runtime.Dir); });
		Roots.Add(Runtime);
	}
	// The sort is stable: discovered roots of equal priority keep their order, with runtime roots
	// after them.
	Roots.StableSort([](const FVessaLocRoot& A, const FVessaLocRoot& B) { return A.Priority < B.Priority; });
	return Roots;
}

// Keeps at most one runtime root per folder, the latest. Nothing is loaded here; the root counts
// from the next load or query.
void FVessaLocTextSource::AddRuntimeRoot(FVessaLocRoot Root)
{
	FScopeLock ScopeLock(Lock);
	Root.Dir = FullDir(Root.Dir);
	RuntimeRoots.RemoveAll([&](const FVessaLocRoot& R) { return SameDir(R.Dir, Root.Dir); });
	RuntimeRoots.Add(std::move(Root));
}

void FVessaLocTextSource::RemoveRuntimeRoots(const FString& Dir)
{
	FScopeLock ScopeLock(Lock);
	const FString Full = FullDir(Dir);
	RuntimeRoots.RemoveAll([&](const FVessaLocRoot& R) { return SameDir(R.Dir, Full); });
}

TArray<FVessaLocRoot> FVessaLocTextSource::GetRuntimeRoots() const
{
	FScopeLock ScopeLock(Lock);
	return RuntimeRoots;
}

// Only sets a flag. Later calls to LoadLocalizedResources then return without adding texts.
void FVessaLocTextSource::ShutDown()
{
	FScopeLock ScopeLock(Lock);
	bIsShutDown = true;
}

bool FVessaLocTextSource::IsShutDown() const
{
	FScopeLock ScopeLock(Lock);
	return bIsShutDown;
}

// Returns a copy, because a pointer into the table would not be protected once the lock is
// released. The table is filled by loading, so nothing is found before that.
TOptional<FVessaLocSourceRecord> FVessaLocTextSource::FindSourceRecord(const FTextKey& Namespace, const FTextKey& Key) const
{
	FScopeLock ScopeLock(Lock);
	if (const FVessaLocSourceRecord* R = SourceTable.Find(FTextId(Namespace, Key))) return *R;
	return TOptional<FVessaLocSourceRecord>();
}

// Returns null for a missing file, a folder or a file with read errors. OutDiagnostics is replaced
// when the file is really read and left untouched when the cache answers.
TSharedPtr<const FVessaLocDocument> FVessaLocTextSource::LoadDocument(const FString& Path, const FString& FolderCulture,
	TArray<FVessaLocDiagnostic>* OutDiagnostics)
{
	FScopeLock ScopeLock(Lock);
	const FFileStatData Stat = IFileManager::Get().GetStatData(*Path);
	const std::u16string CacheKey = Path.GetStdString();
	if (!Stat.bIsValid || Stat.bIsDirectory)
	{
		FileCache.erase(CacheKey);
		return nullptr;
	}
	const auto Found = FileCache.find(CacheKey);
	// Time and size must both match. A failed read is remembered as well, so a broken file is not
	// parsed again until it changes.
	if (Found != FileCache.end() && Found->second.ModificationTime == Stat.ModificationTime && Found->second.Size == Stat.FileSize)
		return Found->second.Succeeded ? Found->second.Document : nullptr;

	auto Document = MakeShared<FVessaLocDocument>();
	TArray<FVessaLocDiagnostic> Diagnostics;
	FVessaLocCachedFile Cached;
	Cached.ModificationTime = Stat.ModificationTime;
	Cached.Size = Stat.FileSize;
	Cached.Succeeded = VessaLoc::ReadFile(Path, *Document, Diagnostics);
	// A culture line that disagrees with the folder, and entries with a text but no src, are
	// warnings for the authoring tools: the file serves its folder's culture, and such entries
	// are not handed over.
	auto Warn = [&Diagnostics](int32 Code, int32 Line, int32 Column, const FString& Message)
	{
		FVessaLocDiagnostic& D = Diagnostics.AddDefaulted_GetRef();
		D.Severity = EVessaLocSeverity::Warning;
		D.Code = Code;
		D.Line = Line;
		D.Column = Column;
		D.Message = Message;
	};
	if (Document->HasCulture && !Document->Culture.Equals(FolderCulture, ESearchCase::IgnoreCase))
	{
		Warn(1012, 0, 0, FString::Printf(TEXT("the file says 'culture %s' but is in the %s folder; it is loaded as %s"), *Document->Culture,
			*FolderCulture, *FolderCulture));
	}
	for (const FVessaLocItem& Item : Document->Items)
	{
		// Value is null only for a field that was not given, so an empty src still counts as a
		// src.
		if (Item.Kind == EVessaLocItemKind::Entry && Item.Entry.Value(EVessaLocFieldId::Text) && !Item.Entry.Value(EVessaLocFieldId::Src))
		{
			Warn(1014, Item.Entry.Line, Item.Entry.Column,
				FString::Printf(TEXT("'%s' has a text but no src; it is not loaded until it has one"), *Item.Entry.Key));
		}
	}
	if (OutDiagnostics)
	{
		*OutDiagnostics = std::move(Diagnostics);
	}
	// After a failed read the partly filled document is dropped, while the time and size are still
	// stored.
	if (Cached.Succeeded) Cached.Document = Document;
	FileCache[CacheKey] = Cached;
	return Cached.Document;
}

FVessaLocSettings FVessaLocTextSource::GetSettings()
{
	FScopeLock ScopeLock(Lock);
	const FString QlocDir = ProjectQlocDir();
	const FDateTime TimeStamp = IFileManager::Get().GetTimeStamp(*FPaths::Combine(QlocDir, TEXT("qloc.ini")));
	// HasSettings forces the first load, when there is no earlier time stamp to compare with. A
	// change of the time in either direction triggers a new read, so restoring an older file is
	// noticed.
	if (!HasSettings || TimeStamp != SettingsTimeStamp)
	{
		CachedSettings = VessaLoc::LoadSettings(QlocDir);
		SettingsTimeStamp = TimeStamp;
		HasSettings = true;
	}
	return CachedSettings;
}

bool FVessaLocTextSource::GetNativeCultureName(const ELocalizedTextSourceCategory InCategory, FString& OutNativeCultureName)
{
	if (InCategory != ELocalizedTextSourceCategory::Game) return false;
	FScopeLock ScopeLock(Lock);
	// When the project has a Qloc folder its settings answer alone, and resource roots are not
	// asked. Without a qloc.ini in it the default zh-Hans is returned.
	if (IFileManager::Get().DirectoryExists(*ProjectQlocDir()))
	{
		OutNativeCultureName = GetSettings().SourceCulture;
		return !OutNativeCultureName.IsEmpty();
	}
	for (const FVessaLocRoot& Root : GetRoots())
	{
		FString Culture, NativePath;
		if (Root.IsResource && ReadResourceMeta(Root.Dir, Culture, NativePath))
		{
			OutNativeCultureName = Culture;
			return true;
		}
	}
	return false;
}

void FVessaLocTextSource::GetLocalizedCultureNames(const ELocalizationLoadFlags InLoadFlags, TSet<FString>& OutLocalizedCultureNames)
{
	if (!HasGameBits(InLoadFlags)) return;
	FScopeLock ScopeLock(Lock);
	if (RuntimeRoots.IsEmpty() && DiscoverRoots().IsEmpty()) return;
	IFileManager& FM = IFileManager::Get();
	if (FM.DirectoryExists(*ProjectQlocDir()))
	{
		// Cultures named in the settings are listed even when no folder exists for them yet.
		const FVessaLocSettings Settings = GetSettings();
		if (!Settings.SourceCulture.IsEmpty()) OutLocalizedCultureNames.Add(Settings.SourceCulture);
		for (const FString& Culture : Settings.TargetCultures) OutLocalizedCultureNames.Add(Culture);
	}
	for (const FVessaLocRoot& Root : GetRoots())
	{
		FM.IterateDirectory(*Root.Dir, [&](const TCHAR* Entry, bool bIsDirectory) {
			const FString Name = FPaths::GetCleanFilename(FString(Entry));
			// The name check keeps out folders that are not cultures, and a resource folder counts
			// only if it holds a compiled file.
			if (bIsDirectory && IsCultureName(Name) && (!Root.IsResource || FM.FileExists(*FPaths::Combine(FString(Entry), TEXT("VessaLoc.locres")))))
				OutLocalizedCultureNames.Add(Name);
			return true;
		});
	}
}

void FVessaLocTextSource::LoadLocalizedResources(const ELocalizationLoadFlags InLoadFlags, const TArray<FString>& InPrioritizedCultures,
	FTextLocalizationResource&, FTextLocalizationResource& InOutLocalizedResource)
{
	if (!HasGameBits(InLoadFlags)) return;
	FScopeLock ScopeLock(Lock);
	if (bIsShutDown) return;
	IFileManager& FM = IFileManager::Get();
	const FVessaLocSettings Settings = GetSettings();
	const TArray<FString> Chain = BuildCultureChain(InPrioritizedCultures, Settings.Fallbacks);
	const TArray<FVessaLocRoot> Roots = GetRoots();
	for (int32 I = 0; I < Chain.Num(); ++I)
	{
		const FString& Culture = Chain[I];
		for (const FVessaLocRoot& Root : Roots)
		{
			const int32 Priority = TranslationPriority(I, Root.Priority);
			const FString CultureDir = FindCultureDir(Root.Dir, Culture);
			if (CultureDir.IsEmpty()) continue;
			if (Root.IsResource)
			{
				const FString File = FPaths::Combine(CultureDir, TEXT("VessaLoc.locres"));
				if (FM.FileExists(*File)) InOutLocalizedResource.LoadFromFile(File, Priority);
				// Resource roots are not searched for .qloc files.
				continue;
			}
			TArray<FString> Files;
			FM.FindFilesRecursive(Files, *CultureDir, TEXT("*.qloc"), true, false);
			// Gives an order that does not depend on the file system. It matters because, at equal
			// root priority, the src read last is the one kept in the source table.
			Files.Sort();
			for (const FString& File : Files)
			{
				if (FPaths::GetCleanFilename(File).StartsWith(TEXT("_"))) continue;
				const TSharedPtr<const FVessaLocDocument> Document = LoadDocument(File, Culture);
				if (!Document || Document->IsTerms) continue;
				// Starts empty for each file, so a namespace does not carry over into the next
				// file. Entries take the closest namespace line above them, and items nested in
				// Children are not visited.
				FString Namespace;
				for (const FVessaLocItem& Item : Document->Items)
				{
					if (Item.Kind == EVessaLocItemKind::Namespace) Namespace = Item.Namespace;
					else if (Item.Kind == EVessaLocItemKind::Entry) AddEntryTexts(Namespace, Item.Entry, Root.Priority, Priority, File, InOutLocalizedResource);
				}
			}
		}
	}
	// Every known source stands in as its own translation, below any real one.
	for (const auto& Pair : SourceTable)
		InOutLocalizedResource.AddEntry(Pair.Key.GetNamespace(), Pair.Key.GetKey(), Pair.Value.Source, Pair.Value.Source, SourcePriority(Pair.Value.RootPriority));
	for (const FVessaLocRoot& Root : Roots)
	{
		FString Culture, NativePath;
		if (Root.IsResource && ReadResourceMeta(Root.Dir, Culture, NativePath) && !NativePath.IsEmpty() && FM.FileExists(*NativePath))
			InOutLocalizedResource.LoadFromFile(NativePath, SourcePriority(Root.Priority));
	}
}

void FVessaLocTextSource::AddEntryTexts(const FString& Namespace, const FVessaLocEntry& Entry, int32 RootPriority, int32 Priority,
	const FString& ResourceId, FTextLocalizationResource& Localized)
{
	const FString* Src = Entry.Value(EVessaLocFieldId::Src);
	if (!Src) return;
	const FTextId Id(Namespace, Entry.Key);
	if (FVessaLocSourceRecord* Record = SourceTable.Find(Id))
	{
		// The roots come round again for each culture in the chain, so load order alone cannot
		// decide. A plug-in (0) read for the second culture must not overwrite the project's
		// source (1) from the first. Equal priority lets the later file win.
		if (RootPriority >= Record->RootPriority) *Record = FVessaLocSourceRecord{*Src, RootPriority};
	}
	else
	{
		SourceTable.Add(Id, FVessaLocSourceRecord{*Src, RootPriority});
	}
	const FString* Text = Entry.Value(EVessaLocFieldId::Text);
	if (!Text) return;
	const FString* Prev = Entry.Value(EVessaLocFieldId::Prev);
	// The engine matches a translation to its source text by this hash. With prev "Play" and src
	// "Play now", the text is filed under the hash of "Play" and so does not pass as a translation
	// of "Play now".
	Localized.AddEntry(Namespace, Entry.Key, FTextLocalizationResource::HashString(Prev ? *Prev : *Src), *Text, Priority, ResourceId);
}

EQueryLocalizedResourceResult FVessaLocTextSource::QueryLocalizedResource(const ELocalizationLoadFlags, const TArray<FString>&, const FTextId&,
	FTextLocalizationResource&, FTextLocalizationResource&)
{
	// Tells the engine that single texts cannot be queried here, so it has to do a full refresh
	// instead.
	return EQueryLocalizedResourceResult::NotImplemented;
}
