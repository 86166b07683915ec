#pragma once
// The styled controls' module: its reflected types form the script package
// "/Script/VessaGUIControls"; its widget-type entries are registered before any module starts
// and removed when it shuts down.
#include "CoreTypes.h"
#include "HAL/IConsoleManager.h"
#include "Modules/ModuleInterface.h"

class FVessaGUIControlsModule : public IModuleInterface
{
public:
	void StartupModule() override;
	void ShutdownModule() override;
	bool SupportsDynamicReloading() override { return true; }
	bool SupportsAutomaticShutdown() override { return true; }
	bool IsGameModule() const override { return false; }
};

namespace VessaControls
{
extern const TCHAR* const ModuleName;
extern const TCHAR* const ScriptPackageName;
}

// Non-zero: scroll views on a 2D canvas place their content on whole device pixels.
extern TAutoConsoleVariable<int32> CVarVessaGUIScrollSnapToDevicePixels;
