/*
 * Drives an inventory through the shared fixture and checks where items land, how they change
 * hands and what a save keeps. Stack adds an item of a given class, count and label, Layout prints
 * the list as count@column,row, and TakeLog returns the recorded events and empties the record.
 * The record covers the inventories of a test together, so tests drain it after setup and the next
 * check sees just the step in question. Placement comes first, then building a save, loading it
 * and building it again.
 */
#include "InventoryTestFixture.h"
#include "UObject/ScriptClass.h"

using namespace InventoryTest;

class InventoryPlacement : public InventoryTestBase
{
};

// With N entries and width X, the cell is (N % X, N / X). A width of 0 means one endless row, and
// a height of 0 means endless rows on page 0. With both set, X * Y entries fill a page. Past that
// the item is refused without paging, while with paging the rows keep counting down: 17 entries in
// 4x2 give column 17 % 4 = 1, row 17 / 4 = 4 and page 17 / 8 = 2.
TEST_F(InventoryPlacement, CellsFollowTheItemCountRowByRow)
{
	struct FCase
	{
		FIntPoint Size;
		bool bPaging;
		int32 Items;
		bool bFits;
		FIntPoint Cell;
		int32 Page;
	};
	const FCase Cases[] = {
		{{0, 0}, false, 0, true, {0, 0}, 0},
		{{0, 0}, false, 57, true, {57, 0}, 0},
		{{0, 5}, true, 7, true, {7, 0}, 0},
		{{4, 2}, false, 7, true, {3, 1}, 0},
		{{4, 2}, false, 8, false, {-9, -9}, 0},
		{{4, 2}, true, 8, true, {0, 2}, 1},
		{{4, 2}, true, 17, true, {1, 4}, 2},
		{{4, 0}, false, 3, true, {3, 0}, 0},
		{{4, 0}, false, 4, true, {0, 1}, 0},
		{{4, 0}, true, 400, true, {0, 100}, 0},
	};
	for (const FCase& C : Cases)
	{
		UCP_Inventory* Grid = MakeInventory(C.Size, C.bPaging);
		for (int32 I = 0; I < C.Items; ++I) Grid->ItemDatas.Add(nullptr); // the rule counts entries, empty ones too
		// Starting from -9 tells a written result from an untouched one. The refused case expects
		// the cell still at (-9,-9) but the page at 0, so callers must look at the return value
		// before using either.
		FIntPoint Cell(-9, -9);
		int32 Page = -9;
		EXPECT_EQ(Grid->CanPutItem(Cell, Page), C.bFits) << C.Size.X << "x" << C.Size.Y << " with " << C.Items;
		EXPECT_EQ(Cell, C.Cell) << C.Size.X << "x" << C.Size.Y << " with " << C.Items;
		EXPECT_EQ(Page, C.Page) << C.Size.X << "x" << C.Size.Y << " with " << C.Items;
	}
}

// ResetItemXY places the list afresh in list order, and items that find no cell drop out of the
// list. ClearInventoryData empties the list without recording any event.
TEST_F(InventoryPlacement, ClearAndResetLayTheListOutAgain)
{
	Inventory->InventorySize = FIntPoint(4, 2);
	Stack(UTestItem::StaticClass(), 1, TEXT("A"));
	UInventoryBaseItem* B = Stack(UTestItem::StaticClass(), 2, TEXT("B"));
	UInventoryBaseItem* C = Stack(UTestItem::StaticClass(), 3, TEXT("C"));
	// A cell far from the one B was given shows that the reset assigns cells anew instead of
	// keeping old ones.
	B->ItemData.Location = FIntPoint(3, 1);
	// A 2x1 grid has two cells for three items, so A and B take them and C is left out.
	Inventory->InventorySize = FIntPoint(2, 1);
	TakeLog();
	Inventory->ResetItemXY();
	EXPECT_EQ(Layout(), (Strings{"1@0,0", "2@1,0"}));
	EXPECT_EQ(TakeLog(), (Strings{"Sort A B"})) << "no item-changed event for moved items";
	EXPECT_TRUE(IsValid(C)) << "an item left out is not destroyed";

	Inventory->ClearInventoryData();
	EXPECT_TRUE(Inventory->ItemDatas.IsEmpty());
	EXPECT_TRUE(TakeLog().empty());
	// Non-zero start values make the (0,0) below a result that CanPutItem has written.
	FIntPoint Cell(5, 5);
	int32 Page = 3;
	EXPECT_TRUE(Inventory->CanPutItem(Cell, Page));
	EXPECT_EQ(Cell, FIntPoint(0, 0));
}

