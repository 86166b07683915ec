/*
 * Describes graph textures and wraps the pooled target behind each one. A description is filled by
 * the Create functions, and an FRDGTexture then pairs a fixed copy of it with a counted reference
 * to the pool element, through which GetRHI reaches the real texture.
 */
#pragma once
// Textures of a render graph: made by the graph (from the render-target pool) or registered
// from outside.
#include "CoreTypes.h"
#include "RenderTargetPool.h"
#include "RHI.h"

struct FRDGTextureDesc : FRHITextureDesc
{
	static FRDGTextureDesc Create2D(FIntPoint Size, EPixelFormat Format, FClearValueBinding ClearValue, ETextureCreateFlags Flags,
		uint8 NumMips = 1, uint8 NumSamples = 1)
	{
		FRDGTextureDesc D;
		D.Extent = Size;
		D.Format = Format;
		D.ClearValue = ClearValue;
		D.Flags = Flags;
		D.NumMips = NumMips;
		D.NumSamples = NumSamples;
		return D;
	}
	static FRDGTextureDesc Create2DArray(FIntPoint Size, EPixelFormat Format, FClearValueBinding ClearValue, ETextureCreateFlags Flags,
		uint16 ArraySize, uint8 NumMips = 1, uint8 NumSamples = 1)
	{
		// Starts from the plain 2D description, which leaves dimension and array size at their
		// defaults, and then overrides those two.
		FRDGTextureDesc D = Create2D(Size, Format, ClearValue, Flags, NumMips, NumSamples);
		D.Dimension = ETextureDimension::Texture2DArray;
		D.ArraySize = ArraySize;
		return D;
	}
	bool operator==(const FRDGTextureDesc& O) const
	{
		// The clear value takes no part: two descriptions that differ only there compare equal.
		return Dimension == O.Dimension && Flags == O.Flags && Extent == O.Extent && ArraySize == O.ArraySize && NumMips == O.NumMips
			&& NumSamples == O.NumSamples && Format == O.Format;
	}
	// Has to be spelled out because the converting constructor below suppresses the implicit one,
	// and Create2D needs it.
	FRDGTextureDesc() = default;
	explicit FRDGTextureDesc(const FRHITextureDesc& In) : FRHITextureDesc(In) {}
};

class FRDGTexture
{
public:
	FRDGTexture(const TCHAR* InName, const FRDGTextureDesc& InDesc, TRefCountPtr<IPooledRenderTarget> InPooled, bool bInExternal)
		: Name(InName), Desc(InDesc), PooledRenderTarget(std::move(InPooled)), bExternal(bInExternal)
	{
	}
	FRHITexture* GetRHI() const { return PooledRenderTarget ? PooledRenderTarget->GetRHI() : nullptr; }
	const TCHAR* GetName() const { return *Name; }
	bool IsExternal() const { return bExternal; }
	IPooledRenderTarget* GetPooledRenderTarget() const { return PooledRenderTarget; }

	const FString Name;
	const FRDGTextureDesc Desc;

private:
	// The counted reference keeps the pool element in use as long as this object lives.
	// GetPooledRenderTarget returns a bare pointer, so code that outlives the graph needs a
	// reference of its own.
	TRefCountPtr<IPooledRenderTarget> PooledRenderTarget;
	bool bExternal;
};
using FRDGTextureRef = FRDGTexture*;
