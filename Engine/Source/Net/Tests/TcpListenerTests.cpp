/*
 * Checks how a TCP listener accepts, hands over, refuses and stops, using real loopback clients.
 * The listener runs its delegate on a thread of its own, so what the delegate records is atomic or
 * guarded by a mutex. The delegate's return value settles who ends the connection: on true it has
 * dealt with the socket itself, on false the listener closes it. Short poll intervals keep the
 * tests quick, and a long one shows that stopping does not wait for the poll.
 */
#include "Common/TcpListener.h"
#include "SocketTestUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

using namespace SocketTest;

namespace
{
// Reads one line from an accepted connection, the way the control servers do: non-blocking
// polls until a line feed or the time runs out.
std::string ReadLineNonBlocking(FSocket& Socket, double Seconds)
{
	// The result may lack the line feed when time runs out or the peer closes, and it may hold
	// bytes after the line feed when they came in the same read.
	Socket.SetNonBlocking(true);
	std::string Line;
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
	uint8 Buffer[256];
	while (Line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < Deadline)
	{
		int32 Read = 0;
		if (!Socket.Recv(Buffer, sizeof(Buffer), Read))
		{
			break;
		}
		// True with no bytes means nothing has arrived yet, so the loop sleeps briefly and tries
		// again; a close shows up as a false return above.
		if (Read == 0)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
			continue;
		}
		Line.append(reinterpret_cast<char*>(Buffer), static_cast<SIZE_T>(Read));
	}
	return Line;
}

// RecvText asks for 1024 bytes, more than the replies here, so this returns when the server closes
// its end. A failure gives a marker text that matches no expected reply.
std::string Exchange(int32 Port, const std::string& Request)
{
	FSocketPtr Client = MakeSocket(NAME_Stream);
	if (!Client->Connect(*Loopback(Port)) || !SendText(*Client, Request))
	{
		return "<no connection>";
	}
	return RecvText(*Client, 1024);
}
}

TEST(TcpListener, EchoesOneConnectionAtATimeOnItsOwnThread)
{
	std::mutex Mutex;
	std::vector<std::string> ThreadNames;
	std::vector<std::string> Peers;
	std::atomic<int> Running{0};
	std::atomic<int> MostAtOnce{0};
	const std::thread::id TestThread = std::this_thread::get_id();
	std::atomic<bool> bRanElsewhere{true};
	FTcpListener Listener(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0), FOnTcpListenerConnectionAccepted::CreateLambda([&](FSocket* Connection, const FIPv4Endpoint& Peer) {
		// Running is raised on entry and lowered just before returning, so a second delegate call
		// overlapping this one would see 2 and MostAtOnce would keep it.
		const int Now = ++Running;
		MostAtOnce = std::max(MostAtOnce.load(), Now);
		char Name[32] = {};
		pthread_getname_np(pthread_self(), Name, sizeof(Name));
		if (std::this_thread::get_id() == TestThread)
		{
			bRanElsewhere = false;
		}
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			ThreadNames.push_back(Name);
			Peers.push_back(Peer.ToString().ToUTF8());
		}
		const std::string Line = ReadLineNonBlocking(*Connection, 2.0);
		std::this_thread::sleep_for(std::chrono::milliseconds(20)); // give a second client time to overlap
		int32 Sent = 0;
		Connection->Send(reinterpret_cast<const uint8*>(Line.data()), static_cast<int32>(Line.size()), Sent);
		Connection->Close();
		// The delegate owns the connection here: it closes and destroys the socket before
		// returning true.
		ISocketSubsystem::Get()->DestroySocket(Connection);
		--Running;
		return true;
	}), FTimespan::FromMilliseconds(50));
	ASSERT_TRUE(Listener.IsActive());
	const int32 Port = Listener.GetLocalEndpoint().Port;
	ASSERT_GT(Port, 0);
	EXPECT_EQ(Listener.GetSocket()->GetPortNo(), Port);

	// The vector has its full size before the threads start, so each client writes its own element
	// without a lock and nothing is moved under them.
	std::vector<std::string> Replies(4);
	std::vector<std::thread> Clients;
	for (int I = 0; I < 4; ++I)
	{
		Clients.emplace_back([&, I] { Replies[I] = Exchange(Port, "hello " + std::to_string(I) + "\n"); });
	}
	for (std::thread& Client : Clients)
	{
		Client.join();
	}
	for (int I = 0; I < 4; ++I)
	{
		EXPECT_EQ(Replies[I], "hello " + std::to_string(I) + "\n");
	}
	EXPECT_EQ(MostAtOnce.load(), 1);
	EXPECT_TRUE(bRanElsewhere.load());
	// The clients are done, but the listener thread is still running, so the records are read
	// under the lock.
	std::lock_guard<std::mutex> Lock(Mutex);
	ASSERT_EQ(ThreadNames.size(), 4u);
	for (const std::string& Name : ThreadNames)
	{
		EXPECT_EQ(Name, "FTcpListener");
	}
	for (const std::string& Peer : Peers)
	{
		// Searching backwards from position 0 can match only at the start, which makes this a
		// prefix test; the port after the colon varies.
		EXPECT_EQ(Peer.rfind("127.0.0.1:", 0), 0u) << Peer;
	}
}

