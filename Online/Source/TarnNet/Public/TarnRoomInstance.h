#pragma once
// The lobby's own bookkeeping of one room instance: the public status record plus the clocks,
// counters and flags its spawn, health probes, pushes, reservations, warm pool and match
// acknowledgement keep. Never reflected or sent. Clocks are engine clock seconds, compared
// only with each other.
#include "CoreTypes.h"
#include "Async/Future.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "HAL/PlatformProcess.h"
#include "Misc/Guid.h"
#include "TarnRecords.h"

// A room's answer to a health probe.
struct FTarnHealthReply
{
	bool bOk = false;
	int32 Players = 0;
	// Upper case, for example "READY" or "PLAYING".
	FString State;
};

// One accepted place of a player still on the way to the room: the player id it was accepted
// under and the network address (host only) of the connection that accepted it, empty for a
// local one.
struct FTarnTravellingPlayer
{
	FGuid PlayerId;
	FString Address;
};

struct FTarnRoomInstance
{
	// Empty when the spawner started no process.
	FProcHandle ProcessHandle;
	FTarnInstanceRecord Record;
	double SpawnClock = 0.0;
	// First good health answer; 0 before.
	double ReadyClock = 0.0;
	// -1 while the room has players or reservations, or while empty-room closing does not
	// apply to it.
	double EmptySince = -1.0;
	bool bHadPlayers = false;
	// Failed health probes in a row.
	int32 HealthFailures = 0;
	// The room has pushed a HELLO or HEALTH line.
	bool bPushHealth = false;
	// Latest HELLO, HEALTH or RESULT push; no probe starts while it is under 5 seconds old.
	double LastPushClock = 0.0;
	// Highest version seen in the room's pushes; an older HEALTH line is ignored.
	int32 PushVersion = 0;
	// 0 while open.
	double ClosedClock = 0.0;
	// One clock reading per reserved slot, oldest first.
	TArray<double> ReservationTimes;
	// Who accepted a place here and may still report a failed travel, oldest first; never more
	// than the reserved slots, so a report can only give back a place still held.
	TArray<FTarnTravellingPlayer> TravellingPlayers;
	// A warm room taken for a match.
	bool bClaimed = false;
	// Started by the warm pool.
	bool bWarm = false;
	// Reported the Playing state at least once.
	bool bPlayed = false;
	bool bResultReceived = false;
	// Made by the "Mock" spawner.
	bool bMock = false;
	// Match id of the latest RESULT in text form (the instance id when it named no valid match).
	FString LastResultKey;
	// The latest SETMATCH acknowledgement: which match, whether the room took it, and when.
	FGuid AckedMatchId;
	bool bMatchAcked = false;
	// The match this room holds from its SETMATCH (or its start for that match) to the match's
	// RESULT or its rejection; no other match is sent here meanwhile. Invalid while free.
	FGuid HeldMatchId;
	double MatchAckTime = 0.0;
	// The health probe in flight; invalid when idle.
	TFuture<FTarnHealthReply> PendingProbe;
	double LastProbeClock = 0.0;

	FTarnRoomInstance() = default;
	// A new entry at its spawn: every other clock 0, no reservations, only the two flags the
	// spawn knows set.
	FTarnRoomInstance(double InSpawnClock, bool bInWarm, bool bInMock)
		: SpawnClock(InSpawnClock), bWarm(bInWarm), bMock(bInMock)
	{
	}
};
