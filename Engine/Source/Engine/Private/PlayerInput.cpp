/*
 * Records key, axis and touch events as they arrive and hands them to bindings once per
 * ProcessInputStack call. InputKey and InputTouch only update shared per-key state;
 * ProcessInputStack walks the component stack from its last element down, queues the matching
 * delegate calls, runs them, and ends with FinishFrame, which clears the per-frame part of that
 * state. Whether a key is held, and the last value of a non-relative axis, carry over between
 * frames. Consumption is a flag on the same state, which is how a component hides a key from those
 * below it.
 */
#include "GameFramework/PlayerInput.h"

#include "Components/InputComponent.h"
#include "GameFramework/InputSettings.h"
#include "Logging/LogMacros.h"

DEFINE_LOG_CATEGORY_STATIC(LogPlayerInput, Log, All);

// Settings ------------------------------------------------------------------------------------

UInputSettings::UInputSettings()
{
	DefaultPlayerInputClass = TSoftClassPtr<UPlayerInput>(FSoftObjectPath(TEXT("/Script/Engine.PlayerInput")));
	DefaultInputComponentClass = TSoftClassPtr<UInputComponent>(FSoftObjectPath(TEXT("/Script/Engine.InputComponent")));
}

namespace
{
// An unset path falls back to BaseType silently, while a path that is set but gives no usable
// class logs a warning first. LoadSynchronous may block while the class loads.
template <typename BaseType>
UClass* ResolveConfiguredClass(const TSoftClassPtr<BaseType>& Configured, const TCHAR* What)
{
	if (!Configured.IsNull())
	{
		if (UClass* Class = Configured.LoadSynchronous())
		{
			return Class;
		}
		UE_LOG(LogPlayerInput, Warning, TEXT("%s \"%s\" is not a %s class; using %s"), What, *Configured.ToString(), *BaseType::StaticClass()->GetName(),
			*BaseType::StaticClass()->GetName());
	}
	return BaseType::StaticClass();
}
}

UClass* UInputSettings::GetDefaultPlayerInputClass()
{
	const UInputSettings* Settings = GetDefault<UInputSettings>();
	return ResolveConfiguredClass(Settings->DefaultPlayerInputClass, TEXT("DefaultPlayerInputClass"));
}

UClass* UInputSettings::GetDefaultInputComponentClass()
{
	const UInputSettings* Settings = GetDefault<UInputSettings>();
	return ResolveConfiguredClass(Settings->DefaultInputComponentClass, TEXT("DefaultInputComponentClass"));
}

// Input component -----------------------------------------------------------------------------

FText FInputChord::GetInputText(bool bLongDisplayName) const
{
	FText Text = Key.GetDisplayName(bLongDisplayName);
	// Each modifier goes in front of what is there, Shift first: the chord reads Ctrl+Cmd+Alt+Shift+key.
	const FText Appended = NSLOCTEXT("InputChord", "ModAppender", "{0}+{1}");
	if (bShift)
	{
		Text = FText::Format(Appended, NSLOCTEXT("InputChord", "KeyName_Shift", "Shift"), Text);
	}
	if (bAlt)
	{
		Text = FText::Format(Appended, NSLOCTEXT("InputChord", "KeyName_Alt", "Alt"), Text);
	}
	if (bCmd)
	{
		Text = FText::Format(Appended, NSLOCTEXT("InputChord", "KeyName_Command", "Cmd"), Text);
	}
	if (bCtrl)
	{
		Text = FText::Format(Appended, NSLOCTEXT("InputChord", "KeyName_Control", "Ctrl"), Text);
	}
	return Text;
}

// The returned reference points into the KeyBindings array, so a later add or a clear can
// invalidate it. Callers should set further fields on it at once and not keep it.
FInputKeyBinding& UInputComponent::AddKeyBinding(const FInputChord& Chord, EInputEvent KeyEvent, FInputActionUnifiedDelegate Delegate)
{
	FInputKeyBinding& Binding = KeyBindings.Emplace_GetRef();
	Binding.Chord = Chord;
	Binding.KeyEvent = KeyEvent;
	Binding.KeyDelegate = std::move(Delegate);
	return Binding;
}

