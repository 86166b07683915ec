#pragma once
// Kinds, states and flags shared by the socket types.
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

#ifndef NET_API
#define NET_API
#endif

enum ESocketType
{
	SOCKTYPE_Unknown,
	SOCKTYPE_Datagram,
	SOCKTYPE_Streaming,
};

enum ESocketConnectionState
{
	SCS_NotConnected,
	SCS_Connected,
	SCS_ConnectionError,
};

namespace ESocketWaitConditions
{
enum Type
{
	WaitForRead,
	WaitForWrite,
	WaitForReadOrWrite,
};
}

namespace ESocketReceiveFlags
{
enum Type
{
	None = 0,
	// Look at the data without taking it.
	Peek = 2,
	// Block until the whole buffer is filled (blocking sockets).
	WaitAll = 0x100,
};
}

// The socket kinds CreateSocket takes.
extern NET_API const FName NAME_Stream;
extern NET_API const FName NAME_DGram;
