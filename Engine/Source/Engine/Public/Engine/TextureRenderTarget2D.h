#pragma once
// A texture that is drawn into. Its resource is a render target cleared to ClearColor.
#include "CoreMinimal.h"
#include "Engine/Texture.h"

class FTextureRenderTargetResource;

ENGINE_API EPixelFormat GetPixelFormatFromRenderTargetFormat(ETextureRenderTargetFormat Format);

class UTextureRenderTarget2D : public UTexture
{
	UCLASS_BODY(UTextureRenderTarget2D, UTexture, Engine)

public:
	UTextureRenderTarget2D();

	UPROPERTY(SizeX)
	int32 SizeX = 1;
	UPROPERTY(SizeY)
	int32 SizeY = 1;
	UPROPERTY(ClearColor)
	FLinearColor ClearColor = FLinearColor(0.f, 1.f, 0.f, 1.f);
	UPROPERTY(RenderTargetFormat)
	ETextureRenderTargetFormat RenderTargetFormat = RTF_RGBA16f;
	UPROPERTY(bForceLinearGamma)
	bool bForceLinearGamma = true;
	UPROPERTY(bAutoGenerateMips)
	bool bAutoGenerateMips = false;

	// A pixel format chosen directly (PF_Unknown: from RenderTargetFormat).
	EPixelFormat OverrideFormat = PF_Unknown;

	void InitCustomFormat(uint32 InSizeX, uint32 InSizeY, EPixelFormat InOverrideFormat, bool bInForceLinearGamma);
	void InitAutoFormat(uint32 InSizeX, uint32 InSizeY);
	void ResizeTarget(uint32 InSizeX, uint32 InSizeY);
	// Remakes the resource and waits for the render thread to have done so.
	void UpdateResourceImmediate(bool bClearRenderTarget = true);
	EPixelFormat GetFormat() const;
	bool IsSRGB() const;
	float GetSurfaceWidth() const override { return float(SizeX); }
	float GetSurfaceHeight() const override { return float(SizeY); }

	FTextureRenderTargetResource* GameThread_GetRenderTargetResource() const;

protected:
	FTextureResource* CreateResource() override;
};
