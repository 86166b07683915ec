#include "TarnControlClient.h"

#include "TarnEventLog.h"
#include "TarnSessionSubsystem.h"

#include "Async/Async.h"
#include "Engine/NetDriver.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "IPAddress.h"
#include "Misc/ScopeLock.h"
#include "PortProbe.h"
#include "SocketSubsystem.h"
#include "Sockets.h"
#include "UObject/WeakObjectPtr.h"

#include <atomic>

namespace
{
const TCHAR* const SessionCategory = TEXT("Session");

void LogSession(const FString& Line) { TarnLogEvent(SessionCategory, Line); }

constexpr int32 MaxPendingControlCommands = 64;

std::atomic<uint32> ControlRequestCounter{0};

// Sends Bytes to 127.0.0.1:Port and reads the answer into OutBuffer.
bool Exchange(int32 Port, const TCHAR* Description, const TArray<uint8>& Bytes, double TimeLimit, bool bStopAtLineFeed,
	TArray<uint8>& OutBuffer)
{
	if (Port <= 0)
	{
		return false;
	}
	FSocket* Socket = TarnConnectControlSocket(TEXT("127.0.0.1"), Port, Description);
	if (!Socket)
	{
		return false;
	}
	if (Bytes.Num() > 0)
	{
		TarnSendControlBytes(*Socket, Bytes.GetData(), Bytes.Num());
	}
	TarnReadControlMessage(*Socket, TimeLimit, OutBuffer, bStopAtLineFeed);
	TarnCloseControlSocket(Socket);
	return true;
}

TArray<uint8> Utf8Bytes(const FString& Text)
{
	const std::string Utf8 = Text.ToUTF8();
	TArray<uint8> Out;
	Out.Append(reinterpret_cast<const uint8*>(Utf8.data()), int32(Utf8.size()));
	return Out;
}

// The text up to and including its first line feed.
FString FirstLine(const TArray<uint8>& Buffer)
{
	const FString Text = TarnControlBytesToText(Buffer);
	const int32 Feed = Text.Find(TEXT("\n"), ESearchCase::CaseSensitive);
	return Feed == INDEX_NONE ? Text : Text.Left(Feed + 1);
}
}

FTarnHealthReply TarnProbeRoomHealth(int32 Port)
{
	FTarnHealthReply Reply;
	TArray<uint8> Buffer;
	if (!Exchange(Port, TEXT("TarnNetHealth"), Utf8Bytes(TEXT("STATUS\n")), 0.3, true, Buffer))
	{
		return Reply;
	}
	TArray<FString> Fields;
	FirstLine(Buffer).TrimStartAndEnd().ParseIntoArray(Fields, TEXT(";"), true);
	if (Fields.Num() >= 3 && Fields[0].Equals(TEXT("OK"), ESearchCase::IgnoreCase))
	{
		Reply.bOk = true;
		Reply.Players = Fields[1].IsNumeric() ? FCString::Atoi(*Fields[1]) : 0;
		Reply.State = Fields[2].ToUpper();
	}
	return Reply;
}

bool TarnSendControlText(int32 Port, const FString& Line, FString& OutReply)
{
	OutReply.Empty();
	TArray<uint8> Buffer;
	if (!Exchange(Port, TEXT("TarnNetControlText"), Utf8Bytes(Line), 0.3, true, Buffer))
	{
		return false;
	}
	OutReply = FirstLine(Buffer);
	return !OutReply.IsEmpty();
}

bool TarnSendControlBinary(int32 Port, const TArray<uint8>& Frame, FTarnControlFrame& OutReply)
{
	TArray<uint8> Buffer;
	return Exchange(Port, TEXT("TarnNetControlBinary"), Frame, 0.4, false, Buffer) && TarnDecodeControlFrame(Buffer, OutReply);
}

bool TarnSendControlCommand(int32 Port, const FString& Command, const FString& Token)
{
	const std::atomic<bool> Never = false;
	return TarnSendControlCommand(Port, Command, Token, Never);
}

