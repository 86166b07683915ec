// The room's end of the lobby link: the control server on the health port, its game-thread
// tasks, the pushes to the lobby and the goodbye at shut-down.
#include "TarnRoomSubsystem.h"

#include "TarnControlConnections.h"
#include "TarnControlFrame.h"
#include "TarnCoreTicker.h"
#include "TarnEventLog.h"

#include "Async/Async.h"
#include "Common/TcpListener.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformTime.h"
#include "Misc/CommandLine.h"
#include "Misc/OutputDeviceRedirector.h"
#include "CoreGlobals.h"
#include "Misc/Parse.h"
#include "Sockets.h"
#include "UObject/WeakObjectPtr.h"

namespace
{
const TCHAR* const RoomCategoryRoomControlServer = TEXT("Room");

void LogRoomRoomControlServer(const FString& Line) { TarnLogEvent(RoomCategoryRoomControlServer, Line); }

// Results of commands already run are kept for repeats; past this many the table starts over.
constexpr int32 MaxRememberedControlResults = 64;
}

// Defined here because the owning pointers to the listener and the connections need the complete
// types in order to delete them, and the includes above supply these.
UTarnRoomSubsystem::~UTarnRoomSubsystem() = default;

// Opens the control port on the loopback address, so only processes on this machine reach it.
// Returns false when the port cannot be opened, with everything taken down again. A repeated call
// closes the earlier listener first.
bool UTarnRoomSubsystem::StartHealthListener()
{
	StopHealthListener();
	const FIPv4Endpoint Endpoint(FIPv4Address::InternalLoopback, static_cast<uint16>(HealthPort));
	// The first probe may come as soon as the port is open: the status it reads is there already.
	PublishControlStatus();
	// Connections are read side by side: idle ones must not hold the lobby's probes up. They exist
	// before the listener, whose thread hands them over from its first accept on.
	HealthConnections = MakeUnique<FTarnControlConnections>(ControlReadSeconds, 64,
		[this](FSocket* Connection, const FIPv4Endpoint& Remote, const TArray<uint8>& Message) { HandleControlMessage(Connection, Remote, Message); });
	// The accept callback holds a raw pointer, which stays valid because StopHealthListener stops
	// the listener before it frees the connections.
	FTarnControlConnections* Connections = HealthConnections.get();
	HealthListener = MakeUnique<FTcpListener>(Endpoint,
		FOnTcpListenerConnectionAccepted::CreateLambda([Connections](FSocket* Connection, const FIPv4Endpoint& Remote) { return Connections->Add(Connection, Remote); }),
		FTimespan::FromSeconds(0.05));
	if (!HealthListener->IsActive())
	{
		StopHealthListener();
		return false;
	}
	// Read back from the socket: when HealthPort was 0, the system has chosen the port.
	HealthPort = HealthListener->GetLocalEndpoint().Port;
	TarnRemoveCoreTicker(StatusTickerHandle);
	StatusTickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UTarnRoomSubsystem::TickControlStatus), 0.f);
	return true;
}

// Runs every frame on the game thread; returning true keeps the ticker registered.
bool UTarnRoomSubsystem::TickControlStatus(float /*DeltaTime*/)
{
	PublishControlStatus();
	return true;
}

// Copies the few values a status reply needs from the game thread into atomics, so that a control
// thread never touches the world. Without a world or game state the player count is 0.
void UTarnRoomSubsystem::PublishControlStatus()
{
	int32 Players = 0;
	if (const UWorld* World = GetWorld())
	{
		if (const AGameStateBase* GameState = World->GetGameState())
		{
			Players = GameState->PlayerArray.Num();
		}
	}
	// Relaxed order is enough because no other data is guarded by these values; a reply may at
	// worst pair a new count with the state from a moment before.
	StatusPlayers.store(Players, std::memory_order_relaxed);
	bStatusMatchStarted.store(bMatchStarted, std::memory_order_relaxed);
}

