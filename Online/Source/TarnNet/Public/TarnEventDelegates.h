#pragma once
// The delegate types of the online layer's events: those of the events service (the happenings
// of matchmaking, rooms and travel that game scripts listen to), of the party service, of the
// LAN, profile and room services, and of the player controller on its owning client.
#include "CoreMinimal.h"
#include "TarnAccountRecords.h"
#include "TarnRecords.h"
#include "UObject/ScriptDelegates.h"

// Events service.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTarnOnInstanceStateChanged, FGuid, InstanceId, ETarnInstanceState, NewState, ETarnCloseReason, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnOnMatchFound, FGuid, MatchId, const FString&, Mode);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnOnMatchFailed, int32, Code, const FString&, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTarnOnAssignmentReceived, const FString&, Address, int32, GamePort, FGuid, InstanceId);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FTarnOnTravelArrived);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTarnOnTravelFailed, int32, Code);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTarnOnPlayerJoined, FGuid, PlayerId, const FString&, DisplayName, int32, Seat);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnOnPlayerLeft, FGuid, PlayerId, const FString&, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnOnReadyChanged, FGuid, PlayerId, bool, bReady);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnOnGameStart, FGuid, MatchId, int32, PlayerCount);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTarnOnGameEnd, const FString&, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnOnError, int32, Code, const FString&, Message);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTarnOnProfileUpdated, FName, BlockId, int32, Version, int32, SizeBytes);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FTarnOnBotJoined, FGuid, BotId, const FString&, DisplayName, int32, Seat, int32, TeamId);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTarnOnMatchSettled, FGuid, MatchId, int32, WinnerTeam, bool, bRated);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTarnOnQueueChanged, int32, QueueSize);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnOnReadyCheckStarted, FGuid, TraceId, float, TimeoutSeconds);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnOnPlayerDisconnected, FGuid, PlayerId, int32, Seat);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnOnPlayerReconnected, FGuid, PlayerId, int32, Seat);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTarnOnReconnectExpired, FGuid, PlayerId);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FTarnOnSafeToLeave);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTarnOnRemakeTriggered, const FString&, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnOnAfkDetected, FGuid, PlayerId, int32, Seat);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnOnSurrenderVoteStarted, int32, TeamId, FGuid, PlayerId);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTarnOnSurrenderVoteUpdated, int32, TeamId, int32, YesCount, int32, RequiredCount);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTarnOnSurrenderPassed, int32, TeamId);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnOnSeriesStarted, int32, BestOf, int32, WinsNeeded);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FTarnOnRoundEnded, int32, RoundIndex, int32, WinnerTeam, int32, WinsA, int32, WinsB);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTarnOnSeriesFinished, int32, WinnerTeam, int32, WinsA, int32, WinsB);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(FTarnOnSeasonChanged, FGuid, PlayerId, int32, SeasonId, int32, OldElo, int32, NewElo, const FString&, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnOnSpectatorJoined, FGuid, PlayerId, const FString&, DisplayName);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTarnOnSpectatorLeft, FGuid, PlayerId);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTarnOnLateJoin, FGuid, PlayerId, int32, Seat, int32, TeamId);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTarnOnTeamBalanced, FGuid, PlayerId, int32, OldTeam, int32, NewTeam);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTarnOnBotReplaced, FGuid, BotId, int32, Seat, FGuid, PlayerId);

// Party service (and, for the shared ones, the player controller).
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTarnPartyCreated, FGuid, PartyId);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnPartyUpdated, FGuid, PartyId, const FTarnPartySnapshot&, Snapshot);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnPartyLeft, FGuid, PartyId, const FString&, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTarnPartyInviteReceived, const FTarnPartyInvite&, Invite);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTarnPartyInviteResult, FGuid, InviteId, bool, bAccepted, const FString&, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTarnPartyReadyChanged, FGuid, PartyId, FGuid, PlayerId, bool, bReady);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnPartyStateChanged, FGuid, PartyId, ETarnPartyState, State);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnPartyReturned, FGuid, PartyId, FGuid, MatchId);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTarnPartyRematchStarted, FGuid, PartyId);

// Player controller, on the owning client.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTarnPartyInviteExpired, FGuid, InviteId);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnPartyUpdatedClient, FGuid, PartyId, const FTarnPartySnapshot&, Snapshot);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnPingUpdated, FGuid, PlayerId, int32, PingMs);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnMatchStatsUpdated, FGuid, PlayerId, const FTarnMatchStats&, Stats);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnFactionAssigned, FGuid, PlayerId, int32, FactionId);

// LAN service.
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FLANRoomsUpdated);

// Profile service.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTarnBehaviorChanged, FGuid, PlayerId, int32, BehaviorScore, int32, NegativeReputation);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnMatchHistoryUpdated, FGuid, PlayerId, const FTarnMatchRecord&, Record);

// Room service.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnTurnStarted, int32, TurnIndex, float, Duration);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTarnTurnTimeout, int32, TurnIndex);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnTurnUpdated, int32, TurnIndex, float, Remaining);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTarnPauseChanged, bool, bPaused, float, Remaining);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTarnSpectatorDelayChanged, FGuid, PlayerId, bool, bDelayed, float, Remaining);
