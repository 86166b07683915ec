#include "Evaluation/MovieSceneEvaluationState.h"

#include "UObject/Object.h"

void FMovieSceneObjectCache::FindBoundObjects(const FGuid& InBindingID, TFunctionRef<void(TArray<UObject*>&)> Resolve, TArray<UObject*>& OutObjects)
{
	if (const TArray<TWeakObjectPtr<UObject>>* Kept = BoundObjects.Find(InBindingID))
	{
		const int32 Start = OutObjects.Num();
		bool bAllAlive = true;
		for (const TWeakObjectPtr<UObject>& Weak : *Kept)
		{
			UObject* Object = Weak.Get();
			if (!Object)
			{
				bAllAlive = false;
				break;
			}
			OutObjects.Add(Object);
		}
		if (bAllAlive)
		{
			return;
		}
		OutObjects.SetNum(Start);
	}
	TArray<UObject*> Found;
	Resolve(Found);
	TArray<TWeakObjectPtr<UObject>>& Entry = BoundObjects.FindOrAdd(InBindingID);
	Entry.Reset();
	for (UObject* Object : Found)
	{
		Entry.Add(Object);
		OutObjects.Add(Object);
	}
}
