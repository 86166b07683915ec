/*
 * Stores action bindings by value in one array, each pairing an input action and one trigger event
 * with a handler. The BindAction overloads differ in the handler's signature: each gets a binding
 * from AddBinding, fills one of its three delegates and returns the binding to the caller. Execute
 * later runs the filled delegate with as much of the action's state as its signature takes.
 */
#pragma once
// An input component that binds handlers to input actions and their trigger events, beside
// the key bindings of its base.
#include "CoreMinimal.h"
#include "Components/InputComponent.h"
#include "InputAction.h"

using FEnhancedInputActionHandlerSignature = TDelegate<void()>;
using FEnhancedInputActionHandlerValueSignature = TDelegate<void(const FInputActionValue&)>;
using FEnhancedInputActionHandlerInstanceSignature = TDelegate<void(const FInputActionInstance&)>;

struct FEnhancedInputActionEventBinding
{
	const UInputAction* GetAction() const { return Action.Get(); }
	ETriggerEvent GetTriggerEvent() const { return TriggerEvent; }
	uint32 GetHandle() const { return Handle; }
	// Runs at most one handler, testing the delegates in the order Plain, WithValue, WithInstance.
	// If a caller fills a second delegate through the returned reference, the earlier one in that
	// order wins. With none bound, the call does nothing.
	void Execute(const FInputActionInstance& Instance) const
	{
		if (Plain.IsBound())
		{
			Plain.Execute();
		}
		else if (WithValue.IsBound())
		{
			WithValue.Execute(Instance.GetValue());
		}
		else if (WithInstance.IsBound())
		{
			WithInstance.Execute(Instance);
		}
	}

	// Held weakly, so a binding does not keep its action alive; GetAction returns null once the
	// action has been destroyed.
	TWeakObjectPtr<const UInputAction> Action;
	ETriggerEvent TriggerEvent = ETriggerEvent::Triggered;
	uint32 Handle = 0;
	FEnhancedInputActionHandlerSignature Plain;
	FEnhancedInputActionHandlerValueSignature WithValue;
	FEnhancedInputActionHandlerInstanceSignature WithInstance;
};

class UEnhancedInputComponent : public UInputComponent
{
	UCLASS_BODY(UEnhancedInputComponent, UInputComponent, EnhancedInput)

public:
	template <typename UserClass>
	FEnhancedInputActionEventBinding& BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent, UserClass* Object, void (UserClass::*Func)())
	{
		FEnhancedInputActionEventBinding& B = AddBinding(Action, TriggerEvent);
		B.Plain = MakeDelegate<FEnhancedInputActionHandlerSignature>(Object, Func);
		return B;
	}
	template <typename UserClass>
	FEnhancedInputActionEventBinding& BindAction(
		const UInputAction* Action, ETriggerEvent TriggerEvent, UserClass* Object, void (UserClass::*Func)(const FInputActionValue&))
	{
		FEnhancedInputActionEventBinding& B = AddBinding(Action, TriggerEvent);
		B.WithValue = MakeDelegate<FEnhancedInputActionHandlerValueSignature>(Object, Func);
		return B;
	}
	template <typename UserClass>
	FEnhancedInputActionEventBinding& BindAction(
		const UInputAction* Action, ETriggerEvent TriggerEvent, UserClass* Object, void (UserClass::*Func)(const FInputActionInstance&))
	{
		FEnhancedInputActionEventBinding& B = AddBinding(Action, TriggerEvent);
		B.WithInstance = MakeDelegate<FEnhancedInputActionHandlerInstanceSignature>(Object, Func);
		return B;
	}
	// A handler without an object (tests, engine helpers).
	FEnhancedInputActionEventBinding& BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent, FEnhancedInputActionHandlerInstanceSignature Handler)
	{
		FEnhancedInputActionEventBinding& B = AddBinding(Action, TriggerEvent);
		B.WithInstance = std::move(Handler);
		return B;
	}

	const TArray<FEnhancedInputActionEventBinding>& GetActionEventBindings() const { return EnhancedActionEventBindings; }
	ENHANCEDINPUT_API bool RemoveBindingByHandle(uint32 Handle);
	// Empties the array but leaves NextHandle as it is, so numbering does not restart here.
	void ClearActionEventBindings() { EnhancedActionEventBindings.Reset(); }
	ENHANCEDINPUT_API void ClearActionBindings() override;
	ENHANCEDINPUT_API bool HasBindings() const override;

private:
	ENHANCEDINPUT_API FEnhancedInputActionEventBinding& AddBinding(const UInputAction* Action, ETriggerEvent TriggerEvent);

	// Elements are held by value, so a reference to one of them can dangle once the array grows,
	// shrinks or is cleared.
	TArray<FEnhancedInputActionEventBinding> EnhancedActionEventBindings;
	// Starts at 1, above the 0 that a default-built binding holds in Handle.
	uint32 NextHandle = 1;
};
