#pragma once
// ISocketSubsystem: where sockets and addresses come from. Callers must cope with Get()
// returning null (a platform without sockets); a test hook makes it so.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "IPAddress.h"
#include "SocketTypes.h"
#include "UObject/NameTypes.h"

class FSocket;

// The platform's own subsystem; Get() with no name means the same.
#define PLATFORM_SOCKETSUBSYSTEM FName()

class NET_API ISocketSubsystem
{
public:
	static ISocketSubsystem* Get(const FName& SubsystemName = FName());

	// NAME_Stream for TCP, NAME_DGram for UDP (bForceUDP makes any kind UDP). The socket is
	// blocking, without address reuse, and is never inherited by child processes. Null on failure.
	FSocket* CreateSocket(const FName& SocketType, const FString& SocketDescription, bool bForceUDP = false);
	void DestroySocket(FSocket* Socket);
	TSharedRef<FInternetAddr> CreateInternetAddr() { return MakeShared<FInternetAddr>(); }

	// Test hook: while unavailable, Get() returns null.
	static void SetAvailableForTesting(bool bAvailable);
};
