#pragma once
// The event log of the online layer: one-line events ("[Cat] event=Name k=v ...") appended to
// one file per category and local day,
//   <project log dir>/TarnNet/<Cat>/<Project>-<Cat>-YYYY.MM.DD.log
// each line "<UTC ISO 8601 with ms>Z | <line>" and CR LF, UTF-8 without a byte-order mark.
//
// Every line is one append (O_APPEND, one write) to the category's file, so the lobby and its
// room processes can share a file without tearing each other's lines. The writer keeps a few
// files open between lines; a file removed or moved away meanwhile is opened (made) again.
// A category whose write failed stays silent for the rest of the process; the others go on.
// Nothing is ever reported to the caller.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"

#include "HAL/CriticalSection.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

// A file that has grown past this many counted characters is moved aside before the next line.
inline constexpr int64 TarnLogRollOverSize = 33554432;

// What the writer keeps per category.
struct FTarnDailyLogState
{
	// Full path of the current file; empty until resolved.
	FString Path;
	// The local date text the path was made for.
	FString DateKey;
	// Characters written to the current file as counted by the writer (the file's byte size
	// when the day's file was first resolved).
	int64 Size = 0;
	bool bFailed = false;
};

// "Misc" for an empty category; every character that is not a letter, a digit, '_' or '-'
// becomes '_'.
TARNNET_API FString TarnSanitizeLogCategory(const FString& Category);

// The project log folder joined with "TarnNet", forward slashes, no trailing slash.
TARNNET_API FString TarnGetGroupedLogDir();

// The path to append to now. Call with the writer lock held and for a state that has not failed.
// Re-resolves (creating the category folder) only when the local day differs from DateKey.
TARNNET_API FString TarnResolveDailyLogPath(FTarnDailyLogState& State, const FString& SanitizedCategory);

// Serialises every writer of the process.
TARNNET_API FCriticalSection& TarnLogWriterLock();

// Control characters in a line become visible escapes (CR "\r", LF "\n", tab "\t", others
// "\u00XX"), as do the Unicode line and paragraph separators: text from outside (names,
// reasons, addresses) cannot end a line early and forge another one.
TARNNET_API FString TarnEscapeEventLine(const FString& Line);

// Appends one line to the category's file of the day. Callable from any thread.
TARNNET_API void TarnLogEvent(const FString& Category, const FString& Line);
