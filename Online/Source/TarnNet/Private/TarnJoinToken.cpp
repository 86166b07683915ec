#include "TarnJoinToken.h"

#include "Misc/CString.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TarnNetSettings.h"
#include "TarnEventLog.h"
#include "TarnSha256.h"
#include "TarnUnixTime.h"

const TCHAR* const TarnDevelopmentJoinTokenSecret = TEXT("tarnnet-dev-join-k1");

namespace
{
const TCHAR* const TokenCategory = TEXT("Token");

FString SigningInput(const FString& Payload) { return FString(TEXT("v2|")) + Payload; }

bool Fail(FString& OutError, const TCHAR* Reason)
{
	OutError = Reason;
	TarnLogEvent(TokenCategory, FString::Printf(TEXT("[%s] event=%s reason=%s"), TokenCategory, TEXT("ValidateFailed"), Reason));
	return false;
}

TCHAR FoldAscii(TCHAR C) { return (C >= u'A' && C <= u'Z') ? static_cast<TCHAR>(C + 32) : C; }
}

bool TarnConstantTimeEqualsIgnoreCase(const FString& A, const FString& B)
{
	// The length of a signature is public (always 64); only the contents must not leak through timing.
	if (A.Len() != B.Len()) return false;
	uint32 Difference = 0;
	for (int32 I = 0; I < A.Len(); ++I)
	{
		Difference |= static_cast<uint32>(FoldAscii(A[I]) ^ FoldAscii(B[I]));
	}
	return Difference == 0;
}

FString TarnJoinTokenSigningKey(const UTarnNetSettings* Settings)
{
	if (!Settings) return TarnDevelopmentJoinTokenSecret;
	if (FParse::Param(FCommandLine::Get(), TEXT("TarnNetTestUsePreviousSecret")) && !Settings->JoinTokenPreviousSecret.IsEmpty())
	{
		return Settings->JoinTokenPreviousSecret;
	}
	return Settings->JoinTokenSecret;
}

int32 TarnJoinTokenLifetimeSeconds(const UTarnNetSettings* Settings)
{
	if (!Settings) return TarnDefaultJoinTokenTtlSeconds;
	return Settings->JoinTokenTtlSeconds > TarnMinJoinTokenTtlSeconds ? Settings->JoinTokenTtlSeconds : TarnMinJoinTokenTtlSeconds;
}

FString TarnCreateJoinToken(const UTarnNetSettings* Settings, const FGuid& InstanceId, const FGuid& PlayerId, ETarnJoinRole Role, int32 TeamId)
{
	const int64 ExpiresUnix = TarnNowUnixSeconds() + TarnJoinTokenLifetimeSeconds(Settings);
	return TarnBuildJoinToken(TarnJoinTokenSigningKey(Settings), InstanceId, PlayerId, static_cast<uint8>(Role), TeamId, ExpiresUnix);
}

FString TarnBuildJoinToken(const FString& Key, const FGuid& InstanceId, const FGuid& PlayerId, uint8 Role, int32 TeamId, int64 ExpiresUnix)
{
	const FString Payload = FString::Printf(TEXT("%s.%s.%d.%d.%lld"), *InstanceId.ToString(EGuidFormats::Digits),
		*PlayerId.ToString(EGuidFormats::Digits), static_cast<int32>(Role), TeamId, static_cast<long long>(ExpiresUnix));
	return Payload + TEXT(".") + TarnHmacSha256Hex(Key, SigningInput(Payload));
}

bool TarnValidateJoinToken(const FString& Key, const FString& Token, const FGuid& ExpectedInstanceId, FGuid& OutInstanceId,
	FGuid& OutPlayerId, uint8& OutRole, int32& OutTeamId, FString& OutError)
{
	OutError.Empty();
	TArray<FString> Pieces;
	Token.ParseIntoArray(Pieces, TEXT("."), /*bCullEmpty=*/false);
	if (Pieces.Num() != 6) return Fail(OutError, TEXT("token_parts"));

	FGuid InstanceId, PlayerId;
	if (!FGuid::Parse(Pieces[0], InstanceId) || !FGuid::Parse(Pieces[1], PlayerId)) return Fail(OutError, TEXT("token_ids"));

	// Read as the C library reads numbers; whatever is not plain decimal fails at the signature,
	// because the payload is rebuilt from the values read.
	const int64 Role = FCString::Atoi64(*Pieces[2]);
	if (Role < 0 || Role > 3) return Fail(OutError, TEXT("token_role"));
	const int32 TeamId = FCString::Atoi(*Pieces[3]);
	const int64 ExpiresUnix = FCString::Atoi64(*Pieces[4]);

	if (ExpiresUnix >= 1 && ExpiresUnix < TarnNowUnixSeconds()) return Fail(OutError, TEXT("token_expired"));

	const FString Rebuilt = FString::Printf(TEXT("%s.%s.%d.%d.%lld"), *Pieces[0], *Pieces[1], static_cast<int32>(Role), TeamId,
		static_cast<long long>(ExpiresUnix));
	if (!TarnConstantTimeEqualsIgnoreCase(TarnHmacSha256Hex(Key, SigningInput(Rebuilt)), Pieces[5]))
	{
		return Fail(OutError, TEXT("token_signature"));
	}
	if (ExpectedInstanceId.IsValid() && ExpectedInstanceId != InstanceId) return Fail(OutError, TEXT("token_instance"));

	OutInstanceId = InstanceId;
	OutPlayerId = PlayerId;
	OutRole = static_cast<uint8>(Role);
	OutTeamId = TeamId;
	TarnLogEvent(TokenCategory, FString::Printf(TEXT("[%s] event=%s instance=%s player=%s role=%d team=%d"), TokenCategory,
		TEXT("ValidateOk"), *InstanceId.ToString(EGuidFormats::Digits), *PlayerId.ToString(EGuidFormats::Digits),
		static_cast<int32>(Role), TeamId));
	return true;
}

