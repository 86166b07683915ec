#pragma once
// The process command line as one string, the form every FParse call reads.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"

class FCommandLine
{
public:
	// Empty until the program sets it; stays valid until the next Set.
	CORE_API static const TCHAR* Get();
	CORE_API static bool IsInitialized();
	CORE_API static bool Set(const TCHAR* NewCommandLine);
	CORE_API static void Append(const TCHAR* AppendString);

	// Joins argv[1..] with blanks. An argument holding white space is quoted again so it survives
	// the join: "-abslog=a b" becomes -abslog="a b" (only the value is quoted, so FParse::Value
	// still finds the key), any other such argument is quoted whole.
	CORE_API static FString BuildFromArgV(const TCHAR* Prefix, int32 ArgC, const char* const* ArgV, const TCHAR* Suffix);
};
