#pragma once
// Which keys drive which actions. A player applies contexts with priorities; a key the
// higher-priority context maps to a consuming action is hidden from lower ones.
#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "InputCoreTypes.h"
#include "Engine/InputKeyReflection.h"
#include "InputAction.h"

struct FEnhancedActionKeyMapping
{
	USTRUCT_BODY(FEnhancedActionKeyMapping, EnhancedInput)

	FEnhancedActionKeyMapping() = default;
	FEnhancedActionKeyMapping(const UInputAction* InAction, const FKey& InKey) : Action(const_cast<UInputAction*>(InAction)), Key(InKey) {}

	UPROPERTY(Action, CPF_Edit)
	TObjectPtr<UInputAction> Action;
	UPROPERTY(Key, CPF_Edit)
	FKey Key;
};

class UInputMappingContext : public UDataAsset
{
	UCLASS_BODY(UInputMappingContext, UDataAsset, EnhancedInput)

public:
	ENHANCEDINPUT_API FEnhancedActionKeyMapping& MapKey(const UInputAction* Action, FKey ToKey);
	ENHANCEDINPUT_API void UnmapKey(const UInputAction* Action, FKey Key);
	void UnmapAll() { Mappings.Reset(); }
	const TArray<FEnhancedActionKeyMapping>& GetMappings() const { return Mappings; }

	UPROPERTY(Mappings, CPF_Edit)
	TArray<FEnhancedActionKeyMapping> Mappings;
};
