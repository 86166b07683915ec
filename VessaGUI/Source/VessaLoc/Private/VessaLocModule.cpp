/*
 * Registers a text source with the engine's localization manager and keeps its list of folders in
 * step as plug-ins come and go. The plug-in events act on a shared FState, not on the module
 * object itself. Startup stores the registry, discovers the roots and sets the next free mod
 * priority before it listens for plug-ins, so a late plug-in ranks above what was discovered.
 * Shutdown unbinds the events first, then shuts the registry down and drops it.
 */
#include "VessaLocModule.h"

#include "CoreGlobals.h"
#include "HAL/FileManager.h"
#include "Interfaces/IPluginManager.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Misc/Paths.h"
#include "Misc/ScopeLock.h"
#include "Modules/ModuleManager.h"
#include "VessaLocTextSource.h"

IMPLEMENT_MODULE(FVessaLocModule, VessaLoc)

namespace
{
// Adding and removing a root both take the path from here, so the two compare the same full,
// normalized spelling.
FString PluginQlocDir(const IPlugin& Plugin)
{
	FString Dir = FPaths::ConvertRelativePathToFull(FPaths::Combine(Plugin.GetBaseDir(), TEXT("Qloc")));
	FPaths::NormalizeDirectoryName(Dir);
	return Dir;
}
}

TSharedPtr<FVessaLocTextSource> FVessaLocModule::FState::GetRegistry() const
{
	// The caller gets its own reference, so the registry lives on for it even if ShutdownModule
	// clears the pointer meanwhile.
	std::lock_guard Guard(RegistryMutex);
	return Registry;
}

void FVessaLocModule::FState::SetRegistry(TSharedPtr<FVessaLocTextSource> InRegistry)
{
	std::lock_guard Guard(RegistryMutex);
	Registry = std::move(InRegistry);
}

void FVessaLocModule::FState::OnPluginAdded(IPlugin& Plugin)
{
	const TSharedPtr<FVessaLocTextSource> Found = GetRegistry();
	if (!Found) return;
	const FString Dir = PluginQlocDir(Plugin);
	if (!IFileManager::Get().DirectoryExists(*Dir)) return;
	{
		// Held across both the search and the add: created and mounted events both land here, and
		// the second one for a folder must find it listed and leave without a refresh.
		FScopeLock ScopeLock(Found->GetLock());
		for (const FVessaLocRoot& Root : Found->GetRoots())
			if (Root.Priority >= 2 && Root.Dir.Equals(Dir, ESearchCase::IgnoreCase)) return;
		// Whatever its type: a plug-in that arrives while running ranks as the newest mod.
		Found->AddRuntimeRoot(FVessaLocRoot{NextModPriority.fetch_add(1), TEXT("Mod.") + Plugin.GetName(), Dir, false});
	}
	// Outside the lock: the engine's refresh calls back into the registry.
	RefreshEngineTexts();
}

void FVessaLocModule::FState::OnPluginRemoved(IPlugin& Plugin)
{
	const TSharedPtr<FVessaLocTextSource> Found = GetRegistry();
	if (!Found) return;
	Found->RemoveRuntimeRoots(PluginQlocDir(Plugin));
	RefreshEngineTexts();
}

void FVessaLocModule::FState::RefreshEngineTexts() const
{
	if (GetRegistry()) FTextLocalizationManager::Get().RefreshResources();
}

FVessaLocModule::FVessaLocModule() : State(MakeShared<FState>()) {}

TSharedPtr<FVessaLocTextSource> FVessaLocModule::GetRegistry() const { return State->GetRegistry(); }

int32 FVessaLocModule::GetNextModPriority() const { return State->NextModPriority.load(); }

void FVessaLocModule::StartupModule()
{
	const TSharedRef<FVessaLocTextSource> Registry = MakeShared<FVessaLocTextSource>();
	State->SetRegistry(Registry.ToSharedPtr());
	// Before the loop runs the engine's first load comes anyway; later, one is asked for now.
	FTextLocalizationManager::Get().RegisterTextSource(Registry, GIsRunning);
	int32 Highest = -1;
	for (const FVessaLocRoot& Root : Registry->DiscoverRoots()) Highest = std::max(Highest, Root.Priority);
	// With discovered priorities 2, 3 and 5 the next mod gets at least 6. With no roots Highest
	// stays -1, and a stored value of 0 or more is kept.
	State->NextModPriority.store(std::max(State->NextModPriority.load(), Highest + 1));

	IPluginManager& Plugins = IPluginManager::Get();
	PluginCreatedHandle = Plugins.OnNewPluginCreated().AddSP(State, &FState::OnPluginAdded);
	PluginMountedHandle = Plugins.OnNewPluginMounted().AddSP(State, &FState::OnPluginAdded);
	PluginUnmountedHandle = Plugins.OnPluginUnmounted().AddSP(State, &FState::OnPluginRemoved);
}

void FVessaLocModule::ShutdownModule()
{
	// The plug-in manager belongs to the Projects module, which may already be unloaded at exit.
	if (FModuleManager::Get().IsModuleLoaded(TEXT("Projects")))
	{
		IPluginManager& Plugins = IPluginManager::Get();
		Plugins.OnNewPluginCreated().Remove(PluginCreatedHandle);
		Plugins.OnNewPluginMounted().Remove(PluginMountedHandle);
		Plugins.OnPluginUnmounted().Remove(PluginUnmountedHandle);
	}
	if (const TSharedPtr<FVessaLocTextSource> Registry = State->GetRegistry()) Registry->ShutDown();
	// The engine keeps its own reference: the registry stays registered and answers, loading nothing.
	State->SetRegistry(nullptr);
}
