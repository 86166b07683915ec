#pragma once
// A component that takes input for its owner. Controllers keep a stack of them; higher
// priority first, and one that blocks input stops those below it.
#include "CoreMinimal.h"
#include "Components/ActorComponent.h"

class UInputComponent : public UActorComponent
{
	UCLASS_BODY(UInputComponent, UActorComponent, Engine)

public:
	UPROPERTY(Priority)
	int32 Priority = 0;
	UPROPERTY(bBlockInput)
	bool bBlockInput = false;
};
