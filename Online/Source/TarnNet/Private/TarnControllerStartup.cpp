// What a player controller arms when it begins play: the client's configuration and the
// switches that script a client for automated runs, and the join-token submission after a travel.
#include "TarnPlayerController.h"

#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "HAL/PlatformTime.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TarnClientSubsystem.h"
#include "TarnDeviceFingerprintLibrary.h"
#include "TarnEventLog.h"
#include "TarnIdentitySubsystem.h"
#include "TarnJoinToken.h"
#include "TarnNetSettings.h"
#include "TarnPlayerState.h"
#include "TarnUnixTime.h"

#include <atomic>

namespace
{
// These switches arm once per process, so the lobby automation does not repeat after the
// client comes back from a room.
std::atomic<bool> GAutoAssignArmed{false};
std::atomic<bool> GAutoMatchArmed{false};
std::atomic<bool> GRpcSpamArmed{false};
std::atomic<bool> GAutoSpectateArmed{false};
std::atomic<bool> GAutoLateJoinArmed{false};
std::atomic<bool> GAutoReconnectArmed{false};

constexpr int32 RpcSpamCalls = 25;

// The mode of the automated calls, read again whenever a timer fires.
FString ClientMode()
{
	FString Mode;
	FParse::Value(FCommandLine::Get(), TEXT("TarnNetMode="), Mode);
	return Mode.IsEmpty() ? FString(TEXT("1v1")) : Mode;
}

bool ArmOnce(std::atomic<bool>& Flag) { return !Flag.exchange(true); }

using FControllerCall = void (*)(ATarnPlayerController&);

// A one-shot timer of the controller that makes one call, kept among its party test timers.
void ArmPartyTest(ATarnPlayerController& Controller, float Delay, FControllerCall Call)
{
	UWorld* World = Controller.GetWorld();
	if (!World) return;
	const TWeakObjectPtr<ATarnPlayerController> WeakThis(&Controller);
	World->GetTimerManager().SetTimer(Controller.PartyTestTimers.AddDefaulted_GetRef(), [WeakThis, Call]() {
		if (ATarnPlayerController* Self = WeakThis.Get()) Call(*Self);
	}, Delay, false);
}

// A GUID option of the command line, or none when it is absent or no GUID.
bool GuidOption(const TCHAR* Cmd, const TCHAR* Name, FGuid& Out)
{
	FString Text;
	return FParse::Value(Cmd, Name, Text) && FGuid::Parse(Text, Out);
}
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
		// A login on the server registers the machine the player sits at: this one.
		if (bLocalClient)
			UE::Net::CallRemote<&ATarnPlayerController::ServerReportDeviceEvidence>(this, TEXT("ServerReportDeviceEvidence"), UTarnDeviceFingerprintLibrary::GenerateEvidence());
		Timers.SetTimer(GuestIdTimer, [WeakThis]() {
			ATarnPlayerController* Self = WeakThis.Get();
			const UTarnNetSettings* Settings = UTarnNetSettings::Get();
			if (!Self || !Settings || !Settings->bPersistGuestIdentity) return;
			UE::Net::CallRemote<&ATarnPlayerController::ServerSetGuestId>(Self, TEXT("ServerSetGuestId"), TarnGetOrCreateGuestPlayerId());
			Self->RequestBasicProfile();
		}, 22.0f, false);
		if (FParse::Param(Cmd, TEXT("TarnNetProfileRequestTest")))
		{
			Timers.SetTimer(ProfileTestTimer, [WeakThis]() {
				if (ATarnPlayerController* Self = WeakThis.Get())
					UE::Net::CallRemote<&ATarnPlayerController::ServerRequestProfileBlock>(Self, TEXT("ServerRequestProfileBlock"), FName(TEXT("Test")), 0);
			}, 5.0f, false);
		}
		FString Block;
		if (FParse::Value(Cmd, TEXT("TarnNetProfileRequestBlock="), Block) && !Block.IsEmpty())
		{
			const FName BlockId(*Block);
			Timers.SetTimer(ProfileBlockTestTimer, [WeakThis, BlockId]() {
				if (ATarnPlayerController* Self = WeakThis.Get())
					UE::Net::CallRemote<&ATarnPlayerController::ServerRequestProfileBlock>(Self, TEXT("ServerRequestProfileBlock"), BlockId, 0);
			}, 22.0f, false);
		}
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
	// The retry loops ask every 3 s until the matching assignment arrives; a refusal is only
	// in the lobby's log.
	struct FRetryLoop
	{
		const TCHAR* Switch;
		std::atomic<bool>* Armed;
		bool ATarnPlayerController::* Pending;
		FTimerHandle ATarnPlayerController::* Timer;
		const TCHAR* Event;
		FControllerCall Ask;
	};
	const FRetryLoop Loops[] = {
		{TEXT("TarnNetAutoSpectate"), &GAutoSpectateArmed, &ATarnPlayerController::bSpectatePending, &ATarnPlayerController::SpectateRetryTimer, TEXT("SpectateArmed"),
			[](ATarnPlayerController& C) { UE::Net::CallRemote<&ATarnPlayerController::ServerRequestSpectate>(&C, TEXT("ServerRequestSpectate"), FGuid()); }},
		{TEXT("TarnNetAutoLateJoin"), &GAutoLateJoinArmed, &ATarnPlayerController::bLateJoinPending, &ATarnPlayerController::LateJoinRetryTimer, TEXT("LateJoinArmed"),
			[](ATarnPlayerController& C) { UE::Net::CallRemote<&ATarnPlayerController::ServerRequestLateJoin>(&C, TEXT("ServerRequestLateJoin"), FGuid()); }},
		{TEXT("TarnNetAutoReconnect"), &GAutoReconnectArmed, &ATarnPlayerController::bReconnectPending, &ATarnPlayerController::ReconnectRetryTimer, TEXT("ReconnectArmed"),
			[](ATarnPlayerController& C) { UE::Net::CallRemote<&ATarnPlayerController::ServerReconnect>(&C, TEXT("ServerReconnect")); }},
	};
	for (const FRetryLoop& Loop : Loops)
	{
		if (!bLocalClient || !FParse::Param(Cmd, Loop.Switch) || !ArmOnce(*Loop.Armed)) continue;
		this->*Loop.Pending = true;
		TarnLogEvent(TEXT("Client"), FString::Printf(TEXT("[%s] event=%s retry=3s"), TEXT("Client"), Loop.Event));
		const FRetryLoop Copy = Loop;
		Timers.SetTimer(this->*Loop.Timer, [WeakThis, Copy]() {
			ATarnPlayerController* Self = WeakThis.Get();
			if (!Self) return;
			if (!(Self->*Copy.Pending))
			{
				if (UWorld* SelfWorld = Self->GetWorld()) SelfWorld->GetTimerManager().ClearTimer(Self->*Copy.Timer);
				return;
			}
			Copy.Ask(*Self);
		}, 3.0f, true);
	}
	if (bLocalClient && FParse::Param(Cmd, TEXT("TarnNetTestRpcSpam")) && ArmOnce(GRpcSpamArmed))
	{
		TarnLogEvent(TEXT("Client"), FString::Printf(TEXT("[%s] event=%s interval=0.1s count=%d"), TEXT("Client"), TEXT("RpcSpamArmed"), RpcSpamCalls));
		Timers.SetTimer(RpcSpamTimer, [WeakThis]() {
			if (ATarnPlayerController* Self = WeakThis.Get()) Self->RpcSpamTick();
		}, 0.1f, true);
	}

