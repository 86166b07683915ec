#pragma once
// Which input devices belong to which platform user. By default device N is user N's only
// device (a local player's controller id names both); the platform, or a test, maps others.
#include "CoreMinimal.h"

struct FPlatformUserId
{
	static FPlatformUserId CreateFromInternalId(int32 InId)
	{
		FPlatformUserId Id;
		Id.InternalId = InId;
		return Id;
	}
	int32 GetInternalId() const { return InternalId; }
	bool IsValid() const { return InternalId >= 0; }
	friend bool operator==(const FPlatformUserId& A, const FPlatformUserId& B) { return A.InternalId == B.InternalId; }
	friend bool operator!=(const FPlatformUserId& A, const FPlatformUserId& B) { return !(A == B); }
	friend uint32 GetTypeHash(const FPlatformUserId& Id) { return GetTypeHash(Id.InternalId); }

private:
	int32 InternalId = -1;
};

struct FInputDeviceId
{
	static FInputDeviceId CreateFromInternalId(int32 InId)
	{
		FInputDeviceId Id;
		Id.InternalId = InId;
		return Id;
	}
	int32 GetId() const { return InternalId; }
	bool IsValid() const { return InternalId >= 0; }
	friend bool operator==(const FInputDeviceId& A, const FInputDeviceId& B) { return A.InternalId == B.InternalId; }
	friend bool operator!=(const FInputDeviceId& A, const FInputDeviceId& B) { return !(A == B); }
	friend uint32 GetTypeHash(const FInputDeviceId& Id) { return GetTypeHash(Id.InternalId); }

private:
	int32 InternalId = -1;
};

inline const FPlatformUserId PLATFORMUSERID_NONE = FPlatformUserId();
inline const FInputDeviceId INPUTDEVICEID_NONE = FInputDeviceId();

enum class EInputDeviceConnectionState : uint8
{
	Invalid,
	Unknown,
	Disconnected,
	Connected,
};

class IPlatformInputDeviceMapper
{
public:
	INPUTCORE_API static IPlatformInputDeviceMapper& Get();
	virtual ~IPlatformInputDeviceMapper() = default;

	// The first device mapped to the user; for a user nobody mapped, the device of its number.
	INPUTCORE_API virtual FInputDeviceId GetPrimaryInputDeviceForUser(FPlatformUserId UserId) const;
	INPUTCORE_API virtual FPlatformUserId GetUserForInputDevice(FInputDeviceId DeviceId) const;
	INPUTCORE_API virtual int32 GetAllInputDevicesForUser(FPlatformUserId UserId, TArray<FInputDeviceId>& OutInputDevices) const;
	INPUTCORE_API virtual EInputDeviceConnectionState GetInputDeviceConnectionState(FInputDeviceId DeviceId) const;
	// The user of a single-user platform, and the device input without a known source comes from.
	FPlatformUserId GetPrimaryPlatformUser() const { return FPlatformUserId::CreateFromInternalId(0); }
	FInputDeviceId GetDefaultInputDevice() const { return FInputDeviceId::CreateFromInternalId(0); }
	FPlatformUserId GetPlatformUserForUserIndex(int32 LocalUserIndex) const { return FPlatformUserId::CreateFromInternalId(LocalUserIndex); }
	int32 GetUserIndexForPlatformUser(FPlatformUserId UserId) const { return UserId.GetInternalId(); }

	// What the platform reports when a device connects, moves to another user or goes away.
	INPUTCORE_API bool Internal_MapInputDeviceToUser(FInputDeviceId DeviceId, FPlatformUserId UserId, EInputDeviceConnectionState State);
	// Back to the default mapping (tests).
	INPUTCORE_API void ResetMappings();

private:
	struct FMapping
	{
		FInputDeviceId Device;
		FPlatformUserId User;
		EInputDeviceConnectionState State = EInputDeviceConnectionState::Connected;
	};
	const FMapping* FindMapping(FInputDeviceId DeviceId) const;
	TArray<FMapping> Mappings;
};
