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
#include "UObject/SoftObjectPath.h"
#include "UObject/NoExportTypes.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

UENUM(ETarnPartyState, uint8, TarnNet, Idle = 0, Queued = 1, Matched = 2, InMatch = 3, Closed = 4)
TARNNET_API const TCHAR* LexToString(ETarnPartyState Value);

UENUM(ETarnPartyJoinPolicy, uint8, TarnNet, InviteOnly = 0, Friends = 1, Open = 2)
TARNNET_API const TCHAR* LexToString(ETarnPartyJoinPolicy Value);

UENUM(ETarnPartyEloMode, uint8, TarnNet, Max = 0, Average = 1, Weighted = 2)
TARNNET_API const TCHAR* LexToString(ETarnPartyEloMode Value);

UENUM(ETarnInstanceState, uint8, TarnNet, Spawning = 0, Ready = 1, Playing = 2, Closed = 3)
TARNNET_API const TCHAR* LexToString(ETarnInstanceState Value);

UENUM(ETarnCloseReason, uint8, TarnNet, None = 0, StartupTimeout = 1, SpawnFailed = 2, Unresponsive = 3, EmptyRoom = 4, OwnerGone = 5, Lifetime = 6, ClosedByOwner = 7, StopAll = 8, LobbyShutdown = 9, GameFinished = 10)
TARNNET_API const TCHAR* LexToString(ETarnCloseReason Value);

UENUM(ETarnMatchResult, uint8, TarnNet, None = 0, TeamAWin = 1, TeamBWin = 2, TeamWin = 3, Draw = 4, Remake = 5, Aborted = 6)
TARNNET_API const TCHAR* LexToString(ETarnMatchResult Value);

UENUM(ETarnPlayerOutcome, uint8, TarnNet, None = 0, Win = 1, Loss = 2, Draw = 3, Forfeit = 4, Conceded = 5, NoContest = 6)
TARNNET_API const TCHAR* LexToString(ETarnPlayerOutcome Value);

UENUM(ETarnJoinRole, uint8, TarnNet, Player = 0, LateJoinPlayer = 1, Spectator = 2, ReconnectPlayer = 3)
TARNNET_API const TCHAR* LexToString(ETarnJoinRole Value);

UENUM(ETarnSeriesFormat, uint8, TarnNet, Auto = 0, BestOf = 1, PointsRace = 2, RoundRobin = 3, SingleElim = 4)
TARNNET_API const TCHAR* LexToString(ETarnSeriesFormat Value);

UENUM(ETarnRoomMapSelection, uint8, TarnNet, First = 0, Random = 1, RoundRobin = 2)
TARNNET_API const TCHAR* LexToString(ETarnRoomMapSelection Value);

UENUM(ETarnMetricsFormat, uint8, TarnNet, Json = 0, Prometheus = 1, Both = 2)
TARNNET_API const TCHAR* LexToString(ETarnMetricsFormat Value);

// One member of a party.
struct FTarnPartyMember
{
	USTRUCT_BODY(FTarnPartyMember, TarnNet)

	UPROPERTY(PlayerId)
	FGuid PlayerId;
	UPROPERTY(DisplayName)
	FString DisplayName;
	UPROPERTY(bReady)
	bool bReady = false;
	UPROPERTY(bInMatch)
	bool bInMatch = false;
	UPROPERTY(bOnline)
	bool bOnline = true;
};

// A party on the lobby.
struct FTarnParty
{
	USTRUCT_BODY(FTarnParty, TarnNet)

	UPROPERTY(PartyId)
	FGuid PartyId;
	UPROPERTY(LeaderId)
	FGuid LeaderId;
	UPROPERTY(Mode)
	FString Mode = TEXT("1v1");
	UPROPERTY(State)
	ETarnPartyState State = ETarnPartyState::Idle;
	// The members, leader included, in joining order.
	UPROPERTY(Members)
	TArray<FTarnPartyMember> Members;
	UPROPERTY(MaxMembers)
	int32 MaxMembers = 5;
	UPROPERTY(JoinPolicy)
	ETarnPartyJoinPolicy JoinPolicy = ETarnPartyJoinPolicy::InviteOnly;
	// The rating for matching, written when the party starts queueing.
	UPROPERTY(EffectiveElo)
	int32 EffectiveElo = 0;
	// The party fills a whole team of its mode (set when it starts queueing).
	UPROPERTY(bFullPartyTeam)
	bool bFullPartyTeam = false;
	UPROPERTY(bRanked)
	bool bRanked = true;
	// None outside a match.
	UPROPERTY(MatchId)
	FGuid MatchId;
};

