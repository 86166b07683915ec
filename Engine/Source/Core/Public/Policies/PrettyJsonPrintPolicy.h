/*
 * Appends text unchanged like the condensed policy, but its layout calls really add line feeds,
 * tabs and spaces.
 */
#pragma once
#include "CoreTypes.h"
#include "Containers/UnrealString.h"

// Indented output: a line feed and one tab per level.
template <class CharType>
struct TPrettyJsonPrintPolicy
{
	static constexpr bool bPretty = true;
	static void WriteChar(FString& Stream, TCHAR Char) { Stream += Char; }
	static void WriteString(FString& Stream, const FString& String) { Stream += String; }
	static void WriteLineTerminator(FString& Stream) { Stream += u'\n'; }
	static void WriteTabs(FString& Stream, int32 Count)
	{
		// Without this test a negative count would become a huge size_t.
		if (Count > 0) Stream.GetStdString().append(static_cast<size_t>(Count), u'\t');
	}
	static void WriteSpace(FString& Stream) { Stream += u' '; }
};
