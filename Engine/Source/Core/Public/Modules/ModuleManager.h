#pragma once
// Modules register by name at static initialisation; the program starts them in its own
// fixed order and shuts them down in reverse.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Misc/App.h"
#include "Modules/ModuleInterface.h"
#include "UObject/NameTypes.h"

#include <functional>
#include <memory>

class FModuleManager
{
public:
	using FInitializer = IModuleInterface* (*)();

	CORE_API static FModuleManager& Get();

	CORE_API void RegisterStaticModule(FName Name, FInitializer Initializer);
	CORE_API bool IsModuleRegistered(FName Name) const;
	// Creates the module and runs its start-up once; later calls return the same module.
	CORE_API IModuleInterface* LoadModule(FName Name);
	CORE_API IModuleInterface& LoadModuleChecked(FName Name);
	CORE_API IModuleInterface* GetModule(FName Name) const;
	CORE_API bool IsModuleLoaded(FName Name) const;
	// Shuts one module down (runs ShutdownModule) and forgets it.
	CORE_API bool UnloadModule(FName Name);
	// Every loaded module, last loaded first.
	CORE_API void UnloadModulesAtShutdown();
	CORE_API TArray<FName> GetLoadedModuleNames() const;
	CORE_API TArray<FName> GetRegisteredModuleNames() const;

	template <typename T>
	static T& LoadModuleChecked(FName Name) { return static_cast<T&>(Get().LoadModuleChecked(Name)); }
	template <typename T>
	static T* LoadModulePtr(FName Name) { return static_cast<T*>(Get().LoadModule(Name)); }
	template <typename T>
	static T& GetModuleChecked(FName Name)
	{
		IModuleInterface* M = Get().GetModule(Name);
		check(M);
		return static_cast<T&>(*M);
	}
	template <typename T>
	static T* GetModulePtr(FName Name) { return static_cast<T*>(Get().GetModule(Name)); }

private:
	struct FEntry
	{
		FName Name;
		FInitializer Initializer = nullptr;
		std::unique_ptr<IModuleInterface> Module;
		int32 LoadOrder = -1;
	};
	FEntry* Find(FName Name);
	const FEntry* Find(FName Name) const;
	TArray<std::unique_ptr<FEntry>> Entries;
	int32 NextLoadOrder = 0;
};

struct FStaticModuleRegistrant
{
	FStaticModuleRegistrant(const TCHAR* Name, FModuleManager::FInitializer Initializer)
	{
		FModuleManager::Get().RegisterStaticModule(FName(Name), Initializer);
	}
};

#define IMPLEMENT_MODULE(ModuleImplClass, ModuleName) \
	static IModuleInterface* InitializeModule_##ModuleName() { return new ModuleImplClass(); } \
	static FStaticModuleRegistrant ModuleRegistrant_##ModuleName(TEXT(#ModuleName), &InitializeModule_##ModuleName);
#define IMPLEMENT_GAME_MODULE(ModuleImplClass, ModuleName) IMPLEMENT_MODULE(ModuleImplClass, ModuleName)
// The primary game module names the project as soon as it is linked in, before main runs.
struct FPrimaryGameModuleNamer
{
	explicit FPrimaryGameModuleNamer(const TCHAR* GameName) { FApp::SetProjectName(GameName); }
};
#define IMPLEMENT_PRIMARY_GAME_MODULE(ModuleImplClass, ModuleName, GameName) \
	IMPLEMENT_MODULE(ModuleImplClass, ModuleName) \
	static FPrimaryGameModuleNamer PrimaryGameModuleNamer_##ModuleName(TEXT(GameName));
