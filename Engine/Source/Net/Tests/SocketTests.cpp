/*
 * Pins down the contract of the socket layer over real loopback connections: port sharing, stream
 * and datagram transfer, waiting, and how failure is reported. Ports are picked by the system and
 * read back, so the tests need no fixed port. Output variables often start at a value the call
 * must overwrite, which shows that the call really wrote them. Where the kernel may need a moment,
 * a test waits or polls with an upper bound instead of assuming that the effect is immediate.
 */
#include "SocketTestUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace SocketTest;

// Availability is shared by the whole process, so it has to be switched back on before the test
// ends; later tests dereference Get() when they make sockets. The check made while it is off is an
// EXPECT, which lets the test go on to restore it after a failure.
TEST(SocketSubsystem, CanBeMadeAbsentForCallersThatMustCope)
{
	ASSERT_NE(ISocketSubsystem::Get(), nullptr);
	EXPECT_EQ(ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM), ISocketSubsystem::Get());
	ISocketSubsystem::SetAvailableForTesting(false);
	EXPECT_EQ(ISocketSubsystem::Get(), nullptr);
	ISocketSubsystem::SetAvailableForTesting(true);
	ASSERT_NE(ISocketSubsystem::Get(), nullptr);
	// An unknown type name gives null, not a default kind of socket.
	EXPECT_EQ(ISocketSubsystem::Get()->CreateSocket(FName(TEXT("Carrier pigeon")), TEXT("x")), nullptr);
	// The third argument overrides the type name: a stream is asked for and a datagram socket
	// comes out.
	FSocketPtr Forced(ISocketSubsystem::Get()->CreateSocket(NAME_Stream, TEXT("forced"), true));
	ASSERT_TRUE(Forced);
	EXPECT_EQ(Forced->GetSocketType(), SOCKTYPE_Datagram);
	EXPECT_EQ(Forced->GetDescription(), FString(TEXT("forced")));
}

TEST(Socket, BindProbeWithoutReuseSeesAPortInUse)
{
	// The holder binds as the servers do: reuse on, listening.
	for (const TCHAR* HolderIp : {TEXT("127.0.0.1"), TEXT("0.0.0.0")})
	{
		FSocketPtr Holder = BoundSocket(NAME_Stream, HolderIp, true);
		ASSERT_TRUE(Holder);
		ASSERT_TRUE(Holder->Listen(8));
		const int32 Port = Holder->GetPortNo();
		ASSERT_GT(Port, 0);

		FSocketPtr Probe = MakeSocket(NAME_Stream, TEXT("probe"));
		ASSERT_TRUE(Probe->SetReuseAddr(false));
		EXPECT_FALSE(Probe->Bind(*Loopback(Port))) << FString(HolderIp).ToUTF8();
		// Even a second reusing listener is refused: reuse never means sharing a live port.
		FSocketPtr Second = MakeSocket(NAME_Stream);
		ASSERT_TRUE(Second->SetReuseAddr(true));
		EXPECT_FALSE(Second->Bind(*Address(HolderIp, Port)));

		// Dropping the holder closes its socket and frees the port, so the same probe now
		// succeeds.
		Holder.reset();
		FSocketPtr After = MakeSocket(NAME_Stream, TEXT("probe"));
		EXPECT_TRUE(After->Bind(*Loopback(Port))); // no connection was made, so no TIME_WAIT
	}

	// Datagram ports: a reusing holder blocks a probe without reuse but admits another reuser.
	FSocketPtr Holder = BoundSocket(NAME_DGram, TEXT("0.0.0.0"), true);
	ASSERT_TRUE(Holder);
	const int32 Port = Holder->GetPortNo();
	// This probe leaves the reuse option at its default. Sharing a datagram port needs the option
	// on both sockets, as the Sharer below shows.
	FSocketPtr Probe = MakeSocket(NAME_DGram);
	EXPECT_FALSE(Probe->Bind(*Address(TEXT("0.0.0.0"), Port)));
	FSocketPtr Sharer = MakeSocket(NAME_DGram);
	ASSERT_TRUE(Sharer->SetReuseAddr(true));
	EXPECT_TRUE(Sharer->Bind(*Address(TEXT("0.0.0.0"), Port)));
}

