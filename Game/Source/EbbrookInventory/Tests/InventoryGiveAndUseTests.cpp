/*
 * Checks how an inventory gives, merges, removes and uses stacks. Tests build stacks, call one
 * operation and compare three things: the list written as count@column,row, the units left over,
 * and the log of events in the order they were raised. TakeLog also empties the log, so a bare
 * call to it discards the events of the set-up before the step under test. The expected event
 * order is part of what is checked, so reordering notifications in the component breaks these
 * tests.
 */
#include "InventoryTestFixture.h"
#include <limits>

using namespace InventoryTest;

class InventoryGive : public InventoryTestBase
{
protected:
	UInventoryBaseItem* Give(UClass* Class, int32 Count, bool bStack, int32& Residue)
	{
		// Starts from a value no call should return, so an expected 0 proves that the operation
		// wrote it.
		Residue = -1;
		return Inventory->GiveItemByClass(Residue, Class, Count, bStack);
	}
};

TEST_F(InventoryGive, NewStacksFillTheGridUpToTheClassLimit)
{
	int32 Residue = 0;
	// 25 units at 10 per stack make 10, 10 and 5, and the stack holding the last 5 is returned.
	UInventoryBaseItem* Last = Give(UTestItem::StaticClass(), 25, false, Residue);
	EXPECT_EQ(Layout(), (Strings{"10@0,0", "10@1,0", "5@2,0"}));
	EXPECT_EQ(Last, Inventory->ItemDatas[2]);
	EXPECT_EQ(Residue, 0);
	EXPECT_EQ(TakeLog(), (Strings{"Refresh"})) << "new stacks raise no item-changed event";
	EXPECT_EQ(Last->OwnerComponent, Inventory);
	EXPECT_EQ(Last->GetOuter(), Inventory);

	Inventory->ClearInventoryData();
	// 20 divides evenly, so there must be two full stacks and no empty third one.
	UInventoryBaseItem* Second = Give(UTestItem::StaticClass(), 20, false, Residue);
	ASSERT_EQ(Inventory->ItemDatas.Num(), 2);
	EXPECT_EQ(Second, Inventory->ItemDatas.Last());
	EXPECT_EQ(Layout(), (Strings{"10@0,0", "10@1,0"}));
	Inventory->ClearInventoryData();
	Give(UTestUnlimitedItem::StaticClass(), 7, false, Residue);
	EXPECT_EQ(Layout(), (Strings{"7@0,0"}));

	// Empty class, no units.
	EXPECT_EQ(Give(nullptr, 4, true, Residue), nullptr);
	// An unusable class hands the whole count back, while a count below 1 leaves 0, even for -3.
	EXPECT_EQ(Residue, 4);
	EXPECT_EQ(Give(UObject::StaticClass(), 4, true, Residue), nullptr);
	EXPECT_EQ(Residue, 4);
	EXPECT_EQ(Give(UTestItem::StaticClass(), 0, true, Residue), nullptr);
	EXPECT_EQ(Residue, 0);
	EXPECT_EQ(Give(UTestItem::StaticClass(), -3, true, Residue), nullptr);
	EXPECT_EQ(Residue, 0);

	// A kind that cannot make objects finds no place, nor does a save entry of it.
	Inventory->ClearInventoryData();
	TakeLog();
	// The list was emptied just before, so a lack of cells cannot be the reason for the failure.
	EXPECT_EQ(Give(UTestAbstractItem::StaticClass(), 4, true, Residue), nullptr);
	EXPECT_EQ(Residue, 4);
	FInventorySaveData Save;
	Save.ItemSSaveData.AddDefaulted_GetRef().Class = UTestAbstractItem::StaticClass();
	Inventory->LoadInventorySaveData(Save);
	EXPECT_TRUE(Inventory->ItemDatas.IsEmpty());
	// Covers both the failed gift and the load: neither may raise a refresh when the list was
	// empty and stays so.
	EXPECT_TRUE(TakeLog().empty());
}

