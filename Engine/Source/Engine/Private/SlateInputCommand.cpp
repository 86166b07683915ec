// "Input.Inject": the executable's way to feed the application input as the platform would,
// for scripted runs and end-to-end tests. Each line is one event through Slate's entry points.
#include "CoreMinimal.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/IConsoleManager.h"
#include "Logging/LogMacros.h"

DEFINE_LOG_CATEGORY_STATIC(LogInputInject, Log, All);

namespace
{
// Serves both as the help text of the console command and as the reminder in its warning.
const TCHAR* const GUsage =
	TEXT("Input.Inject Key <Key> Down|Up|Repeat [User] | Char <Text> [User] | Analog <Key> <Value> [User] | Move <X> <Y> | ")
	TEXT("Button <Key> Down|Up|DoubleClick <X> <Y> | Wheel <Delta> <X> <Y> | Touch <Finger> Began|Moved|Ended <X> <Y> [User] | Activate 0|1");

// Fails on a missing or non-numeric argument and then leaves Out unchanged.
bool ReadNumber(const TArray<FString>& Args, int32 Index, double& Out)
{
	if (!Args.IsValidIndex(Index) || !Args[Index].IsNumeric())
	{
		return false;
	}
	Out = FCString::Atod(*Args[Index]);
	return true;
}

// The optional trailing Slate user; absent means user 0.
bool ReadUser(const TArray<FString>& Args, int32 Index, int32& Out)
{
	Out = 0;
	if (!Args.IsValidIndex(Index))
	{
		return true;
	}
	double Value = 0.0;
	// Only whole numbers from 0 to 15 pass: 2.5 fails because its floor is 2. The range is checked
	// while the value is still a double, before the cast could lose anything.
	if (!ReadNumber(Args, Index, Value) || Value < 0.0 || Value > 15.0 || Value != FMath::FloorToDouble(Value))
	{
		return false;
	}
	Out = static_cast<int32>(Value);
	return true;
}

bool ReadKey(const TArray<FString>& Args, int32 Index, FKey& Out)
{
	if (!Args.IsValidIndex(Index))
	{
		return false;
	}
	Out = FKey(FName(*Args[Index]));
	// A name that belongs to no known key gives an invalid FKey. AnyKey is refused because it
	// stands for no particular key.
	return Out.IsValid() && Out != EKeys::AnyKey;
}

// Picks the event by the first argument, ignoring case, and checks the remaining arguments before
// anything is sent, so a refused line delivers no event. On failure it returns false with the
// reason in OutError. Arguments beyond those an event reads are ignored.
bool Inject(const TArray<FString>& Args, FString& OutError)
{
	// Must come before Get(), which needs a running application.
	if (!FSlateApplication::IsInitialized())
	{
		OutError = TEXT("no application runs (a dedicated server takes no input)");
		return false;
	}
	FSlateApplication& App = FSlateApplication::Get();
	const FString Verb = Args.IsValidIndex(0) ? Args[0] : FString();
	FKey Key;
	int32 User = 0;
	double X = 0.0, Y = 0.0, Value = 0.0;
	if (Verb.Equals(TEXT("Key"), ESearchCase::IgnoreCase))
	{
		// A missing action becomes an empty string, which matches no action and ends in the
		// unknown-action error below.
		const FString Action = Args.IsValidIndex(2) ? Args[2] : FString();
		if (!ReadKey(Args, 1, Key) || !ReadUser(Args, 3, User))
		{
			OutError = TEXT("expected a known key, an action and an optional user 0-15");
			return false;
		}
		if (Action.Equals(TEXT("Down"), ESearchCase::IgnoreCase))
		{
			App.ProcessKeyDownEvent(App.MakeKeyEvent(Key, User));
		}
		else if (Action.Equals(TEXT("Repeat"), ESearchCase::IgnoreCase))
		{
			// A repeat is a key-down event with the repeat flag set, as when a key is held.
			App.ProcessKeyDownEvent(App.MakeKeyEvent(Key, User, true));
		}
		else if (Action.Equals(TEXT("Up"), ESearchCase::IgnoreCase))
		{
			App.ProcessKeyUpEvent(App.MakeKeyEvent(Key, User));
		}
		else
		{
			OutError = FString::Printf(TEXT("unknown key action \"%s\" (Down, Up or Repeat)"), *Action);
			return false;
		}
		return true;
	}
	if (Verb.Equals(TEXT("Char"), ESearchCase::IgnoreCase))
	{
		if (!Args.IsValidIndex(1) || Args[1].IsEmpty() || !ReadUser(Args, 2, User))
		{
			OutError = TEXT("expected the text to type and an optional user 0-15");
			return false;
		}
		// Sends one character event per TCHAR, in order and without key-down or key-up events.
		// Code that listens for keys and not for characters sees nothing of this text.
		for (const TCHAR Character : Args[1])
		{
			App.ProcessKeyCharEvent(FCharacterEvent(Character, App.GetModifierKeys(), static_cast<uint32>(User), false));
		}
		return true;
	}
	if (Verb.Equals(TEXT("Analog"), ESearchCase::IgnoreCase))
	{
		// Only axis keys are accepted here; an ordinary button goes through Key or Button.
		if (!ReadKey(Args, 1, Key) || !Key.IsAnalog() || !ReadNumber(Args, 2, Value) || !ReadUser(Args, 3, User))
		{
			OutError = TEXT("expected an axis key, a value and an optional user 0-15");
			return false;
		}
		App.ProcessAnalogInputEvent(FAnalogInputEvent(Key, App.GetModifierKeys(), static_cast<uint32>(User), false, static_cast<float>(Value)));
		return true;
	}
	if (Verb.Equals(TEXT("Move"), ESearchCase::IgnoreCase))
	{
		if (!ReadNumber(Args, 1, X) || !ReadNumber(Args, 2, Y))
		{
			OutError = TEXT("expected a position X Y");
			return false;
		}
		App.ProcessMouseMoveEvent(App.MakeMouseEvent(FVector2D(X, Y)));
		return true;
	}
	if (Verb.Equals(TEXT("Button"), ESearchCase::IgnoreCase))
	{
		const FString Action = Args.IsValidIndex(2) ? Args[2] : FString();
		// The analog test turns away mouse axes, which can also count as mouse buttons but cannot
		// be pressed.
		if (!ReadKey(Args, 1, Key) || !Key.IsMouseButton() || Key.IsAnalog() || !ReadNumber(Args, 3, X) || !ReadNumber(Args, 4, Y))
		{
			OutError = TEXT("expected a mouse button, an action and a position X Y");
			return false;
		}
		// The three actions share one event; the action only decides which entry point receives
		// it.
		const FPointerEvent Event = App.MakeMouseEvent(FVector2D(X, Y), Key);
		if (Action.Equals(TEXT("Down"), ESearchCase::IgnoreCase))
		{
			App.ProcessMouseButtonDownEvent(Event);
		}
		else if (Action.Equals(TEXT("Up"), ESearchCase::IgnoreCase))
		{
			App.ProcessMouseButtonUpEvent(Event);
		}
		else if (Action.Equals(TEXT("DoubleClick"), ESearchCase::IgnoreCase))
		{
			App.ProcessMouseButtonDoubleClickEvent(Event);
		}
		else
		{
			OutError = FString::Printf(TEXT("unknown button action \"%s\" (Down, Up or DoubleClick)"), *Action);
			return false;
		}
		return true;
	}
	if (Verb.Equals(TEXT("Wheel"), ESearchCase::IgnoreCase))
	{
		if (!ReadNumber(Args, 1, Value) || !ReadNumber(Args, 2, X) || !ReadNumber(Args, 3, Y))
		{
			OutError = TEXT("expected a wheel delta and a position X Y");
			return false;
		}
		// A wheel event has no button, hence the empty key; the delta travels in the event itself.
		// No gesture event goes with it, hence the null.
		App.ProcessMouseWheelOrGestureEvent(App.MakeMouseEvent(FVector2D(X, Y), FKey(), static_cast<float>(Value)), nullptr);
		return true;
	}
	if (Verb.Equals(TEXT("Touch"), ESearchCase::IgnoreCase))
	{
		// A finger is a whole number from 0 to 9. It becomes the pointer index, so Began, Moved
		// and Ended of one touch must use the same number.
		double Finger = -1.0;
		const FString Action = Args.IsValidIndex(2) ? Args[2] : FString();
		if (!ReadNumber(Args, 1, Finger) || Finger < 0.0 || Finger > 9.0 || Finger != FMath::FloorToDouble(Finger) || !ReadNumber(Args, 3, X)
			|| !ReadNumber(Args, 4, Y) || !ReadUser(Args, 5, User))
		{
			OutError = TEXT("expected a finger 0-9, an action, a position X Y and an optional user 0-15");
			return false;
		}
		const FVector2D Position(X, Y);
		const bool bEnded = Action.Equals(TEXT("Ended"), ESearchCase::IgnoreCase);
		// The same position serves as current and previous, so the event itself reports no
		// movement. The force is 0 for Ended, when the finger has left, and 1 otherwise.
		const FPointerEvent Event(static_cast<uint32>(User), static_cast<uint32>(Finger), Position, Position, bEnded ? 0.0f : 1.0f, true);
		if (Action.Equals(TEXT("Began"), ESearchCase::IgnoreCase))
		{
			App.ProcessTouchStartedEvent(Event);
		}
		else if (Action.Equals(TEXT("Moved"), ESearchCase::IgnoreCase))
		{
			App.ProcessTouchMovedEvent(Event);
		}
		else if (bEnded)
		{
			App.ProcessTouchEndedEvent(Event);
		}
		else
		{
			OutError = FString::Printf(TEXT("unknown touch action \"%s\" (Began, Moved or Ended)"), *Action);
			return false;
		}
		return true;
	}
	if (Verb.Equals(TEXT("Activate"), ESearchCase::IgnoreCase))
	{
		// Only 0 and 1 pass; another number is an error and is not read as true.
		if (!ReadNumber(Args, 1, Value) || (Value != 0.0 && Value != 1.0))
		{
			OutError = TEXT("expected 1 (the application comes to the front) or 0 (it goes to the back)");
			return false;
		}
		App.ProcessApplicationActivationEvent(Value == 1.0);
		return true;
	}
	OutError = Verb.IsEmpty() ? FString(TEXT("no event given")) : FString::Printf(TEXT("unknown event \"%s\""), *Verb);
	return false;
}

// A static object, so the command is registered when the module's globals are constructed. The
// lambda has no return value to give, so a failure shows only as a warning in the log.
FAutoConsoleCommand InjectInputCommand(TEXT("Input.Inject"), GUsage, FConsoleCommandWithArgsDelegate::CreateLambda([](const TArray<FString>& Args) {
	FString Error;
	if (!Inject(Args, Error))
	{
		UE_LOG(LogInputInject, Warning, TEXT("Input.Inject: %s. Usage: %s"), *Error, GUsage);
	}
}));
}