TEST(Socket, StreamSendRecvWaitAndClose)
{
	FSocketPtr Listener = BoundSocket(NAME_Stream);
	ASSERT_TRUE(Listener && Listener->Listen(8));
	const int32 Port = Listener->GetPortNo();

	// Starts as true so that the false below proves the call wrote it.
	bool bPending = true;
	EXPECT_TRUE(Listener->HasPendingConnection(bPending));
	EXPECT_FALSE(bPending);
	FSocketPtr Client = MakeSocket(NAME_Stream);
	ASSERT_TRUE(Client->Connect(*Loopback(Port)));
	EXPECT_EQ(Client->GetConnectionState(), SCS_Connected);
	// The kernel completes the connection in the listener's backlog, which is why Connect could
	// return before anything was accepted.
	EXPECT_TRUE(Listener->WaitForPendingConnection(bPending, FTimespan::FromSeconds(5)));
	EXPECT_TRUE(bPending);
	FInternetAddr Peer;
	FSocketPtr Server(Listener->Accept(Peer, TEXT("accepted")));
	ASSERT_TRUE(Server);
	EXPECT_EQ(Server->GetDescription(), FString(TEXT("accepted")));
	// The address reported by Accept is the client's own end, so its port is the client's local
	// port and not the listener's.
	EXPECT_EQ(Peer.ToString(true), Loopback(Client->GetPortNo())->ToString(true));
	FInternetAddr ServerSide;
	ASSERT_TRUE(Client->GetPeerAddress(ServerSide));
	EXPECT_EQ(ServerSide.GetPort(), Port);

	// Nothing yet: a non-blocking read succeeds with no bytes, a wait times out.
	ASSERT_TRUE(Server->SetNonBlocking(true));
	uint8 Buffer[64];
	int32 Read = -1;
	EXPECT_TRUE(Server->Recv(Buffer, sizeof(Buffer), Read));
	EXPECT_EQ(Read, 0);
	// 99 is a marker: the call must set the count to 0 even though it returns false.
	uint32 Pending = 99;
	EXPECT_FALSE(Server->HasPendingData(Pending));
	EXPECT_EQ(Pending, 0u);
	EXPECT_FALSE(Server->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromMilliseconds(20)));
	// With an empty send buffer the socket is writable at once, while the read wait above has to
	// run out its time.
	EXPECT_TRUE(Server->Wait(ESocketWaitConditions::WaitForWrite, FTimespan::FromMilliseconds(20)));

	ASSERT_TRUE(SendText(*Client, "STATUS\n"));
	EXPECT_TRUE(Server->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(5)));
	EXPECT_TRUE(Server->HasPendingData(Pending));
	EXPECT_EQ(Pending, 7u);
	// Peek copies three of the seven waiting bytes without taking them, so the next read still
	// gets the whole text.
	EXPECT_TRUE(Server->Recv(Buffer, 3, Read, ESocketReceiveFlags::Peek));
	EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer), Read), "STA");
	EXPECT_TRUE(Server->Recv(Buffer, sizeof(Buffer), Read));
	EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer), Read), "STATUS\n");

	// The peer's close: readable, then the read fails.
	Client.reset();
	EXPECT_TRUE(Server->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(5)));
	// A false result tells a close apart from the earlier non-blocking read, which returned true
	// with 0 bytes because nothing had arrived yet.
	EXPECT_FALSE(Server->Recv(Buffer, sizeof(Buffer), Read));
	EXPECT_EQ(Read, 0);
	// Sending into a closed connection fails instead of raising SIGPIPE and ending the process.
	bool bAnySendFailed = false;
	// The first send after the peer has gone can still succeed, since the local kernel accepts the
	// bytes before the peer's reset arrives. Up to 50 tries, 2 ms apart, leave about 100 ms for a
	// send to fail.
	for (int I = 0; I < 50 && !bAnySendFailed; ++I)
	{
		int32 Sent = 0;
		bAnySendFailed = !Server->Send(Buffer, sizeof(Buffer), Sent);
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	EXPECT_TRUE(bAnySendFailed);
	EXPECT_TRUE(Server->Close());
	// Closing twice reports false, and the closed object still answers calls: sending fails and
	// its port reads as 0.
	EXPECT_FALSE(Server->Close());
	EXPECT_FALSE(Server->Send(Buffer, 1, Read));
	EXPECT_EQ(Server->GetPortNo(), 0);
}

TEST(Socket, OneSendReportsAShortSend)
{
	FSocketPtr Listener = BoundSocket(NAME_Stream);
	ASSERT_TRUE(Listener && Listener->Listen(1));
	FSocketPtr Client = MakeSocket(NAME_Stream);
	ASSERT_TRUE(Client->Connect(*Loopback(Listener->GetPortNo())));
	// The accepted end is kept open but never read, so the bytes pile up until the buffers on both
	// sides are full.
	FSocketPtr Server(Listener->Accept(TEXT("accepted")));
	ASSERT_TRUE(Server);
	ASSERT_TRUE(Client->SetNonBlocking(true));

	// Far more than the socket buffers hold: the one send takes what fits and says so.
	std::vector<uint8> Big(64 * 1024 * 1024, 'x');
	// 64 MiB is 67,108,864 bytes, which still fits the int32 length that Send takes.
	int32 Sent = 0;
	ASSERT_TRUE(Client->Send(Big.data(), static_cast<int32>(Big.size()), Sent));
	EXPECT_GT(Sent, 0);
	EXPECT_LT(Sent, static_cast<int32>(Big.size()));
	// With the buffers full, a further send fails without blocking.
	EXPECT_FALSE(Client->Send(Big.data(), 1024, Sent));
	EXPECT_EQ(Sent, 0);
	// A zero timeout makes this a plain check of whether the socket is writable now.
	EXPECT_FALSE(Client->Wait(ESocketWaitConditions::WaitForWrite, FTimespan::Zero()));
}

