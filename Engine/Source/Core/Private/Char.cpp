/*
 * Classifies and case-maps single UTF-16 units, mostly from ICU's character properties; the
 * hex-digit and line-break tests use fixed sets. Each half of a surrogate pair is judged by
 * itself.
 */
#include "Misc/CString.h"

#include <unicode/uchar.h>

// ICU's properties answer for every script, as the platform's wide-character tests do.
bool FChar::IsAlpha(TCHAR C) { return u_isalpha(C) != 0; }
bool FChar::IsDigit(TCHAR C) { return u_isdigit(C) != 0; }
bool FChar::IsAlnum(TCHAR C) { return u_isalnum(C) != 0; }
bool FChar::IsWhitespace(TCHAR C) { return u_isspace(C) != 0; }
bool FChar::IsUpper(TCHAR C) { return u_isupper(C) != 0; }
bool FChar::IsLower(TCHAR C) { return u_islower(C) != 0; }
bool FChar::IsPunct(TCHAR C) { return u_ispunct(C) != 0; }
bool FChar::IsHexDigit(TCHAR C)
{
	return (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F');
}
bool FChar::IsLinebreak(TCHAR C)
{
	// The range covers line feed, vertical tab, form feed and carriage return.
	return (C >= 0x0A && C <= 0x0D) || C == 0x85 || C == 0x2028 || C == 0x2029;
}
TCHAR FChar::ToUpper(TCHAR C)
{
	const UChar32 U = u_toupper(C);
	// A mapping that does not fit in one TCHAR is dropped, and the input comes back unchanged.
	return U <= 0xFFFF ? static_cast<TCHAR>(U) : C;
}
TCHAR FChar::ToLower(TCHAR C)
{
	const UChar32 U = u_tolower(C);
	return U <= 0xFFFF ? static_cast<TCHAR>(U) : C;
}
