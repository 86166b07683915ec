#pragma once
// What the input services' world subsystems share: finding one in a context object's world,
// and the start-up that ties one to the world's UI manager (and input subsystem).
#include "CoreMinimal.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Engine/World.h"
#include "VessaUIInputSubsystem.h"

namespace VessaUIServiceLifecycle
{
template <typename T>
T* FindInWorld(const UObject* WorldContextObject)
{
	if (!IsValid(WorldContextObject))
	{
		return nullptr;
	}
	const UWorld* World = WorldContextObject->GetWorld();
	return IsValid(World) ? Cast<T>(World->GetSubsystemBase(T::StaticClass())) : nullptr;
}

// Registers the subsystem for the UI manager's teardown; with bNeedsInput the world's input
// subsystem is started first and returned (null without one).
template <typename T>
UVessaUIInputSubsystem* Start(T* Subsystem, FSubsystemCollectionBase& Collection, bool bNeedsInput)
{
	Collection.InitializeDependency<UVessaUIManagerWorldSubsystem>();
	if (bNeedsInput)
	{
		Collection.InitializeDependency<UVessaUIInputSubsystem>();
	}
	UVessaUIManagerWorldSubsystem::AddShutdownListener(Subsystem->GetWorld(), Subsystem, Subsystem);
	return bNeedsInput ? UVessaUIInputSubsystem::Get(Subsystem) : nullptr;
}
}
