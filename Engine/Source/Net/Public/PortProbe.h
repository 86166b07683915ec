#pragma once
// Whether a port can be had right now, asked the way its user will bind it: the same kind of
// socket, the same address and the same address reuse. The probe lets go at once, so the answer
// holds only until someone else binds.
#include "CoreTypes.h"
#include "SocketTypes.h"

class FInternetAddr;
class ISocketSubsystem;

// Whether a socket of the kind (NAME_Stream or NAME_DGram) binds to the address at its port. An
// any-address bind is refused by a holder on any one address, a one-address bind only by a
// holder there or on the any-address. Without reuse, a port any socket holds reads as taken,
// down to a closed connection still lingering there; with it, only what the kernel would refuse
// a reusing bind. Port 0 is never free: the bind would pick some port.
NET_API bool CanBindPortNow(ISocketSubsystem& Sockets, const FName& SocketType, const FInternetAddr& Address, bool bReuseAddr = false);
