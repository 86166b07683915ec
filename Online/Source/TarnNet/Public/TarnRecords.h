#pragma once
// The value records the online layer passes between the lobby, its rooms, the clients and the
// game's scripts: parties and invites, room-instance status, settlements and rating changes,
// match history, match statistics, series and bot seats. Plain values: copies are deep, a move
// leaves the source's strings and arrays empty. Ids are engine GUIDs; all zero means none.
// Enumeration values are written into event lines by name (LexToString).
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

enum class ETarnPartyState : uint8
{
	Idle = 0,
	Queued = 1,
	Matched = 2,
	InMatch = 3,
	Closed = 4,
};
TARNNET_API const TCHAR* LexToString(ETarnPartyState Value);

enum class ETarnPartyJoinPolicy : uint8
{
	InviteOnly = 0,
	Friends = 1,
	Open = 2,
};
TARNNET_API const TCHAR* LexToString(ETarnPartyJoinPolicy Value);

enum class ETarnPartyEloMode : uint8
{
	Max = 0,
	Average = 1,
	Weighted = 2,
};
TARNNET_API const TCHAR* LexToString(ETarnPartyEloMode Value);

enum class ETarnInstanceState : uint8
{
	Spawning = 0,
	Ready = 1,
	Playing = 2,
	Closed = 3,
};
TARNNET_API const TCHAR* LexToString(ETarnInstanceState Value);

enum class ETarnCloseReason : uint8
{
	None = 0,
	StartupTimeout = 1,
	SpawnFailed = 2,
	Unresponsive = 3,
	EmptyRoom = 4,
	OwnerGone = 5,
	Lifetime = 6,
	ClosedByOwner = 7,
	StopAll = 8,
	LobbyShutdown = 9,
	GameFinished = 10,
};
TARNNET_API const TCHAR* LexToString(ETarnCloseReason Value);

enum class ETarnMatchResult : uint8
{
	None = 0,
	TeamAWin = 1,
	TeamBWin = 2,
	TeamWin = 3,
	Draw = 4,
	Remake = 5,
	Aborted = 6,
};
TARNNET_API const TCHAR* LexToString(ETarnMatchResult Value);

enum class ETarnPlayerOutcome : uint8
{
	None = 0,
	Win = 1,
	Loss = 2,
	Draw = 3,
	Forfeit = 4,
	Conceded = 5,
	NoContest = 6,
};
TARNNET_API const TCHAR* LexToString(ETarnPlayerOutcome Value);

enum class ETarnJoinRole : uint8
{
	Player = 0,
	LateJoinPlayer = 1,
	Spectator = 2,
	ReconnectPlayer = 3,
};
TARNNET_API const TCHAR* LexToString(ETarnJoinRole Value);

enum class ETarnSeriesFormat : uint8
{
	Auto = 0,
	BestOf = 1,
	PointsRace = 2,
	RoundRobin = 3,
	SingleElim = 4,
};
TARNNET_API const TCHAR* LexToString(ETarnSeriesFormat Value);

enum class ETarnRoomMapSelection : uint8
{
	First = 0,
	Random = 1,
	RoundRobin = 2,
};
TARNNET_API const TCHAR* LexToString(ETarnRoomMapSelection Value);

enum class ETarnMetricsFormat : uint8
{
	Json = 0,
	Prometheus = 1,
	Both = 2,
};
TARNNET_API const TCHAR* LexToString(ETarnMetricsFormat Value);

// One member of a party.
struct FTarnPartyMember
{
	FGuid PlayerId;
	FString DisplayName;
	bool bReady = false;
	bool bInMatch = false;
	bool bOnline = true;
};

// A party on the lobby.
struct FTarnParty
{
	FGuid PartyId;
	FGuid LeaderId;
	FString Mode = TEXT("1v1");
	ETarnPartyState State = ETarnPartyState::Idle;
	// The members, leader included, in joining order.
	TArray<FTarnPartyMember> Members;
	int32 MaxMembers = 5;
	ETarnPartyJoinPolicy JoinPolicy = ETarnPartyJoinPolicy::InviteOnly;
	// The rating for matching, written when the party starts queueing.
	int32 EffectiveElo = 0;
	// The party fills a whole team of its mode (set when it starts queueing).
	bool bFullPartyTeam = false;
	bool bRanked = true;
	// None outside a match.
	FGuid MatchId;
};