// What a client is told about its party; a snapshot that is not valid carries a default party.
struct FTarnPartySnapshot
{
	USTRUCT_BODY(FTarnPartySnapshot, TarnNet)

	UPROPERTY(bValid)
	bool bValid = false;
	UPROPERTY(Party)
	FTarnParty Party;
};

// A pending invitation.
struct FTarnPartyInvite
{
	USTRUCT_BODY(FTarnPartyInvite, TarnNet)

	UPROPERTY(InviteId)
	FGuid InviteId;
	UPROPERTY(PartyId)
	FGuid PartyId;
	UPROPERTY(InviterId)
	FGuid InviterId;
	UPROPERTY(InviteeId)
	FGuid InviteeId;
	UPROPERTY(InviterName)
	FString InviterName;
	UPROPERTY(PartyMode)
	FString PartyMode;
	UPROPERTY(ExpiresAtUnix)
	int32 ExpiresAtUnix = 0;
	// Seconds left when the invite was sent.
	UPROPERTY(RemainingSeconds)
	int32 RemainingSeconds = 0;
};

// A faction a mode offers.
struct FTarnFaction
{
	USTRUCT_BODY(FTarnFaction, TarnNet)

	// -1 = none.
	UPROPERTY(FactionId)
	int32 FactionId = -1;
	UPROPERTY(Name)
	FString Name;
	// How the faction wins, as text.
	UPROPERTY(WinCondition)
	FString WinCondition;
};

// One game mode: an element of the ModeConfigs setting. Lookups by mode name ignore case.
struct FTarnModeConfig
{
	USTRUCT_BODY(FTarnModeConfig, TarnNet)

	UPROPERTY(Mode)
	FString Mode = TEXT("1v1");
	UPROPERTY(TeamSize)
	int32 TeamSize = 1;
	UPROPERTY(TeamCount)
	int32 TeamCount = 2;
	UPROPERTY(Factions)
	TArray<FTarnFaction> Factions;
	// Maps a room of this mode may load.
	UPROPERTY(MapPool)
	TArray<FSoftObjectPath> MapPool;
};

// Status of one room instance as the lobby sees it.
struct FTarnInstanceRecord
{
	USTRUCT_BODY(FTarnInstanceRecord, TarnNet)

	UPROPERTY(InstanceId)
	FGuid InstanceId;
	UPROPERTY(Pid)
	int32 Pid = 0;
	UPROPERTY(GamePort)
	int32 GamePort = 0;
	UPROPERTY(HealthPort)
	int32 HealthPort = 0;
	UPROPERTY(State)
	ETarnInstanceState State = ETarnInstanceState::Spawning;
	// Meaningful once Closed.
	UPROPERTY(CloseReason)
	ETarnCloseReason CloseReason = ETarnCloseReason::None;
	UPROPERTY(CurrentPlayers)
	int32 CurrentPlayers = 0;
	// Seats held for players assigned but not arrived.
	UPROPERTY(ReservedPlayers)
	int32 ReservedPlayers = 0;
	UPROPERTY(MaxPlayers)
	int32 MaxPlayers = 2;
	UPROPERTY(Mode)
	FString Mode;
	UPROPERTY(MapPackage)
	FString MapPackage;
	UPROPERTY(SpawnedAt)
	FDateTime SpawnedAt;
	// -1 = none.
	UPROPERTY(LastWinnerTeam)
	int32 LastWinnerTeam = -1;
	UPROPERTY(bLastRated)
	bool bLastRated = false;
};

// One player's rating change.
struct FTarnEloChange
{
	USTRUCT_BODY(FTarnEloChange, TarnNet)

	UPROPERTY(PlayerId)
	FGuid PlayerId;
	UPROPERTY(OldElo)
	int32 OldElo = 0;
	UPROPERTY(NewElo)
	int32 NewElo = 0;
	UPROPERTY(Delta)
	int32 Delta = 0;
	UPROPERTY(Outcome)
	ETarnPlayerOutcome Outcome = ETarnPlayerOutcome::None;
};

// The result of one match as the lobby records it.
struct FTarnSettlement
{
	USTRUCT_BODY(FTarnSettlement, TarnNet)

	UPROPERTY(MatchId)
	FGuid MatchId;
	UPROPERTY(Result)
	ETarnMatchResult Result = ETarnMatchResult::None;
	UPROPERTY(WinnerTeam)
	int32 WinnerTeam = -1;
	// At least one rating change.
	UPROPERTY(bRated)
	bool bRated = false;
	UPROPERTY(Changes)
	TArray<FTarnEloChange> Changes;
};

// One entry of a player's match history.
struct FTarnMatchRecord
{
	USTRUCT_BODY(FTarnMatchRecord, TarnNet)

