#pragma once
// Join tokens: the signed ticket a client shows a room to get a seat.
//
//   <instance>.<player>.<role>.<team>.<expires>.<signature>
//
// ids as 32 upper-case hexadecimal digits, role/team/expiry in plain decimal, the signature
// HMAC-SHA-256 over "v2|" + the first five fields, as 64 lower-case hexadecimal digits. The lobby
// and its rooms share the key; nothing else passes between them for admission.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Misc/Guid.h"
#include "TarnRecords.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

// The development signing key (19 characters): the default of the settings' JoinTokenSecret and
// the key used when there is no settings object. Start-up warns while it is still in use, and
// warns again because it is shorter than 32 characters.
TARNNET_API extern const TCHAR* const TarnDevelopmentJoinTokenSecret;

// A token's lifetime without settings, and the least lifetime settings may give.
inline constexpr int32 TarnDefaultJoinTokenTtlSeconds = 300;
inline constexpr int32 TarnMinJoinTokenTtlSeconds = 30;

class UTarnNetSettings;

// The lobby's key for new tokens: with settings, the previous key when the test switch
// -TarnNetTestUsePreviousSecret is given and a previous key is set, else JoinTokenSecret (even
// when empty); without settings, the development key.
TARNNET_API FString TarnJoinTokenSigningKey(const UTarnNetSettings* Settings);
// max(JoinTokenTtlSeconds, 30); 300 without settings.
TARNNET_API int32 TarnJoinTokenLifetimeSeconds(const UTarnNetSettings* Settings);
// A new token expiring the lifetime from now, signed with the signing key: what the lobby's
// session service hands out.
TARNNET_API FString TarnCreateJoinToken(const UTarnNetSettings* Settings, const FGuid& InstanceId, const FGuid& PlayerId, ETarnJoinRole Role,
	int32 TeamId);

// Pure: no log, no clock.
TARNNET_API FString TarnBuildJoinToken(const FString& Key, const FGuid& InstanceId, const FGuid& PlayerId, uint8 Role, int32 TeamId,
	int64 ExpiresUnix);

// Checks a token under one key. Error is emptied on entry and holds the reason word after a
// failure ("token_parts", "token_ids", "token_role", "token_expired", "token_signature",
// "token_instance"); the four outputs are written only on success. A zero ExpectedInstanceId
// accepts a token for any instance. Logs ValidateOk or ValidateFailed under "Token".
TARNNET_API bool TarnValidateJoinToken(const FString& Key, const FString& Token, const FGuid& ExpectedInstanceId, FGuid& OutInstanceId,
	FGuid& OutPlayerId, uint8& OutRole, int32& OutTeamId, FString& OutError);

// The check both admission paths make: the current key, then, when that fails and a previous
// key is set, the previous one (tokens signed before a rotation stay valid until they expire).
TARNNET_API bool TarnValidateJoinTokenWithRotation(const FString& CurrentKey, const FString& PreviousKey, const FString& Token,
	const FGuid& ExpectedInstanceId, FGuid& OutInstanceId, FGuid& OutPlayerId, uint8& OutRole, int32& OutTeamId, FString& OutError);

// Equal ignoring ASCII letter case, in time that depends on the length only.
TARNNET_API bool TarnConstantTimeEqualsIgnoreCase(const FString& A, const FString& B);

// The start-up known-answer and key-rotation checks. OutError is emptied first and names the
// first failing check. Never writes a key or a token anywhere.
TARNNET_API bool TarnRunTokenSelfTest(FString& OutError);
