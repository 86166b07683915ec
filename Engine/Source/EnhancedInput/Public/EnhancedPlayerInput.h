#pragma once
// The player input of enhanced input: after the key bindings it evaluates the applied
// mapping contexts into action values and fires the enhanced components' action bindings.
#include "CoreMinimal.h"
#include "GameFramework/PlayerInput.h"
#include "InputAction.h"

class UInputMappingContext;

class UEnhancedPlayerInput : public UPlayerInput
{
	UCLASS_BODY(UEnhancedPlayerInput, UPlayerInput, EnhancedInput)

public:
	// Higher priority first; an equal priority keeps the earlier context first.
	struct FAppliedContext
	{
		TWeakObjectPtr<const UInputMappingContext> Context;
		int32 Priority = 0;
	};
	const TArray<FAppliedContext>& GetAppliedInputContexts() const { return AppliedContexts; }
	void SetAppliedInputContexts(TArray<FAppliedContext> InContexts) { AppliedContexts = std::move(InContexts); }
	// The value the action had in the last evaluation.
	ENHANCEDINPUT_API FInputActionValue GetActionValue(const UInputAction* Action) const;
	// The keys the applied contexts map to the action, each once, highest priority first.
	ENHANCEDINPUT_API TArray<FKey> GetKeysMappedToAction(const UInputAction* Action) const;

protected:
	void EvaluateExtraInput(const TArray<UInputComponent*>& InputComponentStack, float DeltaTime, bool bGamePaused) override;

private:
	struct FActionState
	{
		bool bTriggered = false;
		float TriggeredTime = 0.0f;
		FInputActionValue Value;
	};
	TArray<FAppliedContext> AppliedContexts;
	TMap<TWeakObjectPtr<const UInputAction>, FActionState> ActionStates;
};
