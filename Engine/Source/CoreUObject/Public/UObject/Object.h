#pragma once
// UObject and, with it, the whole object system's API (classes, globals, reflection and the
// reflected value types), so that a header declaring a class needs this one include.
#include "UObject/ObjectCore.h"

#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/ReflectionBuilder.h"
// The value types of Core (math, GUIDs, dates, soft paths) as reflected structs.
#include "UObject/NoExportTypes.h"
