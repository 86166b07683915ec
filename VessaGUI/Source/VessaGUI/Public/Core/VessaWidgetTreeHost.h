#pragma once
// Objects that own a widget tree of a world (presenter components) and are told by the world's
// UI manager to let it go when their level leaves the world or the world's UI shuts down.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/ReflectionBuilder.h"

class UVessaWidgetTreeHost : public UInterface
{
	UINTERFACE_BODY(UVessaWidgetTreeHost, VessaGUI)
};

class IVessaWidgetTreeHost
{
	IINTERFACE_BODY(IVessaWidgetTreeHost, UVessaWidgetTreeHost)

public:
	// The reasons the manager passes: the host's level left the world, the world's UI shuts down.
	static constexpr uint8 ReleaseReasonLevelRemoved = 2;
	static constexpr uint8 ReleaseReasonShutdown = 3;

	virtual void ReleaseWidgetTree(uint8 Reason) = 0;
	virtual void ReloadWidgetTree() = 0;
	// The object that owns the tree.
	virtual UObject* GetTreeHostObject() const = 0;
};
