#pragma once
// Reading switches, key=value pairs, tokens and lines out of command lines and console text.
// Keys are matched without regard to case; text inside double quotes is never taken for a key.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

struct FGuid;


class FParse
{
public:
	// True when Param appears as a whole word right after "-" or "/" at the start of the text or
	// after white space: "Foo" matches "-foo" but neither "-FooBar" nor "-Foo=5".
	CORE_API static bool Param(const TCHAR* Stream, const TCHAR* Param);

	// Finds the first Match (e.g. "Port=") and reads what follows. A value that starts with a
	// double quote runs to the closing quote and loses the quotes; otherwise it runs to white
	// space, and with bShouldStopOnSeparator also to ',' or ')'.
	CORE_API static bool Value(const TCHAR* Stream, const TCHAR* Match, FString& Value, bool bShouldStopOnSeparator = true,
		const TCHAR** OptStreamGotTo = nullptr);
	// The numeric forms read the number at the start of the value as the C library does:
	// text that is not a number reads as 0 and still counts as found.
	CORE_API static bool Value(const TCHAR* Stream, const TCHAR* Match, int32& Value);
	CORE_API static bool Value(const TCHAR* Stream, const TCHAR* Match, uint32& Value);
	CORE_API static bool Value(const TCHAR* Stream, const TCHAR* Match, int64& Value);
	CORE_API static bool Value(const TCHAR* Stream, const TCHAR* Match, uint64& Value);
	CORE_API static bool Value(const TCHAR* Stream, const TCHAR* Match, float& Value);
	CORE_API static bool Value(const TCHAR* Stream, const TCHAR* Match, double& Value);
	CORE_API static bool Value(const TCHAR* Stream, const TCHAR* Match, FName& Name);
	// Any form FGuid::Parse reads. A value that is not a GUID counts as absent: false, and Guid
	// keeps what it held.
	CORE_API static bool Value(const TCHAR* Stream, const TCHAR* Match, FGuid& Guid);
	// "true", "yes", "on" (any case) or a non-zero number read as true.
	CORE_API static bool Bool(const TCHAR* Stream, const TCHAR* Match, bool& OnOff);
	CORE_API static bool Value(const TCHAR* Stream, const TCHAR* Match, bool& OnOff) { return Bool(Stream, Match, OnOff); }

	// Next blank-separated token. A token that starts with a quote is the quoted text without its
	// quotes; elsewhere a quoted part is kept with its quotes, so -Key="a b" stays one token.
	CORE_API static bool Token(const TCHAR*& Stream, FString& Arg, bool bUseEscape);
	CORE_API static FString Token(const TCHAR*& Stream, bool bUseEscape);

	// Next line. Unless bExact, "//" starts a comment and an unquoted '|' ends the line (console
	// command chaining), and every following line break is eaten.
	CORE_API static bool Line(const TCHAR** Stream, FString& Result, bool bExact = false);
};
