#pragma once
// Key events go to the focused widget's components, then up its parent chain, until one
// component handles the event.
#include "CoreMinimal.h"

class UVessaKeyEventData;
class UVessaWidget;

namespace VessaKeyEventDispatch
{
// True when some component handled the event (or it arrived handled). The walk visits at most
// 256 widgets, so a broken or very deep chain cannot hold the frame.
VESSAGUI_API bool DispatchKeyEvent(UVessaWidget* Widget, UVessaKeyEventData* EventData);
VESSAGUI_API bool DispatchKeyEventToWidget(UVessaWidget* Widget, UVessaKeyEventData* EventData);
}
