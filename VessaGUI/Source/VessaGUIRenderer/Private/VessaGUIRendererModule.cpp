#include "VessaGUIRendererModule.h"

#include "HAL/CriticalSection.h"
#include "Interfaces/IPluginManager.h"
#include "Misc/Paths.h"
#include "Misc/ScopeLock.h"
#include "Modules/ModuleManager.h"
#include "Shader.h"

#include <utility>

IMPLEMENT_MODULE(FVessaGUIRendererModule, VessaGUIRenderer)

namespace
{
struct FProviderSlot
{
	FCriticalSection Section;
	FVessaGUIRendererModule::FRendererSettingsProvider Provider;
};

FProviderSlot& GetSlot()
{
	static FProviderSlot Slot;
	return Slot;
}
}

void FVessaGUIRendererModule::SetRendererSettingsProvider(FRendererSettingsProvider Provider)
{
	FProviderSlot& Slot = GetSlot();
	{
		FScopeLock Lock(Slot.Section);
		std::swap(Slot.Provider, Provider);
	}
	// The old provider is destroyed here, outside the lock.
}

FVessaUIRendererSettings FVessaGUIRendererModule::GetRendererSettings()
{
	FProviderSlot& Slot = GetSlot();
	FRendererSettingsProvider Provider;
	{
		FScopeLock Lock(Slot.Section);
		Provider = Slot.Provider;
	}
	// Called outside the lock: the provider reads settings objects and may take locks of its own.
	return Provider ? Provider() : FVessaUIRendererSettings();
}

bool FVessaGUIRendererModule::HasRendererSettingsProvider()
{
	FProviderSlot& Slot = GetSlot();
	FScopeLock Lock(Slot.Section);
	return static_cast<bool>(Slot.Provider);
}

void FVessaGUIRendererModule::StartupModule()
{
	const TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(TEXT("VessaGUI"));
	if (!Plugin) return;
	const FString VirtualDirectory = TEXT("/Plugin/VessaGUI");
	// A mapping made by someone else (a test, an editor build) wins; mapping twice is an error.
	if (AllShaderSourceDirectoryMappings().Contains(VirtualDirectory)) return;
	AddShaderSourceDirectoryMapping(VirtualDirectory, FPaths::Combine(Plugin->GetBaseDir(), TEXT("Shaders")));
}