bool TarnSendControlCommand(int32 Port, const FString& Command, const FString& Token, const std::atomic<bool>& Stop)
{
	const uint32 Req = ++ControlRequestCounter;
	FString Op;
	FString Args;
	if (Command.StartsWith(TEXT("SETMATCH;"), ESearchCase::IgnoreCase))
	{
		Op = TEXT("SETMATCH");
		Args = Command.Mid(9);
	}
	else if (Command.StartsWith(TEXT("STOP"), ESearchCase::IgnoreCase))
	{
		Op = TEXT("STOP");
	}
	else
	{
		FString Reply;
		return TarnSendControlText(Port, Command + TEXT("\n"), Reply);
	}
	if (!Args.IsEmpty() && !Args.EndsWith(TEXT(";")))
	{
		Args += TEXT(";");
	}
	const FString TokenField = Token.IsEmpty() ? FString() : FString::Printf(TEXT("token=%s;"), *Token);
	const FString Payload = FString::Printf(TEXT("op=%s;%s%s"), *Op, *Args, *TokenField);
	const TArray<uint8> Frame = TarnEncodeControlFrame({uint8(ETarnControlFrameKind::Command), Req, Payload});
	for (int32 Attempt = 1; Attempt <= 3; ++Attempt)
	{
		if (Stop)
		{
			return false;
		}
		FTarnControlFrame Reply;
		if (TarnSendControlBinary(Port, Frame, Reply) && Reply.Kind == uint8(ETarnControlFrameKind::Reply) && Reply.RequestId == Req
			&& Reply.Payload.Contains(TEXT("ok=1")))
		{
			LogSession(FString::Printf(TEXT("[%s] event=%s req=%u op=%s transport=binary attempt=%d"), SessionCategory, TEXT("ControlAck"), Req,
				*Op, Attempt));
			return true;
		}
		LogSession(FString::Printf(TEXT("[%s] event=%s req=%u op=%s attempt=%d"), SessionCategory, TEXT("ControlRetry"), Req, *Op, Attempt));
		FPlatformProcess::Sleep(0.05f);
	}
	if (Stop)
	{
		return false;
	}
	FString Reply;
	TarnSendControlText(Port, FString::Printf(TEXT("CMD;req=%u;op=%s;%s%s\n"), Req, *Op, *Args, *TokenField), Reply);
	if (Reply.Contains(TEXT("CMD_ACK")) && Reply.Contains(TEXT("ok=1")))
	{
		LogSession(FString::Printf(TEXT("[%s] event=%s req=%u op=%s transport=text"), SessionCategory, TEXT("ControlAck"), Req, *Op));
		return true;
	}
	LogSession(FString::Printf(TEXT("[%s] event=%s req=%u op=%s reply=%s"), SessionCategory, TEXT("ControlTimeout"), Req, *Op,
		*Reply.TrimEnd().Left(96)));
	return false;
}

void TarnSendControlLine(int32 Port, const FString& Line)
{
	if (Port < 1)
	{
		return;
	}
	if (FSocket* Socket = TarnConnectControlSocket(TEXT("127.0.0.1"), Port, TEXT("TarnNetControlSend")))
	{
		TarnSendControlUtf8(*Socket, Line);
		TarnCloseControlSocket(Socket);
	}
}

bool TarnProbePortFree(int32 Port)
{
	ISocketSubsystem* Sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
	if (!Sockets || Port < 1 || Port > 65535)
	{
		return false;
	}
	TSharedRef<FInternetAddr> Address = Sockets->CreateInternetAddr();
	Address->SetLoopbackAddress();
	Address->SetPort(Port);
	return CanBindPortNow(*Sockets, NAME_Stream, *Address);
}

bool TarnProbeGamePortFree(int32 Port)
{
	ISocketSubsystem* Sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
	return Sockets && UNetDriver::CanListenOnPortNow(*Sockets, Port);
}

