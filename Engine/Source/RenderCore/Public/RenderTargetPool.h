#pragma once
// The render-target pool: textures handed out by description and taken back when their last
// user lets go, so passes that need a target each frame reuse the same memory.
#include "CoreTypes.h"
#include "RHI.h"
#include "RHICommandList.h"

#include <functional>
#include <mutex>

struct FRDGTextureDesc;

class IPooledRenderTarget : public FRHIResource
{
public:
	virtual FRHITexture* GetRHI() const = 0;
	virtual const FRHITextureDesc& GetDesc() const = 0;
	virtual bool IsFree() const = 0;
};

// A texture made elsewhere, as the pool's element type (for registering with a graph).
RENDERCORE_API TRefCountPtr<IPooledRenderTarget> CreateRenderTarget(FRHITexture* Texture, const TCHAR* Name);

class FRenderTargetPool
{
public:
	// A free element of that description or a new one; false (with a log line) when the texture
	// cannot be made, or when a test made the pool fail.
	RENDERCORE_API bool FindFreeElement(FRHICommandListBase& RHICmdList, const FRDGTextureDesc& Desc,
		TRefCountPtr<IPooledRenderTarget>& Out, const TCHAR* Name);
	RENDERCORE_API bool FindFreeElement(const FRDGTextureDesc& Desc, TRefCountPtr<IPooledRenderTarget>& Out, const TCHAR* Name);

	// Tests: the next requests for which the predicate holds fail (null clears it).
	RENDERCORE_API void SetFailureInjection(std::function<bool(const FRDGTextureDesc&, const TCHAR*)> Predicate);
	RENDERCORE_API int32 GetNumElements() const;
	RENDERCORE_API int32 GetNumFreeElements() const;
	RENDERCORE_API void FreeUnusedResources();

private:
	mutable std::mutex Mutex;
	TArray<TRefCountPtr<IPooledRenderTarget>> Elements;
	std::function<bool(const FRDGTextureDesc&, const TCHAR*)> FailurePredicate;
};

RENDERCORE_API extern FRenderTargetPool GRenderTargetPool;
