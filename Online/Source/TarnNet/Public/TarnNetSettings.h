#pragma once
// The online layer's shared settings: room processes and ports, the lobby-room control
// channel, LAN discovery, matchmaking, rating and seasons, room rules, behaviour scores, join
// tokens, metrics and profile storage. Read from the Game configuration, section
// [/Script/TarnNet.TarnNetSettings]; overridable from the command line with
// -ini:Game:[/Script/TarnNet.TarnNetSettings]:Key=Value.
//
// Code reads the class default object through Get() and must cope with null: every caller
// has its own fallback.
#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"
#include "Math/IntPoint.h"
#include "TarnJoinToken.h"
#include "TarnRecords.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UTarnNetSettings : public UDeveloperSettings
{
	UCLASS_BODY(UTarnNetSettings, UDeveloperSettings, TarnNet, CLASS_Config | CLASS_DefaultConfig, TEXT("Game"))

public:
	// The class default object, or null when there is none.
	TARNNET_API static const UTarnNetSettings* Get();

	FName GetCategoryName() const override { return FName(TEXT("TarnNet")); }

	// The TeamSize of the first ModeConfigs entry named Mode (ignoring case), at least 1; 1 when
	// none is.
	TARNNET_API int32 GetTeamSizeForMode(const FString& Mode) const;

	// --- room processes and instances ---
	// The game modes: mode name, team size, team count, factions, map pool.
	UPROPERTY(ModeConfigs, CPF_Config | CPF_Edit)
	TArray<FTarnModeConfig> ModeConfigs;
	// Room server executable; empty means the project's default server executable.
	UPROPERTY(ServerExePath, CPF_Config | CPF_Edit)
	FString ServerExePath;
	// Global room map, used when a mode's map pool yields no map.
	UPROPERTY(RoomMapPackage, CPF_Config | CPF_Edit)
	FString RoomMapPackage;
	// How a map is taken from a mode's map pool.
	UPROPERTY(RoomMapSelection, CPF_Config | CPF_Edit)
	ETarnRoomMapSelection RoomMapSelection = ETarnRoomMapSelection::First;
	// Game ports handed to spawned rooms.
	UPROPERTY(GamePortRange, CPF_Config | CPF_Edit)
	FIntPoint GamePortRange = FIntPoint(57000, 57100);
	// Health and control ports of spawned rooms.
	UPROPERTY(HealthPortRange, CPF_Config | CPF_Edit)
	FIntPoint HealthPortRange = FIntPoint(58100, 58150);
	// Appended, after one blank, to every room command line.
	UPROPERTY(ExtraServerArgs, CPF_Config | CPF_Edit)
	FString ExtraServerArgs;
	// Placed, followed by one blank, in front of every room command line.
	UPROPERTY(ServerArgsPrefix, CPF_Config | CPF_Edit)
	FString ServerArgsPrefix;
	// Period of the lobby's health probe of a room.
	UPROPERTY(ProbeIntervalSeconds, CPF_Config | CPF_Edit)
	float ProbeIntervalSeconds = 1.f;
	// A room that never answers the probe within this time is closed (StartupTimeout).
	UPROPERTY(StartupTimeoutSeconds, CPF_Config | CPF_Edit)
	float StartupTimeoutSeconds = 60.f;
	// Failed probes in a row after which a room is closed (Unresponsive).
	UPROPERTY(HealthFailureThreshold, CPF_Config | CPF_Edit)
	int32 HealthFailureThreshold = 5;
	// Close rooms that stay empty.
	UPROPERTY(bEnableEmptyReap, CPF_Config | CPF_Edit)
	bool bEnableEmptyReap = false;
	// How long a room may stay empty before it is closed.
	UPROPERTY(EmptyGraceSeconds, CPF_Config | CPF_Edit)
	float EmptyGraceSeconds = 30.f;
	// Address given to clients for reaching a room.
	UPROPERTY(PublicAddress, CPF_Config | CPF_Edit)
	FString PublicAddress = TEXT("127.0.0.1");
	// A client travels to its room as soon as it receives an assignment.
	UPROPERTY(bAutoTravelOnAssignment, CPF_Config | CPF_Edit)
	bool bAutoTravelOnAssignment = true;
	// Length of a ready check.
	UPROPERTY(ReadyCheckSeconds, CPF_Config | CPF_Edit)
	float ReadyCheckSeconds = 12.f;
	// Ready checks are accepted automatically.
	UPROPERTY(bAutoAcceptReadyCheck, CPF_Config | CPF_Edit)
	bool bAutoAcceptReadyCheck = true;
	// Room capacity when a spawn request gives none (at least 1).
	UPROPERTY(RoomMaxPlayers, CPF_Config | CPF_Edit)
	int32 RoomMaxPlayers = 2;
	// How long a client's travel to a room may take.
	UPROPERTY(TravelTimeoutSeconds, CPF_Config | CPF_Edit)
	float TravelTimeoutSeconds = 20.f;
	// Lifetime of a slot reservation on a room.
	UPROPERTY(ReservationTimeoutSeconds, CPF_Config | CPF_Edit)
	float ReservationTimeoutSeconds = 60.f;
	// How long a closed room stays in the lobby's instance table.
	UPROPERTY(ClosedRetentionSeconds, CPF_Config | CPF_Edit)
	float ClosedRetentionSeconds = 60.f;
	// Keep idle rooms started ahead of demand.
	UPROPERTY(bEnableWarmPool, CPF_Config | CPF_Edit)
	bool bEnableWarmPool = false;
	// Mode of the warm rooms.
	UPROPERTY(WarmPoolMode, CPF_Config | CPF_Edit)
	FString WarmPoolMode = TEXT("1v1");
	// Number of warm rooms.
	UPROPERTY(WarmPoolSize, CPF_Config | CPF_Edit)
	int32 WarmPoolSize = 1;
	// Most rooms the lobby runs at once.
	UPROPERTY(MaxInstances, CPF_Config | CPF_Edit)
	int32 MaxInstances = 8;
	// Pause between warm-pool refills.
	UPROPERTY(WarmPoolCooldownSeconds, CPF_Config | CPF_Edit)
	float WarmPoolCooldownSeconds = 15.f;

	// --- lobby-room control channel ---
	// The lobby's game address, where players return after a match.
	UPROPERTY(LobbyAddress, CPF_Config | CPF_Edit)
	FString LobbyAddress = TEXT("127.0.0.1:57200");
	// Rooms push HELLO, HEALTH, RESULT and the other push lines to the lobby.
	UPROPERTY(bUsePushControl, CPF_Config | CPF_Edit)
	bool bUsePushControl = true;
	// Port of the lobby's push receiver.
	UPROPERTY(LobbyControlPort, CPF_Config | CPF_Edit)
	int32 LobbyControlPort = 57300;
	// Address:port rooms push to (passed on the room command line).
	UPROPERTY(LobbyControlAddress, CPF_Config | CPF_Edit)
	FString LobbyControlAddress = TEXT("127.0.0.1:57300");
	// The lobby's push receiver binds all addresses instead of loopback only; a room's health and control listener always binds loopback.
	UPROPERTY(bAllowRemoteControl, CPF_Config | CPF_Edit)
	bool bAllowRemoteControl = false;
	// Shared control token; when set, control and push lines carry and must carry it.
	UPROPERTY(ControlToken, CPF_Config | CPF_Edit)
	FString ControlToken;
	// Wait for a room's acknowledgement of a SETMATCH command.
	UPROPERTY(SetMatchAckTimeoutSeconds, CPF_Config | CPF_Edit)
	float SetMatchAckTimeoutSeconds = 5.f;
	// Resends of an unacknowledged SETMATCH command.
	UPROPERTY(SetMatchAckRetryCount, CPF_Config | CPF_Edit)
	int32 SetMatchAckRetryCount = 2;
	// A room that hears nothing from the lobby for this long treats it as lost.
	UPROPERTY(LobbyLostTimeoutSeconds, CPF_Config | CPF_Edit)
	float LobbyLostTimeoutSeconds = 60.f;

	// --- LAN discovery ---
	// LAN hosting and discovery are allowed.
	UPROPERTY(bEnableLANDiscovery, CPF_Config | CPF_Edit)
	bool bEnableLANDiscovery = true;
	// Game ports a LAN host may use.
	UPROPERTY(LANGamePortRange, CPF_Config | CPF_Edit)
	FIntPoint LANGamePortRange = FIntPoint(57100, 57150);
	// UDP port of the discovery datagrams.
	UPROPERTY(LANDiscoveryPort, CPF_Config | CPF_Edit)
	int32 LANDiscoveryPort = 57350;
	// Multicast group used besides broadcast.
	UPROPERTY(LANMulticastAddress, CPF_Config | CPF_Edit)
	FString LANMulticastAddress = TEXT("239.255.42.99");
	// Datagrams also go to the multicast group.
	UPROPERTY(LANUseMulticast, CPF_Config | CPF_Edit)
	bool LANUseMulticast = true;
	// Period of a host's offers.
	UPROPERTY(LANAnnounceInterval, CPF_Config | CPF_Edit)
	float LANAnnounceInterval = 1.5f;
	// A discovered room not heard of for this long is dropped.
	UPROPERTY(LANRoomTTL, CPF_Config | CPF_Edit)
	float LANRoomTTL = 6.f;
	// Most rooms kept in the discovered-room list.
	UPROPERTY(LANMaxRooms, CPF_Config | CPF_Edit)
	int32 LANMaxRooms = 64;
	// LAN discovery keeps to private network addresses.
	UPROPERTY(LANRequirePrivateAddress, CPF_Config | CPF_Edit)
	bool LANRequirePrivateAddress = true;
	// Rate limit of the LAN datagram reader, in seconds (negative counts as 0).
	UPROPERTY(LANMinPacketInterval, CPF_Config | CPF_Edit)
	float LANMinPacketInterval = 0.05f;

	// --- matchmaking and parties ---
	// Period of the matcher's tick.
	UPROPERTY(MatchTickSeconds, CPF_Config | CPF_Edit)
	float MatchTickSeconds = 1.f;
	// Elo window of a fresh queue entry.
	UPROPERTY(MatchBaseEloWindow, CPF_Config | CPF_Edit)
	float MatchBaseEloWindow = 100.f;
	// Widening of the window per second of waiting.
	UPROPERTY(MatchEloGrowthPerSecond, CPF_Config | CPF_Edit)
	float MatchEloGrowthPerSecond = 20.f;
	// Longest wait in the queue.
	UPROPERTY(MatchMaxWaitSeconds, CPF_Config | CPF_Edit)
	float MatchMaxWaitSeconds = 45.f;
	// The lobby starts a room for a found match by itself.
	UPROPERTY(bAutoSpawnForMatch, CPF_Config | CPF_Edit)
	bool bAutoSpawnForMatch = true;
	// How long a found match waits for its room.
	UPROPERTY(MatchInstanceWaitSeconds, CPF_Config | CPF_Edit)
	float MatchInstanceWaitSeconds = 90.f;
	// Fill empty seats with bots.
	UPROPERTY(bEnableBotFill, CPF_Config | CPF_Edit)
	bool bEnableBotFill = false;
	// Queue time after which bots fill.
	UPROPERTY(BotFillSeconds, CPF_Config | CPF_Edit)
	float BotFillSeconds = 60.f;
	// Bot fill needs at least one human per side.
	UPROPERTY(bBotFillRequireHumanEachSide, CPF_Config | CPF_Edit)
	bool bBotFillRequireHumanEachSide = true;
	// Name of the match policy in the policy registry.
	UPROPERTY(MatchPolicyName, CPF_Config | CPF_Edit)
	FString MatchPolicyName = TEXT("GreedyWindow");
	// How a party's Elo is formed for ranked matching.
	UPROPERTY(PartyMatchEloMode, CPF_Config | CPF_Edit)
	ETarnPartyEloMode PartyMatchEloMode = ETarnPartyEloMode::Max;
	// The same for casual matching.
	UPROPERTY(PartyCasualEloMode, CPF_Config | CPF_Edit)
	ETarnPartyEloMode PartyCasualEloMode = ETarnPartyEloMode::Average;
	// Largest Elo spread between a party's members; 0 or less means no limit.
	UPROPERTY(PartyMaxEloSpread, CPF_Config | CPF_Edit)
	int32 PartyMaxEloSpread = 0;
	// Full parties are matched only against full parties.
	UPROPERTY(bFullPartyOnlyVsFullParty, CPF_Config | CPF_Edit)
	bool bFullPartyOnlyVsFullParty = false;
	// A player who dodges a found match gets a queue cooldown.
	UPROPERTY(bEnableDodgePenalty, CPF_Config | CPF_Edit)
	bool bEnableDodgePenalty = true;
	// Length of that cooldown.
	UPROPERTY(DodgeCooldownSeconds, CPF_Config | CPF_Edit)
	float DodgeCooldownSeconds = 60.f;
	// Avoid pairing recent opponents again.
	UPROPERTY(bEnableRecentOpponentPenalty, CPF_Config | CPF_Edit)
	bool bEnableRecentOpponentPenalty = true;
	// Score penalty of a recent opponent.
	UPROPERTY(RecentOpponentPenalty, CPF_Config | CPF_Edit)
	int32 RecentOpponentPenalty = 500;
	// Number of recent opponents remembered per player.
	UPROPERTY(RecentOpponentMemory, CPF_Config | CPF_Edit)
	int32 RecentOpponentMemory = 8;

	// --- rating, ranks and seasons ---
	// Rated matches change Elo.
	UPROPERTY(bEnableRating, CPF_Config | CPF_Edit)
	bool bEnableRating = true;
	// K factor.
	UPROPERTY(RatingK, CPF_Config | CPF_Edit)
	float RatingK = 32.f;
	// K factor during the provisional matches.
	UPROPERTY(ProvisionalK, CPF_Config | CPF_Edit)
	float ProvisionalK = 40.f;
	// Number of provisional matches.
	UPROPERTY(ProvisionalMatches, CPF_Config | CPF_Edit)
	int32 ProvisionalMatches = 10;
	// Floor of a player's Elo.
	UPROPERTY(MinElo, CPF_Config | CPF_Edit)
	int32 MinElo = 100;
	// Matches with bots are rated.
	UPROPERTY(bBotsAffectElo, CPF_Config | CPF_Edit)
	bool bBotsAffectElo = false;
	// Draws change Elo.
	UPROPERTY(bDrawAffectsRating, CPF_Config | CPF_Edit)
	bool bDrawAffectsRating = true;
	// Name of the rating rule.
	UPROPERTY(RatingRuleName, CPF_Config | CPF_Edit)
	FString RatingRuleName = TEXT("Elo");
	// Forfeits change Elo.
	UPROPERTY(bForfeitAffectsRating, CPF_Config | CPF_Edit)
	bool bForfeitAffectsRating = true;
	// Extra Elo taken from a forfeiting player.
	UPROPERTY(ForfeitExtraEloPenalty, CPF_Config | CPF_Edit)
	float ForfeitExtraEloPenalty = 0.f;
	// Factor on Elo gains.
	UPROPERTY(WinMultiplier, CPF_Config | CPF_Edit)
	float WinMultiplier = 1.f;
	// Factor on Elo losses.
	UPROPERTY(LossMultiplier, CPF_Config | CPF_Edit)
	float LossMultiplier = 1.f;
	// Name of the rank mapper (Elo to rank tier).
	UPROPERTY(RankMapperName, CPF_Config | CPF_Edit)
	FString RankMapperName = TEXT("Default");
	// Reset ratings softly when the season changes.
	UPROPERTY(bEnableSeasonReset, CPF_Config | CPF_Edit)
	bool bEnableSeasonReset = false;
	// Current season number.
	UPROPERTY(CurrentSeasonId, CPF_Config | CPF_Edit)
	int32 CurrentSeasonId = 1;
	// Weight of the soft reset.
	UPROPERTY(SeasonResetSoftFactor, CPF_Config | CPF_Edit)
	float SeasonResetSoftFactor = 0.5f;
	// Inactive players lose Elo.
	UPROPERTY(bEnableSeasonDecay, CPF_Config | CPF_Edit)
	bool bEnableSeasonDecay = false;
	// Days of inactivity before decay starts.
	UPROPERTY(SeasonDecayAfterDays, CPF_Config | CPF_Edit)
	int32 SeasonDecayAfterDays = 14;
	// Elo lost per further day.
	UPROPERTY(SeasonDecayPointsPerDay, CPF_Config | CPF_Edit)
	int32 SeasonDecayPointsPerDay = 10;
	// Most Elo one decay takes.
	UPROPERTY(SeasonDecayMaxElo, CPF_Config | CPF_Edit)
	int32 SeasonDecayMaxElo = 200;

	// --- room rules ---
	// Matches end after a time limit.
	UPROPERTY(bEnableMatchTimeLimit, CPF_Config | CPF_Edit)
	bool bEnableMatchTimeLimit = false;
	// The limit.
	UPROPERTY(MatchTimeLimitSeconds, CPF_Config | CPF_Edit)
	float MatchTimeLimitSeconds = 600.f;
	// Result of a match that hits the limit.
	UPROPERTY(MatchTimeoutResult, CPF_Config | CPF_Edit)
	ETarnMatchResult MatchTimeoutResult = ETarnMatchResult::Draw;
	// How long a disconnected player may come back.
	UPROPERTY(ReconnectWindowSeconds, CPF_Config | CPF_Edit)
	float ReconnectWindowSeconds = 120.f;
	// A bot plays for a disconnected player.
	UPROPERTY(bBotTakeoverOnDisconnect, CPF_Config | CPF_Edit)
	bool bBotTakeoverOnDisconnect = false;
	// Teams may vote to surrender.
	UPROPERTY(bEnableSurrenderVote, CPF_Config | CPF_Edit)
	bool bEnableSurrenderVote = true;
	// Earliest match time for a surrender vote.
	UPROPERTY(SurrenderVoteMinSeconds, CPF_Config | CPF_Edit)
	float SurrenderVoteMinSeconds = 900.f;
	// Share of yes votes that passes a surrender.
	UPROPERTY(SurrenderVoteYesRatio, CPF_Config | CPF_Edit)
	float SurrenderVoteYesRatio = 0.7f;
	// A match may be remade early.
	UPROPERTY(bEnableRemake, CPF_Config | CPF_Edit)
	bool bEnableRemake = true;
	// Time from match start in which a remake is possible.
	UPROPERTY(RemakeWindowSeconds, CPF_Config | CPF_Edit)
	float RemakeWindowSeconds = 180.f;
	// An abandoned match tells the remaining players that they may leave (OnSafeToLeave).
	UPROPERTY(bSafeToLeaveOnAbandon, CPF_Config | CPF_Edit)
	bool bSafeToLeaveOnAbandon = true;
	// Detect inactive players.
	UPROPERTY(bEnableAfkDetection, CPF_Config | CPF_Edit)
	bool bEnableAfkDetection = false;
	// Inactivity that counts as away.
	UPROPERTY(AfkTimeoutSeconds, CPF_Config | CPF_Edit)
	float AfkTimeoutSeconds = 120.f;
	// Play matches as a series.
	UPROPERTY(bEnableSeries, CPF_Config | CPF_Edit)
	bool bEnableSeries = false;
	// Rounds of a best-of series.
	UPROPERTY(SeriesBestOf, CPF_Config | CPF_Edit)
	int32 SeriesBestOf = 3;
	// Series format.
	UPROPERTY(SeriesFormat, CPF_Config | CPF_Edit)
	ETarnSeriesFormat SeriesFormat = ETarnSeriesFormat::Auto;
	// Series points for a round win.
	UPROPERTY(SeriesPointsWin, CPF_Config | CPF_Edit)
	int32 SeriesPointsWin = 3;
	// Series points for a round draw.
	UPROPERTY(SeriesPointsDraw, CPF_Config | CPF_Edit)
	int32 SeriesPointsDraw = 1;
	// Series points for a round loss.
	UPROPERTY(SeriesPointsLoss, CPF_Config | CPF_Edit)
	int32 SeriesPointsLoss = 0;
	// Points that win a points race.
	UPROPERTY(SeriesPointsTarget, CPF_Config | CPF_Edit)
	int32 SeriesPointsTarget = 10;
	// Players may change team early in a match.
	UPROPERTY(bEnableTeamSwitch, CPF_Config | CPF_Edit)
	bool bEnableTeamSwitch = false;
	// Time in which a team switch is allowed.
	UPROPERTY(TeamSwitchWindowSeconds, CPF_Config | CPF_Edit)
	float TeamSwitchWindowSeconds = 120.f;
	// Team switches per player.
	UPROPERTY(MaxTeamSwitchesPerPlayer, CPF_Config | CPF_Edit)
	int32 MaxTeamSwitchesPerPlayer = 1;
	// Teams may pause.
	UPROPERTY(bEnablePause, CPF_Config | CPF_Edit)
	bool bEnablePause = false;
	// Pauses per team.
	UPROPERTY(MaxPausesPerTeam, CPF_Config | CPF_Edit)
	int32 MaxPausesPerTeam = 2;
	// Length of a pause.
	UPROPERTY(PauseDurationSeconds, CPF_Config | CPF_Edit)
	float PauseDurationSeconds = 60.f;
	// Spectators see the match delayed.
	UPROPERTY(bEnableSpectatorDelay, CPF_Config | CPF_Edit)
	bool bEnableSpectatorDelay = false;
	// Delay for ranked matches.
	UPROPERTY(SpectatorDelaySeconds, CPF_Config | CPF_Edit)
	float SpectatorDelaySeconds = 180.f;
	// Delay for casual matches.
	UPROPERTY(SpectatorDelayCasualSeconds, CPF_Config | CPF_Edit)
	float SpectatorDelayCasualSeconds = 0.f;
	// Spectators may join rooms.
	UPROPERTY(bAllowSpectators, CPF_Config | CPF_Edit)
	bool bAllowSpectators = false;
	// Spectators per room.
	UPROPERTY(MaxSpectators, CPF_Config | CPF_Edit)
	int32 MaxSpectators = 4;
	// Players may join a running match.
	UPROPERTY(bAllowLateJoin, CPF_Config | CPF_Edit)
	bool bAllowLateJoin = false;
	// Late joiners' matches are rated.
	UPROPERTY(bLateJoinRated, CPF_Config | CPF_Edit)
	bool bLateJoinRated = false;
	// A late joiner takes a bot's seat.
	UPROPERTY(bLateJoinReplaceBots, CPF_Config | CPF_Edit)
	bool bLateJoinReplaceBots = true;

	// --- behaviour score ---
	// Keep negative reputation as a dimension of its own beside the behaviour score.
	UPROPERTY(bEnableNegativeReputationDimension, CPF_Config | CPF_Edit)
	bool bEnableNegativeReputationDimension = true;
	// Threshold of the negative reputation.
	UPROPERTY(NegativeReputationThreshold, CPF_Config | CPF_Edit)
	int32 NegativeReputationThreshold = 3;
	// Matchmaking penalty tied to negative reputation.
	UPROPERTY(NegativeReputationMatchPenalty, CPF_Config | CPF_Edit)
	int32 NegativeReputationMatchPenalty = 300;
	// Behaviour points lost for a dodge.
	UPROPERTY(BehaviorPenaltyDodge, CPF_Config | CPF_Edit)
	int32 BehaviorPenaltyDodge = 10;
	// Behaviour points lost for a forfeit.
	UPROPERTY(BehaviorPenaltyForfeit, CPF_Config | CPF_Edit)
	int32 BehaviorPenaltyForfeit = 20;
	// Behaviour points lost for being away.
	UPROPERTY(BehaviorPenaltyAfk, CPF_Config | CPF_Edit)
	int32 BehaviorPenaltyAfk = 15;
	// Behaviour points regained per completed match.
	UPROPERTY(BehaviorRecoveryPerMatch, CPF_Config | CPF_Edit)
	int32 BehaviorRecoveryPerMatch = 5;

	// --- join tokens ---
	// HMAC-SHA-256 key that signs join tokens.
	UPROPERTY(JoinTokenSecret, CPF_Config | CPF_Edit)
	FString JoinTokenSecret = TarnDevelopmentJoinTokenSecret;
	// Former key, still accepted during a key rotation.
	UPROPERTY(JoinTokenPreviousSecret, CPF_Config | CPF_Edit)
	FString JoinTokenPreviousSecret;
	// Name of the current key, shown in the start-up line.
	UPROPERTY(JoinTokenKeyId, CPF_Config | CPF_Edit)
	FString JoinTokenKeyId = TEXT("dev");
	// Lifetime of an issued join token.
	UPROPERTY(JoinTokenTtlSeconds, CPF_Config | CPF_Edit)
	int32 JoinTokenTtlSeconds = 300;
	// Rooms admit players only with a valid join token.
	UPROPERTY(bRequireJoinToken, CPF_Config | CPF_Edit)
	bool bRequireJoinToken = true;

	// --- metrics, logs, identity and profiles ---
	// Period of the lobby's metrics export.
	UPROPERTY(MetricsIntervalSeconds, CPF_Config | CPF_Edit)
	float MetricsIntervalSeconds = 10.f;
	// Metrics file format: JSON, Prometheus text or both.
	UPROPERTY(MetricsFormat, CPF_Config | CPF_Edit)
	ETarnMetricsFormat MetricsFormat = ETarnMetricsFormat::Json;
	// Folder of the metrics files.
	UPROPERTY(MetricsExportDir, CPF_Config | CPF_Edit)
	FString MetricsExportDir = TEXT("TarnNet/Metrics");
	// Archive room-instance logs and delete old ones.
	UPROPERTY(bEnableLogRotation, CPF_Config | CPF_Edit)
	bool bEnableLogRotation = true;
	// Age in days after which room-instance logs are deleted (at least 1).
	UPROPERTY(LogRetentionDays, CPF_Config | CPF_Edit)
	int32 LogRetentionDays = 3;
	// Profile store by name ("Memory", "File", "Json").
	UPROPERTY(ProfileStoreName, CPF_Config | CPF_Edit)
	FString ProfileStoreName = TEXT("File");
	// Identity provider by name.
	UPROPERTY(AuthProviderName, CPF_Config | CPF_Edit)
	FString AuthProviderName = TEXT("Guest");
	// A guest keeps its identity across runs.
	UPROPERTY(bPersistGuestIdentity, CPF_Config | CPF_Edit)
	bool bPersistGuestIdentity = true;
	// Largest profile block sent to a client.
	UPROPERTY(ProfileMaxBlockBytes, CPF_Config | CPF_Edit)
	int32 ProfileMaxBlockBytes = 262144;
	// Size of one profile block chunk.
	UPROPERTY(ProfileChunkBytes, CPF_Config | CPF_Edit)
	int32 ProfileChunkBytes = 6000;
	// Wait for a chunk acknowledgement.
	UPROPERTY(ProfileChunkTimeoutSeconds, CPF_Config | CPF_Edit)
	float ProfileChunkTimeoutSeconds = 10.f;
	// Resends of a profile block.
	UPROPERTY(ProfileMaxRetries, CPF_Config | CPF_Edit)
	int32 ProfileMaxRetries = 3;
};

// The start-up check: warns in the engine log about settings that contradict each other or a
// join-token key fit only for development, then writes the JoinTokenKey line (never the key).
TARNNET_API void TarnValidateSettings();
TARNNET_API void TarnValidateSettings(const UTarnNetSettings* Settings);

// The map a new room of Mode starts with: a non-empty override as it is; else the mode's map
// pool by RoomMapSelection (RoundRobin counts per mode in RoundRobinCounters); else
// RoomMapPackage. Empty without settings.
TARNNET_API FString TarnResolveRoomMap(TMap<FString, int32>& RoundRobinCounters, const FString& Mode, const FString& MapOverride);
TARNNET_API FString TarnResolveRoomMap(const UTarnNetSettings* Settings, TMap<FString, int32>& RoundRobinCounters, const FString& Mode,
	const FString& MapOverride);