	if (bLocalClient) ArmPartyTests();
	if (bLocalClient && FParse::Param(Cmd, TEXT("TarnNetTestPrintHistory")))
	{
		// One shot; nothing calls it off.
		FTimerHandle Unkept;
		Timers.SetTimer(Unkept, [WeakThis]() {
			if (ATarnPlayerController* Self = WeakThis.Get()) Self->LogMatchHistoryQuery();
		}, 8.0f, false);
	}

	const UTarnClientSubsystem* Client = UTarnClientSubsystem::Get(this);
	if (bLocalClient && Client && !Client->PendingJoinToken.IsEmpty())
	{
		Timers.SetTimer(JoinTokenSubmitTimer, [WeakThis]() {
			if (ATarnPlayerController* Self = WeakThis.Get()) Self->SubmitPendingJoinToken();
		}, 1.0f, true);
		TarnLogEvent(TEXT("Room"), FString::Printf(TEXT("[%s] event=%s retry=1s"), TEXT("Room"), TEXT("JoinTokenSubmitArmed")));
	}

	Timers.SetTimer(PingTimer, [WeakThis]() {
		if (ATarnPlayerController* Self = WeakThis.Get()) Self->SamplePing();
	}, 1.0f, true);

	float DirectAfter = 0.f;
	if (bLocalClient && FParse::Value(Cmd, TEXT("TarnNetTestDirectAfter="), DirectAfter) && DirectAfter > 0.f)
	{
		Timers.SetTimer(DirectJoinTimer, [WeakThis]() {
			if (ATarnPlayerController* Self = WeakThis.Get()) Self->RunDirectJoinTest();
		}, DirectAfter, false);
		TarnLogEvent(TEXT("Test"), FString::Printf(TEXT("[%s] event=%s after=%.0fs"), TEXT("Test"), TEXT("DirectJoinArmed"), static_cast<double>(DirectAfter)));
	}
}

