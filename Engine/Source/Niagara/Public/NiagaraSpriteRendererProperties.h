/*
 * Gathers the settings of a sprite renderer in a class that only holds data: each reflected
 * property has a default, so a package needs to state just what differs. One group chooses how the
 * quads look, face and sort. The other binds each drawing input to a particle attribute by name
 * and type. UPROPERTY repeats the name of the member it precedes, and packages set values by those
 * names.
 */
#pragma once
// A renderer that draws one camera-facing quad per particle.
#include "NiagaraRendererProperties.h"

// Packages give these values by enumerator name, as "SortMode":"CustomDecending" does, so renaming
// one breaks the content that uses it.
UENUM(ENiagaraSpriteAlignment, uint8, Niagara, Unaligned, VelocityAligned, CustomAlignment, Automatic)
// "CustomDecending" is the plug-in's own spelling.
UENUM(ENiagaraSortMode, uint8, Niagara, None, ViewDepth, ViewDistance, CustomAscending, CustomDecending)
UENUM(ENiagaraSpriteFacingMode, uint8, Niagara, FaceCamera, FaceCameraPlane, CustomFacingVector, FaceCameraPosition,
	FaceCameraDistanceBlend, Automatic)

class NIAGARA_API UNiagaraSpriteRendererProperties : public UNiagaraRendererProperties
{
	UCLASS_BODY(UNiagaraSpriteRendererProperties, UNiagaraRendererProperties, Niagara)

public:
	UPROPERTY(SourceMode)
	ENiagaraRendererSourceDataMode SourceMode = ENiagaraRendererSourceDataMode::Particles;
	UPROPERTY(Material)
	TObjectPtr<UMaterialInterface> Material;
	// Columns and rows of the flipbook grid: 1 by 1 shows the whole texture, while 4 by 2 gives
	// eight sub-images for SubImageIndexBinding to choose from.
	UPROPERTY(SubImageSize)
	FVector2D SubImageSize = FVector2D(1.0, 1.0);
	UPROPERTY(bSubImageBlend)
	bool bSubImageBlend = false;
	UPROPERTY(Alignment)
	ENiagaraSpriteAlignment Alignment = ENiagaraSpriteAlignment::Unaligned;
	UPROPERTY(SortMode)
	ENiagaraSortMode SortMode = ENiagaraSortMode::None;
	UPROPERTY(FacingMode)
	ENiagaraSpriteFacingMode FacingMode = ENiagaraSpriteFacingMode::FaceCamera;
	// Half of the width and height, so a quad is centred on its particle by default.
	UPROPERTY(PivotInUVSpace)
	FVector2D PivotInUVSpace = FVector2D(0.5, 0.5);

	// The position type is a definition of its own, distinct from the Vec3 used for velocity, and
	// a lookup by name needs the matching type too.
	UPROPERTY(PositionBinding)
	FNiagaraVariableAttributeBinding PositionBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("Position"), FNiagaraTypeDefinition::GetPositionDef());
	UPROPERTY(ColorBinding)
	FNiagaraVariableAttributeBinding ColorBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("Color"), FNiagaraTypeDefinition::GetColorDef());
	UPROPERTY(VelocityBinding)
	FNiagaraVariableAttributeBinding VelocityBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("Velocity"), FNiagaraTypeDefinition::GetVec3Def());
	UPROPERTY(SpriteRotationBinding)
	FNiagaraVariableAttributeBinding SpriteRotationBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("SpriteRotation"), FNiagaraTypeDefinition::GetFloatDef());
	UPROPERTY(SpriteSizeBinding)
	FNiagaraVariableAttributeBinding SpriteSizeBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("SpriteSize"), FNiagaraTypeDefinition::GetVec2Def());
	UPROPERTY(SpriteAlignmentBinding)
	FNiagaraVariableAttributeBinding SpriteAlignmentBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("SpriteAlignment"), FNiagaraTypeDefinition::GetVec3Def());
	UPROPERTY(SubImageIndexBinding)
	FNiagaraVariableAttributeBinding SubImageIndexBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("SubImageIndex"), FNiagaraTypeDefinition::GetFloatDef());
	UPROPERTY(DynamicMaterialBinding)
	FNiagaraVariableAttributeBinding DynamicMaterialBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("DynamicMaterialParameter"), FNiagaraTypeDefinition::GetVec4Def());
	// Read for the custom sort modes, which therefore order by normalized age unless a package
	// binds another attribute.
	UPROPERTY(CustomSortingBinding)
	FNiagaraVariableAttributeBinding CustomSortingBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("NormalizedAge"), FNiagaraTypeDefinition::GetFloatDef());
	UPROPERTY(PivotOffsetBinding)
	FNiagaraVariableAttributeBinding PivotOffsetBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("PivotOffset"), FNiagaraTypeDefinition::GetVec2Def());
	UPROPERTY(UVScaleBinding)
	FNiagaraVariableAttributeBinding UVScaleBinding = FNiagaraVariableAttributeBinding::Particle(TEXT("UVScale"), FNiagaraTypeDefinition::GetVec2Def());
};
