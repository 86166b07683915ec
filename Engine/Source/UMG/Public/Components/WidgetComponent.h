#pragma once
// The settings a host of a UMG widget in a texture is made of: when it updates, which clock
// times its redraws and how its window takes hits.
#include "CoreMinimal.h"
#include "UObject/Object.h"

UENUM(ETickMode, uint8, UMG, Disabled = 0, Enabled = 1, Automatic = 2)
UENUM(EWidgetTimingPolicy, uint8, UMG, RealTime = 0, GameTime = 1)
UENUM(EWindowVisibility, uint8, UMG, Visible = 0, SelfHitTestInvisible = 1)
