#include "TarnControlFrame.h"

#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "IPAddress.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

#include <algorithm>
#include <string>

namespace
{
uint32 ReadUInt32BigEndian(const uint8* Bytes)
{
	return (uint32(Bytes[0]) << 24) | (uint32(Bytes[1]) << 16) | (uint32(Bytes[2]) << 8) | uint32(Bytes[3]);
}

// The key=value parts of a line, trimmed, empty parts dropped.
template <typename FVisit>
void ForEachField(const FString& Line, FVisit&& Visit)
{
	TArray<FString> Parts;
	Line.TrimStartAndEnd().ParseIntoArray(Parts, TEXT(";"), true);
	for (const FString& Part : Parts)
	{
		FString Key;
		FString Value;
		if (!Part.Split(TEXT("="), &Key, &Value))
		{
			continue;
		}
		if (Visit(Key, Value))
		{
			return;
		}
	}
}

// Every acceptable frame length starts with a zero byte; text never does.
bool MayBeFrameStart(const TArray<uint8>& Buffer)
{
	if (Buffer.Num() == 0 || Buffer[0] != 0)
	{
		return false;
	}
	return Buffer.Num() < 4 || ReadUInt32BigEndian(Buffer.GetData()) - 5u <= TarnMaxControlPayloadBytes;
}

bool ConstantTimeEquals(const FString& A, const FString& B)
{
	uint32 Difference = uint32(A.Len()) ^ uint32(B.Len());
	const int32 Longer = A.Len() > B.Len() ? A.Len() : B.Len();
	for (int32 Index = 0; Index < Longer; ++Index)
	{
		const uint32 CharA = Index < A.Len() ? uint32(A[Index]) : 0u;
		const uint32 CharB = Index < B.Len() ? uint32(B[Index]) : 0u;
		Difference |= CharA ^ CharB;
	}
	return Difference == 0;
}
}

void TarnAppendUInt32BigEndian(TArray<uint8>& Bytes, uint32 Value)
{
	Bytes.Add(uint8(Value >> 24));
	Bytes.Add(uint8(Value >> 16));
	Bytes.Add(uint8(Value >> 8));
	Bytes.Add(uint8(Value));
}

TArray<uint8> TarnEncodeControlFrame(const FTarnControlFrame& Frame)
{
	const std::string Payload = Frame.Payload.ToUTF8();
	TArray<uint8> Bytes;
	Bytes.Reserve(int32(Payload.size()) + 9);
	TarnAppendUInt32BigEndian(Bytes, uint32(Payload.size()) + 5u);
	Bytes.Add(Frame.Kind);
	TarnAppendUInt32BigEndian(Bytes, Frame.RequestId);
	Bytes.Append(reinterpret_cast<const uint8*>(Payload.data()), int32(Payload.size()));
	return Bytes;
}

bool TarnDecodeControlFrame(const TArray<uint8>& Buffer, FTarnControlFrame& OutFrame)
{
	if (Buffer.Num() <= 8)
	{
		return false;
	}
	const uint32 Length = ReadUInt32BigEndian(Buffer.GetData());
	// Unsigned: a length below 5 wraps far above the limit.
	if (Length - 5u > TarnMaxControlPayloadBytes)
	{
		return false;
	}
	if (uint64(Buffer.Num()) < uint64(Length) + 4u)
	{
		return false;
	}
	OutFrame.Kind = Buffer[4];
	OutFrame.RequestId = ReadUInt32BigEndian(Buffer.GetData() + 5);
	OutFrame.Payload = Length == 5 ? FString()
								   : FString::FromUTF8(reinterpret_cast<const char*>(Buffer.GetData() + 9), int32(Length - 5));
	return true;
}

bool TarnControlTokenMatches(const FString& Line, const FString& ExpectedToken)
{
	if (ExpectedToken.IsEmpty())
	{
		return true;
	}
	bool bMatched = false;
	ForEachField(Line, [&](const FString& Key, const FString& Value) {
		bMatched = Key.Equals(TEXT("token"), ESearchCase::IgnoreCase) && ConstantTimeEquals(Value, ExpectedToken);
		return bMatched;
	});
	return bMatched;
}

bool TarnFindControlField(const FString& Line, const FString& Key, FString& OutValue)
{
	bool bFound = false;
	ForEachField(Line, [&](const FString& FieldKey, const FString& Value) {
		if (FieldKey.Equals(Key, ESearchCase::IgnoreCase))
		{
			OutValue = Value;
			bFound = true;
		}
		return bFound;
	});
	return bFound;
}

