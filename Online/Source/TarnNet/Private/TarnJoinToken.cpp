/*
 * Makes and checks the signed text tokens that let a player into a room. A token is five fields
 * joined by dots (instance, player, role, team, expiry), followed by an HMAC-SHA256 over them in
 * hex. Creation takes the key and lifetime from the settings and hands the builder a key and an
 * expiry time. Validation splits the text, vets the fields, checks the signature and fills its
 * outputs last. Builder and validator share one signing input, so a change of format has to reach
 * both.
 */
#include "TarnJoinToken.h"

#include "Misc/CString.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TarnNetSettings.h"
#include "TarnEventLog.h"
#include "TarnSha256.h"
#include "TarnUnixTime.h"

#include <cstdint>

const TCHAR* const TarnDevelopmentJoinTokenSecret = TEXT("tarnnet-dev-join-k1");

namespace
{
const TCHAR* const TokenCategory = TEXT("Token");

// The prefix is signed but not put in the token, so an HMAC over the bare payload does not match.
// Changing it invalidates the tokens already handed out.
FString SigningInput(const FString& Payload) { return FString(TEXT("v2|")) + Payload; }

// Returns false so that a check can set its reason, log it and refuse in one return statement. The
// log line carries the reason, not the token.
bool Fail(FString& OutError, const TCHAR* Reason)
{
	OutError = Reason;
	TarnLogEvent(TokenCategory, FString::Printf(TEXT("[%s] event=%s reason=%s"), TokenCategory, TEXT("ValidateFailed"), Reason));
	return false;
}

TCHAR FoldAscii(TCHAR C) { return (C >= u'A' && C <= u'Z') ? static_cast<TCHAR>(C + 32) : C; }

// A number only in the one spelling the lobby writes it in (decimal digits, a minus sign for
// a negative value, no leading zeros, no plus sign, nothing after): the room keeps each token it
// took by its text, so a second spelling of one signed value would let one token in twice.
bool JoinTokenReadNumber(const FString& Text, int64& Out)
{
	const int32 Len = Text.Len();
	const bool bNegative = Len > 0 && Text[0] == u'-';
	const int32 First = bNegative ? 1 : 0;
	// Refuses empty text and a lone minus. The limit of 19 digits keeps Magnitude from wrapping:
	// 9999999999999999999 still fits in a uint64.
	if (Len == First || Len - First > 19) return false;
	// "0" passes, while "00", "07" and "-0" do not.
	if (Text[First] == u'0' && (Len - First > 1 || bNegative)) return false;
	uint64 Magnitude = 0;
	for (int32 I = First; I < Len; ++I)
	{
		if (Text[I] < u'0' || Text[I] > u'9') return false;
		Magnitude = Magnitude * 10 + static_cast<uint64>(Text[I] - u'0');
	}
	// The negative side reaches one further: 9223372036854775808 is refused as it stands but taken
	// with a minus, where the unsigned subtraction yields the bits of the smallest int64.
	if (Magnitude > (bNegative ? uint64(INT64_MAX) + 1 : uint64(INT64_MAX))) return false;
	Out = bNegative ? static_cast<int64>(0 - Magnitude) : static_cast<int64>(Magnitude);
	return true;
}
}

bool TarnConstantTimeEqualsIgnoreCase(const FString& A, const FString& B)
{
	// The length of a signature is public (always 64); only the contents must not leak through timing.
	if (A.Len() != B.Len()) return false;
	uint32 Difference = 0;
	for (int32 I = 0; I < A.Len(); ++I)
	{
		// Gathers the differing bits of each pair instead of stopping at the first, so a near miss
		// takes as many rounds as a wild guess.
		Difference |= static_cast<uint32>(FoldAscii(A[I]) ^ FoldAscii(B[I]));
	}
	return Difference == 0;
}

FString TarnJoinTokenSigningKey(const UTarnNetSettings* Settings)
{
	if (!Settings) return TarnDevelopmentJoinTokenSecret;
	// With this switch on the command line new tokens are signed with the previous secret, so a
	// validator holding both keys has to take them on its second try.
	if (FParse::Param(FCommandLine::Get(), TEXT("TarnNetTestUsePreviousSecret")) && !Settings->JoinTokenPreviousSecret.IsEmpty())
	{
		return Settings->JoinTokenPreviousSecret;
	}
	return Settings->JoinTokenSecret;
}

int32 TarnJoinTokenLifetimeSeconds(const UTarnNetSettings* Settings)
{
	if (!Settings) return TarnDefaultJoinTokenTtlSeconds;
	// The setting can lengthen the lifetime, but a value below the minimum gives the minimum.
	return Settings->JoinTokenTtlSeconds > TarnMinJoinTokenTtlSeconds ? Settings->JoinTokenTtlSeconds : TarnMinJoinTokenTtlSeconds;
}

