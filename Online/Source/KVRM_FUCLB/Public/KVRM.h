#pragma once
// The payload text that ULB::CallFunctionByName leaves for the blueprint function it calls:
// one per game instance.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"

#ifndef KVRM_FUCLB_API
#define KVRM_FUCLB_API
#endif

class UKVRM : public UGameInstanceSubsystem
{
	UCLASS_BODY(UKVRM, UGameInstanceSubsystem, KVRM_FUCLB)

public:
	KVRM_FUCLB_API ~UKVRM() override;

	UPROPERTY(FucPayload, CPF_Edit | CPF_BlueprintVisible)
	FString FucPayload;
};
