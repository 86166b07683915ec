/*
 * Keeps explicit device-to-user mappings and falls back to matching numbers for a device without
 * one, so device 2 belongs to user 2 until mapped otherwise.
 */
#include "GenericPlatform/GenericPlatformInputDeviceMapper.h"

IPlatformInputDeviceMapper& IPlatformInputDeviceMapper::Get()
{
	static IPlatformInputDeviceMapper Mapper;
	return Mapper;
}

// The result points into Mappings, so it must not be kept across a change to the mappings.
const IPlatformInputDeviceMapper::FMapping* IPlatformInputDeviceMapper::FindMapping(FInputDeviceId DeviceId) const
{
	for (const FMapping& Mapping : Mappings)
	{
		if (Mapping.Device == DeviceId)
		{
			return &Mapping;
		}
	}
	return nullptr;
}

// The first connected mapping of the user wins, in array order.
FInputDeviceId IPlatformInputDeviceMapper::GetPrimaryInputDeviceForUser(FPlatformUserId UserId) const
{
	if (!UserId.IsValid())
	{
		return INPUTDEVICEID_NONE;
	}
	for (const FMapping& Mapping : Mappings)
	{
		if (Mapping.User == UserId && Mapping.State == EInputDeviceConnectionState::Connected)
		{
			return Mapping.Device;
		}
	}
	// The device of the user's own number, unless the platform gave it to someone else.
	const FInputDeviceId Own = FInputDeviceId::CreateFromInternalId(UserId.GetInternalId());
	const FMapping* OwnMapping = FindMapping(Own);
	// For user 0 without a connected mapping: device 0 is returned if unmapped, but not if it is
	// mapped to user 1 or mapped to user 0 and disconnected.
	return (!OwnMapping || OwnMapping->User == UserId) && (!OwnMapping || OwnMapping->State == EInputDeviceConnectionState::Connected) ? Own
																												  : INPUTDEVICEID_NONE;
}

FPlatformUserId IPlatformInputDeviceMapper::GetUserForInputDevice(FInputDeviceId DeviceId) const
{
	if (!DeviceId.IsValid())
	{
		return PLATFORMUSERID_NONE;
	}
	const FMapping* Mapping = FindMapping(DeviceId);
	return Mapping ? Mapping->User : FPlatformUserId::CreateFromInternalId(DeviceId.GetId());
}

int32 IPlatformInputDeviceMapper::GetAllInputDevicesForUser(FPlatformUserId UserId, TArray<FInputDeviceId>& OutInputDevices) const
{
	OutInputDevices.Reset();
	for (const FMapping& Mapping : Mappings)
	{
		if (Mapping.User == UserId && Mapping.State == EInputDeviceConnectionState::Connected)
		{
			OutInputDevices.Add(Mapping.Device);
		}
	}
	// Adds the device implied by the user's number when no mapping is connected; otherwise the
	// primary is already listed and AddUnique leaves it alone.
	const FInputDeviceId Primary = GetPrimaryInputDeviceForUser(UserId);
	if (Primary.IsValid())
	{
		OutInputDevices.AddUnique(Primary);
	}
	return OutInputDevices.Num();
}

EInputDeviceConnectionState IPlatformInputDeviceMapper::GetInputDeviceConnectionState(FInputDeviceId DeviceId) const
{
	if (!DeviceId.IsValid())
	{
		return EInputDeviceConnectionState::Invalid;
	}
	const FMapping* Mapping = FindMapping(DeviceId);
	// A valid device nobody mapped counts as connected.
	return Mapping ? Mapping->State : EInputDeviceConnectionState::Connected;
}

bool IPlatformInputDeviceMapper::Internal_MapInputDeviceToUser(FInputDeviceId DeviceId, FPlatformUserId UserId, EInputDeviceConnectionState State)
{
	if (!DeviceId.IsValid() || !UserId.IsValid())
	{
		return false;
	}
	// Removing first keeps one entry per device. The new entry goes last, so remapping can change
	// the primary: with devices 3 and 4 mapped to one user, remapping 3 makes 4 the primary.
	Mappings.RemoveAll([DeviceId](const FMapping& M) { return M.Device == DeviceId; });
	Mappings.Add({DeviceId, UserId, State});
	return true;
}

void IPlatformInputDeviceMapper::ResetMappings()
{
	Mappings.Reset();
}