// SetItemValue picks a field by selector and writes it when the wildcard holds exactly that
// field's type. The change events go out whether or not anything was written, so listeners can't
// take an event as proof of a new value.
TEST_F(InventoryPlacement, SetItemValueWritesOnlyAValueOfTheFieldsType)
{
	UInventoryBaseItem* A = Stack(UTestItem::StaticClass(), 1, TEXT("A"));
	TakeLog();
	const FText Name = FText::FromString(TEXT("Sword"));
	const int32 Seven = 7;
	const TArray<FString> Words{TEXT("blade"), TEXT("iron")};
	const TArray<FText> Lines{FText::FromString(TEXT("Sharp"))};
	const FIntPoint Far(9, 9);
	const float Heavy = 2.5f;
	const double HeavyDouble = 4.0;
	const FString Text(TEXT("7"));

	Inventory->SetItemValue(A, EItemSaveSingleEnum::Name, FWildcardValue::Of(Name));
	Inventory->SetItemValue(A, EItemSaveSingleEnum::Count, FWildcardValue::Of(Seven));
	Inventory->SetItemValue(A, EItemSaveSingleEnum::KeyWords, FWildcardValue::Of(Words));
	Inventory->SetItemValue(A, EItemSaveSingleEnum::ExtraDescription, FWildcardValue::Of(Lines));
	Inventory->SetItemValue(A, EItemSaveSingleEnum::Location, FWildcardValue::Of(Far));
	Inventory->SetItemValue(A, EItemSaveSingleEnum::Weight, FWildcardValue::Of(Heavy));
	// This is a copy, so the checks below look at the item as it stood after these six writes.
	const FItemInformation Written = A->ItemData;
	EXPECT_TRUE(Written.Name.EqualTo(Name));
	EXPECT_EQ(Written.Count, 7);
	EXPECT_EQ(Written.KeyWords, Words);
	EXPECT_EQ(Written.ExtraDescription.Num(), 1);
	EXPECT_EQ(Written.Location, Far) << "no check against other items";
	EXPECT_EQ(Written.Weight, 2.5f);
	TakeLog();

	// Wrong types, and a selector outside the table, change nothing but still report a change.
	Inventory->SetItemValue(A, EItemSaveSingleEnum::Weight, FWildcardValue::Of(HeavyDouble));
	Inventory->SetItemValue(A, EItemSaveSingleEnum::Count, FWildcardValue::Of(Text));
	Inventory->SetItemValue(A, EItemSaveSingleEnum::ExtraAttributes, FWildcardValue::Of(Lines));
	// The element type counts too: an array of FString is not accepted for an array of FText.
	Inventory->SetItemValue(A, EItemSaveSingleEnum::ExtraDescription, FWildcardValue::Of(Words));
	Inventory->SetItemValue(A, static_cast<EItemSaveSingleEnum>(40), FWildcardValue::Of(Seven));
	Inventory->SetItemValue(A, EItemSaveSingleEnum::Count, FWildcardValue());
	EXPECT_EQ(A->ItemData.Weight, 2.5f);
	EXPECT_EQ(A->ItemData.Count, 7);
	EXPECT_TRUE(A->ItemData.ExtraAttributes.IsEmpty());
	EXPECT_EQ(A->ItemData.ExtraDescription.Num(), 1);
	EXPECT_EQ(TakeLog().size(), 12u) << "ROC_OnItemDataChanged and OnItemDataChanged for each of six calls";
	// Without an item there is nothing to write or report, so this call records no events, unlike
	// the refused values above.
	Inventory->SetItemValue(nullptr, EItemSaveSingleEnum::Count, FWildcardValue::Of(Seven));
	EXPECT_TRUE(TakeLog().empty());
}

