#pragma once
// The particle plug-in's shared vocabulary: value types of parameters and attributes, particle
// ids, execution states and the bindings through which a renderer names the attributes it draws.
#include "CoreMinimal.h"
#include "UObject/Object.h"

#ifndef NIAGARA_API
#define NIAGARA_API
#endif

UENUM(ENiagaraSimTarget, uint8, Niagara, CPUSim, GPUComputeSim)
UENUM(ENiagaraExecutionState, uint8, Niagara, Active, Inactive, InactiveClear, Complete, Disabled)
// What a parameter or attribute holds. Quat stands for every type the readers here do not know.
UENUM(ENiagaraTypeKind, uint8, Niagara, Float, Vec2, Vec3, Vec4, Color, Position, Int32, Bool, ID, Quat)

struct NIAGARA_API FNiagaraTypeDefinition
{
	USTRUCT_BODY(FNiagaraTypeDefinition, Niagara)

	UPROPERTY(Kind)
	ENiagaraTypeKind Kind = ENiagaraTypeKind::Float;

	FNiagaraTypeDefinition() = default;
	explicit FNiagaraTypeDefinition(ENiagaraTypeKind InKind) : Kind(InKind) {}
	bool operator==(const FNiagaraTypeDefinition& Other) const { return Kind == Other.Kind; }
	bool operator!=(const FNiagaraTypeDefinition& Other) const { return Kind != Other.Kind; }
	// Floats per value; 0 for the integer types.
	int32 GetNumFloats() const;

	static FNiagaraTypeDefinition GetFloatDef() { return FNiagaraTypeDefinition(ENiagaraTypeKind::Float); }
	static FNiagaraTypeDefinition GetVec2Def() { return FNiagaraTypeDefinition(ENiagaraTypeKind::Vec2); }
	static FNiagaraTypeDefinition GetVec3Def() { return FNiagaraTypeDefinition(ENiagaraTypeKind::Vec3); }
	static FNiagaraTypeDefinition GetVec4Def() { return FNiagaraTypeDefinition(ENiagaraTypeKind::Vec4); }
	static FNiagaraTypeDefinition GetColorDef() { return FNiagaraTypeDefinition(ENiagaraTypeKind::Color); }
	static FNiagaraTypeDefinition GetPositionDef() { return FNiagaraTypeDefinition(ENiagaraTypeKind::Position); }
	static FNiagaraTypeDefinition GetIntDef() { return FNiagaraTypeDefinition(ENiagaraTypeKind::Int32); }
	static FNiagaraTypeDefinition GetBoolDef() { return FNiagaraTypeDefinition(ENiagaraTypeKind::Bool); }
	static FNiagaraTypeDefinition GetIDDef() { return FNiagaraTypeDefinition(ENiagaraTypeKind::ID); }
	static FNiagaraTypeDefinition GetQuatDef() { return FNiagaraTypeDefinition(ENiagaraTypeKind::Quat); }
};

// A named, typed value slot: a user parameter ("User.Size") or a data-set attribute ("Position").
struct NIAGARA_API FNiagaraVariableBase
{
	USTRUCT_BODY(FNiagaraVariableBase, Niagara)

	UPROPERTY(Name)
	FName Name;
	UPROPERTY(TypeDef)
	FNiagaraTypeDefinition TypeDef;

	FNiagaraVariableBase() = default;
	FNiagaraVariableBase(const FNiagaraTypeDefinition& InType, FName InName) : Name(InName), TypeDef(InType) {}
	FName GetName() const { return Name; }
	const FNiagaraTypeDefinition& GetType() const { return TypeDef; }
	bool IsValid() const { return !Name.IsNone(); }
};

// A particle's id: its slot index and the tag that slot had when the particle took it, so
// that ids stay unique though slots are reused.
struct FNiagaraID
{
	int32 Index = 0;
	int32 AcquireTag = 0;
	bool operator==(const FNiagaraID& O) const { return Index == O.Index && AcquireTag == O.AcquireTag; }
};

// A renderer's link to the attribute it draws. DataSetName is the parameter-map name
// ("Particles.Position"); the data set stores it without the namespace.
struct NIAGARA_API FNiagaraVariableAttributeBinding
{
	USTRUCT_BODY(FNiagaraVariableAttributeBinding, Niagara)

	UPROPERTY(DataSetName)
	FName DataSetName;
	UPROPERTY(Type)
	FNiagaraTypeDefinition Type;
	// The binding reads a per-particle attribute (not an emitter or system value).
	UPROPERTY(bIsCachedParticleValue)
	bool bIsCachedParticleValue = false;

	FNiagaraVariableAttributeBinding() = default;
	// A binding of the particle attribute Name ("Particles." + Name).
	static FNiagaraVariableAttributeBinding Particle(const TCHAR* Name, const FNiagaraTypeDefinition& InType);

	bool IsBound() const { return !DataSetName.IsNone(); }
	bool IsParticleBinding() const { return bIsCachedParticleValue; }
	// The attribute as the data set names it.
	FNiagaraVariableBase GetDataSetBindableVariable() const;
};
