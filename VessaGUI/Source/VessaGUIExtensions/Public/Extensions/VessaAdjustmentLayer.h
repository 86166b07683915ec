/*
 * Keeps the edited settings (a list of adjustments, an opacity, a blend mode and a target) apart
 * from the effect packed from them. Setters change the first group, while GetPackedEffect and
 * DrawsAsOwnLayer answer from the packed state. A changed list or opacity therefore shows only
 * once the effect has been packed again.
 */
#pragma once
// A stack of image-editor colour adjustments applied to the backdrop or to the widget's children.
// The enabled adjustments are packed into one shared effect whenever the stack, its opacity or the
// widget's alpha changes; the renderer and the canvas only ever see finished packs.
#include "CoreMinimal.h"
#include "Extensions/VessaEffectTarget.h"
#include "Library/VessaAdjustment.h"
#include "VessaUIBlendMode.h"
#include "Visuals/VessaVisualPostProcess.h"

class IVessaUIEffect;

class UVessaAdjustmentLayer : public UVessaVisualPostProcess
{
	UCLASS_BODY(UVessaAdjustmentLayer, UVessaVisualPostProcess, VessaGUIExtensions)

public:
	// Returns a copy, so editing the returned array changes nothing until it is passed to
	// SetAdjustments.
	UFUNCTION(GetAdjustments, FUNC_BlueprintCallable)
	TArray<FVessaAdjustment> GetAdjustments() const { return Adjustments; }
	UFUNCTION(SetAdjustments, FUNC_BlueprintCallable, "InAdjustments")
	void SetAdjustments(const TArray<FVessaAdjustment>& InAdjustments);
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

	void RebuildLayerEffect();
	// Refers to the member itself, which is null until an effect is stored; copy the pointer to
	// keep one pack alive beyond the next.
	const TSharedPtr<IVessaUIEffect>& GetPackedEffect() const { return PackedEffect; }
	bool HasChildrenEffect() const { return bChildrenEffect; }

	void PostLoad() override;
	TSharedPtr<const IVessaUIEffect> GetLayerData() const override;
	// Reads the cached flag rather than Target, so a new target counts here only once the flag
	// follows it.
	bool DrawsAsOwnLayer() const override { return bChildrenEffect; }
	void MarkAllDirty() override;
	void RequestRebuild() override;
	TSharedPtr<FVessaPostProcessRenderElementProxy> GetRenderProxy() override;
	bool ShouldDraw() const override;
	void UpdateRenderProxy() override;

protected:
	UPROPERTY(Adjustments, CPF_Edit | CPF_Protected)
	TArray<FVessaAdjustment> Adjustments;
	UPROPERTY(Opacity, CPF_Edit | CPF_Protected)
	float Opacity = 1.0f;
	UPROPERTY(EffectBlendMode, CPF_Edit | CPF_Protected)
	EVessaUIBlendMode EffectBlendMode = EVessaUIBlendMode::Alpha;
	UPROPERTY(Target, CPF_Edit | CPF_Protected)
	EVessaEffectTarget Target = EVessaEffectTarget::Backdrop;

	TSharedPtr<IVessaUIEffect> PackedEffect;
	// Lies outside the 0 to 1 range of an alpha, so no real alpha matches it before the first
	// pack.
	float LastPackedAlpha = -1.0f;
	bool bChildrenEffect = false;
};
