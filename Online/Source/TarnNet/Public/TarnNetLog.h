#pragma once
// The engine log category of the online layer (warnings and console output; event lines go to
// the event log).
#include "Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogTarnNet, Log, All);
