#pragma once
// Blurs what the canvas drew beneath the widget. The strength can vary over the area through a
// strength map (a texture channel, a linear or radial ramp, or a procedural pattern).
#include "CoreMinimal.h"
#include "Core/VessaWidgetTypes.h"
#include "VessaPostProcessProxies.h"
#include "Visuals/VessaVisualPostProcess.h"

struct FVessaBlurStrengthMap
{
	USTRUCT_BODY(FVessaBlurStrengthMap, VessaGUIExtensions)

	UPROPERTY(Kind, CPF_Edit)
	EVessaBlurStrengthMapKind Kind = EVessaBlurStrengthMapKind::None;
	UPROPERTY(Texture, CPF_Edit)
	TObjectPtr<UTexture> Texture;
	UPROPERTY(Channel, CPF_Edit)
	EVessaClipMaskChannel Channel = EVessaClipMaskChannel::Alpha;
	// Linear: start point; radial: centre (coordinates normalised over the area).
	UPROPERTY(Start, CPF_Edit)
	FVector2D Start = FVector2D(0.5, 0.0);
	UPROPERTY(End, CPF_Edit)
	FVector2D End = FVector2D(0.5, 1.0);
	UPROPERTY(InnerRadius, CPF_Edit)
	float InnerRadius = 0.2f;
	UPROPERTY(OuterRadius, CPF_Edit)
	float OuterRadius = 0.6f;
	UPROPERTY(Pattern, CPF_Edit)
	EVessaClipMaskPattern Pattern = EVessaClipMaskPattern::Noise;
	UPROPERTY(Frequency, CPF_Edit)
	float Frequency = 4.0f;
	UPROPERTY(Seed, CPF_Edit)
	int32 Seed = 0;
	UPROPERTY(StartStrength, CPF_Edit)
	float StartStrength = 1.0f;
	UPROPERTY(EndStrength, CPF_Edit)
	float EndStrength = 0.0f;
	UPROPERTY(MaxLevel, CPF_Edit)
	int32 MaxLevel = 5;
};

class UVessaBackgroundBlur : public UVessaVisualPostProcess
{
	UCLASS_BODY(UVessaBackgroundBlur, UVessaVisualPostProcess, VessaGUIExtensions)

public:
	UFUNCTION(GetBlurStrength, FUNC_BlueprintCallable)
	float GetBlurStrength() const { return BlurStrength; }
	UFUNCTION(SetBlurStrength, FUNC_BlueprintCallable, "newValue")
	void SetBlurStrength(float newValue);
	UFUNCTION(GetApplyAlphaToBlur, FUNC_BlueprintCallable)
	bool GetApplyAlphaToBlur() const { return ApplyAlphaToBlur; }
	UFUNCTION(SetApplyAlphaToBlur, FUNC_BlueprintCallable, "newValue")
	void SetApplyAlphaToBlur(bool newValue);
	UFUNCTION(GetMaxDownSampleLevel, FUNC_BlueprintCallable)
	int32 GetMaxDownSampleLevel() const { return MaxDownSampleLevel; }
	UFUNCTION(SetMaxDownSampleLevel, FUNC_BlueprintCallable, "newValue")
	void SetMaxDownSampleLevel(int32 newValue);
	UFUNCTION(GetStrengthMap, FUNC_BlueprintCallable)
	FVessaBlurStrengthMap GetStrengthMap() const { return StrengthMap; }
	// Always sent again, even when equal.
	UFUNCTION(SetStrengthMap, FUNC_BlueprintCallable, "newValue")
	void SetStrengthMap(const FVessaBlurStrengthMap& newValue);

	// The strength the renderer gets: times the final alpha when ApplyAlphaToBlur is set.
	float GetEffectiveStrength() const;
	// The renderer's form of the map.
	static FVessaBlurStrengthBlock MakeStrengthBlock(const FVessaBlurStrengthMap& Map);

	TSharedPtr<FVessaPostProcessRenderElementProxy> GetRenderProxy() override;
	void UpdateRenderProxy() override;
	void MarkAllDirty() override;

protected:
	void PushBlurParameters();
	void PushStrengthMap();

	UPROPERTY(BlurStrength, CPF_Edit | CPF_Protected)
	float BlurStrength = 0.1f;
	UPROPERTY(ApplyAlphaToBlur, CPF_Edit | CPF_Protected)
	bool ApplyAlphaToBlur = true;
	UPROPERTY(MaxDownSampleLevel, CPF_Edit | CPF_Protected)
	int32 MaxDownSampleLevel = 7;
	UPROPERTY(StrengthMap, CPF_Edit | CPF_Protected)
	FVessaBlurStrengthMap StrengthMap;
};
