#include "InventoryBaseItem.h"

#include "CP_Inventory.h"

FItemSaveSingleData::FItemSaveSingleData()
	: Class(UInventoryBaseItem::StaticClass()), Name(FText::FromString(FString(TEXT("物品")))), Description(FText::FromString(FString(TEXT("物品"))))
{
}

UInventoryBaseItem::UInventoryBaseItem()
{
	ItemData = FItemInformation();
	ItemData.Time = FDateTime::Now();
	ROC_OnConstruct();
}

void UInventoryBaseItem::ChangeItemData()
{
	ROC_OnItemDataChanged();
	OnItemDataChanged.Broadcast();
}

void UInventoryBaseItem::BeginDestruction(UInventoryBaseItem* Item)
{
	// Marked garbage too, so that the collector frees it even while a list still holds it
	// and that list then reads an empty entry.
	Item->MarkAsGarbage();
	Item->ConditionalBeginDestroy();
}

void UInventoryBaseItem::DestroyItem()
{
	OnItemRemove.Broadcast();
	BeginDestruction(this);
}

FItemInformation UInventoryBaseItem::ExtractData() { return ItemData; }

void UInventoryBaseItem::SetNewComponent(UCP_Inventory* NewComp)
{
	if (!NewComp) return;
	if (UCP_Inventory* Owner = OwnerComponent)
	{
		Owner->ItemDatas.Remove(this);
		Owner->OnInventoryDataRefresh.Broadcast();
	}
	OwnerComponent = NewComp;
	NewComp->ItemDatas.Add(this);
	NewComp->OnInventoryDataRefresh.Broadcast();
}
