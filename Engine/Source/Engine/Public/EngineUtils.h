#pragma once
#include "Engine/World.h"
#include "GameFramework/Actor.h"

// Iterates the live actors of a world that are of the class (and its children), in world order.
template <typename T>
class TActorIterator
{
public:
	explicit TActorIterator(const UWorld* World, UClass* Class = T::StaticClass())
	{
		if (World)
			for (AActor* A : World->GetAllActors())
				if (A->IsA(Class) && !A->IsActorBeingDestroyed()) Found.Add(static_cast<T*>(A));
	}
	explicit operator bool() const { return Index < Found.Num(); }
	TActorIterator& operator++() { ++Index; return *this; }
	T* operator*() const { return Found[Index]; }
	T* operator->() const { return Found[Index]; }

private:
	TArray<T*> Found;
	int32 Index = 0;
};