void ATarnPlayerController::ArmPartyTests()
{
	const TCHAR* const Cmd = FCommandLine::Get();
	if (FParse::Param(Cmd, TEXT("TarnNetTestPartyCreate")))
		ArmPartyTest(*this, 40.0f, [](ATarnPlayerController& C) { UE::Net::CallRemote<&ATarnPlayerController::ServerCreateParty>(&C, TEXT("ServerCreateParty")); });
	FGuid Id;
	if (GuidOption(Cmd, TEXT("TarnNetTestPartyJoin="), Id))
	{
		ArmPartyTest(*this, 42.0f, [](ATarnPlayerController& C) {
			FGuid Party;
			if (GuidOption(FCommandLine::Get(), TEXT("TarnNetTestPartyJoin="), Party))
				UE::Net::CallRemote<&ATarnPlayerController::ServerJoinParty>(&C, TEXT("ServerJoinParty"), Party);
		});
	}
	if (FParse::Param(Cmd, TEXT("TarnNetTestPartyLeave")))
	{
		float After = 12.0f;
		FParse::Value(Cmd, TEXT("TarnNetTestPartyLeaveAfter="), After);
		ArmPartyTest(*this, FMath::Max(After, 1.0f), [](ATarnPlayerController& C) { UE::Net::CallRemote<&ATarnPlayerController::ServerLeaveParty>(&C, TEXT("ServerLeaveParty")); });
	}
	struct FInvite
	{
		const TCHAR* Option;
		float Delay;
	};
	for (const FInvite& Invite : {FInvite{TEXT("TarnNetTestPartyInvite="), 48.0f}, FInvite{TEXT("TarnNetTestPartyInvite2="), 50.0f}})
	{
		if (!GuidOption(Cmd, Invite.Option, Id)) continue;
		UWorld* World = GetWorld();
		if (!World) continue;
		const TWeakObjectPtr<ATarnPlayerController> WeakThis(this);
		const FGuid Player = Id;
		World->GetTimerManager().SetTimer(PartyTestTimers.AddDefaulted_GetRef(), [WeakThis, Player]() {
			if (ATarnPlayerController* Self = WeakThis.Get())
				UE::Net::CallRemote<&ATarnPlayerController::ServerInvitePartyMember>(Self, TEXT("ServerInvitePartyMember"), Player);
		}, Invite.Delay, false);
	}
	if (FParse::Param(Cmd, TEXT("TarnNetTestPartyReady")))
		ArmPartyTest(*this, 8.0f, [](ATarnPlayerController& C) { UE::Net::CallRemote<&ATarnPlayerController::ServerSetPartyReady>(&C, TEXT("ServerSetPartyReady"), true); });
	float Seconds = 0.f;
	if (FParse::Value(Cmd, TEXT("TarnNetTestPartyStartAfter="), Seconds))
		ArmPartyTest(*this, FMath::Max(Seconds, 1.0f), [](ATarnPlayerController& C) {
			UE::Net::CallRemote<&ATarnPlayerController::ServerStartPartyMatch>(&C, TEXT("ServerStartPartyMatch"));
		});
	FString Mode;
	if (FParse::Value(Cmd, TEXT("TarnNetTestPartyMode="), Mode))
	{
		ArmPartyTest(*this, 45.0f, [](ATarnPlayerController& C) {
			FString Value;
			FParse::Value(FCommandLine::Get(), TEXT("TarnNetTestPartyMode="), Value);
			UE::Net::CallRemote<&ATarnPlayerController::ServerSetPartyMode>(&C, TEXT("ServerSetPartyMode"), Value);
		});
	}
	if (FParse::Value(Cmd, TEXT("TarnNetTestPartyRematchAfter="), Seconds))
		ArmPartyTest(*this, FMath::Max(Seconds, 1.0f), [](ATarnPlayerController& C) { UE::Net::CallRemote<&ATarnPlayerController::ServerPartyRematch>(&C, TEXT("ServerPartyRematch")); });
	if (FParse::Param(Cmd, TEXT("TarnNetTestPartyCycle")))
		ArmPartyTest(*this, 20.0f, [](ATarnPlayerController& C) {
			UE::Net::CallRemote<&ATarnPlayerController::ServerTestPartyMatchCycle>(&C, TEXT("ServerTestPartyMatchCycle"));
		});
}