bool TarnValidateJoinTokenWithRotation(const FString& CurrentKey, const FString& PreviousKey, const FString& Token,
	const FGuid& ExpectedInstanceId, FGuid& OutInstanceId, FGuid& OutPlayerId, uint8& OutRole, int32& OutTeamId, FString& OutError)
{
	if (TarnValidateJoinToken(CurrentKey, Token, ExpectedInstanceId, OutInstanceId, OutPlayerId, OutRole, OutTeamId, OutError)) return true;
	if (PreviousKey.IsEmpty()) return false;
	OutError.Empty();
	return TarnValidateJoinToken(PreviousKey, Token, ExpectedInstanceId, OutInstanceId, OutPlayerId, OutRole, OutTeamId, OutError);
}

bool TarnRunTokenSelfTest(FString& OutError)
{
	OutError.Empty();

	static const uint8 Abc[] = {'a', 'b', 'c'};
	uint8 Digest[32];
	TarnSha256Digest(Abc, 3, Digest);
	const FString AbcHex = TarnBytesToLowerHex(Digest, 32);
	if (!AbcHex.Equals(TEXT("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"), ESearchCase::IgnoreCase))
	{
		OutError = FString::Printf(TEXT("sha256_abc=%s"), *AbcHex);
		return false;
	}

	const FString Mac = TarnHmacSha256Hex(TEXT("key"), TEXT("The quick brown fox jumps over the lazy dog"));
	if (!Mac.Equals(TEXT("f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8"), ESearchCase::IgnoreCase))
	{
		OutError = FString::Printf(TEXT("hmac_vector=%s"), *Mac);
		return false;
	}

	// Test constants only, never settings.
	const FString OldKey(TEXT("tarnnet-selftest-rotation-old-key-001"));
	const FString NewKey(TEXT("tarnnet-selftest-rotation-new-key-002"));
	const FGuid InstanceId = FGuid::NewGuid();
	const FGuid PlayerId = FGuid::NewGuid();
	const int64 ExpiresUnix = TarnNowUnixSeconds() + 300;

	// The first token is put together by hand so that the builder is checked against the format, not against itself.
	const FString Payload = FString::Printf(TEXT("%s.%s.%d.%d.%lld"), *InstanceId.ToString(EGuidFormats::Digits),
		*PlayerId.ToString(EGuidFormats::Digits), 0, 0, static_cast<long long>(ExpiresUnix));
	const FString OldToken = Payload + TEXT(".") + TarnHmacSha256Hex(OldKey, SigningInput(Payload));

	FGuid OutInstance, OutPlayer;
	uint8 OutRole = 0;
	int32 OutTeam = 0;
	FString Reason;
	if (!TarnValidateJoinToken(OldKey, OldToken, FGuid(), OutInstance, OutPlayer, OutRole, OutTeam, Reason))
	{
		OutError = FString::Printf(TEXT("rotation_old=%s"), *Reason);
		return false;
	}
	if (TarnValidateJoinToken(NewKey, OldToken, FGuid(), OutInstance, OutPlayer, OutRole, OutTeam, Reason))
	{
		OutError = TEXT("rotation_old_accepted_by_new");
		return false;
	}
	const FString NewToken = TarnBuildJoinToken(NewKey, InstanceId, PlayerId, 0, 0, ExpiresUnix);
	if (!TarnValidateJoinToken(NewKey, NewToken, FGuid(), OutInstance, OutPlayer, OutRole, OutTeam, Reason))
	{
		OutError = FString::Printf(TEXT("rotation_new=%s"), *Reason);
		return false;
	}
	return true;
}