// Goes through reflection, the way a script call arrives, so the wildcard has to bring its
// property along for the type check to work.
TEST_F(InventoryPlacement, SetItemValueCalledByNameTakesTheValueWithItsProperty)
{
	UInventoryBaseItem* A = Stack(UTestItem::StaticClass(), 1, TEXT("A"));
	UFunction* Function = UCP_Inventory::StaticClass()->FindFunctionByName(FName(TEXT("SetItemValue")));
	ASSERT_NE(Function, nullptr);
	// ProcessEvent reads this struct as raw parameter memory. Its members must keep the order and
	// types of the function's parameters, or the call would read the wrong bytes.
	struct FParms
	{
		UInventoryBaseItem* InItem;
		EItemSaveSingleEnum Param;
		FWildcardValue Variable;
	};
	const int32 Level = 12;
	FParms Parms{A, EItemSaveSingleEnum::Level, FWildcardValue::Of(Level)};
	Inventory->ProcessEvent(Function, &Parms);
	EXPECT_EQ(A->ItemData.Level, 12);
}

TEST_F(InventoryPlacement, SwapAndMoveBetweenInventories)
{
	UInventoryBaseItem* A = Stack(UTestItem::StaticClass(), 1, TEXT("A"));
	UInventoryBaseItem* B = Stack(UTestItem::StaticClass(), 2, TEXT("B"));
	TakeLog();
	// The swap exchanges the cells and leaves the list order alone, so A is still printed first.
	// Both events of A come before those of B.
	UInventoryFUClibrary::SwapItemXY(A, B);
	EXPECT_EQ(Layout(), (Strings{"1@1,0", "2@0,0"}));
	EXPECT_EQ(TakeLog(), (Strings{"A:ROC_OnItemDataChanged", "A:OnItemDataChanged", "B:ROC_OnItemDataChanged", "B:OnItemDataChanged"}));
	// With one side null nothing moves and no event is recorded; the log check after the next move
	// would show any.
	UInventoryFUClibrary::SwapItemXY(A, nullptr);
	EXPECT_EQ(Layout(), (Strings{"1@1,0", "2@0,0"}));

	UCP_Inventory* Other = MakeInventory(FIntPoint(4, 2));
	// The move takes A out of the old list, appends it to the new one and changes its owner. That
	// gives two refreshes and no item-changed event, since the cell isn't recomputed.
	A->SetNewComponent(Other);
	EXPECT_EQ(Inventory->ItemDatas, TArray<UInventoryBaseItem*>{B});
	EXPECT_EQ(Other->ItemDatas, TArray<UInventoryBaseItem*>{A});
	EXPECT_EQ(A->OwnerComponent, Other);
	EXPECT_EQ(A->ItemData.Location, FIntPoint(1, 0)) << "the cell stays";
	EXPECT_EQ(TakeLog(), (Strings{"Refresh", "Refresh"}));

	// Other holds one entry, so C is given cell (1,0), the very cell A brought along. Placement
	// goes by the count and doesn't look at occupied cells, so both items end up there.
	Stack(UTestItem::StaticClass(), 3, TEXT("C"), Other);
	A->SetNewComponent(Other);
	EXPECT_EQ(Layout(Other), (Strings{"3@1,0", "1@1,0"})) << "to its own inventory: to the end of the list";
	// A null target is ignored and the item keeps its owner.
	A->SetNewComponent(nullptr);
	EXPECT_EQ(A->OwnerComponent, Other);
}

