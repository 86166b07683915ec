/*
 * Gives the network tests owned sockets, addresses and small text transfers. Sockets come from the
 * platform subsystem and go back to it through the deleter of FSocketPtr, so the subsystem must be
 * available whenever one is made or dropped.
 */
#pragma once
#include "Sockets.h"
#include "SocketSubsystem.h"

#include <memory>
#include <string>

namespace SocketTest
{
struct FDestroySocket
{
	void operator()(FSocket* Socket) const
	{
		if (Socket)
		{
			ISocketSubsystem::Get()->DestroySocket(Socket);
		}
	}
};
using FSocketPtr = std::unique_ptr<FSocket, FDestroySocket>;

// Get() is dereferenced unchecked; a socket that cannot be created comes back as an empty pointer.
inline FSocketPtr MakeSocket(const FName& Type, const TCHAR* Description = TEXT("test"))
{
	return FSocketPtr(ISocketSubsystem::Get()->CreateSocket(Type, Description));
}

// bValid is not looked at, so Ip has to be a well-formed address.
inline TSharedRef<FInternetAddr> Address(const TCHAR* Ip, int32 Port)
{
	TSharedRef<FInternetAddr> Addr = ISocketSubsystem::Get()->CreateInternetAddr();
	bool bValid = false;
	Addr->SetIp(Ip, bValid);
	Addr->SetPort(Port);
	return Addr;
}

inline TSharedRef<FInternetAddr> Loopback(int32 Port)
{
	return Address(TEXT("127.0.0.1"), Port);
}

// A socket bound to Ip on a port the system picks; its port is read back with GetPortNo.
inline FSocketPtr BoundSocket(const FName& Type, const TCHAR* Ip = TEXT("127.0.0.1"), bool bReuse = false)
{
	FSocketPtr Socket = MakeSocket(Type);
	// SetReuseAddr comes before Bind because the option is consulted when binding. A failure at
	// either step destroys the socket and returns null.
	if (!Socket || !Socket->SetReuseAddr(bReuse) || !Socket->Bind(*Address(Ip, 0)))
	{
		return nullptr;
	}
	return Socket;
}

inline bool SendText(FSocket& Socket, const std::string& Text)
{
	int32 Sent = 0;
	// There is one call and no retry, so a short send counts as a failure.
	return Socket.Send(reinterpret_cast<const uint8*>(Text.data()), static_cast<int32>(Text.size()), Sent)
		&& Sent == static_cast<int32>(Text.size());
}

// Reads from a blocking stream socket until Count bytes or the peer closes.
inline std::string RecvText(FSocket& Socket, SIZE_T Count)
{
	std::string Text;
	uint8 Buffer[256];
	while (Text.size() < Count)
	{
		int32 Read = 0;
		// Asking for no more than is missing leaves later bytes in the socket: with Count 300 and
		// a full first read of 256, the next read asks for 44. An error or a close returns the
		// shorter text read so far.
		if (!Socket.Recv(Buffer, static_cast<int32>(sizeof(Buffer) < Count - Text.size() ? sizeof(Buffer) : Count - Text.size()), Read))
		{
			break;
		}
		Text.append(reinterpret_cast<const char*>(Buffer), static_cast<SIZE_T>(Read));
	}
	return Text;
}
}
