#pragma once
// The version every asset of the UI family is saved with. Loaders compare the saved number
// with these steps to bring older data up to date.
#include "CoreTypes.h"
#include "Misc/Guid.h"

#ifndef VESSAGUI_API
#define VESSAGUI_API
#endif

struct FVessaGUICustomVersion
{
	enum Type : int32
	{
		BeforeCustomVersionWasAdded = 0,
		// Changes nothing a loader checks.
		InitialVersion = 1,
		// Distance-field fonts saved with the old bold ratio 0.08 get 0.04.
		DistanceFieldBoldRatioHalved = 2,
		// Changes nothing a loader checks.
		Version3 = 3,
		// FreeType fonts move their old fallback font list into fallback entries.
		FontFallbackEntries = 4,
		// Emoji keys saved with a code and no sequence get the one-code sequence.
		EmojiKeySequences = 5,
		// Text visuals stop being raycast targets by default; older ones keep being one.
		TextNotRaycastTargetByDefault = 6,

		VersionPlusOne,
		LatestVersion = VersionPlusOne - 1
	};

	static constexpr FGuid GUID = FGuid(0x7AE4C85F, 0x2F2C4BD9, 0x979AAB5C, 0x64E2652F);
	static constexpr const TCHAR* FriendlyName = TEXT("VessaGUI");
};
