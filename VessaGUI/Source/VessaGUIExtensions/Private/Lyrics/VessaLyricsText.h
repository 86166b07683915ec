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
// Both readers ask about nearly every character of a document; for ASCII the answer is looked
// up from tables filled once from the same Unicode data, so it cannot differ from asking ICU.
struct FAsciiClasses
{
	bool Space[128];
	bool LetterOrDigit[128];
};
extern const FAsciiClasses AsciiClasses;
bool IsSpaceBeyondAscii(TCHAR C);
bool IsLetterOrDigitBeyondAscii(TCHAR C);
inline bool IsSpace(TCHAR C) { return C < 128 ? AsciiClasses.Space[C] : IsSpaceBeyondAscii(C); }
inline bool IsLetterOrDigit(TCHAR C) { return C < 128 ? AsciiClasses.LetterOrDigit[C] : IsLetterOrDigitBeyondAscii(C); }
// The white space FString's trimming removes, so a view trims exactly as the string would.
// Inline: the readers trim every time and attribute value they read.
inline bool IsTrimSpace(TCHAR C)
{
	return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n' || C == u'\v' || C == u'\f' || C == 0x00A0 || C == 0x3000;
}
inline std::u16string_view TrimView(std::u16string_view Text)
{
	size_t Start = 0;
	while (Start < Text.size() && IsTrimSpace(Text[Start]))
	{
		++Start;
	}
	size_t End = Text.size();
	while (End > Start && IsTrimSpace(Text[End - 1]))
	{
		--End;
	}
	return Text.substr(Start, End - Start);
}
// Equality under ASCII case folding, the engine's "ignore case". Inline: element and attribute
// names are compared with it all through a document.
inline bool EqualsIgnoreCase(std::u16string_view A, std::u16string_view B)
{
	if (A.size() != B.size())
	{
		return false;
	}
	const auto Fold = [](TCHAR C) { return (C >= u'A' && C <= u'Z') ? static_cast<TCHAR>(C + 32) : C; };
	for (size_t I = 0; I < A.size(); ++I)
	{
		if (Fold(A[I]) != Fold(B[I]))
		{
			return false;
		}
	}
	return true;
}
}

namespace VessaLyricsLibraryTime
{
// A time expression of either format read from a slice of a text, as ParseLyricTime reads it.
bool ParseTimeView(std::u16string_view Text, float& OutSeconds);
}
