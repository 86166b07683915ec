#pragma once
// FTcpListener: accepts TCP connections on a thread of its own, named "FTcpListener", and hands
// each to the connection-accepted delegate, one at a time on that thread. The delegate returns
// true when it took the socket (it then closes and destroys it itself); otherwise the listener
// closes and destroys it.
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "Misc/Timespan.h"

#include <atomic>
#include <thread>

class FSocket;

DECLARE_DELEGATE_RetVal_TwoParams(bool, FOnTcpListenerConnectionAccepted, FSocket*, const FIPv4Endpoint&);

class NET_API FTcpListener
{
public:
	// Binds and listens at once (backlog 8); InSleepTime is the longest the thread waits before
	// it looks for a pending connection again. Port 0 takes any free port (GetLocalEndpoint
	// tells which). When the bind fails the listener has no socket and no thread.
	explicit FTcpListener(const FIPv4Endpoint& LocalEndpoint, const FTimespan& InSleepTime = FTimespan::FromSeconds(1),
		bool bInReusable = true);
	~FTcpListener();
	FTcpListener(const FTcpListener&) = delete;
	FTcpListener& operator=(const FTcpListener&) = delete;

	// False when there is no socket or the listener is stopping.
	bool IsActive() const { return Socket != nullptr && !bStopping; }
	FSocket* GetSocket() const { return Socket; }
	const FIPv4Endpoint& GetLocalEndpoint() const { return Endpoint; }
	// Bind it right after construction, before anyone can connect, and leave it bound: the thread
	// reads it without a lock. Connections that arrive while it is unbound wait in the backlog
	// rather than being refused.
	FOnTcpListenerConnectionAccepted& OnConnectionAccepted() { return ConnectionAccepted; }

	// Stops accepting and joins the thread (a delegate running on it finishes first). Called
	// from the delegate itself it only asks the thread to end.
	void Stop();

private:
	void Run();

	FSocket* Socket = nullptr;
	FIPv4Endpoint Endpoint;
	FTimespan SleepTime;
	FOnTcpListenerConnectionAccepted ConnectionAccepted;
	std::atomic<bool> bStopping{false};
	int WakeFds[2] = {-1, -1};
	std::thread Thread;
};
