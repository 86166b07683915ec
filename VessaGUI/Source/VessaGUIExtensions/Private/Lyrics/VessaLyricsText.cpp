#include "Lyrics/VessaLyricsText.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace VessaLyricsText
{
namespace
{
FAsciiClasses MakeLyricsAsciiClasses()
{
	FAsciiClasses Classes{};
	for (int32 C = 0; C < 128; ++C)
	{
		Classes.Space[C] = u_isspace(static_cast<UChar32>(C)) != 0;
		Classes.LetterOrDigit[C] = u_isalnum(static_cast<UChar32>(C)) != 0;
	}
	return Classes;
}

double LyricsSlowNumber(const char* Begin)
{
	static const locale_t CLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
	return strtod_l(Begin, nullptr, CLocale);
}
}

double ReadLeadingNumber(std::u16string_view Text)
{
	const auto IsDigit = [](TCHAR C) { return C >= u'0' && C <= u'9'; };
	size_t I = 0;
	bool bNegative = false;
	if (I < Text.size() && (Text[I] == u'+' || Text[I] == u'-'))
	{
		bNegative = Text[I] == u'-';
		++I;
	}
	// Up to 15 digits make an integer a double holds exactly; divided by an exact power of ten,
	// one correctly rounded division gives what a full decimal reader gives.
	size_t Digits = 0;
	size_t FractionDigits = 0;
	uint64 Mantissa = 0;
	while (I < Text.size() && IsDigit(Text[I]))
	{
		Mantissa = Digits < 15 ? Mantissa * 10 + static_cast<uint64>(Text[I] - u'0') : Mantissa;
		++I;
		++Digits;
	}
	if (I < Text.size() && Text[I] == u'.')
	{
		++I;
		while (I < Text.size() && IsDigit(Text[I]))
		{
			Mantissa = Digits < 15 ? Mantissa * 10 + static_cast<uint64>(Text[I] - u'0') : Mantissa;
			++I;
			++Digits;
			++FractionDigits;
		}
	}
	if (Digits == 0)
	{
		return 0.0;
	}
	if (Digits <= 15 && !(I < Text.size() && (Text[I] == u'e' || Text[I] == u'E')))
	{
		static constexpr double PowersOfTen[16] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
		// A whole number (every minute field) needs no division: dividing by 1 changes nothing.
		const double Whole = static_cast<double>(Mantissa);
		const double Value = FractionDigits == 0 ? Whole : Whole / PowersOfTen[FractionDigits];
		return bNegative ? -Value : Value;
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
	// Only ASCII digits, signs, a dot and an exponent are left. Short numbers (every time a
	// lyric carries) narrow into a stack buffer; both readers round correctly, and the C-locale
	// reader takes whatever the fast one refuses (a leading "+", out-of-range values).
	char Small[64];
	std::string Large;
	char* Narrow = Small;
	if (I >= sizeof(Small))
	{
		Large.resize(I);
		Narrow = Large.data();
	}
	for (size_t K = 0; K < I; ++K)
	{
		Narrow[K] = static_cast<char>(Text[K]);
	}
	if (Narrow == Small)
	{
		Small[I] = 0;
	}
	if (Narrow[0] != '+')
	{
		double Value = 0.0;
		const std::from_chars_result Result = std::from_chars(Narrow, Narrow + I, Value, std::chars_format::general);
		if (Result.ec == std::errc() && Result.ptr == Narrow + I)
		{
			return Value;
		}
	}
	return LyricsSlowNumber(Narrow);
}

const FAsciiClasses AsciiClasses = MakeLyricsAsciiClasses();

bool IsSpaceBeyondAscii(TCHAR C)
{
	return u_isspace(static_cast<UChar32>(C)) != 0;
}

bool IsLetterOrDigitBeyondAscii(TCHAR C)
{
	return u_isalnum(static_cast<UChar32>(C)) != 0;
}
}