FString TarnMaskControlToken(const FString& Line)
{
	TArray<FString> Parts;
	Line.ParseIntoArray(Parts, TEXT(";"), false);
	for (FString& Part : Parts)
	{
		FString Key;
		FString Value;
		if (Part.Split(TEXT("="), &Key, &Value) && Key.TrimStartAndEnd().Equals(TEXT("token"), ESearchCase::IgnoreCase))
		{
			Part = Key + TEXT("=***");
		}
	}
	return FString::Join(Parts, TEXT(";"));
}

void TarnReadControlMessage(FSocket& Socket, double TimeLimitSeconds, TArray<uint8>& OutBuffer, bool bStopAtLineFeed, float PollSleepSeconds)
{
	Socket.SetNonBlocking(true);
	const double Start = FPlatformTime::Seconds();
	uint8 Chunk[256];
	FTarnControlFrame Frame;
	while (true)
	{
		// No message is longer than the largest frame: a peer that keeps sending past it gets no
		// more of our memory.
		const int32 Room = TarnMaxControlMessageBytes - OutBuffer.Num();
		if (Room <= 0)
		{
			return;
		}
		int32 Read = 0;
		const bool bOpen = Socket.Recv(Chunk, std::min(Room, int32(sizeof(Chunk))), Read);
		if (Read > 0)
		{
			const int32 OldNum = OutBuffer.Num();
			OutBuffer.Append(Chunk, Read);
			if (TarnDecodeControlFrame(OutBuffer, Frame))
			{
				return;
			}
			// A frame still arriving may hold a line-feed byte in its length, its id or its
			// payload; only a buffer that cannot be the start of a frame ends at one.
			if (bStopAtLineFeed && !MayBeFrameStart(OutBuffer))
			{
				for (int32 Index = OldNum; Index < OutBuffer.Num(); ++Index)
				{
					if (OutBuffer[Index] == '\n')
					{
						return;
					}
				}
			}
		}
		// The wait bounds the whole read, so that a peer trickling bytes cannot hold the reader.
		if (FPlatformTime::Seconds() - Start >= TimeLimitSeconds)
		{
			return;
		}
		if (Read > 0)
		{
			continue;
		}
		// The peer closed or the connection failed: nothing more will come.
		if (!bOpen)
		{
			return;
		}
		FPlatformProcess::Sleep(PollSleepSeconds);
	}
}

bool TarnControlMessageComplete(const TArray<uint8>& Buffer, bool bStopAtLineFeed)
{
	FTarnControlFrame Frame;
	if (TarnDecodeControlFrame(Buffer, Frame)) return true;
	if (!bStopAtLineFeed || MayBeFrameStart(Buffer)) return false;
	return Buffer.Contains(uint8('\n'));
}

FString TarnControlBytesToText(const TArray<uint8>& Buffer)
{
	return FString::FromUTF8(reinterpret_cast<const char*>(Buffer.GetData()), Buffer.Num());
}

bool TarnSendControlBytes(FSocket& Socket, const uint8* Data, int32 Count)
{
	int32 Offset = 0;
	while (Offset < Count)
	{
		int32 Sent = 0;
		if (!Socket.Send(Data + Offset, Count - Offset, Sent) || Sent <= 0)
		{
			return false;
		}
		Offset += Sent;
	}
	return true;
}

bool TarnSendControlUtf8(FSocket& Socket, const FString& Text)
{
	const std::string Bytes = Text.ToUTF8();
	return TarnSendControlBytes(Socket, reinterpret_cast<const uint8*>(Bytes.data()), int32(Bytes.size()));
}

FSocket* TarnConnectControlSocket(const FString& Host, int32 Port, const FString& Description)
{
	ISocketSubsystem* Sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
	if (!Sockets || Port <= 0 || Port > 65535)
	{
		return nullptr;
	}
	TSharedRef<FInternetAddr> Address = Sockets->CreateInternetAddr();
	bool bValid = false;
	Address->SetIp(*Host, bValid);
	if (!bValid)
	{
		return nullptr;
	}
	Address->SetPort(Port);
	FSocket* Socket = Sockets->CreateSocket(NAME_Stream, Description);
	if (!Socket)
	{
		return nullptr;
	}
	Socket->SetNonBlocking(false);
	if (!Socket->Connect(*Address))
	{
		TarnCloseControlSocket(Socket);
		return nullptr;
	}
	return Socket;
}

void TarnCloseControlSocket(FSocket* Socket)
{
	if (Socket)
	{
		Socket->Close();
		if (ISocketSubsystem* Sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM))
		{
			Sockets->DestroySocket(Socket);
		}
	}
}
