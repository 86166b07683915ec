#pragma once
// Project settings of the task system, in the project's VessaGameplayTask configuration file.
#include "VessaTaskTypes.h"
#include "Engine/DeveloperSettings.h"
#include "Templates/SubclassOf.h"

class VESSAGAMEPLAYTASK_API UVessaGameplayTaskSetting : public UDeveloperSettings
{
	UCLASS_BODY(UVessaGameplayTaskSetting, UDeveloperSettings, VessaGameplayTask, CLASS_DefaultConfig, TEXT("VessaGameplayTask"))

public:
	UVessaGameplayTaskSetting();

	// Identifies task classes in save data.
	UPROPERTY(TaskMapping, CPF_Edit | CPF_Config)
	TMap<TSubclassOf<UVessaTask>, FGuid> TaskMapping;
	UPROPERTY(bDebugTaskLifeTime, CPF_Edit | CPF_Config)
	bool bDebugTaskLifeTime = false;
	UPROPERTY(bEnableDebug, CPF_Edit | CPF_Config)
	bool bEnableDebug = false;
	UPROPERTY(bEnableUpdaterDebug, CPF_Edit | CPF_Config)
	bool bEnableUpdaterDebug = false;

	FName GetContainerName() const override { return FName(TEXT("Project")); }
};
