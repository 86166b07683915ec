#pragma once
// FSocket: one IPv4 socket, stream (TCP) or datagram (UDP). Made and destroyed by the socket
// subsystem. Every call reports failure by its result; none throws and none raises SIGPIPE.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "IPAddress.h"
#include "Misc/Timespan.h"
#include "SocketTypes.h"

class NET_API FSocket
{
public:
	~FSocket();
	FSocket(const FSocket&) = delete;
	FSocket& operator=(const FSocket&) = delete;

	bool Close();
	bool Bind(const FInternetAddr& Addr);
	// True when connected, or, on a non-blocking socket, when the connection is under way
	// (GetConnectionState then tells how it went).
	bool Connect(const FInternetAddr& Addr);
	bool Listen(int32 MaxBacklog);
	// Both true unless the socket has failed; bHasPendingConnection says whether Accept would
	// return at once.
	bool HasPendingConnection(bool& bHasPendingConnection);
	bool WaitForPendingConnection(bool& bHasPendingConnection, const FTimespan& WaitTime);
	// True when data can be read now; PendingDataSize is how much (for a datagram socket: the
	// size of the next datagram, which may be 0: it is still there to be taken).
	bool HasPendingData(uint32& PendingDataSize);
	// The accepted connection is blocking, whatever this socket is. Null when none is waiting
	// on a non-blocking socket, or on failure.
	FSocket* Accept(const FString& InSocketDescription);
	FSocket* Accept(FInternetAddr& OutAddr, const FString& InSocketDescription);

	// One send; a short send is reported in BytesSent, not retried. False when nothing could be
	// sent (a non-blocking socket whose buffer is full included).
	bool Send(const uint8* Data, int32 Count, int32& BytesSent);
	bool SendTo(const uint8* Data, int32 Count, int32& BytesSent, const FInternetAddr& Destination);
	// Stream socket: true with the bytes read, or with 0 when a non-blocking socket has nothing
	// yet; false when the peer has closed or on error. Datagram socket: true with one datagram,
	// false when none is waiting or on error.
	bool Recv(uint8* Data, int32 BufferSize, int32& BytesRead, ESocketReceiveFlags::Type Flags = ESocketReceiveFlags::None);
	bool RecvFrom(uint8* Data, int32 BufferSize, int32& BytesRead, FInternetAddr& Source,
		ESocketReceiveFlags::Type Flags = ESocketReceiveFlags::None);
	// Waits up to WaitTime for the condition; true when it holds. A socket whose peer has
	// closed or that has failed counts as readable (the read then tells).
	bool Wait(ESocketWaitConditions::Type Condition, FTimespan WaitTime);
	ESocketConnectionState GetConnectionState();

	void GetAddress(FInternetAddr& OutAddr);
	bool GetPeerAddress(FInternetAddr& OutAddr);
	// The local port; 0 when unbound or closed.
	int32 GetPortNo();

	bool SetNonBlocking(bool bIsNonBlocking = true);
	bool SetBroadcast(bool bAllowBroadcast = true);
	// Address reuse lets a port in TIME_WAIT be bound again, and several datagram sockets that
	// all ask for it share one port. Two stream listeners never share a port.
	bool SetReuseAddr(bool bAllowReuse = true);
	bool JoinMulticastGroup(const FInternetAddr& GroupAddress);
	bool JoinMulticastGroup(const FInternetAddr& GroupAddress, const FInternetAddr& InterfaceAddress);
	bool SetMulticastLoopback(bool bLoopback);
	bool SetMulticastTtl(uint8 TimeToLive);

	ESocketType GetSocketType() const { return SocketType; }
	const FString& GetDescription() const { return Description; }

private:
	friend class ISocketSubsystem;
	friend class FTcpListener;
	FSocket(int InDescriptor, ESocketType InSocketType, const FString& InDescription);
	int GetNativeSocket() const { return Descriptor; }

	int Descriptor = -1;
	ESocketType SocketType = SOCKTYPE_Unknown;
	FString Description;
	// A non-blocking connect under way, and its outcome once known.
	bool bConnectPending = false;
	bool bConnectFailed = false;
};
