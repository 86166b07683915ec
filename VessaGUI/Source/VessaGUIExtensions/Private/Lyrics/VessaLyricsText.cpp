#include "Lyrics/VessaLyricsText.h"

#include <unicode/uchar.h>

namespace VessaLyricsText
{
double ReadLeadingNumber(std::u16string_view Text)
{
	const auto IsDigit = [](TCHAR C) { return C >= u'0' && C <= u'9'; };
	size_t I = 0;
	if (I < Text.size() && (Text[I] == u'+' || Text[I] == u'-'))
	{
		++I;
	}
	size_t Digits = 0;
	while (I < Text.size() && IsDigit(Text[I]))
	{
		++I;
		++Digits;
	}
	if (I < Text.size() && Text[I] == u'.')
	{
		++I;
		while (I < Text.size() && IsDigit(Text[I]))
		{
			++I;
			++Digits;
		}
	}
	if (Digits == 0)
	{
		return 0.0;
	}
	if (I < Text.size() && (Text[I] == u'e' || Text[I] == u'E'))
	{
		size_t J = I + 1;
		if (J < Text.size() && (Text[J] == u'+' || Text[J] == u'-'))
		{
			++J;
		}
		if (J < Text.size() && IsDigit(Text[J]))
		{
			while (J < Text.size() && IsDigit(Text[J]))
			{
				++J;
			}
			I = J;
		}
	}
	// Only ASCII digits, signs, a dot and an exponent are left, which the C-locale reader takes.
	return FCString::Atod(*FString(Text.substr(0, I)));
}

bool IsSpace(TCHAR C)
{
	return u_isspace(static_cast<UChar32>(C)) != 0;
}

bool IsLetterOrDigit(TCHAR C)
{
	return u_isalnum(static_cast<UChar32>(C)) != 0;
}
}