// Three players in a match running for 127 seconds give "OK;3;Playing;127" and a newline.
FString UTarnRoomSubsystem::BuildStatusReply() const
{
	return FString::Printf(TEXT("OK;%d;%s;%.0f\n"), StatusPlayers.load(std::memory_order_relaxed),
		bStatusMatchStarted.load(std::memory_order_relaxed) ? TEXT("Playing") : TEXT("Ready"), FPlatformTime::Seconds() - RoomStartTime);
}

// Can be called repeatedly and when nothing was started. The order matters: first the ticker, then
// the listener, whose callback uses the connections, and last the connections themselves.
void UTarnRoomSubsystem::StopHealthListener()
{
	TarnRemoveCoreTicker(StatusTickerHandle);
	if (HealthListener)
	{
		HealthListener->Stop();
		HealthListener.reset();
	}
	// After the listener: nothing adds to the connections any more.
	if (HealthConnections)
	{
		HealthConnections->Stop();
		HealthConnections.reset();
	}
}

// Answers one message and then closes the connection. Both the binary frame and the text line are
// brought into one text form first, so the same branches serve both. Work on the room itself is
// queued for the game thread.
void UTarnRoomSubsystem::HandleControlMessage(FSocket* Connection, const FIPv4Endpoint& Remote, const TArray<uint8>& Buffer)
{

	FTarnControlFrame Frame;
	// A binary command with id 7 and payload "op=STOP" becomes "CMD;req=7;op=STOP". Anything else,
	// including frames of another kind, is read as text.
	const bool bBinary = TarnDecodeControlFrame(Buffer, Frame) && Frame.Kind == uint8(ETarnControlFrameKind::Command);
	const FString Request = bBinary ? FString::Printf(TEXT("CMD;req=%u;%s"), Frame.RequestId, *Frame.Payload) : TarnControlBytesToText(Buffer);

	// The match itself lives on the game thread: the reply reads what it last handed over.
	const FString StatusReply = BuildStatusReply();
	const FString Trimmed = Request.TrimStartAndEnd();
	const FString Upper = Trimmed.ToUpper();

	// This function owns the socket, so each way out has to go through here exactly once, after
	// the reply has been sent.
	const auto Finish = [Connection]() {
		Connection->Close();
		delete Connection;
	};

	// STATUS is answered without a token, since it only reads the published values. Every other
	// request must carry the room's token.
	if (!Request.StartsWith(TEXT("STATUS"), ESearchCase::IgnoreCase) && !TarnControlTokenMatches(Request, RoomControlToken))
	{
		LogRoomRoomControlServer(FString::Printf(TEXT("[%s] event=%s remote=%s"), RoomCategoryRoomControlServer, TEXT("ControlAuthFailed"), *Remote.ToString()));
		TarnSendControlUtf8(*Connection, TEXT("ERR;reason=bad_token\n"));
		return Finish();
	}

	// The room may be gone by the time a queued task runs, so the tasks hold it weakly and check
	// before use.
	const TWeakObjectPtr<UTarnRoomSubsystem> WeakThis(this);
	FString Reply;
	FString CommandResult;
	if (Request.StartsWith(TEXT("CMD;"), ESearchCase::IgnoreCase))
	{
		FString ReqText;
		FString Op;
		FString Match;
		TarnFindControlField(Trimmed, TEXT("req"), ReqText);
		TarnFindControlField(Trimmed, TEXT("op"), Op);
		TarnFindControlField(Trimmed, TEXT("match"), Match);
		const uint32 Req = ReqText.IsNumeric() ? uint32(FCString::Strtoui64(*ReqText, nullptr, 10)) : 0u;
		LastControlRequestId.store(Req, std::memory_order_relaxed);
		// The lobby repeats a command with the same id when it gets no answer. A known id returns
		// the stored result without running the command again, so a repeated STOP does not queue a
		// second one.
		if (const FString* Stored = ControlRequestResults.Find(Req))
		{
			CommandResult = *Stored;
			LogRoomRoomControlServer(FString::Printf(TEXT("[%s] event=%s req=%u op=%s"), RoomCategoryRoomControlServer, TEXT("ControlCmdDuplicate"), Req, *Op));
		}
		else
		{
			if (Op.Equals(TEXT("SETMATCH"), ESearchCase::IgnoreCase))
			{
				AsyncTask(ENamedThreads::GameThread, [WeakThis, Match]() {
					if (UTarnRoomSubsystem* Room = WeakThis.Get())
					{
						Room->OnMatchAssignedRequest(Match);
					}
				});
				// This says that the task was queued, not that it has finished: the reply leaves
				// without waiting for the game thread.
				CommandResult = TEXT("ok=1");
			}
			else if (Op.Equals(TEXT("STOP"), ESearchCase::IgnoreCase))
			{
				AsyncTask(ENamedThreads::GameThread, [WeakThis]() {
					if (UTarnRoomSubsystem* Room = WeakThis.Get())
					{
						Room->OnStopRequested(true, FString());
					}
				});
				CommandResult = TEXT("ok=1");
			}
			else
			{
				CommandResult = TEXT("ok=0;reason=unknown_op");
			}
			ControlRequestResults.Add(Req, CommandResult);
			// The count is tested after the add, so 64 results may stay; the 65th empties the
			// table.
			if (ControlRequestResults.Num() > MaxRememberedControlResults)
			{
				ControlRequestResults.Empty();
			}
			LogRoomRoomControlServer(FString::Printf(TEXT("[%s] event=%s req=%u op=%s result=%s"), RoomCategoryRoomControlServer, TEXT("ControlCmd"), Req, *Op, *CommandResult));
		}
		Reply = FString::Printf(TEXT("CMD_ACK;req=%u;%s\n"), Req, *CommandResult);
	}
	else if (Request.StartsWith(TEXT("SETMATCH;"), ESearchCase::IgnoreCase))
	{
		FString Match;
		FParse::Value(*Request, TEXT("match="), Match);
		AsyncTask(ENamedThreads::GameThread, [WeakThis, Match]() {
			if (UTarnRoomSubsystem* Room = WeakThis.Get())
			{
				Room->OnMatchAssignedRequest(Match);
			}
		});
		// The older text form has no request id, so nothing is remembered and a repeat queues the
		// task again.
		Reply = TEXT("OK;SETMATCH\n");
	}
	else if (Upper.StartsWith(TEXT("STOP")))
	{
		Reply = TEXT("OK;STOPPING\n");
		AsyncTask(ENamedThreads::GameThread, [WeakThis, Upper]() {
			if (UTarnRoomSubsystem* Room = WeakThis.Get())
			{
				Room->OnStopRequested(false, Upper);
			}
		});
	}
	else if (Upper.StartsWith(TEXT("INFO")))
	{
		// The reply is the status line; the queued task only writes the request to the log.
		Reply = StatusReply;
		AsyncTask(ENamedThreads::GameThread, [WeakThis, Upper]() {
			if (UTarnRoomSubsystem* Room = WeakThis.Get())
			{
				Room->OnControlInfoRequest(Upper);
			}
		});
	}
	else
	{
		Reply = StatusReply;
	}

	if (bBinary)
	{
		// While the counter is above zero, the command has been carried out but its answer is
		// withheld, so the sender has to repeat it and meets the stored result above.
		if (ControlAcksToDrop > 0)
		{
			--ControlAcksToDrop;
			LogRoomRoomControlServer(FString::Printf(TEXT("[%s] event=%s req=%u remaining=%d"), RoomCategoryRoomControlServer, TEXT("ControlAckDropped"), Frame.RequestId,
				ControlAcksToDrop));
			return Finish();
		}
		FTarnControlFrame Answer;
		Answer.Kind = uint8(ETarnControlFrameKind::Reply);
		// The id is echoed so that the sender can match the answer to its command. The payload is
		// the bare result, such as "ok=1", without the CMD_ACK text around it.
		Answer.RequestId = Frame.RequestId;
		Answer.Payload = CommandResult;
		const TArray<uint8> Bytes = TarnEncodeControlFrame(Answer);
		TarnSendControlBytes(*Connection, Bytes.GetData(), Bytes.Num());
	}
	else
	{
		TarnSendControlUtf8(*Connection, Reply);
	}
	return Finish();
}

