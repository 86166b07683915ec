#pragma once
// Makes the canvas of its widget render into a target that is refreshed only when asked or on
// every n-th frame; a previewer shows the retained picture elsewhere with a group blend mode and
// opacity, or through an effect material. The canvas's own settings come back on unregistration.
#include "CoreMinimal.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIBehaviour.h"
#include "Materials/MaterialInterface.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaUIBlendMode.h"

class UVessaCanvasRenderTargetPreviewer;

class UVessaRetainerBox : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaRetainerBox, UVessaUIBehaviour, VessaGUIExtensions)

public:
	UFUNCTION(GetRetainRendering, FUNC_BlueprintCallable)
	bool GetRetainRendering() const { return bRetainRendering; }
	UFUNCTION(SetRetainRendering, FUNC_BlueprintCallable, "value")
	void SetRetainRendering(bool value);
	UFUNCTION(GetPhase, FUNC_BlueprintCallable)
	int32 GetPhase() const { return Phase; }
	UFUNCTION(GetPhaseCount, FUNC_BlueprintCallable)
	int32 GetPhaseCount() const { return PhaseCount; }
	// A count below 2 is 1; the phase is clamped into the count.
	UFUNCTION(SetRenderingPhase, FUNC_BlueprintCallable, "InPhase", "InPhaseCount")
	void SetRenderingPhase(int32 InPhase, int32 InPhaseCount);
	UFUNCTION(GetGroupRenderOpacity, FUNC_BlueprintCallable)
	float GetGroupRenderOpacity() const { return GroupRenderOpacity; }
	UFUNCTION(SetGroupRenderOpacity, FUNC_BlueprintCallable, "value")
	void SetGroupRenderOpacity(float value);
	UFUNCTION(GetGroupBlendMode, FUNC_BlueprintCallable)
	EVessaUIBlendMode GetGroupBlendMode() const { return GroupBlendMode; }
	UFUNCTION(SetGroupBlendMode, FUNC_BlueprintCallable, "value")
	void SetGroupBlendMode(EVessaUIBlendMode value);
	UFUNCTION(GetEffectMaterial, FUNC_BlueprintCallable)
	UMaterialInterface* GetEffectMaterial() const { return EffectMaterial; }
	UFUNCTION(SetEffectMaterial, FUNC_BlueprintCallable, "value")
	void SetEffectMaterial(UMaterialInterface* value);
	UFUNCTION(GetRetainedCanvas, FUNC_BlueprintCallable)
	UVessaCanvas* GetRetainedCanvas() const;
	// The target is refreshed on the next tick whatever the phase.
	UFUNCTION(RequestRender, FUNC_BlueprintCallable)
	void RequestRender() { bRenderRequested = true; }

	void SetDisplayVisual(UVessaCanvasRenderTargetPreviewer* Visual);
	UVessaCanvasRenderTargetPreviewer* GetDisplayVisual() const { return DisplayVisual.Get(); }
	bool IsRenderRequested() const { return bRenderRequested; }

	void OnRegister() override;
	void OnUnregister() override;
	void Tick(float DeltaTime) override;

protected:
	void UpdateDisplayVisual();

	UPROPERTY(bRetainRendering, CPF_Edit | CPF_Protected)
	bool bRetainRendering = true;
	UPROPERTY(Phase, CPF_Edit | CPF_Protected)
	int32 Phase = 0;
	UPROPERTY(PhaseCount, CPF_Edit | CPF_Protected)
	int32 PhaseCount = 1;
	UPROPERTY(GroupRenderOpacity, CPF_Edit | CPF_Protected)
	float GroupRenderOpacity = 1.0f;
	UPROPERTY(GroupBlendMode, CPF_Edit | CPF_Protected)
	EVessaUIBlendMode GroupBlendMode = EVessaUIBlendMode::Alpha;
	UPROPERTY(EffectMaterial, CPF_Edit | CPF_Protected)
	TObjectPtr<UMaterialInterface> EffectMaterial;
	// Exposed for materials that want it; nothing here reads it.
	UPROPERTY(TextureParameterName, CPF_Edit | CPF_Protected)
	FName TextureParameterName = FName(TEXT("Texture"));
	UPROPERTY(DisplayVisual, CPF_Edit | CPF_Protected)
	TWeakObjectPtr<UVessaCanvasRenderTargetPreviewer> DisplayVisual;

	bool bRenderRequested = true;
	// The canvas's settings found at registration, put back at unregistration.
	bool bSaved = false;
	bool bSavedForceRenderToTarget = false;
	EVessaRenderMode SavedRenderMode = EVessaRenderMode::ScreenSpaceOverlay;
	EVessaCanvasRenderTargetUpdateMode SavedUpdateMode = EVessaCanvasRenderTargetUpdateMode::Automatic;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Extensions/VessaCanvasRenderTargetPreviewer.h"
