#pragma once
// The UI plug-in's script packages: one process-wide list, in order of registration, without
// duplicates. Each UI module adds its packages at start-up and takes them away at shut-down.
// Game thread only.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "UObject/NameTypes.h"

#ifndef VESSAGUI_API
#define VESSAGUI_API
#endif

namespace VessaGUI
{
// Appends the name unless it is listed already; None is ignored.
VESSAGUI_API void RegisterScriptPackage(FName PackageName);
// Removes every occurrence of the name.
VESSAGUI_API void UnregisterScriptPackage(FName PackageName);
VESSAGUI_API const TArray<FName>& GetScriptPackages();
}
