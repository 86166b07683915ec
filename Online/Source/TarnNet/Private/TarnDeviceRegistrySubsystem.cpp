#include "TarnDeviceRegistrySubsystem.h"

#include "Engine/World.h"

bool UTarnDeviceRegistrySubsystem::ShouldSaveDevicesAtShutdown() const
{
	const UWorld* World = GetWorld();
	return bDevicesDirty && !(World && World->GetNetMode() == NM_Client);
}

bool UTarnDeviceRegistrySubsystem::SaveDevices(FString& OutError)
{
	// The device file's writer comes with the device store; until then nothing is written, and
	// the save says so rather than report a file it did not write.
	OutError = TEXT("save_failed");
	return false;
}
