/*
 * Appends text to the output unchanged and makes the layout calls do nothing, so a writer can call
 * either print policy the same way.
 */
#pragma once
#include "CoreTypes.h"
#include "Containers/UnrealString.h"

// No white space at all: {"a":1,"b":[true,null]}.
template <class CharType>
struct TCondensedJsonPrintPolicy
{
	static constexpr bool bPretty = false;
	static void WriteChar(FString& Stream, TCHAR Char) { Stream += Char; }
	static void WriteString(FString& Stream, const FString& String) { Stream += String; }
	static void WriteLineTerminator(FString&) {}
	static void WriteTabs(FString&, int32) {}
	static void WriteSpace(FString&) {}
};
