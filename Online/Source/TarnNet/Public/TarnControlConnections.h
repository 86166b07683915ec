#pragma once
// The connections of a control listener (the lobby's push receiver, a room's control server),
// read side by side on one thread of their own. Each connection carries one request: as soon as
// its message is whole (a frame, or a text line), the peer closes, or its read time is up, the
// handler gets it. A connection that sends nothing holds no one else up; past the bound on open
// connections the one that has waited longest is closed.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#ifndef TARNNET_API
#define TARNNET_API
#endif

class FSocket;

class TARNNET_API FTarnControlConnections
{
public:
	// Runs on this object's thread with the message read; it answers, then closes and deletes the
	// connection.
	using FHandler = std::function<void(FSocket* Connection, const FIPv4Endpoint& Remote, const TArray<uint8>& Message)>;

	FTarnControlConnections(double InReadSeconds, int32 InMaxOpen, FHandler InHandler);
	~FTarnControlConnections();
	FTarnControlConnections(const FTarnControlConnections&) = delete;
	FTarnControlConnections& operator=(const FTarnControlConnections&) = delete;

	// For the listener's delegate (any thread): takes the connection.
	bool Add(FSocket* Connection, const FIPv4Endpoint& Remote);
	// Closes what is still open and joins the thread; connections added later are closed at once.
	void Stop();

private:
	struct FOpen
	{
		FSocket* Connection = nullptr;
		FIPv4Endpoint Remote;
		TArray<uint8> Message;
		double Deadline = 0.0;
	};
	void Run();
	static void Close(FOpen& Open);

	const double ReadSeconds;
	const int32 MaxOpen;
	const FHandler Handler;
	std::mutex Mutex;
	std::condition_variable Wake;
	std::deque<FOpen> Arrived;
	bool bStopping = false;
	std::thread Thread;
};
