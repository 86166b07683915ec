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

	UPROPERTY(PlayerId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid PlayerId;
	UPROPERTY(DisplayName, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString DisplayName;
	UPROPERTY(bReady, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bReady = false;
	UPROPERTY(bInMatch, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bInMatch = false;
	UPROPERTY(bOnline, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bOnline = true;
};

// A party on the lobby.
struct FTarnParty
{
	USTRUCT_BODY(FTarnParty, TarnNet)

	UPROPERTY(PartyId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid PartyId;
	UPROPERTY(LeaderId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid LeaderId;
	UPROPERTY(Mode, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Mode = TEXT("1v1");
	UPROPERTY(State, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	ETarnPartyState State = ETarnPartyState::Idle;
	// The members, leader included, in joining order.
	UPROPERTY(Members, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<FTarnPartyMember> Members;
	UPROPERTY(MaxMembers, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 MaxMembers = 5;
	UPROPERTY(JoinPolicy, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	ETarnPartyJoinPolicy JoinPolicy = ETarnPartyJoinPolicy::InviteOnly;
	// The rating for matching, written when the party starts queueing.
	UPROPERTY(EffectiveElo, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 EffectiveElo = 0;
	// The party fills a whole team of its mode (set when it starts queueing).
	UPROPERTY(bFullPartyTeam, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bFullPartyTeam = false;
	UPROPERTY(bRanked, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bRanked = true;
	// None outside a match.
	UPROPERTY(MatchId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid MatchId;
};

// What a client is told about its party; a snapshot that is not valid carries a default party.
struct FTarnPartySnapshot
{
	USTRUCT_BODY(FTarnPartySnapshot, TarnNet)

	UPROPERTY(bValid, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bValid = false;
	UPROPERTY(Party, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FTarnParty Party;
};

// A pending invitation.
struct FTarnPartyInvite
{
	USTRUCT_BODY(FTarnPartyInvite, TarnNet)

	UPROPERTY(InviteId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid InviteId;
	UPROPERTY(PartyId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid PartyId;
	UPROPERTY(InviterId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid InviterId;
	UPROPERTY(InviteeId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid InviteeId;
	UPROPERTY(InviterName, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString InviterName;
	UPROPERTY(PartyMode, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString PartyMode;
	UPROPERTY(ExpiresAtUnix, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 ExpiresAtUnix = 0;
	// Seconds left when the invite was sent.
	UPROPERTY(RemainingSeconds, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 RemainingSeconds = 0;
};

// A faction a mode offers.
struct FTarnFaction
{
	USTRUCT_BODY(FTarnFaction, TarnNet)

	// -1 = none.
	UPROPERTY(FactionId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 FactionId = -1;
	UPROPERTY(Name, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Name;
	// How the faction wins, as text.
	UPROPERTY(WinCondition, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString WinCondition;
};

// One game mode: an element of the ModeConfigs setting. Lookups by mode name ignore case.
struct FTarnModeConfig
{
	USTRUCT_BODY(FTarnModeConfig, TarnNet)

	UPROPERTY(Mode, CPF_Edit | CPF_Config | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Mode = TEXT("1v1");
	UPROPERTY(TeamSize, CPF_Edit | CPF_Config | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 TeamSize = 1;
	UPROPERTY(TeamCount, CPF_Edit | CPF_Config | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 TeamCount = 2;
	UPROPERTY(Factions, CPF_Edit | CPF_Config | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<FTarnFaction> Factions;
	// Maps a room of this mode may load.
	UPROPERTY(MapPool, CPF_Edit | CPF_Config | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<FSoftObjectPath> MapPool;
};

// Status of one room instance as the lobby sees it.
struct FTarnInstanceRecord
{
	USTRUCT_BODY(FTarnInstanceRecord, TarnNet)

	UPROPERTY(InstanceId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid InstanceId;
	UPROPERTY(Pid, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Pid = 0;
	UPROPERTY(GamePort, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 GamePort = 0;
	UPROPERTY(HealthPort, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 HealthPort = 0;
	UPROPERTY(State, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	ETarnInstanceState State = ETarnInstanceState::Spawning;
	// Meaningful once Closed.
	UPROPERTY(CloseReason, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	ETarnCloseReason CloseReason = ETarnCloseReason::None;
	UPROPERTY(CurrentPlayers, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 CurrentPlayers = 0;
	// Seats held for players assigned but not arrived.
	UPROPERTY(ReservedPlayers, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 ReservedPlayers = 0;
	UPROPERTY(MaxPlayers, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 MaxPlayers = 2;
	UPROPERTY(Mode, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Mode;
	UPROPERTY(MapPackage, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString MapPackage;
	UPROPERTY(SpawnedAt, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FDateTime SpawnedAt;
	// -1 = none.
	UPROPERTY(LastWinnerTeam, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 LastWinnerTeam = -1;
	UPROPERTY(bLastRated, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bLastRated = false;
};

// One player's rating change.
struct FTarnEloChange
{
	USTRUCT_BODY(FTarnEloChange, TarnNet)

	UPROPERTY(PlayerId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid PlayerId;
	UPROPERTY(OldElo, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 OldElo = 0;
	UPROPERTY(NewElo, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 NewElo = 0;
	UPROPERTY(Delta, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Delta = 0;
	UPROPERTY(Outcome, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	ETarnPlayerOutcome Outcome = ETarnPlayerOutcome::None;
};

// The result of one match as the lobby records it.
struct FTarnSettlement
{
	USTRUCT_BODY(FTarnSettlement, TarnNet)

	UPROPERTY(MatchId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid MatchId;
	UPROPERTY(Result, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	ETarnMatchResult Result = ETarnMatchResult::None;
	UPROPERTY(WinnerTeam, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 WinnerTeam = -1;
	// At least one rating change.
	UPROPERTY(bRated, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bRated = false;
	UPROPERTY(Changes, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<FTarnEloChange> Changes;
};

// One entry of a player's match history.
struct FTarnMatchRecord
{
	USTRUCT_BODY(FTarnMatchRecord, TarnNet)

	UPROPERTY(MatchId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid MatchId;
	UPROPERTY(Mode, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Mode;
	UPROPERTY(Result, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	ETarnMatchResult Result = ETarnMatchResult::None;
	// A new record says NoContest, not None.
	UPROPERTY(Outcome, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	ETarnPlayerOutcome Outcome = ETarnPlayerOutcome::NoContest;
	UPROPERTY(EloDelta, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 EloDelta = 0;
	UPROPERTY(DurationSeconds, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 DurationSeconds = 0;
	UPROPERTY(PlayedAtUnix, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int64 PlayedAtUnix = 0;
	UPROPERTY(Teammates, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<FGuid> Teammates;
};

// Statistics a room reports for one player.
struct FTarnMatchStats
{
	USTRUCT_BODY(FTarnMatchStats, TarnNet)

	UPROPERTY(Placement, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Placement = 0;
	UPROPERTY(Kills, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Kills = 0;
	UPROPERTY(Assists, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Assists = 0;
	UPROPERTY(Deaths, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Deaths = 0;
	UPROPERTY(Damage, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Damage = 0;
	UPROPERTY(Score, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Score = 0;
};

// Which teams meet in a round.
struct FTarnRoundPairing
{
	USTRUCT_BODY(FTarnRoundPairing, TarnNet)

	UPROPERTY(RoundIndex, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 RoundIndex = 1;
	UPROPERTY(TeamA, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 TeamA = -1;
	UPROPERTY(TeamB, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 TeamB = -1;
};

// Outcome of one round.
struct FTarnRoundResult
{
	USTRUCT_BODY(FTarnRoundResult, TarnNet)

	UPROPERTY(RoundIndex, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 RoundIndex = 0;
	UPROPERTY(WinnerTeam, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 WinnerTeam = -1;
	UPROPERTY(Reason, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Reason;
};

// A series of rounds played in one room.
struct FTarnSeriesState
{
	USTRUCT_BODY(FTarnSeriesState, TarnNet)

	UPROPERTY(Format, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	ETarnSeriesFormat Format = ETarnSeriesFormat::BestOf;
	UPROPERTY(BestOf, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 BestOf = 1;
	UPROPERTY(WinsNeeded, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 WinsNeeded = 1;
	UPROPERTY(CurrentRound, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 CurrentRound = 1;
	// Round wins per team number.
	UPROPERTY(TeamWins, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<int32> TeamWins;
	// Series points per team number.
	UPROPERTY(TeamScores, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<int32> TeamScores;
	UPROPERTY(PointsTarget, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 PointsTarget = 0;
	UPROPERTY(RoundPairings, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<FTarnRoundPairing> RoundPairings;
	UPROPERTY(bFinished, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bFinished = false;
	UPROPERTY(WinnerTeam, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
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

	UPROPERTY(BotId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid BotId;
	UPROPERTY(DisplayName, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString DisplayName;
	UPROPERTY(Seat, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Seat = -1;
	UPROPERTY(TeamId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 TeamId = -1;
};

// MaxPlayers - CurrentPlayers - ReservedPlayers, 0 when negative.
inline int32 TarnFreeCapacity(const FTarnInstanceRecord& Record)
{
	const int32 Free = Record.MaxPlayers - Record.CurrentPlayers - Record.ReservedPlayers;
	return Free > 0 ? Free : 0;
}
