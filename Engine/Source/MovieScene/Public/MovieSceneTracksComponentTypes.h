#pragma once
// The animation property system's table of custom accessors: a class can route the animated
// value of one of its properties through its own getter and setter (its change logic) instead
// of a plain write to the property's memory. Animation code asks the table before it writes a
// property; a class derived from a registered class uses the same accessor.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "UObject/NameTypes.h"

#ifndef MOVIESCENE_API
#define MOVIESCENE_API
#endif

class UClass;
class UObject;

namespace UE::MovieScene
{
// A vector of up to four doubles as the animation system carries it between channels and
// properties; the components a property does not have are 0.
struct FDoubleIntermediateVector
{
	double X = 0.0;
	double Y = 0.0;
	double Z = 0.0;
	double W = 0.0;

	FDoubleIntermediateVector() = default;
	FDoubleIntermediateVector(double InX, double InY, double InZ, double InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
	bool operator==(const FDoubleIntermediateVector& Other) const = default;
};

template <typename IntermediateType>
struct TCustomPropertyAccessor
{
	using FGetter = IntermediateType (*)(const UObject* Object);
	using FSetter = void (*)(UObject* Object, const IntermediateType& Value);

	const UClass* Class = nullptr;
	FName PropertyPath;
	FGetter Getter = nullptr;
	FSetter Setter = nullptr;
};

template <typename IntermediateType>
class TCustomPropertyAccessorTable
{
public:
	using FAccessor = TCustomPropertyAccessor<IntermediateType>;

	// A second registration for the same class and property replaces the first.
	void Add(const UClass* Class, FName PropertyPath, typename FAccessor::FGetter Getter, typename FAccessor::FSetter Setter)
	{
		if (!Class || !Getter || !Setter)
		{
			return;
		}
		for (FAccessor& Existing : Accessors)
		{
			if (Existing.Class == Class && Existing.PropertyPath == PropertyPath)
			{
				Existing.Getter = Getter;
				Existing.Setter = Setter;
				return;
			}
		}
		Accessors.Add(FAccessor{Class, PropertyPath, Getter, Setter});
	}

	// The accessor of the nearest registered class on the chain from Class to its bases.
	MOVIESCENE_API const FAccessor* Find(const UClass* Class, FName PropertyPath) const;

	int32 Num() const { return Accessors.Num(); }
	const TArray<FAccessor>& GetAccessors() const { return Accessors; }

private:
	TArray<FAccessor> Accessors;
};
}

struct FMovieSceneTracksComponentTypes
{
	struct FAccessors
	{
		UE::MovieScene::TCustomPropertyAccessorTable<UE::MovieScene::FDoubleIntermediateVector> DoubleVector;
	};
	FAccessors Accessors;

	// Process-wide; made on first use.
	MOVIESCENE_API static FMovieSceneTracksComponentTypes* Get();
};
