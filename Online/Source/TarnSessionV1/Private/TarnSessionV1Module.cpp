#include "Modules/ModuleManager.h"

// No start-up or shut-down work: the module's classes register as the library loads.
IMPLEMENT_MODULE(FDefaultModuleImpl, TarnSessionV1)
