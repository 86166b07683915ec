#pragma once
// Small helpers of the UI input the controls share.
#include "CoreMinimal.h"
#include "Event/VessaPointerEventData.h"

class USoundBase;
class UVessaWidget;

namespace VessaUI
{
// Plays the sound as a 2D UI sound in the widget's world, when that is a game world (editor
// previews stay silent).
void PlayUISound(const UVessaWidget* Widget, USoundBase* Sound);
// The widget or its nearest ancestor that is alive and active in the hierarchy; null when none.
UVessaWidget* FindNearestActiveWidget(UVessaWidget* Widget);
}

// The key of per-pointer state in the interaction components: (user index, pointer id), and
// (-1, -1) for data that is missing or already gone.
inline TPair<int32, int32> MakeUserPointerKey(const UVessaPointerEventData* PointerData)
{
	return IsValid(PointerData) ? TPair<int32, int32>(PointerData->UserIndex, PointerData->PointerID) : TPair<int32, int32>(-1, -1);
}
