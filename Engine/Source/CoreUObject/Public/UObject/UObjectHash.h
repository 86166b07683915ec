#pragma once
// Object lookups by outer and by class (declared with the other object functions).
#include "UObject/UObjectGlobals.h"