TEST(TcpListener, ARefusedConnectionIsClosedAndOneWithoutADelegateWaits)
{
	uint8 Byte = 0;
	int32 Read = 0;
	{
		// A listener made without a delegate only holds its port: the caller waits in the backlog.
		FTcpListener Holder(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0), FTimespan::FromMilliseconds(20));
		ASSERT_TRUE(Holder.IsActive());
		FSocketPtr Early = MakeSocket(NAME_Stream);
		ASSERT_TRUE(Early->Connect(*Loopback(Holder.GetLocalEndpoint().Port)));
		// Sixty milliseconds cover about three of the holder's 20 ms polls, enough for it to
		// accept or close the connection if it were going to.
		std::this_thread::sleep_for(std::chrono::milliseconds(60));
		ASSERT_TRUE(Early->SetNonBlocking(true));
		// Non-blocking and successful with no data means that the connection is still open; a
		// closed one would return false.
		EXPECT_TRUE(Early->Recv(&Byte, 1, Read)) << "still open while nobody accepts";
	}

	std::atomic<int> Calls{0};
	FTcpListener Listener(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0), FOnTcpListenerConnectionAccepted::CreateLambda([&](FSocket*, const FIPv4Endpoint&) {
		++Calls;
		return false;
	}), FTimespan::FromMilliseconds(20));
	ASSERT_TRUE(Listener.IsActive());
	FSocketPtr Refused = MakeSocket(NAME_Stream);
	ASSERT_TRUE(Refused->Connect(*Loopback(Listener.GetLocalEndpoint().Port)));
	// The close makes the socket readable, so this wait ends once the listener has refused the
	// connection.
	ASSERT_TRUE(Refused->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(5)));
	EXPECT_FALSE(Refused->Recv(&Byte, 1, Read)) << "closed by the listener";
	EXPECT_EQ(Calls.load(), 1);
}

TEST(TcpListener, StopsJoinsAndReportsAFailedBind)
{
	auto Listener = std::make_unique<FTcpListener>(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0), FTimespan::FromSeconds(10));
	ASSERT_TRUE(Listener->IsActive());
	const int32 Port = Listener->GetLocalEndpoint().Port;

	// The port is taken: a second listener there has no socket.
	FTcpListener Clash(FIPv4Endpoint(FIPv4Address::InternalLoopback, static_cast<uint16>(Port)), FTimespan::FromMilliseconds(50));
	// A failed bind is reported through the object's state: it exists, but it is inactive and has
	// no socket.
	EXPECT_FALSE(Clash.IsActive());
	EXPECT_EQ(Clash.GetSocket(), nullptr);

	// Stop does not wait out the ten-second poll.
	const auto Before = std::chrono::steady_clock::now();
	Listener->Stop();
	// The limit is half of the poll interval, which leaves room for a slow machine and still fails
	// if Stop sleeps through the poll.
	EXPECT_LT(std::chrono::steady_clock::now() - Before, std::chrono::seconds(5));
	EXPECT_FALSE(Listener->IsActive());
	Listener.reset();
	FSocketPtr Client = MakeSocket(NAME_Stream);
	// The refusal shows that the port was released along with the listener.
	EXPECT_FALSE(Client->Connect(*Loopback(Port)));

	// The subsystem is absent only while Without is constructed. It comes back before the check,
	// as later tests depend on it.
	ISocketSubsystem::SetAvailableForTesting(false);
	FTcpListener Without(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0), FTimespan::FromMilliseconds(50));
	ISocketSubsystem::SetAvailableForTesting(true);
	EXPECT_FALSE(Without.IsActive());
}
