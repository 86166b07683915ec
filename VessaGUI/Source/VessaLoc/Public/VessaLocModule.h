#pragma once
// The module: creates the registry at start-up, registers it with the engine's text
// localization, and follows the plug-ins mounted and unmounted while running.
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Modules/ModuleInterface.h"
#include "Templates/SharedPointer.h"

#include <atomic>
#include <mutex>

class IPlugin;
class FVessaLocTextSource;

class VESSALOC_API FVessaLocModule : public IModuleInterface
{
public:
	FVessaLocModule();
	void StartupModule() override;
	void ShutdownModule() override;

	TSharedPtr<FVessaLocTextSource> GetRegistry() const;
	// The priority the next plug-in mounted while running gets.
	int32 GetNextModPriority() const;

	// What the plug-in events reach. The module object may be gone when an event comes (shut
	// down without the plug-in manager's module, whose subscriptions then stay), so the events
	// are bound to this shared state, never to the module object.
	struct FState
	{
		TSharedPtr<FVessaLocTextSource> GetRegistry() const;
		void SetRegistry(TSharedPtr<FVessaLocTextSource> InRegistry);
		void OnPluginAdded(IPlugin& Plugin);
		void OnPluginRemoved(IPlugin& Plugin);
		void RefreshEngineTexts() const;

		mutable std::mutex RegistryMutex;
		TSharedPtr<FVessaLocTextSource> Registry;
		// Not guarded by the registry's lock; atomic because events come from any thread.
		std::atomic<int32> NextModPriority{2};
	};

private:
	TSharedRef<FState> State;
	FDelegateHandle PluginCreatedHandle;
	FDelegateHandle PluginMountedHandle;
	FDelegateHandle PluginUnmountedHandle;
};
