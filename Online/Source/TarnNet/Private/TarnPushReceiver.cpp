// The push channel's decisions: the lobby's receiver with its settlement journal, and the room's
// settlement sender that waits for the lobby's acknowledgement.
#include "TarnControlFrame.h"
#include "TarnEventLog.h"
#include "TarnNetSettings.h"
#include "TarnRoomSubsystem.h"
#include "TarnSessionSubsystem.h"
#include "TarnNetLog.h"
#include "TarnUnixTime.h"

#include "Async/Async.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Misc/ScopeLock.h"
#include "Sockets.h"
#include "UObject/WeakObjectPtr.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace
{
const TCHAR* const SessionCategoryPushReceiver = TEXT("Session");

void LogSessionPushReceiver(const FString& Line) { TarnLogEvent(SessionCategoryPushReceiver, Line); }

// Journal lines are "|"-separated and CR LF-ended: a field must hold none of those. Nor may it
// start with U+FEFF: at the head of the file that reads back as a byte-order mark and is dropped,
// so the first key would not be the key recorded, and its result would be recorded again.
FString JournalField(const FString& Value)
{
	FString Out;
	int32 Start = 0;
	while (Start < Value.Len() && Value[Start] == 0xFEFF) ++Start;
	for (const TCHAR Char : Value.View().substr(Start))
	{
		if (Char != '|' && Char != '\r' && Char != '\n')
		{
			Out.AppendChar(Char);
		}
	}
	return Out;
}

// A field that is no key keeps its line whole by losing its control characters.
FString PushJournalValue(const FString& Value)
{
	FString Out;
	for (const TCHAR Char : JournalField(Value))
	{
		if (Char >= 0x20 && Char != 0x7F) Out.AppendChar(Char);
	}
	return Out;
}

bool PushHasControlCharacter(const FString& Text)
{
	for (const TCHAR Char : Text)
	{
		if (Char < 0x20 || Char == 0x7F) return true;
	}
	return false;
}

FString LineField(const FString& Line, const TCHAR* Key)
{
	FString Value;
	TarnFindControlField(Line, Key, Value);
	return Value;
}

FString MakeRandomToken()
{
	uint8 Random[16] = {};
	size_t Filled = 0;
	while (Filled < sizeof(Random))
	{
		const ssize_t Got = getrandom(Random + Filled, sizeof(Random) - Filled, 0);
		if (Got > 0)
		{
			Filled += size_t(Got);
		}
		else if (Got < 0 && errno != EINTR)
		{
			// Retrying would spin for ever, and a guessable token would let any local process
			// command the rooms: the lobby does not start without one.
			UE_LOG(LogTarnNet, Fatal, TEXT("The lobby cannot make its control token: getrandom failed (%s). Set ControlToken in [/Script/TarnNet.TarnNetSettings] to start without one."),
				*FString::FromUTF8(std::strerror(errno)));
		}
	}
	FString Token;
	for (const uint8 Byte : Random)
	{
		Token += FString::Printf(TEXT("%02x"), Byte);
	}
	return Token;
}

std::atomic<uint32> SettlementRequestCounter{0};
}

FString TarnLobbyControlToken()
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (Settings && !Settings->ControlToken.IsEmpty())
	{
		return Settings->ControlToken;
	}
	static const FString ProcessToken = MakeRandomToken();
	return ProcessToken;
}

