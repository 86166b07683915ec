#pragma once
// Moving the change stamps from objects that hold state a widget's readers keep results of.
#include "CoreMinimal.h"

class UVessaCanvas;

namespace VessaGUI
{
// A setting of the canvas changed: what the pages placed on it and the visuals it draws kept
// from before no longer holds.
VESSAGUI_API void NoteCanvasChange(const UVessaCanvas* Canvas);
}