	UPROPERTY(MatchId)
	FGuid MatchId;
	UPROPERTY(Mode)
	FString Mode;
	UPROPERTY(Result)
	ETarnMatchResult Result = ETarnMatchResult::None;
	// A new record says NoContest, not None.
	UPROPERTY(Outcome)
	ETarnPlayerOutcome Outcome = ETarnPlayerOutcome::NoContest;
	UPROPERTY(EloDelta)
	int32 EloDelta = 0;
	UPROPERTY(DurationSeconds)
	int32 DurationSeconds = 0;
	UPROPERTY(PlayedAtUnix)
	int64 PlayedAtUnix = 0;
	UPROPERTY(Teammates)
	TArray<FGuid> Teammates;
};

// Statistics a room reports for one player.
struct FTarnMatchStats
{
	USTRUCT_BODY(FTarnMatchStats, TarnNet)

	UPROPERTY(Placement)
	int32 Placement = 0;
	UPROPERTY(Kills)
	int32 Kills = 0;
	UPROPERTY(Assists)
	int32 Assists = 0;
	UPROPERTY(Deaths)
	int32 Deaths = 0;
	UPROPERTY(Damage)
	int32 Damage = 0;
	UPROPERTY(Score)
	int32 Score = 0;
};

// Which teams meet in a round.
struct FTarnRoundPairing
{
	USTRUCT_BODY(FTarnRoundPairing, TarnNet)

	UPROPERTY(RoundIndex)
	int32 RoundIndex = 1;
	UPROPERTY(TeamA)
	int32 TeamA = -1;
	UPROPERTY(TeamB)
	int32 TeamB = -1;
};

// Outcome of one round.
struct FTarnRoundResult
{
	USTRUCT_BODY(FTarnRoundResult, TarnNet)

	UPROPERTY(RoundIndex)
	int32 RoundIndex = 0;
	UPROPERTY(WinnerTeam)
	int32 WinnerTeam = -1;
	UPROPERTY(Reason)
	FString Reason;
};

// A series of rounds played in one room.
struct FTarnSeriesState
{
	USTRUCT_BODY(FTarnSeriesState, TarnNet)

	UPROPERTY(Format)
	ETarnSeriesFormat Format = ETarnSeriesFormat::BestOf;
	UPROPERTY(BestOf)
	int32 BestOf = 1;
	UPROPERTY(WinsNeeded)
	int32 WinsNeeded = 1;
	UPROPERTY(CurrentRound)
	int32 CurrentRound = 1;
	// Round wins per team number.
	UPROPERTY(TeamWins)
	TArray<int32> TeamWins;
	// Series points per team number.
	UPROPERTY(TeamScores)
	TArray<int32> TeamScores;
	UPROPERTY(PointsTarget)
	int32 PointsTarget = 0;
	UPROPERTY(RoundPairings)
	TArray<FTarnRoundPairing> RoundPairings;
	UPROPERTY(bFinished)
	bool bFinished = false;
	UPROPERTY(WinnerTeam)
	int32 WinnerTeam = -1;

	// Starts a series for TeamCount teams; Auto is best-of below three teams, else a points race.
	// A best-of is odd, 1 to 9; a points race has no best-of and a target of at least 0.
	TARNNET_API void Init(int32 TeamCount, ETarnSeriesFormat InFormat, int32 InBestOf, int32 InPointsTarget);
	// The round-robin schedule by the circle method, first team fixed; none below three teams.
	TARNNET_API void BuildRoundPairings(int32 TeamCount);
	// Winner -1 is a draw (points formats). Finishes the series once it is decided.
	TARNNET_API void ApplyRoundResult(int32 Winner, int32 WinPoints, int32 DrawPoints, int32 LossPoints);
};

// The start-up checks of the series rules; Error names the first that failed.
TARNNET_API bool TarnSeriesSelfTest(FString& Error);

// A seat filled by a bot.
struct FTarnBotSeat
{
	USTRUCT_BODY(FTarnBotSeat, TarnNet)

	UPROPERTY(BotId)
	FGuid BotId;
	UPROPERTY(DisplayName)
	FString DisplayName;
	UPROPERTY(Seat)
	int32 Seat = -1;
	UPROPERTY(TeamId)
	int32 TeamId = -1;
};

// MaxPlayers - CurrentPlayers - ReservedPlayers, 0 when negative.
inline int32 TarnFreeCapacity(const FTarnInstanceRecord& Record)
{
	const int32 Free = Record.MaxPlayers - Record.CurrentPlayers - Record.ReservedPlayers;
	return Free > 0 ? Free : 0;
}
