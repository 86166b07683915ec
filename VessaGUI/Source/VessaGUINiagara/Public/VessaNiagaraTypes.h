/*
 * Plain records that hand particle data from one stage to the next. The analysis writes a renderer
 * entry, the readers use that entry to append sprite or ribbon particles, and a section keeps them
 * for the geometry builders together with the index of its entry. Entries, sections and section
 * materials refer to engine objects weakly, so they can outlive an asset and must be checked when
 * used. The override record is the one reflected struct here, and its texture and material are
 * strong references.
 */
#pragma once
// The particle bridge's records: per-renderer drawing choices, the bursts, what the analysis
// of a system found drawable, the particles read from a simulation and the sections they fill.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/NoExportTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaUIBlendMode.h"

class UMaterialInterface;
class UNiagaraComponent;
class UNiagaraRendererProperties;
class UTexture;
class UVessaWidget;

#ifndef VESSAGUINIAGARA_API
#define VESSAGUINIAGARA_API
#endif

UENUM(EVessaNiagaraPlane, uint8, VessaGUINiagara, XZ = 0, XY = 1)
UENUM(EVessaNiagaraShading, uint8, VessaGUINiagara, Default = 0, BuiltIn = 1, Material = 2)
UENUM(EVessaNiagaraTriggerAction, uint8, VessaGUINiagara, None = 0, BurstAtPointer = 1, BurstAtCentre = 2, BurstToTarget = 3, Activate = 4,
	Deactivate = 5, Restart = 6)

struct VESSAGUINIAGARA_API FVessaNiagaraRendererOverride
{
	USTRUCT_BODY(FVessaNiagaraRendererOverride, VessaGUINiagara)

	UPROPERTY(Emitter, CPF_Edit)
	FName Emitter;
	UPROPERTY(Renderer, CPF_Edit)
	int32 Renderer = 0;
	UPROPERTY(Shading, CPF_Edit)
	EVessaNiagaraShading Shading = EVessaNiagaraShading::Default;
	UPROPERTY(Texture, CPF_Edit)
	TObjectPtr<UTexture> Texture;
	UPROPERTY(bOverrideBlendMode, CPF_Edit)
	bool bOverrideBlendMode = false;
	UPROPERTY(BlendMode, CPF_Edit)
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Additive;
	UPROPERTY(Material, CPF_Edit)
	TObjectPtr<UMaterialInterface> Material;
};

struct FVessaNiagaraBurst
{
	int32 Id = -1;
	// This struct is not reflected, so the pointer does not protect the component from garbage
	// collection; the owning element's BurstComponents list does.
	TObjectPtr<UNiagaraComponent> Component;
	bool bFlight = false;
	FVector2D Position = FVector2D::ZeroVector;
	TWeakObjectPtr<UVessaWidget> Target;
	int32 Age = 0;
	bool bActivated = false;
};

struct FVessaNiagaraSpriteSettings
{
	int32 SubImageColumns = 1;
	int32 SubImageRows = 1;
	bool bSubImageBlend = false;
	// 0 none, 1 along the velocity, 2 along the alignment attribute.
	uint8 Alignment = 0;
	// 0 none, 1 ascending, 2 descending.
	uint8 SortMode = 0;
};

struct FVessaNiagaraRibbonUV
{
	// 0 scaled uniformly, 1 scaled by segment length, 2 tiled over the length.
	uint8 Distribution = 0;
	// Matters for distribution 2 alone, where it is the length one repeat of the texture covers.
	float TilingLength = 100.0f;
	FVector2f Offset = FVector2f(0.0f, 0.0f);
	FVector2f Scale = FVector2f(1.0f, 1.0f);
	bool bUOverride = false;
};

struct FVessaNiagaraRibbonSettings
{
	FVessaNiagaraRibbonUV UV0;
	FVessaNiagaraRibbonUV UV1;
	int32 TessellationFactor = 1;
	bool bConstantTessellation = false;
	float TessellationAngle = 15.0f;
	float CurveTension = 0.0f;
	// 0 sets no limit; a limit applies from 1 upwards.
	int32 MaxRibbons = 0;
	bool bBackToFront = false;
};

