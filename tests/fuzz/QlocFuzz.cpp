// .qloc translation files, as a project's localization folder holds them: the lexer and the
// reader on any file, marks honoured. A file the reader refuses says why.
#include "FuzzSupport.h"
#include "VessaLocReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const FString Text = MvFuzzFileText(Data, Size);
	TArray<FVessaLocDiagnostic> LexDiagnostics;
	const TArray<FVessaLocToken> Tokens = VessaLoc::Lex(Text, LexDiagnostics);
	MV_FUZZ_CHECK(Tokens.Num() > 0, "the lexer always ends with an end token");
	FVessaLocDocument Document;
	TArray<FVessaLocDiagnostic> Diagnostics;
	if (!VessaLoc::Parse(Text, Document, Diagnostics))
	{
		MV_FUZZ_CHECK(Diagnostics.Num() > 0, "a refused file says why");
	}
	return 0;
}
