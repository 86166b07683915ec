/*
 * Keeps a global list of tickable objects, joined on construction and left on destruction, and
 * ticks those that belong to a given world.
 */
#include "Tickable.h"

#include "UObject/Object.h"

namespace
{
TArray<FTickableGameObject*>& Tickables()
{
	// Allocated once and not freed, so objects destroyed during program exit can still leave the
	// list.
	static TArray<FTickableGameObject*>* List = new TArray<FTickableGameObject*>;
	return *List;
}
}

FTickableGameObject::FTickableGameObject() { Tickables().Add(this); }

FTickableGameObject::~FTickableGameObject() { Tickables().RemoveSingle(this); }

void FTickableGameObject::TickObjects(UWorld* World, bool bIsPaused, float DeltaSeconds)
{
	const TArray<FTickableGameObject*> Snapshot = Tickables();
	for (FTickableGameObject* T : Snapshot)
	{
		// An earlier Tick may have destroyed T, so the pointer is looked up in the live list
		// before it is used.
		if (!Tickables().Contains(T)) continue;
		if (T->GetTickableGameObjectWorld() != World) continue;
		const ETickableTickType Type = T->GetTickableTickType();
		if (Type == ETickableTickType::Never) continue;
		if (Type == ETickableTickType::Conditional && !T->IsTickable()) continue;
		if (bIsPaused && !T->IsTickableWhenPaused()) continue;
		T->Tick(DeltaSeconds);
	}
}
