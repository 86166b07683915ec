#pragma once
// The enhanced-input subsystem of a local player: which mapping contexts it applies.
#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Subsystems/LocalPlayerSubsystem.h"

class UEnhancedPlayerInput;
class UInputAction;
class UInputMappingContext;

struct FModifyContextOptions
{
	bool bIgnoreAllPressedKeysUntilRelease = true;
	bool bForceImmediately = false;
	bool bNotifyUserSettings = false;
};

class IEnhancedInputSubsystemInterface
{
public:
	virtual ~IEnhancedInputSubsystemInterface() = default;
	virtual UEnhancedPlayerInput* GetPlayerInput() const = 0;
	// Adding a context already applied changes its priority.
	ENHANCEDINPUT_API virtual void AddMappingContext(const UInputMappingContext* MappingContext, int32 Priority,
		const FModifyContextOptions& Options = FModifyContextOptions());
	ENHANCEDINPUT_API virtual void RemoveMappingContext(const UInputMappingContext* MappingContext,
		const FModifyContextOptions& Options = FModifyContextOptions());
	ENHANCEDINPUT_API virtual void ClearAllMappings();
	ENHANCEDINPUT_API virtual bool HasMappingContext(const UInputMappingContext* MappingContext) const;
	// The keys the applied contexts map to the action; empty without a player input.
	ENHANCEDINPUT_API virtual TArray<FKey> QueryKeysMappedToAction(const UInputAction* Action) const;
};

class UEnhancedInputLocalPlayerSubsystem : public ULocalPlayerSubsystem, public IEnhancedInputSubsystemInterface
{
	UCLASS_BODY(UEnhancedInputLocalPlayerSubsystem, ULocalPlayerSubsystem, EnhancedInput)

public:
	// The player input of this player's controller when it is an enhanced one.
	ENHANCEDINPUT_API UEnhancedPlayerInput* GetPlayerInput() const override;
};
