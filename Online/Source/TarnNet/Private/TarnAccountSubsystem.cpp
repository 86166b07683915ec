#include "TarnAccountSubsystem.h"

#include "Misc/CString.h"
#include "TarnSha256.h"

bool TarnIsValidUserName(const FString& User)
{
	const FString Name = User.TrimStartAndEnd();
	if (Name.Len() < 1 || Name.Len() > 24) return false;
	for (int32 I = 0; I < Name.Len(); ++I)
	{
		const TCHAR C = Name[I];
		if (FChar::IsWhitespace(C) || C == TEXT('/') || C == TEXT(':') || C == TEXT('\\')) return false;
	}
	return true;
}

FString TarnTokenDigest(const FString& Token) { return TarnSha256Hex(Token.ToUpper()); }
