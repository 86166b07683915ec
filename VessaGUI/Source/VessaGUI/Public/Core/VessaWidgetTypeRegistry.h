#pragma once
// Every creatable widget type of the UI modules: filled by static initialisers before the
// engine starts, pruned per module when that module shuts down. Nothing in the runtime reads
// it back; it is what tools list. Game thread only, once modules run.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "UObject/NameTypes.h"

#ifndef VESSAGUI_API
#define VESSAGUI_API
#endif

class UClass;

struct FVessaWidgetTypeEntry
{
	// "Native" for the styled controls, None for the other types.
	FName Category;
	FName TypeName;
	// The class this type creates.
	UClass* (*Factory)() = nullptr;
	// 1 for visual and extension types, 0 for the styled controls.
	int32 Flags = 0;
	// The module that registered it.
	FName Module;
};

class VESSAGUI_API FVessaWidgetTypeRegistry
{
public:
	// Appends a copy; a type registered twice is listed twice.
	static void Register(const FVessaWidgetTypeEntry& Entry);
	// Removes every entry of the module, keeping the others in their order.
	static void UnregisterModule(FName ModuleName);
	static const TArray<FVessaWidgetTypeEntry>& GetEntries();
};
