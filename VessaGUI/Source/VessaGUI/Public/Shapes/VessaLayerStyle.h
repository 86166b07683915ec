#pragma once
// A widget's layer style: its own bundle of layer effects or a shared preset's, resolved into
// the render-ready record. The widget's rounded-rectangle block draws the record itself (the
// Element path) or the canvas gives the widget a render layer the renderer styles (Group).
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Delegates/Delegate.h"
#include "Engine/DataAsset.h"
#include "Shapes/VessaLayerEffects.h"
#include "Templates/SharedPointer.h"

UENUM(EVessaLayerStylePath, uint8, VessaGUI, None = 0, Element = 1, Group = 2)

class UVessaLayerStylePreset : public UDataAsset
{
	UCLASS_BODY(UVessaLayerStylePreset, UDataAsset, VessaGUI)

public:
	UFUNCTION(GetStyle, FUNC_BlueprintCallable)
	FVessaLayerEffects GetStyle() const { return Style; }
	// Copies the bundle and tells the styles that use the preset.
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaLayerEffects& InStyle);
	UFUNCTION(GetBlending, FUNC_BlueprintCallable)
	FVessaLayerStyleBlending GetBlending() const { return Blending; }
	UFUNCTION(IncludesBlending, FUNC_BlueprintCallable)
	bool IncludesBlending() const { return bIncludeBlending; }
	// Stored for the next change notice; tells nobody by itself.
	UFUNCTION(SetBlending, FUNC_BlueprintCallable, "bInInclude", "InBlending")
	void SetBlending(bool bInInclude, const FVessaLayerStyleBlending& InBlending);

	const FVessaLayerEffects& GetStyleRef() const { return Style; }

	TMulticastDelegate<void()> OnStyleChanged;

	UPROPERTY(Style, CPF_Edit)
	FVessaLayerEffects Style;
	UPROPERTY(bIncludeBlending, CPF_Edit)
	bool bIncludeBlending = false;
	UPROPERTY(Blending, CPF_Edit)
	FVessaLayerStyleBlending Blending;
};

class UVessaLayerStyle : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaLayerStyle, UVessaUIBehaviour, VessaGUI)

public:
	UVessaLayerStyle();

	UFUNCTION(GetStyle, FUNC_BlueprintCallable)
	FVessaLayerEffects GetStyle() const { return Style; }
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaLayerEffects& InStyle);
	UFUNCTION(GetPreset, FUNC_BlueprintCallable)
	UVessaLayerStylePreset* GetPreset() const { return Preset; }
	UFUNCTION(SetPreset, FUNC_BlueprintCallable, "InPreset")
	void SetPreset(UVessaLayerStylePreset* InPreset);
	// Takes the preset's look as the style's own and lets the preset go.
	UFUNCTION(DetachFromPreset, FUNC_BlueprintCallable)
	void DetachFromPreset();
	UFUNCTION(GetEffectiveStyle, FUNC_BlueprintCallable)
	FVessaLayerEffects GetEffectiveStyle() const;
	UFUNCTION(GetPath, FUNC_BlueprintCallable)
	EVessaLayerStylePath GetPath();

	// The widget's style while it is registered with the widget.
	static UVessaLayerStyle* FindOnWidget(const UVessaWidget* Widget);
	// The resolved record, resolving first when a change made it stale.
	const FVessaResolvedLayerEffects& Resolve();
	// The immutable copy the render side may hold while the game thread resolves again; none
	// when nothing is drawn.
	TSharedPtr<const FVessaResolvedLayerEffects> GetCachedEffects();
	// Re-resolves and refreshes the widget's block and the canvas.
	void NotifyEffectsChanged();
	// The light the bevel follows; none clears it.
	void SetPointerLight(const FVessaLayerStyleLightInput* Light);
	// Whether the widget's render layer must carry the style (a Group path the widget's setup
	// forces).
	bool NeedsGroupLayer() const;
	EVessaLayerStylePath GetLastPath() const { return LastPath; }
	bool IsSubscribedTo(const UVessaLayerStylePreset* InPreset) const { return InPreset && SubscribedPreset.Get() == InPreset && PresetHandle.IsValid(); }

	void OnRegister() override;
	void OnUnregister() override;

protected:
	void BindPreset();
	void UnbindPreset();
	void RefreshBlocks();
	const FVessaLayerEffects& GetEffectiveStyleRef() const;

	UPROPERTY(Preset, CPF_Edit)
	TObjectPtr<UVessaLayerStylePreset> Preset;
	UPROPERTY(Style, CPF_Edit)
	FVessaLayerEffects Style;

	FVessaResolvedLayerEffects Resolved;
	TSharedPtr<const FVessaResolvedLayerEffects> Snapshot;
	FVessaLayerStyleLightInput LightInput;
	bool bHasLightInput = false;
	bool bResolved = false;
	EVessaLayerStylePath LastPath = EVessaLayerStylePath::None;
	TWeakObjectPtr<UVessaLayerStylePreset> SubscribedPreset;
	FDelegateHandle PresetHandle;
};
