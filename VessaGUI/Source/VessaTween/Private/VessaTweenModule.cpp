#include "Modules/ModuleManager.h"

// The tween module has no start-up or shut-down work; its types register as the library loads.
IMPLEMENT_MODULE(FDefaultModuleImpl, VessaTween)
