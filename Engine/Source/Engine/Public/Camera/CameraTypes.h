/*
 * Declares the two projection modes a camera can have, byte-sized.
 */
#pragma once
#include "CoreMinimal.h"
#include "UObject/Object.h"

UENUM(ECameraProjectionMode, uint8, Engine, Perspective = 0, Orthographic = 1)
