/*
 * Compares, searches and parses null-terminated TCHAR strings. The case-insensitive functions fold
 * ASCII letters only. Integer parsing goes through ParseUnsigned, which reports sign and overflow
 * separately so that each caller can saturate to its own range. Strlen and IsNumeric accept null,
 * whereas the comparisons read their arguments at once and need real strings.
 */
#include "Misc/CString.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
TCHAR FoldAscii(TCHAR C) { return (C >= u'A' && C <= u'Z') ? static_cast<TCHAR>(C + 32) : C; }
bool IsBlank(TCHAR C) { return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r' || C == u'\v' || C == u'\f'; }
}

int32 FCString::Strlen(const TCHAR* S)
{
	int32 N = 0;
	if (S) while (S[N]) ++N;
	return N;
}

int32 FCString::Strcmp(const TCHAR* A, const TCHAR* B)
{
	// The terminator takes part in the comparison, so a prefix sorts before the longer string:
	// "ab" gives -1 against "abc".
	for (;; ++A, ++B)
	{
		if (*A != *B) return *A < *B ? -1 : 1;
		if (!*A) return 0;
	}
}

int32 FCString::Strncmp(const TCHAR* A, const TCHAR* B, SIZE_T Count)
{
	for (; Count > 0; --Count, ++A, ++B)
	{
		if (*A != *B) return *A < *B ? -1 : 1;
		if (!*A) return 0;
	}
	// Count units matched without a difference or a terminator, which counts as equal; a Count of
	// 0 ends here at once.
	return 0;
}

int32 FCString::Stricmp(const TCHAR* A, const TCHAR* B)
{
	for (;; ++A, ++B)
	{
		const TCHAR CA = FoldAscii(*A), CB = FoldAscii(*B);
		if (CA != CB) return CA < CB ? -1 : 1;
		if (!CA) return 0;
	}
}

int32 FCString::Strnicmp(const TCHAR* A, const TCHAR* B, SIZE_T Count)
{
	for (; Count > 0; --Count, ++A, ++B)
	{
		const TCHAR CA = FoldAscii(*A), CB = FoldAscii(*B);
		if (CA != CB) return CA < CB ? -1 : 1;
		if (!CA) return 0;
	}
	return 0;
}

const TCHAR* FCString::Strstr(const TCHAR* H, const TCHAR* N)
{
	const int32 NL = Strlen(N);
	// An empty needle matches at the start, as in the C library's strstr.
	if (NL == 0) return H;
	// Strncmp stops at the terminator of H, so a needle longer than the remaining text is not
	// compared past its end.
	for (; *H; ++H)
		if (Strncmp(H, N, NL) == 0) return H;
	return nullptr;
}

const TCHAR* FCString::Stristr(const TCHAR* H, const TCHAR* N)
{
	const int32 NL = Strlen(N);
	if (NL == 0) return H;
	for (; *H; ++H)
		if (Strnicmp(H, N, NL) == 0) return H;
	return nullptr;
}

const TCHAR* FCString::Strchr(const TCHAR* S, TCHAR C)
{
	for (;; ++S)
	{
		// The match is tested before the terminator, so searching for the null character returns
		// its position instead of nullptr.
		if (*S == C) return S;
		if (!*S) return nullptr;
	}
}

const TCHAR* FCString::Strrchr(const TCHAR* S, TCHAR C)
{
	const TCHAR* Found = nullptr;
	for (;; ++S)
	{
		if (*S == C) Found = S;
		if (!*S) return Found;
	}
}

