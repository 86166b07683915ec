#pragma once
// C-string helpers over TCHAR with the platform's semantics the system relies on.
#include "CoreTypes.h"

namespace ESearchCase { enum Type { CaseSensitive, IgnoreCase }; }
namespace ESearchDir { enum Type { FromStart, FromEnd }; }

struct FCString
{
	static int32 Strlen(const TCHAR* S);
	static int32 Strcmp(const TCHAR* A, const TCHAR* B);
	static int32 Strncmp(const TCHAR* A, const TCHAR* B, SIZE_T Count);
	// Folds ASCII letters only; every other code unit compares exactly.
	static int32 Stricmp(const TCHAR* A, const TCHAR* B);
	static int32 Strnicmp(const TCHAR* A, const TCHAR* B, SIZE_T Count);
	static const TCHAR* Strstr(const TCHAR* Haystack, const TCHAR* Needle);
	static const TCHAR* Stristr(const TCHAR* Haystack, const TCHAR* Needle);
	static const TCHAR* Strchr(const TCHAR* S, TCHAR C);
	static const TCHAR* Strrchr(const TCHAR* S, TCHAR C);
	// strtol-like: leading blanks, one sign, digits up to the first non-digit; 0 when none.
	static int32 Atoi(const TCHAR* S);
	static int64 Atoi64(const TCHAR* S);
	static float Atof(const TCHAR* S);
	static double Atod(const TCHAR* S);
	static bool ToBool(const TCHAR* S);
	static int64 Strtoi64(const TCHAR* S, const TCHAR** End, int32 Base);
	static uint64 Strtoui64(const TCHAR* S, const TCHAR** End, int32 Base);
	static int32 Strtoi(const TCHAR* S, const TCHAR** End, int32 Base) { return static_cast<int32>(Strtoi64(S, End, Base)); }
	// Sign, digits, at most one dot.
	static bool IsNumeric(const TCHAR* S);
};

// Character classes. Letters and digits answer for every script, not just ASCII.
struct FChar
{
	static bool IsAlpha(TCHAR C);
	static bool IsDigit(TCHAR C);
	static bool IsAlnum(TCHAR C);
	static bool IsWhitespace(TCHAR C);
	static bool IsUpper(TCHAR C);
	static bool IsLower(TCHAR C);
	static bool IsPunct(TCHAR C);
	static bool IsHexDigit(TCHAR C);
	static bool IsLinebreak(TCHAR C);
	static bool IsUnderscore(TCHAR C) { return C == u'_'; }
	static bool IsOctDigit(TCHAR C) { return C >= u'0' && C <= u'7'; }
	static TCHAR ToUpper(TCHAR C);
	static TCHAR ToLower(TCHAR C);
	static int32 ConvertCharDigitToInt(TCHAR C) { return static_cast<int32>(C) - u'0'; }
	static bool IsHighSurrogate(TCHAR C) { return C >= 0xD800 && C <= 0xDBFF; }
	static bool IsLowSurrogate(TCHAR C) { return C >= 0xDC00 && C <= 0xDFFF; }
};
using TChar = FChar;
