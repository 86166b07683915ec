#pragma once
// The particles of one emitter instance: a buffer of attribute arrays, one value per particle
// and component, replaced whole after each simulation step so readers see a finished step.
#include "NiagaraCommon.h"
#include "Math/Float16.h"

// How an attribute's values are stored.
enum class ENiagaraDataStorage : uint8
{
	Float,
	Half,
	Int32,
	ID,
};

struct NIAGARA_API FNiagaraDataAttribute
{
	FNiagaraVariableBase Variable;
	ENiagaraDataStorage Storage = ENiagaraDataStorage::Float;
	// Values per particle.
	int32 NumComponents = 1;
	// Particle i, component c at [i * NumComponents + c] of the array its storage names.
	TArray<float> Floats;
	TArray<FFloat16> Halves;
	TArray<int32> Ints;
	TArray<FNiagaraID> IDs;
};

class NIAGARA_API FNiagaraDataBuffer
{
public:
	int32 GetNumInstances() const { return NumInstances; }
	// The attribute of that data-set name and type stored that way; none when absent.
	const FNiagaraDataAttribute* FindAttribute(FName Name, const FNiagaraTypeDefinition& Type, ENiagaraDataStorage Storage) const;
	// Positions are stored relative to the large-world tile; this gives them back whole.
	FVector ReadPosition(const FNiagaraDataAttribute& Attribute, int32 Instance) const;
	const FVector3f& GetLWCTile() const { return LWCTile; }

	// For the simulation.
	void Reset(int32 InNumInstances, const FVector3f& InTile);
	FNiagaraDataAttribute& AddAttribute(FName Name, const FNiagaraTypeDefinition& Type, ENiagaraDataStorage Storage, int32 NumComponents);

private:
	int32 NumInstances = 0;
	FVector3f LWCTile = FVector3f(0.0f, 0.0f, 0.0f);
	TArray<FNiagaraDataAttribute> Attributes;
};

class NIAGARA_API FNiagaraDataSet
{
public:
	// None before the first simulated step.
	const FNiagaraDataBuffer* GetCurrentData() const { return bHasData ? &Current : nullptr; }
	FNiagaraDataBuffer& BeginWrite() { bHasData = true; return Current; }
	void ResetBuffers() { bHasData = false; Current.Reset(0, FVector3f(0.0f, 0.0f, 0.0f)); }

	// Side length of a large-world tile: positions further out are split into tile and rest.
	static constexpr double LWCTileSize = 2097152.0;

private:
	FNiagaraDataBuffer Current;
	bool bHasData = false;
};