TEST_F(InventoryGive, StackingFillsExistingStacksFirst)
{
	UInventoryBaseItem* A = Stack(UTestItem::StaticClass(), 8, TEXT("A"));
	TakeLog();
	int32 Residue = -1;
	// The stack has room for exactly 2, so the existing stack is returned as the one that took the
	// last units.
	EXPECT_EQ(Give(UTestItem::StaticClass(), 2, true, Residue), A);
	EXPECT_EQ(Residue, 0);
	EXPECT_EQ(Layout(), (Strings{"10@0,0"}));
	EXPECT_EQ(TakeLog(), (Strings{"A:ROC_OnItemDataChanged", "A:OnItemDataChanged"})) << "no refresh";

	// Writing the data directly raises no event, so the log holds only what the next gift does: 2
	// units to A, then 3 in a new stack.
	A->ItemData.Count = 8;
	UInventoryBaseItem* New = Give(UTestItem::StaticClass(), 5, true, Residue);
	EXPECT_EQ(Layout(), (Strings{"10@0,0", "3@1,0"}));
	EXPECT_EQ(New, Inventory->ItemDatas[1]);
	EXPECT_EQ(TakeLog(), (Strings{"A:ROC_OnItemDataChanged", "A:OnItemDataChanged", "Refresh"}));

	// Over its limit: cut to it, the excess joins the gift.
	Inventory->ClearInventoryData();
	UInventoryBaseItem* Over = Stack(UTestItem::StaticClass(), 12, TEXT("Over"));
	// The cut from 12 to 10 frees 2 units, which with the 1 given make the new stack of 3.
	Give(UTestItem::StaticClass(), 1, true, Residue);
	EXPECT_EQ(Layout(), (Strings{"10@0,0", "3@1,0"}));
	EXPECT_EQ(Over->ItemData.Count, 10);

	// A stack without a limit takes everything.
	Inventory->ClearInventoryData();
	UInventoryBaseItem* Bag = Stack(UTestItem::StaticClass(), 40, TEXT("Bag"));
	// The limit that counts is the stack's own, not its class default: this stack alone is
	// unlimited, so 40 and 1000 add up on it.
	Bag->ItemData.MaxCount = 0;
	EXPECT_EQ(Give(UTestItem::StaticClass(), 1000, true, Residue), Bag);
	EXPECT_EQ(Bag->ItemData.Count, 1040);
}

TEST_F(InventoryGive, StackingAcceptsSubclassesButNotParents)
{
	UInventoryBaseItem* Parent = Stack(UTestItem::StaticClass(), 1, TEXT("Parent"));
	UInventoryBaseItem* Child = Stack(UTestSubItem::StaticClass(), 1, TEXT("Child"));
	int32 Residue = -1;
	// Parent comes first in the list and has room, yet a gift of the subclass must pass over it.
	EXPECT_EQ(Inventory->GiveItemByClass(Residue, UTestSubItem::StaticClass(), 4, true), Child);
	EXPECT_EQ(Parent->ItemData.Count, 1);
	EXPECT_EQ(Child->ItemData.Count, 5);
	// Both stacks would qualify now; the first in the list gets the units.
	EXPECT_EQ(Inventory->GiveItemByClass(Residue, UTestItem::StaticClass(), 4, true), Parent);
	EXPECT_EQ(Parent->ItemData.Count, 5);
}

TEST_F(InventoryGive, AFullGridKeepsWhatDoesNotFit)
{
	// Two cells in all, and both are taken by full stacks.
	Inventory->InventorySize = FIntPoint(2, 1);
	Stack(UTestItem::StaticClass(), 10, TEXT("A"));
	Stack(UTestItem::StaticClass(), 10, TEXT("B"));
	TakeLog();
	int32 Residue = -1;
	EXPECT_EQ(Give(UTestItem::StaticClass(), 5, true, Residue), nullptr);
	EXPECT_EQ(Residue, 5);
	EXPECT_EQ(Layout(), (Strings{"10@0,0", "10@1,0"}));
	EXPECT_TRUE(TakeLog().empty());

	// Takes B off the list without destroying it. Cells are numbered from the item count, so this
	// frees cell 1,0.
	Inventory->ItemDatas.Pop();
	// Stacks of 2 for 5 units: one finds a cell and 3 units remain. The result is none although a
	// stack was made, because the last units found no place; the refresh is still raised.
	EXPECT_EQ(Give(UTestPairItem::StaticClass(), 5, false, Residue), nullptr);
	EXPECT_EQ(Residue, 3);
	EXPECT_EQ(Layout(), (Strings{"10@0,0", "2@1,0"}));
	EXPECT_EQ(TakeLog(), (Strings{"Refresh"}));

	// A remainder that finds no cell.
	Inventory->ItemDatas.Pop();
	EXPECT_EQ(Give(UTestItem::StaticClass(), 13, false, Residue), nullptr);
	EXPECT_EQ(Residue, 3);
	EXPECT_EQ(Layout(), (Strings{"10@0,0", "10@1,0"}));
}

