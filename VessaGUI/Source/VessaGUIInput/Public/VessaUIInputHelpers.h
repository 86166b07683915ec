#pragma once
// Small helpers of the UI input the controls share.
#include "CoreMinimal.h"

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