// Kind starts as 2, so an entry counts as not drawn until the analysis has accepted its renderer.
struct FVessaNiagaraRendererEntry
{
	int32 EmitterIndex = -1;
	FName EmitterName;
	// Counts inactive renderers too: when the second of three is switched off, the next entry
	// carries 2, not 1.
	int32 RendererIndex = -1;
	// An emitter refused as a whole has no renderer to name and carries "Emitter" here.
	FString RendererName;
	// 0 sprite, 1 ribbon, 2 not drawn.
	uint8 Kind = 2;
	// Texts do not imply refusal: a sprite renderer sorted by view distance is drawn, yet notes
	// here that its sorting was replaced. Test Kind, not whether this is empty.
	TArray<FText> Diagnostics;
	bool bLocalSpace = false;
	int32 SortOrderHint = 0;
	TWeakObjectPtr<UMaterialInterface> Material;
	TWeakObjectPtr<UTexture> Texture;
	EVessaUIBlendMode MaterialBlendMode = EVessaUIBlendMode::Alpha;
	FVessaNiagaraSpriteSettings Sprite;
	FVessaNiagaraRibbonSettings Ribbon;
	TWeakObjectPtr<UNiagaraRendererProperties> RendererProperties;
};

// The initial values are what remains when the simulation lacks an attribute: without a sprite
// size, a particle is 50 by 50.
struct FVessaNiagaraSpriteParticle
{
	FVector3f Position = FVector3f(0.0f, 0.0f, 0.0f);
	FVector4f Color = FVector4f(1.0f, 1.0f, 1.0f, 1.0f);
	FVector2f Size = FVector2f(50.0f, 50.0f);
	float Rotation = 0.0f;
	float SubImageIndex = 0.0f;
	FVector3f Velocity = FVector3f(0.0f, 0.0f, 0.0f);
	FVector3f Alignment = FVector3f(0.0f, 0.0f, 0.0f);
	// When particles have no pivot attribute, the renderer's own pivot replaces this centre.
	FVector2f PivotOffset = FVector2f(0.5f, 0.5f);
	FVector2f UVScale = FVector2f(1.0f, 1.0f);
	FVector4f DynamicParameter = FVector4f(0.0f, 0.0f, 0.0f, 0.0f);
	float SortKey = 0.0f;
};

struct FVessaNiagaraRibbonParticle
{
	FVector3f Position = FVector3f(0.0f, 0.0f, 0.0f);
	FVector4f Color = FVector4f(1.0f, 1.0f, 1.0f, 1.0f);
	float Width = 1.0f;
	// Filled from the normalised age when the renderer has no link binding.
	float LinkOrder = 0.0f;
	// The simulation component's index, shifted up 48 bits, XOR the ribbon's id, so equal ids from
	// two components stay separate ribbons.
	uint64 RibbonKey = 0;
	float NormalizedAge = 0.0f;
	FVector4f DynamicParameter = FVector4f(0.0f, 0.0f, 0.0f, 0.0f);
	float U0Override = 0.0f;
	float U1Override = 0.0f;
};

struct FVessaNiagaraSection
{
	int32 EntryIndex = -1;
	bool bFlight = false;
	int32 ParticleCount = 0;
	// The entry's kind decides which of the two arrays is in use.
	TArray<FVessaNiagaraSpriteParticle> SpriteParticles;
	TArray<FVessaNiagaraRibbonParticle> RibbonParticles;
	// Set once a build dropped particles; never cleared.
	bool bOverflowSeen = false;
};

struct FVessaNiagaraSectionMaterial
{
	bool bBuiltIn = true;
	TWeakObjectPtr<UTexture> Texture;
	TWeakObjectPtr<UMaterialInterface> Material;
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Alpha;
};

struct FVessaNiagaraPaintTint
{
	float RowValue = -1.0f;
	float R = 1.0f;
	float G = 1.0f;
	float B = 1.0f;
	float A = 1.0f;
};

// The types these records reflect references to.
#include "Engine/Texture.h"
#include "Materials/MaterialInterface.h"
