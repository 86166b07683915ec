#include "VessaGUISamplesModule.h"

#include "Core/VessaScriptPackages.h"
#include "Misc/PackageName.h"
#include "Modules/ModuleManager.h"

namespace VessaGUISamples
{
const FName ModuleName(TEXT("VessaGUISamples"));
const FName ScriptPackageName(TEXT("/Script/VessaGUISamples"));
const TCHAR* const ContentRoot = TEXT("/VessaGUISamples/");

FString GetContentDir() { return FString(UTF8_TO_TCHAR(VESSAGUISAMPLES_CONTENT_DIR)); }
} // namespace VessaGUISamples

IMPLEMENT_MODULE(FVessaGUISamplesModule, VessaGUISamples)

void FVessaGUISamplesModule::StartupModule()
{
	VessaGUI::RegisterScriptPackage(VessaGUISamples::ScriptPackageName);
	// The samples travel with the program rather than with a project: a run pointed at its own
	// project folder still opens them by their path.
	FPackageName::RegisterMountPoint(VessaGUISamples::ContentRoot, VessaGUISamples::GetContentDir());
}

void FVessaGUISamplesModule::ShutdownModule()
{
	FPackageName::UnRegisterMountPoint(VessaGUISamples::ContentRoot, VessaGUISamples::GetContentDir());
	VessaGUI::UnregisterScriptPackage(VessaGUISamples::ScriptPackageName);
}
