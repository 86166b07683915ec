/*
 * Resolves a widget's layer effects, from its own style or a shared preset, and decides whether
 * the widget's block draws them in its own row or a separate group layer is needed. Changes from
 * the setters, the preset's broadcast, the pointer light and registration all meet in
 * NotifyEffectsChanged. That method resolves again, refreshes the blocks that draw the effects and
 * marks the canvas dirty. The resolved result is cached behind bResolved, so a changed input has
 * no effect until that flag is cleared. LastPath remembers the previous choice, which tells when
 * draw calls must be rebuilt.
 */
#include "Shapes/VessaLayerStyle.h"
#include "Shapes/VessaShapeBlendGroup.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Shapes/VessaLayerGroup.h"
#include "Shapes/VessaRectBlock.h"
#include "Visuals/VessaVisualEmpty.h"
#include "Visuals/VessaVisualPostProcess.h"

// Preset ------------------------------------------------------------------------------------------

void UVessaLayerStylePreset::SetStyle(const FVessaLayerEffects& InStyle)
{
	Style = InStyle;
	OnStyleChanged.Broadcast();
}

void UVessaLayerStylePreset::SetBlending(bool bInInclude, const FVessaLayerStyleBlending& InBlending)
{
	bIncludeBlending = bInInclude;
	Blending = InBlending;
}

// Style -------------------------------------------------------------------------------------------

UVessaLayerStyle::UVessaLayerStyle()
{
	SkipNativeTick(StaticClass());
	SkipNativeTransformNotify(StaticClass());
}

UVessaLayerStyle* UVessaLayerStyle::FindOnWidget(const UVessaWidget* Widget)
{
	if (!Widget || !IsValid(Widget))
	{
		return nullptr;
	}
	UVessaLayerStyle* Style = Cast<UVessaLayerStyle>(Widget->GetComponent(StaticClass()));
	return Style && Style->IsRegistered() ? Style : nullptr;
}

const FVessaLayerEffects& UVessaLayerStyle::GetEffectiveStyleRef() const
{
	// A preset that has been destroyed counts as none, and the style's own values take over.
	return IsValid(Preset.Get()) ? Preset->GetStyleRef() : Style;
}

FVessaLayerEffects UVessaLayerStyle::GetEffectiveStyle() const { return GetEffectiveStyleRef(); }

const FVessaResolvedLayerEffects& UVessaLayerStyle::Resolve()
{
	if (bResolved)
	{
		return Resolved;
	}
	bResolved = true;
	if (ResolveLayerEffects(GetEffectiveStyleRef(), Resolved, bHasLightInput ? &LightInput : nullptr))
	{
		// The snapshot is a separate copy, so a holder keeps consistent data while a later resolve
		// overwrites Resolved.
		Snapshot = MakeShared<const FVessaResolvedLayerEffects>(Resolved);
	}
	else
	{
		Snapshot.Reset();
	}
	return Resolved;
}

TSharedPtr<const FVessaResolvedLayerEffects> UVessaLayerStyle::GetCachedEffects()
{
	Resolve();
	return Snapshot;
}

bool UVessaLayerStyle::NeedsGroupLayer() const
{
	const UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return false;
	}
	const UVessaVisual* Visual = Widget->GetVisual();
	// With no visual of its own to carry the effects, or one that is drawn as a layer anyway, the
	// widget needs the group path.
	if (!Visual || Visual->IsA(UVessaVisualEmpty::StaticClass()) || Visual->DrawsAsOwnLayer())
	{
		return true;
	}
	const UVessaLayerGroup* Group = Cast<UVessaLayerGroup>(Widget->GetLayerGroup());
	return Group && Group->IsIsolated();
}

EVessaLayerStylePath UVessaLayerStyle::GetPath()
{
	const UVessaWidget* Widget = GetWidget();
	// This call also brings Resolved up to date for the HasTextures tests below.
	if (!Widget || Resolve().Rows.Num() == 0)
	{
		return EVessaLayerStylePath::None;
	}
	// A blended shape is drawn by its painter block, which looks the style up on this widget and
	// draws the effects in its own row: no layer is needed for them.
	if (const UVessaShapeBlendGroup* Blend = Widget->GetComponent<UVessaShapeBlendGroup>(); Blend && Blend->IsActive() && !Resolved.HasTextures())
	{
		return EVessaLayerStylePath::Element;
	}
	if (NeedsGroupLayer())
	{
		return EVessaLayerStylePath::Group;
	}
	if (Cast<UVessaRectBlock>(Widget->GetVisual()) && !Resolved.HasTextures())
	{
		return EVessaLayerStylePath::Element;
	}
	return EVessaLayerStylePath::Group;
}

