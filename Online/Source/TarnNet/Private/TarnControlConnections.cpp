#include "TarnControlConnections.h"

#include "HAL/PlatformTime.h"
#include "Sockets.h"
#include "TarnControlFrame.h"

#include <chrono>

namespace
{
// A whole frame (1 MiB of payload) and a little: nothing a request needs is longer.
constexpr int32 ControlConnectionsMaxMessageBytes = (1 << 20) + 64;
}

FTarnControlConnections::FTarnControlConnections(double InReadSeconds, int32 InMaxOpen, FHandler InHandler)
	: ReadSeconds(InReadSeconds), MaxOpen(InMaxOpen > 0 ? InMaxOpen : 1), Handler(std::move(InHandler))
{
	Thread = std::thread([this] { Run(); });
}

FTarnControlConnections::~FTarnControlConnections() { Stop(); }

void FTarnControlConnections::Close(FOpen& Open)
{
	if (!Open.Connection) return;
	Open.Connection->Close();
	delete Open.Connection;
	Open.Connection = nullptr;
}

bool FTarnControlConnections::Add(FSocket* Connection, const FIPv4Endpoint& Remote)
{
	if (!Connection) return false;
	Connection->SetNonBlocking(true);
	FOpen Open;
	Open.Connection = Connection;
	Open.Remote = Remote;
	Open.Deadline = FPlatformTime::Seconds() + ReadSeconds;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		if (!bStopping)
		{
			Arrived.push_back(std::move(Open));
			Open.Connection = nullptr;
			// Arrivals the thread has not taken yet are bounded too, the oldest going first.
			if (static_cast<int32>(Arrived.size()) > MaxOpen)
			{
				Close(Arrived.front());
				Arrived.pop_front();
			}
		}
	}
	Close(Open);
	Wake.notify_one();
	return true;
}

void FTarnControlConnections::Stop()
{
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		bStopping = true;
	}
	Wake.notify_one();
	if (Thread.joinable()) Thread.join();
	std::lock_guard<std::mutex> Lock(Mutex);
	for (FOpen& Open : Arrived) Close(Open);
	Arrived.clear();
}

void FTarnControlConnections::Run()
{
	std::vector<FOpen> Open;
	uint8 Chunk[4096];
	for (;;)
	{
		{
			std::unique_lock<std::mutex> Lock(Mutex);
			if (bStopping) break;
			while (!Arrived.empty())
			{
				Open.push_back(std::move(Arrived.front()));
				Arrived.pop_front();
			}
			if (Open.empty())
			{
				Wake.wait_for(Lock, std::chrono::milliseconds(100));
				continue;
			}
		}
		// Over the bound: those that have waited longest make room.
		if (static_cast<int32>(Open.size()) > MaxOpen)
		{
			const size_t Excess = Open.size() - static_cast<size_t>(MaxOpen);
			for (size_t I = 0; I < Excess; ++I) Close(Open[I]);
			Open.erase(Open.begin(), Open.begin() + static_cast<std::ptrdiff_t>(Excess));
		}
		bool bProgress = false;
		const double Now = FPlatformTime::Seconds();
		for (size_t I = 0; I < Open.size();)
		{
			FOpen& Entry = Open[I];
			bool bPeerOpen = true;
			// A few reads a round at most, so that one fast sender cannot hold the others up.
			for (int32 Round = 0; Round < 4; ++Round)
			{
				int32 Read = 0;
				bPeerOpen = Entry.Connection->Recv(Chunk, sizeof(Chunk), Read);
				if (Read > 0)
				{
					Entry.Message.Append(Chunk, Read);
					bProgress = true;
				}
				if (!bPeerOpen || Read < static_cast<int32>(sizeof(Chunk))) break;
			}
			const bool bDone = TarnControlMessageComplete(Entry.Message, /*bStopAtLineFeed=*/true) || !bPeerOpen || Now >= Entry.Deadline ||
				Entry.Message.Num() > ControlConnectionsMaxMessageBytes;
			if (!bDone)
			{
				++I;
				continue;
			}
			FOpen Done = std::move(Entry);
			Open.erase(Open.begin() + static_cast<std::ptrdiff_t>(I));
			Handler(Done.Connection, Done.Remote, Done.Message);
			Done.Connection = nullptr;
			bProgress = true;
		}
		if (!bProgress)
		{
			std::unique_lock<std::mutex> Lock(Mutex);
			if (Arrived.empty() && !bStopping) Wake.wait_for(Lock, std::chrono::milliseconds(2));
		}
	}
	for (FOpen& Entry : Open) Close(Entry);
}
