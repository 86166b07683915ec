/*
 * Reads switches, key-value pairs, tokens and lines from command-line style text. The Value
 * overloads find a key through FindKey and convert what directly follows it; a missing key returns
 * false and leaves the output value untouched. Token and Line instead move the caller's pointer
 * forward, so repeated calls walk through the text.
 */
#include "Misc/Parse.h"
#include "Misc/CString.h"
#include "Misc/Guid.h"

namespace
{
bool IsAsciiAlnum(TCHAR C)
{
	return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || (C >= u'0' && C <= u'9');
}

bool IsBlank(TCHAR C)
{
	return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n';
}

// Case-blind search for Find where it starts a word (the character before it is not a letter or
// digit), never inside a double-quoted stretch: "-Exe=\"C:/Port=1\"" holds no key "Port=".
const TCHAR* FindKey(const TCHAR* Str, const TCHAR* Find)
{
	if (!Str || !Find || !*Find) return nullptr;
	const SIZE_T Length = static_cast<SIZE_T>(FCString::Strlen(Find));
	bool bInQuotes = false;
	bool bPrevAlnum = false;
	for (const TCHAR* P = Str; *P; ++P)
	{
		// "Port=" is not found in "-MaxPort=5", because a letter comes before it, but it is found
		// in "My_Port=5", as an underscore does not count as part of a word.
		if (!bInQuotes && !bPrevAlnum && FCString::Strnicmp(P, Find, Length) == 0) return P;
		if (*P == u'"') bInQuotes = !bInQuotes;
		bPrevAlnum = IsAsciiAlnum(*P);
	}
	return nullptr;
}

const TCHAR* FindValueStart(const TCHAR* Stream, const TCHAR* Match)
{
	const TCHAR* Found = FindKey(Stream, Match);
	return Found ? Found + FCString::Strlen(Match) : nullptr;
}
}

bool FParse::Param(const TCHAR* Stream, const TCHAR* InParam)
{
	if (!Stream || !InParam || !*InParam) return false;
	const int32 ParamLen = FCString::Strlen(InParam);
	const TCHAR* Start = Stream;
	while ((Start = FindKey(Start, InParam)) != nullptr)
	{
		// Accepts "-log" or "/log" at the start or after whitespace, but not "x-log". The tests
		// run in this order so that nothing before Stream is read.
		if (Start > Stream && (Start[-1] == u'-' || Start[-1] == u'/') && (Start - 1 == Stream || FChar::IsWhitespace(Start[-2])))
		{
			const TCHAR End = Start[ParamLen];
			// The switch must end here, so "-logfile" and "-log=1" do not count as "log".
			if (End == 0 || FChar::IsWhitespace(End)) return true;
		}
		++Start;
	}
	return false;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FString& OutValue, bool bShouldStopOnSeparator, const TCHAR** OptStreamGotTo)
{
	if (OptStreamGotTo) *OptStreamGotTo = nullptr;
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (!Start) return false;

	const TCHAR* End = nullptr;
	const TCHAR* After = nullptr;
	if (*Start == u'"')
	{
		++Start;
		End = FCString::Strchr(Start, u'"');
		// An unterminated quote takes the rest of the text rather than failing the lookup.
		if (!End) End = Start + FCString::Strlen(Start);
		// Steps over the closing quote, but stays on the terminator when the quote was never
		// closed.
		After = *End ? End + 1 : End;
	}
	else
	{
		End = Start;
		while (*End && !IsBlank(*End) && !(bShouldStopOnSeparator && (*End == u',' || *End == u')'))) ++End;
		After = End;
	}
	// With the separator flag, "Map=A,B" gives "A", without it "A,B"; a quoted value keeps its
	// commas either way. An empty value still counts as found.
	OutValue = FString(static_cast<int32>(End - Start), Start);
	if (OptStreamGotTo) *OptStreamGotTo = After;
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int32& OutValue)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (!Start) return false;
	// True means that the key was found, not that digits followed it. Unlike the text overload,
	// the numeric ones do not step over an opening quote.
	OutValue = FCString::Atoi(Start);
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint32& OutValue)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (!Start) return false;
	// Parsed as 64 bits and then cut to the low 32, so 4294967297 becomes 1.
	OutValue = static_cast<uint32>(FCString::Strtoui64(Start, nullptr, 10));
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int64& OutValue)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (!Start) return false;
	OutValue = FCString::Atoi64(Start);
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint64& OutValue)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (!Start) return false;
	OutValue = FCString::Strtoui64(Start, nullptr, 10);
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, float& OutValue)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (!Start) return false;
	OutValue = FCString::Atof(Start);
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, double& OutValue)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (!Start) return false;
	OutValue = FCString::Atod(Start);
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FName& OutName)
{
	FString Text;
	if (!Value(Stream, Match, Text)) return false;
	OutName = FName(*Text);
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FGuid& Guid)
{
	FString Text;
	// False covers both a missing key and text that does not parse as a GUID.
	return Value(Stream, Match, Text) && FGuid::Parse(Text, Guid);
}

