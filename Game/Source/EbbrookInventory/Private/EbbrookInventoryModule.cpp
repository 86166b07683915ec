#include "Modules/ModuleManager.h"

// No start-up or shut-down work: the types and their event names register as the library loads.
IMPLEMENT_MODULE(FDefaultModuleImpl, EbbrookInventory)