namespace
{
// strtoull-like: leading blanks, at most one sign, a "0x" prefix for base 16 (or 0), digits.
// End is S when no digit was read. bOutNegative reports the sign so callers can saturate.
uint64 ParseUnsigned(const TCHAR* S, const TCHAR** End, int32 Base, bool& bOutNegative, bool& bOutOverflow)
{
	const TCHAR* P = S;
	bOutNegative = bOutOverflow = false;
	while (IsBlank(*P)) ++P;
	if (*P == u'+' || *P == u'-') bOutNegative = (*P++ == u'-');
	// The prefix counts only when a hex digit follows. For "0xg" the number is just "0", and End
	// points at the 'x'.
	const bool bHexPrefix = P[0] == u'0' && (P[1] == u'x' || P[1] == u'X') &&
		((P[2] >= u'0' && P[2] <= u'9') || (P[2] >= u'a' && P[2] <= u'f') || (P[2] >= u'A' && P[2] <= u'F'));
	if ((Base == 0 || Base == 16) && bHexPrefix)
	{
		P += 2;
		Base = 16;
	}
	else if (Base == 0)
	{
		// The leading 0 is not skipped, so a plain "0" still counts as a digit read; "017" gives
		// 15.
		Base = (P[0] == u'0') ? 8 : 10;
	}
	uint64 Value = 0;
	const TCHAR* DigitsStart = P;
	for (;; ++P)
	{
		int32 D;
		if (*P >= u'0' && *P <= u'9') D = *P - u'0';
		else if (*P >= u'a' && *P <= u'z') D = *P - u'a' + 10;
		else if (*P >= u'A' && *P <= u'Z') D = *P - u'A' + 10;
		else break;
		if (D >= Base) break;
		// Checked by division beforehand, because the product itself could wrap unnoticed. After
		// an overflow the loop still consumes digits, so End lands behind the whole number.
		if (Value > (UINT64_MAX - static_cast<uint64>(D)) / static_cast<uint64>(Base)) bOutOverflow = true;
		else Value = Value * static_cast<uint64>(Base) + static_cast<uint64>(D);
	}
	if (End) *End = (P == DigitsStart) ? S : P;
	return P == DigitsStart ? 0 : Value;
}
}

uint64 FCString::Strtoui64(const TCHAR* S, const TCHAR** End, int32 Base)
{
	bool bNeg, bOverflow;
	const uint64 Value = ParseUnsigned(S, End, Base, bNeg, bOverflow);
	if (bOverflow) return UINT64_MAX;
	// A minus sign wraps modulo 2^64, as strtoull does: "-1" gives UINT64_MAX.
	return bNeg ? (0 - Value) : Value;
}

// The negative range reaches one further than the positive: a magnitude of 9223372036854775808 is
// exact with a minus sign and saturates to INT64_MAX without one.
int64 FCString::Strtoi64(const TCHAR* S, const TCHAR** End, int32 Base)
{
	bool bNeg, bOverflow;
	const uint64 Magnitude = ParseUnsigned(S, End, Base, bNeg, bOverflow);
	// Saturate as strtoll does.
	if (bNeg) return (bOverflow || Magnitude > static_cast<uint64>(INT64_MAX) + 1) ? INT64_MIN : static_cast<int64>(0 - Magnitude);
	return (bOverflow || Magnitude > static_cast<uint64>(INT64_MAX)) ? INT64_MAX : static_cast<int64>(Magnitude);
}

int32 FCString::Atoi(const TCHAR* S)
{
	// Out-of-range text saturates, as the platform's wide atoi does.
	const int64 V = Strtoi64(S, nullptr, 10);
	if (V > INT32_MAX) return INT32_MAX;
	if (V < INT32_MIN) return INT32_MIN;
	return static_cast<int32>(V);
}

int64 FCString::Atoi64(const TCHAR* S) { return Strtoi64(S, nullptr, 10); }

double FCString::Atod(const TCHAR* S)
{
	// Only ASCII can take part in a number; strtod under the C locale reads it.
	std::string Narrow;
	for (const TCHAR* P = S; *P && *P < 128; ++P) Narrow.push_back(static_cast<char>(*P));
	// Created once and kept for the life of the process. It fixes '.' as the decimal point,
	// whatever locale the program has set.
	static const locale_t CLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
	return strtod_l(Narrow.c_str(), nullptr, CLocale);
}

float FCString::Atof(const TCHAR* S) { return static_cast<float>(Atod(S)); }

// The listed words are matched first, in any ASCII case; other text is read as a number. So "2" is
// true, while "maybe" parses as 0 and is false.
bool FCString::ToBool(const TCHAR* S)
{
	if (Stricmp(S, u"true") == 0 || Stricmp(S, u"yes") == 0 || Stricmp(S, u"on") == 0) return true;
	if (Stricmp(S, u"false") == 0 || Stricmp(S, u"no") == 0 || Stricmp(S, u"off") == 0) return false;
	return Atoi(S) != 0;
}

bool FCString::IsNumeric(const TCHAR* S)
{
	if (!S || !*S) return false;
	if (*S == u'-' || *S == u'+') ++S;
	bool bDot = false, bDigit = false;
	for (; *S; ++S)
	{
		if (*S == u'.')
		{
			if (bDot) return false;
			bDot = true;
		}
		else if (*S >= u'0' && *S <= u'9') bDigit = true;
		else return false;
	}
	// Requiring a digit refuses "-" and "."; "5." and ".5" pass. Blanks and exponents have already
	// been refused in the loop.
	return bDigit;
}