bool FParse::Bool(const TCHAR* Stream, const TCHAR* Match, bool& OnOff)
{
	FString Text;
	if (!Value(Stream, Match, Text)) return false;
	// The return value reports only that the key was present; the setting itself is in OnOff.
	OnOff = FCString::ToBool(*Text);
	return true;
}

bool FParse::Token(const TCHAR*& Str, FString& Arg, bool bUseEscape)
{
	Arg.Reset();
	if (!Str) return false;
	while (FChar::IsWhitespace(*Str)) ++Str;

	if (*Str == u'"')
	{
		++Str;
		while (*Str && *Str != u'"')
		{
			TCHAR C = *Str++;
			if (C == u'\\' && bUseEscape)
			{
				C = *Str;
				// A backslash at the very end is dropped; stopping here keeps Str from moving past
				// the terminator.
				if (!C) break;
				++Str;
			}
			Arg += C;
		}
		if (*Str == u'"') ++Str;
	}
	else
	{
		// A quoted part inside a token (-Key="a b") is kept whole, quotes and all.
		bool bInQuote = false;
		while (*Str && (bInQuote || !FChar::IsWhitespace(*Str)))
		{
			const TCHAR C = *Str++;
			if (C == u'\\' && bUseEscape && bInQuote && *Str)
			{
				// Both characters are kept as written; taking them together stops an escaped quote
				// from ending the quoted part.
				Arg += C;
				Arg += *Str++;
				continue;
			}
			if (C == u'"') bInQuote = !bInQuote;
			Arg += C;
		}
	}
	// An empty quoted token also returns false, just like the end of the text, although Str has
	// moved past it.
	return !Arg.IsEmpty();
}

FString FParse::Token(const TCHAR*& Str, bool bUseEscape)
{
	FString Arg;
	Token(Str, Arg, bUseEscape);
	return Arg;
}

bool FParse::Line(const TCHAR** Stream, FString& Result, bool bExact)
{
	Result.Reset();
	if (!Stream || !*Stream) return false;
	const TCHAR*& S = *Stream;
	bool bGotStream = false;
	bool bIsQuoted = false;
	bool bIgnore = false;
	while (*S && *S != u'\n' && *S != u'\r')
	{
		// Once set, this drops the rest of the line, but a bar outside quotes still ends it: "a //
		// b | c" gives "a " and then " c".
		if (!bIsQuoted && !bExact && S[0] == u'/' && S[1] == u'/') bIgnore = true;
		if (!bIsQuoted && !bExact && *S == u'|') break;
		bGotStream = true;
		if (*S == u'"') bIsQuoted = !bIsQuoted;
		if (!bIgnore) Result += *S;
		++S;
	}
	if (bExact)
	{
		// Exact mode consumes a single line ending, so blank lines come back as empty results; the
		// other mode swallows a whole run of endings and bars.
		if (*S == u'\r') ++S;
		if (*S == u'\n') ++S;
	}
	else
	{
		while (*S == u'\n' || *S == u'\r' || *S == u'|') ++S;
	}
	// An empty Result can still return true, for a comment-only line or a blank one with text
	// after it.
	return *S != 0 || bGotStream;
}
