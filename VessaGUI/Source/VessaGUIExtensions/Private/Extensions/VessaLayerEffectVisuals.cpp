// The stylize effect and the adjustment layer: twins that pack their stack into one shared effect
// and route it to the backdrop proxy or to the canvas's layer of the widget's children.
#include "Core/VessaUIManagerRoutines.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Extensions/VessaAdjustmentLayer.h"
#include "Extensions/VessaLayerEffectRouting.h"
#include "Extensions/VessaStylizeEffect.h"
#include "Library/VessaAdjustmentPacking.h"
#include "UObject/UnrealType.h"
#include "VessaPostProcessProxies.h"
#include "VessaUIImageEffects.h"

#include <cmath>
#include <limits>

namespace VessaLayerEffectVisuals
{
// UpdateRenderProxy repacks only when alpha has moved by more than this since the last pack.
constexpr float RepackAlphaTolerance = 1e-8f;

void MarkPlainRedraw(const UVessaVisualPostProcess* Visual)
{
	if (UVessaWidget* Widget = Visual->GetWidget())
	{
		Widget->MarkWidgetDirty(false);
	}
}

// A layer field that a float can be written to or read from; none for other field kinds.
FProperty* FindScalarLayerField(FName Name)
{
	// An unknown name leaves Property null. CastField passes null through, so the three casts fail
	// and the caller gets null.
	FProperty* Property = FVessaStylizeLayer::StaticStruct()->FindPropertyByName(Name);
	if (CastField<FFloatProperty>(Property) || CastField<FIntProperty>(Property) || CastField<FBoolProperty>(Property))
	{
		return Property;
	}
	return nullptr;
}
} // namespace VessaLayerEffectVisuals

// Stylize ------------------------------------------------------------------------------------

void UVessaStylizeEffect::SetLayers(const TArray<FVessaStylizeLayer>& InLayers)
{
	Layers = InLayers;
	RebuildLayerEffect();
	// Route marks the widget only when the children flag flips, so a changed stack with the same
	// target has to ask for its own redraw.
	VessaLayerEffectVisuals::MarkPlainRedraw(this);
}

void UVessaStylizeEffect::SetOpacity(float InOpacity)
{
	// Clamped before the comparison, so setting 1.5 while the opacity is already 1 causes no
	// repack.
	const float Clamped = FMath::Clamp(InOpacity, 0.0f, 1.0f);
	if (Opacity != Clamped)
	{
		Opacity = Clamped;
		RebuildLayerEffect();
	}
}

void UVessaStylizeEffect::SetEffectBlendMode(EVessaUIBlendMode InMode)
{
	if (EffectBlendMode != InMode)
	{
		EffectBlendMode = InMode;
		RebuildLayerEffect();
	}
}

void UVessaStylizeEffect::SetTarget(EVessaEffectTarget InTarget)
{
	if (Target != InTarget)
	{
		Target = InTarget;
		RebuildLayerEffect();
		// ShouldDraw depends on the target, so this visual's own quad has to be reconsidered too.
		MarkQuadDirty();
	}
}

bool UVessaStylizeEffect::SetLayerParameter(int32 LayerIndex, FName ParameterName, float Value)
{
	// NaN and infinity are refused before anything is written, which also keeps them out of the
	// integer rounding below.
	if (!Layers.IsValidIndex(LayerIndex) || !std::isfinite(Value))
	{
		return false;
	}
	FProperty* Property = VessaLayerEffectVisuals::FindScalarLayerField(ParameterName);
	if (!Property)
	{
		return false;
	}
	FVessaStylizeLayer& Layer = Layers[LayerIndex];
	if (const FFloatProperty* Float = CastField<FFloatProperty>(Property))
	{
		Float->SetPropertyValue_InContainer(&Layer, Value);
	}
	else if (const FIntProperty* Int = CastField<FIntProperty>(Property))
	{
		// Halves go up; a value beyond int32 saturates rather than wrapping.
		const double Rounded = std::floor(double(Value) + 0.5);
		// Adding 0.5 and taking the floor turns 2.5 into 3 and -2.5 into -2. The clamp works in
		// double because a float cannot hold the largest int32 exactly.
		Int->SetPropertyValue_InContainer(&Layer, int32(FMath::Clamp(Rounded, double(std::numeric_limits<int32>::min()), double(std::numeric_limits<int32>::max()))));
	}
	else
	{
		// This cast cannot fail: FindScalarLayerField returns only float, int and bool fields, and
		// the first two are handled above. Any value other than zero sets the flag.
		CastField<FBoolProperty>(Property)->SetPropertyValue_InContainer(&Layer, Value != 0.0f);
	}
	RebuildLayerEffect();
	VessaLayerEffectVisuals::MarkPlainRedraw(this);
	return true;
}

