#include "VessaGUIRendererModule.h"

#include "HAL/CriticalSection.h"
#include "Misc/ScopeLock.h"

#include <utility>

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

FVessaUIRendererSettingsAnswer FVessaGUIRendererModule::GetRendererSettings()
{
	FProviderSlot& Slot = GetSlot();
	FRendererSettingsProvider Provider;
	{
		FScopeLock Lock(Slot.Section);
		Provider = Slot.Provider;
	}
	// Called outside the lock: the provider reads settings objects and may take locks of its own.
	return Provider ? Provider() : FVessaUIRendererSettingsAnswer();
}

bool FVessaGUIRendererModule::HasRendererSettingsProvider()
{
	FProviderSlot& Slot = GetSlot();
	FScopeLock Lock(Slot.Section);
	return static_cast<bool>(Slot.Provider);
}
