#pragma once
// Presentation data of a task: icon, picture and type.
#include "VessaTaskTypes.h"
#include "Engine/Texture2D.h"
#include "UObject/SoftObjectPtr.h"

class UVessaTaskType;

class VESSAGAMEPLAYTASK_API UVessaTaskData : public UObject
{
	UCLASS_BODY(UVessaTaskData, UObject, VessaGameplayTask, CLASS_EditInlineNew)

public:
	UPROPERTY(TaskIcon, CPF_Edit)
	TSoftObjectPtr<UTexture2D> TaskIcon;
	UPROPERTY(TaskImage, CPF_Edit)
	TSoftObjectPtr<UTexture2D> TaskImage;
	UPROPERTY(TaskType, CPF_Edit)
	TObjectPtr<UVessaTaskType> TaskType;

	// Loaded on demand; none for an empty reference or an object that is not a texture.
	UFUNCTION(GetTaskIcon, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UTexture2D* GetTaskIcon() const;
	UFUNCTION(GetTaskImage, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UTexture2D* GetTaskImage() const;
	UFUNCTION(GetTaskType, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaTaskType* GetTaskType() const { return TaskType; }

	UWorld* GetWorld() const override;
};

#include "VessaTaskType.h"
