#pragma once
// Which hardware each platform user used last: the platform reports every device that sent
// input; tests set it directly.
#include "CoreMinimal.h"
#include "GenericPlatform/GenericPlatformInputDeviceMapper.h"
#include "Subsystems/EngineSubsystem.h"

enum class EHardwareDevicePrimaryType : uint8
{
	Unspecified,
	KeyboardAndMouse,
	Gamepad,
	Touch,
	MotionTracking,
	RacingWheel,
	FlightStick,
	Camera,
	Instrument,
	CustomizedKeyboard,
};

struct FHardwareDeviceIdentifier
{
	FHardwareDeviceIdentifier() = default;
	FHardwareDeviceIdentifier(FName InInputClassName, FName InHardwareDeviceIdentifier,
		EHardwareDevicePrimaryType InPrimaryType = EHardwareDevicePrimaryType::Unspecified)
		: InputClassName(InInputClassName), HardwareDeviceIdentifier(InHardwareDeviceIdentifier), PrimaryDeviceType(InPrimaryType)
	{
	}
	bool IsValid() const { return !InputClassName.IsNone() && !HardwareDeviceIdentifier.IsNone(); }
	friend bool operator==(const FHardwareDeviceIdentifier& A, const FHardwareDeviceIdentifier& B)
	{
		return A.InputClassName == B.InputClassName && A.HardwareDeviceIdentifier == B.HardwareDeviceIdentifier && A.PrimaryDeviceType == B.PrimaryDeviceType;
	}
	static ENGINE_API const FHardwareDeviceIdentifier Invalid;
	static ENGINE_API const FHardwareDeviceIdentifier DefaultKeyboardAndMouse;
	static ENGINE_API const FHardwareDeviceIdentifier DefaultGamepad;

	// The input class that reported the device ("XInputController", "SDLGamepad", ...).
	FName InputClassName;
	// The device's own name ("DualSense", "XboxOneController", ...).
	FName HardwareDeviceIdentifier;
	EHardwareDevicePrimaryType PrimaryDeviceType = EHardwareDevicePrimaryType::Unspecified;
};

class UInputDeviceSubsystem : public UEngineSubsystem
{
	UCLASS_BODY(UInputDeviceSubsystem, UEngineSubsystem, Engine)

public:
	// Null while no engine runs.
	ENGINE_API static UInputDeviceSubsystem* Get();

	// The hardware of the user's most recently used device; Invalid when it used none.
	ENGINE_API FHardwareDeviceIdentifier GetMostRecentlyUsedHardwareDevice(const FPlatformUserId InUserId) const;
	ENGINE_API FInputDeviceId GetMostRecentlyUsedInputDeviceId(const FPlatformUserId InUserId) const;
	// The hardware a device is; Invalid for a device never reported.
	ENGINE_API FHardwareDeviceIdentifier GetInputDeviceHardwareIdentifier(const FInputDeviceId InputDevice) const;
	// A device sent input: it becomes its user's most recent one (the mapper names the user).
	ENGINE_API void SetMostRecentlyUsedHardwareDevice(const FInputDeviceId InDeviceId, const FHardwareDeviceIdentifier& InHardwareId);

	using FOnInputHardwareDeviceChanged = TMulticastDelegate<void(const FPlatformUserId, const FInputDeviceId)>;
	FOnInputHardwareDeviceChanged OnInputHardwareDeviceChanged;

private:
	TMap<FInputDeviceId, FHardwareDeviceIdentifier> HardwareByDevice;
	TMap<FPlatformUserId, FInputDeviceId> LatestDeviceByUser;
};
