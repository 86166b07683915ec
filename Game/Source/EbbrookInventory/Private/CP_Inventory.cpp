/*
 * Keeps an inventory as a flat list of item objects, ItemDatas, and derives each new item's grid
 * cell from its index in that list. Giving fills existing stacks first and then opens new ones
 * while the grid has room; using walks the stacks of one class, marks those used up with a keyword
 * and destroys them only once the whole need is met. Sorting rewrites the items' cells but leaves
 * the list order alone. Amounts are computed in 64 bits and brought back to the 32-bit count at
 * the end, and whatever could not be given or used is reported through a residue.
 */
#include "CP_Inventory.h"

#include "Engine/Engine.h"
#include "InventoryFUClibrary.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Null fails the test; the base item class and everything derived from it pass.
bool IsItemClass(const UClass* Class) { return Class && Class->IsChildOf(UInventoryBaseItem::StaticClass()); }

// Held as int64 so that sums and differences with it are computed in 64 bits and cannot wrap.
constexpr int64 MaxStackCount = std::numeric_limits<int32>::max();

// Saturates at the int32 bounds where a plain cast would wrap to a wrong sign.
int32 ClampToInt32(int64 Value)
{
	return static_cast<int32>(std::clamp<int64>(Value, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
}
}

UCP_Inventory::UCP_Inventory() { PrimaryComponentTick.bCanEverTick = false; }

// Placement and simple operations ----------------------------------------------------------------

bool UCP_Inventory::PlaceItemAt(int32 N, FIntPoint& OutCell, int32& OutPage) const
{
	// Maps a running index to a cell, filling rows from left to right. With a 4 x 3 grid, index 6
	// gives cell (2, 1). Index 13 gives row 3, which does not fit without pages; with pages it
	// fits and is on page 13 / 12 = 1, the row still being counted from the first page.
	const int32 W = InventorySize.X;
	const int32 H = InventorySize.Y;
	// Without a width there is nothing to divide by, so the items form one endless row.
	if (W < 1)
	{
		OutCell = FIntPoint(N, 0);
		OutPage = 0;
		return true;
	}
	const int32 Row = N / W;
	OutCell = FIntPoint(N % W, Row);
	OutPage = IsEnablePage && H >= 1 ? static_cast<int32>(static_cast<int64>(N) / (static_cast<int64>(W) * H)) : 0;
	// A height below 1 means no lower bound, and paging lifts the bound as well.
	return IsEnablePage || H < 1 || Row < H;
}

bool UCP_Inventory::CanPutItem(FIntPoint& LocationOut, int32& PageOut)
{
	FIntPoint Cell;
	const bool bFits = PlaceItemAt(ItemDatas.Num(), Cell, PageOut);
	// The caller's location is written only when the item fits, whereas the page is written either
	// way.
	if (bFits) LocationOut = Cell;
	return bFits;
}

TArray<UInventoryBaseItem*> UCP_Inventory::GetItemDatas() { return ItemDatas; }

void UCP_Inventory::ClearInventoryData() { ItemDatas.Empty(); }

void UCP_Inventory::RefreshInventoryDataByFuc() { OnInventoryDataRefresh.Broadcast(); }

void UCP_Inventory::ResetItemXY()
{
	// A copy is needed because LayOut empties ItemDatas before it reads the order it was given.
	const TArray<UInventoryBaseItem*> Previous = ItemDatas;
	LayOut(Previous);
	OnInventoryDataSort.Broadcast(ItemDatas);
}

// Rebuilds ItemDatas from the given order and assigns cells on the way. The list's own length is
// the placement index, so null entries leave no gap in the grid. Once an item does not fit the
// length stops growing, and the items after it are left out too. Order must not refer to ItemDatas
// itself.
void UCP_Inventory::LayOut(const TArray<UInventoryBaseItem*>& Order)
{
	ItemDatas.Reset();
	for (UInventoryBaseItem* Item : Order)
	{
		if (!Item) continue;
		FIntPoint Cell;
		int32 Page = 0;
		if (!PlaceItemAt(ItemDatas.Num(), Cell, Page)) continue;
		Item->ItemData.Location = Cell;
		ItemDatas.Add(Item);
	}
}

void UCP_Inventory::SetItemValue(UInventoryBaseItem* InItem, EItemSaveSingleEnum Param, const FWildcardValue& Variable)
{
	if (!InItem) return;
	FItemInformation& Data = InItem->ItemData;
	// The field's type selects the type asked of the variant. When the variant yields no such
	// value the field keeps its old one, yet the item is still told of a change below.
	auto Write = [&Variable]<typename T>(T& Field)
	{
		if (const T* Value = Variable.GetIf<T>()) Field = *Value;
	};
	switch (Param)
	{
	case EItemSaveSingleEnum::Name: Write(Data.Name); break;
	case EItemSaveSingleEnum::Description: Write(Data.Description); break;
	case EItemSaveSingleEnum::Count: Write(Data.Count); break;
	case EItemSaveSingleEnum::MaxCount: Write(Data.MaxCount); break;
	case EItemSaveSingleEnum::KeyWords: Write(Data.KeyWords); break;
	case EItemSaveSingleEnum::Location: Write(Data.Location); break;
	case EItemSaveSingleEnum::Quality: Write(Data.Quality); break;
	case EItemSaveSingleEnum::Weight: Write(Data.Weight); break;
	case EItemSaveSingleEnum::Price: Write(Data.Price); break;
	case EItemSaveSingleEnum::Durability: Write(Data.Durability); break;
	case EItemSaveSingleEnum::Level: Write(Data.Level); break;
	case EItemSaveSingleEnum::Priority: Write(Data.Priority); break;
	case EItemSaveSingleEnum::Pages: Write(Data.Pages); break;
	case EItemSaveSingleEnum::ExtraAttributes: Write(Data.ExtraAttributes); break;
	case EItemSaveSingleEnum::ExtraDescription: Write(Data.ExtraDescription); break;
	default: break;
	}
	InItem->ChangeItemData();
}

// Copies the fields one by one, as LoadInventorySaveData does in the other direction; a new item
// field has to be added to both or it is lost on the way.
FInventorySaveData UCP_Inventory::BuildInventorySaveData()
{
	FInventorySaveData Save;
	for (UInventoryBaseItem* Item : ItemDatas)
	{
		if (!Item) continue;
		const FItemInformation& D = Item->ItemData;
		FItemSaveSingleData& E = Save.ItemSSaveData.AddDefaulted_GetRef();
		E.Class = Item->GetClass();
		E.Name = D.Name;
		E.Description = D.Description;
		E.Count = D.Count;
		E.MaxCount = D.MaxCount;
		E.KeyWords = D.KeyWords;
		E.Location = D.Location;
		E.Quality = D.Quality;
		E.Weight = D.Weight;
		E.Price = D.Price;
		E.Durability = D.Durability;
		E.Level = D.Level;
		E.Priority = D.Priority;
		E.Pages = D.Pages;
		E.ExtraAttributes = D.ExtraAttributes;
		E.ExtraDescription = D.ExtraDescription;
	}
	return Save;
}

void UCP_Inventory::LoadInventorySaveData(FInventorySaveData InSaveData)
{
	// The saved items replace the current ones, which are dropped from the list without their
	// removal event.
	ItemDatas.Empty();
	for (const FItemSaveSingleData& E : InSaveData.ItemSSaveData)
	{
		// An entry that names no item class cannot become an item; the rest still loads.
		UClass* Class = E.Class;
		if (!IsItemClass(Class) || Class->HasAnyClassFlags(CLASS_Abstract)) continue;
		UInventoryBaseItem* Item = NewObject<UInventoryBaseItem>(this, Class);
		if (!Item) continue;
		FItemInformation& D = Item->ItemData;
		D.Name = E.Name;
		D.Description = E.Description;
		D.Count = E.Count;
		D.MaxCount = E.MaxCount;
		D.KeyWords = E.KeyWords;
		// The cell comes from the save as it is, without being recomputed from the index.
		D.Location = E.Location;
		D.Quality = E.Quality;
		D.Weight = E.Weight;
		D.Price = E.Price;
		D.Durability = E.Durability;
		D.Level = E.Level;
		D.Priority = E.Priority;
		D.Pages = E.Pages;
		D.ExtraAttributes = E.ExtraAttributes;
		D.ExtraDescription = E.ExtraDescription;
		Item->OwnerComponent = this;
		ItemDatas.Add(Item);
		OnInventoryDataRefresh.Broadcast();
	}
}

// Giving, merging and removing -------------------------------------------------------------------

UInventoryBaseItem* UCP_Inventory::AddNewStack(UClass* InClass, int32 Count)
{
	// Appends one stack at the next index. Whether the cell lies inside the grid is not checked
	// here: GiveItemByClass asks first, while MergeItemSBYClass relies on getting a stack
	// regardless.
	FIntPoint Cell;
	int32 Page = 0;
	PlaceItemAt(ItemDatas.Num(), Cell, Page);
	UInventoryBaseItem* Item = NewObject<UInventoryBaseItem>(this, InClass);
	if (!Item) return nullptr;
	Item->ItemData.Location = Cell;
	Item->ItemData.Pages = Page;
	Item->OwnerComponent = this;
	Item->ItemData.Count = Count;
	ItemDatas.Add(Item);
	return Item;
}

// Returns the stack that took the last of the gift, or null when something was left over or
// nothing was given. Residue is what found no place. A null result does not mean that nothing
// changed, since stacks filled or made before the grid ran out are kept.
UInventoryBaseItem* UCP_Inventory::GiveItemByClass(int32& Residue, TSubclassOf<UInventoryBaseItem> InClass, int32 Count, bool UseStack)
{
	UClass* Class = InClass;
	if (!IsItemClass(Class))
	{
		Residue = Count;
		return nullptr;
	}
	if (Count < 1)
	{
		Residue = 0;
		return nullptr;
	}
	// Wide enough that a stack far above its limit cannot overflow what it hands back.
	int64 Remaining = Count;
	if (UseStack)
	{
		for (int32 Index = 0; Index < ItemDatas.Num(); ++Index)
		{
			UInventoryBaseItem* Item = ItemDatas[Index];
			// Stacks of derived classes are topped up too, unlike in merging, removing and using,
			// which match the exact class.
			if (!Item || !Item->GetClass()->IsChildOf(Class)) continue;
			FItemInformation& D = Item->ItemData;
			// A stack without a limit still ends where its count can go.
			const int64 StackLimit = D.MaxCount < 1 ? MaxStackCount : D.MaxCount;
			// With a limit of 10, a stack of 7 takes a gift of 3 whole and the search ends here. A
			// gift of 5 goes on to the next branch, which fills the stack to 10 and carries 2
			// further.
			if (D.Count + Remaining <= StackLimit)
			{
				D.Count = static_cast<int32>(D.Count + Remaining);
				Item->ChangeItemData();
				Residue = 0;
				return Item;
			}
			if (D.Count < StackLimit)
			{
				Remaining -= StackLimit - D.Count;
				D.Count = static_cast<int32>(StackLimit);
				Item->ChangeItemData();
			}
			else if (D.Count > StackLimit)
			{
				// A stack above its limit is cut down to it and its excess joins the gift, as far
				// as the residue can still report it.
				const int64 Excess = FMath::Min<int64>(D.Count - StackLimit, MaxStackCount - Remaining);
				// For example, a stack of 12 with a limit of 10 and a gift of 5 ends at 10, with 7
				// left to place.
				if (Excess > 0)
				{
					Remaining += Excess;
					D.Count = static_cast<int32>(D.Count - Excess);
					Item->ChangeItemData();
				}
			}
		}
	}

	// A class that cannot make objects (an abstract one) has no stacks to give, as a full grid.
	const UInventoryBaseItem* Defaults = Class->GetDefaultObject<UInventoryBaseItem>();
	// New stacks take their limit from the class defaults, since no instance exists yet; a limit
	// below 1 means as many as a count can hold.
	const int64 Limit = Defaults && Defaults->ItemData.MaxCount >= 1 ? Defaults->ItemData.MaxCount : MaxStackCount;
	FIntPoint Cell;
	int32 Page = 0;
	// Asks again each time, because every stack added moves the next free index.
	auto NextFits = [&] { return PlaceItemAt(ItemDatas.Num(), Cell, Page); };
	if (!Defaults || Class->HasAnyClassFlags(CLASS_Abstract) || !NextFits())
	{
		Residue = ClampToInt32(Remaining);
		return nullptr;
	}
	if (Remaining <= Limit)
	{
		UInventoryBaseItem* Stack = AddNewStack(Class, ClampToInt32(Remaining));
		OnInventoryDataRefresh.Broadcast();
		Residue = Stack ? 0 : ClampToInt32(Remaining);
		return Stack;
	}
	// A remainder of 25 with a limit of 10 makes two full stacks here and one of 5 below.
	const int64 FullStacks = Remaining / Limit;
	for (int64 Made = 0; Made < FullStacks; ++Made)
	{
		if (!NextFits() || !AddNewStack(Class, static_cast<int32>(Limit)))
		{
			OnInventoryDataRefresh.Broadcast();
			// Only the stacks really made are subtracted: if the second of those two found no
			// room, 25 - 10 * 1 = 15 is handed back.
			Residue = ClampToInt32(Remaining - Limit * Made);
			return nullptr;
		}
	}
	const int64 Rest = Remaining % Limit;
	if (Rest == 0)
	{
		OnInventoryDataRefresh.Broadcast();
		Residue = 0;
		return ItemDatas.Last();
	}
	UInventoryBaseItem* Last = NextFits() ? AddNewStack(Class, static_cast<int32>(Rest)) : nullptr;
	OnInventoryDataRefresh.Broadcast();
	Residue = Last ? 0 : static_cast<int32>(Rest);
	return Last;
}

// A Count of 1 or more applies to every class and AllCount is then not read; otherwise the two
// arrays must have equal length, as they are read in step. True means that at least one valid
// amount was handed on, not that all of it found room.
bool UCP_Inventory::GiveItemByClassBatch(TArray<TSubclassOf<UInventoryBaseItem>> InClass, TArray<int32> AllCount, int32 Count)
{
	if (Count < 1 && AllCount.Num() != InClass.Num())
	{
		// The engine's on-screen message, not a log line of the inventory's own.
		if (GEngine) GEngine->AddOnScreenDebugMessage(static_cast<uint64>(-1), 5.f, FColor::Red, FString(TEXT("给予物品数量错误")));
		return false;
	}
	// A class listed several times is summed first and given as one gift.
	TMap<UClass*, int64> Totals;
	for (int32 Index = 0; Index < InClass.Num(); ++Index)
	{
		UClass* Class = InClass[Index];
		if (!IsItemClass(Class)) continue;
		const int64 Amount = Count >= 1 ? Count : AllCount[Index];
		if (Amount < 1) continue;
		Totals.FindOrAdd(Class) += Amount;
	}
	if (Totals.IsEmpty()) return false;
	for (const auto& Pair : Totals)
	{
		// Given in pieces a count can carry, so a total beyond it is not cut off; a piece that
		// finds the grid full ends that class's gift.
		int64 Left = Pair.Value;
		while (Left > 0)
		{
			const int32 Piece = ClampToInt32(Left);
			int32 Dropped = 0;
			GiveItemByClass(Dropped, Pair.Key, Piece, true);
			Left -= Piece;
			if (Dropped > 0) break;
		}
	}
	return true;
}

// Pools the counts of the exact class, destroys its stacks and gives the sum back, so that stacks
// of 7 and 6 with a limit of 10 become 10 and 3. The sum has to be taken before the removal, which
// destroys the items it is read from.
void UCP_Inventory::MergeItemSBYClass(TSubclassOf<UInventoryBaseItem> Class)
{
	int64 Sum = 0;
	for (UInventoryBaseItem* Item : ItemDatas)
		if (Item && Item->GetClass() == Class.Get()) Sum += Item->ItemData.Count;
	RemoveItemByClass(Class);
	// Given in pieces a count can carry, so a sum beyond it is not cut off.
	int64 Left = Sum;
	while (Left > 0)
	{
		const int32 Piece = ClampToInt32(Left);
		int32 Residue = 0;
		GiveItemByClass(Residue, Class, Piece, true);
		// Suppose a stack of 25 with a limit of 10 in a grid of one cell: giving 25 back makes one
		// stack of 10 and a residue of 15, so Left becomes 25 - (25 - 15) = 15. The loop below
		// then adds those 15 to the stack.
		Left -= Piece - Residue;
		if (Residue > 0) break;
	}
	// Stacks that were above their limit can gather more than the freed cells take: the rest
	// stays on the class's last stacks, beyond the limit, rather than vanishing.
	while (Left > 0 && IsItemClass(Class.Get()) && !Class->HasAnyClassFlags(CLASS_Abstract))
	{
		// The search keeps overwriting its result, so it ends with the last stack that still has
		// room below the int32 maximum.
		UInventoryBaseItem* Keeper = nullptr;
		for (UInventoryBaseItem* Item : ItemDatas)
			if (Item && Item->GetClass() == Class.Get() && Item->ItemData.Count < MaxStackCount) Keeper = Item;
		if (!Keeper)
		{
			Keeper = AddNewStack(Class, 0);
			if (!Keeper) break;
		}
		const int64 Added = FMath::Min<int64>(Left, MaxStackCount - Keeper->ItemData.Count);
		Keeper->ItemData.Count = static_cast<int32>(Keeper->ItemData.Count + Added);
		Keeper->ChangeItemData();
		Left -= Added;
	}
	ResetItemXY();
}

void UCP_Inventory::RemoveItemByClass(TSubclassOf<UInventoryBaseItem> InClass)
{
	UClass* Class = InClass;
	// Matches are gathered first because removing from ItemDatas while walking it would upset the
	// loop. Adding them uniquely keeps an item listed twice from being destroyed twice.
	TArray<UInventoryBaseItem*> Matches;
	for (UInventoryBaseItem* Item : ItemDatas)
		if (Class && Item && Item->GetClass() == Class) Matches.AddUnique(Item);
	for (UInventoryBaseItem* Item : Matches)
	{
		Item->OnItemRemove.Broadcast();
		UInventoryBaseItem::BeginDestruction(Item);
		ItemDatas.Remove(Item);
	}
	if (IsItemClass(Class)) OnInventoryDataRefresh.Broadcast();
}

void UCP_Inventory::RemoveItemByItem(UInventoryBaseItem* InItem)
{
	if (!InItem) return;
	// Listeners are told before destruction starts, while the item is still in the list.
	InItem->OnItemRemove.Broadcast();
	UInventoryBaseItem::BeginDestruction(InItem);
	ItemDatas.Remove(InItem);
	OnInventoryDataRefresh.Broadcast();
}

// Using ------------------------------------------------------------------------------------------

TArray<UInventoryBaseItem*> UCP_Inventory::StacksOfExactClass(const UClass* InClass) const
{
	TArray<UInventoryBaseItem*> Stacks;
	if (!IsItemClass(InClass)) return Stacks;
	for (UInventoryBaseItem* Item : ItemDatas)
		if (Item && Item->GetClass() == InClass) Stacks.Add(Item);
	return Stacks;
}

// Uses up stacks in list order until Need is met and returns what is still missing. A stack used
// up entirely is only marked and keeps its count. A count is lowered only in the stack that covers
// the rest, which brings Need to 0, so a walk that falls short has changed no count and removing
// the markers undoes it.
int64 UCP_Inventory::WalkStacks(const TArray<UInventoryBaseItem*>& Stacks, int64 Need, TArray<UInventoryBaseItem*>& Marked,
	void (*PartlyUsed)(UInventoryBaseItem*))
{
	for (UInventoryBaseItem* Stack : Stacks)
	{
		if (Need <= 0) break;
		FItemInformation& D = Stack->ItemData;
		if (Need >= D.Count)
		{
			D.KeyWords.Add(FString(UInventoryFUClibrary::DestroyMarker));
			Marked.Add(Stack);
			Need = Need == D.Count ? 0 : Need - D.Count;
		}
		else
		{
			D.Count = ClampToInt32(D.Count - Need);
			Need = 0;
			PartlyUsed(Stack);
		}
	}
	return Need;
}

// Undoes a walk that fell short; Marked must be the list which that walk filled.
void UCP_Inventory::UnmarkStacks(const TArray<UInventoryBaseItem*>& Marked)
{
	// Each marker this walk added is the stack's last keyword equal to it.
	const FString Marker(UInventoryFUClibrary::DestroyMarker);
	for (UInventoryBaseItem* Stack : Marked)
	{
		TArray<FString>& KeyWords = Stack->ItemData.KeyWords;
		// Searching from the end finds the marker that was appended last and spares an equal
		// keyword the item already had.
		for (int32 I = KeyWords.Num() - 1; I >= 0; --I)
		{
			if (KeyWords[I].Equals(Marker, ESearchCase::CaseSensitive))
			{
				KeyWords.RemoveAt(I);
				break;
			}
		}
	}
}

// Finds the stacks by their marker in ItemDatas, not by the walk's list. UsedItem has to be passed
// separately because UseItem has already taken it out of the list.
void UCP_Inventory::DestroyMarkedStacks(UInventoryBaseItem* UsedItem)
{
	TArray<UInventoryBaseItem*> Listed = UInventoryFUClibrary::FilterItemSBYKeyWord(ItemDatas, {FString(UInventoryFUClibrary::DestroyMarker)});
	if (UsedItem) Listed.Add(UsedItem);
	for (UInventoryBaseItem* Item : Listed)
	{
		Item->ROC_OnItemUse();
		Item->OnItemRemove.Broadcast();
		UInventoryBaseItem::BeginDestruction(Item);
	}
	// Items leave the list in a second pass, so the use and removal handlers of every one of them
	// run while the marked stacks are still listed.
	for (UInventoryBaseItem* Item : Listed) ItemDatas.Remove(Item);
	OnInventoryDataRefresh.Broadcast();
}

// Takes Count from one item and, with UseOther, covers a shortfall from other stacks of its exact
// class. Either the whole need is met, or the counts stay as they were and ResidueNeed tells how
// much is missing.
bool UCP_Inventory::UseItem(int32& ResidueNeed, UInventoryBaseItem* InItem, int32 Count, bool UseOther)
{
	if (!InItem)
	{
		ResidueNeed = 0;
		return false;
	}
	FItemInformation& D = InItem->ItemData;
	if (D.Count > Count)
	{
		D.Count = ClampToInt32(static_cast<int64>(D.Count) - Count);
		InItem->ChangeItemData();
		ResidueNeed = 0;
		return true;
	}
	if (D.Count == Count)
	{
		ItemDatas.Remove(InItem);
		InItem->ROC_OnItemUse();
		InItem->OnItemRemove.Broadcast();
		UInventoryBaseItem::BeginDestruction(InItem);
		OnInventoryDataRefresh.Broadcast();
		ResidueNeed = 0;
		return true;
	}
	// For example, an item of 3 and a Count of 8 need 5 more. Other stacks of 4 and 6 cover it:
	// the 4 is marked, the 6 drops to 5, and then the item and the marked stack are destroyed.
	const int64 Need = static_cast<int64>(Count) - D.Count;
	if (!UseOther)
	{
		ResidueNeed = ClampToInt32(Need);
		return false;
	}
	const int32 Position = ItemDatas.Find(InItem);
	// The item leaves the list before the stacks are gathered, or its own count would be offered a
	// second time. Each failing exit below has to call PutBack to restore it at its old position.
	ItemDatas.Remove(InItem);
	auto PutBack = [&]
	{
		if (Position != INDEX_NONE) ItemDatas.Insert(InItem, std::min(Position, ItemDatas.Num()));
	};
	const TArray<UInventoryBaseItem*> Stacks = StacksOfExactClass(InItem->GetClass());
	if (Stacks.IsEmpty())
	{
		PutBack();
		ResidueNeed = ClampToInt32(Need);
		return false;
	}
	TArray<UInventoryBaseItem*> Marked;
	const int64 Left = WalkStacks(Stacks, Need, Marked, [](UInventoryBaseItem* Stack) { Stack->ChangeItemData(); });
	if (Left > 0)
	{
		UnmarkStacks(Marked);
		PutBack();
		ResidueNeed = ClampToInt32(Left);
		return false;
	}
	DestroyMarkedStacks(InItem);
	ResidueNeed = 0;
	return true;
}

// Unlike UseItem, this starts from no particular item, and a stack that is only partly used gets
// its use event as well as its change notice.
bool UCP_Inventory::UseItemByClass(int32& ResidueNeed, TSubclassOf<UInventoryBaseItem> InClass, int32 Count)
{
	const TArray<UInventoryBaseItem*> Stacks = StacksOfExactClass(InClass);
	if (Stacks.IsEmpty())
	{
		ResidueNeed = Count;
		return false;
	}
	TArray<UInventoryBaseItem*> Marked;
	const int64 Left = WalkStacks(Stacks, Count, Marked, [](UInventoryBaseItem* Stack)
	{
		Stack->ROC_OnItemUse();
		Stack->ChangeItemData();
	});
	if (Left > 0)
	{
		UnmarkStacks(Marked);
		ResidueNeed = ClampToInt32(Left);
		return false;
	}
	DestroyMarkedStacks(nullptr);
	ResidueNeed = 0;
	return true;
}

// Sorting ----------------------------------------------------------------------------------------

void UCP_Inventory::PlaceInOrder(const TArray<UInventoryBaseItem*>& Order)
{
	// The list is borrowed as the placement counter and given back unchanged.
	TArray<UInventoryBaseItem*> Kept = std::move(ItemDatas);
	LayOut(Order);
	ItemDatas = std::move(Kept);
}

// Sorts by insertion and then writes the cells. Counts of 5, 3 and a second 5 become 3, second 5,
// first 5; Reverse turns that whole order round, ties included. Listeners receive MapSin in the
// order it was passed, and the sorted order shows only in the items' locations.
template <typename KeyGreaterOrEqual>
void UCP_Inventory::SortByKey(const TArray<UInventoryBaseItem*>& MapSin, bool Reverse, KeyGreaterOrEqual GreaterOrEqual)
{
	// Each item goes before the first ordered item whose key is greater or equal: ascending,
	// with a later item first among equal keys.
	TArray<UInventoryBaseItem*> Order;
	Order.Reserve(MapSin.Num());
	for (UInventoryBaseItem* Item : MapSin)
	{
		if (!Item) continue;
		int32 At = Order.Num();
		for (int32 I = 0; I < Order.Num(); ++I)
		{
			if (GreaterOrEqual(Order[I]->ItemData, Item->ItemData))
			{
				At = I;
				break;
			}
		}
		Order.Insert(Item, At);
	}
	if (Reverse) std::reverse(Order.GetData(), Order.GetData() + Order.Num());
	PlaceInOrder(Order);
	OnInventoryDataSort.Broadcast(MapSin);
}

// Each sorter compares one integer field and differs in nothing else; weight is written out
// separately because a float needs its own rule for values that are not numbers.
#define EBBROOK_INT_SORTER(Function, Field) \
	void UCP_Inventory::Function(TArray<UInventoryBaseItem*> MapSin, bool Reverse) \
	{ \
		SortByKey(MapSin, Reverse, [](const FItemInformation& Ordered, const FItemInformation& New) { return Ordered.Field >= New.Field; }); \
	}
EBBROOK_INT_SORTER(SortItemXYByCount, Count)
EBBROOK_INT_SORTER(SortItemXYByDurability, Durability)
EBBROOK_INT_SORTER(SortItemXYByLevel, Level)
EBBROOK_INT_SORTER(SortItemXYByPrice, Price)
EBBROOK_INT_SORTER(SortItemXYByPriority, Priority)
EBBROOK_INT_SORTER(SortItemXYByQuality, Quality)
#undef EBBROOK_INT_SORTER

void UCP_Inventory::SortItemXYByWeight(TArray<UInventoryBaseItem*> MapSin, bool Reverse)
{
	// A weight that is not a number compares as greater or equal either way round.
	SortByKey(MapSin, Reverse, [](const FItemInformation& Ordered, const FItemInformation& New)
		{ return std::isnan(Ordered.Weight) || std::isnan(New.Weight) || Ordered.Weight >= New.Weight; });
}

// Places the items in the caller's order without comparing them. MapSin is a copy, so reversing it
// leaves the caller's array alone, and listeners receive the reversed order.
void UCP_Inventory::SortItemXYByInput(TArray<UInventoryBaseItem*> MapSin, bool Reverse)
{
	if (Reverse) std::reverse(MapSin.GetData(), MapSin.GetData() + MapSin.Num());
	PlaceInOrder(MapSin);
	OnInventoryDataSort.Broadcast(MapSin);
}
