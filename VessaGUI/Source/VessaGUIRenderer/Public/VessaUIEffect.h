#pragma once
// Image effects that run on the render thread: made once on the game thread, never changed
// after the hand-over, shared by the element that owns them and by its proxy or layer group.
#include "CoreMinimal.h"
#include "RenderGraphResources.h"

class FRDGBuilder;
class FGlobalShaderMap;

struct FVessaUIEffectContext
{
	// The walk's target has gamma exactly 1.0.
	bool bLinear = false;
	// The effect writes straight into the view's own target with only the base layer open.
	bool bOutermost = false;
	float SceneTime = 0.f;
	// Top-left of the source texture in the target's pixels.
	FIntPoint Origin = FIntPoint(0, 0);
	// The element's rectangle relative to Origin: min x, min y, max x, max y.
	FVector4f Frame = FVector4f(0, 0, 0, 0);
	// Target pixels per local unit.
	float PixelScale = 1.f;
};

class IVessaUIEffect
{
public:
	virtual ~IVessaUIEffect() = default;
	// A new texture holding the effect applied to Source; Source itself when there is nothing to do.
	virtual FRDGTextureRef Apply(FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap, FRDGTextureRef Source,
		const FVessaUIEffectContext& Context) const = 0;
	// How far, in the element's local units, the backdrop capture must reach past the element.
	virtual float GetCaptureMargin() const { return 0.f; }
	// Render thread, once, before the first Apply through a proxy.
	virtual void PrepareResources() {}

	// Prepares the effect unless that already happened: a proxy does it when it takes the effect,
	// a layer group's update or the walk before the first Apply, so every path sees its resources.
	// Render thread only, like the caches PrepareResources fills.
	void EnsurePrepared() const
	{
		if (bPrepared) return;
		bPrepared = true;
		const_cast<IVessaUIEffect*>(this)->PrepareResources();
	}

private:
	mutable bool bPrepared = false;
};
