// The program the controller-call tests run as lobby server and as clients: the real frame loop
// with the online layer's controller and player state. What each side sees is written, one line
// at a time, to the file of -NetLog=; the event log goes to the project of -ProjectDir=.
//   server: TarnNetTestPeer Lobby?game=TarnNetTestGameMode -server -PORT=0 -NetLog=...
//   client: TarnNetTestPeer 127.0.0.1:port?Name=Alice -NetLog=... -Scenario=Order|Throttle|Listen|Create
//
// The server reports, per player, each throttle key whose call was let through (in arrival
// order) and each change of bAllowBots. A player turning bot fill off is its client's sign that
// it listens: the server then sends it every party client call, a profile block answer and an
// error, changes replicated and server-only fields of every player state, and a little later
// sends a last ClientPartyRematchStarted as a marker.
#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "EngineLoop.h"
#include "GameFramework/GameStateBase.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TarnEventsSubsystem.h"
#include "TarnGameMode.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// Null until main has opened the file. Without -NetLog= it stays null and Record does nothing.
std::FILE* GNetLog = nullptr;

void Record(const FString& Line)
{
	if (!GNetLog) return;
	std::fprintf(GNetLog, "%s\n", TCHAR_TO_UTF8(*Line));
	// Flushed line by line, so a reader sees each line while this process is still running, and a
	// crash loses none that were already recorded.
	std::fflush(GNetLog);
}

FString Id(const FGuid& G) { return G.ToString(EGuidFormats::Digits); }

// Gives "?" for a null controller or one without a player state, so it can be called at any point
// of a login.
FString NameOf(const AController* C) { return C && C->PlayerState ? C->PlayerState->GetPlayerName() : FString(TEXT("?")); }

// Two different invites, so that the result sent for one can be told apart from the invite the
// client has actually received.
const FGuid InviteId(0x11, 1, 1, 1);
const FGuid OtherInviteId(0x99, 9, 9, 9);
const FGuid PartyId(0x22, 2, 2, 2);
const FGuid InviterId(0x33, 3, 3, 3);
const FGuid MatchId(0x44, 4, 4, 4);
// Sent in place of PartyId in the last message. The recorder recognises it and labels its dump
// "after".
const FGuid MarkerId(0xFEED, 0, 0, 1);

// Every player state this process knows, with the fields that must or must not have arrived.
void RecordFields(UWorld* World, const FString& Tag)
{
	for (AActor* Actor : World->GetAllActors())
	{
		const ATarnPlayerState* S = Cast<ATarnPlayerState>(Actor);
		if (!S) continue;
		// The server gives these fields known values, such as elo=1234 and ping=4321, so the line
		// shows directly which of them reached this client.
		Record(FString::Printf(TEXT("client Fields %s %s id=%s elo=%d seat=%d faction=%d ping=%d desired=%d role=%d tokenPlayer=%s tokenInstance=%s valid=%d raw=%s"),
			*Tag, *S->GetPlayerName(), *Id(S->TarnPlayerId), S->Elo, S->Seat, S->FactionId, S->PingMs, S->DesiredTeamId, static_cast<int32>(S->JoinRole),
			*Id(S->TokenPlayerId), *Id(S->TokenInstanceId), S->bJoinTokenValid ? 1 : 0, *S->JoinTokenRaw));
	}
}
}

// Writes down every event of the local controller and the errors of the events service.
class UTarnNetTestRecorder : public UObject
{
	UCLASS_BODY(UTarnNetTestRecorder, UObject, TarnNetTestPeer)

public:
	// Weak, because the recorder is kept alive for the whole run while the controller can be
	// destroyed before it, for example when the connection ends.
	TWeakObjectPtr<ATarnPlayerController> Controller;

	// Asks the controller at the moment of the event, so each invite line also shows what the
	// controller held as pending while it was raising that event.
	FString Pending() const
	{
		FTarnPartyInvite Invite;
		ATarnPlayerController* PC = Controller.Get();
		return PC && PC->GetPendingPartyInvite(Invite) ? Id(Invite.InviteId) : FString(TEXT("none"));
	}

