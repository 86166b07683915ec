#include "Common/TcpListener.h"
#include "Sockets.h"
#include "SocketSubsystem.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace
{
int ToPollTimeoutTcpListener(const FTimespan& Time)
{
	const int64 Ms = (Time.GetTicks() + ETimespan::TicksPerMillisecond - 1) / ETimespan::TicksPerMillisecond;
	return Ms <= 0 ? 0 : (Ms > 0x7fffffff ? 0x7fffffff : static_cast<int>(Ms));
}
}

FTcpListener::FTcpListener(const FIPv4Endpoint& LocalEndpoint, const FTimespan& InSleepTime, bool bInReusable)
	: Endpoint(LocalEndpoint), SleepTime(InSleepTime)
{
	Open(bInReusable);
}

FTcpListener::FTcpListener(const FIPv4Endpoint& LocalEndpoint, FOnTcpListenerConnectionAccepted InConnectionAccepted,
	const FTimespan& InSleepTime, bool bInReusable)
	: Endpoint(LocalEndpoint), SleepTime(InSleepTime), ConnectionAccepted(std::move(InConnectionAccepted))
{
	Open(bInReusable);
}

void FTcpListener::Open(bool bInReusable)
{
	ISocketSubsystem* Subsystem = ISocketSubsystem::Get();
	if (!Subsystem)
	{
		return;
	}
	FSocket* NewSocket = Subsystem->CreateSocket(NAME_Stream, TEXT("FTcpListener server"));
	if (!NewSocket)
	{
		return;
	}
	// Non-blocking so an Accept after a connection vanished from the backlog returns instead of
	// holding the thread; accepted sockets are blocking all the same.
	if (!NewSocket->SetReuseAddr(bInReusable) || !NewSocket->Bind(*Endpoint.ToInternetAddr()) || !NewSocket->Listen(8)
		|| !NewSocket->SetNonBlocking(true) || pipe2(WakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
	{
		Subsystem->DestroySocket(NewSocket);
		WakeFds[0] = WakeFds[1] = -1;
		return;
	}
	Socket = NewSocket;
	Endpoint.Port = static_cast<uint16>(Socket->GetPortNo());
	// Without a delegate nothing would ever be accepted: the backlog alone holds the callers.
	if (ConnectionAccepted.IsBound())
	{
		Thread = std::thread([this] { Run(); });
	}
}

FTcpListener::~FTcpListener()
{
	Stop();
	if (Thread.joinable())
	{
		// Destroyed from its own delegate, which it must never be: leave the thread to end alone.
		Thread.detach();
	}
	delete Socket;
	Socket = nullptr;
	for (int& Fd : WakeFds)
	{
		if (Fd >= 0)
		{
			close(Fd);
			Fd = -1;
		}
	}
}

void FTcpListener::Stop()
{
	bStopping = true;
	if (WakeFds[1] >= 0)
	{
		const char Byte = 0;
		ssize_t Ignored = write(WakeFds[1], &Byte, 1);
		(void)Ignored;
	}
	if (Thread.joinable() && Thread.get_id() != std::this_thread::get_id())
	{
		Thread.join();
	}
}

void FTcpListener::Run()
{
	pthread_setname_np(pthread_self(), "FTcpListener");
	const int Timeout = ToPollTimeoutTcpListener(SleepTime);
	while (!bStopping)
	{
		pollfd Fds[2] = {{Socket->GetNativeSocket(), POLLIN, 0}, {WakeFds[0], POLLIN, 0}};
		const int Ready = poll(Fds, 2, Timeout);
		if (bStopping)
		{
			break;
		}
		if (Ready < 0 && errno != EINTR)
		{
			poll(&Fds[1], 1, Timeout);
			continue;
		}
		if (!(Fds[0].revents & POLLIN))
		{
			continue;
		}
		if (!ConnectionAccepted.IsBound())
		{
			// Its object is gone: leave the caller in the backlog and wait instead of spinning on it.
			poll(&Fds[1], 1, Timeout);
			continue;
		}
		FInternetAddr Remote;
		FSocket* Connection = Socket->Accept(Remote, TEXT("FTcpListener client"));
		if (!Connection)
		{
			continue;
		}
		if (!ConnectionAccepted.Execute(Connection, FIPv4Endpoint(Remote)))
		{
			Connection->Close();
			delete Connection;
		}
	}
}
