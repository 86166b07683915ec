/*
 * Finds custom property accessors by class and path, and holds the one shared instance of the
 * component types.
 */
#include "MovieSceneTracksComponentTypes.h"

#include "UObject/Object.h"

namespace UE::MovieScene
{
template <typename IntermediateType>
const typename TCustomPropertyAccessorTable<IntermediateType>::FAccessor* TCustomPropertyAccessorTable<IntermediateType>::Find(
	const UClass* Class, FName PropertyPath) const
{
	// Walking from the class up through its bases lets an accessor on a derived class win over one
	// on its base, whatever their order in the table.
	for (const UClass* Current = Class; Current; Current = Current->GetSuperClass())
	{
		for (const FAccessor& Accessor : Accessors)
		{
			if (Accessor.Class == Current && Accessor.PropertyPath == PropertyPath)
			{
				return &Accessor;
			}
		}
	}
	return nullptr;
}

template class TCustomPropertyAccessorTable<FDoubleIntermediateVector>;
}

FMovieSceneTracksComponentTypes* FMovieSceneTracksComponentTypes::Get()
{
	static FMovieSceneTracksComponentTypes Instance;
	return &Instance;
}
