#pragma once
// Keys by name, as input events and key mappings name them. Only registered keys are valid:
// a name nobody registered (a typo in a configuration file) is not a key.
#include "CoreMinimal.h"

class UObject;
class FOutputDevice;

enum class EInputAxisType : uint8
{
	None,
	Axis1D,
	Axis2D,
	Axis3D,
};

struct FKey
{
	FKey() = default;
	explicit FKey(FName InName) : KeyName(InName) {}
	explicit FKey(const TCHAR* InName) : KeyName(InName) {}

	INPUTCORE_API bool IsValid() const;
	FName GetFName() const { return KeyName; }
	FString ToString() const { return KeyName.ToString(); }
	// The name players read ("Left Shift", "Space Bar", "Num 7"), localised under "InputKeys".
	INPUTCORE_API FText GetDisplayName(bool bLongDisplayName = true) const;
	INPUTCORE_API bool IsMouseButton() const;
	INPUTCORE_API bool IsGamepadKey() const;
	INPUTCORE_API bool IsTouch() const;
	INPUTCORE_API bool IsModifierKey() const;
	// A key with a value (stick, trigger, mouse axis) rather than a plain press.
	INPUTCORE_API bool IsAnalog() const;
	bool IsDigital() const { return IsValid() && !IsAnalog(); }
	INPUTCORE_API EInputAxisType GetAxisType() const;
	bool IsAxis1D() const { return GetAxisType() == EInputAxisType::Axis1D; }
	bool IsAxis2D() const { return GetAxisType() == EInputAxisType::Axis2D; }
	friend bool operator==(const FKey& A, const FKey& B) { return A.KeyName == B.KeyName; }
	friend bool operator!=(const FKey& A, const FKey& B) { return !(A == B); }
	friend uint32 GetTypeHash(const FKey& K) { return GetTypeHash(K.KeyName); }
	// Configuration and assets write a key as its bare name ("Enter"); a name that is no
	// registered key is kept (and reported) so that the file is not rewritten without it.
	INPUTCORE_API bool ExportTextItem(FString& ValueStr, const FKey& DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const;
	INPUTCORE_API bool ImportTextItem(const TCHAR*& Buffer, int32 PortFlags, UObject* Parent, FOutputDevice* ErrorText);

	// Reflected (Engine/InputKeyReflection.h) as the key's one field; read it through GetFName.
	FName KeyName;
};

enum EInputEvent : uint8
{
	IE_Pressed = 0,
	IE_Released = 1,
	IE_Repeat = 2,
	IE_DoubleClick = 3,
	IE_Axis = 4,
	IE_MAX = 5,
};

namespace ETouchIndex
{
enum Type : uint8
{
	Touch1,
	Touch2,
	Touch3,
	Touch4,
	Touch5,
	Touch6,
	Touch7,
	Touch8,
	Touch9,
	Touch10,
	// The engine keeps an eleventh slot for the cursor of a touch-driven pointer.
	CursorPointerIndex,
	MAX_TOUCHES,
};
}

namespace ETouchType
{
enum Type : uint8
{
	Began,
	Moved,
	Stationary,
	ForceChanged,
	FirstMove,
	Ended,
	NumTypes,
};
}

namespace EControllerAnalogStick
{
enum Type : uint8
{
	CAS_LeftStick,
	CAS_RightStick,
	CAS_MAX,
};
}

struct EKeys
{
	INPUTCORE_API static const FKey AnyKey;

	INPUTCORE_API static const FKey MouseX;
	INPUTCORE_API static const FKey MouseY;
	INPUTCORE_API static const FKey Mouse2D;
	INPUTCORE_API static const FKey MouseScrollUp;
	INPUTCORE_API static const FKey MouseScrollDown;
	INPUTCORE_API static const FKey MouseWheelAxis;
	INPUTCORE_API static const FKey LeftMouseButton;
	INPUTCORE_API static const FKey RightMouseButton;
	INPUTCORE_API static const FKey MiddleMouseButton;
	INPUTCORE_API static const FKey ThumbMouseButton;
	INPUTCORE_API static const FKey ThumbMouseButton2;

	INPUTCORE_API static const FKey BackSpace;
	INPUTCORE_API static const FKey Tab;
	INPUTCORE_API static const FKey Enter;
	INPUTCORE_API static const FKey Pause;
	INPUTCORE_API static const FKey CapsLock;
	INPUTCORE_API static const FKey Escape;
	INPUTCORE_API static const FKey SpaceBar;
	INPUTCORE_API static const FKey PageUp;
	INPUTCORE_API static const FKey PageDown;
	INPUTCORE_API static const FKey End;
	INPUTCORE_API static const FKey Home;
	INPUTCORE_API static const FKey Left;
	INPUTCORE_API static const FKey Up;
	INPUTCORE_API static const FKey Right;
	INPUTCORE_API static const FKey Down;
	INPUTCORE_API static const FKey Insert;
	INPUTCORE_API static const FKey Delete;
	INPUTCORE_API static const FKey A;
	INPUTCORE_API static const FKey C;
	INPUTCORE_API static const FKey V;
	INPUTCORE_API static const FKey X;
	INPUTCORE_API static const FKey Z;
	INPUTCORE_API static const FKey F1;

	INPUTCORE_API static const FKey LeftShift;
	INPUTCORE_API static const FKey RightShift;
	INPUTCORE_API static const FKey LeftControl;
	INPUTCORE_API static const FKey RightControl;
	INPUTCORE_API static const FKey LeftAlt;
	INPUTCORE_API static const FKey RightAlt;
	INPUTCORE_API static const FKey LeftCommand;
	INPUTCORE_API static const FKey RightCommand;

