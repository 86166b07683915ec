#pragma once
// Something the player can do, bound to keys by mapping contexts rather than directly.
#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "InputActionValue.h"

class UInputAction : public UDataAsset
{
	UCLASS_BODY(UInputAction, UDataAsset, EnhancedInput)

public:
	UPROPERTY(ValueType, CPF_Edit)
	EInputActionValueType ValueType = EInputActionValueType::Boolean;
	// The keys that drive this action are not seen by mappings of lower-priority contexts.
	UPROPERTY(bConsumeInput, CPF_Edit)
	bool bConsumeInput = true;
	// Fires while the game is paused.
	UPROPERTY(bTriggerWhenPaused, CPF_Edit)
	bool bTriggerWhenPaused = false;
};

// How an action's frame went: a press is Started and Triggered, a hold Triggered each frame,
// a release Completed.
enum class ETriggerEvent : uint8
{
	None = 0x0,
	Triggered = 0x1,
	Started = 0x2,
	Ongoing = 0x4,
	Canceled = 0x8,
	Completed = 0x10,
};

// One action's state as its handlers see it.
struct FInputActionInstance
{
	FInputActionInstance() = default;
	FInputActionInstance(const UInputAction* InAction, ETriggerEvent InEvent, const FInputActionValue& InValue, float InElapsed)
		: SourceAction(InAction), TriggerEvent(InEvent), Value(InValue), ElapsedTriggeredTime(InElapsed)
	{
	}
	const UInputAction* GetSourceAction() const { return SourceAction; }
	ETriggerEvent GetTriggerEvent() const { return TriggerEvent; }
	FInputActionValue GetValue() const { return Value; }
	// Seconds since the action started triggering.
	float GetTriggeredTime() const { return ElapsedTriggeredTime; }

private:
	const UInputAction* SourceAction = nullptr;
	ETriggerEvent TriggerEvent = ETriggerEvent::None;
	FInputActionValue Value;
	float ElapsedTriggeredTime = 0.0f;
};
