/*
 * Starts and stops the controls module: start-up registers the script package and installs the
 * repeater host, and shut-down undoes both in reverse order.
 */
#include "Core/VessaGUIControlsModule.h"

#include "Core/VessaScriptPackages.h"
#include "Core/VessaWidgetTypeRegistry.h"
#include "Modules/ModuleManager.h"
#include "Repeater/VessaControlsAdapterHost.h"

IMPLEMENT_MODULE(FVessaGUIControlsModule, VessaGUIControls)

namespace VessaControls
{
// Must equal the module text on the widget-type rows, or shut-down would leave them registered.
const TCHAR* const ModuleName = TEXT("VessaGUIControls");
const TCHAR* const ScriptPackageName = TEXT("/Script/VessaGUIControls");
}

void FVessaGUIControlsModule::StartupModule()
{
	VessaGUI::RegisterScriptPackage(FName(VessaControls::ScriptPackageName));
	VessaControls::InstallRepeaterHost();
}

void FVessaGUIControlsModule::ShutdownModule()
{
	VessaControls::RemoveRepeaterHost();
	// Has no counterpart in StartupModule, because a static initialiser adds these rows.
	FVessaWidgetTypeRegistry::UnregisterModule(FName(VessaControls::ModuleName));
	VessaGUI::UnregisterScriptPackage(FName(VessaControls::ScriptPackageName));
}

TAutoConsoleVariable<int32> CVarVessaGUIScrollSnapToDevicePixels(
	TEXT("VessaGUI.Scroll.SnapToDevicePixels"),
	0,
	TEXT("1: a scroll view drawn on a 2D canvas (screen space in a game, or a render target) moves its content in whole device pixels, so small text drawn from coverage glyphs keeps its pixels while it scrolls instead of being repainted at every fraction. 0 (the default): the content goes exactly where the offset puts it."),
	ECVF_Default);
