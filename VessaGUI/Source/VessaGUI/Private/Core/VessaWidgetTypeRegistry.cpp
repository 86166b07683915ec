/*
 * Keeps one list of widget type entries in registration order. Entries are withdrawn together by
 * module name, a repeated registration adds a second entry, and readers get the live list, not a
 * copy.
 */
#include "Core/VessaWidgetTypeRegistry.h"

static TArray<FVessaWidgetTypeEntry>& GetMutableWidgetTypes()
{
	// Made on first use: registrations come from other modules' static initialisers.
	static TArray<FVessaWidgetTypeEntry> Entries;
	return Entries;
}

void FVessaWidgetTypeRegistry::Register(const FVessaWidgetTypeEntry& Entry)
{
	GetMutableWidgetTypes().Add(Entry);
}

void FVessaWidgetTypeRegistry::UnregisterModule(FName ModuleName)
{
	GetMutableWidgetTypes().RemoveAll([ModuleName](const FVessaWidgetTypeEntry& Entry) { return Entry.Module == ModuleName; });
}

const TArray<FVessaWidgetTypeEntry>& FVessaWidgetTypeRegistry::GetEntries()
{
	return GetMutableWidgetTypes();
}
