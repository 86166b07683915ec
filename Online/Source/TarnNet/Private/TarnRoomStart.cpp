// Which role a server process plays, read from its command line: a room (started by a lobby with
// a health port) or a lobby.
#include "TarnControlFrame.h"
#include "TarnCoreTicker.h"
#include "TarnWorldReady.h"
#include "TarnEventLog.h"
#include "TarnNetSettings.h"
#include "TarnRoomSpawner.h"
#include "TarnRoomSubsystem.h"
#include "TarnSessionSubsystem.h"

#include "Engine/GameInstance.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformTime.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"

#include <cstdlib>

namespace
{
// Compared with the number the lobby sends. Raising this one alone would make each room started by
// SpawnInstance exit with ApiMismatch.
constexpr int32 RoomApiVersionRoomStart = 1;
// Only reported in the BuildInfo line; StartRoom compares nothing with it.
constexpr int32 RoomProtocolVersion = 1;

void LogCategory(const TCHAR* Category, const FString& Line) { TarnLogEvent(Category, Line); }

}

void UTarnRoomSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	int32 Port = 0;
	// Only a process a lobby started as a room carries a health port.
	if (FParse::Value(FCommandLine::Get(), TEXT("TarnHealthPort="), Port) && Port > 0)
	{
		// Starting is put off until a world is ready, because StartRoom needs one for its net
		// mode, timers and URL.
		StartWhenWorldReady(*this, &UTarnRoomSubsystem::StartRoom);
	}
}

