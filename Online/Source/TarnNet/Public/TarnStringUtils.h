#pragma once
#include "CoreTypes.h"
#include "Containers/UnrealString.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

// Text with white space removed at both ends, then cut to its first MaxChars characters (a
// limit below 1 keeps none). Applied to texts a player types before they are announced.
TARNNET_API FString TarnTrimAndClamp(const FString& Text, int32 MaxChars);
