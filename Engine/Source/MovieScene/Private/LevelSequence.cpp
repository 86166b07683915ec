/*
 * Gives each level sequence except the class default object its own movie scene.
 */
#include "LevelSequence.h"

ULevelSequence::ULevelSequence()
{
	if (!HasAnyFlags(RF_ClassDefaultObject))
	{
		MovieScene = CreateDefaultSubobject<UMovieScene>(TEXT("MovieScene"));
	}
}
