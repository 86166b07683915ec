/*
 * Keeps each noted world's latest time in seconds in one static map, whose weak keys don't keep
 * worlds alive.
 */
#include "Engine/WorldRenderTime.h"
#include "Engine/World.h"
#include "UObject/WeakObjectPtr.h"

namespace
{
TMap<TWeakObjectPtr<const UWorld>, double>& WorldRenderTimes()
{
	static TMap<TWeakObjectPtr<const UWorld>, double> Times;
	return Times;
}
}

void NoteWorldRendered(const UWorld* World)
{
	if (!World)
	{
		return;
	}
	// Worlds that went away leave their entries behind; drop them while adding.
	TArray<TWeakObjectPtr<const UWorld>> Keys;
	// Copied keys let the loop remove entries without disturbing iteration of the map.
	WorldRenderTimes().GetKeys(Keys);
	for (const TWeakObjectPtr<const UWorld>& Key : Keys)
	{
		if (!Key.IsValid())
		{
			WorldRenderTimes().Remove(Key);
		}
	}
	WorldRenderTimes().Add(World, World->GetTimeSeconds());
}

double GetWorldLastRenderTime(const UWorld* World)
{
	const double* Found = World ? WorldRenderTimes().Find(World) : nullptr;
	// Null, unnoted and noted-at-zero worlds all read 0.0.
	return Found ? *Found : 0.0;
}
