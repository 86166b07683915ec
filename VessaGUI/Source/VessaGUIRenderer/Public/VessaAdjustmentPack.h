#pragma once
// An adjustment stack packed for the UI material: a fixed block of shader parameters and a strip
// of 256-entry colour ramps, one row per packed adjustment. Made on the game thread, then handed
// to the adjustment effect that draws with it.
#include "CoreMinimal.h"
#include "Math/Float16Color.h"
#include "UObject/WeakObjectPtr.h"

class UTexture;

struct FVessaAdjustmentPack
{
	static constexpr int32 MaxAdjustments = 8;
	static constexpr int32 FloatsPerBlock = 16;
	static constexpr int32 RampWidth = 256;
	static constexpr int32 NumRampTexels = MaxAdjustments * RampWidth;

	// How many blocks are in use, 0..8; the three words after it stay zero so that the blocks
	// start on a 16-byte boundary of the parameter block.
	int32 Count = 0;
	int32 Padding[3] = {0, 0, 0};
	// One block per packed adjustment, in stack order; the first float is the adjustment's type.
	float Blocks[MaxAdjustments][FloatsPerBlock] = {};
	// Row i (texels i * 256 .. i * 256 + 255) belongs to block i.
	TArray<FFloat16Color> Ramps;
	// The lookup table of the first packed lookup-table adjustment that had one.
	TWeakObjectPtr<UTexture> LookupTexture;
	// The caller's intensity, clamped to 0..1.
	float Intensity = 0.f;
	// The caller's mode byte, stored as given.
	uint8 Mode = 0;
};
