#pragma once
// Helpers shared by the owner's and the room's halves of the session manager.
#include "Containers/Ticker.h"

class FSocket;

// The command line's "-SessionHealthPort=" value, 0 when absent.
int32 EbbrookCommandLineHealthPort();
// Takes a registration off the core ticker and forgets the handle.
void EbbrookRemoveTicker(FTSTicker::FDelegateHandle& Handle);
// Closes and destroys the socket, leaving null.
void EbbrookDestroySocket(FSocket*& Socket);
// Period of the owner's reaper and polls: RoomReaperIntervalSeconds (2 when not finite or
// without settings), at least 0.5 s.
double EbbrookPollInterval();