	// AddDynamic binds only functions that are registered as UFUNCTION, so each handler used in
	// Bind needs such a line, with its parameter names in order.
	UFUNCTION(InviteReceived, FUNC_None, "Invite")
	void InviteReceived(const FTarnPartyInvite& Invite)
	{
		Record(FString::Printf(TEXT("client InviteReceived %s party=%s inviter=%s invitee=%s name=%s mode=%s expires=%d remaining=%d pending=%s"), *Id(Invite.InviteId),
			*Id(Invite.PartyId), *Id(Invite.InviterId), *Id(Invite.InviteeId), *Invite.InviterName, *Invite.PartyMode, Invite.ExpiresAtUnix,
			Invite.RemainingSeconds, *Pending()));
	}
	UFUNCTION(InviteResult, FUNC_None, "InviteId", "bAccepted", "Reason")
	void InviteResult(FGuid Invite, bool bAccepted, const FString& Reason)
	{
		Record(FString::Printf(TEXT("client InviteResult %s accepted=%d reason=%s pending=%s"), *Id(Invite), bAccepted ? 1 : 0, *Reason, *Pending()));
	}
	UFUNCTION(InviteExpired, FUNC_None, "InviteId")
	void InviteExpired(FGuid Invite) { Record(FString::Printf(TEXT("client InviteExpired %s pending=%s"), *Id(Invite), *Pending())); }
	UFUNCTION(PartyUpdated, FUNC_None, "PartyId", "Snapshot")
	void PartyUpdated(FGuid Party, const FTarnPartySnapshot& Snapshot)
	{
		FString Members;
		// Each member brings its own leading blank, which is why the format below has none after
		// "members". The server's snapshot gives " Bob:1 Alice:0".
		for (const FTarnPartyMember& M : Snapshot.Party.Members) Members += FString::Printf(TEXT(" %s:%d"), *M.DisplayName, M.bReady ? 1 : 0);
		Record(FString::Printf(TEXT("client PartyUpdated %s valid=%d leader=%s mode=%s state=%d max=%d members%s"), *Id(Party), Snapshot.bValid ? 1 : 0,
			*Id(Snapshot.Party.LeaderId), *Snapshot.Party.Mode, static_cast<int32>(Snapshot.Party.State), Snapshot.Party.MaxMembers, *Members));
	}
	UFUNCTION(PartyStateChanged, FUNC_None, "PartyId", "State")
	void PartyStateChanged(FGuid Party, ETarnPartyState State) { Record(FString::Printf(TEXT("client PartyStateChanged %s %s"), *Id(Party), LexToString(State))); }
	UFUNCTION(PartyReadyChanged, FUNC_None, "PartyId", "PlayerId", "bReady")
	void PartyReadyChanged(FGuid Party, FGuid Player, bool bReady)
	{
		Record(FString::Printf(TEXT("client PartyReadyChanged %s %s %d"), *Id(Party), *Id(Player), bReady ? 1 : 0));
	}
	UFUNCTION(PartyReturned, FUNC_None, "PartyId", "MatchId")
	void PartyReturned(FGuid Party, FGuid Match) { Record(FString::Printf(TEXT("client PartyReturned %s %s"), *Id(Party), *Id(Match))); }
	UFUNCTION(PartyRematchStarted, FUNC_None, "PartyId")
	void PartyRematchStarted(FGuid Party)
	{
		Record(FString::Printf(TEXT("client PartyRematchStarted %s"), *Id(Party)));
		// This message arrives twice: with PartyId, when the changes of the player states may
		// still be on their way, and with MarkerId a little later. The two dumps can then be
		// compared.
		if (ATarnPlayerController* PC = Controller.Get()) RecordFields(PC->GetWorld(), Party == MarkerId ? TEXT("after") : TEXT("before"));
	}
	UFUNCTION(MatchStatsUpdated, FUNC_None, "PlayerId", "Stats")
	void MatchStatsUpdated(FGuid Player, const FTarnMatchStats& S)
	{
		Record(FString::Printf(TEXT("client MatchStatsUpdated %s %d %d %d %d %d %d"), *Id(Player), S.Placement, S.Kills, S.Assists, S.Deaths, S.Damage, S.Score));
	}
	UFUNCTION(FactionAssigned, FUNC_None, "PlayerId", "FactionId")
	void FactionAssigned(FGuid Player, int32 Faction) { Record(FString::Printf(TEXT("client FactionAssigned %s %d"), *Id(Player), Faction)); }
	UFUNCTION(Error, FUNC_None, "Code", "Message")
	void Error(int32 Code, const FString& Message) { Record(FString::Printf(TEXT("client Error %d %s"), Code, *Message)); }

