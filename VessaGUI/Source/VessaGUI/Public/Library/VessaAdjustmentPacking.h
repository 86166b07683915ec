#pragma once
// Packs an adjustment stack into the block of shader parameters and the colour ramps the UI
// material reads. Pure; game thread.
#include "CoreMinimal.h"
#include "Library/VessaAdjustment.h"
#include "VessaAdjustmentPack.h"

// Skips disabled adjustments and those of type None; at most eight are packed, in order.
VESSAGUI_API void PackAdjustments(const TArray<FVessaAdjustment>& Adjustments, float Intensity, uint8 Mode, FVessaAdjustmentPack& OutPack);
