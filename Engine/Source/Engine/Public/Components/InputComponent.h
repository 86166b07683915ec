#pragma once
// A component that takes input for its owner. Controllers keep a stack of them; higher
// priority first, and one that blocks input stops those below it. Bindings say what a key
// press, release or repeat, an axis, a two-dimensional axis or a touch calls.
#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Delegates/Delegate.h"
#include "InputCoreTypes.h"

// A key with the modifiers that must be held with it.
struct FInputChord
{
	FInputChord() = default;
	FInputChord(const FKey& InKey, bool bInShift = false, bool bInCtrl = false, bool bInAlt = false, bool bInCmd = false)
		: Key(InKey), bShift(bInShift), bCtrl(bInCtrl), bAlt(bInAlt), bCmd(bInCmd)
	{
	}
	friend bool operator==(const FInputChord& A, const FInputChord& B)
	{
		return A.Key == B.Key && A.bShift == B.bShift && A.bCtrl == B.bCtrl && A.bAlt == B.bAlt && A.bCmd == B.bCmd;
	}
	// "Ctrl+Alt+Shift+K": the held modifiers, then the key's display name.
	ENGINE_API FText GetInputText(bool bLongDisplayName = true) const;
	FKey Key;
	bool bShift = false;
	bool bCtrl = false;
	bool bAlt = false;
	bool bCmd = false;
};

using FInputActionHandlerSignature = TDelegate<void()>;
using FInputActionHandlerWithKeySignature = TDelegate<void(FKey)>;
using FInputAxisHandlerSignature = TDelegate<void(float)>;
using FInputVectorAxisHandlerSignature = TDelegate<void(FVector)>;
using FInputTouchHandlerSignature = TDelegate<void(ETouchIndex::Type, FVector)>;

// Either handler form: with the key that fired (what an AnyKey binding needs) or without.
struct FInputActionUnifiedDelegate
{
	FInputActionUnifiedDelegate() = default;
	explicit FInputActionUnifiedDelegate(FInputActionHandlerSignature In) : Plain(std::move(In)) {}
	explicit FInputActionUnifiedDelegate(FInputActionHandlerWithKeySignature In) : WithKey(std::move(In)) {}
	bool IsBound() const { return Plain.IsBound() || WithKey.IsBound(); }
	void Execute(const FKey& Key) const
	{
		if (WithKey.IsBound())
		{
			WithKey.Execute(Key);
		}
		else if (Plain.IsBound())
		{
			Plain.Execute();
		}
	}
	FInputActionHandlerSignature Plain;
	FInputActionHandlerWithKeySignature WithKey;
};

struct FInputBinding
{
	// A consuming binding hides its key from the components below it on the stack.
	bool bConsumeInput = true;
	// Runs while the game is paused.
	bool bExecuteWhenPaused = false;
};

struct FInputKeyBinding : FInputBinding
{
	FInputChord Chord;
	EInputEvent KeyEvent = IE_Pressed;
	FInputActionUnifiedDelegate KeyDelegate;
};

struct FInputAxisKeyBinding : FInputBinding
{
	FKey AxisKey;
	// The key's value when the stack ran last; 0 while consumed above.
	float AxisValue = 0.0f;
	FInputAxisHandlerSignature AxisDelegate;
};

struct FInputVectorAxisBinding : FInputBinding
{
	FKey AxisKey;
	FVector AxisValue = FVector(0, 0, 0);
	FInputVectorAxisHandlerSignature AxisDelegate;
};

struct FInputTouchBinding : FInputBinding
{
	EInputEvent KeyEvent = IE_Pressed;
	FInputTouchHandlerSignature TouchDelegate;
};

class UInputComponent : public UActorComponent
{
	UCLASS_BODY(UInputComponent, UActorComponent, Engine)

public:
	UPROPERTY(Priority)
	int32 Priority = 0;
	UPROPERTY(bBlockInput)
	bool bBlockInput = false;

	TArray<FInputKeyBinding> KeyBindings;
	TArray<FInputAxisKeyBinding> AxisKeyBindings;
	TArray<FInputVectorAxisBinding> VectorAxisBindings;
	TArray<FInputTouchBinding> TouchBindings;

