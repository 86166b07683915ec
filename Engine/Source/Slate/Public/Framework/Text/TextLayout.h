#pragma once
// Line-breaking choices shared by the engine's text layouts.
#include "CoreMinimal.h"
#include "UObject/Object.h"

// Whether a word longer than the line may be broken between any two characters.
UENUM(ETextWrappingPolicy, uint8, Slate, DefaultWrapping, AllowPerCharacterWrapping)
