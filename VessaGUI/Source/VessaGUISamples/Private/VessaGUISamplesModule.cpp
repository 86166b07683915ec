#include "VessaGUISamplesModule.h"

#include "Core/VessaScriptPackages.h"
#include "Modules/ModuleManager.h"

namespace VessaGUISamples
{
const FName ModuleName(TEXT("VessaGUISamples"));
const FName ScriptPackageName(TEXT("/Script/VessaGUISamples"));
} // namespace VessaGUISamples

IMPLEMENT_MODULE(FVessaGUISamplesModule, VessaGUISamples)

void FVessaGUISamplesModule::StartupModule() { VessaGUI::RegisterScriptPackage(VessaGUISamples::ScriptPackageName); }

void FVessaGUISamplesModule::ShutdownModule() { VessaGUI::UnregisterScriptPackage(VessaGUISamples::ScriptPackageName); }
