#pragma once
#include "CoreMinimal.h"
#include "UObject/Object.h"

class UGameInstance;

// An action a script starts and that reports later; the game instance keeps it alive from
// registration until it says it is done.
class UBlueprintAsyncActionBase : public UObject
{
	UCLASS_BODY(UBlueprintAsyncActionBase, UObject, Engine)

public:
	virtual void Activate() {}
	virtual void RegisterWithGameInstance(const UObject* WorldContextObject);
	virtual void RegisterWithGameInstance(UGameInstance* GameInstance);
	virtual void SetReadyToDestroy();

private:
	UGameInstance* RegisteredWith = nullptr;
};

#include "Engine/GameInstance.h"
