// The lobby's device file (Devices.json, bans included) as it comes off the disk. The devices
// read from it, written and read again, write the same file.
#include "FuzzSupport.h"
#include "TarnStoreFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	TMap<FString, FTarnDeviceRecord> Devices;
	if (!TarnReadDevicesJson(MvFuzzFileText(Data, Size), Devices))
	{
		return 0;
	}
	const FString Written = TarnWriteDevicesJson(Devices);
	TMap<FString, FTarnDeviceRecord> Again;
	MV_FUZZ_CHECK(TarnReadDevicesJson(Written, Again), "a written device file reads");
	MV_FUZZ_CHECK(Again.Num() == Devices.Num(), "a written device file keeps every device");
	MvFuzzCheckSameText(Written, TarnWriteDevicesJson(Again), "a written device file reads as itself");
	return 0;
}
