/*
 * Keeps the process command line as one string and builds such a string from argv. Set replaces
 * the text and marks it initialised; Append adds its argument as it stands, with no separator.
 */
#include "Misc/CommandLine.h"

namespace
{
FString& CommandLineStorage()
{
	// A function-local static exists from its first use, so start-up code in other files can call
	// in here early.
	static FString Storage;
	return Storage;
}
bool GCommandLineSet = false;

bool HasWhitespace(const FString& S)
{
	for (TCHAR C : S)
		if (C == u' ' || C == u'\t') return true;
	return false;
}
}

const TCHAR* FCommandLine::Get()
{
	// The pointer leads into the stored string, so a later Set or Append can invalidate it.
	return *CommandLineStorage();
}

bool FCommandLine::IsInitialized()
{
	return GCommandLineSet;
}

bool FCommandLine::Set(const TCHAR* NewCommandLine)
{
	CommandLineStorage() = FString(NewCommandLine ? NewCommandLine : u"");
	GCommandLineSet = true;
	return true;
}

void FCommandLine::Append(const TCHAR* AppendString)
{
	CommandLineStorage() += AppendString;
}

FString FCommandLine::BuildFromArgV(const TCHAR* Prefix, int32 ArgC, const char* const* ArgV, const TCHAR* Suffix)
{
	FString Result(Prefix ? Prefix : u"");
	// Index 0 is the program's own name and is left out.
	for (int32 Index = 1; Index < ArgC; ++Index)
	{
		FString Arg = FString::FromUTF8(ArgV[Index] ? ArgV[Index] : "");
		if (HasWhitespace(Arg))
		{
			// Quote only the value of a key=value switch so that searching for "Key=" still finds it.
			int32 EqualsAt = INDEX_NONE;
			Arg.FindChar(u'=', EqualsAt);
			int32 FirstBlank = INDEX_NONE;
			for (int32 I = 0; I < Arg.Len(); ++I)
				if (Arg[I] == u' ' || Arg[I] == u'\t') { FirstBlank = I; break; }
			// -Name=My Game becomes -Name="My Game". In "a b=c" the blank comes before the '=', so
			// the whole argument is quoted.
			if (EqualsAt > 0 && EqualsAt < FirstBlank)
				Arg = Arg.Left(EqualsAt + 1) + TEXT("\"") + Arg.RightChop(EqualsAt + 1) + TEXT("\"");
			else
				Arg = FString(TEXT("\"")) + Arg + TEXT("\"");
		}
		if (!Result.IsEmpty()) Result += TEXT(" ");
		Result += Arg;
	}
	if (Suffix && *Suffix)
	{
		if (!Result.IsEmpty()) Result += TEXT(" ");
		Result += Suffix;
	}
	return Result;
}
