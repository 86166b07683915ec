#pragma once
// View extensions: objects the renderer asks, each frame, whether they take part, lets set up
// each view on the game thread, and calls after each view is rendered on the render thread.
// They are made only by FSceneViewExtensions::NewExtension and held weakly by the registry, so
// an extension lives as long as its owner keeps it.
#include "CoreMinimal.h"
#include "Templates/SharedPointer.h"

class FRDGBuilder;
class FSceneInterface;
class FSceneView;
class FSceneViewFamily;
class FViewport;
class UWorld;

struct FSceneViewExtensionContext
{
	FSceneViewExtensionContext() = default;
	explicit FSceneViewExtensionContext(FViewport* InViewport) : Viewport(InViewport) {}
	explicit FSceneViewExtensionContext(FSceneInterface* InScene) : Scene(InScene) {}
	virtual ~FSceneViewExtensionContext() = default;
	// The world of the viewport's client when there is one, else the scene's.
	ENGINE_API UWorld* GetWorld() const;

	FViewport* Viewport = nullptr;
	FSceneInterface* Scene = nullptr;
	bool bStereoEnabled = false;
};

class ISceneViewExtension
{
public:
	virtual ~ISceneViewExtension() = default;
	virtual void SetupViewFamily(FSceneViewFamily&) {}
	virtual void SetupView(FSceneViewFamily&, FSceneView&) {}
	virtual void BeginRenderViewFamily(FSceneViewFamily&) {}
	virtual void PreRenderViewFamily_RenderThread(FRDGBuilder&, FSceneViewFamily&) {}
	virtual void PreRenderView_RenderThread(FRDGBuilder&, FSceneView&) {}
	virtual void PostRenderView_RenderThread(FRDGBuilder&, FSceneView&) {}
	virtual void PostRenderViewFamily_RenderThread(FRDGBuilder&, FSceneViewFamily&) {}
	// Higher runs first.
	virtual int32 GetPriority() const { return 0; }
	virtual bool IsActiveThisFrame(const FSceneViewExtensionContext&) const { return true; }
};

// The key only the registry can make.
class FAutoRegister
{
	friend class FSceneViewExtensions;
	FAutoRegister() = default;
};

class FSceneViewExtensionBase : public ISceneViewExtension, public TSharedFromThis<FSceneViewExtensionBase>
{
public:
	explicit FSceneViewExtensionBase(const FAutoRegister&) {}
	bool IsActiveThisFrame(const FSceneViewExtensionContext& Context) const final { return IsActiveThisFrame_Internal(Context); }

protected:
	virtual bool IsActiveThisFrame_Internal(const FSceneViewExtensionContext&) const { return true; }
};

// Active for views of one world.
class FWorldSceneViewExtension : public FSceneViewExtensionBase
{
public:
	ENGINE_API FWorldSceneViewExtension(const FAutoRegister& AutoReg, UWorld* InWorld);

protected:
	ENGINE_API bool IsActiveThisFrame_Internal(const FSceneViewExtensionContext& Context) const override;
	UWorld* GetWorld() const { return World; }

private:
	UWorld* World;
};

class FSceneViewExtensions
{
public:
	template <typename ExtensionType, typename... TArgs>
	static TSharedRef<ExtensionType> NewExtension(TArgs&&... Args)
	{
		TSharedRef<ExtensionType> NewExtension(std::shared_ptr<ExtensionType>(new ExtensionType(FAutoRegister(), std::forward<TArgs>(Args)...)));
		RegisterExtension(NewExtension);
		return NewExtension;
	}
	// The live extensions active in the context, highest priority first (ties keep the order
	// they were made in).
	ENGINE_API static TArray<TSharedRef<ISceneViewExtension>> GatherActiveExtensions(const FSceneViewExtensionContext& Context);
	ENGINE_API static int32 GetNumKnownExtensions();

private:
	ENGINE_API static void RegisterExtension(const TSharedRef<ISceneViewExtension>& Extension);
};
