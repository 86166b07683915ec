#pragma once
// A stack of stylize layers (CRT, glitch, halftone, ...) applied to the backdrop or to the widget's
// children. The enabled layers are packed into one shared effect whenever the stack, its opacity or
// the widget's alpha changes; the renderer and the canvas only ever see finished packs.
#include "CoreMinimal.h"
#include "Extensions/VessaEffectTarget.h"
#include "Extensions/VessaStylizeLayer.h"
#include "VessaUIBlendMode.h"
#include "Visuals/VessaVisualPostProcess.h"

class IVessaUIEffect;

class UVessaStylizeEffect : public UVessaVisualPostProcess
{
	UCLASS_BODY(UVessaStylizeEffect, UVessaVisualPostProcess, VessaGUIExtensions)

public:
	UFUNCTION(GetLayers, FUNC_BlueprintCallable)
	TArray<FVessaStylizeLayer> GetLayers() const { return Layers; }
	UFUNCTION(SetLayers, FUNC_BlueprintCallable, "InLayers")
	void SetLayers(const TArray<FVessaStylizeLayer>& InLayers);
	UFUNCTION(GetOpacity, FUNC_BlueprintCallable)
	float GetOpacity() const { return Opacity; }
	UFUNCTION(SetOpacity, FUNC_BlueprintCallable, "InOpacity")
	void SetOpacity(float InOpacity);
	UFUNCTION(GetEffectBlendMode, FUNC_BlueprintCallable)
	EVessaUIBlendMode GetEffectBlendMode() const { return EffectBlendMode; }
	UFUNCTION(SetEffectBlendMode, FUNC_BlueprintCallable, "InMode")
	void SetEffectBlendMode(EVessaUIBlendMode InMode);
	UFUNCTION(GetTarget, FUNC_BlueprintCallable)
	EVessaEffectTarget GetTarget() const { return Target; }
	UFUNCTION(SetTarget, FUNC_BlueprintCallable, "InTarget")
	void SetTarget(EVessaEffectTarget InTarget);
	// Float, int32 (rounded, halves up) and bool fields only; false for anything else, a bad
	// index or a value that is not finite.
	UFUNCTION(SetLayerParameter, FUNC_BlueprintCallable, "LayerIndex", "ParameterName", "Value")
	bool SetLayerParameter(int32 LayerIndex, FName ParameterName, float Value);
	UFUNCTION(GetLayerParameter, FUNC_BlueprintCallable, "LayerIndex", "ParameterName", "OutValue")
	bool GetLayerParameter(int32 LayerIndex, FName ParameterName, float& OutValue) const;
	// Records when a glitch burst starts (the world's game time), how long it lasts and how strong
	// it is; the renderer plays it out.
	UFUNCTION(TriggerBurst, FUNC_BlueprintCallable, "InDuration", "InIntensity")
	void TriggerBurst(float InDuration, float InIntensity);

	void RebuildLayerEffect();
	const TSharedPtr<IVessaUIEffect>& GetPackedEffect() const { return PackedEffect; }
	bool HasChildrenEffect() const { return bChildrenEffect; }
	float GetBurstStartTime() const { return BurstStartTime; }
	float GetBurstDuration() const { return BurstDuration; }
	float GetBurstIntensity() const { return BurstIntensity; }

	void PostLoad() override;
	TSharedPtr<const IVessaUIEffect> GetLayerData() const override;
	bool DrawsAsOwnLayer() const override { return bChildrenEffect; }
	void MarkAllDirty() override;
	void RequestRebuild() override;
	TSharedPtr<FVessaPostProcessRenderElementProxy> GetRenderProxy() override;
	bool ShouldDraw() const override;
	void UpdateRenderProxy() override;

protected:
	UPROPERTY(Layers, CPF_Edit | CPF_Protected)
	TArray<FVessaStylizeLayer> Layers;
	UPROPERTY(Opacity, CPF_Edit | CPF_Protected)
	float Opacity = 1.0f;
	UPROPERTY(EffectBlendMode, CPF_Edit | CPF_Protected)
	EVessaUIBlendMode EffectBlendMode = EVessaUIBlendMode::Alpha;
	UPROPERTY(Target, CPF_Edit | CPF_Protected)
	EVessaEffectTarget Target = EVessaEffectTarget::Backdrop;

	TSharedPtr<IVessaUIEffect> PackedEffect;
	// Starts below any alpha so that the first proxy update packs.
	float LastPackedAlpha = -1.0f;
	bool bChildrenEffect = false;
	float BurstStartTime = -1.0f;
	float BurstDuration = 0.0f;
	float BurstIntensity = 0.0f;
};