FString TarnCreateJoinToken(const UTarnNetSettings* Settings, const FGuid& InstanceId, const FGuid& PlayerId, ETarnJoinRole Role, int32 TeamId)
{
	const int64 ExpiresUnix = TarnNowUnixSeconds() + TarnJoinTokenLifetimeSeconds(Settings);
	return TarnBuildJoinToken(TarnJoinTokenSigningKey(Settings), InstanceId, PlayerId, static_cast<uint8>(Role), TeamId, ExpiresUnix);
}

FString TarnBuildJoinToken(const FString& Key, const FGuid& InstanceId, const FGuid& PlayerId, uint8 Role, int32 TeamId, int64 ExpiresUnix)
{
	// Digits writes a GUID as 32 hex characters without hyphens, so no field can hold a dot, and
	// the numbers come out in the spelling JoinTokenReadNumber takes. Role 1 and team -1 give
	// ".1.-1." between the player and the expiry.
	const FString Payload = FString::Printf(TEXT("%s.%s.%d.%d.%lld"), *InstanceId.ToString(EGuidFormats::Digits),
		*PlayerId.ToString(EGuidFormats::Digits), static_cast<int32>(Role), TeamId, static_cast<long long>(ExpiresUnix));
	return Payload + TEXT(".") + TarnHmacSha256Hex(Key, SigningInput(Payload));
}

bool TarnValidateJoinToken(const FString& Key, const FString& Token, const FGuid& ExpectedInstanceId, FGuid& OutInstanceId,
	FGuid& OutPlayerId, uint8& OutRole, int32& OutTeamId, FString& OutError)
{
	OutError.Empty();
	TArray<FString> Pieces;
	// Empty pieces are kept, so a doubled dot raises the count instead of vanishing, and six
	// pieces mean exactly five dots.
	Token.ParseIntoArray(Pieces, TEXT("."), /*bCullEmpty=*/false);
	if (Pieces.Num() != 6) return Fail(OutError, TEXT("token_parts"));

	FGuid InstanceId, PlayerId;
	if (!FGuid::Parse(Pieces[0], InstanceId) || !FGuid::Parse(Pieces[1], PlayerId)) return Fail(OutError, TEXT("token_ids"));

	// The role is judged by its value first (as the C library reads it); any spelling other than
	// the lobby's own then fails as a signature that does not match.
	const int64 Role = FCString::Atoi64(*Pieces[2]);
	if (Role < 0 || Role > 3) return Fail(OutError, TEXT("token_role"));
	int64 ExactRole = 0, Team = 0, ExpiresUnix = 0;
	const bool bExact = JoinTokenReadNumber(Pieces[2], ExactRole) && JoinTokenReadNumber(Pieces[3], Team) && Team >= INT32_MIN && Team <= INT32_MAX &&
		JoinTokenReadNumber(Pieces[4], ExpiresUnix);
	if (!bExact) return Fail(OutError, TEXT("token_signature"));
	const int32 TeamId = static_cast<int32>(Team);

	// Runs before the signature check, so a forged token with a past expiry is reported as
	// expired. An expiry equal to the present second still passes.
	if (ExpiresUnix >= 1 && ExpiresUnix < TarnNowUnixSeconds()) return Fail(OutError, TEXT("token_expired"));

	// Signed over the text as it came, never over values read from it.
	int32 SignatureStart = INDEX_NONE;
	// The last dot stands before the signature, so Left keeps the five signed fields with the dots
	// between them.
	Token.FindLastChar(u'.', SignatureStart);
	if (!TarnConstantTimeEqualsIgnoreCase(TarnHmacSha256Hex(Key, SigningInput(Token.Left(SignatureStart))), Pieces[5]))
	{
		return Fail(OutError, TEXT("token_signature"));
	}
	// An invalid expected id turns this check off; the self-test passes FGuid() for that.
	if (ExpectedInstanceId.IsValid() && ExpectedInstanceId != InstanceId) return Fail(OutError, TEXT("token_instance"));

	// Written only once the checks have passed, so a refused token leaves the caller's values
	// alone and the rotation call can reuse them for its second try.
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
	// Any refusal leads on to the previous key, not just a wrong signature, and the reason
	// returned is then the one from that second try. A token taken there has already logged one
	// ValidateFailed.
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
	// The known digest of "abc". The hash is checked first because the HMAC rests on it: a broken
	// digest is then reported as itself.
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
	// Success is the failure here: a token signed with the old key must not pass under the new
	// one. A good run therefore logs one ValidateFailed event.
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