void UVessaLayerStyle::BindPreset()
{
	UVessaLayerStylePreset* Target = Preset.Get();
	// Binding twice to the same preset would deliver each change twice, so a live subscription is
	// left alone.
	if (!IsValid(Target) || SubscribedPreset.Get() == Target)
	{
		return;
	}
	UnbindPreset();
	PresetHandle = Target->OnStyleChanged.AddUObject(this, &UVessaLayerStyle::NotifyEffectsChanged);
	SubscribedPreset = Target;
}

void UVessaLayerStyle::UnbindPreset()
{
	if (UVessaLayerStylePreset* Old = SubscribedPreset.Get())
	{
		Old->OnStyleChanged.Remove(PresetHandle);
	}
	SubscribedPreset = nullptr;
	PresetHandle = FDelegateHandle();
}

void UVessaLayerStyle::RefreshBlocks()
{
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	if (UVessaRectBlock* Block = Cast<UVessaRectBlock>(Widget->GetVisual()))
	{
		Block->RefreshLayerEffects();
	}
	// A blended shape's effects are drawn in its painter's row.
	if (const UVessaShapeBlendGroup* Blend = Widget->GetComponent<UVessaShapeBlendGroup>())
	{
		if (UVessaRectBlock* Painter = Blend->GetTarget(); Painter && Painter != Widget->GetVisual())
		{
			Painter->RefreshLayerEffects();
		}
	}
}

void UVessaLayerStyle::NotifyEffectsChanged()
{
	bResolved = false;
	Resolve();
	// The cache is renewed even when unregistered; blocks and canvas are told from OnRegister.
	if (!IsRegistered())
	{
		return;
	}
	RefreshBlocks();
	const EVessaLayerStylePath Path = GetPath();
	// Only a move into or out of Group changes the draw calls: None to Element gives false,
	// Element to Group gives true.
	const bool bGroupSwitch = (Path == EVessaLayerStylePath::Group) != (LastPath == EVessaLayerStylePath::Group);
	LastPath = Path;
	UVessaWidget* Widget = GetWidget();
	if (UVessaCanvas* Canvas = Widget ? Widget->GetRenderCanvas() : nullptr)
	{
		Canvas->MarkAllDirty(bGroupSwitch);
	}
}

void UVessaLayerStyle::SetStyle(const FVessaLayerEffects& InStyle)
{
	if (Style == InStyle)
	{
		return;
	}
	Style = InStyle;
	NotifyEffectsChanged();
}

void UVessaLayerStyle::SetPreset(UVessaLayerStylePreset* InPreset)
{
	if (InPreset == Preset)
	{
		return;
	}
	// BindPreset returns early for a null preset, so the old subscription has to be ended here.
	UnbindPreset();
	Preset = InPreset;
	BindPreset();
	NotifyEffectsChanged();
}

void UVessaLayerStyle::DetachFromPreset()
{
	if (!Preset)
	{
		return;
	}
	if (IsValid(Preset.Get()))
	{
		// Copied before the preset is let go, so the look stays the same after detaching.
		Style = Preset->GetStyleRef();
	}
	UnbindPreset();
	Preset = nullptr;
	NotifyEffectsChanged();
}

void UVessaLayerStyle::SetPointerLight(const FVessaLayerStyleLightInput* Light)
{
	if (!Light)
	{
		if (!bHasLightInput)
		{
			return;
		}
		bHasLightInput = false;
		LightInput = FVessaLayerStyleLightInput();
		NotifyEffectsChanged();
		return;
	}
	// An unchanged light stops here, which spares a resolve and a canvas update.
	if (bHasLightInput && LightInput == *Light)
	{
		return;
	}
	LightInput = *Light;
	bHasLightInput = true;
	NotifyEffectsChanged();
}

void UVessaLayerStyle::OnRegister()
{
	Super::OnRegister();
	BindPreset();
	NotifyEffectsChanged();
}

void UVessaLayerStyle::OnUnregister()
{
	UnbindPreset();
	Super::OnUnregister();
	// FindOnWidget accepts only a registered style, so the blocks are refreshed after the base
	// class has unregistered this one.
	RefreshBlocks();
	UVessaWidget* Widget = GetWidget();
	if (UVessaCanvas* Canvas = Widget ? Widget->GetRenderCanvas() : nullptr)
	{
		// LastPath still holds the path of the last notification: if that was Group, the layer's
		// draw calls have to go.
		Canvas->MarkAllDirty(LastPath == EVessaLayerStylePath::Group);
	}
	LastPath = EVessaLayerStylePath::None;
}
