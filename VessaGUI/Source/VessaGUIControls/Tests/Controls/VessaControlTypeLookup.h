#pragma once
// The class that the widget-type registry makes for a control's type name, as a screen asset
// asks for it; null when no "Native" row has the name.
#include "Core/VessaWidgetTypeRegistry.h"

inline UClass* VessaControlTypeLookup_ClassOf(const TCHAR* TypeName)
{
	for (const FVessaWidgetTypeEntry& Entry : FVessaWidgetTypeRegistry::GetEntries())
	{
		if (Entry.TypeName == FName(TypeName) && Entry.Category == FName(TEXT("Native")) && Entry.Factory)
		{
			return Entry.Factory();
		}
	}
	return nullptr;
}
