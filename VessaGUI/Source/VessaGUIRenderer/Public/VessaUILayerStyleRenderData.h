#pragma once
// The render-side record of one layer style drawn on a group texture: the packed style rows,
// the blend mode of each outer slot and the two pattern textures. The game thread builds it
// once and shares it; on the render thread the row texture is added on first use and the two
// pattern slots follow their textures' current resources.
#include "CoreMinimal.h"
#include "RHIResources.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaUIBlendMode.h"

class UTexture;

struct VESSAGUIRENDERER_API FVessaUILayerStyleRenderData
{
	// Rows of four floats, as the style resolver lays them out.
	TArray<FVector4f> Records;
	// Rows to use; never more than Records holds.
	int32 RecordCount = 0;
	EVessaUIBlendMode OuterSlotBlendModes[3] = {EVessaUIBlendMode::Alpha, EVessaUIBlendMode::Alpha, EVessaUIBlendMode::Alpha};
	// Outer slots wanted; read clamped to 0..3.
	int32 OuterSlotCount = 0;
	// Game thread: the textures the patterns come from, resolved again for every refresh.
	TWeakObjectPtr<UTexture> PatternSource0;
	TWeakObjectPtr<UTexture> PatternSource1;
	// Render thread. A pattern slot holds its texture's resource of the moment, not the stable
	// reference, so a re-made resource must be taken again (RefreshReplacedTexture).
	mutable FTextureRHIRef Pattern0;
	mutable FTextureRHIRef Pattern1;
	// Which textures the slots were taken from, known by their stable references.
	mutable FTextureRHIRef PatternReference0;
	mutable FTextureRHIRef PatternReference1;
	// "VessaUI_StyleRecord", made on the render thread the first time the record is drawn.
	mutable FTextureRHIRef RecordTexture;

	int32 GetUsableRecordCount() const { return FMath::Clamp(RecordCount, 0, Records.Num()); }
	int32 GetOuterSlots() const { return FMath::Clamp(OuterSlotCount, 0, 3); }
	// Render thread: takes the current textures of the two patterns (null clears a slot).
	void UpdateRenderResources(UTexture* InPattern0, UTexture* InPattern1) const;
	// Render thread, when Texture's resource was re-made: the pattern slots taken from it take the
	// new one. True when a slot was taken from it.
	bool RefreshReplacedTexture(UTexture* Texture) const;
};