	INPUTCORE_API static const FKey Gamepad_Left2D;
	INPUTCORE_API static const FKey Gamepad_LeftX;
	INPUTCORE_API static const FKey Gamepad_LeftY;
	INPUTCORE_API static const FKey Gamepad_Right2D;
	INPUTCORE_API static const FKey Gamepad_RightX;
	INPUTCORE_API static const FKey Gamepad_RightY;
	INPUTCORE_API static const FKey Gamepad_LeftTriggerAxis;
	INPUTCORE_API static const FKey Gamepad_RightTriggerAxis;
	INPUTCORE_API static const FKey Gamepad_LeftThumbstick;
	INPUTCORE_API static const FKey Gamepad_RightThumbstick;
	INPUTCORE_API static const FKey Gamepad_Special_Left;
	INPUTCORE_API static const FKey Gamepad_Special_Right;
	INPUTCORE_API static const FKey Gamepad_FaceButton_Bottom;
	INPUTCORE_API static const FKey Gamepad_FaceButton_Right;
	INPUTCORE_API static const FKey Gamepad_FaceButton_Left;
	INPUTCORE_API static const FKey Gamepad_FaceButton_Top;
	INPUTCORE_API static const FKey Gamepad_LeftShoulder;
	INPUTCORE_API static const FKey Gamepad_RightShoulder;
	INPUTCORE_API static const FKey Gamepad_LeftTrigger;
	INPUTCORE_API static const FKey Gamepad_RightTrigger;
	INPUTCORE_API static const FKey Gamepad_DPad_Up;
	INPUTCORE_API static const FKey Gamepad_DPad_Down;
	INPUTCORE_API static const FKey Gamepad_DPad_Right;
	INPUTCORE_API static const FKey Gamepad_DPad_Left;
	INPUTCORE_API static const FKey Gamepad_LeftStick_Up;
	INPUTCORE_API static const FKey Gamepad_LeftStick_Down;
	INPUTCORE_API static const FKey Gamepad_LeftStick_Right;
	INPUTCORE_API static const FKey Gamepad_LeftStick_Left;
	INPUTCORE_API static const FKey Gamepad_RightStick_Up;
	INPUTCORE_API static const FKey Gamepad_RightStick_Down;
	INPUTCORE_API static const FKey Gamepad_RightStick_Right;
	INPUTCORE_API static const FKey Gamepad_RightStick_Left;

	// Fingers 0..10, by ETouchIndex.
	INPUTCORE_API static const FKey TouchKeys[11];

	// The keys the platform treats as accepting and going back in menus.
	INPUTCORE_API static const FKey& GetGamepadAcceptKey();
	INPUTCORE_API static const FKey& GetGamepadBackKey();
	// Every registered key, in registration order.
	INPUTCORE_API static void GetAllKeys(TArray<FKey>& OutKeys);
};

// Which modifier keys are down, as the platform reports them with each input event.
class FModifierKeysState
{
public:
	FModifierKeysState() = default;
	FModifierKeysState(bool bInLeftShift, bool bInRightShift, bool bInLeftControl, bool bInRightControl, bool bInLeftAlt, bool bInRightAlt,
		bool bInLeftCommand, bool bInRightCommand, bool bInCapsLocked)
		: bLeftShift(bInLeftShift), bRightShift(bInRightShift), bLeftControl(bInLeftControl), bRightControl(bInRightControl), bLeftAlt(bInLeftAlt),
		  bRightAlt(bInRightAlt), bLeftCommand(bInLeftCommand), bRightCommand(bInRightCommand), bCapsLocked(bInCapsLocked)
	{
	}

	bool IsShiftDown() const { return bLeftShift || bRightShift; }
	bool IsLeftShiftDown() const { return bLeftShift; }
	bool IsRightShiftDown() const { return bRightShift; }
	bool IsControlDown() const { return bLeftControl || bRightControl; }
	bool IsLeftControlDown() const { return bLeftControl; }
	bool IsRightControlDown() const { return bRightControl; }
	bool IsAltDown() const { return bLeftAlt || bRightAlt; }
	bool IsLeftAltDown() const { return bLeftAlt; }
	bool IsRightAltDown() const { return bRightAlt; }
	bool IsCommandDown() const { return bLeftCommand || bRightCommand; }
	bool IsLeftCommandDown() const { return bLeftCommand; }
	bool IsRightCommandDown() const { return bRightCommand; }
	bool AreCapsLocked() const { return bCapsLocked; }
	bool AnyModifiersDown() const { return IsShiftDown() || IsControlDown() || IsAltDown() || IsCommandDown(); }

	// Records a modifier key going down or up; other keys change nothing.
	INPUTCORE_API void SetKeyDown(const FKey& Key, bool bDown);

	friend bool operator==(const FModifierKeysState& A, const FModifierKeysState& B)
	{
		return A.bLeftShift == B.bLeftShift && A.bRightShift == B.bRightShift && A.bLeftControl == B.bLeftControl && A.bRightControl == B.bRightControl
			&& A.bLeftAlt == B.bLeftAlt && A.bRightAlt == B.bRightAlt && A.bLeftCommand == B.bLeftCommand && A.bRightCommand == B.bRightCommand
			&& A.bCapsLocked == B.bCapsLocked;
	}

private:
	bool bLeftShift = false;
	bool bRightShift = false;
	bool bLeftControl = false;
	bool bRightControl = false;
	bool bLeftAlt = false;
	bool bRightAlt = false;
	bool bLeftCommand = false;
	bool bRightCommand = false;
	bool bCapsLocked = false;
};