TEST_F(InventoryPlacement, ItemsAreStampedAndDestroyedAsTold)
{
	// Moving the clock before the item exists separates its stamp from the fixture's start time,
	// 13:00.
	Clock.Advance(FTimespan::FromMinutes(5));
	UInventoryBaseItem* A = Stack(UTestItem::StaticClass(), 1, TEXT("A"));
	EXPECT_EQ(A->ItemData.Time, FDateTime(2024, 3, 5, 13, 5, 0)) << "local time of construction";
	EXPECT_EQ(A->ItemData.MaxCount, 10);
	EXPECT_EQ(A->ExtractData().Count, 1);
	TakeLog();
	// Destroying an item doesn't unlist it. The entry stays until the collector runs and turns it
	// into null, so code walking ItemDatas must expect null entries.
	A->DestroyItem();
	EXPECT_EQ(TakeLog(), (Strings{"A:OnItemRemove"}));
	EXPECT_EQ(Inventory->ItemDatas.Num(), 1) << "the owner's list is left as it is";
	CollectGarbage();
	ASSERT_EQ(Inventory->ItemDatas.Num(), 1);
	EXPECT_EQ(Inventory->ItemDatas[0], nullptr);

	// Nothing fails on the empty entry the collector left.
	int32 Residue = -1;
	EXPECT_NE(Inventory->GiveItemByClass(Residue, UTestItem::StaticClass(), 3, true), nullptr);
	EXPECT_EQ(Inventory->ItemDatas.Last()->ItemData.Location, FIntPoint(1, 0)) << "the empty entry still counts";
	Inventory->SortItemXYByCount(Inventory->ItemDatas, false);
	// The save holds one item for two entries, because the empty one is skipped.
	EXPECT_EQ(Inventory->BuildInventorySaveData().ItemSSaveData.Num(), 1);
	int32 Need = 0;
	// Using all three uses up the stack, and the reset then keeps neither that item nor the empty
	// entry.
	EXPECT_TRUE(Inventory->UseItemByClass(Need, UTestItem::StaticClass(), 3));
	Inventory->ResetItemXY();
	EXPECT_TRUE(Inventory->ItemDatas.IsEmpty());
}

class InventorySave : public InventoryTestBase
{
};

// Two saves are compared field by field, the second built from an inventory loaded from the first.
// Fields that loading failed to restore would differ from the values set here.
TEST_F(InventorySave, BuildLoadBuildGivesTheSameSave)
{
	UInventoryBaseItem* A = Stack(UTestItem::StaticClass(), 4, TEXT("A"));
	A->ItemData.Name = FText::FromString(TEXT("Potion"));
	A->ItemData.KeyWords = {TEXT("heal")};
	A->ItemData.Weight = 0.25f;
	A->ItemData.Pages = 3;
	// This cell doesn't come from placement, so it can survive only if the save carries it.
	A->ItemData.Location = FIntPoint(7, 7);
	A->ItemData.ExtraDescription = {FText::FromString(TEXT("Red"))};
	A->ItemData.RelatedItem.Add(UTestSubItem::StaticClass(), TEXT("pair"));
	UInventoryBaseItem* B = Stack(UTestSubItem::StaticClass(), 2, TEXT("B"));
	B->ItemData.Quality = 5;
	B->ItemData.MaxCount = 3;

	const FInventorySaveData First = Inventory->BuildInventorySaveData();
	ASSERT_EQ(First.ItemSSaveData.Num(), 2);
	EXPECT_EQ(First.ItemSSaveData[0].Class.Get(), UTestItem::StaticClass());
	EXPECT_EQ(First.ItemSSaveData[1].Class.Get(), UTestSubItem::StaticClass());
	TakeLog();

	// A 1x1 grid is too small for both items, which shows that loading doesn't run the placement
	// rule.
	UCP_Inventory* Loaded = MakeInventory(FIntPoint(1, 1));
	Loaded->LoadInventorySaveData(First);
	EXPECT_EQ(TakeLog(), (Strings{"Refresh", "Refresh"})) << "one refresh per item";
	EXPECT_EQ(Layout(Loaded), (Strings{"4@7,7", "2@1,0"})) << "cells as saved, whatever the grid";
	EXPECT_EQ(Loaded->ItemDatas[0]->OwnerComponent, Loaded);
	EXPECT_EQ(Loaded->ItemDatas[0]->GetOuter(), Loaded);
	EXPECT_TRUE(Loaded->ItemDatas[0]->ItemData.RelatedItem.IsEmpty()) << "not saved";
	EXPECT_EQ(Loaded->ItemDatas[1]->ItemData.MaxCount, 3);

	const FInventorySaveData Second = Loaded->BuildInventorySaveData();
	EXPECT_TRUE(FInventorySaveData::StaticStruct()->CompareScriptStruct(&First, &Second));
}