TEST_F(InventoryGive, BatchAddsUpPerClassInFirstSeenOrder)
{
	UClass* A = UTestItem::StaticClass();
	UClass* B = UTestPairItem::StaticClass();
	// Class A adds up to 2 + 3 = 5 in a single stack. The 0 for B gives nothing and does not make
	// the batch fail.
	EXPECT_TRUE(Inventory->GiveItemByClassBatch({A, B, A}, {2, 0, 3}, 0));
	EXPECT_EQ(Layout(), (Strings{"5@0,0"}));

	Inventory->ClearInventoryData();
	// With Count at 1 or more the empty AllCount is not an error. B was seen first, so its 6 units
	// fill three stacks of 2 before A gets its 3.
	EXPECT_TRUE(Inventory->GiveItemByClassBatch({B, A, B}, {}, 3));
	EXPECT_EQ(Layout(), (Strings{"2@0,0", "2@1,0", "2@2,0", "3@3,0"})) << "3 per occurrence: 6 of the pair class first";

	Engine->ClearOnScreenDebugMessages();
	Inventory->ClearInventoryData();
	EXPECT_FALSE(Inventory->GiveItemByClassBatch({A, B}, {1}, 0));
	EXPECT_TRUE(Inventory->ItemDatas.IsEmpty());
	ASSERT_EQ(Engine->GetOnScreenDebugMessages().Num(), 1);
	const FOnScreenDebugMessage& Message = Engine->GetOnScreenDebugMessages()[0];
	EXPECT_EQ(Message.Message, TEXT("给予物品数量错误"));
	// The key is unsigned, so -1 is compared as the largest 64-bit value.
	EXPECT_EQ(Message.Key, static_cast<uint64>(-1));
	EXPECT_EQ(Message.TimeToDisplay, 5.f);
	EXPECT_EQ(Message.DisplayColor, FColor::Red);

	Engine->ClearOnScreenDebugMessages();
	// The lengths agree here, so the failure comes from the entries themselves.
	EXPECT_FALSE(Inventory->GiveItemByClassBatch({nullptr, UObject::StaticClass()}, {1, 1}, 0));
	EXPECT_FALSE(Inventory->GiveItemByClassBatch({A}, {0}, 0));
	EXPECT_TRUE(Engine->GetOnScreenDebugMessages().IsEmpty()) << "only unequal lengths without a count show the message";
}

TEST_F(InventoryGive, MergeGathersAClassAndLaysOutAgain)
{
	UInventoryBaseItem* A = Stack(UTestItem::StaticClass(), 3, TEXT("A"));
	Stack(UTestItem::StaticClass(), 4, TEXT("B"));
	Stack(UTestItem::StaticClass(), 5, TEXT("C"));
	TakeLog();
	Inventory->MergeItemSBYClass(UTestItem::StaticClass());
	// 3 + 4 + 5 = 12 units, laid out as 10 and 2.
	EXPECT_EQ(Layout(), (Strings{"10@0,0", "2@1,0"}));
	const Strings Log = TakeLog();
	// The old stacks are destroyed rather than topped up, so pointers to them must not be kept
	// across a merge.
	EXPECT_EQ(Log.front(), "A:OnItemRemove");
	// Finding the text at position 0 means the entry starts with it; the new layout is reported
	// last.
	EXPECT_EQ(Log.back().rfind("Sort ", 0), 0u) << Log.back();
	EXPECT_FALSE(IsValid(A));

	// The gathered units top up stacks of subclasses first; the list is laid out again.
	Inventory->ClearInventoryData();
	UInventoryBaseItem* Pair = Stack(UTestPairItem::StaticClass(), 1, TEXT("Pair"));
	Stack(UTestItem::StaticClass(), 6, TEXT("D"));
	Stack(UTestItem::StaticClass(), 6, TEXT("E"));
	Pair->ItemData.Location = FIntPoint(3, 1);
	Inventory->MergeItemSBYClass(UTestItem::StaticClass());
	// D and E gather 12 units. Pair takes 1 to reach its limit of 2, and the other 11 become 10
	// and 1. Pair also moves from 3,1 to 0,0.
	EXPECT_EQ(Layout(), (Strings{"2@0,0", "10@1,0", "1@2,0"}));
}