// Runs on the game thread. Text that is not a valid id leaves the current match as it is.
void UTarnRoomSubsystem::OnMatchAssignedRequest(const FString& MatchText)
{
	FGuid Parsed;
	if (!FGuid::Parse(MatchText, Parsed))
	{
		return;
	}
	MatchId = Parsed;
	LogRoomRoomControlServer(FString::Printf(TEXT("[%s] event=%s match=%s"), RoomCategoryRoomControlServer, TEXT("MatchAssigned"), *MatchId.ToString(EGuidFormats::Digits)));
}

// Both forms end in the same exit request; the flag only selects what is logged, the request id or
// the command text with its token masked.
void UTarnRoomSubsystem::OnStopRequested(bool bCommandForm, const FString& RequestText)
{
	if (bCommandForm)
	{
		LogRoomRoomControlServer(FString::Printf(TEXT("[%s] event=%s req=%u healthPort=%d"), RoomCategoryRoomControlServer, TEXT("StopRequested"),
			LastControlRequestId.load(std::memory_order_relaxed), HealthPort));
	}
	else
	{
		LogRoomRoomControlServer(FString::Printf(TEXT("[%s] event=%s cmd=%s healthPort=%d"), RoomCategoryRoomControlServer, TEXT("StopRequested"),
			*TarnMaskControlToken(RequestText), HealthPort));
	}
	// Flushed before the exit is requested, so that the stop line reaches the log.
	if (GLog)
	{
		GLog->Flush();
	}
	// False asks for an orderly exit through the main loop, not an immediate end of the process,
	// so Deinitialize can still say goodbye to the lobby.
	FPlatformMisc::RequestExit(false, TEXT("TarnRoomStop"));
}

