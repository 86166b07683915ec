/*
 * Holds the settings of a ribbon renderer as plain data: material, shape, two sets of UV settings,
 * tessellation and the particle attributes to read. An instance belongs in an emitter's Renderers
 * array and takes its enabled flag and sort hint from the base class. Each binding starts on a
 * particle attribute under its parameter-map name; GetDataSetBindableVariable gives the name and
 * type to look up in the data buffer.
 */
#pragma once
// A renderer that joins the particles of each ribbon id into a strip.
#include "NiagaraRendererProperties.h"

UENUM(ENiagaraRibbonShapeMode, uint8, Niagara, Plane, MultiPlane, Tube, Custom)
UENUM(ENiagaraRibbonUVDistributionMode, uint8, Niagara, ScaledUniformly, ScaledUsingRibbonSegmentLength, TiledOverRibbonLength,
	TiledFromStartOverRibbonLength)
UENUM(ENiagaraRibbonUVEdgeMode, uint8, Niagara, SmoothTransition, Locked)
UENUM(ENiagaraRibbonDrawDirection, uint8, Niagara, FrontToBack, BackToFront)
UENUM(ENiagaraRibbonTessellationMode, uint8, Niagara, Automatic, Custom, Disabled)

struct NIAGARA_API FNiagaraRibbonUVSettings
{
	USTRUCT_BODY(FNiagaraRibbonUVSettings, Niagara)

	UPROPERTY(DistributionMode)
	ENiagaraRibbonUVDistributionMode DistributionMode = ENiagaraRibbonUVDistributionMode::ScaledUsingRibbonSegmentLength;
	UPROPERTY(LeadingEdgeMode)
	ENiagaraRibbonUVEdgeMode LeadingEdgeMode = ENiagaraRibbonUVEdgeMode::Locked;
	UPROPERTY(TrailingEdgeMode)
	ENiagaraRibbonUVEdgeMode TrailingEdgeMode = ENiagaraRibbonUVEdgeMode::Locked;
	UPROPERTY(TilingLength)
	float TilingLength = 100.0f;
	UPROPERTY(Offset)
	FVector2D Offset = FVector2D(0.0, 0.0);
	UPROPERTY(Scale)
	FVector2D Scale = FVector2D(1.0, 1.0);
	UPROPERTY(bEnablePerParticleUOverride)
	bool bEnablePerParticleUOverride = false;
};

class NIAGARA_API UNiagaraRibbonRendererProperties : public UNiagaraRendererProperties
{
	UCLASS_BODY(UNiagaraRibbonRendererProperties, UNiagaraRendererProperties, Niagara)

public:
	UPROPERTY(Material)
	TObjectPtr<UMaterialInterface> Material;
	UPROPERTY(Shape)
	ENiagaraRibbonShapeMode Shape = ENiagaraRibbonShapeMode::Plane;
	// UV0 and UV1 hold separate copies that start from the same defaults, so changing one leaves
	// the other as it was.
	UPROPERTY(UV0Settings)
	FNiagaraRibbonUVSettings UV0Settings;
	UPROPERTY(UV1Settings)
	FNiagaraRibbonUVSettings UV1Settings;
	UPROPERTY(CurveTension)
	float CurveTension = 0.0f;
	// 0: no limit.
	UPROPERTY(MaxNumRibbons)
	int32 MaxNumRibbons = 0;
	UPROPERTY(DrawDirection)
	ENiagaraRibbonDrawDirection DrawDirection = ENiagaraRibbonDrawDirection::FrontToBack;
	// The factor, the constant flag and the angle below are stored independently of this mode, so
	// switching modes loses none of their values.
	UPROPERTY(TessellationMode)
	ENiagaraRibbonTessellationMode TessellationMode = ENiagaraRibbonTessellationMode::Automatic;
	UPROPERTY(TessellationFactor)
	int32 TessellationFactor = 16;
	UPROPERTY(bUseConstantFactor)
	bool bUseConstantFactor = false;
	UPROPERTY(TessellationAngle)
	float TessellationAngle = 15.0f;

	// Typed as Position rather than Vec3 because FindAttribute matches type as well as name. The
	// binding holds "Particles.Position" while the buffer holds "Position", and the stored values
	// are relative to the large-world tile, so read them through ReadPosition.
	UPROPERTY(PositionBinding)
	FNiagaraVariableAttributeBinding PositionBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("Position"), FNiagaraTypeDefinition::GetPositionDef());
	UPROPERTY(ColorBinding)
	FNiagaraVariableAttributeBinding ColorBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("Color"), FNiagaraTypeDefinition::GetColorDef());
	UPROPERTY(RibbonWidthBinding)
	FNiagaraVariableAttributeBinding RibbonWidthBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("RibbonWidth"), FNiagaraTypeDefinition::GetFloatDef());
	UPROPERTY(RibbonLinkOrderBinding)
	FNiagaraVariableAttributeBinding RibbonLinkOrderBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("RibbonLinkOrder"), FNiagaraTypeDefinition::GetFloatDef());
	UPROPERTY(NormalizedAgeBinding)
	FNiagaraVariableAttributeBinding NormalizedAgeBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("NormalizedAge"), FNiagaraTypeDefinition::GetFloatDef());
	UPROPERTY(DynamicMaterialBinding)
	FNiagaraVariableAttributeBinding DynamicMaterialBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("DynamicMaterialParameter"), FNiagaraTypeDefinition::GetVec4Def());
	// Both override bindings are bound by default although bEnablePerParticleUOverride starts
	// false, so IsBound alone does not show that an override is wanted.
	UPROPERTY(U0OverrideBinding)
	FNiagaraVariableAttributeBinding U0OverrideBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("RibbonU0Override"), FNiagaraTypeDefinition::GetFloatDef());
	UPROPERTY(U1OverrideBinding)
	FNiagaraVariableAttributeBinding U1OverrideBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("RibbonU1Override"), FNiagaraTypeDefinition::GetFloatDef());
	// Defaults to the ID type, an index plus acquire tag. An emitter whose RibbonIdMode is Int32
	// gives its particles an integer id instead, which a lookup by this default type does not
	// match.
	UPROPERTY(RibbonIdBinding)
	FNiagaraVariableAttributeBinding RibbonIdBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("RibbonID"), FNiagaraTypeDefinition::GetIDDef());
};
