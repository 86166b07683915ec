#pragma once
// The two image effects of the UI's extension visuals: an adjustment stack applied in one pass and
// a stylize stack applied one pass per layer, with an optional mix pass for opacity and blend mode.
#include "CoreMinimal.h"
#include "RHIResources.h"
#include "Templates/SharedPointer.h"
#include "VessaAdjustmentPack.h"
#include "VessaUIEffect.h"
#include "VessaUIStylizeData.h"

class FRHICommandListImmediate;

class VESSAGUIRENDERER_API FVessaUIAdjustEffect : public IVessaUIEffect
{
public:
	explicit FVessaUIAdjustEffect(FVessaAdjustmentPack&& InPack) : Pack(std::move(InPack)) {}

	FRDGTextureRef Apply(FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap, FRDGTextureRef Source,
		const FVessaUIEffectContext& Context) const override;
	// Takes the lookup texture's render references and lets go of the texture itself.
	void PrepareResources() override;

	const FVessaAdjustmentPack& GetPack() const { return Pack; }

	FTextureRHIRef LutTexture;
	FSamplerStateRHIRef LutSampler;
	// Made on first use; the ramps of an effect never change.
	mutable FTextureRHIRef TableTexture;

private:
	FVessaAdjustmentPack Pack;
};

// The effect's ramps as a 256 × 8 half-float texture, made once and cached on the effect.
VESSAGUIRENDERER_API FRHITexture* GetAdjustTable(const FVessaUIAdjustEffect& Effect, FRHICommandListImmediate& RHICmdList);

class VESSAGUIRENDERER_API FVessaUIStylizeEffect : public IVessaUIEffect
{
public:
	explicit FVessaUIStylizeEffect(const FVessaUIStylizeData& InData) : Data(InData) {}

	FRDGTextureRef Apply(FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap, FRDGTextureRef Source,
		const FVessaUIEffectContext& Context) const override;
	float GetCaptureMargin() const override { return Data.CaptureMargin; }

	const FVessaUIStylizeData& GetData() const { return Data; }

private:
	FVessaUIStylizeData Data;
};

// Game thread: the effects an element hands to its proxy or its layer group.
VESSAGUIRENDERER_API TSharedPtr<IVessaUIEffect> CreateAdjustEffect(FVessaAdjustmentPack&& Pack);
VESSAGUIRENDERER_API TSharedPtr<IVessaUIEffect> CreateStylizeEffect(const FVessaUIStylizeData& Data);