void UTarnRoomSubsystem::OnControlInfoRequest(const FString& RequestText)
{
	LogRoomRoomControlServer(FString::Printf(TEXT("[%s] event=%s cmd=%s"), RoomCategoryRoomControlServer, TEXT("ControlRequest"), *TarnMaskControlToken(RequestText)));
}

void UTarnRoomSubsystem::SimulateHealthServerHang()
{
	StopHealthListener();
	LogRoomRoomControlServer(FString::Printf(TEXT("[%s] event=%s simulated hang (test hook)"), RoomCategoryRoomControlServer, TEXT("HealthServerStopped")));
}

// Sends one line to the lobby over a connection of its own and reads no answer. It gives up
// silently when pushing is off, the address has no colon, the port is unusable or the connection
// fails.
void UTarnRoomSubsystem::PushToLobby(const FString& Line)
{
	if (!bPushEnabled)
	{
		return;
	}
	const FString Text = RoomControlToken.IsEmpty() ? Line : Line + TEXT(";token=") + RoomControlToken;
	FString Host;
	FString PortText;
	if (!LobbyControlAddress.Split(TEXT(":"), &Host, &PortText))
	{
		return;
	}
	int32 Port = 0;
	for (const TCHAR Char : PortText)
	{
		// Reading ends at the first character that is not a digit, so "57200/x" gives 57200. The
		// size test comes before the multiplication and keeps a long row of digits from
		// overflowing.
		if (Char < '0' || Char > '9' || Port > 65535)
		{
			break;
		}
		Port = Port * 10 + (Char - '0');
	}
	if (Port <= 0)
	{
		return;
	}
	FSocket* Socket = TarnConnectControlSocket(Host, Port, TEXT("TarnPush"));
	if (!Socket)
	{
		return;
	}
	// The kind follows from the first word of the line; anything without a kind of its own, such
	// as BYE, goes out as a plain push.
	ETarnControlFrameKind Kind = ETarnControlFrameKind::Push;
	if (Line.StartsWith(TEXT("HELLO;"), ESearchCase::IgnoreCase))
	{
		Kind = ETarnControlFrameKind::Hello;
	}
	else if (Line.StartsWith(TEXT("HEALTH;"), ESearchCase::IgnoreCase))
	{
		Kind = ETarnControlFrameKind::Health;
	}
	else if (Line.StartsWith(TEXT("RESULT;"), ESearchCase::IgnoreCase))
	{
		Kind = ETarnControlFrameKind::Result;
	}
	FTarnControlFrame Frame;
	Frame.Kind = uint8(Kind);
	Frame.RequestId = ++PushRequestCounter;
	Frame.Payload = Text;
	const TArray<uint8> Bytes = TarnEncodeControlFrame(Frame);
	int32 BytesSent = Bytes.Num();
	bool bSent = TarnSendControlBytes(*Socket, Bytes.GetData(), Bytes.Num());
	if (!bSent)
	{
		// If the frame could not be sent, the same text is tried once more on the same socket as a
		// plain line ended by a newline.
		const std::string TextBytes = (Text + TEXT("\n")).ToUTF8();
		BytesSent = int32(TextBytes.size());
		bSent = TarnSendControlBytes(*Socket, reinterpret_cast<const uint8*>(TextBytes.data()), BytesSent);
	}
	if (bSent)
	{
		// Contact counts from a successful send; no reply from the lobby is awaited.
		LastLobbyContactTime = FPlatformTime::Seconds();
		// Starts far in the past so that the first push is logged at once; after that at most one
		// line every five seconds. The logged text is cut from Line, to which the token has not
		// been added.
		static double LastDebugLogTime = -1.0e9;
		if (FParse::Param(FCommandLine::Get(), TEXT("TarnNetDebugLobbyLost")) && LastLobbyContactTime - LastDebugLogTime > 5.0)
		{
			LastDebugLogTime = LastLobbyContactTime;
			LogRoomRoomControlServer(FString::Printf(TEXT("[%s] event=%s target=%s:%d bytes=%d line=%s"), RoomCategoryRoomControlServer, TEXT("ControlPushOK"), *Host, Port,
				BytesSent, *Line.Left(24)));
		}
	}
	TarnCloseControlSocket(Socket);
}

