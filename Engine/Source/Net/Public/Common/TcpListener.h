#pragma once
// FTcpListener: accepts TCP connections on a thread of its own, named "FTcpListener", and hands
// each to the connection-accepted delegate, one at a time on that thread. The delegate returns
// true when it took the socket (it then closes and destroys it itself); otherwise the listener
// closes and destroys it.
// The delegate is given to the constructor and never changes: the thread reads it without a lock,
// so it must be in place before the thread starts. A listener made without one only holds its
// port; whoever connects waits in the backlog and is never accepted.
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
	// The same, accepting with InConnectionAccepted. A delegate bound to an object that the game
	// thread may collect is checked for liveness on the listener's thread: bind a lambda or a raw
	// pointer to something that outlives Stop() instead.
	FTcpListener(const FIPv4Endpoint& LocalEndpoint, FOnTcpListenerConnectionAccepted InConnectionAccepted,
		const FTimespan& InSleepTime = FTimespan::FromSeconds(1), bool bInReusable = true);
	~FTcpListener();
	FTcpListener(const FTcpListener&) = delete;
	FTcpListener& operator=(const FTcpListener&) = delete;

	// False when there is no socket or the listener is stopping.
	bool IsActive() const { return Socket != nullptr && !bStopping; }
	FSocket* GetSocket() const { return Socket; }
	const FIPv4Endpoint& GetLocalEndpoint() const { return Endpoint; }

	// Stops accepting and joins the thread (a delegate running on it finishes first). Called
	// from the delegate itself it only asks the thread to end.
	void Stop();

private:
	void Open(bool bReusable);
	void Run();

	FSocket* Socket = nullptr;
	FIPv4Endpoint Endpoint;
	FTimespan SleepTime;
	const FOnTcpListenerConnectionAccepted ConnectionAccepted;
	std::atomic<bool> bStopping{false};
	int WakeFds[2] = {-1, -1};
	std::thread Thread;
};
