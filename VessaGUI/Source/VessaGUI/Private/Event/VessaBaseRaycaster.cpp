#include "Event/VessaBaseRaycaster.h"

UVessaBaseRaycaster::UVessaBaseRaycaster()
{
	// A raycaster answers when asked; it has no per-frame work of its own.
	PrimaryComponentTick.bCanEverTick = false;
	PrimaryComponentTick.bStartWithTickEnabled = false;
	bAutoActivate = true;
}
