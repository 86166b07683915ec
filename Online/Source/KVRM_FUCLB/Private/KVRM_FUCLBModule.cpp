#include "Modules/ModuleManager.h"

// The module has no start-up or shut-down work; its library class registers as the library loads.
IMPLEMENT_MODULE(FDefaultModuleImpl, KVRM_FUCLB)