// A default entry names UInventoryBaseItem and loads as an item, while one with a null class is
// passed over. Three entries thus give two items and two refreshes.
TEST_F(InventorySave, EntriesThatNameNoItemClassAreSkipped)
{
	FItemSaveSingleData Defaults;
	EXPECT_EQ(Defaults.Name.ToString(), TEXT("物品"));
	EXPECT_EQ(Defaults.Description.ToString(), TEXT("物品"));
	EXPECT_EQ(Defaults.Count, 1);
	EXPECT_EQ(Defaults.MaxCount, 1);
	EXPECT_EQ(Defaults.Class.Get(), UInventoryBaseItem::StaticClass());

	FInventorySaveData Save;
	Save.ItemSSaveData.AddDefaulted();
	Save.ItemSSaveData.AddDefaulted_GetRef().Class = nullptr;
	FItemSaveSingleData& Last = Save.ItemSSaveData.AddDefaulted_GetRef();
	Last.Class = UTestItem::StaticClass();
	Last.Count = 6;
	// This item is gone after the load, so loading replaces the list rather than adding to it.
	Stack(UTestItem::StaticClass(), 1, TEXT("Old"));
	TakeLog();
	Inventory->LoadInventorySaveData(Save);
	// Neither entry sets a location, so both load at (0,0); overlapping cells in a save are taken
	// as they are.
	EXPECT_EQ(Layout(), (Strings{"1@0,0", "6@0,0"}));
	EXPECT_EQ(Inventory->ItemDatas[0]->ItemData.Name.ToString(), TEXT("物品")) << "the defaults survive a load";
	EXPECT_EQ(TakeLog(), (Strings{"Refresh", "Refresh"}));

	Inventory->LoadInventorySaveData(FInventorySaveData());
	EXPECT_TRUE(Inventory->ItemDatas.IsEmpty());
	EXPECT_TRUE(TakeLog().empty()) << "an empty save broadcasts nothing";
}

TEST_F(InventorySave, ScriptItemClassesDescribeTheirItems)
{
	// A script item kind: its construct event is the script's, its defaults name a member.
	UClass* Potion = UE::CoreUObject::CreateScriptClass(UInventoryBaseItem::StaticClass(), TEXT("BP_Potion"));
	ASSERT_NE(Potion, nullptr);
	// Counts runs of the construct event: one for the default object, then one for each stack,
	// making 4 in the end.
	int32 Constructed = 0;
	// The override goes in before the default object is built, otherwise the count after the next
	// step would be 0. The lambda holds Constructed by reference, so the class must not build
	// items after this test returns.
	UE::CoreUObject::OverrideEvent(Potion, FName(TEXT("ROC_OnConstruct")), [&](UObject* Object, UFunction*, void*)
	{
		++Constructed;
		// The construction stamp is already in place when the script hears of it.
		EXPECT_NE(static_cast<UInventoryBaseItem*>(Object)->ItemData.Time, FDateTime(0));
	});
	ASSERT_TRUE(UE::CoreUObject::SetScriptDefault(Potion, FName(TEXT("ItemData")), TEXT("(MaxCount=10,KeyWords=(\"drink\"))")));
	EXPECT_EQ(Constructed, 1) << "the default object is an item too";

	// Two days between the default object's stamp and the new items' stamps make a copied Time
	// visible.
	Clock.Advance(FTimespan::FromDays(2));
	int32 Residue = -1;
	// The class default MaxCount of 10 splits 25 into stacks of 10, 10 and 5.
	UInventoryBaseItem* Given = Inventory->GiveItemByClass(Residue, Potion, 25, false);
	EXPECT_EQ(Constructed, 4);
	EXPECT_EQ(Layout(), (Strings{"10@0,0", "10@1,0", "5@2,0"}));
	ASSERT_NE(Given, nullptr);
	EXPECT_EQ(Given->ItemData.MaxCount, 10);
	EXPECT_EQ(Given->ItemData.KeyWords, TArray<FString>{TEXT("drink")});
	EXPECT_EQ(Given->ItemData.Time, FDateTime(2024, 3, 7, 13, 0, 0)) << "the class default names MaxCount, not Time";
}
