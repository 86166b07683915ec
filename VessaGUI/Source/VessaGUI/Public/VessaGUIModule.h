#pragma once
// The UI core module. Its start-up makes the module's script packages known, gives the renderer
// its settings provider and mounts the plug-in's content as "/VessaGUI/"; its shut-down takes
// all three back.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Modules/ModuleInterface.h"
#include "VessaGUIRendererModule.h"

#ifndef VESSAGUI_API
#define VESSAGUI_API
#endif

class VESSAGUI_API FVessaGUIModule : public IModuleInterface
{
public:
	void StartupModule() override;
	void ShutdownModule() override;
};

namespace VessaGUI
{
// The renderer-settings provider: what the UI settings' default object says about
// anti-aliasing, culling and the view extension's priority.
VESSAGUI_API FVessaUIRendererSettings GetRendererSettings();

// The folder of content the program ships, RelativeDir below the program's own folder (the
// checkout a build tree was made from, or an installed copy's folder): a project folder that
// holds its own copy there is read first. Ends with '/'.
VESSAGUI_API FString FindShippedContentDir(const TCHAR* RelativeDir);
}
