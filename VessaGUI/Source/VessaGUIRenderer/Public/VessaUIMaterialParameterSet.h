#pragma once
// The UI's own values for a material draw: textures, vectors and scalars by parameter name,
// each name at most once per list, kept in the order they were first set.
#include "CoreMinimal.h"

class UTexture;

struct VESSAGUIRENDERER_API FVessaUIMaterialParameterSet
{
	template <typename ValueType>
	struct TEntry
	{
		FName Name;
		ValueType Value;
		bool operator==(const TEntry& Other) const { return Name == Other.Name && Value == Other.Value; }
	};

	TArray<TEntry<UTexture*>> Textures;
	TArray<TEntry<FLinearColor>> Vectors;
	TArray<TEntry<float>> Scalars;

	void SetScalar(FName Name, float Value) { Set(Scalars, Name, Value); }
	void SetTexture(FName Name, UTexture* Value) { Set(Textures, Name, Value); }
	void SetVector(FName Name, const FLinearColor& Value) { Set(Vectors, Name, Value); }
	bool Equals(const FVessaUIMaterialParameterSet& Other) const
	{
		return Textures == Other.Textures && Vectors == Other.Vectors && Scalars == Other.Scalars;
	}

private:
	template <typename ValueType>
	static void Set(TArray<TEntry<ValueType>>& List, FName Name, const ValueType& Value)
	{
		for (TEntry<ValueType>& Entry : List)
		{
			if (Entry.Name == Name)
			{
				Entry.Value = Value;
				return;
			}
		}
		List.Add({Name, Value});
	}
};
