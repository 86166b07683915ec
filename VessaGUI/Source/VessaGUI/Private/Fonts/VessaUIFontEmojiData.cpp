#include "Fonts/VessaUIFontEmojiData.h"
