#include "Modules/ModuleManager.h"

// The project's primary game module: linking it in names the project "Marrowvale" before
// main runs, so the log file and every file named after the project carry that name.
IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, Marrowvale, "Marrowvale")
