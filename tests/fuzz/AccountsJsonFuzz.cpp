// The lobby's account file (Accounts.json) as it comes off the disk. The accounts read from it,
// written and read again, write the same file: a save never changes what the next start sees.
#include "FuzzSupport.h"
#include "TarnStoreFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	TMap<FString, FTarnAccountRecord> Accounts;
	if (!TarnReadAccountsJson(MvFuzzFileText(Data, Size), Accounts))
	{
		return 0;
	}
	const FString Written = TarnWriteAccountsJson(Accounts);
	TMap<FString, FTarnAccountRecord> Again;
	MV_FUZZ_CHECK(TarnReadAccountsJson(Written, Again), "a written account file reads");
	MV_FUZZ_CHECK(Again.Num() == Accounts.Num(), "a written account file keeps every account");
	MvFuzzCheckSameText(Written, TarnWriteAccountsJson(Again), "a written account file reads as itself");
	return 0;
}