void UInputComponent::ClearActionBindings()
{
	KeyBindings.Reset();
	AxisKeyBindings.Reset();
	VectorAxisBindings.Reset();
	TouchBindings.Reset();
}

// Zeroes the cached values but keeps the bindings, so GetAxisKeyValue reads zero until
// ProcessInputStack fills them again.
void UInputComponent::ClearBindingValues()
{
	for (FInputAxisKeyBinding& Binding : AxisKeyBindings)
	{
		Binding.AxisValue = 0.0f;
	}
	for (FInputVectorAxisBinding& Binding : VectorAxisBindings)
	{
		Binding.AxisValue = FVector(0, 0, 0);
	}
}

bool UInputComponent::HasBindings() const
{
	return KeyBindings.Num() > 0 || AxisKeyBindings.Num() > 0 || VectorAxisBindings.Num() > 0 || TouchBindings.Num() > 0;
}

// Reads the value cached by ProcessInputStack rather than the live key state. With several
// bindings for one key the first one answers, and a key without a binding reads as zero.
float UInputComponent::GetAxisKeyValue(const FKey AxisKey) const
{
	for (const FInputAxisKeyBinding& Binding : AxisKeyBindings)
	{
		if (Binding.AxisKey == AxisKey)
		{
			return Binding.AxisValue;
		}
	}
	return 0.0f;
}

// Player input --------------------------------------------------------------------------------

namespace
{
// Mouse axes report movement, not a position: each frame starts from nothing.
bool IsRelativeAxis(const FKey& Key)
{
	return Key == EKeys::MouseX || Key == EKeys::MouseY || Key == EKeys::MouseWheelAxis;
}
}

// Returns true when the event was recorded, which says nothing about whether a binding will handle
// it. Handlers are not called from here; events wait in EventsThisFrame, in order of arrival, for
// ProcessInputStack.
bool UPlayerInput::InputKey(const FInputKeyParams& Params)
{
	if (!Params.Key.IsValid())
	{
		return false;
	}
	FKeyState& State = KeyStates.FindOrAdd(Params.Key);
	switch (Params.Event)
	{
	case IE_Pressed:
	case IE_DoubleClick:
		State.bDown = true;
		State.RawValue = FVector(Params.Delta.X, 0, 0);
		State.EventsThisFrame.Add(Params.Event);
		if (Params.Event == IE_DoubleClick)
		{
			// A double click is also a press for bindings that only listen for presses.
			State.EventsThisFrame.Add(IE_Pressed);
		}
		break;
	// A repeat adds an event only; bDown and RawValue stay as the press left them.
	case IE_Repeat:
		State.EventsThisFrame.Add(IE_Repeat);
		break;
	case IE_Released:
		State.bDown = false;
		State.RawValue = FVector(0, 0, 0);
		State.EventsThisFrame.Add(IE_Released);
		break;
	case IE_Axis:
		if (IsRelativeAxis(Params.Key))
		{
			// Several mouse events can arrive in one frame, so their deltas are summed: moves of 3
			// and then -1 leave a RawValue.X of 2. Plain assignment would lose the first move.
			State.SampledThisFrame.X += Params.Delta.X;
			State.bSampledThisFrame = true;
			State.RawValue = State.SampledThisFrame;
		}
		else
		{
			// Other axes report a position, so the latest sample replaces the earlier one: 0.2 and
			// then 0.7 leaves 0.7. It stays in force on later frames until a new sample arrives.
			State.RawValue = Params.Delta;
		}
		State.EventsThisFrame.Add(IE_Axis);
		break;
	default:
		return false;
	}
	return true;
}