// What a client is told about its party; a snapshot that is not valid carries a default party.
struct FTarnPartySnapshot
{
	bool bValid = false;
	FTarnParty Party;
};

// A pending invitation.
struct FTarnPartyInvite
{
	FGuid InviteId;
	FGuid PartyId;
	FGuid InviterId;
	FGuid InviteeId;
	FString InviterName;
	FString PartyMode;
	int32 ExpiresAtUnix = 0;
	// Seconds left when the invite was sent.
	int32 RemainingSeconds = 0;
};

// A faction a mode offers.
struct FTarnFaction
{
	// -1 = none.
	int32 FactionId = -1;
	FString Name;
	// How the faction wins, as text.
	FString WinCondition;
};

// Status of one room instance as the lobby sees it.
struct FTarnInstanceRecord
{
	FGuid InstanceId;
	int32 Pid = 0;
	int32 GamePort = 0;
	int32 HealthPort = 0;
	ETarnInstanceState State = ETarnInstanceState::Spawning;
	// Meaningful once Closed.
	ETarnCloseReason CloseReason = ETarnCloseReason::None;
	int32 CurrentPlayers = 0;
	// Seats held for players assigned but not arrived.
	int32 ReservedPlayers = 0;
	int32 MaxPlayers = 2;
	FString Mode;
	FString MapPackage;
	FDateTime SpawnedAt;
	// -1 = none.
	int32 LastWinnerTeam = -1;
	bool bLastRated = false;
};

// One player's rating change.
struct FTarnEloChange
{
	FGuid PlayerId;
	int32 OldElo = 0;
	int32 NewElo = 0;
	int32 Delta = 0;
	ETarnPlayerOutcome Outcome = ETarnPlayerOutcome::None;
};

// The result of one match as the lobby records it.
struct FTarnSettlement
{
	FGuid MatchId;
	ETarnMatchResult Result = ETarnMatchResult::None;
	int32 WinnerTeam = -1;
	// At least one rating change.
	bool bRated = false;
	TArray<FTarnEloChange> Changes;
};

// One entry of a player's match history.
struct FTarnMatchRecord
{
	FGuid MatchId;
	FString Mode;
	ETarnMatchResult Result = ETarnMatchResult::None;
	// A new record says NoContest, not None.
	ETarnPlayerOutcome Outcome = ETarnPlayerOutcome::NoContest;
	int32 EloDelta = 0;
	int32 DurationSeconds = 0;
	int64 PlayedAtUnix = 0;
	TArray<FGuid> Teammates;
};

// Statistics a room reports for one player.
struct FTarnMatchStats
{
	int32 Placement = 0;
	int32 Kills = 0;
	int32 Assists = 0;
	int32 Deaths = 0;
	int32 Damage = 0;
	int32 Score = 0;
};

// Which teams meet in a round.
struct FTarnRoundPairing
{
	int32 RoundIndex = 1;
	int32 TeamA = -1;
	int32 TeamB = -1;
};

// Outcome of one round.
struct FTarnRoundResult
{
	int32 RoundIndex = 0;
	int32 WinnerTeam = -1;
	FString Reason;
};

// A series of rounds played in one room.
struct FTarnSeriesState
{
	ETarnSeriesFormat Format = ETarnSeriesFormat::BestOf;
	int32 BestOf = 1;
	int32 WinsNeeded = 1;
	int32 CurrentRound = 1;
	// Round wins per team number.
	TArray<int32> TeamWins;
	// Series points per team number.
	TArray<int32> TeamScores;
	int32 PointsTarget = 0;
	TArray<FTarnRoundPairing> RoundPairings;
	bool bFinished = false;
	int32 WinnerTeam = -1;
};

// A seat filled by a bot.
struct FTarnBotSeat
{
	FGuid BotId;
	FString DisplayName;
	int32 Seat = -1;
	int32 TeamId = -1;
};

// MaxPlayers - CurrentPlayers - ReservedPlayers, 0 when negative.
inline int32 TarnFreeCapacity(const FTarnInstanceRecord& Record)
{
	const int32 Free = Record.MaxPlayers - Record.CurrentPlayers - Record.ReservedPlayers;
	return Free > 0 ? Free : 0;
}
