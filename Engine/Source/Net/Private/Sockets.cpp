/*
 * Wraps IPv4 stream and datagram sockets of Linux. ISocketSubsystem creates FSocket objects, each
 * of which owns one descriptor until Close or its destructor. Addresses pass through ToNative and
 * FromNative on their way to and from the system, and the waiting calls go through PollFor.
 * Failures come back as return values, with a closed socket marked by a descriptor of -1 that each
 * operation checks for.
 */
#include "Sockets.h"
#include "SocketSubsystem.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

const FName NAME_Stream(TEXT("Stream"));
const FName NAME_DGram(TEXT("DGram"));

namespace
{
// Atomic, so a test can switch it while other threads call Get.
std::atomic<bool> GSocketSubsystemAvailable{true};

// FInternetAddr holds address and port in host byte order and the system expects network order,
// hence htonl and htons; FromNative undoes both.
sockaddr_in ToNative(const FInternetAddr& Addr)
{
	sockaddr_in Native{};
	Native.sin_family = AF_INET;
	uint32 Ip = 0;
	Addr.GetIp(Ip);
	Native.sin_addr.s_addr = htonl(Ip);
	Native.sin_port = htons(static_cast<uint16>(Addr.GetPort()));
	return Native;
}

void FromNative(const sockaddr_in& Native, FInternetAddr& Out)
{
	Out.SetIp(ntohl(Native.sin_addr.s_addr));
	Out.SetPort(ntohs(Native.sin_port));
}

int ToNativeFlags(ESocketReceiveFlags::Type Flags)
{
	int Native = 0;
	if (Flags & ESocketReceiveFlags::Peek) Native |= MSG_PEEK;
	if (Flags & ESocketReceiveFlags::WaitAll) Native |= MSG_WAITALL;
	return Native;
}

// Zero or negative waits become 0, because poll would take a negative timeout as waiting without
// end. With 10000 ticks to a millisecond, 15000 ticks give 2 ms. Very long waits are capped at the
// largest int.
int ToPollTimeout(const FTimespan& WaitTime)
{
	const int64 Ticks = WaitTime.GetTicks();
	if (Ticks <= 0)
	{
		return 0;
	}
	// Round up so a short wait never turns into no wait at all.
	const int64 Milliseconds = (Ticks + ETimespan::TicksPerMillisecond - 1) / ETimespan::TicksPerMillisecond;
	return Milliseconds > 0x7fffffff ? 0x7fffffff : static_cast<int>(Milliseconds);
}

// Polls the descriptor for Events; returns the reported events, 0 on timeout, -1 on failure.
int PollFor(int Descriptor, short Events, int TimeoutMs)
{
	if (Descriptor < 0)
	{
		return -1;
	}
	pollfd Entry{Descriptor, Events, 0};
	int Result;
	// A signal that interrupts the wait is not a failure, so the poll is made again.
	do
	{
		Result = poll(&Entry, 1, TimeoutMs);
	} while (Result < 0 && errno == EINTR);
	if (Result < 0)
	{
		return -1;
	}
	// The system may also report POLLERR, POLLHUP or POLLNVAL, which were not asked for, so
	// callers have to test bits and not just for a nonzero result.
	return Result == 0 ? 0 : Entry.revents;
}

bool SetIntOption(int Descriptor, int Level, int Name, int Value)
{
	return Descriptor >= 0 && setsockopt(Descriptor, Level, Name, &Value, sizeof(Value)) == 0;
}

// Shared by Recv and RecvFrom: a stream socket treats "nothing yet" as success with 0 bytes and
// the peer's close as failure; a datagram socket fails when nothing is waiting.
bool FinishReceive(ssize_t Result, ESocketType SocketType, int32& BytesRead)
{
	// Reads errno for a negative result, so nothing that could change errno may come between the
	// receive call and this one.
	const bool bStream = SocketType == SOCKTYPE_Streaming;
	if (Result >= 0)
	{
		BytesRead = static_cast<int32>(Result);
		return !bStream || Result > 0;
	}
	BytesRead = 0;
	return bStream && (errno == EAGAIN || errno == EWOULDBLOCK);
}
}

