#pragma once
// A world's scene as the engine sees it; the renderer module makes and draws it.
#include "CoreMinimal.h"

class UWorld;
class UPrimitiveComponent;
class FSceneViewFamily;
class FPrimitiveSceneProxy;

class FSceneInterface
{
public:
	virtual ~FSceneInterface() = default;
	// Game thread: makes the component's proxy and hands it to the render thread.
	virtual void AddPrimitive(UPrimitiveComponent* Primitive) = 0;
	virtual void RemovePrimitive(UPrimitiveComponent* Primitive) = 0;
	virtual void UpdatePrimitiveTransform(UPrimitiveComponent* Primitive) = 0;
	virtual UWorld* GetWorld() const = 0;
	virtual int32 GetNumPrimitives() const = 0;
	// Render thread: the proxies, in the order they were added.
	virtual void GetPrimitiveSceneProxies(TArray<FPrimitiveSceneProxy*>& Out) const = 0;
};

// The renderer registers itself here when its module loads.
class IRendererModule
{
public:
	virtual ~IRendererModule() = default;
	virtual FSceneInterface* AllocateScene(UWorld* World) = 0;
	virtual void RemoveScene(FSceneInterface* Scene) = 0;
	// Game thread: enqueues the family's rendering (the family's views and extensions are
	// copied; the caller may free them).
	virtual void BeginRenderingViewFamily(FSceneViewFamily* ViewFamily) = 0;
};
ENGINE_API IRendererModule* GetRendererModule();
ENGINE_API void SetRendererModule(IRendererModule* Module);
