// The client's side of an assignment: the travel to the room with its time limit, the arrival or
// the failure report, the join token kept across the travel, and the way back to the lobby.
#include "TarnClientSubsystem.h"

#include "Engine/GameInstance.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TarnCoreTicker.h"
#include "TarnErrorCodes.h"
#include "TarnEventLog.h"
#include "TarnEventsSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"

namespace
{
// Takes a client from an assignment to its room and back again if the trip takes too long.
// ClientReceiveAssignment stores the join token in the client subsystem, starts the clock with
// BeginTravel and then travels. From there TickTravel and OnControllerBeginPlay compete for
// bTravelPending: the first to clear it decides between failure and arrival. A failure is reported
// to the server by the next controller that begins play, normally back in the lobby. The shared
// state sits in the subsystem because a controller does not survive the travel.
const TCHAR* const TravelCategory = TEXT("Travel");
const TCHAR* const AssignCategory = TEXT("Assign");

FString IdText(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }
}

void UTarnClientSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	TarnRemoveCoreTicker(TravelTickerHandle);
	// Uses the core ticker because travel replaces the world and a timer should not depend on it.
	// At a 0.5 second interval, a 10 second limit is noticed at roughly 10 to 10.5 seconds.
	TravelTickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UTarnClientSubsystem::TickTravel), 0.5f);
}

// Must run before ClientTravel, so that the pending flag is already set when the new controller
// begins play. A second call while one is pending overwrites the target and restarts the clock.
void UTarnClientSubsystem::BeginTravel(const FString& InLobbyAddress, const FString& Url, const FGuid& InstanceId, const FGuid& TraceId, float TimeoutSeconds)
{
	LobbyAddress = InLobbyAddress;
	int32 Question = INDEX_NONE;
	// Keeps the part before the first question mark for the logs: "host:7777?TarnMeta=ab" has it
	// at index 9 and gives "host:7777".
	TravelTarget = Url.FindChar(TEXT('?'), Question) ? Url.Left(Question) : Url;
	TravelInstanceId = InstanceId;
	TravelTraceId = TraceId;
	// Zero, negative or very small settings are raised to 3 seconds, so a travel cannot fail on
	// the first tick.
	TravelTimeout = FMath::Max(TimeoutSeconds, 3.0f);
	TravelStartTime = FPlatformTime::Seconds();
	bTravelPending = true;
	// Drops a failure not yet reported, because TravelInstanceId now names the new instance and
	// the old report would carry the wrong id.
	bReportTravelFailed = false;
	TarnLogEvent(TravelCategory, FString::Printf(TEXT("[%s] event=%s trace=%s instance=%s target=%s lobby=%s timeout=%.1fs"), TravelCategory, TEXT("Pending"),
		*IdText(TraceId), *IdText(InstanceId), *TravelTarget, *LobbyAddress, static_cast<double>(TravelTimeout)));
}

// Returns true on every path, since a ticker delegate that returns false is removed and later
// travels would have no time limit.
bool UTarnClientSubsystem::TickTravel(float /*DeltaTime*/)
{
	if (!bTravelPending) return true;
	const double Elapsed = FPlatformTime::Seconds() - TravelStartTime;
	if (Elapsed < TravelTimeout) return true;
	// Cleared before the broadcast and the return trip, so one travel fails once and the lobby's
	// controller is not taken for an arrival.
	bTravelPending = false;
	// The report has to wait for a connection to the lobby; OnControllerBeginPlay sends it.
	bReportTravelFailed = true;
	TarnLogEvent(TravelCategory, FString::Printf(TEXT("[%s] event=%s trace=%s code=%s target=%s elapsed=%.1fs"), TravelCategory, TEXT("Failed"), *IdText(TravelTraceId),
		*TarnErrorCodeName(2001), *TravelTarget, Elapsed));
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::GetForGameInstance(GetGameInstance())) Events->OnTravelFailed.Broadcast(2001);
	UWorld* World = GetGameInstance() ? GetGameInstance()->GetWorld() : nullptr;
	APlayerController* First = World ? World->GetFirstPlayerController() : nullptr;
	// Without a controller there is nothing to travel with. The report flag stays set for the next
	// controller that begins play.
	if (!First)
	{
		TarnLogEvent(TravelCategory, FString::Printf(TEXT("[%s] event=%s reason=no_player_controller lobby=%s"), TravelCategory, TEXT("ReturnFailed"), *LobbyAddress));
		return true;
	}
	TarnLogEvent(TravelCategory, FString::Printf(TEXT("[%s] event=%s trace=%s lobby=%s"), TravelCategory, TEXT("Return"), *IdText(TravelTraceId), *LobbyAddress));
	First->ClientTravel(LobbyAddress, TRAVEL_Absolute, false);
	return true;
}

