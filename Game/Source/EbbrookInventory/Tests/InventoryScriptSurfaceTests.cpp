// What an editor and a script may do with the inventory's fields: item data is set on an item
// kind's defaults and read and written by scripts; saved forms are read-only to scripts.
#include "CP_Inventory.h"
#include "InventoryBaseItem.h"
#include "InventoryTypes.h"
#include "PDA_InventoryType.h"
#include "ScriptSurfaceTest.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

using ScriptSurface::OnDefaults;
using ScriptSurface::ScriptReadOnly;

// Checks the flags on whole records, so a field added later with the wrong access fails here
// without a new case.
TEST(InventoryScriptSurface, EveryFieldOfARecordCarriesTheRecordsFlags)
{
	struct FCase
	{
		UStruct* Owner;
		EPropertyFlags Has;
		EPropertyFlags HasNot;
	};
	// The last row forbids CPF_None, which no field can match, so its second check always holds.
	const FCase Cases[] = {
		{FItemInformation::StaticStruct(), OnDefaults | CPF_BlueprintVisible, CPF_BlueprintReadOnly},
		{FItemSaveSingleData::StaticStruct(), ScriptReadOnly, CPF_Edit},
		{FInventorySaveData::StaticStruct(), CPF_BlueprintVisible, CPF_Edit | CPF_BlueprintReadOnly},
		{UPDA_InventoryType::StaticClass(), OnDefaults | ScriptReadOnly, CPF_None},
	};
	for (const FCase& Case : Cases)
	{
		int32 Fields = 0;
		for (TFieldIterator<FProperty> It(Case.Owner); It; ++It)
		{
			// The iterator also walks inherited fields, whose flags belong to the parent's own
			// rules.
			if (It->GetOwnerStruct() != Case.Owner) continue;
			++Fields;
			SCOPED_TRACE(Case.Owner->GetName().ToUTF8() + "." + It->GetName().ToUTF8());
			EXPECT_TRUE(It->HasAllPropertyFlags(Case.Has));
			EXPECT_FALSE(It->HasAnyPropertyFlags(Case.HasNot));
		}
		// A record without reflected fields would skip the loop body and pass unnoticed.
		EXPECT_GT(Fields, 0) << Case.Owner->GetName().ToUTF8();
	}
}

// These classes mix access per field, so each listed field gets its own row.
TEST(InventoryScriptSurface, ItemAndInventoryFieldsCarryTheirOwnFlags)
{
	// ItemDatas carries CPF_EditConst and is read-only to scripts, so the list is changed through
	// the inventory's methods. SaveData must not be editable at all.
	const ScriptSurface::FFieldCase Cases[] = {
		{UInventoryBaseItem::StaticClass(), TEXT("ItemData"), OnDefaults | CPF_BlueprintVisible, CPF_BlueprintReadOnly},
		{UInventoryBaseItem::StaticClass(), TEXT("OwnerComponent"), OnDefaults | CPF_BlueprintVisible | CPF_Instanced | CPF_ExposeOnSpawn, CPF_BlueprintReadOnly},
		{UInventoryBaseItem::StaticClass(), TEXT("OnItemDataChanged"), CPF_BlueprintAssignable, CPF_None},
		{UCP_Inventory::StaticClass(), TEXT("ItemDatas"), OnDefaults | CPF_EditConst | ScriptReadOnly, CPF_None},
		{UCP_Inventory::StaticClass(), TEXT("InventorySize"), OnDefaults | CPF_BlueprintVisible, CPF_BlueprintReadOnly},
		{UCP_Inventory::StaticClass(), TEXT("SaveData"), ScriptReadOnly, CPF_Edit},
	};
	ScriptSurface::ExpectFields(Cases);
}
