#pragma once
// The objects a player's bindings stand for, found once and kept: a binding is resolved again
// only when nothing is kept for it, when one of its kept objects has died, or when someone
// invalidates it because the objects it should find have changed (new objects were made).
#include "CoreMinimal.h"
#include "Containers/Map.h"
#include "MovieSceneSequenceID.h"
#include "Misc/Guid.h"
#include "Templates/Function.h"
#include "UObject/WeakObjectPtr.h"

class UObject;

class FMovieSceneObjectCache
{
public:
	// The kept objects of a binding; Resolve finds them when they must be found again.
	MOVIESCENE_API void FindBoundObjects(const FGuid& InBindingID, TFunctionRef<void(TArray<UObject*>&)> Resolve, TArray<UObject*>& OutObjects);
	void Invalidate(const FGuid& InBindingID) { BoundObjects.Remove(InBindingID); }
	void Clear() { BoundObjects.Reset(); }
	bool IsCached(const FGuid& InBindingID) const { return BoundObjects.Contains(InBindingID); }

private:
	TMap<FGuid, TArray<TWeakObjectPtr<UObject>>> BoundObjects;
};

// A player's evaluation state: one object cache per sequence of its hierarchy.
struct FMovieSceneEvaluationState
{
	FMovieSceneObjectCache& GetObjectCache(FMovieSceneSequenceID SequenceID) { return ObjectCaches.FindOrAdd(SequenceID); }
	// The binding's kept objects are dropped: the next evaluation finds them again.
	void Invalidate(const FGuid& InGuid, FMovieSceneSequenceID SequenceID)
	{
		if (FMovieSceneObjectCache* Cache = ObjectCaches.Find(SequenceID)) Cache->Invalidate(InGuid);
		if (OnBindingInvalidated) OnBindingInvalidated(InGuid, SequenceID);
	}
	void ClearObjectCaches() { ObjectCaches.Reset(); }
	// Told of each invalidated binding, so that what is bound to it is bound again.
	TFunction<void(const FGuid&, FMovieSceneSequenceID)> OnBindingInvalidated;

private:
	TMap<FMovieSceneSequenceID, FMovieSceneObjectCache> ObjectCaches;
};
