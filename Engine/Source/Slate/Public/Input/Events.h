/*
 * Small value objects: a constructor fills in the whole event and readers use const getters, with
 * SetGesture as the one setter. FInputEvent holds what the kinds share, and key, character,
 * pointer and motion events each add their own payload. Mouse, wheel and touch input travel as the
 * same pointer class, so a handler tells them apart by the touch flag, the effecting button and
 * the wheel delta, not by type.
 */
#pragma once
// The input events the application hands to its pre-processors and widgets.
#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Math/Vector2D.h"

// Why focus moved.
enum class EFocusCause : uint8
{
	// Being first, this is what a zero-initialised cause reads as, so code that keeps a cause
	// should start it explicitly, as FSlateUser does with SetDirectly.
	Mouse,
	Navigation,
	SetDirectly,
	Cleared,
	OtherWidgetLostFocus,
	WindowActivate,
};

enum class EGestureEvent : uint8
{
	None,
	Scroll,
	Magnify,
	Swipe,
	Rotate,
	LongPress,
	// Keep this last: it equals the number of values before it, 6 with None included, and is not a
	// gesture itself.
	Count,
};

class FInputEvent
{
public:
	FInputEvent() = default;
	// The repeat flag has no default, so each derived constructor must choose; pointer and motion
	// events pass false.
	FInputEvent(const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat)
		: ModifierKeys(InModifierKeys), UserIndex(InUserIndex), bIsRepeat(bInIsRepeat)
	{
	}
	// Makes the hierarchy polymorphic, which the dynamic_cast in FTouchMoveEvent::IsFirstTouchMove
	// needs to compile. Pass events by reference, since a copy into a base type drops the derived
	// part.
	virtual ~FInputEvent() = default;

	const FModifierKeysState& GetModifierKeys() const { return ModifierKeys; }
	bool IsShiftDown() const { return ModifierKeys.IsShiftDown(); }
	bool IsControlDown() const { return ModifierKeys.IsControlDown(); }
	bool IsAltDown() const { return ModifierKeys.IsAltDown(); }
	bool IsCommandDown() const { return ModifierKeys.IsCommandDown(); }
	bool IsRepeat() const { return bIsRepeat; }
	// The Slate user (one per local player's input device set) this event came from.
	uint32 GetUserIndex() const { return UserIndex; }
	// The user index again, as a signed number: no separate device is recorded, so two devices of
	// one user cannot be told apart here.
	int32 GetInputDeviceId() const { return static_cast<int32>(UserIndex); }

protected:
	FModifierKeysState ModifierKeys;
	uint32 UserIndex = 0;
	bool bIsRepeat = false;
};

class FKeyEvent : public FInputEvent
{
public:
	FKeyEvent() = default;
	// Both codes stay 0 when the caller leaves them out, as FAnalogInputEvent does.
	FKeyEvent(const FKey& InKey, const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat, uint32 InCharacterCode = 0,
		uint32 InKeyCode = 0)
		: FInputEvent(InModifierKeys, InUserIndex, bInIsRepeat), Key(InKey), CharacterCode(InCharacterCode), KeyCode(InKeyCode)
	{
	}
	const FKey& GetKey() const { return Key; }
	uint32 GetCharacter() const { return CharacterCode; }
	uint32 GetKeyCode() const { return KeyCode; }

private:
	FKey Key;
	uint32 CharacterCode = 0;
	uint32 KeyCode = 0;
};

// Binds to any const FKeyEvent reference, but the analog value is only reachable through this
// type.
class FAnalogInputEvent : public FKeyEvent
{
public:
	FAnalogInputEvent() = default;
	FAnalogInputEvent(const FKey& InKey, const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat, float InAnalogValue)
		: FKeyEvent(InKey, InModifierKeys, InUserIndex, bInIsRepeat), AnalogValue(InAnalogValue)
	{
	}
	float GetAnalogValue() const { return AnalogValue; }

private:
	float AnalogValue = 0.0f;
};

class FCharacterEvent : public FInputEvent
{
public:
	FCharacterEvent() = default;
	FCharacterEvent(TCHAR InCharacter, const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat)
		: FInputEvent(InModifierKeys, InUserIndex, bInIsRepeat), Character(InCharacter)
	{
	}
	// Returns a TCHAR, while the getter of the same name in FKeyEvent returns a uint32 code; the
	// two classes share only FInputEvent.
	TCHAR GetCharacter() const { return Character; }

private:
	TCHAR Character = 0;
};

