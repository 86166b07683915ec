// A real lobby's game port under connections that send most of a largest message and leave:
// what it holds for them must not pile up, and a player must still get in meanwhile.
#include "TarnLobbyProcess.h"
#include "TarnLobbyTestFixture.h"
#include "TarnTestProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace TarnGamePortFlood
{
int ConnectLoopback(int Port)
{
	const int Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (Fd < 0) return -1;
	sockaddr_in To{};
	To.sin_family = AF_INET;
	To.sin_port = htons(static_cast<uint16_t>(Port));
	To.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	if (connect(Fd, reinterpret_cast<const sockaddr*>(&To), sizeof(To)) != 0)
	{
		close(Fd);
		return -1;
	}
	return Fd;
}

bool WaitListening(int Port, double Seconds)
{
	const auto Until = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
	while (std::chrono::steady_clock::now() < Until)
	{
		const int Fd = ConnectLoopback(Port);
		if (Fd >= 0)
		{
			close(Fd);
			return true;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
	return false;
}

// Connections that each announce a message of the largest size (16 MiB), send Bytes of it, and
// close. Returns once every connection has sent its part or been cut off, or at the deadline.
void HalfSendLargestMessages(int Port, int Connections, size_t Bytes, double Seconds)
{
	struct FSender
	{
		int Fd = -1;
		size_t Sent = 0;
	};
	std::vector<FSender> Senders;
	for (int I = 0; I < Connections; ++I)
	{
		FSender S;
		S.Fd = ConnectLoopback(Port);
		if (S.Fd < 0) continue;
		const uint32_t Length = 16u << 20;
		send(S.Fd, &Length, 4, MSG_NOSIGNAL);
		Senders.push_back(S);
	}
	static const std::vector<char> Zeros(1 << 20, 0);
	const auto Until = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
	for (;;)
	{
		std::vector<pollfd> Polls;
		std::vector<FSender*> Owners;
		for (FSender& S : Senders)
			if (S.Fd >= 0 && S.Sent < Bytes)
			{
				Polls.push_back(pollfd{S.Fd, POLLOUT, 0});
				Owners.push_back(&S);
			}
		if (Polls.empty() || std::chrono::steady_clock::now() >= Until) break;
		if (poll(Polls.data(), Polls.size(), 50) <= 0) continue;
		for (size_t I = 0; I < Polls.size(); ++I)
		{
			if (!Polls[I].revents) continue;
			FSender& S = *Owners[I];
			const ssize_t Wrote = send(S.Fd, Zeros.data(), std::min(Zeros.size(), Bytes - S.Sent), MSG_NOSIGNAL | MSG_DONTWAIT);
			if (Wrote > 0)
				S.Sent += static_cast<size_t>(Wrote);
			else if (Wrote < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
			{
				close(S.Fd);
				S.Fd = -1;
			}
		}
	}
	for (FSender& S : Senders)
		if (S.Fd >= 0) close(S.Fd);
}
}

TEST(TarnGamePortFlood, HalfSentLargestMessagesHoldNoMemoryAndAPlayerStillJoins)
{
	using namespace TarnGamePortFlood;
	const std::string Dir = TarnSharedTestProject() / "GamePortFlood/lobby";
	const std::string ClientDir = TarnSharedTestProject() / "GamePortFlood/client";
	std::filesystem::remove_all(TarnSharedTestProject() / "GamePortFlood");
	FTarnLobbyProcess::WriteQuietConfig(Dir);
	std::filesystem::create_directories(ClientDir);
	const int Port = TarnFreeLoopbackPort();
	FTarnLobbyProcess Lobby;
	ASSERT_TRUE(Lobby.Start(FTarnLobbyProcess::ServerProgram(), {"/Game/Maps/Lobby", "-PORT=" + std::to_string(Port), "-ProjectDir=" + Dir, "-TarnNetDisableControl"}));
	ASSERT_TRUE(WaitListening(Port, 30.0));
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	const long long Before = Lobby.ResidentBytes();
	ASSERT_GT(Before, 0);

	const std::string Log = Dir + "/Saved/Logs/Marrowvale.log";
	auto Joined = [&] { return FTarnTestProject::ReadBytes(Log).find("Player joined from 127.0.0.1:") != std::string::npos; };
	FTarnLobbyProcess Client;
	long long Peak = Before;
	for (int Round = 0; Round < 4; ++Round)
	{
		// The player comes while the last round runs.
		if (Round == 3)
		{
			ASSERT_TRUE(Client.Start(FTarnLobbyProcess::ClientProgram(), {"127.0.0.1:" + std::to_string(Port), "-ProjectDir=" + ClientDir, "-nullrhi"}));
		}
		HalfSendLargestMessages(Port, 40, 15u << 20, 8.0);
		// The lobby notices the closed connections on its next frames.
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
		Peak = std::max(Peak, Lobby.ResidentBytes());
	}
	for (int Wait = 0; Wait < 300 && !Joined(); ++Wait) std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_TRUE(Joined()) << "the player never got in";
	EXPECT_LT(Peak - Before, 256ll << 20) << "resident memory went from " << (Before >> 20) << " MB to " << (Peak >> 20) << " MB";
	EXPECT_NE(FTarnTestProject::ReadBytes(Log).find("The message is too long for a connection that has not logged in"), std::string::npos);
	Client.Kill();
	Lobby.Kill();
	std::filesystem::remove_all(TarnSharedTestProject() / "GamePortFlood");
}