// Turns the command line into the room's state in a fixed order: version check, sizes, token,
// health listener, and only then the login hooks and the greeting to the lobby. An early return
// leaves the later stages undone.
void UTarnRoomSubsystem::StartRoom(UWorld* InWorld)
{
	const TCHAR* CommandLine = FCommandLine::Get();
	UWorld* World = InWorld ? InWorld : GetWorld();
	int32 Port = 0;
	// The port is parsed again because its value is needed here, and the net mode can be judged
	// only now that a world exists.
	if (!World || World->GetNetMode() == NM_Client || !FParse::Value(CommandLine, TEXT("TarnHealthPort="), Port) || Port <= 0)
	{
		return;
	}
	const TCHAR* Room = TEXT("Room");
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	RoomStartTime = FPlatformTime::Seconds();
	// Counts the start as a contact, so the time since the lobby was last heard begins at zero.
	LastLobbyContactTime = RoomStartTime;
	// The timer callbacks below capture this weak pointer, so one that fires after the subsystem
	// is gone does nothing.
	const TWeakObjectPtr<UTarnRoomSubsystem> WeakThis(this);

	float TestTurnSeconds = 0.f;
	if (FParse::Value(CommandLine, TEXT("TarnNetTestTurnTimer="), TestTurnSeconds) && TestTurnSeconds > 0.f)
	{
		World->GetTimerManager().SetTimer(
			TestTurnTimer,
			[WeakThis, TestTurnSeconds]() {
				if (UTarnRoomSubsystem* Self = WeakThis.Get())
				{
					Self->StartTurnTimer(TestTurnSeconds, 1);
				}
			},
			2.f, false);
	}
	if (FParse::Param(CommandLine, TEXT("TarnNetTestSpectatorDelay")))
	{
		World->GetTimerManager().SetTimer(
			TestSpectatorDelayTimer,
			[WeakThis]() {
				if (UTarnRoomSubsystem* Self = WeakThis.Get())
				{
					Self->StartSpectatorDelay(FGuid(0x11111111, 0x22222222, 0x33333333, 0x44444444));
				}
			},
			3.f, false);
	}

	float LobbyLostAfter = 0.f;
	if (FParse::Value(CommandLine, TEXT("TarnNetTestLobbyLostAfter="), LobbyLostAfter) && LobbyLostAfter > 0.f)
	{
		bLobbyLostTestArmed = true;
		// Turned from a delay into a point on the FPlatformTime clock: a start at 100 s with a
		// delay of 20 gives 120.
		LobbyLostTestTime = RoomStartTime + LobbyLostAfter;
		LogCategory(Room, FString::Printf(TEXT("[%s] event=%s after=%.0fs"), Room, TEXT("LobbyLostTestArmed"), LobbyLostAfter));
	}
	int32 LobbyApi = 0;
	// A command line without the version passes, so a room started by hand needs no such option. A
	// lobby that sends 2 to a room with version 1 is turned down.
	if (FParse::Value(CommandLine, TEXT("TarnApiVersion="), LobbyApi) && LobbyApi != RoomApiVersionRoomStart)
	{
		LogCategory(Room, FString::Printf(TEXT("[%s] event=%s lobby=%d room=%d"), Room, TEXT("ApiMismatch"), LobbyApi, RoomApiVersionRoomStart));
		// The false asks for an orderly exit, which does not end the process on the spot. The
		// return below is therefore needed to keep this room from opening its listener.
		FPlatformMisc::RequestExit(false, TEXT("TarnApiMismatch"));
		return;
	}

	int32 MaxPlayers = 0;
	// Falls back in steps: a missing or non-positive value gives way to the setting, at least 1,
	// and without settings to 2.
	if (!FParse::Value(CommandLine, TEXT("TarnMaxPlayers="), MaxPlayers) || MaxPlayers < 1)
	{
		MaxPlayers = Settings ? FMath::Max(Settings->RoomMaxPlayers, 1) : 2;
	}
	int32 TeamCount = 2;
	FParse::Value(CommandLine, TEXT("TarnTeamCount="), TeamCount);
	// At least two teams, and no more than there are seats. The inner Max keeps the upper bound
	// from dropping below 2 in a one-seat room.
	TeamCount = FMath::Clamp(TeamCount, 2, FMath::Max(MaxPlayers, 2));
	int32 BotFill = 0;
	FParse::Value(CommandLine, TEXT("TarnBotFill="), BotFill);
	BotFill = FMath::Clamp(BotFill, 0, MaxPlayers);
	RoomMaxPlayers = MaxPlayers;
	RoomTeamCount = TeamCount;
	// Whole-number division rounds down: 8 players in 3 teams gives a size of 2. One player in two
	// teams would give 0, which Max lifts to 1.
	RoomTeamSize = FMath::Max(MaxPlayers / TeamCount, 1);
	RoomBotFill = BotFill;
	FString MatchText;
	FGuid ParsedMatch;
	// Text that is absent or not a GUID leaves MatchId as it was.
	if (FParse::Value(CommandLine, TEXT("TarnMatchId="), MatchText) && FGuid::Parse(MatchText, ParsedMatch))
	{
		MatchId = ParsedMatch;
	}
	if (BotFill > 0)
	{
		LogCategory(Room, FString::Printf(TEXT("[%s] event=%s bots=%d max=%d"), Room, TEXT("BotFillArmed"), BotFill, MaxPlayers));
	}

	// A room the lobby starts finds the token in its environment, out of other users' sight; a
	// room started by hand may be given it on the command line. Both are read before the listener
	// starts: its connection thread checks every control message against them.
	if (!FParse::Value(CommandLine, TEXT("TarnControlToken="), RoomControlToken))
	{
		if (const char* Token = getenv(TarnControlTokenEnvironmentVariable)) RoomControlToken = FString::FromUTF8(Token);
	}
	FParse::Value(CommandLine, TEXT("TarnNetTestDropControlAck="), ControlAcksToDrop);

	// Must be set before the next call, which takes no port argument.
	HealthPort = Port;
	// If the listener cannot start, the room stays without login hooks, HELLO and ticker, so it
	// never announces itself to the lobby from here.
	if (!StartHealthListener())
	{
		LogCategory(Room, FString::Printf(TEXT("[%s] event=%s port=%d"), Room, TEXT("HealthBindFailed"), Port));
		return;
	}
	PostLoginHandle = FGameModeEvents::GameModePostLoginEvent.AddUObject(this, &UTarnRoomSubsystem::HandlePlayerArrived);
	LogoutHandle = FGameModeEvents::GameModeLogoutEvent.AddUObject(this, &UTarnRoomSubsystem::HandlePlayerLogout);
	LogCategory(Room, FString::Printf(TEXT("[%s] event=%s port=%d"), Room, TEXT("HealthServerReady"), HealthPort));
	LogCategory(Room, FString::Printf(TEXT("[%s] event=%s build=%s api=%d protocol=%d"), Room, TEXT("BuildInfo"), *FApp::GetBuildVersion(),
		RoomApiVersionRoomStart, RoomProtocolVersion));

	FParse::Value(CommandLine, TEXT("TarnInstanceId="), InstanceId);
	FParse::Value(CommandLine, TEXT("TarnLobbyControl="), LobbyControlAddress);
	// Both values are needed to push: the id says who is speaking and the address says where to. A
	// room without them still runs its health listener but sends no HELLO and starts no ticker.
	bPushEnabled = !InstanceId.IsEmpty() && !LobbyControlAddress.IsEmpty();
	LogCategory(Room, FString::Printf(TEXT("[%s] event=%s timeout=%.0fs"), Room, TEXT("LobbyLostArmed"),
		Settings ? Settings->LobbyLostTimeoutSeconds : 0.f));

	if (bPushEnabled)
	{
		// This is the option SpawnInstance appends to the map as ?TarnMode=. Without it the mode
		// is taken as 1v1.
		RoomMode = World->URL.GetOption(TEXT("TarnMode="), TEXT("1v1"));
		// The port players reach the room on: the one it listens on, or the one it was told to
		// listen on when its world does not listen yet.
		int32 GamePort = World->URL.Port;
		if (const UNetDriver* Driver = World->GetNetDriver())
			GamePort = Driver->GetListenPort();
		else
			FParse::Value(CommandLine, TEXT("PORT="), GamePort);
		// Sent after the health listener is up, so the health port named in the message is already
		// being served.
		PushToLobby(FString::Printf(TEXT("HELLO;instance=%s;mode=%s;gamePort=%d;healthPort=%d;version=%d;api=%d"), *InstanceId, *RoomMode,
			GamePort, HealthPort, StateVersion, RoomApiVersionRoomStart));
		// Drops a ticker from an earlier call first, so a repeated start does not leave TickRoom
		// running twice a second.
		TarnRemoveCoreTicker(RoomTickerHandle);
		RoomTickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UTarnRoomSubsystem::TickRoom), 1.f);
		LogCategory(Room, FString::Printf(TEXT("[%s] event=%s instance=%s lobby=%s"), Room, TEXT("PushArmed"), *InstanceId, *LobbyControlAddress));
	}

	float StopHealthAfter = 0.f;
	if (FParse::Value(CommandLine, TEXT("TarnNetStopHealthAfter="), StopHealthAfter) && StopHealthAfter > 0.f)
	{
		World->GetTimerManager().SetTimer(
			StopHealthTimer,
			[WeakThis]() {
				if (UTarnRoomSubsystem* Self = WeakThis.Get())
				{
					Self->SimulateHealthServerHang();
				}
			},
			StopHealthAfter, false);
	}
}

void UTarnSessionSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	FString InstanceText;
	// SpawnInstance gives each room it starts this option, so a process that has it must not act
	// as a lobby as well. Even an option that is found switches the lobby side off before any
	// world exists.
	if (FParse::Value(FCommandLine::Get(), TEXT("TarnInstanceId="), InstanceText))
	{
		bLobbySideEnabled = false;
		return;
	}
	// Only a dedicated server can be a lobby; a client's world becomes a client only later.
	if (IsRunningDedicatedServer())
	{
		StartWhenWorldReady(*this, &UTarnSessionSubsystem::StartLobby);
	}
}

// Brings the lobby up in order: token, journal, old logs, spawner, ticker and last the control
// listener. Messages from rooms can arrive as soon as the listener exists, so what they rely on
// has to be ready before it.
void UTarnSessionSubsystem::StartLobby(UWorld* InWorld)
{
	const TCHAR* CommandLine = FCommandLine::Get();
	const UWorld* World = InWorld ? InWorld : GetWorld();
	if (!World || World->GetNetMode() == NM_Client)
	{
		return;
	}
	FString InstanceText;
	if (FParse::Value(CommandLine, TEXT("TarnInstanceId="), InstanceText))
	{
		bLobbySideEnabled = false;
		return;
	}
	// Made now, so that a machine that cannot make one stops at start-up rather than at its first room.
	TarnLobbyControlToken();
	const TCHAR* Session = TEXT("Session");
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// The floor of 0.1 s keeps a zero or negative setting from ticking each frame; without
	// settings the interval is 1 s.
	TickInterval = Settings ? FMath::Max(Settings->ProbeIntervalSeconds, 0.1f) : 1.f;
	LoadSettlementJournal();
	// Read after the journal has been loaded, so the forced failure is not yet armed during
	// loading.
	bFailJournalOnce = FParse::Param(CommandLine, TEXT("TarnNetTestJournalFailOnce"));
	CleanupInstanceLogs();
	// A spawner that is already set is kept, so the test switch has an effect only when none was
	// chosen before.
	if (!Spawner)
	{
		FString Kind;
		FParse::Value(CommandLine, TEXT("TarnNetTestSpawner="), Kind);
		Spawner = TarnMakeRoomSpawner(Kind);
		LogCategory(Session, FString::Printf(TEXT("[%s] event=%s type=%s"), Session, TEXT("SpawnerSelected"), *Spawner->GetName()));
	}
	TarnRemoveCoreTicker(InstanceTickerHandle);
	InstanceTickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UTarnSessionSubsystem::TickInstances), TickInterval);

	// The listener needs all of these: no disabling switch, settings present, push control on and
	// a positive port. Otherwise the lobby runs on its ticker alone.
	if (!FParse::Param(CommandLine, TEXT("TarnNetDisableControl")) && Settings && Settings->bUsePushControl && Settings->LobbyControlPort > 0)
	{
		// Either the setting or the switch opens the port on all interfaces; by default only this
		// machine can reach it.
		const bool bAll = Settings->bAllowRemoteControl || FParse::Param(CommandLine, TEXT("TarnNetAllowRemoteControl"));
		const FIPv4Endpoint Endpoint(bAll ? FIPv4Address::Any : FIPv4Address::InternalLoopback, static_cast<uint16>(Settings->LobbyControlPort));
		// Clears what an earlier start left behind, so the old listener frees the port and its
		// thread ends before the connections object it uses is replaced.
		StopLobbyControlListener();
		// Connections are read side by side: idle ones must not hold a settlement up. They exist
		// before the listener, whose thread hands them over from its first accept on.
		LobbyControlConnections = MakeUnique<FTarnControlConnections>(PushReadSeconds, 64,
			[this](FSocket* Connection, const FIPv4Endpoint& Remote, const TArray<uint8>& Message) { HandlePushMessage(Connection, Remote, Message); });
		// The accept callback holds this raw pointer and does not keep the object alive. It stays
		// valid because StopLobbyControlListener ends the listener before it destroys the
		// connections.
		FTarnControlConnections* Connections = LobbyControlConnections.get();
		LobbyControlListener = MakeUnique<FTcpListener>(Endpoint,
			FOnTcpListenerConnectionAccepted::CreateLambda([Connections](FSocket* Connection, const FIPv4Endpoint& Remote) { return Connections->Add(Connection, Remote); }),
			FTimespan::FromSeconds(0.1));
		// A port that cannot be bound is not fatal: both objects are torn down again and the lobby
		// goes on without the control channel.
		if (LobbyControlListener->IsActive())
		{
			LogCategory(Session, FString::Printf(TEXT("[%s] event=%s port=%d bind=%s"), Session, TEXT("ControlReady"),
				int32(LobbyControlListener->GetLocalEndpoint().Port), bAll ? TEXT("all") : TEXT("loopback")));
		}
		else
		{
			StopLobbyControlListener();
			LogCategory(Session, FString::Printf(TEXT("[%s] event=%s port=%d"), Session, TEXT("ControlBindFailed"), Settings->LobbyControlPort));
		}
	}
	LogCategory(Session, FString::Printf(TEXT("[%s] event=%s interval=%.2fs"), Session, TEXT("SubsystemReady"), TickInterval));
}

// Undoes the set-up in reverse order. Either pointer may be empty, so it can be called before the
// first start, after a failed bind or twice in a row.
void UTarnSessionSubsystem::StopLobbyControlListener()
{
	if (LobbyControlListener)
	{
		LobbyControlListener->Stop();
		LobbyControlListener.reset();
	}
	// After the listener: nothing adds to the connections any more.
	if (LobbyControlConnections)
	{
		LobbyControlConnections->Stop();
		LobbyControlConnections.reset();
	}
}
