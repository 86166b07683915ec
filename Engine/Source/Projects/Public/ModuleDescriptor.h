#pragma once
// The module entries of project and plug-in descriptors: "Modules": [{"Name": "...", "Type":
// "Runtime", "LoadingPhase": "Default"}]. The program starts the modules the descriptors name,
// phase by phase, in the order they are listed.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

class FJsonObject;

namespace EHostType
{
enum Type : uint8
{
	Runtime,
	RuntimeNoCommandlet,
	ClientOnly,
	ServerOnly,
	Editor,
	Program,
	Max,
};
PROJECTS_API const TCHAR* ToString(Type Value);
// Max when the text names no type.
PROJECTS_API Type FromString(const FString& Text);
}

namespace ELoadingPhase
{
enum Type : uint8
{
	EarliestPossible,
	PostConfigInit,
	PreEarlyLoadingScreen,
	PreLoadingScreen,
	PreDefault,
	Default,
	PostDefault,
	PostEngineInit,
	None,
	Max,
};
PROJECTS_API const TCHAR* ToString(Type Value);
PROJECTS_API Type FromString(const FString& Text);
}

struct FModuleDescriptor
{
	FName Name;
	EHostType::Type Type = EHostType::Runtime;
	ELoadingPhase::Type LoadingPhase = ELoadingPhase::Default;

	// False with a reason when the entry has no name or an unknown type or phase.
	PROJECTS_API bool Read(const FJsonObject& Object, FString& OutFailReason);
	// Reads the array field Name of Object (absent reads as empty).
	PROJECTS_API static bool ReadArray(const FJsonObject& Object, const TCHAR* Name, TArray<FModuleDescriptor>& Out, FString& OutFailReason);
	// Whether this program loads the module: editor modules never, client- and server-only ones
	// by the kind of run.
	PROJECTS_API bool IsLoadedInCurrentConfiguration() const;
};
