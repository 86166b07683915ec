// What a player controller arms when it begins play: the client's configuration and the
// switches that script a client for automated runs, and the join-token submission after a travel.
#include "TarnPlayerController.h"

#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TarnClientSubsystem.h"
#include "TarnEventLog.h"

#include <atomic>

namespace
{
// These switches arm once per process, so the lobby automation does not repeat after the
// client comes back from a room.
std::atomic<bool> GAutoAssignArmed{false};
std::atomic<bool> GAutoMatchArmed{false};
std::atomic<bool> GRpcSpamArmed{false};

constexpr int32 RpcSpamCalls = 25;

// The mode of the automated calls, read again whenever a timer fires.
FString ClientMode()
{
	FString Mode;
	FParse::Value(FCommandLine::Get(), TEXT("TarnNetMode="), Mode);
	return Mode.IsEmpty() ? FString(TEXT("1v1")) : Mode;
}

bool ArmOnce(std::atomic<bool>& Flag) { return !Flag.exchange(true); }
}

void ATarnPlayerController::BeginPlay()
{
	Super::BeginPlay();
	UWorld* World = GetWorld();
	if (!World) return;
	FTimerManager& Timers = World->GetTimerManager();
	const TCHAR* const Cmd = FCommandLine::Get();
	const bool bClient = GetNetMode() == NM_Client;
	const bool bLocalClient = bClient && IsLocalController();
	const TWeakObjectPtr<ATarnPlayerController> WeakThis(this);

	if (bClient)
	{
		int32 GuestSlot = 0;
		FParse::Value(Cmd, TEXT("TarnNetGuestSlot="), GuestSlot);
		TarnLogEvent(TEXT("Client"), FString::Printf(TEXT("[%s] event=%s mode=%s guestSlot=%d"), TEXT("Client"), TEXT("Config"), *ClientMode(), GuestSlot));
		int32 AllowBots = 0;
		if (FParse::Value(Cmd, TEXT("TarnNetAllowBots="), AllowBots))
		{
			const bool bAllow = AllowBots != 0;
			Timers.SetTimer(AllowBotsTimer, [WeakThis, bAllow]() {
				if (ATarnPlayerController* Self = WeakThis.Get())
					UE::Net::CallRemote<&ATarnPlayerController::ServerSetAllowBots>(Self, TEXT("ServerSetAllowBots"), bAllow);
			}, 2.5f, false);
		}
		if (UTarnClientSubsystem* Client = UTarnClientSubsystem::Get(this)) Client->OnControllerBeginPlay(this);
	}

	if (bLocalClient && FParse::Param(Cmd, TEXT("TarnNetAutoAssign")) && ArmOnce(GAutoAssignArmed))
	{
		TarnLogEvent(TEXT("Assign"), FString::Printf(TEXT("[%s] event=%s delay=8s"), TEXT("Assign"), TEXT("AutoRequestArmed")));
		Timers.SetTimer(AutoAssignTimer, [WeakThis]() {
			if (ATarnPlayerController* Self = WeakThis.Get())
				UE::Net::CallRemote<&ATarnPlayerController::ServerRequestAssignment>(Self, TEXT("ServerRequestAssignment"), ClientMode());
		}, 8.0f, false);
	}
	if (bLocalClient && FParse::Param(Cmd, TEXT("TarnNetAutoReady")))
	{
		Timers.SetTimer(AutoReadyTimer, [WeakThis]() {
			if (ATarnPlayerController* Self = WeakThis.Get()) UE::Net::CallRemote<&ATarnPlayerController::ServerSetReady>(Self, TEXT("ServerSetReady"), true);
		}, 2.0f, false);
	}
	int32 PartySize = 0;
	if (FParse::Value(Cmd, TEXT("TarnNetAutoParty="), PartySize) && PartySize > 0)
	{
		TarnLogEvent(TEXT("Match"), FString::Printf(TEXT("[%s] event=%s size=%d"), TEXT("Match"), TEXT("AutoPartyArmed"), PartySize));
		Timers.SetTimer(AutoPartyTimer, [WeakThis, PartySize]() {
			if (ATarnPlayerController* Self = WeakThis.Get())
				UE::Net::CallRemote<&ATarnPlayerController::ServerAutoParty>(Self, TEXT("ServerAutoParty"), PartySize, ClientMode());
		}, 8.0f, false);
	}
	if (bLocalClient && FParse::Param(Cmd, TEXT("TarnNetAutoMatch")) && ArmOnce(GAutoMatchArmed))
	{
		TarnLogEvent(TEXT("Match"), FString::Printf(TEXT("[%s] event=%s delay=8s"), TEXT("Match"), TEXT("AutoMatchArmed")));
		Timers.SetTimer(AutoMatchTimer, [WeakThis]() {
			if (ATarnPlayerController* Self = WeakThis.Get())
				UE::Net::CallRemote<&ATarnPlayerController::ServerEnqueueMatch>(Self, TEXT("ServerEnqueueMatch"), ClientMode());
		}, 8.0f, false);
	}
	if (bLocalClient && FParse::Param(Cmd, TEXT("TarnNetTestRpcSpam")) && ArmOnce(GRpcSpamArmed))
	{
		TarnLogEvent(TEXT("Client"), FString::Printf(TEXT("[%s] event=%s interval=0.1s count=%d"), TEXT("Client"), TEXT("RpcSpamArmed"), RpcSpamCalls));
		Timers.SetTimer(RpcSpamTimer, [WeakThis]() {
			if (ATarnPlayerController* Self = WeakThis.Get()) Self->RpcSpamTick();
		}, 0.1f, true);
	}

	const UTarnClientSubsystem* Client = UTarnClientSubsystem::Get(this);
	if (bLocalClient && Client && !Client->PendingJoinToken.IsEmpty())
	{
		Timers.SetTimer(JoinTokenSubmitTimer, [WeakThis]() {
			if (ATarnPlayerController* Self = WeakThis.Get()) Self->SubmitPendingJoinToken();
		}, 1.0f, true);
		TarnLogEvent(TEXT("Room"), FString::Printf(TEXT("[%s] event=%s retry=1s"), TEXT("Room"), TEXT("JoinTokenSubmitArmed")));
	}
}

void ATarnPlayerController::RpcSpamTick()
{
	++RpcSpamCount;
	UE::Net::CallRemote<&ATarnPlayerController::ServerSetAllowBots>(this, TEXT("ServerSetAllowBots"), true);
	if (RpcSpamCount < RpcSpamCalls) return;
	if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(RpcSpamTimer);
	TarnLogEvent(TEXT("Client"), FString::Printf(TEXT("[%s] event=%s count=%d"), TEXT("Client"), TEXT("RpcSpamDone"), RpcSpamCount));
}
