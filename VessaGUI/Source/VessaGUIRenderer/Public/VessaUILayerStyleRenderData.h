#pragma once
// The render-side record of one layer style drawn on a group texture: the packed style rows,
// the blend mode of each outer slot and the two pattern textures. The game thread builds it
// once and shares it; the render thread only adds the row texture it makes on first use.
#include "CoreMinimal.h"
#include "RHIResources.h"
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
	FTextureRHIRef Pattern0;
	FTextureRHIRef Pattern1;
	// "VessaUI_StyleRecord", made on the render thread the first time the record is drawn.
	mutable FTextureRHIRef RecordTexture;

	int32 GetUsableRecordCount() const { return FMath::Clamp(RecordCount, 0, Records.Num()); }
	int32 GetOuterSlots() const { return FMath::Clamp(OuterSlotCount, 0, 3); }
	// Render thread: takes the current textures of the two patterns (null clears a slot).
	void UpdateRenderResources(UTexture* InPattern0, UTexture* InPattern1);
};
