#pragma once
// Line-breaking choices shared by the engine's text layouts.
#include "CoreMinimal.h"
#include "UObject/Object.h"

// Whether a word longer than the line may be broken between any two characters.
UENUM(ETextWrappingPolicy, uint8, Slate, DefaultWrapping, AllowPerCharacterWrapping)

// What a text that does not fit shows at its end (or middle).
UENUM(ETextOverflowPolicy, uint8, Slate, Clip = 0, Ellipsis = 1, MultilineEllipsis = 2, MiddleEllipsis = 3)