	template <typename UserClass>
	FInputKeyBinding& BindKey(const FInputChord& Chord, const EInputEvent KeyEvent, UserClass* Object, void (UserClass::*Func)())
	{
		return AddKeyBinding(Chord, KeyEvent, FInputActionUnifiedDelegate(MakeDelegate<FInputActionHandlerSignature>(Object, Func)));
	}
	template <typename UserClass>
	FInputKeyBinding& BindKey(const FInputChord& Chord, const EInputEvent KeyEvent, UserClass* Object, void (UserClass::*Func)(FKey))
	{
		return AddKeyBinding(Chord, KeyEvent, FInputActionUnifiedDelegate(MakeDelegate<FInputActionHandlerWithKeySignature>(Object, Func)));
	}
	template <typename UserClass, typename FuncType>
	FInputKeyBinding& BindKey(const FKey Key, const EInputEvent KeyEvent, UserClass* Object, FuncType Func)
	{
		return BindKey(FInputChord(Key), KeyEvent, Object, Func);
	}
	// Handlers without an object (tests, engine helpers).
	FInputKeyBinding& BindKey(const FInputChord& Chord, const EInputEvent KeyEvent, FInputActionHandlerWithKeySignature Handler)
	{
		return AddKeyBinding(Chord, KeyEvent, FInputActionUnifiedDelegate(std::move(Handler)));
	}

	template <typename UserClass>
	FInputAxisKeyBinding& BindAxisKey(const FKey AxisKey, UserClass* Object, void (UserClass::*Func)(float))
	{
		return BindAxisKey(AxisKey, MakeDelegate<FInputAxisHandlerSignature>(Object, Func));
	}
	FInputAxisKeyBinding& BindAxisKey(const FKey AxisKey, FInputAxisHandlerSignature Handler)
	{
		FInputAxisKeyBinding& Binding = AxisKeyBindings.Emplace_GetRef();
		Binding.AxisKey = AxisKey;
		Binding.AxisDelegate = std::move(Handler);
		return Binding;
	}
	template <typename UserClass>
	FInputVectorAxisBinding& BindVectorAxis(const FKey AxisKey, UserClass* Object, void (UserClass::*Func)(FVector))
	{
		return BindVectorAxis(AxisKey, MakeDelegate<FInputVectorAxisHandlerSignature>(Object, Func));
	}
	FInputVectorAxisBinding& BindVectorAxis(const FKey AxisKey, FInputVectorAxisHandlerSignature Handler)
	{
		FInputVectorAxisBinding& Binding = VectorAxisBindings.Emplace_GetRef();
		Binding.AxisKey = AxisKey;
		Binding.AxisDelegate = std::move(Handler);
		return Binding;
	}
	template <typename UserClass>
	FInputTouchBinding& BindTouch(const EInputEvent KeyEvent, UserClass* Object, void (UserClass::*Func)(ETouchIndex::Type, FVector))
	{
		return BindTouch(KeyEvent, MakeDelegate<FInputTouchHandlerSignature>(Object, Func));
	}
	FInputTouchBinding& BindTouch(const EInputEvent KeyEvent, FInputTouchHandlerSignature Handler)
	{
		FInputTouchBinding& Binding = TouchBindings.Emplace_GetRef();
		Binding.KeyEvent = KeyEvent;
		Binding.TouchDelegate = std::move(Handler);
		return Binding;
	}

	// Every key, axis, vector and touch binding goes.
	ENGINE_API virtual void ClearActionBindings();
	ENGINE_API void ClearBindingValues();
	ENGINE_API virtual bool HasBindings() const;
	// The value an axis binding of this key last saw.
	ENGINE_API float GetAxisKeyValue(const FKey AxisKey) const;

protected:
	// An object's method as a delegate: weakly bound for objects, raw for anything else.
	template <typename DelegateType, typename UserClass, typename MethodType>
	static DelegateType MakeDelegate(UserClass* Object, MethodType Func)
	{
		if constexpr (std::is_base_of_v<UObject, UserClass>)
		{
			return DelegateType::CreateUObject(Object, Func);
		}
		else
		{
			return DelegateType::CreateRaw(Object, Func);
		}
	}

private:
	ENGINE_API FInputKeyBinding& AddKeyBinding(const FInputChord& Chord, EInputEvent KeyEvent, FInputActionUnifiedDelegate Delegate);
};
