// A player's profile file of the binary store (Profiles/<id>.profile). The blocks read from an
// image, written and read again, give the same image, and no image makes the reader ask for
// much more memory than the image could fill.
#include "FuzzSupport.h"
#include "TarnStoreFiles.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const TArray<uint8> Image(Data, int32(Size));
	FTarnProfileData Profile;
	if (!TarnReadBinaryProfile(Image, Profile))
	{
		return 0;
	}
	const TArray<uint8> Written = TarnSerializeBinaryProfile(Profile);
	FTarnProfileData Again;
	MV_FUZZ_CHECK(TarnReadBinaryProfile(Written, Again), "a written profile image reads");
	MV_FUZZ_CHECK(Again.Num() == Profile.Num(), "a written profile image keeps every block");
	// Images may be up to the reader's cap in size: compared byte by byte through the coverage
	// hooks, one would take longer than the run allows.
	const TArray<uint8> Rewritten = TarnSerializeBinaryProfile(Again);
	MV_FUZZ_CHECK(Rewritten.Num() == Written.Num() && std::memcmp(Rewritten.GetData(), Written.GetData(), size_t(Written.Num())) == 0,
		"a written profile image reads as itself");
	return 0;
}
