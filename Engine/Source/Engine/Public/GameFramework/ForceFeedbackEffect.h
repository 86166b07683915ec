#pragma once
// UForceFeedbackEffect: a rumble asset a player controller plays on its pad.
#include "CoreMinimal.h"
#include "UObject/Object.h"

class UForceFeedbackEffect : public UObject
{
	UCLASS_BODY(UForceFeedbackEffect, UObject, Engine)

public:
	// How long the effect runs, in seconds.
	UPROPERTY(Duration, CPF_Edit)
	float Duration = 0.f;
};
