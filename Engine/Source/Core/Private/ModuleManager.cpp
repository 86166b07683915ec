/*
 * Keeps a table of named modules, each entry pairing an initializer with the module object it
 * makes on first load. Registration only records the initializer; LoadModule creates and starts
 * the module, and the load number it assigns sets the shutdown order. Nothing here takes a lock,
 * so callers must keep calls from overlapping.
 */
#include "Modules/ModuleManager.h"

#include <algorithm>
#include <cstdio>

FModuleManager& FModuleManager::Get()
{
	static FModuleManager* Manager = new FModuleManager; // registrations run before main and must find it
	return *Manager;
}

FModuleManager::FEntry* FModuleManager::Find(FName Name)
{
	for (auto& E : Entries)
		if (E->Name == Name) return E.get();
	return nullptr;
}

const FModuleManager::FEntry* FModuleManager::Find(FName Name) const { return const_cast<FModuleManager*>(this)->Find(Name); }

void FModuleManager::RegisterStaticModule(FName Name, FInitializer Initializer)
{
	if (FEntry* Existing = Find(Name))
	{
		// A module already loaded stays as it is; the new initializer is used at the next load
		// after an unload.
		Existing->Initializer = Initializer;
		return;
	}
	auto E = std::make_unique<FEntry>();
	E->Name = Name;
	E->Initializer = Initializer;
	Entries.Add(std::move(E));
}

bool FModuleManager::IsModuleRegistered(FName Name) const { return Find(Name) != nullptr; }

IModuleInterface* FModuleManager::LoadModule(FName Name)
{
	FEntry* E = Find(Name);
	if (!E || !E->Initializer) return nullptr;
	if (!E->Module)
	{
		E->Module.reset(E->Initializer());
		// The module is stored and numbered before it starts, so a request for it during
		// StartupModule returns this object instead of making a second. If module 0 loads another
		// while starting, that one becomes 1 and is shut down first.
		E->LoadOrder = NextLoadOrder++;
		E->Module->StartupModule();
	}
	return E->Module.get();
}

IModuleInterface& FModuleManager::LoadModuleChecked(FName Name)
{
	IModuleInterface* M = LoadModule(Name);
	checkf(M, "A module that must load is not registered");
	return *M;
}

IModuleInterface* FModuleManager::GetModule(FName Name) const
{
	const FEntry* E = Find(Name);
	return E ? E->Module.get() : nullptr;
}

bool FModuleManager::IsModuleLoaded(FName Name) const { return GetModule(Name) != nullptr; }

bool FModuleManager::UnloadModule(FName Name)
{
	FEntry* E = Find(Name);
	if (!E || !E->Module) return false;
	E->Module->PreUnloadCallback();
	E->Module->ShutdownModule();
	E->Module.reset();
	E->LoadOrder = -1;
	return true;
}

void FModuleManager::UnloadModulesAtShutdown()
{
	TArray<FEntry*> Loaded;
	for (auto& E : Entries)
		if (E->Module) Loaded.Add(E.get());
	Loaded.Sort([](const FEntry* A, const FEntry* B) { return A->LoadOrder > B->LoadOrder; });
	for (FEntry* E : Loaded)
	{
		E->Module->PreUnloadCallback();
		E->Module->ShutdownModule();
	}
	// Objects are destroyed only after every module has shut down, so one shutting down late can
	// still reach those shut down before it.
	for (FEntry* E : Loaded)
	{
		E->Module.reset();
		E->LoadOrder = -1;
	}
}

TArray<FName> FModuleManager::GetLoadedModuleNames() const
{
	TArray<const FEntry*> Loaded;
	for (const auto& E : Entries)
		if (E->Module) Loaded.Add(E.get());
	Loaded.Sort([](const FEntry* A, const FEntry* B) { return A->LoadOrder < B->LoadOrder; });
	TArray<FName> Names;
	for (const FEntry* E : Loaded) Names.Add(E->Name);
	return Names;
}

TArray<FName> FModuleManager::GetRegisteredModuleNames() const
{
	TArray<FName> Names;
	for (const auto& E : Entries) Names.Add(E->Name);
	return Names;
}
