#pragma once
// IVessaUIManagerTeardownListener: what a service that holds UI state of a world implements
// to be told, before the world's widgets are destroyed, that the world's UI is going away.
// Listeners register with UVessaUIManagerWorldSubsystem::AddShutdownListener; the manager
// tells them highest priority first, listeners of equal priority in registration order.
#include "CoreMinimal.h"

class UWorld;

class IVessaUIManagerTeardownListener
{
public:
	virtual ~IVessaUIManagerTeardownListener() = default;
	// Higher runs earlier: the screen UI answers 200, the input services 300.
	virtual int32 GetTeardownPriority() const = 0;
	virtual void OnUIManagerTeardown(UWorld* World) = 0;
};