bool UPlayerInput::InputTouch(uint32 Handle, ETouchType::Type Type, const FVector2D& TouchLocation, float Force, uint32 /*TouchpadIndex*/)
{
	// Handle indexes both TouchLocations and EKeys::TouchKeys below, so this test has to come
	// first.
	if (Handle >= ETouchIndex::MAX_TOUCHES)
	{
		return false;
	}
	const ETouchIndex::Type Finger = static_cast<ETouchIndex::Type>(Handle);
	// X and Y hold the position and Z the force, which is forced to zero when the touch ends.
	const FVector Location(TouchLocation.X, TouchLocation.Y, Type == ETouchType::Ended ? 0.0 : Force);
	TouchLocations[Handle] = Location;
	// Anything other than a began or ended touch is recorded as a repeat.
	EInputEvent Event = IE_Repeat;
	if (Type == ETouchType::Began)
	{
		Event = IE_Pressed;
	}
	else if (Type == ETouchType::Ended)
	{
		Event = IE_Released;
	}
	TouchEventsThisFrame.Add({Finger, Event, Location});
	if (Event != IE_Repeat)
	{
		// Began and ended touches are mirrored as key events, so key bindings can listen for
		// touches too. This also creates the key state that carries bConsumed for the finger.
		InputKey(FInputKeyParams(EKeys::TouchKeys[Handle], Event));
	}
	return true;
}

// Tests only the modifiers that the chord asks for. Extra ones do not prevent a match: a chord
// with bCtrl alone also matches while Ctrl and Shift are both held.
bool UPlayerInput::KeyMatchesChordModifiers(bool bShift, bool bCtrl, bool bAlt, bool bCmd) const
{
	return (!bShift || IsShiftPressed()) && (!bCtrl || IsCtrlPressed()) && (!bAlt || IsAltPressed()) && (!bCmd || IsCmdPressed());
}

