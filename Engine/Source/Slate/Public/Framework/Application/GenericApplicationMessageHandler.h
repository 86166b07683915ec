#pragma once
// What the platform application calls for controller input it read from a device. The Slate
// application's handler turns each call into the key or analog event of its controller path; it
// also keeps the calls it received, newest last, for whoever reads them back (tests, diagnostics).
#include "CoreMinimal.h"
#include "GenericPlatform/GenericPlatformInputDeviceMapper.h"
#include "UObject/NameTypes.h"

class FGenericApplicationMessageHandler
{
public:
	virtual ~FGenericApplicationMessageHandler() = default;
	virtual bool OnControllerButtonPressed(FName /*KeyName*/, FPlatformUserId /*PlatformUserId*/, FInputDeviceId /*InputDeviceId*/, bool /*IsRepeat*/)
	{
		return false;
	}
	virtual bool OnControllerButtonReleased(FName /*KeyName*/, FPlatformUserId /*PlatformUserId*/, FInputDeviceId /*InputDeviceId*/, bool /*IsRepeat*/)
	{
		return false;
	}
	virtual bool OnControllerAnalog(FName /*KeyName*/, FPlatformUserId /*PlatformUserId*/, FInputDeviceId /*InputDeviceId*/, float /*AnalogValue*/)
	{
		return false;
	}
};

enum class EControllerMessageKind : uint8
{
	Pressed,
	Released,
	Analog,
};

struct FControllerMessage
{
	EControllerMessageKind Kind = EControllerMessageKind::Pressed;
	FName KeyName;
	FPlatformUserId PlatformUserId;
	FInputDeviceId InputDeviceId;
	bool bIsRepeat = false;
	float AnalogValue = 0.f;
};