bool UVessaStylizeEffect::GetLayerParameter(int32 LayerIndex, FName ParameterName, float& OutValue) const
{
	// Set first, so the output is 0 on each path that returns false.
	OutValue = 0.0f;
	if (!Layers.IsValidIndex(LayerIndex))
	{
		return false;
	}
	const FProperty* Property = VessaLayerEffectVisuals::FindScalarLayerField(ParameterName);
	if (!Property)
	{
		return false;
	}
	const FVessaStylizeLayer& Layer = Layers[LayerIndex];
	if (const FFloatProperty* Float = CastField<FFloatProperty>(Property))
	{
		OutValue = Float->GetPropertyValue_InContainer(&Layer);
	}
	else if (const FIntProperty* Int = CastField<FIntProperty>(Property))
	{
		// Integers beyond 2^24 may lose their last digits here: 16777217 reads back as 16777216.
		OutValue = float(Int->GetPropertyValue_InContainer(&Layer));
	}
	else
	{
		OutValue = CastField<FBoolProperty>(Property)->GetPropertyValue_InContainer(&Layer) ? 1.0f : 0.0f;
	}
	return true;
}

void UVessaStylizeEffect::TriggerBurst(float InDuration, float InIntensity)
{
	const UWorld* World = GetWorld();
	// The start is world time in seconds, or 0 without a world. It is stored and packed with the
	// duration, so the burst needs no repack from here as it runs.
	BurstStartTime = World ? float(World->GetTimeSeconds()) : 0.0f;
	BurstDuration = FMath::Max(InDuration, 0.0f);
	BurstIntensity = FMath::Max(InIntensity, 0.0f);
	RebuildLayerEffect();
}

// Packs the whole stack into a new effect and hands it to Route, which picks the proxy or the
// children's layer. Setters, loading, dirty marking and proxy creation all end up here, so the
// effect is built in one place.
void UVessaStylizeEffect::RebuildLayerEffect()
{
	if (HasAnyFlags(RF_ClassDefaultObject))
	{
		return;
	}
	const float Alpha = VessaLayerEffectRouting::PackingAlpha(this);
	// Kept so that UpdateRenderProxy can tell whether the alpha baked into the pack is out of
	// date.
	LastPackedAlpha = Alpha;
	FVessaUIStylizeData Data;
	// Alpha and opacity are folded into one factor: a widget alpha of 0.5 with an opacity of 0.4
	// packs as 0.2.
	VessaGUI::PackStylizeLayers(Layers, Alpha * Opacity, uint8(EffectBlendMode), BurstStartTime, BurstDuration, BurstIntensity, Data);
	// A stack that packs to no layers gives a null effect, with which Route empties the proxy and
	// clears the children flag.
	PackedEffect = Data.LayerCount > 0 ? CreateStylizeEffect(Data) : nullptr;
	VessaLayerEffectRouting::Route(this, Target, PackedEffect, bChildrenEffect);
}

void UVessaStylizeEffect::PostLoad()
{
	Super::PostLoad();
	// Loading fills the fields without going through the setters, so the effect has to be packed
	// from them here.
	RebuildLayerEffect();
}

TSharedPtr<const IVessaUIEffect> UVessaStylizeEffect::GetLayerData() const
{
	// The packed effect outlives a change of bEnabled, so the flag is tested at each call. A
	// backdrop target returns null because its pack goes to the proxy instead.
	return Target == EVessaEffectTarget::Children && bEnabled ? PackedEffect : nullptr;
}

void UVessaStylizeEffect::MarkAllDirty()
{
	Super::MarkAllDirty();
	RebuildLayerEffect();
}

void UVessaStylizeEffect::RequestRebuild()
{
	Super::RequestRebuild();
	RebuildLayerEffect();
}

TSharedPtr<FVessaPostProcessRenderElementProxy> UVessaStylizeEffect::GetRenderProxy()
{
	if (!RenderProxy.IsValid())
	{
		AdoptRenderProxy(MakeShared<FVessaBackdropEffectProxy>());
		// Route skips a proxy that is not valid yet, so an effect packed earlier never reached
		// this one; packing again delivers it.
		RebuildLayerEffect();
	}
	return RenderProxy.Get();
}

