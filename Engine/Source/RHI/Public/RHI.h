#pragma once
// The RHI's entry points: start-up, limits and resource creation. Resource creation never
// asserts: bad requests get an error line and a null handle.
#include "CoreTypes.h"
#include "RHIDefinitions.h"
#include "RHIResources.h"
#include "RHIShader.h"

// Largest width or height of a texture. Tests may lower it; callers read it each time.
RHI_API extern int32 GMaxTextureDimensions;
// Most slices of a texture array: 0 until the RHI starts, then 2048.
RHI_API extern int32 GMaxTextureArrayLayers;
RHI_API extern bool GIsRHIInitialized;
// Set by -nullrhi: nothing is presented or rendered for a viewport, resources still behave.
RHI_API extern bool GUsingNullRHI;
RHI_API extern ERHIFeatureLevel::Type GMaxRHIFeatureLevel;
RHI_API extern EShaderPlatform GMaxRHIShaderPlatform;

// Starts the RHI once (creating a resource starts it too).
RHI_API void RHIInit();
RHI_API void RHIExit();

struct FUpdateTextureRegion2D
{
	uint32 DestX = 0;
	uint32 DestY = 0;
	int32 SrcX = 0;
	int32 SrcY = 0;
	uint32 Width = 0;
	uint32 Height = 0;

	FUpdateTextureRegion2D() = default;
	FUpdateTextureRegion2D(uint32 InDestX, uint32 InDestY, int32 InSrcX, int32 InSrcY, uint32 InWidth, uint32 InHeight)
		: DestX(InDestX), DestY(InDestY), SrcX(InSrcX), SrcY(InSrcY), Width(InWidth), Height(InHeight)
	{
	}
};

struct FRHICopyTextureInfo
{
	FIntVector Size = FIntVector(0, 0, 0);	// zero: the whole source mip
	FIntVector SourcePosition = FIntVector(0, 0, 0);
	FIntVector DestPosition = FIntVector(0, 0, 0);
	uint32 SourceSliceIndex = 0;
	uint32 DestSliceIndex = 0;
	uint32 NumSlices = 1;
	uint32 SourceMipIndex = 0;
	uint32 DestMipIndex = 0;
	uint32 NumMips = 1;
};

RHI_API FTextureRHIRef RHICreateTexture(const FRHITextureCreateDesc& Desc);
RHI_API void* RHILockTexture2D(FRHITexture* Texture, uint32 MipIndex, EResourceLockMode LockMode, uint32& DestStride,
	bool bLockWithinMiptail = false);
RHI_API void RHIUnlockTexture2D(FRHITexture* Texture, uint32 MipIndex, bool bLockWithinMiptail = false);
RHI_API void* RHILockTexture2DArray(FRHITexture* Texture, uint32 SliceIndex, uint32 MipIndex, EResourceLockMode LockMode,
	uint32& DestStride, bool bLockWithinMiptail = false);
RHI_API void RHIUnlockTexture2DArray(FRHITexture* Texture, uint32 SliceIndex, uint32 MipIndex, bool bLockWithinMiptail = false);
RHI_API void RHIUpdateTexture2D(FRHITexture* Texture, uint32 MipIndex, const FUpdateTextureRegion2D& Region,
	uint32 SourcePitch, const uint8* SourceData);
RHI_API void RHIUpdateTexture2DArray(FRHITexture* Texture, uint32 SliceIndex, uint32 MipIndex,
	const FUpdateTextureRegion2D& Region, uint32 SourcePitch, const uint8* SourceData);
// Copies texels between textures of the same format; false (with an error line) on bad input.
RHI_API bool RHICopyTexture(FRHITexture* Source, FRHITexture* Dest, const FRHICopyTextureInfo& Info);

RHI_API FBufferRHIRef RHICreateBuffer(uint32 Size, EBufferUsageFlags Usage, uint32 Stride, ERHIAccess InitialState,
	FRHIResourceCreateInfo& CreateInfo);
RHI_API FBufferRHIRef RHICreateVertexBuffer(uint32 Size, EBufferUsageFlags Usage, FRHIResourceCreateInfo& CreateInfo);
RHI_API FBufferRHIRef RHICreateIndexBuffer(uint32 Stride, uint32 Size, EBufferUsageFlags Usage, FRHIResourceCreateInfo& CreateInfo);
RHI_API void* RHILockBuffer(FRHIBuffer* Buffer, uint32 Offset, uint32 Size, EResourceLockMode LockMode);
RHI_API void RHIUnlockBuffer(FRHIBuffer* Buffer);

RHI_API FVertexDeclarationRHIRef RHICreateVertexDeclaration(const FVertexDeclarationElementList& Elements);
RHI_API FUniformBufferRHIRef RHICreateUniformBuffer(const void* Contents, const FShaderParametersMetadata* Layout,
	EUniformBufferUsage Usage);
RHI_API FBlendStateRHIRef RHICreateBlendState(const FBlendStateInitializerRHI& Initializer);
RHI_API FRasterizerStateRHIRef RHICreateRasterizerState(const FRasterizerStateInitializerRHI& Initializer);
RHI_API FDepthStencilStateRHIRef RHICreateDepthStencilState(const FDepthStencilStateInitializerRHI& Initializer);
RHI_API FSamplerStateRHIRef RHICreateSamplerState(const FSamplerStateInitializerRHI& Initializer);
RHI_API FVertexShaderRHIRef RHICreateVertexShader(FVertexShaderFunction Function, const TCHAR* Name);
RHI_API FPixelShaderRHIRef RHICreatePixelShader(FPixelShaderFunction Function, const TCHAR* Name);

struct FReadSurfaceDataFlags
{
	bool bLinearToGamma = true;	// float texels are sRGB-encoded on the way to bytes
	uint32 MipLevel = 0;
	uint32 ArrayIndex = 0;
};
// Texels of a rectangle as 8-bit colours: 8-bit formats as stored (swizzled to B, G, R, A),
// others clamped and (float formats, with bLinearToGamma) sRGB-encoded.
RHI_API bool RHIReadSurfaceData(FRHITexture* Texture, FIntRect Rect, TArray<FColor>& OutData,
	FReadSurfaceDataFlags Flags = FReadSurfaceDataFlags());
RHI_API bool RHIReadSurfaceFloatData(FRHITexture* Texture, FIntRect Rect, TArray<FLinearColor>& OutData,
	FReadSurfaceDataFlags Flags = FReadSurfaceDataFlags());

// The standard sample positions of 1, 2, 4 and 8 samples, in sixteenths of a pixel from its
// centre.
RHI_API bool RHIGetSamplePositions(int32 NumSamples, const FIntPoint*& OutPositions);
inline bool RHIIsValidSampleCount(int32 N) { return N == 1 || N == 2 || N == 4 || N == 8; }
