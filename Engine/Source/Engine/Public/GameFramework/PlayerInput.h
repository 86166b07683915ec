#pragma once
// A player's key state. Keys and axes arrive at any time of the frame (InputKey, InputAxis,
// InputTouch); once a frame the controller hands its input stack to ProcessInputStack, which
// fires the bindings of this frame's events from the top of the stack down and then forgets
// the events. Axes are evaluated once a frame, every frame.
#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "UObject/Object.h"

class UInputComponent;

struct FInputKeyParams
{
	FInputKeyParams() = default;
	FInputKeyParams(const FKey& InKey, EInputEvent InEvent, const FVector& InDelta = FVector(1, 0, 0), bool bInIsGamepad = false)
		: Key(InKey), Event(InEvent), Delta(InDelta), bIsGamepadOverride(bInIsGamepad)
	{
	}
	// An axis step: Delta is the axis value (or, for mouse axes, this event's movement).
	FInputKeyParams(const FKey& InKey, double InDelta, float InDeltaTime, int32 InNumSamples, bool bInIsGamepad = false)
		: Key(InKey), Event(IE_Axis), Delta(InDelta, 0, 0), DeltaTime(InDeltaTime), NumSamples(InNumSamples), bIsGamepadOverride(bInIsGamepad)
	{
	}
	FKey Key;
	EInputEvent Event = IE_Pressed;
	FVector Delta = FVector(0, 0, 0);
	float DeltaTime = 0.0f;
	int32 NumSamples = 0;
	bool bIsGamepadOverride = false;
	int32 InputDevice = 0;
	bool IsGamepad() const { return bIsGamepadOverride || Key.IsGamepadKey(); }
};

class UPlayerInput : public UObject
{
	UCLASS_BODY(UPlayerInput, UObject, Engine)

public:
	// True when the key is known (registered); the event is kept for this frame's processing.
	ENGINE_API virtual bool InputKey(const FInputKeyParams& Params);
	ENGINE_API virtual bool InputTouch(uint32 Handle, ETouchType::Type Type, const FVector2D& TouchLocation, float Force, uint32 TouchpadIndex = 0);
	// Fires the bindings of the stack (topmost last) for this frame's events, then clears them.
	ENGINE_API virtual void ProcessInputStack(const TArray<UInputComponent*>& InputComponentStack, const float DeltaTime, const bool bGamePaused);
	// Releases every held key (running the release bindings once) and forgets every value.
	ENGINE_API virtual void FlushPressedKeys();

	ENGINE_API bool IsPressed(const FKey& Key) const;
	ENGINE_API bool WasJustPressed(const FKey& Key) const;
	ENGINE_API bool WasJustReleased(const FKey& Key) const;
	ENGINE_API float GetKeyValue(const FKey& Key) const;
	ENGINE_API FVector GetRawVectorKeyValue(const FKey& Key) const;
	ENGINE_API FVector GetTouchLocation(ETouchIndex::Type Index) const;
	bool IsShiftPressed() const { return IsPressed(EKeys::LeftShift) || IsPressed(EKeys::RightShift); }
	bool IsCtrlPressed() const { return IsPressed(EKeys::LeftControl) || IsPressed(EKeys::RightControl); }
	bool IsAltPressed() const { return IsPressed(EKeys::LeftAlt) || IsPressed(EKeys::RightAlt); }
	bool IsCmdPressed() const { return IsPressed(EKeys::LeftCommand) || IsPressed(EKeys::RightCommand); }
	FModifierKeysState GetModifierKeysState() const
	{
		return FModifierKeysState(IsPressed(EKeys::LeftShift), IsPressed(EKeys::RightShift), IsPressed(EKeys::LeftControl), IsPressed(EKeys::RightControl),
			IsPressed(EKeys::LeftAlt), IsPressed(EKeys::RightAlt), IsPressed(EKeys::LeftCommand), IsPressed(EKeys::RightCommand), false);
	}

protected:
	struct FKeyState
	{
		// Axis value (x; y and z for vector keys), or 1/0 for a button.
		FVector RawValue = FVector(0, 0, 0);
		// Mouse axes add up this frame's movement and start again at zero.
		FVector SampledThisFrame = FVector(0, 0, 0);
		bool bSampledThisFrame = false;
		bool bDown = false;
		bool bDownPrevious = false;
		bool bConsumed = false;
		TArray<EInputEvent> EventsThisFrame;
	};
	FKeyState* FindKeyState(const FKey& Key) { return KeyStates.Find(Key); }
	const FKeyState* FindKeyState(const FKey& Key) const { return KeyStates.Find(Key); }
	// What a derived player input (enhanced input) evaluates after the bindings; the key
	// states still hold this frame's events.
	virtual void EvaluateExtraInput(const TArray<UInputComponent*>&, float, bool) {}
	// Lets a derived player input read every key that had something this frame.
	const TMap<FKey, FKeyState>& GetKeyStates() const { return KeyStates; }
	ENGINE_API bool KeyMatchesChordModifiers(bool bShift, bool bCtrl, bool bAlt, bool bCmd) const;

private:
	void FinishFrame();

	TMap<FKey, FKeyState> KeyStates;
	FVector TouchLocations[ETouchIndex::MAX_TOUCHES];
	// Touch events in arrival order: (finger, event, location).
	struct FTouchEvent
	{
		ETouchIndex::Type Finger;
		EInputEvent Event;
		FVector Location;
	};
	TArray<FTouchEvent> TouchEventsThisFrame;
};