	// To be called once per recorder, after the controller has begun play; main sees to both.
	void Bind(ATarnPlayerController* PC)
	{
		Controller = PC;
		PC->OnPartyInviteReceived.AddDynamic(this, &UTarnNetTestRecorder::InviteReceived);
		PC->OnPartyInviteResult.AddDynamic(this, &UTarnNetTestRecorder::InviteResult);
		PC->OnPartyInviteExpired.AddDynamic(this, &UTarnNetTestRecorder::InviteExpired);
		PC->OnPartyUpdated.AddDynamic(this, &UTarnNetTestRecorder::PartyUpdated);
		PC->OnPartyStateChanged.AddDynamic(this, &UTarnNetTestRecorder::PartyStateChanged);
		PC->OnPartyReadyChanged.AddDynamic(this, &UTarnNetTestRecorder::PartyReadyChanged);
		PC->OnPartyReturned.AddDynamic(this, &UTarnNetTestRecorder::PartyReturned);
		PC->OnPartyRematchStarted.AddDynamic(this, &UTarnNetTestRecorder::PartyRematchStarted);
		PC->OnMatchStatsUpdated.AddDynamic(this, &UTarnNetTestRecorder::MatchStatsUpdated);
		PC->OnFactionAssigned.AddDynamic(this, &UTarnNetTestRecorder::FactionAssigned);
		// Errors are raised by the events subsystem and not by the controller, so they need a
		// binding of their own, made only if the subsystem exists.
		if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(PC)) Events->OnError.AddDynamic(this, &UTarnNetTestRecorder::Error);
	}
};

// Selected by ?game= in the server's address. It keeps the behaviour of ATarnGameMode and adds log
// lines and a rating taken from the player's name.
class ATarnNetTestGameMode : public ATarnGameMode
{
	UCLASS_BODY(ATarnNetTestGameMode, ATarnGameMode, TarnNetTestPeer)

public:
	void StartPlay() override
	{
		Super::StartPlay();
		// With -PORT=0 the system picks a free port, so the real number is known only now and has
		// to be written down for the clients to connect to.
		if (UNetDriver* Driver = GetWorld()->GetNetDriver()) Record(FString::Printf(TEXT("server listening %d"), Driver->GetListenPort()));
	}
	void PostLogin(APlayerController* NewPlayer) override
	{
		// The base class goes first, so a rating taken from the name replaces whatever it has set.
		Super::PostLogin(NewPlayer);
		// A name ending in digits ("Ann980") gives the player that rating.
		if (ATarnPlayerState* S = NewPlayer ? Cast<ATarnPlayerState>(NewPlayer->PlayerState) : nullptr)
		{
			const FString Name = S->GetPlayerName();
			// Counts digits from the end of the name: "Ann980" gives 3, and Right(3) is "980". A
			// name without digits at its end leaves the rating alone.
			int32 Digits = 0;
			while (Digits < Name.Len() && FChar::IsDigit(Name[Name.Len() - 1 - Digits])) ++Digits;
			if (Digits > 0) S->Elo = FCString::Atoi(*Name.Right(Digits));
		}
		Record(TEXT("server PostLogin ") + NameOf(NewPlayer));
	}
};

