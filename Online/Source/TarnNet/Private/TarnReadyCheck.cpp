// The lobby's ready check and the assignment a player gets from it; the lobby sides of the
// assignment request and of a failed travel.
#include "TarnPlayerController.h"

#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "TarnErrorCodes.h"
#include "TarnEventLog.h"
#include "TarnEventsSubsystem.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPlayerState.h"
#include "TarnSessionSubsystem.h"

namespace
{
// Category names handed to TarnLogEvent and repeated in the brackets at the head of each line:
// checks log under Ready, assignments and their refusals under Assign.
const TCHAR* const ReadyCategory = TEXT("Ready");
const TCHAR* const AssignCategoryReadyCheck = TEXT("Assign");

// Digits writes the id as 32 hex characters without hyphens or braces, so the ids in this file's
// log lines share one searchable form.
FString IdTextReadyCheck(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

// Missing settings or an empty setting both fall back to loopback, so the result is never empty
// and a client on the same machine still gets a usable address.
FString PublicAddressOf(const UTarnNetSettings* Settings)
{
	return Settings && !Settings->PublicAddress.IsEmpty() ? Settings->PublicAddress : FString(TEXT("127.0.0.1"));
}

// Unlike PublicAddressOf, the text here carries a port as well: it goes to the client whole, as
// its way back to the lobby.
FString LobbyAddressOf(const UTarnNetSettings* Settings)
{
	return Settings && !Settings->LobbyAddress.IsEmpty() ? Settings->LobbyAddress : FString(TEXT("127.0.0.1:57200"));
}

// The host of the controller's connection, without its port (a connection of the way back has
// another port); empty for a controller without one.
FString RemoteHostOf(const ATarnPlayerController* Controller)
{
	// Each link may be missing, so the chain falls through to an empty string. ReleaseSlotOfPlayer
	// skips its search by host when the address is empty.
	const UWorld* World = Controller->GetWorld();
	const UNetDriver* Driver = World ? World->GetNetDriver() : nullptr;
	const UNetConnection* Connection = Driver ? Driver->GetOwningConnection(Controller) : nullptr;
	return Connection ? Connection->LowLevelGetRemoteAddress(false) : FString();
}

// Without a player state the id is empty. Callers that act on the id alone, such as those that
// give a dodge penalty, test for the state first.
FGuid PlayerIdOf(const ATarnPlayerController* Controller)
{
	const ATarnPlayerState* State = Controller->GetTarnPlayerState();
	return State ? State->TarnPlayerId : FGuid();
}
}

// Opens the check on the server side and asks the client for an answer. The check ends in
// ServerReadyCheckReply, OnReadyCheckTimeout or AbortReadyCheck. An empty MatchId marks a check
// without a match behind it, as ServerRequestAssignment starts it, and then the matcher is not
// involved at the end.
void ATarnPlayerController::StartReadyCheck(const FTarnInstanceRecord& Instance, const FGuid& MatchId, const FGuid& TraceId, int32 TeamId)
{
	UWorld* World = GetWorld();
	if (!World || GetNetMode() == NM_Client) return;
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// At least one second is given whatever the setting says: 0.2 becomes 1.0 and 20 stays 20.
	// Without settings it is 12.
	const float Timeout = Settings ? FMath::Max(Settings->ReadyCheckSeconds, 1.0f) : 12.0f;
	// A valid ReadyCheckInstanceId is what marks a check as open: the reply, the timeout and the
	// abort all return at once without it. A second start simply overwrites these fields, so the
	// newer check replaces the older one.
	ReadyCheckInstanceId = Instance.InstanceId;
	ReadyCheckMatchId = MatchId;
	ReadyCheckTraceId = TraceId;
	ReadyCheckTeamId = TeamId;
	// The timer of a replaced check must go, or it would end the new check too early.
	World->GetTimerManager().ClearTimer(ReadyCheckTimer);
	// The controller can be destroyed while the timer runs; the weak pointer then turns the
	// callback into nothing.
	const TWeakObjectPtr<ATarnPlayerController> WeakThis(this);
	World->GetTimerManager().SetTimer(ReadyCheckTimer, [WeakThis]() {
		if (ATarnPlayerController* Self = WeakThis.Get()) Self->OnReadyCheckTimeout();
	}, Timeout, false);
	TarnLogEvent(ReadyCategory, FString::Printf(TEXT("[%s] event=%s trace=%s instance=%s player=%s match=%s timeout=%.1fs"), ReadyCategory, TEXT("ReadyCheckStart"),
		*IdTextReadyCheck(TraceId), *IdTextReadyCheck(ReadyCheckInstanceId), *GetName(), *IdTextReadyCheck(MatchId), static_cast<double>(Timeout)));
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnReadyCheckStarted.Broadcast(TraceId, Timeout);
	UE::Net::CallRemote<&ATarnPlayerController::ClientStartReadyCheck>(this, TEXT("ClientStartReadyCheck"), Timeout, TraceId);
}

// Ends the open check with the client's answer. A decline is passed on to the matcher. An
// acceptance looks at the room again, reserves a place, and sends the address together with a join
// token.
void ATarnPlayerController::ServerReadyCheckReply(bool bAccept)
{
	// Not throttled: the reply is read only while a check is open.
	UWorld* World = GetWorld();
	if (!World || GetNetMode() == NM_Client || !ReadyCheckInstanceId.IsValid()) return;
	// Stopped before anything else, so that a check which has been answered cannot also time out.
	World->GetTimerManager().ClearTimer(ReadyCheckTimer);
	const FString Trace = IdTextReadyCheck(ReadyCheckTraceId);
	const FString Instance = IdTextReadyCheck(ReadyCheckInstanceId);
	if (!bAccept)
	{
		TarnLogEvent(ReadyCategory, FString::Printf(TEXT("[%s] event=%s trace=%s instance=%s player=%s reason=declined code=%s"), ReadyCategory, TEXT("ReadyCheckFailed"),
			*Trace, *Instance, *GetName(), *TarnErrorCodeName(6008)));
		SendClientError(6008, TEXT("ready check declined"));
		// The match id is copied because the members are cleared before the matcher is called. By
		// the time FailReadyCheck runs, this player's check is closed, so an AbortReadyCheck on
		// this controller does nothing and no second error is sent.
		const FGuid MatchId = ReadyCheckMatchId;
		ReadyCheckInstanceId.Invalidate();
		ReadyCheckMatchId.Invalidate();
		UTarnMatcherSubsystem* Matcher = MatchId.IsValid() ? UTarnMatcherSubsystem::Get(this) : nullptr;
		if (!Matcher) return;
		// Without a player state the id would be empty, so no penalty is given; the match still
		// fails on the next line.
		if (GetTarnPlayerState()) Matcher->ApplyDodgePenalty(PlayerIdOf(this));
		Matcher->FailReadyCheck(MatchId, 6008, TEXT("a player declined"));
		return;
	}
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::Get(this);
	if (!Session)
	{
		FailAcceptedReadyCheck(6003, TEXT("session subsystem missing"));
		return;
	}
	FTarnInstanceRecord Record;
	// The room may have filled or closed while the player was deciding, so it is looked up again
	// instead of relying on what StartReadyCheck saw. With 10 places, 3 reserved and 7 players
	// present, 10 - 3 - 7 = 0 and the acceptance fails.
	if (!Session->GetInstance(ReadyCheckInstanceId, Record) || Record.State != ETarnInstanceState::Ready ||
		Record.MaxPlayers - Record.ReservedPlayers - Record.CurrentPlayers <= 0)
	{
		FailAcceptedReadyCheck(6003, TEXT("instance no longer available"));
		return;
	}
	TarnLogEvent(ReadyCategory, FString::Printf(TEXT("[%s] event=%s trace=%s instance=%s player=%s"), ReadyCategory, TEXT("ReadyCheckAccept"), *Trace, *Instance, *GetName()));
	// The place is held before the client hears of the room, so the next free-place count already
	// includes this player. Both id and host are kept with it, because ServerReportTravelFailed
	// may later have only the host to find it by.
	Session->ReserveSlotForPlayer(ReadyCheckInstanceId, PlayerIdOf(this), RemoteHostOf(this));
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const FString Address = PublicAddressOf(Settings);
	const FString Lobby = LobbyAddressOf(Settings);
	TarnLogEvent(ReadyCategory, FString::Printf(TEXT("[%s] event=%s trace=%s instance=%s player=%s"), ReadyCategory, TEXT("ReadyCheckPassed"), *Trace, *Instance, *GetName()));
	TarnLogEvent(AssignCategoryReadyCheck, FString::Printf(TEXT("[%s] event=%s trace=%s instance=%s player=%s address=%s port=%d"), AssignCategoryReadyCheck, TEXT("Assigned"), *Trace,
		*Instance, *GetName(), *Address, Record.GamePort));
	// The token is made from the room, player, role and team of this check, so it has to be
	// created before the ids are cleared below.
	const FString Token = Session->CreateJoinToken(ReadyCheckInstanceId, PlayerIdOf(this), ETarnJoinRole::Player, ReadyCheckTeamId);
	UE::Net::CallRemote<&ATarnPlayerController::ClientReceiveAssignment>(this, TEXT("ClientReceiveAssignment"), Address, Record.GamePort, ReadyCheckInstanceId, Lobby,
		ReadyCheckTraceId, ReadyCheckTeamId, ETarnJoinRole::Player, Token);
	// Copied for the matcher call below, since the check is closed first.
	const FGuid AcceptedMatch = ReadyCheckMatchId;
	ReadyCheckInstanceId.Invalidate();
	ReadyCheckMatchId.Invalidate();
	// Once every player of the match has answered, nothing can fail its check any more.
	if (UTarnMatcherSubsystem* Matcher = AcceptedMatch.IsValid() ? UTarnMatcherSubsystem::Get(this) : nullptr) Matcher->ForgetAnsweredReadyCheck(AcceptedMatch);
}

// No answer in time counts like a decline: error to the client, penalty, failed match, only with
// code 6007 instead of 6008. Here too the check is closed before the matcher is called.
void ATarnPlayerController::OnReadyCheckTimeout()
{
	if (!ReadyCheckInstanceId.IsValid()) return;
	TarnLogEvent(ReadyCategory, FString::Printf(TEXT("[%s] event=%s trace=%s instance=%s player=%s code=%s"), ReadyCategory, TEXT("ReadyCheckTimeout"),
		*IdTextReadyCheck(ReadyCheckTraceId), *IdTextReadyCheck(ReadyCheckInstanceId), *GetName(), *TarnErrorCodeName(6007)));
	SendClientError(6007, TEXT("ready check timeout"));
	const FGuid MatchId = ReadyCheckMatchId;
	ReadyCheckInstanceId.Invalidate();
	ReadyCheckMatchId.Invalidate();
	// A check without a match ends here: there is nobody else to tell and no penalty is given.
	UTarnMatcherSubsystem* Matcher = MatchId.IsValid() && GetWorld() ? UTarnMatcherSubsystem::Get(this) : nullptr;
	if (!Matcher) return;
	if (GetTarnPlayerState()) Matcher->ApplyDodgePenalty(PlayerIdOf(this));
	Matcher->FailReadyCheck(MatchId, 6007, TEXT("ready check timeout"));
}

// Closes an open check from outside, with the code and message the caller chose. The player did
// nothing wrong, so there is no penalty, and the matcher is not called from here.
void ATarnPlayerController::AbortReadyCheck(int32 Code, const FString& Message)
{
	// The player whose answer rejected the match and players who already accepted have no open
	// check here, so they hear nothing more.
	UWorld* World = GetWorld();
	if (!World || GetNetMode() == NM_Client || !ReadyCheckInstanceId.IsValid()) return;
	World->GetTimerManager().ClearTimer(ReadyCheckTimer);
	ReadyCheckInstanceId.Invalidate();
	ReadyCheckMatchId.Invalidate();
	// The trace id is not cleared with the other two, so it can still be logged after the check is
	// closed.
	TarnLogEvent(ReadyCategory, FString::Printf(TEXT("[%s] event=%s trace=%s player=%s code=%s message=%s"), ReadyCategory, TEXT("ReadyCheckFailed"),
		*IdTextReadyCheck(ReadyCheckTraceId), *GetName(), *TarnErrorCodeName(Code), *Message));
	SendClientError(Code, Message);
}

// For a player who said yes but cannot be given the room. ServerReadyCheckReply has already
// stopped the timer. The log line needs the instance id, so the ids are cleared last.
void ATarnPlayerController::FailAcceptedReadyCheck(int32 Code, const FString& Message)
{
	TarnLogEvent(ReadyCategory, FString::Printf(TEXT("[%s] event=%s trace=%s instance=%s player=%s code=%s message=%s"), ReadyCategory, TEXT("ReadyCheckFailed"),
		*IdTextReadyCheck(ReadyCheckTraceId), *IdTextReadyCheck(ReadyCheckInstanceId), *GetName(), *TarnErrorCodeName(Code), *Message));
	SendClientError(Code, Message);
	ReadyCheckInstanceId.Invalidate();
	ReadyCheckMatchId.Invalidate();
}

// Offers the first ready room with a free place, in the order the session lists them. Mode does
// not affect the choice; it appears only in the log line of a refusal.
void ATarnPlayerController::ServerRequestAssignment(const FString& Mode)
{
	// Not throttled.
	if (GetNetMode() == NM_Client) return;
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::Get(this);
	if (!Session)
	{
		SendClientError(6003, TEXT("session subsystem missing"));
		return;
	}
	for (const FTarnInstanceRecord& Record : Session->GetInstances())
	{
		if (Record.State == ETarnInstanceState::Ready && Record.MaxPlayers - Record.ReservedPlayers - Record.CurrentPlayers > 0)
		{
			// No match, a fresh trace and team -1 for none. Nothing is reserved yet, so two
			// players may be asked about the same last place; the second to accept is then turned
			// down by the count in ServerReadyCheckReply.
			StartReadyCheck(Record, FGuid(), FGuid::NewGuid(), -1);
			return;
		}
	}
	TarnLogEvent(AssignCategoryReadyCheck, FString::Printf(TEXT("[%s] event=%s player=%s reason=no_ready_instance mode=%s"), AssignCategoryReadyCheck, TEXT("Rejected"), *GetName(), *Mode));
	SendClientError(6003, TEXT("no ready instance"));
}

// Shared end of the late join and spectate requests: it creates a token for the role and sends the
// room straight away, without a ready check.
void ATarnPlayerController::SendRequestedAssignment(const FTarnInstanceRecord& Instance, ETarnJoinRole Role)
{
	const UTarnSessionSubsystem* Session = UTarnSessionSubsystem::Get(this);
	if (!Session) return;
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const FGuid TraceId = FGuid::NewGuid();
	const FString Token = Session->CreateJoinToken(Instance.InstanceId, PlayerIdOf(this), Role, -1);
	// Selects the event name and also which flag is set below. That flag makes this controller's
	// later requests of the same kind return early, while the other kind stays open.
	const bool bSpectator = Role == ETarnJoinRole::Spectator;
	TarnLogEvent(AssignCategoryReadyCheck, FString::Printf(TEXT("[%s] event=%s instance=%s port=%d trace=%s"), AssignCategoryReadyCheck, bSpectator ? TEXT("SpectateAssigned") : TEXT("LateJoinAssigned"),
		*IdTextReadyCheck(Instance.InstanceId), Instance.GamePort, *IdTextReadyCheck(TraceId)));
	(bSpectator ? bSpectateAssigned : bLateJoinAssigned) = true;
	// Nothing is reserved: a late joiner or spectator takes no place the matcher hands out.
	UE::Net::CallRemote<&ATarnPlayerController::ClientReceiveAssignment>(this, TEXT("ClientReceiveAssignment"), PublicAddressOf(Settings), Instance.GamePort, Instance.InstanceId,
		LobbyAddressOf(Settings), TraceId, -1, Role, Token);
}

// Sends the player to a room whose game is running. A named room is taken only if it is in the
// Playing state; another one is not put in its place.
void ATarnPlayerController::ServerRequestLateJoin(FGuid InstanceId)
{
	if (!CheckRpcThrottle(TEXT("latejoin"), 2.0f)) return;
	if (bLateJoinAssigned || GetNetMode() == NM_Client) return;
	const UTarnSessionSubsystem* Session = UTarnSessionSubsystem::Get(this);
	if (!Session) return;
	FTarnInstanceRecord Chosen;
	bool bFound = false;
	if (InstanceId.IsValid())
	{
		bFound = Session->GetInstance(InstanceId, Chosen) && Chosen.State == ETarnInstanceState::Playing;
	}
	else
	{
		// Without a name the first playing room is taken, whatever its player count.
		for (const FTarnInstanceRecord& Record : Session->GetInstances())
			if (Record.State == ETarnInstanceState::Playing)
			{
				Chosen = Record;
				bFound = true;
				break;
			}
	}
	if (!bFound)
	{
		// The client is not told; its automation asks again.
		TarnLogEvent(AssignCategoryReadyCheck, FString::Printf(TEXT("[%s] event=%s reason=no_playing_slot"), AssignCategoryReadyCheck, TEXT("LateJoinRejected")));
		return;
	}
	SendRequestedAssignment(Chosen, ETarnJoinRole::LateJoinPlayer);
}

// Works like the late join request, but also accepts rooms that are not playing yet.
void ATarnPlayerController::ServerRequestSpectate(FGuid InstanceId)
{
	if (!CheckRpcThrottle(TEXT("spectate"), 2.0f)) return;
	if (bSpectateAssigned || GetNetMode() == NM_Client) return;
	const UTarnSessionSubsystem* Session = UTarnSessionSubsystem::Get(this);
	if (!Session) return;
	FTarnInstanceRecord Chosen;
	bool bFound = false;
	if (InstanceId.IsValid())
	{
		// A named room is served in whatever state it is.
		bFound = Session->GetInstance(InstanceId, Chosen);
	}
	else
	{
		// The list is fetched once, so both passes look at the same rooms.
		const TArray<FTarnInstanceRecord> Records = Session->GetInstances();
		// Running games come first: with a Ready room listed before a Playing one, the first pass
		// skips the Ready room and picks the Playing one. Ready rooms are considered only when no
		// room is playing.
		for (const ETarnInstanceState Wanted : {ETarnInstanceState::Playing, ETarnInstanceState::Ready})
		{
			for (const FTarnInstanceRecord& Record : Records)
				if (Record.State == Wanted)
				{
					Chosen = Record;
					bFound = true;
					break;
				}
			// The break above leaves only the loop over the rooms; without this one the Ready pass
			// could overwrite the playing room just found.
			if (bFound) break;
		}
	}
	if (!bFound)
	{
		TarnLogEvent(AssignCategoryReadyCheck, FString::Printf(TEXT("[%s] event=%s reason=no_instance"), AssignCategoryReadyCheck, TEXT("SpectateRejected")));
		return;
	}
	SendRequestedAssignment(Chosen, ETarnJoinRole::Spectator);
}

void ATarnPlayerController::ServerReportTravelFailed(FGuid InstanceId)
{
	// Not throttled: a report gives back at most one place accepted by this player (by its id, or
	// from its host), and each such place once, so repeating it costs nothing. The report comes
	// from a new controller after the way back, so the place is not found by this controller's state.
	if (GetNetMode() == NM_Client || !InstanceId.IsValid()) return;
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::Get(this);
	if (!Session) return;
	const TCHAR* const Travel = TEXT("Travel");
	// False when the room is gone or when neither the player id nor the host matches a held place.
	// That is logged but not reported to the client.
	if (!Session->ReleaseSlotOfPlayer(InstanceId, PlayerIdOf(this), RemoteHostOf(this)))
	{
		TarnLogEvent(Travel, FString::Printf(TEXT("[%s] event=%s instance=%s player=%s reason=no_reservation"), Travel, TEXT("ReportFailedIgnored"), *IdTextReadyCheck(InstanceId),
			*GetName()));
		return;
	}
	TarnLogEvent(Travel, FString::Printf(TEXT("[%s] event=%s instance=%s player=%s"), Travel, TEXT("ReportFailedHandled"), *IdTextReadyCheck(InstanceId), *GetName()));
}

// Tells which room this player is bound for. An assignment already held wins over the room of a
// check still open. The result must be tested before the outputs are used: false can come with an
// instance id filled in when the address or port is missing.
bool ATarnPlayerController::QueryAssignedRoom(FString& OutAddress, int32& OutPort, FGuid& OutInstanceId) const
{
	OutAddress.Empty();
	OutPort = 0;
	OutInstanceId = FGuid();
	if (AssignedInstanceId.IsValid())
	{
		OutAddress = AssignedAddress;
		OutPort = AssignedPort;
		OutInstanceId = AssignedInstanceId;
		return !OutAddress.IsEmpty() && OutPort > 0;
	}
	if (!ReadyCheckInstanceId.IsValid()) return false;
	const UTarnSessionSubsystem* Session = UTarnSessionSubsystem::Get(this);
	FTarnInstanceRecord Record;
	if (!Session || !Session->GetInstance(ReadyCheckInstanceId, Record)) return false;
	// During an open check no assignment exists yet, so the address comes from the settings and
	// the port from the room's record.
	OutAddress = PublicAddressOf(UTarnNetSettings::Get());
	OutPort = Record.GamePort;
	OutInstanceId = ReadyCheckInstanceId;
	return !OutAddress.IsEmpty() && OutPort > 0;
}
