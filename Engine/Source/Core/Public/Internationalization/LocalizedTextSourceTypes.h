#pragma once
// What a localized text source is asked about: which texts (categories, load flags) and how it
// ranks against the other sources.
#include "CoreTypes.h"
#include "Misc/EnumClassFlags.h"

enum class ELocalizedTextSourceCategory : uint8
{
	Game,
	Engine,
	Editor,
};

// Which texts a localization load wants. A source reads only the bits it serves.
enum class ELocalizationLoadFlags : uint8
{
	None = 0,
	Native = 1 << 0,
	Editor = 1 << 1,
	Game = 1 << 2,
	Engine = 1 << 3,
	Additional = 1 << 4,
	ForceLocalizedGame = 1 << 5,
};
ENUM_CLASS_FLAGS(ELocalizationLoadFlags)

enum class EQueryLocalizedResourceResult : uint8
{
	Found,
	NotFound,
	NotImplemented,
};

// Sources are asked from the highest priority down.
namespace ELocalizedTextSourcePriority
{
enum Type : int32
{
	Lowest = -1000,
	Low = -100,
	Normal = 0,
	High = 100,
	Highest = 1000,
};
}