FSocket::FSocket(int InDescriptor, ESocketType InSocketType, const FString& InDescription)
	: Descriptor(InDescriptor), SocketType(InSocketType), Description(InDescription)
{
}

FSocket::~FSocket()
{
	Close();
}

// Returns false on a socket already closed, which makes the destructor's call harmless after an
// explicit Close.
bool FSocket::Close()
{
	if (Descriptor < 0)
	{
		return false;
	}
	const int Result = close(Descriptor);
	// Cleared even when close reports an error: Linux has released the number by then, and closing
	// it again could hit a descriptor opened since.
	Descriptor = -1;
	return Result == 0;
}

bool FSocket::Bind(const FInternetAddr& Addr)
{
	const sockaddr_in Native = ToNative(Addr);
	return Descriptor >= 0 && bind(Descriptor, reinterpret_cast<const sockaddr*>(&Native), sizeof(Native)) == 0;
}

// True means connected or, on a non-blocking socket, still under way; GetConnectionState tells the
// two apart. Both flags are reset first, so an earlier failure does not stick to a new attempt.
bool FSocket::Connect(const FInternetAddr& Addr)
{
	if (Descriptor < 0)
	{
		return false;
	}
	bConnectPending = false;
	bConnectFailed = false;
	const sockaddr_in Native = ToNative(Addr);
	if (connect(Descriptor, reinterpret_cast<const sockaddr*>(&Native), sizeof(Native)) == 0)
	{
		return true;
	}
	if (errno == EINPROGRESS || errno == EWOULDBLOCK)
	{
		bConnectPending = true;
		return true;
	}
	if (errno == EINTR)
	{
		// A blocking connect cut short by a signal goes on in the background; see it through.
		if (PollFor(Descriptor, POLLOUT, -1) > 0)
		{
			// Being writable only says that the attempt has ended; SO_ERROR says whether it
			// succeeded.
			int Error = 0;
			socklen_t Len = sizeof(Error);
			if (getsockopt(Descriptor, SOL_SOCKET, SO_ERROR, &Error, &Len) == 0 && Error == 0)
			{
				return true;
			}
		}
	}
	bConnectFailed = true;
	return false;
}

bool FSocket::Listen(int32 MaxBacklog)
{
	return Descriptor >= 0 && listen(Descriptor, MaxBacklog > 0 ? MaxBacklog : 1) == 0;
}

bool FSocket::HasPendingConnection(bool& bHasPendingConnection)
{
	return WaitForPendingConnection(bHasPendingConnection, FTimespan::Zero());
}

// The return value tells whether the wait itself worked and the flag whether someone is waiting: a
// timeout returns true with the flag false.
bool FSocket::WaitForPendingConnection(bool& bHasPendingConnection, const FTimespan& WaitTime)
{
	bHasPendingConnection = false;
	const int Events = PollFor(Descriptor, POLLIN, ToPollTimeout(WaitTime));
	if (Events < 0 || (Events & (POLLERR | POLLNVAL)))
	{
		return false;
	}
	bHasPendingConnection = (Events & POLLIN) != 0;
	return true;
}

// A stream whose peer has closed is readable with 0 bytes and so reports false. A waiting empty
// datagram reports true with size 0.
bool FSocket::HasPendingData(uint32& PendingDataSize)
{
	PendingDataSize = 0;
	const int Events = PollFor(Descriptor, POLLIN, 0);
	if (Events <= 0 || !(Events & POLLIN))
	{
		return false;
	}
	int Available = 0;
	if (ioctl(Descriptor, FIONREAD, &Available) != 0)
	{
		return false;
	}
	PendingDataSize = static_cast<uint32>(Available > 0 ? Available : 0);
	// An empty datagram is still a datagram: reporting it keeps it from blocking every one behind it.
	return PendingDataSize > 0 || SocketType == SOCKTYPE_Datagram;
}

