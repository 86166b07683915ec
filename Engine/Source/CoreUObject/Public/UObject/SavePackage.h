#pragma once
// Loading and saving asset packages: a JSON file of the package's objects, each with its class,
// name, properties by name (only those that differ from the class's defaults) and its inner
// objects, nested. References are object paths; loading makes the objects through reflection,
// fills their properties and then calls PostLoad on each, outer objects first.
#include "UObject/Object.h"

enum ELoadFlags : uint32
{
	LOAD_None = 0,
	LOAD_NoWarn = 0x00000008,
	LOAD_Quiet = 0x00002000,
};

struct FSavePackageArgs
{
	EObjectFlags TopLevelFlags = RF_Public;
	bool bWarnOfLongFilename = false;
};

struct FSavePackageResultStruct
{
	bool bSucceeded = false;
	bool IsSuccessful() const { return bSucceeded; }
};

// The package, loaded from its file when not in memory; null when there is no readable file.
UPackage* LoadPackage(UPackage* InOuter, const TCHAR* InLongPackageName, uint32 LoadFlags = LOAD_None);

namespace UE::CoreUObject
{
// The package's JSON text as SavePackage writes it.
FString ExportPackageToJson(UPackage* Package);
// Saves through a temporary file, so a failed save leaves the old file whole.
bool SavePackage(UPackage* Package, const TCHAR* Filename);
}

// Runs the completions of asynchronous loads that are due (see FStreamableManager). The frame
// loop calls it once a frame on the game thread.
void ProcessAsyncLoading();