// A mouse, touch or wheel event. Positions are absolute (desktop) pixels.
class FPointerEvent : public FInputEvent
{
public:
	// Leaves the pointer index at 0 instead of setting ETouchIndex::CursorPointerIndex as the
	// mouse constructor does.
	FPointerEvent() = default;
	// A mouse event: the pointer index is the cursor's, the effecting button the one that
	// changed (none for a move).
	FPointerEvent(uint32 InUserIndex, const FVector2D& InScreenSpacePosition, const FVector2D& InLastScreenSpacePosition,
		const TSet<FKey>& InPressedButtons, const FKey& InEffectingButton, float InWheelDelta, const FModifierKeysState& InModifierKeys)
		: FInputEvent(InModifierKeys, InUserIndex, false), ScreenSpacePosition(InScreenSpacePosition),
		  LastScreenSpacePosition(InLastScreenSpacePosition), CursorDelta(InScreenSpacePosition - InLastScreenSpacePosition),
		  PressedButtons(InPressedButtons), EffectingButton(InEffectingButton), PointerIndex(ETouchIndex::CursorPointerIndex),
		  WheelOrGestureDelta(InWheelDelta)
	{
	}
	// A mouse event of a pointer other than the cursor (a virtual user's, say).
	FPointerEvent(uint32 InUserIndex, uint32 InPointerIndex, const FVector2D& InScreenSpacePosition, const FVector2D& InLastScreenSpacePosition,
		const TSet<FKey>& InPressedButtons, const FKey& InEffectingButton, float InWheelDelta, const FModifierKeysState& InModifierKeys)
		: FPointerEvent(InUserIndex, InScreenSpacePosition, InLastScreenSpacePosition, InPressedButtons, InEffectingButton, InWheelDelta, InModifierKeys)
	{
		// Assigned in the body because a delegating constructor cannot also initialise members; it
		// replaces the cursor index that the other constructor has just stored.
		PointerIndex = InPointerIndex;
	}
	// A touch event of one finger.
	FPointerEvent(uint32 InUserIndex, uint32 InPointerIndex, const FVector2D& InScreenSpacePosition, const FVector2D& InLastScreenSpacePosition,
		float InForce, bool bPressLeftMouseButton, const FModifierKeysState& InModifierKeys = FModifierKeysState(), uint32 InTouchpadIndex = 0)
		: FInputEvent(InModifierKeys, InUserIndex, false), ScreenSpacePosition(InScreenSpacePosition),
		  LastScreenSpacePosition(InLastScreenSpacePosition), CursorDelta(InScreenSpacePosition - InLastScreenSpacePosition),
		  EffectingButton(bPressLeftMouseButton ? EKeys::LeftMouseButton : FKey()), PointerIndex(InPointerIndex), TouchpadIndex(InTouchpadIndex),
		  bIsTouchEvent(true), Force(InForce)
	{
		// The flag makes a touch look like a left press: the button is then both the effecting one
		// and in the pressed set. Without it, both stay empty.
		if (bPressLeftMouseButton)
		{
			PressedButtons.Add(EKeys::LeftMouseButton);
		}
	}

	const FVector2D& GetScreenSpacePosition() const { return ScreenSpacePosition; }
	const FVector2D& GetLastScreenSpacePosition() const { return LastScreenSpacePosition; }
	// New position minus last, worked out at construction: a move from (100, 50) to (110, 45)
	// gives (10, -5).
	const FVector2D& GetCursorDelta() const { return CursorDelta; }
	// Tells which buttons are held, while GetEffectingButton names the one that changed. The mouse
	// constructors store both as given and do not check that they agree.
	bool IsMouseButtonDown(const FKey& MouseButton) const { return PressedButtons.Contains(MouseButton); }
	const TSet<FKey>& GetPressedButtons() const { return PressedButtons; }
	const FKey& GetEffectingButton() const { return EffectingButton; }
	float GetWheelDelta() const { return WheelOrGestureDelta; }
	uint32 GetPointerIndex() const { return PointerIndex; }
	uint32 GetTouchpadIndex() const { return TouchpadIndex; }
	bool IsTouchEvent() const { return bIsTouchEvent; }
	float GetTouchForce() const { return Force; }
	EGestureEvent GetGestureType() const { return GestureType; }
	const FVector2D& GetGestureDelta() const { return GestureDelta; }
	// No constructor takes a gesture, so it is attached afterwards, while the event is still
	// non-const. The wheel delta is a separate field and keeps its value.
	void SetGesture(EGestureEvent InType, const FVector2D& InDelta)
	{
		GestureType = InType;
		GestureDelta = InDelta;
	}

private:
	// Members are initialised in this order whatever the initialiser lists say, so keep the lists
	// in step when adding or moving a field.
	FVector2D ScreenSpacePosition = FVector2D(0, 0);
	FVector2D LastScreenSpacePosition = FVector2D(0, 0);
	FVector2D CursorDelta = FVector2D(0, 0);
	TSet<FKey> PressedButtons;
	FKey EffectingButton;
	uint32 PointerIndex = 0;
	uint32 TouchpadIndex = 0;
	bool bIsTouchEvent = false;
	// Also 0 for mouse events, so check IsTouchEvent before reading it as a light touch.
	float Force = 0.0f;
	EGestureEvent GestureType = EGestureEvent::None;
	FVector2D GestureDelta = FVector2D(0, 0);
	float WheelOrGestureDelta = 0.0f;
};

// Tilt, rotation and acceleration of a device that senses them.
class FMotionEvent : public FInputEvent
{
public:
	FMotionEvent() = default;
	// Four vectors of one type follow each other, so swapped arguments still compile. The modifier
	// keys are left in their default state.
	FMotionEvent(uint32 InUserIndex, const FVector& InTilt, const FVector& InRotationRate, const FVector& InGravity, const FVector& InAcceleration)
		: FInputEvent(FModifierKeysState(), InUserIndex, false), Tilt(InTilt), RotationRate(InRotationRate), Gravity(InGravity),
		  Acceleration(InAcceleration)
	{
	}
	const FVector& GetTilt() const { return Tilt; }
	const FVector& GetRotationRate() const { return RotationRate; }
	const FVector& GetGravity() const { return Gravity; }
	const FVector& GetAcceleration() const { return Acceleration; }

private:
	FVector Tilt = FVector(0, 0, 0);
	FVector RotationRate = FVector(0, 0, 0);
	FVector Gravity = FVector(0, 0, 0);
	FVector Acceleration = FVector(0, 0, 0);
};
