#pragma once
// The text engine's unit of text is an element: one code point, or a whole emoji sequence laid
// out as one unit. These are the code-point tests the engine and the fonts share.
#include "CoreMinimal.h"

namespace VessaUI
{
// Whether a cluster's code points ask to be drawn as an emoji: joiners, keycaps, the emoji
// variation selector, skin tones, tags and flag pairs say so outright; a text variation selector
// right after the first code point says no; otherwise the first code point's default decides.
VESSAGUI_API bool IsEmojiSequence(const int32* CodePoints, int32 Count);
inline bool IsEmojiSequence(const TArray<int32>& CodePoints) { return IsEmojiSequence(CodePoints.GetData(), CodePoints.Num()); }
} // namespace VessaUI
