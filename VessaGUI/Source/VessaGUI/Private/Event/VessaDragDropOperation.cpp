/*
 * Broadcasts a drag's cancellation once, unless its drop was handled.
 */
#include "Event/VessaDragDropOperation.h"
#include "Core/VessaWidget.h"

void UVessaDragDropOperation::Cancel()
{
	if (bDropWasHandled || bCancelAnnounced)
	{
		return;
	}
	// Set before the broadcast, so a listener that calls Cancel again returns early.
	bCancelAnnounced = true;
	OnDragCancelled.Broadcast(this);
}
