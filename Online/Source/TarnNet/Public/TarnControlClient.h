#pragma once
#include <atomic>
// The lobby's side of the control channel: the blocking exchanges with a room's health port on
// 127.0.0.1, the command sender with its retries, the one-way line sender and the port probes.
// Every function here blocks and belongs on a worker thread.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "TarnControlFrame.h"
#include "TarnRoomInstance.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

// A STATUS probe; not ok without a well-formed "OK;<players>;<state>" answer within 0.3 s.
TARNNET_API FTarnHealthReply TarnProbeRoomHealth(int32 Port);
// Sends the line and reads up to the first line feed (0.3 s); true when anything came back.
TARNNET_API bool TarnSendControlText(int32 Port, const FString& Line, FString& OutReply);
// Sends the frame bytes and waits up to 0.4 s for one whole frame.
TARNNET_API bool TarnSendControlBinary(int32 Port, const TArray<uint8>& Frame, FTarnControlFrame& OutReply);
// One command with its retries: SETMATCH and STOP go as CMD (three binary attempts, then one
// text attempt, all with one request id); anything else goes once as a plain line.
TARNNET_API bool TarnSendControlCommand(int32 Port, const FString& Command, const FString& Token);
// The same, given up between attempts once Stop is set (then false).
TARNNET_API bool TarnSendControlCommand(int32 Port, const FString& Command, const FString& Token, const std::atomic<bool>& Stop);
// Connects, sends the line, closes; nothing is read or reported.
TARNNET_API void TarnSendControlLine(int32 Port, const FString& Line);
// True when a stream socket can be bound to 127.0.0.1 at the port, as a room's health server
// binds it.
TARNNET_API bool TarnProbePortFree(int32 Port);
// True when a room's or a LAN host's net driver could listen at the port: TCP and UDP on every
// address.
TARNNET_API bool TarnProbeGamePortFree(int32 Port);