FSocket* FSocket::Accept(const FString& InSocketDescription)
{
	TSharedRef<FInternetAddr> Ignored = MakeShared<FInternetAddr>();
	return Accept(*Ignored, InSocketDescription);
}

// The caller owns the returned socket. OutAddr is written only when a connection was accepted.
FSocket* FSocket::Accept(FInternetAddr& OutAddr, const FString& InSocketDescription)
{
	if (Descriptor < 0)
	{
		return nullptr;
	}
	sockaddr_in Native{};
	socklen_t Len = sizeof(Native);
	int Accepted;
	do
	{
		// SOCK_CLOEXEC sets close-on-exec in the same call, leaving no gap in which another thread
		// could start a program that inherits the descriptor.
		Accepted = accept4(Descriptor, reinterpret_cast<sockaddr*>(&Native), &Len, SOCK_CLOEXEC);
	} while (Accepted < 0 && errno == EINTR);
	if (Accepted < 0)
	{
		return nullptr;
	}
	FromNative(Native, OutAddr);
	return new FSocket(Accepted, SocketType, InSocketDescription);
}

// Success can mean fewer bytes than asked for, so callers must go on from BytesSent. A full buffer
// on a non-blocking socket returns false with 0 bytes.
bool FSocket::Send(const uint8* Data, int32 Count, int32& BytesSent)
{
	BytesSent = 0;
	if (Descriptor < 0 || Count < 0 || (!Data && Count > 0))
	{
		return false;
	}
	ssize_t Result;
	do
	{
		// Without MSG_NOSIGNAL, sending to a peer that has closed the connection would raise
		// SIGPIPE, which by default ends the process.
		Result = send(Descriptor, Data, static_cast<SIZE_T>(Count), MSG_NOSIGNAL);
	} while (Result < 0 && errno == EINTR);
	if (Result < 0)
	{
		return false;
	}
	BytesSent = static_cast<int32>(Result);
	return true;
}

bool FSocket::SendTo(const uint8* Data, int32 Count, int32& BytesSent, const FInternetAddr& Destination)
{
	BytesSent = 0;
	if (Descriptor < 0 || Count < 0 || (!Data && Count > 0))
	{
		return false;
	}
	const sockaddr_in Native = ToNative(Destination);
	ssize_t Result;
	do
	{
		Result = sendto(Descriptor, Data, static_cast<SIZE_T>(Count), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&Native),
			sizeof(Native));
	} while (Result < 0 && errno == EINTR);
	if (Result < 0)
	{
		return false;
	}
	BytesSent = static_cast<int32>(Result);
	return true;
}

bool FSocket::Recv(uint8* Data, int32 BufferSize, int32& BytesRead, ESocketReceiveFlags::Type Flags)
{
	BytesRead = 0;
	if (Descriptor < 0 || BufferSize < 0 || (!Data && BufferSize > 0))
	{
		return false;
	}
	ssize_t Result;
	do
	{
		Result = recv(Descriptor, Data, static_cast<SIZE_T>(BufferSize), ToNativeFlags(Flags));
	} while (Result < 0 && errno == EINTR);
	return FinishReceive(Result, SocketType, BytesRead);
}

bool FSocket::RecvFrom(uint8* Data, int32 BufferSize, int32& BytesRead, FInternetAddr& Source, ESocketReceiveFlags::Type Flags)
{
	BytesRead = 0;
	if (Descriptor < 0 || BufferSize < 0 || (!Data && BufferSize > 0))
	{
		return false;
	}
	sockaddr_in Native{};
	socklen_t Len = sizeof(Native);
	ssize_t Result;
	do
	{
		Result = recvfrom(Descriptor, Data, static_cast<SIZE_T>(BufferSize), ToNativeFlags(Flags), reinterpret_cast<sockaddr*>(&Native),
			&Len);
	} while (Result < 0 && errno == EINTR);
	// Source keeps its old value when nothing was received.
	if (Result >= 0)
	{
		FromNative(Native, Source);
	}
	return FinishReceive(Result, SocketType, BytesRead);
}