void ATarnPlayerController::SamplePing()
{
	ATarnPlayerState* State = GetTarnPlayerState();
	if (!State) return;
	const float Exact = State->GetPingInMilliseconds();
	const float Estimate = Exact > 0.f ? Exact : 4.0f * static_cast<float>(State->GetCompressedPing());
	const int32 Ping = static_cast<int32>(FMath::Max(Estimate, 0.f));
	if (Ping != State->PingMs)
	{
		State->PingMs = Ping;
		OnPingUpdated.Broadcast(State->TarnPlayerId, Ping);
	}
	const double Now = FPlatformTime::Seconds();
	if (LastPingLogTime > 0.0 && Now - LastPingLogTime < 5.0) return;
	LastPingLogTime = Now;
	TarnLogEvent(TEXT("Ping"), FString::Printf(TEXT("[%s] event=%s player=%s ping=%d netmode=%d"), TEXT("Ping"), TEXT("PingSample"),
		*State->TarnPlayerId.ToString(EGuidFormats::Digits), State->PingMs, static_cast<int32>(GetNetMode())));
}

int32 ATarnPlayerController::GetPingMs() const
{
	const ATarnPlayerState* State = GetTarnPlayerState();
	return State ? State->PingMs : 0;
}

int32 ATarnPlayerController::GetPlayerPing(FGuid PlayerId) const
{
	const UWorld* World = GetWorld();
	const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
	if (!GameState) return 0;
	for (const APlayerState* Entry : GameState->PlayerArray)
		if (const ATarnPlayerState* State = Cast<ATarnPlayerState>(Entry); State && State->TarnPlayerId == PlayerId) return State->PingMs;
	return 0;
}

FString ATarnPlayerController::GetBuildInfo() const
{
	return FString::Printf(TEXT("build=%s engine=%s api=%d"), *FApp::GetBuildVersion(), *FEngineVersion::Current().ToString(), 1);
}

void ATarnPlayerController::RunDirectJoinTest()
{
	const TCHAR* const Cmd = FCommandLine::Get();
	FString Room, InstanceText, PlayerText;
	FGuid Instance, Player;
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!FParse::Value(Cmd, TEXT("TarnNetTestDirectRoom="), Room) || !FParse::Value(Cmd, TEXT("TarnNetTestTokenInstance="), InstanceText) ||
		!FParse::Value(Cmd, TEXT("TarnNetTestTokenPlayer="), PlayerText) || !FGuid::Parse(InstanceText, Instance) || !FGuid::Parse(PlayerText, Player) || !Settings)
		return;
	int32 Role = 0;
	int32 Team = 0;
	FParse::Value(Cmd, TEXT("TarnNetTestTokenRole="), Role);
	FParse::Value(Cmd, TEXT("TarnNetTestTokenTeam="), Team);
	const FString Token =
		TarnBuildJoinToken(Settings->JoinTokenSecret, Instance, Player, static_cast<uint8>(Role & 0xFF), Team, TarnNowUnixSeconds() + 300);
	const FString Trace = FGuid::NewGuid().ToString(EGuidFormats::Digits);
	// The token goes in by late submission once the room is reached, like an assigned one.
	if (UTarnClientSubsystem* Client = UTarnClientSubsystem::Get(this))
	{
		Client->PendingJoinToken = Token;
		Client->PendingTrace = Trace;
	}
	TarnLogEvent(TEXT("Test"), FString::Printf(TEXT("[%s] event=%s room=%s instance=%s player=%s role=%d team=%d"), TEXT("Test"), TEXT("DirectJoinTravel"), *Room, *InstanceText,
		*PlayerText, Role, Team));
	ClientTravel(FString::Printf(TEXT("%s?TarnMeta=%s"), *Room, *Trace), TRAVEL_Absolute, false);
}

void ATarnPlayerController::RpcSpamTick()
{
	++RpcSpamCount;
	UE::Net::CallRemote<&ATarnPlayerController::ServerSetAllowBots>(this, TEXT("ServerSetAllowBots"), true);
	if (RpcSpamCount < RpcSpamCalls) return;
	if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(RpcSpamTimer);
	TarnLogEvent(TEXT("Client"), FString::Printf(TEXT("[%s] event=%s count=%d"), TEXT("Client"), TEXT("RpcSpamDone"), RpcSpamCount));
}