TEST_F(InventoryGive, MergingAndGivingLoseNoUnitAtTheLimits)
{
	constexpr int32 Max = std::numeric_limits<int32>::max();
	// Stacks above their limit (an old save) gather more than the freed cells take: the rest
	// stays on the last stack.
	UCP_Inventory* Small = MakeInventory(FIntPoint(2, 1));
	Stack(UTestItem::StaticClass(), 15, TEXT("Over1"), Small);
	Stack(UTestItem::StaticClass(), 15, TEXT("Over2"), Small);
	Small->MergeItemSBYClass(UTestItem::StaticClass());
	// 30 units meet two cells of 10. The last stack keeps 20, above its limit, so that no unit is
	// lost.
	EXPECT_EQ(Layout(Small), (Strings{"10@0,0", "20@1,0"}));

	// A sum beyond what one count holds is given in pieces.
	Stack(UTestUnlimitedItem::StaticClass(), Max - 5, TEXT("Big"));
	Stack(UTestUnlimitedItem::StaticClass(), 10, TEXT("Small"));
	// The sum is the largest int32 plus 5, so it has to be added up in a wider type and handed out
	// in two parts.
	Inventory->MergeItemSBYClass(UTestUnlimitedItem::StaticClass());
	EXPECT_EQ(Layout(), (Strings{"2147483647@0,0", "5@1,0"}));

	// Topping up a stack without a limit stops at the largest count and starts a new stack.
	Inventory->ClearInventoryData();
	Stack(UTestUnlimitedItem::StaticClass(), Max - 1, TEXT("Nearly"));
	int32 Residue = -1;
	// Only 1 unit fits below the largest count; the other 4 open a new stack.
	UInventoryBaseItem* Last = Inventory->GiveItemByClass(Residue, UTestUnlimitedItem::StaticClass(), 5, true);
	EXPECT_EQ(Residue, 0);
	ASSERT_NE(Last, nullptr);
	EXPECT_EQ(Layout(), (Strings{"2147483647@0,0", "4@1,0"}));

	// A batch whose total for one class is beyond one count gives all of it.
	Inventory->ClearInventoryData();
	EXPECT_TRUE(Inventory->GiveItemByClassBatch({UTestUnlimitedItem::StaticClass(), UTestUnlimitedItem::StaticClass()}, {Max, 3}, 0));
	EXPECT_EQ(Layout(), (Strings{"2147483647@0,0", "3@1,0"}));
}

TEST_F(InventoryGive, RemovingTakesTheExactClassOrTheItem)
{
	UInventoryBaseItem* A = Stack(UTestItem::StaticClass(), 1, TEXT("A"));
	UInventoryBaseItem* Sub = Stack(UTestSubItem::StaticClass(), 1, TEXT("Sub"));
	UInventoryBaseItem* B = Stack(UTestItem::StaticClass(), 1, TEXT("B"));
	TakeLog();
	Inventory->RemoveItemByClass(UTestItem::StaticClass());
	EXPECT_EQ(Inventory->ItemDatas, TArray<UInventoryBaseItem*>{Sub});
	EXPECT_EQ(Sub->ItemData.Location, FIntPoint(1, 0)) << "the rest keep their cells";
	// The items are told one by one, then a single refresh follows for the whole removal.
	EXPECT_EQ(TakeLog(), (Strings{"A:OnItemRemove", "B:OnItemRemove", "Refresh"}));
	EXPECT_FALSE(IsValid(A));
	EXPECT_FALSE(IsValid(B));

	Inventory->RemoveItemByClass(UTestPairItem::StaticClass());
	EXPECT_EQ(TakeLog(), (Strings{"Refresh"})) << "a refresh even when nothing was removed";
	Inventory->RemoveItemByClass(nullptr);
	EXPECT_TRUE(TakeLog().empty());

	UInventoryBaseItem* Stray = Watch(NewObject<UTestItem>(Inventory), TEXT("Stray"));
	Inventory->RemoveItemByItem(Stray);
	EXPECT_EQ(TakeLog(), (Strings{"Stray:OnItemRemove", "Refresh"})) << "an item not in the list is still destroyed";
	EXPECT_FALSE(IsValid(Stray));
	// Lists Sub a second time, so the removal has two entries to clear.
	Inventory->ItemDatas.Add(Sub);
	Inventory->RemoveItemByItem(Sub);
	EXPECT_TRUE(Inventory->ItemDatas.IsEmpty()) << "every occurrence";
	// Nothing is expected afterwards; the call only has to return.
	Inventory->RemoveItemByItem(nullptr);
}

class InventoryUse : public InventoryTestBase
{
};