namespace
{
// Server: what it has reported so far, per controller.
struct FSeen
{
	// The time of the last reported call for each throttle key.
	std::map<std::u16string, double> Times;
	// Starts as true, so a player with bots allowed causes no line until that changes.
	bool bAllowBots = true;
	// Makes sure the answer goes out once, even if the player turns bot fill off, on and off
	// again.
	bool bAnswered = false;
};
// The pointer is only a key; nothing is read through it.
std::map<const ATarnPlayerController*, FSeen> GSeen;

// Sends everything in one frame with fixed values, so that the client's log can be compared with
// known text. ServerTick calls it at most once per controller.
void AnswerListeningClient(ATarnPlayerController* PC)
{
	using UE::Net::CallRemote;
	FTarnPartyInvite Invite;
	Invite.InviteId = InviteId;
	Invite.PartyId = PartyId;
	Invite.InviterId = InviterId;
	// The same id that the client's own player state is given further down.
	Invite.InviteeId = FGuid(0xA, 0, 0, 0);
	// The accented letter checks that names survive the network and the conversion to UTF-8 in the
	// log.
	Invite.InviterName = TEXT("Bob \u00e9");
	Invite.PartyMode = TEXT("2v2");
	Invite.ExpiresAtUnix = 1800000000;
	Invite.RemainingSeconds = 30;
	CallRemote<&ATarnPlayerController::ClientReceivePartyInvite>(PC, TEXT("ClientReceivePartyInvite"), Invite);
	// Refers to the other invite and is sent while InviteId is pending, before InviteId itself
	// expires in the next call.
	CallRemote<&ATarnPlayerController::ClientPartyInviteResult>(PC, TEXT("ClientPartyInviteResult"), OtherInviteId, false, FString(TEXT("declined")));
	CallRemote<&ATarnPlayerController::ClientPartyInviteExpired>(PC, TEXT("ClientPartyInviteExpired"), InviteId);

	FTarnPartySnapshot Snapshot;
	Snapshot.bValid = true;
	Snapshot.Party.PartyId = PartyId;
	Snapshot.Party.LeaderId = InviterId;
	Snapshot.Party.Mode = TEXT("2v2");
	Snapshot.Party.State = ETarnPartyState::Queued;
	Snapshot.Party.MaxMembers = 4;
	for (const TCHAR* Name : {TEXT("Bob"), TEXT("Alice")})
	{
		FTarnPartyMember Member;
		Member.DisplayName = Name;
		// Makes Bob ready and Alice not, so that the flags cannot be mixed up unnoticed.
		Member.bReady = Name[0] == u'B';
		Snapshot.Party.Members.Add(Member);
	}
	CallRemote<&ATarnPlayerController::ClientPartyUpdated>(PC, TEXT("ClientPartyUpdated"), PartyId, Snapshot);
	// Differs from the Queued state inside the snapshot, so the two messages can be told apart in
	// the log.
	CallRemote<&ATarnPlayerController::ClientPartyStateChanged>(PC, TEXT("ClientPartyStateChanged"), PartyId, ETarnPartyState::InMatch);
	CallRemote<&ATarnPlayerController::ClientPartyReadyChanged>(PC, TEXT("ClientPartyReadyChanged"), PartyId, InviterId, true);
	CallRemote<&ATarnPlayerController::ClientPartyReturned>(PC, TEXT("ClientPartyReturned"), PartyId, MatchId);
	CallRemote<&ATarnPlayerController::ClientPartyRematchStarted>(PC, TEXT("ClientPartyRematchStarted"), PartyId);
	// An up-to-date block comes back as an acknowledgement, so the name travels both ways.
	CallRemote<&ATarnPlayerController::ClientProfileBlockDef>(PC, TEXT("ClientProfileBlockDef"), FName(TEXT("Basic")), 7, 1, 0, 0);
	CallRemote<&ATarnPlayerController::ClientProfileBlockError>(PC, TEXT("ClientProfileBlockError"), FName(TEXT("MatchHistory")), 5001,
		FString(TEXT("block too large")));
	CallRemote<&ATarnPlayerController::ClientReceiveError>(PC, TEXT("ClientReceiveError"), 7002, FString(TEXT("party_full")));

	// Replicated and server-only fields change together; only the first kind may arrive.
	int32 Index = 0;
	// Goes through all player states and not just that of the caller, because a client also
	// receives those of the other players.
	for (AActor* Actor : PC->GetWorld()->GetAllActors())
	{
		ATarnPlayerState* S = Cast<ATarnPlayerState>(Actor);
		if (!S) continue;
		const bool bOwn = S == PC->PlayerState;
		// Index keeps the ids of other players distinct: (0xB, 0, 0, 0), then (0xB, 0, 0, 1) and
		// so on.
		S->TarnPlayerId = bOwn ? FGuid(0xA, 0, 0, 0) : FGuid(0xB, 0, 0, Index++);
		S->Elo = bOwn ? 1234 : 999;
		S->Seat = bOwn ? 3 : 1;
		S->FactionId = bOwn ? 1 : 0;
		if (bOwn)
		{
			// Six different numbers, so that two exchanged fields would show up in the
			// MatchStatsUpdated line.
			S->MatchStats.Placement = 1;
			S->MatchStats.Kills = 2;
			S->MatchStats.Assists = 3;
			S->MatchStats.Deaths = 4;
			S->MatchStats.Damage = 5;
			S->MatchStats.Score = 6;
		}
		S->PingMs = 4321;
		S->DesiredTeamId = 1;
		S->JoinRole = ETarnJoinRole::Spectator;
		S->TokenPlayerId = FGuid(5, 5, 5, 5);
		S->TokenInstanceId = FGuid(6, 6, 6, 6);
		S->bJoinTokenValid = true;
		S->JoinTokenRaw = TEXT("secret-token");
	}
	// The marker goes once the changes above are surely on their way.
	TWeakObjectPtr<ATarnPlayerController> Weak = PC;
	// The lambda holds a weak pointer because the player may leave within the 0.3 seconds. In that
	// case no marker is sent.
	FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([Weak](float) {
		if (ATarnPlayerController* Target = Weak.Get())
			UE::Net::CallRemote<&ATarnPlayerController::ClientPartyRematchStarted>(Target, TEXT("ClientPartyRematchStarted"), MarkerId);
		// Returning false removes the ticker, so the marker goes out once.
		return false;
	}), 0.3f);
}

