#pragma once
// The textures of one UI draw. The game thread names them by weak reference; the render thread
// holds counted references to their render resources, refreshed by UpdateRenderResources.
// Copies always carry the counted references along with their counts.
#include "CoreMinimal.h"
#include "RHIResources.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaUIBlendMode.h"

#include <array>

class UTexture;

struct VESSAGUIRENDERER_API FVessaDrawTextureSet
{
	static constexpr int32 NumTextures = 9;
	using FResolvedTextures = std::array<UTexture*, NumTextures>;

	uint8 bHasDrawTextures = 0;

	TWeakObjectPtr<UTexture> MainTexture;
	TWeakObjectPtr<UTexture> FontTexture;
	TWeakObjectPtr<UTexture> WidgetPropertyDataTexture;
	TWeakObjectPtr<UTexture> ClipDataTexture;
	TWeakObjectPtr<UTexture> RenderLayerTableTexture;
	TWeakObjectPtr<UTexture> RectBlockDataTexture;
	TWeakObjectPtr<UTexture> PaintDataTexture;
	TWeakObjectPtr<UTexture> ClipMaskTexture0;
	TWeakObjectPtr<UTexture> ClipMaskTexture1;

	// Written on the render thread only.
	FTextureRHIRef MainTextureRHI;
	FSamplerStateRHIRef MainSamplerRHI;
	FTextureRHIRef FontTextureRHI;
	FSamplerStateRHIRef FontSamplerRHI;
	FTextureRHIRef WidgetPropertyDataRHI;
	FTextureRHIRef ClipDataRHI;
	FTextureRHIRef RenderLayerTableRHI;
	FTextureRHIRef RectBlockDataRHI;
	FTextureRHIRef PaintDataRHI;
	FTextureRHIRef ClipMask0RHI;
	FSamplerStateRHIRef ClipMask0SamplerRHI;
	FTextureRHIRef ClipMask1RHI;
	FSamplerStateRHIRef ClipMask1SamplerRHI;

	FVector4f FontAtlasInfo = FVector4f(1.f, 1.f, 0.f, 0.f);
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Alpha;
	// The draw reads the backdrop whatever BlendMode is: it gets a copy of what lies under it and
	// premultiplied blending, and its shader realises BlendMode itself.
	bool bReadsBackdrop = false;

	FVessaDrawTextureSet() = default;
	FVessaDrawTextureSet(const FVessaDrawTextureSet& Other);
	FVessaDrawTextureSet(FVessaDrawTextureSet&& Other) noexcept { MoveFrom(Other); }
	FVessaDrawTextureSet& operator=(const FVessaDrawTextureSet& Other)
	{
		CopyFrom(Other);
		return *this;
	}
	FVessaDrawTextureSet& operator=(FVessaDrawTextureSet&& Other) noexcept
	{
		MoveAssign(Other);
		return *this;
	}
	~FVessaDrawTextureSet() { ReleaseResources(); }

	// Takes the counted references and leaves them null in Source; its weak references stay.
	void MoveFrom(FVessaDrawTextureSet& Source);
	// Slots that already hold the same resource are left as they are.
	void CopyFrom(const FVessaDrawTextureSet& Source);
	void MoveAssign(FVessaDrawTextureSet& Source);
	// Drops the counted references, last slot first.
	void ReleaseResources();

	// Game thread: the nine textures in field order, null where one is gone.
	FResolvedTextures ResolveTextures() const;
	// Render thread: the stable reference of each texture, and the sampler of its current
	// resource for the four sampled ones.
	void UpdateRenderResources(const FResolvedTextures& Textures);
	// Render thread, when Texture's resource was re-made: the slots bound to it (known by its
	// stable reference) take the new resource's sampler. True when a slot is bound to it.
	bool RefreshReplacedTexture(UTexture* Texture);

private:
	void CopyPlainFields(const FVessaDrawTextureSet& Source);
	template <typename Visitor>
	void ForEachCounted(FVessaDrawTextureSet& Other, Visitor&& Visit);
};

// Two further textures that may ride along with section data; their refresh takes each
// texture's current render resource rather than its stable reference.
struct VESSAGUIRENDERER_API FVessaDrawExtraTextures
{
	UTexture* Texture0 = nullptr;
	UTexture* Texture1 = nullptr;
	FTextureRHIRef Texture0RHI;
	FTextureRHIRef Texture1RHI;

	void UpdateRenderResources();
};
