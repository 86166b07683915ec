#pragma once
// Character and number reading shared by the lyrics readers. The character classes come from
// Unicode data, never from the process locale, so a document reads the same everywhere.
#include "CoreMinimal.h"

#include <string_view>

namespace VessaLyricsText
{
// The decimal number at the start of the text (sign, digits, fraction, exponent); 0 when the
// text does not begin with one. Never "inf", "nan" or hexadecimal.
double ReadLeadingNumber(std::u16string_view Text);
bool IsSpace(TCHAR C);
bool IsLetterOrDigit(TCHAR C);
// The white space FString's trimming removes, so a view trims exactly as the string would.
bool IsTrimSpace(TCHAR C);
std::u16string_view TrimView(std::u16string_view Text);
// Equality under ASCII case folding, the engine's "ignore case".
bool EqualsIgnoreCase(std::u16string_view A, std::u16string_view B);
}