// Finds out by polling what has changed since the last frame, and logs it. It returns true on
// every path, since false would end the polling for good.
bool ServerTick(float)
{
	UWorld* World = GEngine && GEngine->GetGameInstance() ? GEngine->GetGameInstance()->GetWorld() : nullptr;
	// main registers this function in client processes too, where it has to do nothing. There is
	// also no world to look at during some frames of the start.
	if (!World || World->GetNetMode() == NM_Client) return true;
	for (AActor* Actor : World->GetAllActors())
	{
		ATarnPlayerController* PC = Cast<ATarnPlayerController>(Actor);
		// A controller without a player state is passed over and looked at again in the next
		// frame.
		if (!PC || !PC->PlayerState) continue;
		FSeen& Seen = GSeen[PC];
		for (const auto& Pair : PC->RpcThrottle.RpcLastCallTimes)
		{
			const std::u16string Key(*Pair.Key);
			auto Found = Seen.Times.find(Key);
			// A key is news if it is unknown or has a different time. Exact comparison is right
			// here because the stored number is a copy and not the result of a calculation. As
			// only the latest time is kept, a key gives at most one line per frame.
			if (Found != Seen.Times.end() && Found->second == Pair.Value) continue;
			Seen.Times[Key] = Pair.Value;
			Record(FString::Printf(TEXT("server Throttle %s %s"), *NameOf(PC), *Pair.Key));
		}
		const ATarnPlayerState* S = PC->GetTarnPlayerState();
		if (S && S->bAllowBots != Seen.bAllowBots)
		{
			// Remembered before the answer is sent, so that each change is logged once.
			Seen.bAllowBots = S->bAllowBots;
			Record(FString::Printf(TEXT("server AllowBots %s %d"), *NameOf(PC), S->bAllowBots ? 1 : 0));
			if (!S->bAllowBots && !Seen.bAnswered)
			{
				Seen.bAnswered = true;
				AnswerListeningClient(PC);
			}
		}
	}
	return true;
}

// Client: the calls of each scenario, as (seconds after the controller is bound, call).
using FStep = std::pair<double, std::function<void(ATarnPlayerController*)>>;

