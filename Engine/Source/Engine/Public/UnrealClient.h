#pragma once
// Surfaces that are drawn into and read back: render targets and the game's viewport.
#include "CoreMinimal.h"
#include "RHI.h"
#include "Delegates/Delegate.h"

class FRenderTarget
{
public:
	virtual ~FRenderTarget() = default;
	virtual FRHITexture* GetRenderTargetTexture() const = 0;
	virtual FIntPoint GetSizeXY() const = 0;
	// Game thread: waits for the render thread, then reads the pixels (the whole surface when
	// the rectangle is empty). 8-bit formats read as stored; float ones are clamped and
	// sRGB-encoded.
	ENGINE_API bool ReadPixels(TArray<FColor>& OutImageData, FReadSurfaceDataFlags InFlags = FReadSurfaceDataFlags(),
		FIntRect InRect = FIntRect(0, 0, 0, 0));
	ENGINE_API bool ReadLinearColorPixels(TArray<FLinearColor>& OutImageData, FReadSurfaceDataFlags InFlags = FReadSurfaceDataFlags(),
		FIntRect InRect = FIntRect(0, 0, 0, 0));
};

class UWorld;

// What owns a viewport and knows its world.
class FViewportClient
{
public:
	virtual ~FViewportClient() = default;
	virtual UWorld* GetWorld() const = 0;
};

// The game's viewport: a B8G8R8A8 target of the viewport's size that each client frame draws.
class FViewport : public FRenderTarget
{
public:
	FRHITexture* GetRenderTargetTexture() const override { return Texture; }
	FIntPoint GetSizeXY() const override { return Size; }
	// Makes (or remakes at a new size) the texture; render thread.
	ENGINE_API void Resize(FIntPoint NewSize);
	// Whether a frame has drawn into it.
	bool HasPicture() const { return bHasPicture; }
	void SetHasPicture(bool b) { bHasPicture = b; }
	FViewportClient* GetClient() const { return Client; }
	void SetClient(FViewportClient* InClient) { Client = InClient; }

	// Raised for every viewport whose size changes (the viewport, a reserved value).
	using FOnViewportResized = TMulticastDelegate<void(FViewport*, uint32)>;
	ENGINE_API static FOnViewportResized ViewportResizedEvent;

private:
	FTextureRHIRef Texture;
	FIntPoint Size = FIntPoint(0, 0);
	bool bHasPicture = false;
	FViewportClient* Client = nullptr;
};
