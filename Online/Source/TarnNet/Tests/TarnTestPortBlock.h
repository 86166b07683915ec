#pragma once
// A block of fifty ports for a test whose lobby starts real rooms, the test's alone while it
// lives. The end-to-end scripts take their blocks by the same lock files, so no lobby or room of
// theirs, nor of another test holding a block, listens inside it. The blocks lie below the range
// the kernel hands to outgoing connections (above it when there is no room below): a port in
// that range may be taken by any connection between a probe and the room's own bind.
#include <arpa/inet.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

class FTarnTestPortBlock
{
public:
	static constexpr int Size = 50;

	FTarnTestPortBlock()
	{
		int Low = 32768, High = 60999;
		std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> Low >> High;
		const bool bBelow = Low - 10100 >= 2000;
		const int First = bBelow ? 10000 : High + 1;
		const int Count = bBelow ? (Low - 10050) / Size : (65535 - Size - High) / Size;
		if (Count < 1) return;
		const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "marrowvale-e2e-ports";
		std::error_code Ignored;
		std::filesystem::create_directories(Dir, Ignored);
		std::mt19937 Random(std::random_device{}());
		for (int Try = 0; Try < 4 * Count && Base == 0; ++Try)
		{
			const int Candidate = First + Size * static_cast<int>(Random() % static_cast<unsigned>(Count));
			const int Fd = open((Dir / ("block-" + std::to_string(Candidate))).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
			if (Fd < 0) continue;
			if (flock(Fd, LOCK_EX | LOCK_NB) != 0)
			{
				close(Fd);
				continue;
			}
			// A block turned down keeps its lock until the test ends, so it is not drawn again.
			Locks.push_back(Fd);
			if (Bindable(Candidate) && Bindable(Candidate + 1)) Base = Candidate;
		}
	}
	~FTarnTestPortBlock()
	{
		for (const int Fd : Locks) close(Fd);
	}
	FTarnTestPortBlock(const FTarnTestPortBlock&) = delete;
	FTarnTestPortBlock& operator=(const FTarnTestPortBlock&) = delete;

	// The block's first port; 0 when no block could be had.
	int Base = 0;

private:
	// Programs outside the lock scheme may still hold a port of the block.
	static bool Bindable(int Port)
	{
		const int Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		if (Fd < 0) return false;
		sockaddr_in Address{};
		Address.sin_family = AF_INET;
		Address.sin_port = htons(static_cast<uint16_t>(Port));
		Address.sin_addr.s_addr = htonl(INADDR_ANY);
		const bool bBound = bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) == 0;
		close(Fd);
		return bBound;
	}

	std::vector<int> Locks;
};
