// Broadcast and multicast need a network of their own: the tests build one in a private network
// namespace (a veth pair with a default route, so broadcasts and groups have somewhere to go
// and loop back to the local sockets) and open their sockets inside it.
#include "PrivateNetwork.h"
#include "SocketTestUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace SocketTest;

namespace
{
// A LAN socket as the discovery code opens one: reuse, broadcast, non-blocking, bound to the
// any-address at the shared port.
FSocketPtr OpenLanSocket(FPrivateNetwork& Network, int32 Port)
{
	FSocketPtr Socket = Network.MakeSocketInside(NAME_DGram);
	if (!Socket || !Socket->SetReuseAddr(true) || !Socket->SetBroadcast(true) || !Socket->SetNonBlocking(true)
		|| !Socket->Bind(*Address(TEXT("0.0.0.0"), Port)))
	{
		return nullptr;
	}
	return Socket;
}

std::vector<std::string> Drain(FSocket& Socket, double Seconds, SIZE_T Want)
{
	std::vector<std::string> Got;
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
	uint8 Buffer[1024];
	while (std::chrono::steady_clock::now() < Deadline && Got.size() < Want)
	{
		uint32 Pending = 0;
		while (Socket.HasPendingData(Pending))
		{
			int32 Read = 0;
			FInternetAddr From;
			if (!Socket.RecvFrom(Buffer, sizeof(Buffer), Read, From))
			{
				break;
			}
			Got.emplace_back(reinterpret_cast<char*>(Buffer), Read);
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	return Got;
}

bool SendDatagram(FSocket& Socket, const std::string& Text, const FInternetAddr& To)
{
	int32 Sent = 0;
	return Socket.SendTo(reinterpret_cast<const uint8*>(Text.data()), static_cast<int32>(Text.size()), Sent, To)
		&& Sent == static_cast<int32>(Text.size());
}

constexpr int32 LanPort = 57350;
}

TEST(LanSockets, BroadcastReachesEveryListenerSharingThePort)
{
	FPrivateNetwork Network;
	if (!Network.GetFailure().IsEmpty())
	{
		GTEST_SKIP() << "no private network namespace: " << Network.GetFailure().ToUTF8();
	}
	FSocketPtr First = OpenLanSocket(Network, LanPort);
	FSocketPtr Second = OpenLanSocket(Network, LanPort);
	ASSERT_TRUE(First && Second);

	FSocketPtr Sender = Network.MakeSocketInside(NAME_DGram);
	ASSERT_TRUE(Sender);
	FInternetAddr Broadcast;
	Broadcast.SetBroadcastAddress();
	Broadcast.SetPort(LanPort);
	// Without permission a broadcast is refused.
	EXPECT_FALSE(SendDatagram(*Sender, "query", Broadcast));
	ASSERT_TRUE(Sender->SetBroadcast(true));
	ASSERT_TRUE(SendDatagram(*Sender, "query", Broadcast));

	for (FSocket* Listener : {First.get(), Second.get()})
	{
		const std::vector<std::string> Got = Drain(*Listener, 2.0, 1);
		ASSERT_FALSE(Got.empty());
		EXPECT_EQ(Got[0], "query");
	}
}

TEST(LanSockets, MulticastReachesMembersOnly)
{
	FPrivateNetwork Network;
	if (!Network.GetFailure().IsEmpty())
	{
		GTEST_SKIP() << "no private network namespace: " << Network.GetFailure().ToUTF8();
	}
	FSocketPtr Member = OpenLanSocket(Network, LanPort);
	FSocketPtr Outsider = OpenLanSocket(Network, LanPort);
	ASSERT_TRUE(Member && Outsider);
	const TSharedRef<FInternetAddr> Group = Address(TEXT("239.255.42.99"), LanPort);
	ASSERT_TRUE(Member->JoinMulticastGroup(*Group));

	FSocketPtr Sender = Network.MakeSocketInside(NAME_DGram);
	ASSERT_TRUE(Sender);
	ASSERT_TRUE(Sender->SetMulticastTtl(1));
	ASSERT_TRUE(Sender->SetMulticastLoopback(false));
	ASSERT_TRUE(SendDatagram(*Sender, "quiet", *Group));
	ASSERT_TRUE(Sender->SetMulticastLoopback(true));
	ASSERT_TRUE(SendDatagram(*Sender, "offer", *Group));

	const std::vector<std::string> Got = Drain(*Member, 2.0, 1);
	ASSERT_EQ(Got.size(), 1u) << "loopback off keeps the first datagram on this host";
	EXPECT_EQ(Got[0], "offer");
	EXPECT_TRUE(Drain(*Outsider, 0.1, 1).empty());
}
