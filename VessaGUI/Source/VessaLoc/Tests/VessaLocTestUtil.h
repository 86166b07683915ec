/*
 * Turns diagnostics into one-line strings in array order, so that a test can compare a whole list
 * at once, and makes FStrings from UTF-8 literals.
 */
#pragma once
// What the tests compare diagnostics by: "code line:column message".
#include "CoreMinimal.h"
#include "VessaLocDiagnostic.h"

#include <string>
#include <vector>

inline std::vector<std::string> Describe(const TArray<FVessaLocDiagnostic>& Diagnostics)
{
	std::vector<std::string> Out;
	for (const FVessaLocDiagnostic& D : Diagnostics)
		Out.push_back(std::to_string(D.Code) + " " + std::to_string(D.Line) + ":" + std::to_string(D.Column) + " " + D.Message.ToUTF8());
	return Out;
}

inline FString U8(const char* Utf8) { return FString::FromUTF8(Utf8); }
