#pragma once
// Numbered failures a server reports to a client, grouped by thousands. The number travels on
// the wire; the text form ("6007 ReadyTimeout") is what log lines carry.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

enum class ETarnErrorCode : int32
{
	None = 0,

	VersionMismatch = 1001,
	ClientTooOld = 1002,

	ConnectTimeout = 2001,
	PortUnreachable = 2002,
	ResolveFailed = 2003,

	RoomNotFound = 3001,
	RoomFull = 3002,
	RoomStarted = 3003,
	BadPassword = 3004,
	RoomClosed = 3005,

	NotLoggedIn = 4001,
	BadToken = 4002,
	DuplicateLogin = 4003,
	Banned = 4004,

	MessageTooLarge = 5001,
	DataCorrupt = 5002,
	ChunkFailed = 5003,
	ChunkTimeout = 5004,
	ProfileVersionMismatch = 5005,

	MatchTimeout = 6001,
	MatchCanceled = 6002,
	NoInstance = 6003,
	EloMismatch = 6004,
	TeamSizeInvalid = 6005,
	PenaltyCooldown = 6006,
	ReadyTimeout = 6007,
	ReadyDeclined = 6008,
	ReadyDisconnected = 6009,

	PartyNotFound = 7001,
	PartyFull = 7002,
	NotPartyLeader = 7003,
	PartyClosed = 7004,
	PartyPlayerBusy = 7005,

	Unknown = 9001,
};

// "<code> <name>"; any value outside the table (negative ones too) is "9001 Unknown". A code
// is never refused for being unknown: it is carried as it is and only named Unknown.
TARNNET_API FString TarnErrorCodeName(int32 Code);
inline FString TarnErrorCodeName(ETarnErrorCode Code) { return TarnErrorCodeName(static_cast<int32>(Code)); }