// Waiting for both conditions ends with whichever comes first. Timeout and failure both return
// false.
bool FSocket::Wait(ESocketWaitConditions::Type Condition, FTimespan WaitTime)
{
	short Events = 0;
	switch (Condition)
	{
	case ESocketWaitConditions::WaitForRead: Events = POLLIN; break;
	case ESocketWaitConditions::WaitForWrite: Events = POLLOUT; break;
	case ESocketWaitConditions::WaitForReadOrWrite: Events = POLLIN | POLLOUT; break;
	}
	const int Ready = PollFor(Descriptor, Events, ToPollTimeout(WaitTime));
	if (Ready <= 0)
	{
		return false;
	}
	// A hang-up or error makes a read return at once, so it satisfies a wait for reading.
	if (Events & POLLIN)
	{
		if (Ready & (POLLIN | POLLHUP | POLLERR))
		{
			return true;
		}
	}
	// A hang-up or error without POLLOUT does not satisfy a wait for writing alone.
	return (Events & POLLOUT) && (Ready & POLLOUT);
}

// Asks the system each time instead of relying on what Connect returned. A peer address exists
// only once connected, so that is tried first; otherwise a pending error separates a failed
// attempt from one still open.
ESocketConnectionState FSocket::GetConnectionState()
{
	if (Descriptor < 0 || bConnectFailed)
	{
		return SCS_ConnectionError;
	}
	sockaddr_in Peer{};
	socklen_t Len = sizeof(Peer);
	if (getpeername(Descriptor, reinterpret_cast<sockaddr*>(&Peer), &Len) == 0)
	{
		bConnectPending = false;
		return SCS_Connected;
	}
	int Error = 0;
	socklen_t ErrorLen = sizeof(Error);
	if (getsockopt(Descriptor, SOL_SOCKET, SO_ERROR, &Error, &ErrorLen) != 0 || Error != 0)
	{
		// The error is read (and cleared) once; remember it.
		bConnectFailed = true;
		bConnectPending = false;
		return SCS_ConnectionError;
	}
	// A connect still under way, one never made, or a connection the peer has reset.
	return SCS_NotConnected;
}

// Falls back to the any address with port 0 when the socket is closed or the query fails, so
// OutAddr is set either way. GetPeerAddress instead leaves it alone and returns false.
void FSocket::GetAddress(FInternetAddr& OutAddr)
{
	sockaddr_in Native{};
	socklen_t Len = sizeof(Native);
	if (Descriptor >= 0 && getsockname(Descriptor, reinterpret_cast<sockaddr*>(&Native), &Len) == 0)
	{
		FromNative(Native, OutAddr);
	}
	else
	{
		OutAddr.SetAnyAddress();
		OutAddr.SetPort(0);
	}
}

bool FSocket::GetPeerAddress(FInternetAddr& OutAddr)
{
	sockaddr_in Native{};
	socklen_t Len = sizeof(Native);
	if (Descriptor >= 0 && getpeername(Descriptor, reinterpret_cast<sockaddr*>(&Native), &Len) == 0)
	{
		FromNative(Native, OutAddr);
		return true;
	}
	return false;
}

// After a bind to port 0 this gives the port the system picked; a closed socket gives 0.
int32 FSocket::GetPortNo()
{
	FInternetAddr Addr;
	GetAddress(Addr);
	return Addr.GetPort();
}

bool FSocket::SetNonBlocking(bool bIsNonBlocking)
{
	if (Descriptor < 0)
	{
		return false;
	}
	// The current flags are read first so that only O_NONBLOCK changes.
	const int Flags = fcntl(Descriptor, F_GETFL);
	if (Flags < 0)
	{
		return false;
	}
	return fcntl(Descriptor, F_SETFL, bIsNonBlocking ? (Flags | O_NONBLOCK) : (Flags & ~O_NONBLOCK)) == 0;
}

