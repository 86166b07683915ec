// A player's profile file of the JSON store (Profiles/<id>.json). The blocks read from it,
// written and read again, write the same file.
#include "FuzzSupport.h"
#include "TarnStoreFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	FTarnProfileData Profile;
	if (!TarnReadJsonProfile(MvFuzzFileText(Data, Size), Profile))
	{
		return 0;
	}
	const FGuid Player(0x01234567, 0x89ABCDEF, 0x13579BDF, 0x2468ACE0);
	const FString Written = TarnWriteJsonProfile(Player, Profile);
	FTarnProfileData Again;
	MV_FUZZ_CHECK(TarnReadJsonProfile(Written, Again), "a written profile reads");
	MV_FUZZ_CHECK(Again.Num() == Profile.Num(), "a written profile keeps every block");
	MvFuzzCheckSameText(Written, TarnWriteJsonProfile(Player, Again), "a written profile reads as itself");
	return 0;
}