// Says goodbye while pushing is still enabled, then removes whatever could call back into this
// object, and leaves the base class for last.
void UTarnRoomSubsystem::Deinitialize()
{
	if (bPushEnabled)
	{
		PushToLobby(FString::Printf(TEXT("BYE;instance=%s;reason=shutdown"), *InstanceId));
		// One goodbye, however often the engine shuts the service down.
		bPushEnabled = false;
	}
	TarnRemoveCoreTicker(RoomTickerHandle);
	ReleaseDepartedPlayers();
	StopHealthListener();
	// These engine delegates are global and outlive this object, so a binding left behind would
	// still be called after shutdown.
	if (WorldReadyHandle.IsValid())
	{
		FWorldDelegates::OnPostWorldInitialization.Remove(WorldReadyHandle);
	}
	if (PostLoginHandle.IsValid())
	{
		FGameModeEvents::GameModePostLoginEvent.Remove(PostLoginHandle);
		PostLoginHandle.Reset();
	}
	if (LogoutHandle.IsValid())
	{
		FGameModeEvents::GameModeLogoutEvent.Remove(LogoutHandle);
		LogoutHandle.Reset();
	}
	// The world may already be gone at shutdown, and its timers with it.
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(StopHealthTimer);
		World->GetTimerManager().ClearTimer(TestTurnTimer);
		World->GetTimerManager().ClearTimer(TestSpectatorDelayTimer);
	}
	Super::Deinitialize();
}
