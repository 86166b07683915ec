#pragma once
// Keys by name, as input events and key mappings name them.
#include "CoreMinimal.h"

struct FKey
{
	FKey() = default;
	explicit FKey(FName InName) : KeyName(InName) {}
	explicit FKey(const TCHAR* InName) : KeyName(InName) {}

	bool IsValid() const { return !KeyName.IsNone(); }
	FName GetFName() const { return KeyName; }
	FString ToString() const { return KeyName.ToString(); }
	bool IsMouseButton() const;
	bool IsGamepadKey() const;
	bool IsTouch() const;
	friend bool operator==(const FKey& A, const FKey& B) { return A.KeyName == B.KeyName; }
	friend bool operator!=(const FKey& A, const FKey& B) { return !(A == B); }
	friend uint32 GetTypeHash(const FKey& K) { return GetTypeHash(K.KeyName); }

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

struct EKeys
{
	INPUTCORE_API static const FKey AnyKey;
	INPUTCORE_API static const FKey LeftMouseButton;
	INPUTCORE_API static const FKey RightMouseButton;
	INPUTCORE_API static const FKey MiddleMouseButton;
	INPUTCORE_API static const FKey Enter;
	INPUTCORE_API static const FKey Escape;
	INPUTCORE_API static const FKey SpaceBar;
	INPUTCORE_API static const FKey Tab;
	INPUTCORE_API static const FKey Left;
	INPUTCORE_API static const FKey Right;
	INPUTCORE_API static const FKey Up;
	INPUTCORE_API static const FKey Down;
	INPUTCORE_API static const FKey Gamepad_FaceButton_Bottom;
	INPUTCORE_API static const FKey Gamepad_FaceButton_Right;
	INPUTCORE_API static const FKey Gamepad_LeftX;
	INPUTCORE_API static const FKey Gamepad_LeftY;
	// Fingers 0..10.
	INPUTCORE_API static const FKey TouchKeys[11];
};