bool FSocket::SetBroadcast(bool bAllowBroadcast)
{
	return SetIntOption(Descriptor, SOL_SOCKET, SO_BROADCAST, bAllowBroadcast ? 1 : 0);
}

bool FSocket::SetReuseAddr(bool bAllowReuse)
{
	// SO_REUSEADDR only: SO_REUSEPORT would let a second listener take a port already in use,
	// and the callers judge ports free by whether a bind succeeds.
	return SetIntOption(Descriptor, SOL_SOCKET, SO_REUSEADDR, bAllowReuse ? 1 : 0);
}

bool FSocket::JoinMulticastGroup(const FInternetAddr& GroupAddress)
{
	FInternetAddr AnyInterface;
	return JoinMulticastGroup(GroupAddress, AnyInterface);
}

bool FSocket::JoinMulticastGroup(const FInternetAddr& GroupAddress, const FInternetAddr& InterfaceAddress)
{
	if (Descriptor < 0)
	{
		return false;
	}
	uint32 Group = 0;
	uint32 Interface = 0;
	GroupAddress.GetIp(Group);
	InterfaceAddress.GetIp(Interface);
	ip_mreq Request{};
	Request.imr_multiaddr.s_addr = htonl(Group);
	Request.imr_interface.s_addr = htonl(Interface);
	return setsockopt(Descriptor, IPPROTO_IP, IP_ADD_MEMBERSHIP, &Request, sizeof(Request)) == 0;
}

bool FSocket::SetMulticastLoopback(bool bLoopback)
{
	const unsigned char Value = bLoopback ? 1 : 0;
	return Descriptor >= 0 && setsockopt(Descriptor, IPPROTO_IP, IP_MULTICAST_LOOP, &Value, sizeof(Value)) == 0;
}

bool FSocket::SetMulticastTtl(uint8 TimeToLive)
{
	const unsigned char Value = TimeToLive;
	return Descriptor >= 0 && setsockopt(Descriptor, IPPROTO_IP, IP_MULTICAST_TTL, &Value, sizeof(Value)) == 0;
}

// One object serves every name. Callers must expect null while the availability switch is off.
ISocketSubsystem* ISocketSubsystem::Get(const FName& SubsystemName)
{
	(void)SubsystemName;
	static ISocketSubsystem Platform;
	return GSocketSubsystemAvailable.load() ? &Platform : nullptr;
}

// Affects later calls to Get; a pointer obtained before keeps working.
void ISocketSubsystem::SetAvailableForTesting(bool bAvailable)
{
	GSocketSubsystemAvailable.store(bAvailable);
}

// bForceUDP overrides the named type; otherwise a name other than the two constants gives null.
// The caller owns the result and gives it back through DestroySocket.
FSocket* ISocketSubsystem::CreateSocket(const FName& SocketType, const FString& SocketDescription, bool bForceUDP)
{
	const bool bStream = !bForceUDP && SocketType == NAME_Stream;
	if (!bStream && !bForceUDP && SocketType != NAME_DGram)
	{
		return nullptr;
	}
	const int Descriptor = socket(AF_INET, (bStream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
	if (Descriptor < 0)
	{
		return nullptr;
	}
	if (!bStream)
	{
		// Only sockets that joined a group hear it, as on the platform the callers were written
		// for; by default Linux also hands a group's datagrams to every other socket on the port.
		SetIntOption(Descriptor, IPPROTO_IP, IP_MULTICAST_ALL, 0);
	}
	return new FSocket(Descriptor, bStream ? SOCKTYPE_Streaming : SOCKTYPE_Datagram, SocketDescription);
}

void ISocketSubsystem::DestroySocket(FSocket* Socket)
{
	// The destructor closes the descriptor, and deleting null does nothing.
	delete Socket;
}