bool UTarnSessionSubsystem::RecordSettlementInJournal(const FString& Line, FString& OutError)
{
	OutError.Empty();
	const FString Match = JournalField(LineField(Line, TEXT("match")));
	const FString Instance = JournalField(LineField(Line, TEXT("instance")));
	const FString Key = Match.IsEmpty() ? Instance : Match;
	if (Key.IsEmpty())
	{
		OutError = TEXT("no_match");
		return false;
	}
	// The file would keep such a key only up to its first NUL (or otherwise not as it came), so
	// after a restart the same result would not be known and would be recorded again.
	if (PushHasControlCharacter(Match) || PushHasControlCharacter(Instance))
	{
		OutError = TEXT("invalid_key");
		return false;
	}
	FTarnSettlementJournal& Journal = SettlementJournal;
	const FString NewLine = FString::Printf(TEXT("%s|%s|%s|%s|%s|%lld"), *Key, *Instance, *PushJournalValue(LineField(Line, TEXT("winner"))),
		*PushJournalValue(LineField(Line, TEXT("rated"))), *PushJournalValue(LineField(Line, TEXT("changes"))), (long long)TarnNowUnixSeconds());
	// One writer at a time, so a key is appended once; the memory lock is taken only around
	// lookups and additions, never across the disk.
	FScopeLock FileLock(&SettlementFileLock);
	FString Path;
	{
		FScopeLock Lock(&SettlementLock);
		if (Journal.JournaledMatchKeys.Contains(Key))
		{
			return true;
		}
		if (Journal.JournalPath.IsEmpty())
		{
			Journal.JournalPath = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("TarnNet"), TEXT("Settlements.log"));
		}
		Path = Journal.JournalPath;
	}
	// Appended: the lines already there are never written again, so a crash mid-write can cost
	// at most the line being written.
	if (!FFileHelper::SaveStringToFile(NewLine + TEXT("\r\n"), *Path, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM, &IFileManager::Get(), FILEWRITE_Append))
	{
		OutError = TEXT("write_failed");
		LogSessionPushReceiver(FString::Printf(TEXT("[%s] event=%s match=%s error=%s"), SessionCategoryPushReceiver, TEXT("SettlementPersistFailed"), *Key, *OutError));
		return false;
	}
	TArray<FString> Kept;
	{
		FScopeLock Lock(&SettlementLock);
		Journal.JournalLines.Add(NewLine);
		Journal.JournaledMatchKeys.Add(Key);
		Journal.JournaledInstanceIds.Add(Instance);
		if (Journal.AgeOut(false)) Kept = Journal.JournalLines;
	}
	if (!Kept.IsEmpty())
	{
		// Past twice the kept number the file is cut to the newest lines, once in a while.
		FTarnSettlementJournal Copy;
		Copy.JournalPath = Path;
		Copy.JournalLines = std::move(Kept);
		if (!Copy.Rewrite())
			LogSessionPushReceiver(FString::Printf(TEXT("[%s] event=%s match=%s error=%s"), SessionCategoryPushReceiver, TEXT("SettlementJournalTrimFailed"), *Key, TEXT("rewrite_failed")));
	}
	return true;
}

bool UTarnSessionSubsystem::HandlePushConnection(FSocket* Connection, const FIPv4Endpoint& Remote)
{
	if (!Connection)
	{
		return false;
	}
	TArray<uint8> Buffer;
	TarnReadControlMessage(*Connection, PushReadSeconds, Buffer);
	HandlePushMessage(Connection, Remote, Buffer);
	return true;
}

void UTarnSessionSubsystem::HandlePushMessage(FSocket* Connection, const FIPv4Endpoint& Remote, const TArray<uint8>& Buffer)
{
	FTarnControlFrame Frame;
	const bool bBinary = TarnDecodeControlFrame(Buffer, Frame);
	TArray<FString> Lines;
	if (bBinary)
	{
		Lines.Add(Frame.Payload);
	}
	else
	{
		TarnControlBytesToText(Buffer).ParseIntoArrayLines(Lines, true);
	}

	const FString Expected = TarnLobbyControlToken();
	const TWeakObjectPtr<UTarnSessionSubsystem> WeakThis(this);
	for (const FString& Line : Lines)
	{
		if (!TarnControlTokenMatches(Line, Expected) || (Expected.IsEmpty() && !Remote.Address.IsLoopbackAddress()))
		{
			LogSessionPushReceiver(FString::Printf(TEXT("[%s] event=%s remote=%s"), SessionCategoryPushReceiver, TEXT("ControlAuthFailed"), *Remote.ToString()));
			continue;
		}
		if (Line.StartsWith(TEXT("RESULT;"), ESearchCase::IgnoreCase))
		{
			const FString Match = LineField(Line, TEXT("match"));
			FString Error;
			bool bStored = false;
			if (bFailJournalOnce && !bJournalFailedOnce)
			{
				bJournalFailedOnce = true;
				Error = TEXT("test_fail_once");
				LogSessionPushReceiver(FString::Printf(TEXT("[%s] event=%s match=%s error=%s (test hook)"), SessionCategoryPushReceiver, TEXT("SettlementPersistFailed"),
					*Match, *Error));
			}
			else
			{
				bStored = RecordSettlementInJournal(Line, Error);
			}
			if (!bStored && Error == TEXT("invalid_key"))
			{
				// Retrying cannot help: the room is told why, and nothing is stored.
				LogSessionPushReceiver(FString::Printf(TEXT("[%s] event=%s error=%s"), SessionCategoryPushReceiver, TEXT("SettlementRefused"), *Error));
				Connection->SetNonBlocking(false);
				if (bBinary)
				{
					const TArray<uint8> Refusal = TarnEncodeControlFrame({uint8(ETarnControlFrameKind::Reply), Frame.RequestId, TEXT("ok=0;reason=invalid_key")});
					TarnSendControlBytes(*Connection, Refusal.GetData(), Refusal.Num());
				}
				else
				{
					TarnSendControlUtf8(*Connection, TEXT("ERR;reason=invalid_key\n"));
				}
				continue;
			}
			if (!bStored)
			{
				LogSessionPushReceiver(FString::Printf(TEXT("[%s] event=%s match=%s error=%s (no ack, room will retry)"), SessionCategoryPushReceiver,
					TEXT("SettlementPersistFailed"), *Match, *Error));
				continue;
			}
			Connection->SetNonBlocking(false);
			if (bBinary)
			{
				const TArray<uint8> Ack =
					TarnEncodeControlFrame({uint8(ETarnControlFrameKind::Reply), Frame.RequestId, FString::Printf(TEXT("match=%s;ok=1"), *Match)});
				TarnSendControlBytes(*Connection, Ack.GetData(), Ack.Num());
			}
			else
			{
				TarnSendControlUtf8(*Connection, FString::Printf(TEXT("ACK;match=%s\n"), *Match));
			}
		}
		AsyncTask(ENamedThreads::GameThread, [WeakThis, Line]() {
			if (UTarnSessionSubsystem* Session = WeakThis.Get())
			{
				Session->HandlePushLine(Line);
			}
		});
	}
	Connection->Close();
	delete Connection;
}

