#pragma once
// Objects that are not actors and still tick once a frame: with their world's tick when they
// name a world, else once a frame after the worlds.
#include "CoreMinimal.h"

class UWorld;

enum class ETickableTickType : uint8
{
	Conditional,
	Always,
	Never,
};

class FTickableGameObject
{
public:
	ENGINE_API FTickableGameObject();
	ENGINE_API virtual ~FTickableGameObject();
	FTickableGameObject(const FTickableGameObject&) = delete;
	FTickableGameObject& operator=(const FTickableGameObject&) = delete;

	virtual void Tick(float DeltaTime) = 0;
	virtual ETickableTickType GetTickableTickType() const { return ETickableTickType::Conditional; }
	// Asked each frame when the tick type is Conditional.
	virtual bool IsTickable() const { return true; }
	virtual bool IsTickableWhenPaused() const { return false; }
	virtual bool IsTickableInEditor() const { return false; }
	virtual UWorld* GetTickableGameObjectWorld() const { return nullptr; }

	// Ticks every tickable of the world (or, with null, those without a world), in the order
	// they were made; one destroyed during the walk is skipped.
	ENGINE_API static void TickObjects(UWorld* World, bool bIsPaused, float DeltaSeconds);
};
