#pragma once
// What the project's descriptor ("<Project>.uproject") says: the project's own modules and the
// plug-ins it enables, in the order they start.
#include "ModuleDescriptor.h"

struct FPluginReferenceDescriptor
{
	FString Name;
	bool bEnabled = true;
};

struct FProjectDescriptor
{
	TArray<FModuleDescriptor> Modules;
	TArray<FPluginReferenceDescriptor> Plugins;

	PROJECTS_API bool Read(const FString& Text, FString& OutFailReason);
	PROJECTS_API bool Load(const FString& FileName, FString& OutFailReason);
	// The first "*.uproject" file of Dir, empty when it holds none.
	PROJECTS_API static FString FindProjectFile(const FString& Dir);
};
