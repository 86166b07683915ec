/*
 * Finds plug-ins on disk, keeps one record for each and tracks which are enabled and mounted. The
 * first query scans the project folder, and every descriptor found passes through Add, which loads
 * it and refuses a name already known. Plug-ins from the scan mount silently if their descriptor
 * enables them. AddToPluginsList registers a later one unmounted, and MountExplicitlyLoadedPlugin
 * then mounts it; those steps are broadcast to listeners.
 */
#include "Interfaces/IPluginManager.h"

#include "HAL/FileManager.h"
#include "Logging/LogMacros.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

DEFINE_LOG_CATEGORY_STATIC(LogPluginManager, Log, All);

IMPLEMENT_MODULE(FDefaultModuleImpl, Projects)

namespace
{
class FPlugin final : public IPlugin
{
public:
	FString Name;
	FString FriendlyName;
	FString DescriptorFileName;
	EPluginType Type = EPluginType::Project;
	// From Add onwards bEnabled and bMounted change together: Add gives both the same value, and
	// mounting and unmounting set both.
	bool bEnabled = true;
	bool bMounted = false;
	bool bCanContainContent = false;

	const FString& GetName() const override { return Name; }
	const FString& GetFriendlyName() const override { return FriendlyName; }
	const FString& GetDescriptorFileName() const override { return DescriptorFileName; }
	// The folder follows from the descriptor's path: /P/Plugins/Foo/Foo.uplugin gives
	// /P/Plugins/Foo, with its content in /P/Plugins/Foo/Content.
	FString GetBaseDir() const override { return FPaths::GetPath(DescriptorFileName); }
	FString GetContentDir() const override { return FPaths::Combine(GetBaseDir(), TEXT("Content")); }
	// Mount point form with a slash at both ends, such as "/Foo/".
	FString GetMountedAssetPath() const override { return TEXT("/") + Name + TEXT("/"); }
	EPluginType GetType() const override { return Type; }
	bool IsEnabled() const override { return bEnabled; }
	bool IsMounted() const override { return bMounted; }
	bool CanContainContent() const override { return bCanContainContent; }
	const FPluginDescriptor& GetDescriptor() const override { return Descriptor; }

	FPluginDescriptor Descriptor;
};

class FPluginManager final : public IPluginManager
{
public:
	// Finds disabled plug-ins too. The comparison ignores case just as the duplicate check in Add
	// does, so at most one record can match.
	TSharedPtr<IPlugin> FindPlugin(const FString& InName) override
	{
		EnsureDiscovered();
		for (const TSharedRef<FPlugin>& P : Plugins)
			if (P->Name.Equals(InName, ESearchCase::IgnoreCase)) return P.ToSharedPtr();
		return nullptr;
	}

	TArray<TSharedRef<IPlugin>> GetEnabledPlugins() override
	{
		return Filter([](const FPlugin& P) { return P.bEnabled; });
	}
	TArray<TSharedRef<IPlugin>> GetEnabledPluginsWithContent() override
	{
		return Filter([](const FPlugin& P) { return P.bEnabled && P.bCanContainContent; });
	}
	TArray<TSharedRef<IPlugin>> GetDiscoveredPlugins() override
	{
		return Filter([](const FPlugin&) { return true; });
	}

	void RefreshPluginsList() override
	{
		bDiscovered = true;
		TArray<TSharedRef<FPlugin>> Kept;
		// Mounted mods keep their records, and with them their state. The rest are dropped and
		// read again from disk, with flags taken from their descriptors.
		for (const TSharedRef<FPlugin>& P : Plugins)
			if (P->bMounted && P->Type == EPluginType::Mod) Kept.Add(P);
		Plugins = Kept;
		// When the scan meets a kept mod again, Add turns it away because the name is taken, and
		// the kept record stays in force.
		for (const TPair<FString, EPluginType>& Found : FindPluginDescriptorFiles(FPaths::ProjectDir())) Add(Found.Key, Found.Value, true, nullptr);
	}

	bool AddToPluginsList(const FString& PluginFilename, FString* OutFailReason) override
	{
		EnsureDiscovered();
		// The path decides the type: /P/Mods/Foo/Foo.uplugin is a Mod. This matters later, because
		// only mounted mods are carried over by RefreshPluginsList.
		const EPluginType Type = PluginFilename.Contains(TEXT("/Mods/")) ? EPluginType::Mod : EPluginType::Project;
		// Passing false leaves the plug-in unmounted even if its descriptor says it is enabled by
		// default.
		return Add(PluginFilename, Type, false, OutFailReason);
	}

	bool MountExplicitlyLoadedPlugin(const FString& PluginName) override
	{
		TSharedPtr<IPlugin> Found = FindPlugin(PluginName);
		if (!Found) return false;
		// The cast holds because Plugins contains nothing but FPlugin objects.
		FPlugin& P = static_cast<FPlugin&>(*Found);
		// A second mount returns false, so listeners hear of each mounting once.
		if (P.bMounted) return false;
		P.bMounted = true;
		P.bEnabled = true;
		UE_LOG(LogPluginManager, Log, TEXT("Mounted plug-in %s"), *P.Name);
		// Sent after the flags are set, so a listener that asks the plug-in finds it mounted.
		NewPluginMounted.Broadcast(P);
		return true;
	}