// Turns a name into a list of timed calls. The list has to be in ascending order of time, because
// main stops at the first step that is not due yet. An empty or unknown name gives no steps, and
// the client then only records.
std::vector<FStep> Scenario(const FString& Name)
{
	using UE::Net::CallRemote;
	using PC = ATarnPlayerController;
	std::vector<FStep> Steps;
	// Turns bot fill off, which ServerTick notices as a change of bAllowBots and answers with
	// AnswerListeningClient.
	auto Listening = [](PC* C) { CallRemote<&PC::ServerSetAllowBots>(C, TEXT("ServerSetAllowBots"), false); };
	if (Name == TEXT("Order"))
	{
		// One call per throttle key, all in one frame; then the sign that the client listens.
		Steps.push_back({0.0, [](PC* C) {
			CallRemote<&PC::ServerEnqueueMatch>(C, TEXT("ServerEnqueueMatch"), FString(TEXT("1v1")));
			CallRemote<&PC::ServerCreateParty>(C, TEXT("ServerCreateParty"));
			CallRemote<&PC::ServerJoinParty>(C, TEXT("ServerJoinParty"), PartyId);
			CallRemote<&PC::ServerReportActivity>(C, TEXT("ServerReportActivity"));
			CallRemote<&PC::ServerProfileBlockAck>(C, TEXT("ServerProfileBlockAck"), FName(TEXT("Inventory")), 3);
			CallRemote<&PC::ServerSetPartyMode>(C, TEXT("ServerSetPartyMode"), FString(TEXT("2v2")));
			CallRemote<&PC::ServerInvitePartyMember>(C, TEXT("ServerInvitePartyMember"), InviterId);
			CallRemote<&PC::ServerSetReady>(C, TEXT("ServerSetReady"), true);
			CallRemote<&PC::ServerVoteSurrender>(C, TEXT("ServerVoteSurrender"), true);
			CallRemote<&PC::ServerSubmitJoinToken>(C, TEXT("ServerSubmitJoinToken"), FString(TEXT("token")), FString(TEXT("trace")));
			CallRemote<&PC::ServerRequestSpectate>(C, TEXT("ServerRequestSpectate"), FGuid());
			// Comes last, so the other calls have been sent before the one that sets off the
			// server's answer.
			CallRemote<&PC::ServerSetAllowBots>(C, TEXT("ServerSetAllowBots"), false);
		}});
	}
	else if (Name == TEXT("Throttle"))
	{
		Steps.push_back({0.0, [](PC* C) { CallRemote<&PC::ServerSetPartyReady>(C, TEXT("ServerSetPartyReady"), true); }});
		// Repeats the call 0.1 seconds after the first, and the next step does so 0.6 seconds
		// after it. The server's Throttle lines then show which of the repetitions were let
		// through.
		Steps.push_back({0.1, [](PC* C) { CallRemote<&PC::ServerSetPartyReady>(C, TEXT("ServerSetPartyReady"), false); }});
		Steps.push_back({0.6, [](PC* C) {
			CallRemote<&PC::ServerSetPartyReady>(C, TEXT("ServerSetPartyReady"), true);
			// Two different party calls in the same frame as the third ready call show under which
			// throttle keys they are counted.
			CallRemote<&PC::ServerSetPartyMode>(C, TEXT("ServerSetPartyMode"), FString(TEXT("2v2")));
			CallRemote<&PC::ServerSetPartyRanked>(C, TEXT("ServerSetPartyRanked"), true);
		}});
		// Listening starts after all throttled calls, so the server's answer does not mix with
		// them.
		Steps.push_back({0.7, Listening});
	}
	else if (Name == TEXT("Listen"))
	{
		Steps.push_back({0.0, Listening});
	}
	else if (Name == TEXT("Create"))
	{
		Steps.push_back({0.0, [](PC* C) { CallRemote<&PC::ServerCreateParty>(C, TEXT("ServerCreateParty")); }});
	}
	else if (Name == TEXT("Lead"))
	{
		// A party leader: create, invite -Partner= (who accepts and readies by the test switches),
		// set -PartyMode= and start.
		FString Partner, Mode;
		// Read while the list is being built and copied into the lambdas by value, as they run
		// long after this function has returned.
		FParse::Value(FCommandLine::Get(), TEXT("Partner="), Partner);
		FParse::Value(FCommandLine::Get(), TEXT("PartyMode="), Mode);
		Steps.push_back({0.0, [](PC* C) { CallRemote<&PC::ServerCreateParty>(C, TEXT("ServerCreateParty")); }});
		// The partner is found by player name among the replicated player states, so it has to be
		// connected by now. If nobody has that name, no invite is sent.
		Steps.push_back({0.6, [Partner](PC* C) {
			for (AActor* Actor : C->GetWorld()->GetAllActors())
				if (const ATarnPlayerState* S = Cast<ATarnPlayerState>(Actor); S && S->GetPlayerName() == Partner)
					CallRemote<&PC::ServerInvitePartyMember>(C, TEXT("ServerInvitePartyMember"), S->TarnPlayerId);
		}});
		// Leaves 2.4 seconds after the invite for the partner to accept and get ready.
		Steps.push_back({3.0, [Mode](PC* C) { CallRemote<&PC::ServerSetPartyMode>(C, TEXT("ServerSetPartyMode"), Mode); }});
		Steps.push_back({3.6, [](PC* C) { CallRemote<&PC::ServerStartPartyMatch>(C, TEXT("ServerStartPartyMatch")); }});
	}
	else if (Name == TEXT("Solo"))
	{
		// Queues alone for -QueueMode=, where "_" stands for a blank (the mode travels as one
		// string); with -QueueTwice once more, which the queue refuses.
		FString Mode;
		FParse::Value(FCommandLine::Get(), TEXT("QueueMode="), Mode);
		// FParse::Value ends an unquoted value at the first blank, so the blank has to be written
		// differently on the command line.
		Mode.ReplaceInline(TEXT("_"), TEXT(" "));
		Steps.push_back({0.0, [Mode](PC* C) { CallRemote<&PC::ServerEnqueueMatch>(C, TEXT("ServerEnqueueMatch"), Mode); }});
		if (FParse::Param(FCommandLine::Get(), TEXT("QueueTwice")))
			Steps.push_back({0.6, [Mode](PC* C) { CallRemote<&PC::ServerEnqueueMatch>(C, TEXT("ServerEnqueueMatch"), Mode); }});
	}
	return Steps;
}

