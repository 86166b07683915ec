#pragma once
// The rules of a match on a room process.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"
#include "GameFramework/PlayerState.h"
#include "TarnTables.h"

#include "Common/TcpListener.h"
#include "TarnControlConnections.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "Misc/Guid.h"
#include "TimerManager.h"
#include "Containers/Ticker.h"
#include "Templates/UniquePtr.h"

#include <atomic>

#ifndef TARNNET_API
#define TARNNET_API
#endif

class FSocket;
class AGameModeBase;
class AController;
class APlayerController;
class UWorld;
class UGameInstance;
class ATarnPlayerState;
class ATarnPlayerController;

class UTarnRoomSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnRoomSubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world (null instead of failing), then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnRoomSubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnRoomSubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	UPROPERTY(OnTurnStarted, CPF_BlueprintAssignable)
	FTarnTurnStarted OnTurnStarted;
	UPROPERTY(OnTurnTimeout, CPF_BlueprintAssignable)
	FTarnTurnTimeout OnTurnTimeout;
	UPROPERTY(OnTurnUpdated, CPF_BlueprintAssignable)
	FTarnTurnUpdated OnTurnUpdated;
	UPROPERTY(OnPauseChanged, CPF_BlueprintAssignable)
	FTarnPauseChanged OnPauseChanged;
	UPROPERTY(OnSpectatorDelayChanged, CPF_BlueprintAssignable)
	FTarnSpectatorDelayChanged OnSpectatorDelayChanged;

	// The room's shape until its command line says otherwise.
	FString RoomMode = TEXT("1v1");
	int32 RoomMaxPlayers = 2;
	int32 RoomTeamCount = 2;
	int32 RoomTeamSize = 1;
	int32 RoomBotFill = 0;
	int32 HealthPort = 0;
	FTarnSeriesState SeriesState;
	bool bPaused = false;
	int32 PausedTeam = -1;
	// Remainders of the turn timer and the match time limit frozen by a pause; -1 means none.
	float SavedTurnRemaining = -1.f;
	float SavedTimeLimitRemaining = -1.f;
	// Platform seconds when the running pause ends by itself; 0: it lasts until resumed.
	double PauseEndTime = 0.0;
	// Pauses taken by each team this match.
	TArray<int32> PauseCounts;
	FTimerHandle PauseResumeTimer;
	// Teams with a surrender vote running.
	// The turn the game runs: its number (-1 before the first), length and end in platform
	// seconds (0 while no turn runs).
	int32 TurnIndex = -1;
	float TurnDuration = 0.f;
	double TurnEndTime = 0.0;
	FTimerHandle TurnTimer;
	// The idle watch: each seat's latest activity in platform seconds, the team a test declares
	// idle (-1: none).
	TMap<int32, double> LastActivityBySeat;
	int32 AfkTestTeam = -1;
	FTimerHandle AfkTimer;
	// Seats held for players who dropped out of the running match, and the timers that end
	// their windows.
	TMap<FGuid, FTarnDisconnectedSeat> DisconnectedSeats;
	TMap<FGuid, FTimerHandle> ReconnectTimers;
	// Set when an abandon lets the others leave without penalty.
	bool bSafeToLeave = false;

	// Per player: stats reported this match, outcomes reported for single players (they
	// override what the result would give), team switches done.
	TMap<FGuid, FTarnMatchStats> MatchStatsByPlayer;
	TMap<FGuid, ETarnPlayerOutcome> PlayerOutcomes;
	TMap<FGuid, int32> TeamSwitchCounts;
	// The yes voters of each team's open surrender vote.
	TMap<int32, FTarnPlayerIdSet> SurrenderYesVotes;
	// When each watched spectator's delay began; the delay's length is read anew each time.
	FTarnPlayerDeadlineMap SpectatorDelayStart;
	// Spectators whose delay still runs.
	FTarnPlayerIdSet DelayedSpectators;
	FTarnPlayerIdSet ForfeitedPlayers;
	FTarnPlayerIdSet ConcededPlayers;
	// Copies of the seated players who left the running match, whose own states went with their
	// connections: settlement still rates them. Rooted while kept; emptied after settlement and
	// at each start.
	TArray<ATarnPlayerState*> DepartedPlayers;

	// --- The link to the lobby that spawned this room.
	// This room's instance id as 32 hex digits; empty when no lobby named one.
	FString InstanceId;
	FGuid MatchId;
	// Raised by one for every EVENT and RESULT pushed.
	int32 StateVersion = 0;
	bool bMatchStarted = false;
	// Platform seconds when the room was set up.
	double RoomStartTime = 0.0;
	// Pushes go out only while set (the room knows its instance id and its lobby).
	bool bPushEnabled = false;
	// "host:port" of the lobby's push receiver.
	FString LobbyControlAddress;
	// The shared secret of the lobby; empty accepts every control line.
	FString RoomControlToken;
	// Platform seconds of the latest push that went out.
	double LastLobbyContactTime = 0.0;
	// Binary command acknowledgements still to be withheld (a test switch).
	int32 ControlAcksToDrop = 0;
	// Results of the commands already run, by request id; emptied whole above 64 entries.
	TMap<uint32, FString> ControlRequestResults;
	// Written by the listener thread, read by the Stop task on the game thread.
	std::atomic<uint32> LastControlRequestId{0};
	// What the control server's thread may know of the match: the game thread hands it over
	// every frame while the control server runs (PublishControlStatus), never the reverse.
	std::atomic<int32> StatusPlayers{0};
	std::atomic<bool> bStatusMatchStarted{false};
	FTSTicker::FDelegateHandle StatusTickerHandle;
	// Only the game thread numbers pushes.
	uint32 PushRequestCounter = 0;
	TUniquePtr<FTcpListener> HealthListener;
	// Reads the health listener's connections side by side for HandleControlMessage.
	TUniquePtr<FTarnControlConnections> HealthConnections;
	// The lobby-lost test: from this moment the lobby counts as lost.
	bool bLobbyLostTestArmed = false;
	double LobbyLostTestTime = 0.0;
	FTimerHandle StopHealthTimer;
	// The room's 1 s tick on the core ticker, while it has a lobby to push to.
	FTSTicker::FDelegateHandle RoomTickerHandle;
	// Waits for the game instance's world when the service starts before it.
	FDelegateHandle WorldReadyHandle;
	// The arrival and departure handlers on the game mode's global events.
	FDelegateHandle PostLoginHandle;
	FDelegateHandle LogoutHandle;
	// The start's test timers: the first turn, a spectator's delay.
	FTimerHandle TestTurnTimer;
	FTimerHandle TestSpectatorDelayTimer;

	TARNNET_API void Initialize(FSubsystemCollectionBase& Collection) override;
	// Turns a server process started with a health port into a room (a no-op otherwise).
	TARNNET_API void StartRoom(UWorld* InWorld = nullptr);

	// Listens on 127.0.0.1 at HealthPort (0 picks a free port and stores it). False when the
	// port cannot be bound; the room then stays up without a control server.
	TARNNET_API bool StartHealthListener();
	TARNNET_API void StopHealthListener();
	// Game thread: hands the player count and whether the match runs to the control server.
	TARNNET_API void PublishControlStatus();
	TARNNET_API bool TickControlStatus(float DeltaTime);
	// Any thread: "OK;<players>;Playing|Ready;<seconds up>\n" from what was last handed over.
	TARNNET_API FString BuildStatusReply() const;
	// Answers a request read by the control connections; closes and deletes the connection.
	TARNNET_API void HandleControlMessage(FSocket* Connection, const FIPv4Endpoint& Remote, const TArray<uint8>& Buffer);
	// How long a control connection may take to send its request.
	static constexpr double ControlReadSeconds = 0.2;
	// Game-thread tasks of the control server.
	TARNNET_API void OnMatchAssignedRequest(const FString& MatchText);
	// bCommandForm: a CMD of op STOP; otherwise RequestText is the upper-case STOP line.
	TARNNET_API void OnStopRequested(bool bCommandForm, const FString& RequestText);
	TARNNET_API void OnControlInfoRequest(const FString& RequestText);
	TARNNET_API void SimulateHealthServerHang();
	// Every second while linked to a lobby: gives up on a lobby silent for longer than the
	// lobby-lost timeout (the room then exits), else pushes the room's HEALTH line.
	TARNNET_API bool TickRoom(float DeltaTime);
	// Sends back every connection whose join token did not come within its 15 s.
	TARNNET_API void TickJoinTokenDeadlines(double Now);
	// A player's arrival in the room and its departure.
	TARNNET_API void HandlePlayerArrived(AGameModeBase* GameMode, APlayerController* NewPlayer);
	TARNNET_API void HandlePlayerLogout(AGameModeBase* GameMode, AController* Exiting);

	// --- Roster, seats and readiness.
	// Raw join tokens already accepted by this process, lower-cased: each is accepted once.
	TSet<FString> UsedJoinTokens;
	// Platform seconds of the game's start; 0 before.
	double GameStartTime = 0.0;
	FTimerHandle MatchTimeLimitTimer;

	UFUNCTION(IsRoomActive, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	bool IsRoomActive() const { return HealthPort > 0; }
	UFUNCTION(GetHealthPort, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	int32 GetHealthPort() const { return HealthPort; }
	UFUNCTION(HasGameStarted, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	bool HasGameStarted() const { return bMatchStarted; }
	UFUNCTION(GetMaxPlayers, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	int32 GetMaxPlayers() const { return RoomMaxPlayers; }
	UFUNCTION(GetTeamCount, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	int32 GetTeamCount() const { return RoomTeamCount; }
	UFUNCTION(GetTeamSize, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	int32 GetTeamSize() const { return RoomTeamSize; }
	// Player states of the player array with a seat (0 without a world).
	UFUNCTION(GetSeatedCount, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API int32 GetSeatedCount() const;
	// Seats one arriving player state; the outcome is its Seat (-1: not seated).
	TARNNET_API void AssignSeat(ATarnPlayerState* Player);
	// Seats a player whose join token was accepted after login, or sends it back.
	TARNNET_API void SeatAfterJoinToken(ATarnPlayerController* Controller);
	// Starts the game once every seated human is ready and the seats are full.
	TARNNET_API void TryStartGame();
	TARNNET_API void OnMatchTimeLimit();
	// The idle watch: armed at the start, then every second.
	TARNNET_API void ArmAfkWatch();
	TARNNET_API void TickAfk();
	// Copies the reported statistics onto the player states (zero for those without).
	TARNNET_API void ReplicateMatchStats();
	// The identity rules of a bound token: a token for another player, or a second connection
	// of a player already here, is refused and sent back.
	UFUNCTION(NotifyPlayerIdentity, FUNC_BlueprintCallable, "PlayerState")
	TARNNET_API void NotifyPlayerIdentity(APlayerState* PlayerState);
	UFUNCTION(MarkPlayerForfeit, FUNC_BlueprintCallable, "PlayerId")
	TARNNET_API void MarkPlayerForfeit(FGuid PlayerId);
	// The lobby a refused player is sent back to: LobbyAddress, or the default when empty.
	TARNNET_API static FString ReturnAddress();
	// Starts turn TurnIndex with a time limit of Seconds.
	UFUNCTION(StartTurnTimer, FUNC_BlueprintCallable, "Seconds", "TurnIndex")
	TARNNET_API void StartTurnTimer(float Seconds, int32 InTurnIndex);
	// The turn timer's expiry.
	TARNNET_API void HandleTurnTimeout();

	// --- Requests during the match.
	// A team stops the clocks; false when pausing is off, the match runs no longer or not yet,
	// another pause runs or the team used up its pauses.
	UFUNCTION(RequestPause, FUNC_BlueprintCallable, "TeamId")
	TARNNET_API bool RequestPause(int32 TeamId);
	// Ends the running pause; the frozen clocks go on with what they had left.
	UFUNCTION(Resume, FUNC_BlueprintCallable)
	TARNNET_API bool Resume();
	// Opens a surrender vote for the requester's team.
	UFUNCTION(RequestSurrender, FUNC_BlueprintCallable, "PlayerState")
	TARNNET_API void RequestSurrender(APlayerState* PlayerState);
	// Moves a player to another team before the start, swapping with a holder when that team
	// is full.
	UFUNCTION(RequestTeamSwitch, FUNC_BlueprintCallable, "PlayerId")
	TARNNET_API bool RequestTeamSwitch(FGuid PlayerId);
	UFUNCTION(ReportPlayerActivity, FUNC_BlueprintCallable, "PlayerId")
	TARNNET_API void ReportPlayerActivity(FGuid PlayerId);
	UFUNCTION(ReportPlayerStats, FUNC_BlueprintCallable, "PlayerId", "Stats")
	TARNNET_API void ReportPlayerStats(FGuid PlayerId, const FTarnMatchStats& Stats);
	UFUNCTION(IsPaused, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	bool IsPaused() const { return bPaused; }
	// Seconds until the running pause ends by itself; 0 without one.
	UFUNCTION(GetPauseRemaining, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API float GetPauseRemaining() const;
	UFUNCTION(GetTeamSwitchCount, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, "PlayerId")
	int32 GetTeamSwitchCount(FGuid PlayerId) const
	{
		const int32* Count = TeamSwitchCounts.Find(PlayerId);
		return Count ? *Count : 0;
	}
	// Holds back what the spectator sees of the match.
	TARNNET_API void StartSpectatorDelay(const FGuid& PlayerId);
	// Sends one line to the lobby (with the token suffix); nothing comes back.
	TARNNET_API void PushToLobby(const FString& Line);
	// Pushes a RESULT line and waits up to 1 s for the lobby's acknowledgement of its match;
	// OutReply holds the last reply read. Blocks; runs on a worker thread with a copy of the
	// room's lobby link (no push link, lobby control address, control token).
	struct FSettlementLink
	{
		bool bPushEnabled = false;
		FString LobbyControlAddress;
		FString RoomControlToken;
	};
	FSettlementLink GetSettlementLink() const { return {bPushEnabled, LobbyControlAddress, RoomControlToken}; }
	TARNNET_API static bool SendSettlementAndWaitAck(const FSettlementLink& Link, const FString& Line, FString& OutReply);
	bool SendSettlementAndWaitAck(const FString& Line, FString& OutReply) const { return SendSettlementAndWaitAck(GetSettlementLink(), Line, OutReply); }

	// --- The rules of the running match: bots, series, votes, spectators, turns, factions,
	// reconnection, game end, settlement and its delivery.
	// In order of creation.
	TArray<FTarnBotSeat> Bots;
	TArray<FTarnRoundResult> RoundResults;
	TSet<int32> SurrenderVoteTeams;
	// In order of joining, without duplicates.
	TArray<FGuid> Spectators;
	// The result line awaiting the lobby's acknowledgement, and its delivery.
	FString PendingResultLine;
	int32 SettlementAttempts = 0;
	bool bSettlementAcked = false;
	// Counts the result lines whose delivery began.
	uint32 SettlementDelivery = 0;
	FTimerHandle SettlementRetryTimer;
	// The scripted-match test switches.
	int32 TestSeriesStep = 0;
	int32 TestReconnectSeat = -1;
	bool bTestTeamSwitchFired = false;
	FTimerHandle TestSeriesTimer;
	FTimerHandle AutoConcedeTimer;
	FTimerHandle TestReconnectDropTimer;
	FTimerHandle TestReconnectClaimTimer;
	FTimerHandle TestSurrenderRequestTimer;
	FTimerHandle TestSurrenderVoteTimer;
	FTimerHandle AutoEndTimer;
	FTimerHandle TestPauseTimer;
	FTimerHandle TestResumeTimer;
	FTimerHandle TestAdminSettleTimer;
	FTimerHandle TestTeamSwitchTimer;

	// Bots take the lowest free seats up to BotFill.
	TARNNET_API void FillBots();
	// One bot per seat: a second call for the same seat does nothing.
	TARNNET_API void SpawnTakeoverBot(int32 Seat, int32 TeamId);
	UFUNCTION(GetBots, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TArray<FTarnBotSeat> GetBots() const { return Bots; }

	// A seated player dropped out of the running game: its seat is held for the reconnect window.
	TARNNET_API void HandlePlayerDisconnected(ATarnPlayerState* Player);
	// Gives a returning player its held seat and team back.
	TARNNET_API bool ReclaimSeat(ATarnPlayerState* Player);
	UFUNCTION(TryReclaimSeat, FUNC_BlueprintCallable, "PlayerState")
	TARNNET_API bool TryReclaimSeat(APlayerState* PlayerState);
	TARNNET_API void HandleReconnectExpired(FGuid PlayerId);
	UFUNCTION(IsSafeToLeave, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	bool IsSafeToLeave() const { return bSafeToLeave; }

	TARNNET_API void SetupSeries();
	// Reports one round; -1 is a draw (points formats only).
	UFUNCTION(EndRound, FUNC_BlueprintCallable, "WinnerTeam", "Reason")
	TARNNET_API void EndRound(int32 WinnerTeam, const FString& Reason);
	UFUNCTION(GetSeriesFormat, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	ETarnSeriesFormat GetSeriesFormat() const { return SeriesState.Format; }
	UFUNCTION(GetSeriesState, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	FTarnSeriesState GetSeriesState() const { return SeriesState; }
	UFUNCTION(GetSeriesStandings, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	FTarnSeriesState GetSeriesStandings() const { return SeriesState; }
	UFUNCTION(GetCurrentRound, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	int32 GetCurrentRound() const { return SeriesState.CurrentRound; }
	UFUNCTION(GetTeamWins, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, "TeamId")
	int32 GetTeamWins(int32 TeamId) const { return SeriesState.TeamWins.IsValidIndex(TeamId) ? SeriesState.TeamWins[TeamId] : 0; }
	// The 3 s test rounds: winners 0, 1, 0.
	TARNNET_API void TestSeriesTick();

	UFUNCTION(VoteSurrender, FUNC_BlueprintCallable, "PlayerState", "bYes")
	TARNNET_API void VoteSurrender(APlayerState* PlayerState, bool bYes);
	UFUNCTION(PlayerConcede, FUNC_BlueprintCallable, "PlayerState")
	TARNNET_API void PlayerConcede(APlayerState* PlayerState);

	// Lists an arriving spectator (up to MaxSpectators) and starts its view delay.
	TARNNET_API void RegisterSpectator(ATarnPlayerState* Player);
	UFUNCTION(GetSpectatorCount, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	int32 GetSpectatorCount() const { return Spectators.Num(); }
	UFUNCTION(GetSpectatorDelaySeconds, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API float GetSpectatorDelaySeconds() const;
	UFUNCTION(GetSpectatorDelayRemaining, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, "PlayerId")
	TARNNET_API float GetSpectatorDelayRemaining(FGuid PlayerId) const;
	UFUNCTION(IsSpectatorDelayed, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, "PlayerId")
	bool IsSpectatorDelayed(FGuid PlayerId) const { return GetSpectatorDelayRemaining(PlayerId) > 0.f; }
	TARNNET_API void TickSpectatorDelays();

	UFUNCTION(StopTurnTimer, FUNC_BlueprintCallable)
	TARNNET_API void StopTurnTimer();
	UFUNCTION(GetTurnIndex, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	int32 GetTurnIndex() const { return TurnIndex; }
	UFUNCTION(GetTurnRemaining, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API float GetTurnRemaining() const;
	// The faction a seated player of the team gets: the mode's configured one, else the team.
	TARNNET_API int32 FactionForTeam(int32 TeamId) const;
	UFUNCTION(AssignFaction, FUNC_BlueprintCallable, "PlayerId", "FactionId")
	TARNNET_API bool AssignFaction(FGuid PlayerId, int32 FactionId);
	// Moves one player from the largest team to the smallest before the start; 0 or 1.
	UFUNCTION(AutoBalance, FUNC_BlueprintCallable)
	TARNNET_API int32 AutoBalance();

	UFUNCTION(ReportPlayerOutcome, FUNC_BlueprintCallable, "PlayerId", "Outcome")
	TARNNET_API void ReportPlayerOutcome(FGuid PlayerId, ETarnPlayerOutcome Outcome);
	UFUNCTION(EndGame, FUNC_BlueprintCallable, "Reason")
	TARNNET_API void EndGame(const FString& Reason);
	UFUNCTION(EndGameWithResult, FUNC_BlueprintCallable, "Reason", "Result")
	TARNNET_API void EndGameWithResult(const FString& Reason, ETarnMatchResult Result);
	UFUNCTION(EndGameWithWinner, FUNC_BlueprintCallable, "Reason", "WinnerTeam")
	TARNNET_API void EndGameWithWinner(const FString& Reason, int32 WinnerTeam);
	// Ends the running game once: settles it, tells the lobby and sends everyone back.
	TARNNET_API void FinishGame(const FString& Reason, ETarnMatchResult Result, int32 WinnerTeam);
	TARNNET_API void SettleMatch(ETarnMatchResult Result, FTarnSettlement& Settlement);
	// Starts delivering a result line, replacing any line still pending.
	TARNNET_API void StartSettlementDelivery(const FString& Line);
	TARNNET_API void PushSettlement();
	// Delivery is the number of the delivery the attempt belonged to: an answer to an earlier
	// line says nothing of the one being delivered now.
	TARNNET_API void OnSettlementPushResult(bool bAcked, const FString& Reply, uint32 Delivery);

	// The test switches of the game's start, in the start sequence's order.
	TARNNET_API void ArmSeriesTestSwitch();
	TARNNET_API void ArmStartTestSwitches();
	TARNNET_API void ArmMatchTestSwitches();
	TARNNET_API void ArmSurrenderTestSwitch(FTimerManager& Timers);
	// Clears what one match leaves behind (votes, pauses, outcomes, forfeits, the safe-to-leave
	// flag) so that a room hosting its next match starts it clean.
	TARNNET_API void ResetMatchState();
	// Keeps a copy of a seated player who leaves the running match, for settlement.
	TARNNET_API void KeepDepartedPlayer(const ATarnPlayerState& Leaver);
	TARNNET_API void ReleaseDepartedPlayers();
	// The match's players: the world's player states in order, then the departed not back.
	TARNNET_API TArray<ATarnPlayerState*> MatchRoster() const;
	TARNNET_API void ArmAutoEndTestSwitch();
	// The team-switch test, evaluated at each seating.
	TARNNET_API void EvaluateTeamSwitchTestSwitch();

	TARNNET_API void Deinitialize() override;
	TARNNET_API ~UTarnRoomSubsystem() override;
};