void UTarnClientSubsystem::OnControllerBeginPlay(APlayerController* Controller)
{
	if (bTravelPending)
	{
		// Whatever map the client reached counts as the arrival.
		bTravelPending = false;
		TarnLogEvent(TravelCategory, FString::Printf(TEXT("[%s] event=%s trace=%s instance=%s target=%s elapsed=%.2fs"), TravelCategory, TEXT("Arrived"),
			*IdText(TravelTraceId), *IdText(TravelInstanceId), *TravelTarget, FPlatformTime::Seconds() - TravelStartTime));
		if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::GetForGameInstance(GetGameInstance())) Events->OnTravelArrived.Broadcast();
		return;
	}
	if (!bReportTravelFailed) return;
	// Cleared before the cast, so the report is tried once; a controller of another class uses it
	// up without sending.
	bReportTravelFailed = false;
	ATarnPlayerController* Tarn = Cast<ATarnPlayerController>(Controller);
	if (!Tarn) return;
	TarnLogEvent(TravelCategory, FString::Printf(TEXT("[%s] event=%s trace=%s instance=%s"), TravelCategory, TEXT("ReportFailed"), *IdText(TravelTraceId), *IdText(TravelInstanceId)));
	// TravelInstanceId still names the failed room, as only BeginTravel changes it here.
	UE::Net::CallRemote<&ATarnPlayerController::ServerReportTravelFailed>(Tarn, TEXT("ServerReportTravelFailed"), TravelInstanceId);
}

// ---- The controller's client calls of assignment and admission ----

void ATarnPlayerController::ClientReceiveAssignment(const FString& Address, int32 GamePort, FGuid InstanceId, const FString& LobbyAddress, FGuid TraceId,
	int32 TeamId, ETarnJoinRole JoinRole, const FString& JoinToken)
{
	AssignedInstanceId = InstanceId;
	AssignedAddress = Address;
	AssignedPort = GamePort;
	FString QueryAddress;
	int32 QueryPort = 0;
	FGuid QueryInstance;
	if (QueryAssignedRoom(QueryAddress, QueryPort, QueryInstance))
		TarnLogEvent(AssignCategory, FString::Printf(TEXT("[%s] event=%s address=%s port=%d instance=%s"), AssignCategory, TEXT("QueryAssigned"), *QueryAddress, QueryPort,
			*IdText(QueryInstance)));
	// Logs the token as 1 or 0 for present or empty, never its text.
	TarnLogEvent(AssignCategory, FString::Printf(TEXT("[%s] event=%s trace=%s instance=%s address=%s port=%d lobby=%s team=%d role=%d token=%d"), AssignCategory, TEXT("Received"),
		*IdText(TraceId), *IdText(InstanceId), *Address, GamePort, *LobbyAddress, TeamId, static_cast<int32>(JoinRole), JoinToken.IsEmpty() ? 0 : 1));
	// The assignment answers the retry loop of its kind.
	FTimerHandle* Retry = nullptr;
	// Other roles leave Retry null, so no timer is cleared for them.
	switch (JoinRole)
	{
	case ETarnJoinRole::Spectator:
		bSpectatePending = false;
		Retry = &SpectateRetryTimer;
		break;
	case ETarnJoinRole::LateJoinPlayer:
		bLateJoinPending = false;
		Retry = &LateJoinRetryTimer;
		break;
	case ETarnJoinRole::ReconnectPlayer:
		bReconnectPending = false;
		Retry = &ReconnectRetryTimer;
		break;
	default:
		break;
	}
	if (UWorld* World = GetWorld(); World && Retry) World->GetTimerManager().ClearTimer(*Retry);
	// Comes before the auto-travel check, so listeners hear of the assignment even when this
	// client does not travel by itself.
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnAssignmentReceived.Broadcast(Address, GamePort, InstanceId);
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!Settings || !Settings->bAutoTravelOnAssignment) return;
	const FString Trace = TraceId.ToString(EGuidFormats::Digits);
	FString Url = FString::Printf(TEXT("%s:%d?TarnMeta=%s"), *Address, GamePort, *Trace);
	UTarnClientSubsystem* Client = UTarnClientSubsystem::Get(this);
	if (Client && !JoinToken.IsEmpty())
	{
		// Has to be stored before ClientTravel, because the controller in the room is a new object
		// and reads the token from the subsystem.
		Client->PendingJoinToken = JoinToken;
		Client->PendingTrace = Trace;
	}
	if (FParse::Param(FCommandLine::Get(), TEXT("TarnNetForceTravelFail")))
	{
		// Only the port changes; time limit, return and report then run through the same code as
		// for a real failure.
		Url = FString::Printf(TEXT("%s:%d?TarnMeta=%s"), *Address, 59999, *Trace);
		TarnLogEvent(TravelCategory, FString::Printf(TEXT("[%s] event=%s trace=%s instance=%s port=%d"), TravelCategory, TEXT("ForceFail"), *Trace, *IdText(InstanceId), 59999));
	}
	if (Client) Client->BeginTravel(LobbyAddress, Url, InstanceId, TraceId, Settings->TravelTimeoutSeconds);
	TarnLogEvent(TravelCategory, FString::Printf(TEXT("[%s] event=%s trace=%s instance=%s host=%s port=%d"), TravelCategory, TEXT("Start"), *Trace, *IdText(InstanceId), *Address,
		GamePort));
	ClientTravel(Url, TRAVEL_Absolute, false);
}

