#pragma once
// Character tests the text engine uses to decide whether a character draws as an emoji.
// The platform's Unicode data answers for every character it knows; for characters newer than
// that data a built-in table of recent emoji answers instead.
#include "CoreMinimal.h"

namespace VessaUI
{
// Whether the character is drawn as an emoji by default (the Emoji_Presentation property).
VESSAGUI_API bool IsEmojiPresentation(uint32 CodePoint);
// Whether the character is a pictograph (the Extended_Pictographic property).
VESSAGUI_API bool IsExtendedPictographic(uint32 CodePoint);
} // namespace VessaUI
