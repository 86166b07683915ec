#pragma once
// Finds references from what a world's levels keep (actors, their components and sub-objects)
// into widget trees: a play session's copy of the level would follow such a reference into the
// tree and copy it with the level.
#include "CoreMinimal.h"

class UWorld;

struct FVessaTreeBridge
{
	FString ReferencingPath;
	FString ReferencedPath;
	// The actor whose presenter loaded the tree ("None" for a presenter without actor), empty
	// when no presenter of the world loaded it.
	FString TreeOwnerPath;
	bool bOwnActor = false;

	// "its own actor's tree", "the tree of <owner>" or "a tree no presenter in this world loaded".
	VESSAGUI_API FString Label() const;
};

namespace VessaDiag
{
VESSAGUI_API TArray<FVessaTreeBridge> FindTreeBridges(UWorld* World);
// Logs each bridge of the world; nothing without a world.
VESSAGUI_API void LogTreeBridges(UWorld* World);
}