TEST_F(InventoryUse, UsingOneStack)
{
	UInventoryBaseItem* A = Stack(UTestItem::StaticClass(), 5, TEXT("A"));
	TakeLog();
	int32 Need = -1;
	EXPECT_TRUE(Inventory->UseItem(Need, A, 3, false));
	EXPECT_EQ(Need, 0);
	EXPECT_EQ(A->ItemData.Count, 2);
	// A partial use reports changed data only, with neither a use event nor a refresh.
	EXPECT_EQ(TakeLog(), (Strings{"A:ROC_OnItemDataChanged", "A:OnItemDataChanged"}));

	// The stack holds 2 of the 8 units wanted, so 6 are reported missing and nothing is taken.
	EXPECT_FALSE(Inventory->UseItem(Need, A, 8, false));
	EXPECT_EQ(Need, 6);
	EXPECT_EQ(A->ItemData.Count, 2);
	EXPECT_TRUE(TakeLog().empty());

	EXPECT_TRUE(Inventory->UseItem(Need, A, -4, false)) << "a negative count adds units";
	EXPECT_EQ(A->ItemData.Count, 6);
	TakeLog();

	EXPECT_TRUE(Inventory->UseItem(Need, A, 6, false));
	// Using the last unit raises the use event first, while the item still exists, then its
	// removal and the refresh.
	EXPECT_EQ(TakeLog(), (Strings{"A:ROC_OnItemUse", "A:OnItemRemove", "Refresh"}));
	EXPECT_TRUE(Inventory->ItemDatas.IsEmpty());
	EXPECT_FALSE(IsValid(A));

	EXPECT_FALSE(Inventory->UseItem(Need, nullptr, 3, true));
	// With no item the call fails, yet the need reads 0 and not the 3 asked for.
	EXPECT_EQ(Need, 0);
}

TEST_F(InventoryUse, UsingOtherStacksOfTheExactClass)
{
	UInventoryBaseItem* A = Stack(UTestItem::StaticClass(), 5, TEXT("A"));
	UInventoryBaseItem* Sub = Stack(UTestSubItem::StaticClass(), 9, TEXT("Sub"));
	UInventoryBaseItem* B = Stack(UTestItem::StaticClass(), 2, TEXT("B"));
	UInventoryBaseItem* C = Stack(UTestItem::StaticClass(), 4, TEXT("C"));
	TakeLog();
	int32 Need = -1;
	// A gives 5 and B gives 2, which leaves 1 for C. Sub could have covered the rest alone, so its
	// untouched 9 shows that it is passed over.
	EXPECT_TRUE(Inventory->UseItem(Need, A, 8, true));
	EXPECT_EQ(Need, 0);
	// The partly used stack reports first, then the other used-up stacks, and the item passed in
	// goes last.
	EXPECT_EQ(TakeLog(), (Strings{"C:ROC_OnItemDataChanged", "C:OnItemDataChanged", "B:ROC_OnItemUse", "B:OnItemRemove", "A:ROC_OnItemUse",
		"A:OnItemRemove", "Refresh"}));
	EXPECT_EQ(Inventory->ItemDatas, (TArray<UInventoryBaseItem*>{Sub, C}));
	EXPECT_EQ(C->ItemData.Count, 3);
	EXPECT_EQ(Sub->ItemData.Count, 9) << "stacks of subclasses do not count";
	EXPECT_FALSE(IsValid(A));
	EXPECT_FALSE(IsValid(B));
}

TEST_F(InventoryUse, AUseThatFallsShortLeavesEverythingAsItWas)
{
	UInventoryBaseItem* Sub = Stack(UTestSubItem::StaticClass(), 9, TEXT("Sub"));
	UInventoryBaseItem* A = Stack(UTestItem::StaticClass(), 5, TEXT("A"));
	UInventoryBaseItem* B = Stack(UTestItem::StaticClass(), 2, TEXT("B"));
	// A keyword of its own shows that undoing the use removes only the marker and not the rest of
	// the list.
	B->ItemData.KeyWords = {TEXT("gem")};
	TakeLog();
	int32 Need = -1;
	EXPECT_FALSE(Inventory->UseItem(Need, A, 8, true));
	// 8 wanted, less 5 from A and 2 from B, leaves 1 missing.
	EXPECT_EQ(Need, 1);
	EXPECT_EQ(Inventory->ItemDatas, (TArray<UInventoryBaseItem*>{Sub, A, B})) << "A back at its place";
	EXPECT_EQ(B->ItemData.Count, 2);
	EXPECT_EQ(B->ItemData.KeyWords, TArray<FString>{TEXT("gem")}) << "no marker left";
	EXPECT_TRUE(TakeLog().empty());

	// No other stack of the exact class at all.
	EXPECT_FALSE(Inventory->UseItem(Need, Sub, 12, true));
	EXPECT_EQ(Need, 3);
	EXPECT_EQ(Inventory->ItemDatas, (TArray<UInventoryBaseItem*>{Sub, A, B}));

	// An item that was never listed is not added back.
	UInventoryBaseItem* Loose = NewObject<UTestItem>(Inventory);
	Loose->ItemData.Count = 1;
	EXPECT_FALSE(Inventory->UseItem(Need, Loose, 30, true));
	// Loose gives 1 and the listed stacks of its class 5 and 2, so 30 - 8 = 22 are missing.
	EXPECT_EQ(Need, 22);
	EXPECT_EQ(Inventory->ItemDatas, (TArray<UInventoryBaseItem*>{Sub, A, B}));
}

