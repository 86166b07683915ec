/*
 * Owns pending latent actions and advances them on each ProcessLatentActions call until they
 * finish or their object goes away. While a pass runs, bProcessing keeps entries in the array:
 * other methods delete the action and null its pointer, and the pass removes the empty entries at
 * its end.
 */
#include "LatentActions.h"

FLatentActionManager::~FLatentActionManager() { Clear(); }

FPendingLatentAction* FLatentActionManager::Find(UObject* Object, int32 UUID) const
{
	for (const FEntry& E : Actions)
		if (E.UUID == UUID && E.Object.Get(true) == Object && E.Action) return E.Action;
	return nullptr;
}

// Takes ownership of NewAction: the manager deletes it.
void FLatentActionManager::AddNewAction(UObject* InActionObject, int32 UUID, FPendingLatentAction* NewAction)
{
	if (!NewAction) return;
	Actions.Add({FWeakObjectPtr(InActionObject), UUID, NewAction});
}

void FLatentActionManager::RemoveActionsForObject(UObject* InObject)
{
	for (FEntry& E : Actions)
	{
		if (E.Action && E.Object.Get(true) == InObject)
		{
			E.Action->NotifyActionAborted();
			delete E.Action;
			E.Action = nullptr;
		}
	}
	if (!bProcessing) Actions.RemoveAll([](const FEntry& E) { return E.Action == nullptr; });
}

int32 FLatentActionManager::GetNumActionsForObject(UObject* InObject) const
{
	int32 Count = 0;
	for (const FEntry& E : Actions)
		if (E.Action && E.Object.Get(true) == InObject) ++Count;
	return Count;
}

void FLatentActionManager::ProcessLatentActions(float DeltaTime)
{
	bProcessing = true;
	// Actions added while processing run from the next frame on.
	const int32 Count = Actions.Num();
	for (int32 I = 0; I < Count; ++I)
	{
		// Actions is indexed afresh each time because a callback may add an entry and reallocate
		// the array.
		if (!Actions[I].Action) continue;
		if (!Actions[I].Object.Get())
		{
			Actions[I].Action->NotifyObjectDestroyed();
			delete Actions[I].Action;
			Actions[I].Action = nullptr;
			continue;
		}
		FLatentResponse Response(DeltaTime);
		Actions[I].Action->UpdateOperation(Response);
		if (Response.bRemoveAction && Actions[I].Action)
		{
			delete Actions[I].Action;
			Actions[I].Action = nullptr;
		}
		// The links live in Response, so they can be followed after the action is deleted; a
		// target that starts the same UUID again then no longer finds the finished one.
		for (const FLatentResponse::FLink& Link : Response.Links)
		{
			UObject* Target = Link.Target.Get();
			if (!Target || Link.Function.IsNone()) continue;
			if (UFunction* Function = Target->FindFunction(Link.Function))
			{
				int32 Linkage = Link.Linkage;
				// The function receives a pointer to the int32 as its parameter block, so it must
				// take a single int32.
				Target->ProcessEvent(Function, &Linkage);
			}
		}
	}
	bProcessing = false;
	Actions.RemoveAll([](const FEntry& E) { return E.Action == nullptr; });
}

void FLatentActionManager::Clear()
{
	for (FEntry& E : Actions)
	{
		if (!E.Action) continue;
		E.Action->NotifyObjectDestroyed();
		delete E.Action;
		E.Action = nullptr;
	}
	if (!bProcessing) Actions.Reset();
}
