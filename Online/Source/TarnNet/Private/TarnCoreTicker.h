#pragma once
#include "Containers/Ticker.h"

// Takes a service's registration off the core ticker when the ticker still holds it, and
// forgets the handle either way. The handle is copied and cleared before the removal: removing
// a registration destroys its delegate, and whatever that delegate held may reach back and
// clear the member handle while the removal is still using it.
inline void TarnRemoveCoreTicker(FTSTicker::FDelegateHandle& Handle)
{
	const FTSTicker::FDelegateHandle Held = Handle;
	Handle.reset();
	if (Held && !Held->bRemoved) FTSTicker::RemoveTicker(Held);
}
