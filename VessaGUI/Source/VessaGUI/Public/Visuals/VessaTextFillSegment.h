#pragma once
// A range of a text's characters filled to its own progress, with its own glow (karaoke-style
// fills, typing reveals).
#include "CoreMinimal.h"
#include "UObject/NoExportTypes.h"

struct FVessaTextFillSegment
{
	USTRUCT_BODY(FVessaTextFillSegment, VessaGUI)

	// Visible-character numbers, both ends included.
	UPROPERTY(StartCharIndex)
	int32 StartCharIndex = 0;
	UPROPERTY(EndCharIndex)
	int32 EndCharIndex = 0;
	// 0 to 1 across the segment.
	UPROPERTY(Progress)
	float Progress = 0.f;
	UPROPERTY(GlowBoost)
	float GlowBoost = 0.f;
};