bool UVessaStylizeEffect::ShouldDraw() const
{
	return Target == EVessaEffectTarget::Backdrop && Super::ShouldDraw();
}

void UVessaStylizeEffect::UpdateRenderProxy()
{
	Super::UpdateRenderProxy();
	// Comparing with the last packed alpha, not the last seen one, lets small steps add up until
	// they pass the tolerance.
	if (FMath::Abs(VessaLayerEffectRouting::PackingAlpha(this) - LastPackedAlpha) > VessaLayerEffectVisuals::RepackAlphaTolerance)
	{
		RebuildLayerEffect();
	}
}

// Adjustment layer ---------------------------------------------------------------------------

void UVessaAdjustmentLayer::SetAdjustments(const TArray<FVessaAdjustment>& InAdjustments)
{
	Adjustments = InAdjustments;
	RebuildLayerEffect();
}

void UVessaAdjustmentLayer::SetOpacity(float InOpacity)
{
	// As with the stylize effect, the clamp precedes the comparison so that repeated values out of
	// range do no work.
	const float Clamped = FMath::Clamp(InOpacity, 0.0f, 1.0f);
	if (Opacity != Clamped)
	{
		Opacity = Clamped;
		RebuildLayerEffect();
	}
}

void UVessaAdjustmentLayer::SetEffectBlendMode(EVessaUIBlendMode InMode)
{
	if (EffectBlendMode != InMode)
	{
		EffectBlendMode = InMode;
		RebuildLayerEffect();
	}
}

void UVessaAdjustmentLayer::SetTarget(EVessaEffectTarget InTarget)
{
	if (Target != InTarget)
	{
		Target = InTarget;
		RebuildLayerEffect();
		MarkQuadDirty();
	}
}

// Follows the same path as the stylize rebuild, but without burst values. It must run after any
// change to the adjustments, opacity, blend mode or target, since the canvas and the proxy see
// only the packed result.
void UVessaAdjustmentLayer::RebuildLayerEffect()
{
	if (HasAnyFlags(RF_ClassDefaultObject))
	{
		return;
	}
	const float Alpha = VessaLayerEffectRouting::PackingAlpha(this);
	LastPackedAlpha = Alpha;
	FVessaAdjustmentPack Pack;
	PackAdjustments(Adjustments, Alpha * Opacity, uint8(EffectBlendMode), Pack);
	// The pack is moved into the effect, so Count is read first and Pack must not be used
	// afterwards.
	PackedEffect = Pack.Count > 0 ? CreateAdjustEffect(std::move(Pack)) : nullptr;
	VessaLayerEffectRouting::Route(this, Target, PackedEffect, bChildrenEffect);
}

void UVessaAdjustmentLayer::PostLoad()
{
	Super::PostLoad();
	RebuildLayerEffect();
}

TSharedPtr<const IVessaUIEffect> UVessaAdjustmentLayer::GetLayerData() const
{
	return Target == EVessaEffectTarget::Children && bEnabled ? PackedEffect : nullptr;
}

void UVessaAdjustmentLayer::MarkAllDirty()
{
	Super::MarkAllDirty();
	RebuildLayerEffect();
}

void UVessaAdjustmentLayer::RequestRebuild()
{
	Super::RequestRebuild();
	RebuildLayerEffect();
}

TSharedPtr<FVessaPostProcessRenderElementProxy> UVessaAdjustmentLayer::GetRenderProxy()
{
	if (!RenderProxy.IsValid())
	{
		AdoptRenderProxy(MakeShared<FVessaBackdropEffectProxy>());
		// The new proxy starts without this layer's pack, even if one was built before the proxy
		// existed.
		RebuildLayerEffect();
	}
	return RenderProxy.Get();
}

bool UVessaAdjustmentLayer::ShouldDraw() const
{
	// With the children as target the canvas applies the pack, so this visual draws no quad of its
	// own.
	return Target == EVessaEffectTarget::Backdrop && Super::ShouldDraw();
}

void UVessaAdjustmentLayer::UpdateRenderProxy()
{
	Super::UpdateRenderProxy();
	// A fade changes alpha without calling a setter here, so the proxy update is where a stale
	// pack is noticed.
	if (FMath::Abs(VessaLayerEffectRouting::PackingAlpha(this) - LastPackedAlpha) > VessaLayerEffectVisuals::RepackAlphaTolerance)
	{
		RebuildLayerEffect();
	}
}
