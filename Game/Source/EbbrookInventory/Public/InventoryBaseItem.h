#pragma once
// One stack of an item kind. Item kinds are script subclasses whose class defaults describe
// the item (its limit, icon, type, ...); the three ROC_ events are theirs to implement.
#include "InventoryTypes.h"
#include "UObject/Object.h"

class UCP_Inventory;

class EBBROOKINVENTORY_API UInventoryBaseItem : public UObject
{
	UCLASS_BODY(UInventoryBaseItem, UObject, EbbrookInventory)

public:
	// Every construction, the default object's included, starts from empty data stamped with
	// the local time and tells the script; class defaults are applied after it.
	UInventoryBaseItem();
	~UInventoryBaseItem() override = default;

	UPROPERTY(OnItemDataChanged, CPF_BlueprintAssignable)
	FItemDelegaet OnItemDataChanged;
	UPROPERTY(OnItemRemove, CPF_BlueprintAssignable)
	FItemDelegaet OnItemRemove;
	UPROPERTY(ItemData, EbbrookInventoryFields::DefaultsReadWrite)
	FItemInformation ItemData;
	UPROPERTY(OwnerComponent, EbbrookInventoryFields::DefaultsReadWrite | CPF_Instanced | CPF_ExposeOnSpawn)
	TObjectPtr<UCP_Inventory> OwnerComponent;

	UEVENT(ROC_OnConstruct)
	virtual void ROC_OnConstruct_Implementation() {}
	UEVENT(ROC_OnItemDataChanged)
	virtual void ROC_OnItemDataChanged_Implementation() {}
	UEVENT(ROC_OnItemUse)
	virtual void ROC_OnItemUse_Implementation() {}

	// The script event first, then the delegate.
	UFUNCTION(ChangeItemData, FUNC_BlueprintCallable)
	void ChangeItemData();
	// Tells the listeners and begins destruction; the owner's list is left as it is.
	UFUNCTION(DestroyItem, FUNC_BlueprintCallable)
	void DestroyItem();
	UFUNCTION(ExtractData, FUNC_BlueprintCallable)
	FItemInformation ExtractData();
	// Moves the item to the end of another inventory's list (its cell stays as it was).
	UFUNCTION(SetNewComponent, FUNC_BlueprintCallable, "NewComp")
	void SetNewComponent(UCP_Inventory* NewComp);

	// Asks the engine to destroy the item; the collector frees it later.
	static void BeginDestruction(UInventoryBaseItem* Item);
};

#include "CP_Inventory.h"
