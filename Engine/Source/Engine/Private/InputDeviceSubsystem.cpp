/*
 * Remembers which input device each platform user used last and what hardware each device is.
 * SetMostRecentlyUsedHardwareDevice fills both maps and announces changes; the getters go from
 * user to device and from device to hardware.
 */
#include "GameFramework/InputDeviceSubsystem.h"

#include "Engine/Engine.h"

const FHardwareDeviceIdentifier FHardwareDeviceIdentifier::Invalid;
const FHardwareDeviceIdentifier FHardwareDeviceIdentifier::DefaultKeyboardAndMouse(
	FName(TEXT("DefaultKeyboardAndMouse")), FName(TEXT("KBM")), EHardwareDevicePrimaryType::KeyboardAndMouse);
const FHardwareDeviceIdentifier FHardwareDeviceIdentifier::DefaultGamepad(
	FName(TEXT("DefaultGamepad")), FName(TEXT("Gamepad")), EHardwareDevicePrimaryType::Gamepad);

UInputDeviceSubsystem* UInputDeviceSubsystem::Get()
{
	return GEngine ? GEngine->GetEngineSubsystem<UInputDeviceSubsystem>() : nullptr;
}

FHardwareDeviceIdentifier UInputDeviceSubsystem::GetMostRecentlyUsedHardwareDevice(const FPlatformUserId InUserId) const
{
	// A user without a recorded device yields INPUTDEVICEID_NONE, which in turn finds no hardware,
	// so the result is Invalid.
	return GetInputDeviceHardwareIdentifier(GetMostRecentlyUsedInputDeviceId(InUserId));
}

FInputDeviceId UInputDeviceSubsystem::GetMostRecentlyUsedInputDeviceId(const FPlatformUserId InUserId) const
{
	const FInputDeviceId* Found = LatestDeviceByUser.Find(InUserId);
	return Found ? *Found : INPUTDEVICEID_NONE;
}

FHardwareDeviceIdentifier UInputDeviceSubsystem::GetInputDeviceHardwareIdentifier(const FInputDeviceId InputDevice) const
{
	const FHardwareDeviceIdentifier* Found = HardwareByDevice.Find(InputDevice);
	return Found ? *Found : FHardwareDeviceIdentifier::Invalid;
}

void UInputDeviceSubsystem::SetMostRecentlyUsedHardwareDevice(const FInputDeviceId InDeviceId, const FHardwareDeviceIdentifier& InHardwareId)
{
	if (!InDeviceId.IsValid())
	{
		return;
	}
	const FPlatformUserId User = IPlatformInputDeviceMapper::Get().GetUserForInputDevice(InDeviceId);
	// Compared before the maps are written; afterwards the stored hardware would always equal the
	// new one.
	const bool bChanged = GetMostRecentlyUsedInputDeviceId(User) != InDeviceId || !(GetInputDeviceHardwareIdentifier(InDeviceId) == InHardwareId);
	HardwareByDevice.Add(InDeviceId, InHardwareId);
	if (User.IsValid())
	{
		LatestDeviceByUser.Add(User, InDeviceId);
	}
	if (bChanged)
	{
		// Sent after the maps are updated, so listeners that query the subsystem see the new
		// device.
		OnInputHardwareDeviceChanged.Broadcast(User, InDeviceId);
	}
}