// Forgets the token and trace together and stops the submit timer before leaving. BeginTravel is
// not called, so this trip has no time limit and no arrival event.
void ATarnPlayerController::ClientReturnToLobby(const FString& LobbyAddress)
{
	TarnLogEvent(TEXT("Lobby"), FString::Printf(TEXT("[%s] event=%s url=%s"), TEXT("Lobby"), TEXT("ReturnToLobby"), *LobbyAddress));
	if (UTarnClientSubsystem* Client = UTarnClientSubsystem::Get(this))
	{
		Client->PendingJoinToken.Empty();
		Client->PendingTrace.Empty();
	}
	if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(JoinTokenSubmitTimer);
	// An empty address only drops the pending token; the client stays where it is.
	if (!LobbyAddress.IsEmpty()) ClientTravel(LobbyAddress, TRAVEL_Absolute, false);
}

// The server's answer ends the submitting: with the token gone, a further SubmitPendingJoinToken
// call sends nothing.
void ATarnPlayerController::ClientJoinTokenAccepted()
{
	if (UTarnClientSubsystem* Client = UTarnClientSubsystem::Get(this))
	{
		Client->PendingJoinToken.Empty();
		Client->PendingTrace.Empty();
	}
	if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(JoinTokenSubmitTimer);
	TarnLogEvent(TEXT("Room"), FString::Printf(TEXT("[%s] event=%s player=%s"), TEXT("Room"), TEXT("JoinTokenAccepted"), *GetName()));
}

// Sends the token but keeps it, so repeated calls send it again until ClientJoinTokenAccepted or
// ClientReturnToLobby empties it.
void ATarnPlayerController::SubmitPendingJoinToken()
{
	const UTarnClientSubsystem* Client = UTarnClientSubsystem::Get(this);
	if (GetNetMode() == NM_Client && IsLocalController() && Client && !Client->PendingJoinToken.IsEmpty())
	{
		UE::Net::CallRemote<&ATarnPlayerController::ServerSubmitJoinToken>(this, TEXT("ServerSubmitJoinToken"), Client->PendingJoinToken, Client->PendingTrace);
		return;
	}
	// Reached when there is no token or this is not the local controller of a network client;
	// further timer calls would have nothing to send.
	if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(JoinTokenSubmitTimer);
}
