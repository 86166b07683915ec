#pragma once
// Textures as assets and code hold them. The pixels live in a render resource that
// UpdateResource (re)makes on the render thread; the texture reference stays the same handle
// across those remakes, so draws that hold it see the newest pixels.
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Engine/TextureDefines.h"
#include "Containers/EnumAsByte.h"
#include "PixelFormat.h"
#include "RHIResources.h"
#include "UObject/Object.h"

class FTextureResource;

struct FTextureReference
{
	FTextureReferenceRHIRef TextureReferenceRHI;
};

class UTexture : public UObject
{
	UCLASS_BODY(UTexture, UObject, Engine, CLASS_Abstract)

public:
	UTexture();

	UPROPERTY(SRGB)
	bool SRGB = true;
	UPROPERTY(Filter)
	TEnumAsByte<TextureFilter> Filter = TF_Default;
	UPROPERTY(CompressionSettings)
	TextureCompressionSettings CompressionSettings = TC_Default;
	UPROPERTY(LODGroup)
	TextureGroup LODGroup = TEXTUREGROUP_World;
	UPROPERTY(AddressX)
	TextureAddress AddressX = TA_Wrap;
	UPROPERTY(AddressY)
	TextureAddress AddressY = TA_Wrap;

	// Releases the current resource and makes a new one from CreateResource.
	virtual void UpdateResource();
	void ReleaseResource();
	// The game thread's resource on the game thread, the render thread's on the render thread;
	// null before the first UpdateResource or when CreateResource made none.
	FTextureResource* GetResource() const;
	void SetResource(FTextureResource* Resource);
	FTextureReference TextureReference;

	virtual float GetSurfaceWidth() const { return 0.f; }
	virtual float GetSurfaceHeight() const { return 0.f; }
	// The filter a sampler uses: TF_Default means trilinear for mipped textures, bilinear else.
	ESamplerFilter GetSamplerFilter() const;

	// Render thread: a texture's render-thread resource has become a new one (UpdateResource,
	// SetResource). The stable texture reference follows by itself; what took something of the
	// old resource (its sampler, its texture) takes it again here. Bound, unbound and broadcast
	// on the render thread only.
	using FOnResourceReplaced = TMulticastDelegate<void(UTexture*)>;
	static FOnResourceReplaced& OnResourceReplacedRenderThread();

	// Where textures get their resources; tests install their own.
	using FResourceFactory = FTextureResource* (*)(UTexture* Texture);
	static void SetResourceFactoryOverride(FResourceFactory Factory);

protected:
	virtual FTextureResource* CreateResource() { return nullptr; }
	void BeginDestroy() override;

private:
	FTextureResource* GameThreadResource = nullptr;
	FTextureResource* RenderThreadResource = nullptr;
};
