#pragma once
// SHA-256 and HMAC-SHA-256 of the online layer. Device keys are SHA-256 digests and join tokens
// are signed with HMAC-SHA-256; both travel as lower-case hexadecimal text, so the text forms
// here are what the lobby, its rooms and the device registry compare.
//
// Two SHA-256 entry points exist because their callers differ (one streams over a caller's
// buffer without allocating, one pads a copy); they must give the same digest bit for bit.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

// The compression function over one 64-byte block.
TARNNET_API void TarnSha256Transform(uint32 State[8], const uint8 Block[64]);

// Streaming form: no allocation. A negative Count hashes nothing.
TARNNET_API void TarnSha256(const uint8* Data, int32 Count, uint8 OutDigest[32]);

// Buffered form: pads a copy of the message.
TARNNET_API void TarnSha256Digest(const uint8* Data, uint64 Length, uint8 OutDigest[32]);

// 64 lower-case hexadecimal digits of the SHA-256 of Text's UTF-8 bytes.
TARNNET_API FString TarnSha256Hex(const FString& Text);

// HMAC-SHA-256 (RFC 2104, 64-byte block). Keys longer than 64 bytes are hashed first.
TARNNET_API void TarnHmacSha256(const uint8* Key, int32 KeyLength, const uint8* Message, int32 MessageLength, uint8 OutDigest[32]);

// 64 lower-case hexadecimal digits of HMAC-SHA-256 over the UTF-8 bytes of Message, keyed with
// the UTF-8 bytes of Key. Never fails.
TARNNET_API FString TarnHmacSha256Hex(const FString& Key, const FString& Message);

// Lower-case hexadecimal text of a byte buffer, two digits per byte.
TARNNET_API FString TarnBytesToLowerHex(const uint8* Bytes, int32 Count);