// The order is fixed: walk the stack and queue calls, evaluate extra input, run the calls, then
// clear the frame. Handlers therefore still see this frame's events through WasJustPressed and
// WasJustReleased.
void UPlayerInput::ProcessInputStack(const TArray<UInputComponent*>& InputComponentStack, const float DeltaTime, const bool bGamePaused)
{
	// Handlers may change the stack, bind keys or destroy actors; they run after the walk.
	TArray<TFunction<void()>> Calls;
	// The last element of the array has the highest priority and gets first claim on each key.
	for (int32 StackIndex = InputComponentStack.Num() - 1; StackIndex >= 0; --StackIndex)
	{
		UInputComponent* IC = InputComponentStack[StackIndex];
		if (!IsValid(IC))
		{
			continue;
		}
		// A component's bindings all see the keys it consumes; only the ones below do not.
		TArray<FKey> ConsumedHere;
		bool bTouchConsumedHere = false;
		for (const FInputKeyBinding& Binding : IC->KeyBindings)
		{
			if ((bGamePaused && !Binding.bExecuteWhenPaused) || !Binding.KeyDelegate.IsBound())
			{
				continue;
			}
			// An AnyKey binding is tested against each recorded key except AnyKey itself, and its
			// delegate receives the key that really fired.
			const bool bAnyKey = Binding.Chord.Key == EKeys::AnyKey;
			for (const auto& Pair : KeyStates)
			{
				const FKey& Key = Pair.Key;
				const FKeyState& State = Pair.Value;
				if (State.bConsumed || (!bAnyKey && Key != Binding.Chord.Key) || (bAnyKey && Key == EKeys::AnyKey))
				{
					continue;
				}
				if (!KeyMatchesChordModifiers(Binding.Chord.bShift, Binding.Chord.bCtrl, Binding.Chord.bAlt, Binding.Chord.bCmd))
				{
					continue;
				}
				// One call is queued per matching event, so a press, release and press within one
				// frame calls a press binding twice.
				for (const EInputEvent Event : State.EventsThisFrame)
				{
					if (Event == Binding.KeyEvent)
					{
						// The delegate and key are captured by value, because an earlier handler
						// may remove the binding or change KeyStates before this call runs.
						const FInputActionUnifiedDelegate Delegate = Binding.KeyDelegate;
						Calls.Add([Delegate, Key]() { Delegate.Execute(Key); });
					}
				}
				// A key is consumed only if the event this binding listens for took place. A press
				// binding leaves a frame that holds only a release to the components below.
				if (Binding.bConsumeInput && State.EventsThisFrame.Contains(Binding.KeyEvent))
				{
					ConsumedHere.AddUnique(Key);
				}
			}
		}
		for (FInputAxisKeyBinding& Binding : IC->AxisKeyBindings)
		{
			if (bGamePaused && !Binding.bExecuteWhenPaused)
			{
				continue;
			}
			const FKeyState* State = FindKeyState(Binding.AxisKey);
			// Axis values are refreshed on every visit, with or without new events. A key consumed
			// higher up, or never seen, reads as zero.
			Binding.AxisValue = (State && !State->bConsumed) ? GetKeyValue(Binding.AxisKey) : 0.0f;
			// The delegate is called even when the value is zero, so handlers also learn that an
			// axis has come to rest.
			if (Binding.AxisDelegate.IsBound())
			{
				const FInputAxisHandlerSignature Delegate = Binding.AxisDelegate;
				const float Value = Binding.AxisValue;
				Calls.Add([Delegate, Value]() { Delegate.Execute(Value); });
			}
			// Unlike key bindings, an axis binding consumes its key whenever the key has a state,
			// even at value zero.
			if (Binding.bConsumeInput && State)
			{
				ConsumedHere.AddUnique(Binding.AxisKey);
			}
		}
		for (FInputVectorAxisBinding& Binding : IC->VectorAxisBindings)
		{
			if (bGamePaused && !Binding.bExecuteWhenPaused)
			{
				continue;
			}
			const FKeyState* State = FindKeyState(Binding.AxisKey);
			// The whole condition before the question mark picks the value. Two-dimensional keys
			// pass without a state of their own, since GetRawVectorKeyValue assembles them from
			// two single-axis keys.
			Binding.AxisValue = (State && !State->bConsumed) || Binding.AxisKey.IsAxis2D() ? GetRawVectorKeyValue(Binding.AxisKey) : FVector(0, 0, 0);
			if (Binding.AxisDelegate.IsBound())
			{
				const FInputVectorAxisHandlerSignature Delegate = Binding.AxisDelegate;
				const FVector Value = Binding.AxisValue;
				Calls.Add([Delegate, Value]() { Delegate.Execute(Value); });
			}
			if (Binding.bConsumeInput)
			{
				ConsumedHere.AddUnique(Binding.AxisKey);
			}
		}
		for (const FInputTouchBinding& Binding : IC->TouchBindings)
		{
			if ((bGamePaused && !Binding.bExecuteWhenPaused) || !Binding.TouchDelegate.IsBound())
			{
				continue;
			}
			for (const FTouchEvent& Touch : TouchEventsThisFrame)
			{
				const FKeyState* State = FindKeyState(EKeys::TouchKeys[Touch.Finger]);
				if (Touch.Event != Binding.KeyEvent || (State && State->bConsumed))
				{
					continue;
				}
				const FInputTouchHandlerSignature Delegate = Binding.TouchDelegate;
				const ETouchIndex::Type Finger = Touch.Finger;
				const FVector Location = Touch.Location;
				Calls.Add([Delegate, Finger, Location]() { Delegate.Execute(Finger, Location); });
				bTouchConsumedHere |= Binding.bConsumeInput;
			}
		}
		// Once one touch binding has consumed input, the keys of all fingers with an event this
		// frame are consumed, not just the finger that matched.
		if (bTouchConsumedHere)
		{
			for (const FTouchEvent& Touch : TouchEventsThisFrame)
			{
				ConsumedHere.AddUnique(EKeys::TouchKeys[Touch.Finger]);
			}
		}
		for (const FKey& Key : ConsumedHere)
		{
			if (FKeyState* State = FindKeyState(Key))
			{
				State->bConsumed = true;
			}
		}
		// Components further down are not visited at all. Calls queued so far, including this
		// component's own, still run.
		if (IC->bBlockInput)
		{
			break;
		}
	}
	// Runs after the walk, when the consumed flags are final, and before any queued handler.
	EvaluateExtraInput(InputComponentStack, DeltaTime, bGamePaused);
	for (const TFunction<void()>& Call : Calls)
	{
		Call();
	}
	FinishFrame();
}

