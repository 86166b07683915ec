#pragma once
// An emitter: where it simulates, what draws it, and the small fixed set of behaviours this
// layer's CPU simulation runs (spawning, motion, colour and size over life, attraction).
#include "NiagaraCommon.h"
#include "NiagaraRendererProperties.h"
#include "UObject/NoExportTypes.h"

UENUM(ENiagaraSpawnShape, uint8, Niagara, Point, Box, Sphere)
// How a spawned particle gets its ribbon id: not at all, as an int32, or as a particle id.
UENUM(ENiagaraRibbonIdMode, uint8, Niagara, None, Int32, ParticleID)

struct NIAGARA_API FNiagaraEmitterBurst
{
	USTRUCT_BODY(FNiagaraEmitterBurst, Niagara)

	// Seconds into each loop.
	UPROPERTY(Time)
	float Time = 0.0f;
	UPROPERTY(Count)
	int32 Count = 0;
};

// One particle of the fixed-rows mode: the data set holds exactly these rows after every step.
struct NIAGARA_API FNiagaraFixedParticle
{
	USTRUCT_BODY(FNiagaraFixedParticle, Niagara)

	UPROPERTY(Position)
	FVector Position = FVector::ZeroVector;
	UPROPERTY(Velocity)
	FVector Velocity = FVector::ZeroVector;
	UPROPERTY(Color)
	FLinearColor Color = FLinearColor::White;
	UPROPERTY(Size)
	FVector2D Size = FVector2D(10.0, 10.0);
	UPROPERTY(Rotation)
	float Rotation = 0.0f;
	UPROPERTY(SubImageIndex)
	float SubImageIndex = 0.0f;
	UPROPERTY(NormalizedAge)
	float NormalizedAge = 0.0f;
	UPROPERTY(RibbonId)
	int32 RibbonId = 0;
	UPROPERTY(RibbonLinkOrder)
	float RibbonLinkOrder = 0.0f;
	UPROPERTY(RibbonWidth)
	float RibbonWidth = 1.0f;
	UPROPERTY(SortKey)
	float SortKey = 0.0f;
	UPROPERTY(DynamicMaterialParameter)
	FVector4 DynamicMaterialParameter = FVector4(0.0, 0.0, 0.0, 0.0);
};

class NIAGARA_API UNiagaraEmitter : public UObject
{
	UCLASS_BODY(UNiagaraEmitter, UObject, Niagara)

public:
	UPROPERTY(SimTarget)
	ENiagaraSimTarget SimTarget = ENiagaraSimTarget::CPUSim;
	// Particles live in the component's frame instead of the world's.
	UPROPERTY(bLocalSpace)
	bool bLocalSpace = false;
	// Entries may be none.
	UPROPERTY(Renderers, CPF_Instanced)
	TArray<TObjectPtr<UNiagaraRendererProperties>> Renderers;

	UPROPERTY(LoopDuration)
	float LoopDuration = 1.0f;
	// 0 loops forever.
	UPROPERTY(LoopCount)
	int32 LoopCount = 0;
	UPROPERTY(SpawnRate)
	float SpawnRate = 0.0f;
	UPROPERTY(Bursts)
	TArray<FNiagaraEmitterBurst> Bursts;
	UPROPERTY(LifetimeMin)
	float LifetimeMin = 1.0f;
	UPROPERTY(LifetimeMax)
	float LifetimeMax = 1.0f;
	UPROPERTY(SpawnShape)
	ENiagaraSpawnShape SpawnShape = ENiagaraSpawnShape::Point;
	// Box: half extents; sphere: X is the radius.
	UPROPERTY(ShapeSize)
	FVector ShapeSize = FVector::ZeroVector;
	UPROPERTY(VelocityMin)
	FVector VelocityMin = FVector::ZeroVector;
	UPROPERTY(VelocityMax)
	FVector VelocityMax = FVector::ZeroVector;
	UPROPERTY(Acceleration)
	FVector Acceleration = FVector::ZeroVector;
	// Per second, of the velocity.
	UPROPERTY(Drag)
	float Drag = 0.0f;
	UPROPERTY(ColorAtSpawn)
	FLinearColor ColorAtSpawn = FLinearColor::White;
	UPROPERTY(ColorAtDeath)
	FLinearColor ColorAtDeath = FLinearColor::White;
	UPROPERTY(SizeAtSpawn)
	FVector2D SizeAtSpawn = FVector2D(10.0, 10.0);
	UPROPERTY(SizeAtDeath)
	FVector2D SizeAtDeath = FVector2D(10.0, 10.0);
	UPROPERTY(RotationMin)
	float RotationMin = 0.0f;
	UPROPERTY(RotationMax)
	float RotationMax = 0.0f;
	// Degrees per second.
	UPROPERTY(RotationRate)
	float RotationRate = 0.0f;
	UPROPERTY(SubImageAtSpawn)
	float SubImageAtSpawn = 0.0f;
	UPROPERTY(SubImageAtDeath)
	float SubImageAtDeath = 0.0f;
	// A user vec3 or position parameter (without "User.") the particles accelerate towards,
	// by Strength times the distance per second squared; none: no attraction.
	UPROPERTY(AttractionTarget)
	FName AttractionTarget;
	UPROPERTY(AttractionStrength)
	float AttractionStrength = 0.0f;
	UPROPERTY(RibbonIdMode)
	ENiagaraRibbonIdMode RibbonIdMode = ENiagaraRibbonIdMode::None;
	// Particle k of the emitter joins ribbon k mod RibbonGroups.
	UPROPERTY(RibbonGroups)
	int32 RibbonGroups = 1;
	UPROPERTY(RibbonWidth)
	float RibbonWidth = 1.0f;
	// Instead of simulating, every step leaves exactly these particles.
	UPROPERTY(bFixedRows)
	bool bFixedRows = false;
	UPROPERTY(FixedRows)
	TArray<FNiagaraFixedParticle> FixedRows;
	// Store the float attributes at half precision.
	UPROPERTY(bHalfPrecision)
	bool bHalfPrecision = false;
	// Attributes (data-set names, "Color") this emitter does not write.
	UPROPERTY(OmitAttributes)
	TArray<FName> OmitAttributes;

	const TArray<TObjectPtr<UNiagaraRendererProperties>>& GetRenderers() const { return Renderers; }
	// Whether the simulation writes this attribute (data-set name and type) into its particles.
	bool WritesParticleAttribute(const FNiagaraVariableBase& Attribute) const;
};
