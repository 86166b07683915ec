#pragma once
#include "CoreTypes.h"

namespace ELogVerbosity
{
enum Type : uint8
{
	NoLogging = 0,
	// Logs, flushes every device and stops the program.
	Fatal,
	Error,
	Warning,
	Display,
	Log,
	Verbose,
	VeryVerbose,
	All = VeryVerbose,
	NumVerbosity,
	VerbosityMask = 0xf,
};
}

// "Error", "Warning", ...; "Unknown" for values outside the enumeration.
CORE_API const TCHAR* ToString(ELogVerbosity::Type Verbosity);
// Parses a verbosity name ignoring case; NoLogging when the text names none.
CORE_API ELogVerbosity::Type ParseLogVerbosityFromString(const TCHAR* Text);