void UTarnSessionSubsystem::QueueControlCommand(int32 Port, const FString& Command, TFunction<void(bool)> Completion)
{
	if (Port < 1 || Command.IsEmpty())
	{
		if (Completion)
		{
			Completion(false);
		}
		return;
	}
	if (!ControlQueue)
	{
		ControlQueue = MakeShared<FTarnControlQueue>();
	}
	TSharedPtr<FTarnControlQueue> Queue = ControlQueue;
	bool bStartWorker = false;
	{
		FScopeLock Lock(&Queue->Lock);
		if (Queue->bShuttingDown)
		{
			return;
		}
		if (Queue->Requests.Num() >= MaxPendingControlCommands)
		{
			Lock.Unlock();
			LogSession(FString::Printf(TEXT("[%s] event=%s port=%d pending=%d command=%s"), SessionCategory, TEXT("ControlQueueFull"), Port,
				MaxPendingControlCommands, *Command.Left(64)));
			if (Completion)
			{
				Completion(false);
			}
			return;
		}
		if (Command.StartsWith(TEXT("SETMATCH;"), ESearchCase::IgnoreCase))
		{
			// Only the newest assignment of a room is worth sending; the older ones never answer.
			for (int32 Index = Queue->Requests.Num() - 1; Index >= 0; --Index)
			{
				const FTarnControlRequest& Pending = Queue->Requests[Index];
				if (Pending.Port == Port && Pending.Command.StartsWith(TEXT("SETMATCH;"), ESearchCase::IgnoreCase))
				{
					Queue->Requests.RemoveAt(Index);
				}
			}
		}
		Queue->Requests.Add(FTarnControlRequest{Port, Command, TarnLobbyControlToken(), std::move(Completion)});
		if (!Queue->bWorkerRunning)
		{
			Queue->bWorkerRunning = true;
			bStartWorker = true;
		}
	}
	if (bStartWorker)
	{
		Async(EAsyncExecution::ThreadPool, [Queue]() { RunControlQueue(Queue); });
	}
}

void UTarnSessionSubsystem::RunControlQueue(TSharedPtr<FTarnControlQueue> Queue)
{
	while (true)
	{
		FTarnControlRequest Request;
		{
			FScopeLock Lock(&Queue->Lock);
			if (Queue->bShuttingDown || Queue->Requests.Num() == 0)
			{
				Queue->bWorkerRunning = false;
				return;
			}
			Request = std::move(Queue->Requests[0]);
			Queue->Requests.RemoveAt(0);
		}
		const bool bOk = TarnSendControlCommand(Request.Port, Request.Command, Request.Token, Queue->bShuttingDown);
		if (Queue->bShuttingDown)
		{
			// The service is gone or going: nothing may call back into it, and the process may be
			// on its way out, so the worker ends here and lets the service's shutdown see it end.
			FScopeLock Lock(&Queue->Lock);
			Queue->bWorkerRunning = false;
			return;
		}
		LogSession(FString::Printf(TEXT("[%s] event=%s port=%d ok=%d command=%s"), SessionCategory, TEXT("ControlAsyncDone"), Request.Port,
			bOk ? 1 : 0, *TarnMaskControlToken(Request.Command.Left(96))));
		if (Request.Completion)
		{
			AsyncTask(ENamedThreads::GameThread, [Completion = std::move(Request.Completion), bOk]() { Completion(bOk); });
		}
	}
}

void UTarnSessionSubsystem::HandleMatchAck(const FGuid& InstanceId, const FGuid& MatchId, bool bOk)
{
	const FString Instance = InstanceId.ToString(EGuidFormats::Digits);
	const FString Match = MatchId.ToString(EGuidFormats::Digits);
	if (FTarnRoomInstance* Entry = RoomInstances.Find(InstanceId))
	{
		Entry->bMatchAcked = bOk;
		Entry->AckedMatchId = MatchId;
		Entry->MatchAckTime = FPlatformTime::Seconds();
		LogSession(FString::Printf(TEXT("[%s] event=%s instance=%s match=%s ok=%d"), SessionCategory, TEXT("MatchAck"), *Instance, *Match, bOk ? 1 : 0));
	}
	else
	{
		LogSession(FString::Printf(TEXT("[%s] event=%s instance=%s match=%s ok=%d missing_instance=1"), SessionCategory, TEXT("MatchAck"), *Instance,
			*Match, bOk ? 1 : 0));
	}
}
