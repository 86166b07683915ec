/*
 * Registers GameplayTags as a module using the default module class.
 */
#include "GameplayTagContainer.h"
#include "Modules/ModuleManager.h"

IMPLEMENT_MODULE(FDefaultModuleImpl, GameplayTags)
