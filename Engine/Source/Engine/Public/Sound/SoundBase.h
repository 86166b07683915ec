#pragma once
#include "CoreMinimal.h"
#include "UObject/Object.h"

// A sound asset. There is no audio device here: playing one is recorded for whoever asks.
class USoundBase : public UObject
{
	UCLASS_BODY(USoundBase, UObject, Engine)

public:
	UPROPERTY(Duration)
	float Duration = 0.0f;
};
