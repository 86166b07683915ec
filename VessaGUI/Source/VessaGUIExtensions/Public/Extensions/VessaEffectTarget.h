#pragma once
// What a stylize or adjustment stack processes: the picture under the widget, or the widget's own
// children drawn into a layer first.
#include "CoreMinimal.h"
#include "UObject/Object.h"

UENUM(EVessaEffectTarget, uint8, VessaGUIExtensions, Backdrop = 0, Children = 1)