// Returns null on a server and on a client that is still connecting. It also waits for BeginPlay,
// so the recorder is bound to a controller that is already running.
ATarnPlayerController* FindLocalController()
{
	UGameInstance* GI = GEngine ? GEngine->GetGameInstance() : nullptr;
	UWorld* World = GI ? GI->GetWorld() : nullptr;
	if (!World || World->GetNetMode() != NM_Client) return nullptr;
	ATarnPlayerController* PC = Cast<ATarnPlayerController>(GI->GetFirstLocalPlayerController(World));
	return PC && PC->HasActorBegunPlay() ? PC : nullptr;
}
}

int main(int argc, char** argv)
{
	FEngineLoop EngineLoop;
	FString LogPath;
	for (int i = 1; i < argc; ++i)
	{
		// Read straight from argv because the engine's command line is not set up before PreInit,
		// and the log should be open by then.
		const FString Arg = FString::FromUTF8(argv[i]);
		// 8 is the length of "-NetLog=".
		if (Arg.StartsWith(TEXT("-NetLog="))) LogPath = Arg.Mid(8);
	}
	// Appends, so lines already in the file are kept.
	if (!LogPath.IsEmpty()) GNetLog = std::fopen(TCHAR_TO_UTF8(*LogPath), "a");
	if (int32 Code = EngineLoop.PreInit(argc, argv)) return Code;
	FApp::SetProjectName(TEXT("Marrowvale"));
	if (int32 Code = EngineLoop.Init()) return Code;

	FString ScenarioName;
	// Possible only now that PreInit has filled the command line. Without the switch the name
	// stays empty and there are no steps.
	FParse::Value(FCommandLine::Get(), TEXT("Scenario="), ScenarioName);
	std::vector<FStep> Steps = Scenario(ScenarioName);
	size_t Next = 0;
	double BoundAt = -1.0;
	UTarnNetTestRecorder* Recorder = nullptr;
	// A delay of 0 runs ServerTick in every frame.
	FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateStatic(&ServerTick), 0.0f);
	while (EngineLoop.ShouldContinue())
	{
		EngineLoop.Tick();
		if (!Recorder)
		{
			if (ATarnPlayerController* PC = FindLocalController())
			{
				Recorder = NewObject<UTarnNetTestRecorder>();
				// Only a local variable points to the recorder, which the garbage collector does
				// not see. Without the root it could be collected and the events would go
				// unrecorded.
				Recorder->AddToRoot();
				Recorder->Bind(PC);
				// The times of the steps count from here, so a slow start or connection does not
				// shift them against each other.
				BoundAt = FPlatformTime::Seconds();
				Record(TEXT("client Bound ") + NameOf(PC));
			}
		}
		// Becomes null again once the controller is gone, and the remaining steps are then not
		// run. Otherwise all steps that are due run in the same frame, in order.
		ATarnPlayerController* PC = Recorder ? Recorder->Controller.Get() : nullptr;
		while (PC && Next < Steps.size() && FPlatformTime::Seconds() - BoundAt >= Steps[Next].first) Steps[Next++].second(PC);
	}
	// The log is closed after Exit, so that lines recorded during shutdown still reach the file.
	EngineLoop.Exit();
	if (GNetLog) std::fclose(GNetLog);
	return EngineLoop.GetExitCode();
}