TEST(Socket, NonBlockingConnectReportsItsState)
{
	FSocketPtr Fresh = MakeSocket(NAME_Stream);
	EXPECT_EQ(Fresh->GetConnectionState(), SCS_NotConnected);

	FSocketPtr Listener = BoundSocket(NAME_Stream);
	ASSERT_TRUE(Listener && Listener->Listen(8));
	// A port nobody listens on: take one and give it back.
	int32 DeadPort = 0;
	{
		FSocketPtr Taken = BoundSocket(NAME_Stream);
		// The socket is destroyed at the end of this scope, so the port number outlives its owner
		// and a connection there is refused.
		DeadPort = Taken->GetPortNo();
	}

	struct FCase
	{
		int32 Port;
		ESocketConnectionState Expected;
	};
	for (const FCase& Case : {FCase{Listener->GetPortNo(), SCS_Connected}, FCase{DeadPort, SCS_ConnectionError}})
	{
		FSocketPtr Socket = MakeSocket(NAME_Stream);
		ASSERT_TRUE(Socket->SetNonBlocking(true));
		Socket->Connect(*Loopback(Case.Port)); // under way, or already decided on loopback
		ESocketConnectionState State = SCS_NotConnected;
		// SCS_NotConnected also stands for a connection still under way, so the loop goes on until
		// the state changes, for at most 500 rounds of 2 ms, or about a second.
		for (int I = 0; I < 500 && State == SCS_NotConnected; ++I)
		{
			State = Socket->GetConnectionState();
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
		}
		EXPECT_EQ(State, Case.Expected) << Case.Port;
		// Asking a second time matters because the system clears a socket's pending error when it
		// is read; the result must not fall back to another state.
		EXPECT_EQ(Socket->GetConnectionState(), Case.Expected) << "the outcome stays";
	}

	FSocketPtr Blocking = MakeSocket(NAME_Stream);
	EXPECT_FALSE(Blocking->Connect(*Loopback(DeadPort)));
	EXPECT_EQ(Blocking->GetConnectionState(), SCS_ConnectionError);
}

TEST(Socket, UdpUnicastCarriesTheSenderAddress)
{
	FSocketPtr Receiver = BoundSocket(NAME_DGram);
	FSocketPtr Sender = BoundSocket(NAME_DGram);
	ASSERT_TRUE(Receiver && Sender);
	ASSERT_TRUE(Receiver->SetNonBlocking(true));

	uint8 Buffer[1024];
	int32 Read = -1;
	FInternetAddr From;
	// With nothing waiting, RecvFrom returns false, whereas a non-blocking stream Recv returns
	// true with 0 bytes.
	EXPECT_FALSE(Receiver->RecvFrom(Buffer, sizeof(Buffer), Read, From)); // nothing waiting
	uint32 Pending = 0;
	EXPECT_FALSE(Receiver->HasPendingData(Pending));

	const TSharedRef<FInternetAddr> To = Loopback(Receiver->GetPortNo());
	int32 Sent = 0;
	// An empty datagram first: it must not keep the one behind it from being read.
	ASSERT_TRUE(Sender->SendTo(Buffer, 0, Sent, *To));
	const std::string Text = "{\"magic\":\"TRNLAN\"}";
	ASSERT_TRUE(Sender->SendTo(reinterpret_cast<const uint8*>(Text.data()), static_cast<int32>(Text.size()), Sent, *To));
	EXPECT_EQ(Sent, static_cast<int32>(Text.size()));
	ASSERT_TRUE(Receiver->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(5)));

	std::vector<std::string> Datagrams;
	// The wait above may end on the first datagram alone, so the loop allows about 400 ms more for
	// the second.
	for (int I = 0; I < 200 && Datagrams.size() < 2; ++I)
	{
		// For datagrams the return value and the size are separate answers: the empty one gives
		// true with Pending 0. Testing the size instead would leave it at the head of the queue,
		// in front of the text.
		while (Receiver->HasPendingData(Pending))
		{
			ASSERT_TRUE(Receiver->RecvFrom(Buffer, sizeof(Buffer), Read, From));
			EXPECT_EQ(static_cast<uint32>(Read), Pending);
			EXPECT_EQ(From.ToString(true), Loopback(Sender->GetPortNo())->ToString(true));
			Datagrams.emplace_back(reinterpret_cast<char*>(Buffer), Read);
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	ASSERT_EQ(Datagrams.size(), 2u);
	EXPECT_EQ(Datagrams[0], "");
	EXPECT_EQ(Datagrams[1], Text);
}
