#pragma once
// Process-wide facts about the running application.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"

class FApp
{
public:
	// "UnrealGame" until the game module names the project.
	CORE_API static FString GetProjectName();
	CORE_API static void SetProjectName(const FString& Name);
	// A single word: never contains blanks.
	CORE_API static FString GetBuildVersion();
	CORE_API static bool IsUnattended();
	CORE_API static void SetUnattended(bool bValue);
	CORE_API static bool IsGame() { return true; }
	CORE_API static bool CanEverRender();
	CORE_API static void SetCanEverRender(bool bValue);
	CORE_API static bool ShouldUseThreadingForPerformance();
};

struct FEngineVersion
{
	uint16 Major = 0;
	uint16 Minor = 0;
	uint16 Patch = 0;
	uint32 Changelist = 0;
	FString Branch;

	// "major.minor.patch-changelist+branch"
	CORE_API FString ToString() const;
	CORE_API static const FEngineVersion& Current();
};

// Set once by the program from its command line and name.
CORE_API bool IsRunningDedicatedServer();
CORE_API bool IsRunningCommandlet();
CORE_API bool IsRunningClientOnly();
CORE_API void SetRunningDedicatedServer(bool bValue);
CORE_API void SetRunningCommandlet(bool bValue);