bool UTarnRoomSubsystem::SendSettlementAndWaitAck(const FSettlementLink& Link, const FString& Line, FString& OutReply)
{
	OutReply.Empty();
	const FString ExpectedMatch = LineField(Line, TEXT("match"));
	FString Host;
	FString PortText;
	if (!Link.bPushEnabled || !Link.LobbyControlAddress.Split(TEXT(":"), &Host, &PortText))
	{
		return false;
	}
	const int32 Port = FCString::Atoi(*PortText);
	if (Port <= 0)
	{
		return false;
	}
	FSocket* Socket = TarnConnectControlSocket(Host, Port, TEXT("TarnSettlementAck"));
	if (!Socket)
	{
		return false;
	}
	// A lobby with a control token refuses lines without it, as for every push.
	const FString Text = Link.RoomControlToken.IsEmpty() ? Line : Line + TEXT(";token=") + Link.RoomControlToken;
	const uint32 RequestId = ++SettlementRequestCounter;
	const TArray<uint8> Bytes = TarnEncodeControlFrame({uint8(ETarnControlFrameKind::Result), RequestId, Text});
	if (!TarnSendControlBytes(*Socket, Bytes.GetData(), Bytes.Num()))
	{
		TarnSendControlUtf8(*Socket, Text + TEXT("\n"));
	}
	Socket->SetNonBlocking(true);
	const FString MatchField = TEXT("match=") + ExpectedMatch;
	const double Deadline = FPlatformTime::Seconds() + 1.0;
	TArray<uint8> Buffer;
	bool bAcked = false;
	uint8 Chunk[256];
	while (!bAcked && FPlatformTime::Seconds() < Deadline)
	{
		int32 Read = 0;
		Socket->Recv(Chunk, sizeof(Chunk), Read);
		if (Read <= 0)
		{
			FPlatformProcess::Sleep(0.01f);
			continue;
		}
		Buffer.Append(Chunk, Read);
		FTarnControlFrame Frame;
		bool bFramed = false;
		// Every whole frame is read and taken off the buffer: the answer to this request may
		// follow another frame.
		while (!bAcked && TarnDecodeControlFrame(Buffer, Frame))
		{
			bFramed = true;
			const uint32 Length = (uint32(Buffer[0]) << 24) | (uint32(Buffer[1]) << 16) | (uint32(Buffer[2]) << 8) | uint32(Buffer[3]);
			Buffer.RemoveAt(0, int32(Length + 4u));
			if (Frame.Kind == uint8(ETarnControlFrameKind::Reply) && Frame.RequestId == RequestId)
			{
				OutReply = Frame.Payload;
				bAcked = (ExpectedMatch.IsEmpty() || OutReply.Contains(MatchField)) && OutReply.Contains(TEXT("ok=1"));
			}
		}
		if (bFramed) continue;
		OutReply = TarnControlBytesToText(Buffer);
		if (OutReply.Contains(TEXT("ACK")))
		{
			bAcked = ExpectedMatch.IsEmpty() || OutReply.Contains(MatchField);
			if (!bAcked)
			{
				TarnLogEvent(TEXT("Room"), FString::Printf(TEXT("[%s] event=%s expected=%s reply=%s"), TEXT("Room"), TEXT("SettlementAckIgnored"),
					*ExpectedMatch, *OutReply.Left(96)));
			}
		}
	}
	TarnCloseControlSocket(Socket);
	return bAcked;
}
