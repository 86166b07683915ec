#pragma once
// Names the controls use at run time, made once during static initialisation.
#include "CoreMinimal.h"
#include "UObject/NameTypes.h"

#ifndef VESSAGUICONTROLS_API
#define VESSAGUICONTROLS_API
#endif

namespace VessaControlNames
{
// Named slots.
VESSAGUICONTROLS_API extern const FName BorderContentSlot;
VESSAGUICONTROLS_API extern const FName ButtonContentSlot;
VESSAGUICONTROLS_API extern const FName DialogBodySlot;
VESSAGUICONTROLS_API extern const FName ExpandableAreaContentSlot;
VESSAGUICONTROLS_API extern const FName ExpandableAreaHeaderSlot;
}
