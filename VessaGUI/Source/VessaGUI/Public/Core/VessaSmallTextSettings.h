#pragma once
// The process-wide notice that the small-text console settings changed. Text visuals listen to
// it and repaint; it is always broadcast on the game thread.
#include "CoreTypes.h"
#include "Delegates/Delegate.h"

#ifndef VESSAGUI_API
#define VESSAGUI_API
#endif

class IConsoleVariable;

DECLARE_MULTICAST_DELEGATE(FVessaOnSmallTextSettingsChanged);

namespace VessaGUI
{
// Made on first use. Add and remove listeners on the game thread.
VESSAGUI_API FVessaOnSmallTextSettingsChanged& GetOnSmallTextSettingsChanged();
// Game thread only.
VESSAGUI_API void BroadcastSmallTextSettingsChanged();
// The change hook of VessaGUI.Text.SmallTextCoverage and VessaGUI.Text.SmallTextMaxPixelSize:
// broadcasts at once on the game thread; from any other thread it posts the broadcast there.
VESSAGUI_API void HandleSmallTextSettingsChanged(IConsoleVariable* Variable);
}