TEST_F(InventoryUse, UsingByClassWalksEveryStack)
{
	UInventoryBaseItem* A = Stack(UTestItem::StaticClass(), 10, TEXT("A"));
	UInventoryBaseItem* B = Stack(UTestItem::StaticClass(), 10, TEXT("B"));
	UInventoryBaseItem* C = Stack(UTestItem::StaticClass(), 5, TEXT("C"));
	TakeLog();
	int32 Need = -1;
	EXPECT_TRUE(Inventory->UseItemByClass(Need, UTestItem::StaticClass(), 13));
	EXPECT_EQ(Need, 0);
	// A is used up and B gives the remaining 3, so C is not reached. Unlike UseItem with other
	// stacks, the partly used stack gets the use event here as well.
	EXPECT_EQ(TakeLog(), (Strings{"B:ROC_OnItemUse", "B:ROC_OnItemDataChanged", "B:OnItemDataChanged", "A:ROC_OnItemUse", "A:OnItemRemove", "Refresh"}));
	EXPECT_EQ(Inventory->ItemDatas, (TArray<UInventoryBaseItem*>{B, C}));
	EXPECT_EQ(B->ItemData.Count, 7);
	EXPECT_FALSE(IsValid(A));

	EXPECT_FALSE(Inventory->UseItemByClass(Need, UTestItem::StaticClass(), 13));
	// The 7 in B and 5 in C make 12, one short of 13, and both must stay whole.
	EXPECT_EQ(Need, 1);
	EXPECT_EQ(Layout(), (Strings{"7@1,0", "5@2,0"}));
	for (const UInventoryBaseItem* Item : Inventory->ItemDatas) EXPECT_TRUE(Item->ItemData.KeyWords.IsEmpty());

	EXPECT_FALSE(Inventory->UseItemByClass(Need, UTestPairItem::StaticClass(), 4));
	EXPECT_EQ(Need, 4);
	EXPECT_FALSE(Inventory->UseItemByClass(Need, nullptr, 4));
	EXPECT_EQ(Need, 4);
}

TEST_F(InventoryUse, MarkedItemsOfAnyClassDieAtTheNextWalkingUse)
{
	UInventoryBaseItem* Gem = Stack(UTestPairItem::StaticClass(), 1, TEXT("Gem"));
	// Both keywords contain the destroy marker in another letter case, one inside a longer word,
	// so the keyword filter lists Gem twice.
	Gem->ItemData.KeyWords = {TEXT("old-destroyanddelete"), TEXT("DESTROYANDDELETE")};
	UInventoryBaseItem* A = Stack(UTestItem::StaticClass(), 4, TEXT("A"));
	TakeLog();
	int32 Need = -1;
	EXPECT_TRUE(Inventory->UseItemByClass(Need, UTestItem::StaticClass(), 0)) << "a use of nothing still destroys the marked";
	// The use and remove events come twice for the one item, so handlers of them must bear a
	// repeat within one call.
	EXPECT_EQ(TakeLog(), (Strings{"Gem:ROC_OnItemUse", "Gem:OnItemRemove", "Gem:ROC_OnItemUse", "Gem:OnItemRemove", "Refresh"}))
		<< "once per listing";
	EXPECT_EQ(Inventory->ItemDatas, TArray<UInventoryBaseItem*>{A});
	EXPECT_EQ(A->ItemData.Count, 4);

	// A stack of 0 used for 0 is used up.
	UInventoryBaseItem* Empty = Stack(UTestItem::StaticClass(), 0, TEXT("Empty"));
	EXPECT_TRUE(Inventory->UseItem(Need, Empty, 0, false));
	EXPECT_FALSE(IsValid(Empty));
}
