#pragma once
// A map's package lists the actors its level places, each written as an actor object with its
// components. Loading a map spawns one actor per entry into the new world and gives it the
// entry's values, as a level's saved actors come back when it loads.
#include "CoreMinimal.h"

class AActor;
class UWorld;

namespace UE::Engine::Private
{
// The actors the map's package places, in the order written. A map without a package places
// nothing and is no error (an empty level); a package that exists but does not load is one.
bool FindPlacedActors(const FString& MapPath, TArray<AActor*>& OutPlaced, FString& OutError);
// True for a map outside the project's own content whose package is not there. A project's map
// may be a world its code fills (the lobby, the rooms and the entry map have no package), but a
// plug-in's content holds only what it ships: a name that is not there is a mistake.
bool MapNamesNoPackage(const FString& MapPath);
// Spawns a copy of each placed actor into the world's persistent level, components included,
// before the world begins play.
void SpawnPlacedActors(UWorld* World, const TArray<AActor*>& Placed);
} // namespace UE::Engine::Private
