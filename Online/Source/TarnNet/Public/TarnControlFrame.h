#pragma once
// The wire form shared by the lobby and its rooms. Every connection carries one request (or one
// push) and at most one answer, either as a text line ended by a line feed or as one binary
// control frame:
//   4 bytes big-endian length L (kind + id + payload), 1 kind byte, 4 bytes big-endian request
//   id, L - 5 bytes of UTF-8 payload.
// Lines are ";"-separated key=value fields; keys compare ignoring case.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class FSocket;

enum class ETarnControlFrameKind : uint8
{
	Command = 1,
	Reply = 2,
	Hello = 3,
	Health = 4,
	Push = 5,
	Result = 6,
};

struct FTarnControlFrame
{
	uint8 Kind = 0;
	uint32 RequestId = 0;
	FString Payload;
};

// Largest payload a frame may carry (L at most 1 MiB).
inline constexpr uint32 TarnMaxControlPayloadBytes = 0xFFFFB;
// Largest message a reader takes from one connection: the largest frame, length field included.
inline constexpr int32 TarnMaxControlMessageBytes = int32(4 + 1 + 4 + TarnMaxControlPayloadBytes);

TARNNET_API void TarnAppendUInt32BigEndian(TArray<uint8>& Bytes, uint32 Value);
TARNNET_API TArray<uint8> TarnEncodeControlFrame(const FTarnControlFrame& Frame);
// Reads one frame from the start of the buffer without removing it. False while the buffer is
// too short, or when its first four bytes give no acceptable length (the bytes are then text).
TARNNET_API bool TarnDecodeControlFrame(const TArray<uint8>& Buffer, FTarnControlFrame& OutFrame);

// True when the expected token is empty, or when some "token" field of the line holds exactly
// the expected token (with case, in constant time).
TARNNET_API bool TarnControlTokenMatches(const FString& Line, const FString& ExpectedToken);

// The value of the line's first field named Key (ignoring case); false when there is none.
TARNNET_API bool TarnFindControlField(const FString& Line, const FString& Key, FString& OutValue);
// The value of the first key=value part, from the second part on, whose key equals Key ignoring
// case; empty when none.
TARNNET_API FString TarnFindPushField(const TArray<FString>& Parts, const FString& Key);
// The same over every part of a line split at ';', the first part included.
TARNNET_API FString TarnFindLineField(const FString& Line, const FString& Key);

// A copy of the line with the value of every "token" field written as "***", for log lines.
TARNNET_API FString TarnMaskControlToken(const FString& Line);

// Reads from a connection (made non-blocking here) until the buffer holds a whole frame or (with
// bStopAtLineFeed, and unless the bytes so far may be a frame still arriving) a line feed, the
// peer closes, TimeLimitSeconds have passed since the start (however the bytes trickle in), or
// the buffer holds TarnMaxControlMessageBytes; PollSleepSeconds between polls that bring nothing.
TARNNET_API void TarnReadControlMessage(FSocket& Socket, double TimeLimitSeconds, TArray<uint8>& OutBuffer,
	bool bStopAtLineFeed = true, float PollSleepSeconds = 0.002f);
// Whether TarnReadControlMessage would stop at this buffer: it holds a whole frame or (with
// bStopAtLineFeed, and unless it may be a frame still arriving) a line feed.
TARNNET_API bool TarnControlMessageComplete(const TArray<uint8>& Buffer, bool bStopAtLineFeed = true);
// The whole buffer as text (UTF-8).
TARNNET_API FString TarnControlBytesToText(const TArray<uint8>& Buffer);
// Sends every byte; false when the connection refuses any of them.
TARNNET_API bool TarnSendControlBytes(FSocket& Socket, const uint8* Data, int32 Count);
TARNNET_API bool TarnSendControlUtf8(FSocket& Socket, const FString& Text);

// The lobby's control token: the ControlToken setting, or, while that is empty, a random token
// of this process (32 hex digits) so that no other local process can stop rooms or settle
// matches.
TARNNET_API FString TarnLobbyControlToken();

// A blocking TCP connection to Host:Port, Host a numeric IPv4 address; null when it fails.
// Release it with TarnCloseControlSocket.
TARNNET_API FSocket* TarnConnectControlSocket(const FString& Host, int32 Port, const FString& Description);
TARNNET_API void TarnCloseControlSocket(FSocket* Socket);
