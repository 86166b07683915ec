/*
 * Declares the LogVessaGUI category and gives VESSAGUI_API an empty fallback.
 */
#pragma once
#include "Logging/LogMacros.h"

#ifndef VESSAGUI_API
#define VESSAGUI_API
#endif

DECLARE_LOG_CATEGORY_EXTERN(LogVessaGUI, Log, All);
