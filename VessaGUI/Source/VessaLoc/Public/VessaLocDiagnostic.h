#pragma once
// A numbered problem found while reading a .qloc file, loading it into the registry or reading
// qloc.ini. Readers never stop at a problem: each becomes one of these and reading goes on.
#include "CoreMinimal.h"

enum class EVessaLocSeverity : uint8
{
	Error = 0,
	Warning = 1,
};

struct FVessaLocDiagnostic
{
	EVessaLocSeverity Severity = EVessaLocSeverity::Error;
	int32 Code = 0;
	// 1-based; 0 for a problem of the whole file.
	int32 Line = 0;
	// 1-based, in UTF-16 code units from the start of the line; 0 for a problem of the whole file.
	int32 Column = 0;
	FString Message;
};

namespace VessaLoc
{
inline int32 CountErrors(const TArray<FVessaLocDiagnostic>& Diagnostics)
{
	int32 N = 0;
	for (const FVessaLocDiagnostic& D : Diagnostics)
		if (D.Severity == EVessaLocSeverity::Error) ++N;
	return N;
}
}
