#pragma once
// What a text's last layout found, kept by its holder so that the next layout of an edited text
// can take over the parts the edit did not touch.
#include "CoreMinimal.h"
#include "Templates/UniquePtr.h"

// The font setup a kept state was made under; a layout under another setup does not use it.
struct FVessaTextFontEnvironment
{
	uint32 FontStateHash = 0;
	bool operator==(const FVessaTextFontEnvironment&) const = default;
};

struct FVessaTextIncrementalLayoutState
{
	// The text of the layout the state describes, in UTF-16 units.
	int32 TextLength = 0;
	// The serial of the result the state describes.
	uint64 ResultSerial = 0;
};

namespace VessaUI
{
// The console variable "VessaGUI.Text.IncrementalLayout": 0 turns every kept state off.
VESSAGUI_API bool IsIncrementalLayoutEnabled();
VESSAGUI_API void CreateIncrementalLayoutState(TUniquePtr<FVessaTextIncrementalLayoutState>& Box);
VESSAGUI_API void DestroyIncrementalLayoutState(TUniquePtr<FVessaTextIncrementalLayoutState>& Box);
// Empties the state in place: the next layout starts from nothing but the state stays allocated.
VESSAGUI_API void ResetIncrementalLayoutState(FVessaTextIncrementalLayoutState& State);
VESSAGUI_API void DiscardIncrementalLayoutState(TUniquePtr<FVessaTextIncrementalLayoutState>& Box);
} // namespace VessaUI
