#pragma once
// What a plug-in's descriptor ("<Name>.uplugin") says of it.
#include "ModuleDescriptor.h"

struct FPluginDescriptor
{
	FString FriendlyName;
	bool bCanContainContent = false;
	bool bEnabledByDefault = true;
	TArray<FModuleDescriptor> Modules;

	// False with a reason when the text is not a JSON object or a module entry is bad.
	PROJECTS_API bool Read(const FString& Text, FString& OutFailReason);
	PROJECTS_API bool Load(const FString& FileName, FString& OutFailReason);
};
