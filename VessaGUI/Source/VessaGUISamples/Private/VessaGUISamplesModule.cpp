#include "VessaGUISamplesModule.h"

#include "Core/VessaScriptPackages.h"
#include "Misc/PackageName.h"
#include "Modules/ModuleManager.h"
#include "VessaGUIModule.h"

namespace VessaGUISamples
{
const FName ModuleName(TEXT("VessaGUISamples"));
const FName ScriptPackageName(TEXT("/Script/VessaGUISamples"));
const TCHAR* const ContentRoot = TEXT("/VessaGUISamples/");

// Kept from start-up, so that shut-down takes back the very mount it made.
FString MountedContentDir;

FString GetContentDir()
{
	return MountedContentDir.IsEmpty() ? VessaGUI::FindShippedContentDir(TEXT("VessaGUI/Source/VessaGUISamples/Content/")) : MountedContentDir;
}
} // namespace VessaGUISamples

IMPLEMENT_MODULE(FVessaGUISamplesModule, VessaGUISamples)

void FVessaGUISamplesModule::StartupModule()
{
	VessaGUI::RegisterScriptPackage(VessaGUISamples::ScriptPackageName);
	// The samples travel with the program rather than with a project: a run pointed at its own
	// project folder still opens them by their path.
	VessaGUISamples::MountedContentDir = VessaGUI::FindShippedContentDir(TEXT("VessaGUI/Source/VessaGUISamples/Content/"));
	FPackageName::RegisterMountPoint(VessaGUISamples::ContentRoot, VessaGUISamples::MountedContentDir);
}

void FVessaGUISamplesModule::ShutdownModule()
{
	FPackageName::UnRegisterMountPoint(VessaGUISamples::ContentRoot, VessaGUISamples::MountedContentDir);
	VessaGUISamples::MountedContentDir.Reset();
	VessaGUI::UnregisterScriptPackage(VessaGUISamples::ScriptPackageName);
}
