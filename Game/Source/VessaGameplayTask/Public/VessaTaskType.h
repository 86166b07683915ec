/*
 * Defines an asset of editable values with defaults, holding no logic of its own.
 */
#pragma once
// A category of tasks, compared by identity.
#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "Engine/Texture2D.h"
#include "UObject/SoftObjectPtr.h"

class VESSAGAMEPLAYTASK_API UVessaTaskType : public UPrimaryDataAsset
{
	UCLASS_BODY(UVessaTaskType, UPrimaryDataAsset, VessaGameplayTask)

public:
	UPROPERTY(TypeName, CPF_Edit)
	FName TypeName = FName(TEXT("TaskType"));
	UPROPERTY(TypeDisplayName, CPF_Edit)
	FText TypeDisplayName = FText::FromString(TEXT("New Task Type"));
	// A soft reference, so loading this asset does not load the texture; the icon may be unset.
	UPROPERTY(TypeIcon, CPF_Edit)
	TSoftObjectPtr<UTexture2D> TypeIcon;
};
