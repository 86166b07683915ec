/*
 * Holds the naming and storage rules shared by those who write particle data and those who read
 * it. Bindings carry a "Particles." prefix that is removed before lookup, because the buffer
 * stores plain names. A buffer is first reset to an instance count and tile, then filled attribute
 * by attribute in flat arrays. Positions are kept relative to the tile and become world values
 * when read.
 */
#include "NiagaraCommon.h"
#include "NiagaraDataSet.h"

// Kinds that are not made of floats, such as integers and IDs, count as 0.
int32 FNiagaraTypeDefinition::GetNumFloats() const
{
	switch (Kind)
	{
	case ENiagaraTypeKind::Float: return 1;
	case ENiagaraTypeKind::Vec2: return 2;
	case ENiagaraTypeKind::Vec3:
	case ENiagaraTypeKind::Position: return 3;
	case ENiagaraTypeKind::Vec4:
	case ENiagaraTypeKind::Color:
	case ENiagaraTypeKind::Quat: return 4;
	default: return 0;
	}
}

FNiagaraVariableAttributeBinding FNiagaraVariableAttributeBinding::Particle(const TCHAR* Name, const FNiagaraTypeDefinition& InType)
{
	FNiagaraVariableAttributeBinding Binding;
	Binding.DataSetName = FName(*(FString(TEXT("Particles.")) + Name));
	Binding.Type = InType;
	Binding.bIsCachedParticleValue = true;
	return Binding;
}

// "Particles.Color" becomes "Color"; a name without the prefix passes unchanged. An unbound
// binding gets an empty name, which FindAttribute answers with null.
FNiagaraVariableBase FNiagaraVariableAttributeBinding::GetDataSetBindableVariable() const
{
	static const FString Namespace(TEXT("Particles."));
	FString Name = DataSetName.ToString();
	if (Name.StartsWith(Namespace)) Name = Name.Mid(Namespace.Len());
	return FNiagaraVariableBase(Type, IsBound() ? FName(*Name) : FName());
}

// Name, type and storage must all match, so an attribute stored as half is not found by asking for
// float.
const FNiagaraDataAttribute* FNiagaraDataBuffer::FindAttribute(FName Name, const FNiagaraTypeDefinition& Type, ENiagaraDataStorage Storage) const
{
	if (Name.IsNone()) return nullptr;
	for (const FNiagaraDataAttribute& A : Attributes)
	{
		if (A.Variable.Name == Name && A.Variable.TypeDef == Type && A.Storage == Storage) return &A;
	}
	return nullptr;
}

// Components lie side by side per instance: with three components, Y of instance 2 is at 2 * 3 + 1
// = 7. Components the attribute lacks read as 0. The tile is added in double, so large coordinates
// keep their fraction.
FVector FNiagaraDataBuffer::ReadPosition(const FNiagaraDataAttribute& Attribute, int32 Instance) const
{
	const int32 Base = Instance * Attribute.NumComponents;
	auto Read = [&](int32 C) -> double {
		if (C >= Attribute.NumComponents) return 0.0;
		return Attribute.Storage == ENiagaraDataStorage::Half ? double(Attribute.Halves[Base + C].GetFloat()) : double(Attribute.Floats[Base + C]);
	};
	return FVector(double(LWCTile.X) * FNiagaraDataSet::LWCTileSize + Read(0), double(LWCTile.Y) * FNiagaraDataSet::LWCTileSize + Read(1),
		double(LWCTile.Z) * FNiagaraDataSet::LWCTileSize + Read(2));
}

// Must come before AddAttribute, which sizes its arrays from NumInstances.
void FNiagaraDataBuffer::Reset(int32 InNumInstances, const FVector3f& InTile)
{
	NumInstances = InNumInstances;
	LWCTile = InTile;
	Attributes.Reset();
}

// The values start at zero, and 10 instances of 3 components give 30 entries. The reference points
// into Attributes, so finish with it before adding another attribute, which may move the array.
FNiagaraDataAttribute& FNiagaraDataBuffer::AddAttribute(FName Name, const FNiagaraTypeDefinition& Type, ENiagaraDataStorage Storage, int32 NumComponents)
{
	FNiagaraDataAttribute& A = Attributes.AddDefaulted_GetRef();
	A.Variable = FNiagaraVariableBase(Type, Name);
	A.Storage = Storage;
	A.NumComponents = NumComponents;
	const int32 Count = NumInstances * NumComponents;
	switch (Storage)
	{
	case ENiagaraDataStorage::Float: A.Floats.SetNumZeroed(Count); break;
	case ENiagaraDataStorage::Half: A.Halves.SetNumZeroed(Count); break;
	case ENiagaraDataStorage::Int32: A.Ints.SetNumZeroed(Count); break;
	case ENiagaraDataStorage::ID: A.IDs.SetNumZeroed(Count); break;
	}
	return A;
}
