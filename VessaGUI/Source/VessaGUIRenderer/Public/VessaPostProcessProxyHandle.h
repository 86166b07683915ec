#pragma once
// The game thread's hold on a post-process proxy. Every change reaches the proxy as a render
// command that keeps its own reference, so the proxy outlives a visual destroyed meanwhile and
// sees the changes in the order they were sent.
#include "CoreMinimal.h"
#include "Templates/SharedPointer.h"
#include "VessaPostProcessProxies.h"

class FTextureResource;
class UTextureRenderTarget2D;

// What a post-process visual sends with every parameter update; moved to the render thread
// whole. Textures travel as their render resources, which the render thread may read.
struct FVessaPostProcessElementData
{
	TArray<FVessaUIMeshRegionVertex> RegionVertices;
	TArray<FVessaUIQuadVertex> MeshVertices;
	// The effect area's size (in the area widget's units).
	FVector2f PixelSize = FVector2f(0, 0);
	FMatrix44f LocalToCanvas = FMatrix44f::Identity;
	FTextureResource* ClipDataTexture = nullptr;
	FTextureResource* ClipMaskTexture0 = nullptr;
	FTextureResource* ClipMaskTexture1 = nullptr;
	bool bFullTarget = false;
	FBox Bounds = FBox(ForceInit);
	// Linear RGB of the visual's colour; alpha the tint strength.
	FVector4f TintColor = FVector4f(1, 1, 1, 1);
	EVessaPostProcessTintMode TintMode = EVessaPostProcessTintMode::Multiply;
};

class VESSAGUIRENDERER_API FVessaPostProcessProxyHandle
{
public:
	FVessaPostProcessProxyHandle() = default;
	explicit FVessaPostProcessProxyHandle(TSharedPtr<FVessaPostProcessRenderElementProxy> InProxy) : Proxy(std::move(InProxy)) {}

	bool IsValid() const { return Proxy.IsValid(); }
	const TSharedPtr<FVessaPostProcessRenderElementProxy>& Get() const { return Proxy; }

	// With an empty handle each of these does nothing.
	void UpdateElementData(FVessaPostProcessElementData&& Data) const;
	// The mask's texture and sampler; none clears both.
	void SetMaskTexture(FTextureResource* Resource) const;
	// The texture of the target's render-target resource; none without target or resource.
	void SetOutputTarget(UTextureRenderTarget2D* Target) const;
	// Commands for one kind of proxy; a proxy of another kind ignores them.
	// An effect is prepared before the proxy first holds it; none makes the proxy inactive.
	void SetEffect(TSharedPtr<IVessaUIEffect> Effect) const;
	void SetStrengthMap(const FVessaBlurStrengthBlock& Block) const;
	void SetBlurStrength(float Strength) const;
	void SetBlurStrengthAndLevel(float Strength, int32 MaxDownSampleLevel) const;
	void SetPixelateStrength(float Strength) const;
	void UpdateParameters(const FVessaGlassParams& Params) const;
	void SetPixelSortParameters(int32 Passes, FVector2f Band, uint8 SortAxis, uint8 SortKey, uint8 IntervalMode, int32 IntervalLength,
		float Randomness, bool bDescending) const;
	// Drops the handle's reference on the render thread; the handle is empty afterwards.
	void Release();

private:
	TSharedPtr<FVessaPostProcessRenderElementProxy> Proxy;
};
