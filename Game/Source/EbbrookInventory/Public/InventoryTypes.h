#pragma once
// The inventory's records: one item's data, the saved form of the inventory and the field
// selector of SetItemValue, with the delegates the component and its items raise.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Misc/DateTime.h"
#include "Templates/SubclassOf.h"
#include "UObject/NoExportTypes.h"
#include "UObject/ScriptDelegates.h"

class UInventoryBaseItem;
class UPDA_InventoryType;
class UTexture2D;

namespace EbbrookInventoryFields
{
inline constexpr EPropertyFlags EditReadWrite = CPF_Edit | CPF_BlueprintVisible;
inline constexpr EPropertyFlags DefaultsReadWrite = CPF_Edit | CPF_DisableEditOnInstance | CPF_BlueprintVisible;
inline constexpr EPropertyFlags ScriptReadOnly = CPF_BlueprintVisible | CPF_BlueprintReadOnly;
}

// The names the game's assets bind to, misspellings included.
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FComponentDelegaet);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FComponentDelegaetSort, const TArray<UInventoryBaseItem*>&, OutItem);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FItemDelegaet);

UENUM(EItemSaveSingleEnum, uint8, EbbrookInventory, Name = 0, Description = 1, Count = 2, MaxCount = 3, KeyWords = 4, Location = 5,
	Quality = 6, Weight = 7, Price = 8, Durability = 9, Level = 10, Priority = 11, Pages = 12, ExtraAttributes = 13, ExtraDescription = 14)

// One item: a stack of Count units on the grid cell Location.
struct EBBROOKINVENTORY_API FItemInformation
{
	USTRUCT_BODY(FItemInformation, EbbrookInventory)

	UPROPERTY(Name, EbbrookInventoryFields::DefaultsReadWrite)
	FText Name;
	UPROPERTY(Description, EbbrookInventoryFields::DefaultsReadWrite)
	FText Description;
	UPROPERTY(Icon, EbbrookInventoryFields::DefaultsReadWrite)
	TObjectPtr<UTexture2D> Icon;
	UPROPERTY(Type, EbbrookInventoryFields::DefaultsReadWrite)
	TObjectPtr<UPDA_InventoryType> Type;
	UPROPERTY(Count, EbbrookInventoryFields::DefaultsReadWrite)
	int32 Count = 0;
	// Below 1: no limit.
	UPROPERTY(MaxCount, EbbrookInventoryFields::DefaultsReadWrite)
	int32 MaxCount = 0;
	UPROPERTY(KeyWords, EbbrookInventoryFields::DefaultsReadWrite)
	TArray<FString> KeyWords;
	// X the column, Y the row.
	UPROPERTY(Location, EbbrookInventoryFields::DefaultsReadWrite)
	FIntPoint Location = FIntPoint(0, 0);
	UPROPERTY(Quality, EbbrookInventoryFields::DefaultsReadWrite)
	int32 Quality = 0;
	UPROPERTY(Weight, EbbrookInventoryFields::DefaultsReadWrite)
	float Weight = 0.f;
	UPROPERTY(Price, EbbrookInventoryFields::DefaultsReadWrite)
	int32 Price = 0;
	UPROPERTY(Durability, EbbrookInventoryFields::DefaultsReadWrite)
	int32 Durability = 0;
	UPROPERTY(Level, EbbrookInventoryFields::DefaultsReadWrite)
	int32 Level = 0;
	// Local time of the item's construction.
	UPROPERTY(Time, EbbrookInventoryFields::DefaultsReadWrite)
	FDateTime Time = FDateTime(0);
	UPROPERTY(Priority, EbbrookInventoryFields::DefaultsReadWrite)
	int32 Priority = 0;
	// The page the item was placed on when paging is on, else 0.
	UPROPERTY(Pages, EbbrookInventoryFields::DefaultsReadWrite)
	int32 Pages = 0;
	UPROPERTY(RelatedItem, EbbrookInventoryFields::DefaultsReadWrite)
	TMap<TSubclassOf<UInventoryBaseItem>, FString> RelatedItem;
	UPROPERTY(ExtraAttributes, EbbrookInventoryFields::DefaultsReadWrite)
	TArray<FString> ExtraAttributes;
	UPROPERTY(ExtraDescription, EbbrookInventoryFields::DefaultsReadWrite)
	TArray<FText> ExtraDescription;
};

// The saved form of one item: its class and the fields a save keeps.
struct EBBROOKINVENTORY_API FItemSaveSingleData
{
	USTRUCT_BODY(FItemSaveSingleData, EbbrookInventory)

	FItemSaveSingleData();

	UPROPERTY(Class, EbbrookInventoryFields::ScriptReadOnly)
	TSubclassOf<UInventoryBaseItem> Class;
	UPROPERTY(Name, EbbrookInventoryFields::ScriptReadOnly)
	FText Name;
	UPROPERTY(Description, EbbrookInventoryFields::ScriptReadOnly)
	FText Description;
	UPROPERTY(Count, EbbrookInventoryFields::ScriptReadOnly)
	int32 Count = 1;
	UPROPERTY(MaxCount, EbbrookInventoryFields::ScriptReadOnly)
	int32 MaxCount = 1;
	UPROPERTY(KeyWords, EbbrookInventoryFields::ScriptReadOnly)
	TArray<FString> KeyWords;
	UPROPERTY(Location, EbbrookInventoryFields::ScriptReadOnly)
	FIntPoint Location = FIntPoint(0, 0);
	UPROPERTY(Quality, EbbrookInventoryFields::ScriptReadOnly)
	int32 Quality = 0;
	UPROPERTY(Weight, EbbrookInventoryFields::ScriptReadOnly)
	float Weight = 0.f;
	UPROPERTY(Price, EbbrookInventoryFields::ScriptReadOnly)
	int32 Price = 0;
	UPROPERTY(Durability, EbbrookInventoryFields::ScriptReadOnly)
	int32 Durability = 0;
	UPROPERTY(Level, EbbrookInventoryFields::ScriptReadOnly)
	int32 Level = 0;
	UPROPERTY(Priority, EbbrookInventoryFields::ScriptReadOnly)
	int32 Priority = 0;
	UPROPERTY(Pages, EbbrookInventoryFields::ScriptReadOnly)
	int32 Pages = 0;
	UPROPERTY(ExtraAttributes, EbbrookInventoryFields::ScriptReadOnly)
	TArray<FString> ExtraAttributes;
	UPROPERTY(ExtraDescription, EbbrookInventoryFields::ScriptReadOnly)
	TArray<FText> ExtraDescription;
};

struct EBBROOKINVENTORY_API FInventorySaveData
{
	USTRUCT_BODY(FInventorySaveData, EbbrookInventory)

	UPROPERTY(ItemSSaveData, CPF_BlueprintVisible)
	TArray<FItemSaveSingleData> ItemSSaveData;
};

// The reflected references above need their classes complete.
#include "Engine/Texture2D.h"
#include "InventoryBaseItem.h"
#include "PDA_InventoryType.h"