// Ends the input frame. It must come after the handlers, because it discards the events and
// consumed flags that they can still query.
void UPlayerInput::FinishFrame()
{
	for (auto& Pair : KeyStates)
	{
		FKeyState& State = Pair.Value;
		State.EventsThisFrame.Reset();
		State.bConsumed = false;
		State.bDownPrevious = State.bDown;
		// Relative axes go back to zero here; otherwise a mouse that stopped moving would report
		// its last movement on each later frame. Other keys keep their RawValue.
		if (State.bSampledThisFrame || IsRelativeAxis(Pair.Key))
		{
			State.SampledThisFrame = FVector(0, 0, 0);
			State.bSampledThisFrame = false;
			State.RawValue = FVector(0, 0, 0);
		}
	}
	TouchEventsThisFrame.Reset();
}

// Turns each held key into a release event, so that bindings hear of it on the next
// ProcessInputStack call instead of the key just going quiet. Keys that are already up get no
// event, but their values are zeroed as well.
void UPlayerInput::FlushPressedKeys()
{
	for (auto& Pair : KeyStates)
	{
		FKeyState& State = Pair.Value;
		if (State.bDown)
		{
			State.bDown = false;
			State.EventsThisFrame.Add(IE_Released);
		}
		State.RawValue = FVector(0, 0, 0);
	}
}

bool UPlayerInput::IsPressed(const FKey& Key) const
{
	const FKeyState* State = FindKeyState(Key);
	return State && State->bDown;
}

// The event list catches a key pressed and released within one frame, where bDown is already false
// again. The second test catches a change of bDown since the last FinishFrame.
bool UPlayerInput::WasJustPressed(const FKey& Key) const
{
	const FKeyState* State = FindKeyState(Key);
	return State && (State->EventsThisFrame.Contains(IE_Pressed) || (State->bDown && !State->bDownPrevious));
}

bool UPlayerInput::WasJustReleased(const FKey& Key) const
{
	const FKeyState* State = FindKeyState(Key);
	return State && (State->EventsThisFrame.Contains(IE_Released) || (!State->bDown && State->bDownPrevious));
}

// A two-dimensional key yields the length of its vector, so axes of 3 and 4 give 5. Analog keys
// yield RawValue.X and the rest 1 or 0 from bDown.
float UPlayerInput::GetKeyValue(const FKey& Key) const
{
	if (Key.IsAxis2D())
	{
		return static_cast<float>(GetRawVectorKeyValue(Key).Size());
	}
	const FKeyState* State = FindKeyState(Key);
	if (!State)
	{
		return 0.0f;
	}
	return Key.IsAnalog() ? static_cast<float>(State->RawValue.X) : (State->bDown ? 1.0f : 0.0f);
}

FVector UPlayerInput::GetRawVectorKeyValue(const FKey& Key) const
{
	// Two-dimensional keys are made of their two axes.
	const auto Pair = [this](const FKey& X, const FKey& Y) { return FVector(GetKeyValue(X), GetKeyValue(Y), 0); };
	if (Key == EKeys::Mouse2D)
	{
		return Pair(EKeys::MouseX, EKeys::MouseY);
	}
	if (Key == EKeys::Gamepad_Left2D)
	{
		return Pair(EKeys::Gamepad_LeftX, EKeys::Gamepad_LeftY);
	}
	if (Key == EKeys::Gamepad_Right2D)
	{
		return Pair(EKeys::Gamepad_RightX, EKeys::Gamepad_RightY);
	}
	const FKeyState* State = FindKeyState(Key);
	return State ? State->RawValue : FVector(0, 0, 0);
}

// Gives the last recorded location, which remains after the finger lifts, with Z at zero from then
// on. An index out of range gives a zero vector.
FVector UPlayerInput::GetTouchLocation(ETouchIndex::Type Index) const
{
	return Index < ETouchIndex::MAX_TOUCHES ? TouchLocations[Index] : FVector(0, 0, 0);
}
