/*
 * Tells whether an address can be bound right now by binding a short-lived socket to it.
 */
#include "PortProbe.h"

#include "IPAddress.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

bool CanBindPortNow(ISocketSubsystem& Sockets, const FName& SocketType, const FInternetAddr& Address, bool bReuseAddr)
{
	// Binding port 0 makes the system pick a free port, which would prove nothing about a given
	// one.
	if (Address.GetPort() < 1)
	{
		return false;
	}
	FSocket* Probe = Sockets.CreateSocket(SocketType, TEXT("PortProbe"));
	if (!Probe)
	{
		return false;
	}
	const bool bBound = Probe->SetReuseAddr(bReuseAddr) && Probe->Bind(Address);
	Sockets.DestroySocket(Probe);
	return bBound;
}
