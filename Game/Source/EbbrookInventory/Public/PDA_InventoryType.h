/*
 * Declares a purely descriptive asset with no logic, whose fields are edited in the class defaults
 * or asset and are read-only to scripts.
 */
#pragma once
// An item category: a data asset that items point to through their Type.
#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "Engine/Texture2D.h"
#include "Templates/SubclassOf.h"

class EBBROOKINVENTORY_API UPDA_InventoryType : public UPrimaryDataAsset
{
	UCLASS_BODY(UPDA_InventoryType, UPrimaryDataAsset, EbbrookInventory)

public:
	UPROPERTY(Name, CPF_Edit | CPF_DisableEditOnInstance | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FText Name;
	UPROPERTY(Icon, CPF_Edit | CPF_DisableEditOnInstance | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TObjectPtr<UTexture2D> Icon;
	UPROPERTY(Description, CPF_Edit | CPF_DisableEditOnInstance | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FText Description;
	UPROPERTY(Priority, CPF_Edit | CPF_DisableEditOnInstance | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Priority = 0;
	// Black with zero alpha, so a type whose colour was not set is fully transparent.
	UPROPERTY(ThemeColor, CPF_Edit | CPF_DisableEditOnInstance | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FLinearColor ThemeColor = FLinearColor(0.f, 0.f, 0.f, 0.f);
	// Holds classes, not asset pointers, while an item's Type points to an asset;
	// FilterItemSBYType does not look in here.
	UPROPERTY(SubType, CPF_Edit | CPF_DisableEditOnInstance | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<TSubclassOf<UPDA_InventoryType>> SubType;
};
