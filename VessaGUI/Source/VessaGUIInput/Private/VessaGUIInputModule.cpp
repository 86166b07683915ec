/*
 * Registers this module's script package name at load and withdraws it at unload, and defines the
 * console variable for the parallel raycast threshold.
 */
#include "VessaGUIInputModule.h"
#include "Core/VessaScriptPackages.h"
#include "Modules/ModuleManager.h"

IMPLEMENT_MODULE(FVessaGUIInputModule, VessaGUIInput)

namespace
{
// Shared by both calls below; if the names differed, shutdown would not withdraw the entry that
// startup made.
const TCHAR* const PackageName = TEXT("/Script/VessaGUIInput");
}

void FVessaGUIInputModule::StartupModule()
{
	VessaGUI::RegisterScriptPackage(FName(PackageName));
}

void FVessaGUIInputModule::ShutdownModule()
{
	VessaGUI::UnregisterScriptPackage(FName(PackageName));
}

TAutoConsoleVariable<int32> CVarVessaUIParallelRaycastMinCanvases(
	TEXT("r.VessaUI.ParallelRaycastMinCanvases"),
	32,
	TEXT("When a world-space raycaster traces at least this many root canvases, the cheap tests of their visuals -- the rect bounds each ray is held against -- run on the task graph's workers as well as the game thread; the exact tests stay on the game thread. 0: all on the game thread."),
	ECVF_Default);
