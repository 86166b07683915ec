#pragma once
// The .qloc reader. A file is
//   qloc 1                      the format version
//   culture fr                  optional, and "terms" for a glossary file
//   namespace UI
//   Play { src "Play" text "Jouer" }
//   removed { ... }             entries kept out of use
//   term "义体" { text "Cyberware" }
//   keep "Ferncliff"
// with // comments. Strings know the escapes \" \\ \n \t \r.
#include "CoreMinimal.h"
#include "VessaLocDiagnostic.h"
#include "VessaLocDocument.h"

namespace VessaLoc
{
// Cuts the text into tokens; always ends with one End token.
VESSALOC_API TArray<FVessaLocToken> Lex(const FString& Text, TArray<FVessaLocDiagnostic>& Diagnostics);
// Resets the document and reads the text into it. True when it added no error to the list.
VESSALOC_API bool Parse(const FString& Text, FVessaLocDocument& Document, TArray<FVessaLocDiagnostic>& Diagnostics);
// Parse of a file's characters (byte-order marks honoured); error 1003 when it cannot be read.
VESSALOC_API bool ReadFile(const FString& Path, FVessaLocDocument& Document, TArray<FVessaLocDiagnostic>& Diagnostics);
}