	bool UnmountExplicitlyLoadedPlugin(const FString& PluginName, FString* OutReason) override
	{
		TSharedPtr<IPlugin> Found = FindPlugin(PluginName);
		if (!Found || !Found->IsMounted())
		{
			if (OutReason) *OutReason = FString::Printf(TEXT("Plug-in %s is not mounted"), *PluginName);
			return false;
		}
		FPlugin& P = static_cast<FPlugin&>(*Found);
		P.bMounted = false;
		P.bEnabled = false;
		UE_LOG(LogPluginManager, Log, TEXT("Unmounted plug-in %s"), *P.Name);
		// The record stays in the list after this, so the plug-in can be found and mounted again.
		PluginUnmounted.Broadcast(P);
		return true;
	}

	FNewPluginMountedEvent& OnNewPluginCreated() override { return NewPluginCreated; }
	FNewPluginMountedEvent& OnNewPluginMounted() override { return NewPluginMounted; }
	FNewPluginMountedEvent& OnPluginUnmounted() override { return PluginUnmounted; }

private:
	void EnsureDiscovered()
	{
		if (!bDiscovered) RefreshPluginsList();
	}

	// Returns shared references in discovery order, so a caller's result stays valid when the list
	// is rebuilt.
	template <typename Pred>
	TArray<TSharedRef<IPlugin>> Filter(Pred P)
	{
		EnsureDiscovered();
		TArray<TSharedRef<IPlugin>> Out;
		for (const TSharedRef<FPlugin>& Plugin : Plugins)
			if (P(*Plugin)) Out.Add(Plugin);
		return Out;
	}

	bool Add(const FString& Descriptor, EPluginType Type, bool bMountedAtStart, FString* OutFailReason)
	{
		// Logs the reason, passes it on if the caller wants it and returns false, so that a
		// failure is a single return statement.
		auto Fail = [&](const FString& Reason) {
			UE_LOG(LogPluginManager, Warning, TEXT("%s"), *Reason);
			if (OutFailReason) *OutFailReason = Reason;
			return false;
		};
		TSharedRef<FPlugin> P = MakeShared<FPlugin>();
		FString Reason;
		if (!P->Descriptor.Load(Descriptor, Reason)) return Fail(FString::Printf(TEXT("Plug-in descriptor %s: %s"), *Descriptor, *Reason));
		// The identity comes from the file name, not from the JSON: Foo.uplugin is "Foo", and
		// FriendlyName only replaces it for display.
		P->Name = FPaths::GetBaseFilename(Descriptor);
		P->FriendlyName = P->Descriptor.FriendlyName.IsEmpty() ? P->Name : P->Descriptor.FriendlyName;
		P->DescriptorFileName = FPaths::ConvertRelativePathToFull(Descriptor);
		P->Type = Type;
		P->bCanContainContent = P->Descriptor.bCanContainContent;
		// A plug-in from the scan starts as its descriptor asks; one added later starts with both
		// flags false.
		P->bEnabled = bMountedAtStart && P->Descriptor.bEnabledByDefault;
		P->bMounted = P->bEnabled;
		// The first record of a name wins, so the order of FindPluginDescriptorFiles decides
		// between duplicates: top-level folders, then Plugins, then Mods.
		for (const TSharedRef<FPlugin>& Existing : Plugins)
			if (Existing->Name.Equals(P->Name, ESearchCase::IgnoreCase))
				return Fail(FString::Printf(TEXT("A plug-in named %s is known already (%s)"), *P->Name, *Existing->DescriptorFileName));
		Plugins.Add(P);
		if (!bMountedAtStart) NewPluginCreated.Broadcast(*P);
		return true;
	}

	TArray<TSharedRef<FPlugin>> Plugins;
	bool bDiscovered = false;
	FNewPluginMountedEvent NewPluginCreated;
	FNewPluginMountedEvent NewPluginMounted;
	FNewPluginMountedEvent PluginUnmounted;
};
}

TArray<TPair<FString, EPluginType>> IPluginManager::FindPluginDescriptorFiles(const FString& Root)
{
	TArray<TPair<FString, EPluginType>> Out;
	IFileManager& FM = IFileManager::Get();
	// Top-level folders holding their own descriptor: <project>/<Dir>/<Dir>.uplugin and the like.
	TArray<FString> TopDirs;
	FM.FindFiles(TopDirs, *FPaths::Combine(Root, TEXT("*")), false, true);
	for (const FString& Dir : TopDirs)
	{
		// Plugins and Mods are searched in full depth below, so taking them here would list some
		// descriptors twice. The other names are left out of the search.
		if (Dir == TEXT("Plugins") || Dir == TEXT("Mods") || Dir == TEXT("Saved") || Dir == TEXT("build") || Dir.StartsWith(TEXT("."))) continue;
		TArray<FString> Descriptors;
		FM.FindFiles(Descriptors, *FPaths::Combine(Root, Dir, TEXT("*.uplugin")), true, false);
		// FindFiles gave only the file name, so the path is rebuilt. The recursive search below
		// returns whole paths and needs no such step.
		for (const FString& D : Descriptors) Out.Add(TPair<FString, EPluginType>(FPaths::Combine(Root, Dir, D), EPluginType::Project));
	}
	for (const auto& [Sub, Type] : {std::pair{TEXT("Plugins"), EPluginType::Project}, std::pair{TEXT("Mods"), EPluginType::Mod}})
	{
		TArray<FString> Found;
		FM.FindFilesRecursive(Found, *FPaths::Combine(Root, Sub), TEXT("*.uplugin"), true, false);
		// Sorted to make the order repeatable, since it settles which of two equal names is kept.
		Found.Sort();
		for (const FString& D : Found) Out.Add(TPair<FString, EPluginType>(D, Type));
	}
	return Out;
}

IPluginManager& IPluginManager::Get()
{
	// Created on the first call and never deleted, so the reference stays valid while other static
	// objects are destroyed at exit.
	static FPluginManager* Manager = new FPluginManager;
	return *Manager;
}
