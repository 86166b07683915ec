/*
 * Checks the sorters, which give items new cells, and the library filters, which return a new list
 * and move nothing. A sorter orders the items it is passed, lays them out from the first cell and
 * broadcasts a list, while the inventory's own list keeps its order. The sort tests therefore read
 * the result from the cells through ByCell, and the filter tests read the returned list directly
 * through Labels. Items are told apart by the label given to Stack.
 */
#include "InventoryTestFixture.h"
#include "PDA_InventoryType.h"

using namespace InventoryTest;

class InventorySort : public InventoryTestBase
{
protected:
	// Labels of the given items ordered by their cells (row, then column).
	static Strings ByCell(const TArray<UInventoryBaseItem*>& Items)
	{
		// Sorting a copy leaves the caller's list in its order, and the comparison below needs
		// every entry to be non-null.
		TArray<UInventoryBaseItem*> Sorted = Items;
		// The stable sort keeps items that share a cell in input order, so the expected labels
		// don't vary.
		std::stable_sort(Sorted.GetData(), Sorted.GetData() + Sorted.Num(), [](const UInventoryBaseItem* L, const UInventoryBaseItem* R)
		{
			const FIntPoint A = L->ItemData.Location, B = R->ItemData.Location;
			return A.Y != B.Y ? A.Y < B.Y : A.X < B.X;
		});
		Strings Out;
		for (const UInventoryBaseItem* Item : Sorted) Out.push_back(LabelOf(Item));
		return Out;
	}
};

// Each item goes in front of the first one whose key isn't smaller. Counts 5, 2, 5, 1 build up as
// First5; Two First5; Two Second5 First5; One Two Second5 First5. The reversed flag turns that
// finished row around, which puts First5 ahead of Second5.
TEST_F(InventorySort, InsertionOrderPutsLaterEqualKeysFirst)
{
	// Other stays out of Input. It keeps (0,0) although One is given the same cell, so sorting
	// part of an inventory can make items overlap.
	UInventoryBaseItem* Other = Stack(UTestItem::StaticClass(), 9, TEXT("Other"));
	UInventoryBaseItem* First5 = Stack(UTestItem::StaticClass(), 5, TEXT("First5"));
	UInventoryBaseItem* Two = Stack(UTestItem::StaticClass(), 2, TEXT("Two"));
	UInventoryBaseItem* Second5 = Stack(UTestItem::StaticClass(), 5, TEXT("Second5"));
	UInventoryBaseItem* One = Stack(UTestItem::StaticClass(), 1, TEXT("One"));
	const TArray<UInventoryBaseItem*> Before = Inventory->ItemDatas;
	const TArray<UInventoryBaseItem*> Input{First5, Two, Second5, One};
	TakeLog();

	Inventory->SortItemXYByCount(Input, false);
	EXPECT_EQ(ByCell(Input), (Strings{"One", "Two", "Second5", "First5"}));
	EXPECT_EQ(One->ItemData.Location, FIntPoint(0, 0));
	EXPECT_EQ(Other->ItemData.Location, FIntPoint(0, 0)) << "items not sorted keep their cells";
	EXPECT_EQ(Inventory->ItemDatas, Before);
	// The broadcast carries the order of the argument, not the sorted order, so listeners have to
	// read the cells.
	EXPECT_EQ(TakeLog(), (Strings{"Sort First5 Two Second5 One"})) << "the list as passed";

	Inventory->SortItemXYByCount(Input, true);
	EXPECT_EQ(ByCell(Input), (Strings{"First5", "Second5", "Two", "One"}));
	EXPECT_EQ(TakeLog(), (Strings{"Sort First5 Two Second5 One"}));

	// No key is compared here: the flag reverses the input itself, and that reversed list is both
	// placed and broadcast.
	Inventory->SortItemXYByInput(Input, true);
	EXPECT_EQ(ByCell(Input), (Strings{"One", "Second5", "Two", "First5"}));
	EXPECT_EQ(TakeLog(), (Strings{"Sort One Second5 Two First5"})) << "sorting by input reverses what it reports";
	EXPECT_EQ(Inventory->ItemDatas, Before);
}

// Gives the three items distinct values in one field at a time. The other fields stay equal, apart
// from Count, which runs the other way, so a sorter reading the wrong key yields another order.
TEST_F(InventorySort, EverySorterUsesItsOwnKey)
{
	using FSorter = void (UCP_Inventory::*)(TArray<UInventoryBaseItem*>, bool);
	struct FCase
	{
		const char* Name;
		FSorter Sorter;
		void (*Set)(FItemInformation&, int32);
	};
	const FCase Cases[] = {
		{"Durability", &UCP_Inventory::SortItemXYByDurability, [](FItemInformation& D, int32 V) { D.Durability = V; }},
		{"Level", &UCP_Inventory::SortItemXYByLevel, [](FItemInformation& D, int32 V) { D.Level = V; }},
		{"Price", &UCP_Inventory::SortItemXYByPrice, [](FItemInformation& D, int32 V) { D.Price = V; }},
		{"Priority", &UCP_Inventory::SortItemXYByPriority, [](FItemInformation& D, int32 V) { D.Priority = V; }},
		{"Quality", &UCP_Inventory::SortItemXYByQuality, [](FItemInformation& D, int32 V) { D.Quality = V; }},
		{"Weight", &UCP_Inventory::SortItemXYByWeight, [](FItemInformation& D, int32 V) { D.Weight = static_cast<float>(V) / 4.f; }},
	};
	for (const FCase& C : Cases)
	{
		// Starts every case with an empty list, so items from the case before can't take part.
		Inventory->ClearInventoryData();
		UInventoryBaseItem* High = Stack(UTestItem::StaticClass(), 1, TEXT("High"));
		UInventoryBaseItem* Low = Stack(UTestItem::StaticClass(), 9, TEXT("Low"));
		UInventoryBaseItem* Mid = Stack(UTestItem::StaticClass(), 5, TEXT("Mid"));
		// Keys 30, -2 and 7 must come out as Low, Mid, High. Sorting by the counts 1, 9 and 5
		// would give High, Mid, Low, and equal keys would give Mid, Low, High.
		C.Set(High->ItemData, 30);
		C.Set(Low->ItemData, -2);
		C.Set(Mid->ItemData, 7);
		// Called through a local: g++ 12 under -fsanitize=vptr evaluates a member used as the
		// object of a member-pointer call on the virtual branch only, and the plain branch then
		// calls through an unset register.
		UCP_Inventory* const Target = Inventory;
		(Target->*C.Sorter)({High, Low, Mid}, false);
		EXPECT_EQ(ByCell({High, Low, Mid}), (Strings{"Low", "Mid", "High"})) << C.Name;
	}
}

// Any comparison with NaN is false, so the scan stops at once and the result depends on the input
// order. By the same steps, A, B, Nan would end as Nan, B, A.
TEST_F(InventorySort, NotANumberWeightsGoFirstAmongWhatTheyMeet)
{
	UInventoryBaseItem* A = Stack(UTestItem::StaticClass(), 1, TEXT("A"));
	UInventoryBaseItem* Nan = Stack(UTestItem::StaticClass(), 1, TEXT("Nan"));
	UInventoryBaseItem* B = Stack(UTestItem::StaticClass(), 1, TEXT("B"));
	A->ItemData.Weight = 3.f;
	Nan->ItemData.Weight = std::numeric_limits<float>::quiet_NaN();
	B->ItemData.Weight = 1.f;
	// A; Nan meets A and goes before it; B meets Nan first and goes before it.
	Inventory->SortItemXYByWeight({A, Nan, B}, false);
	EXPECT_EQ(ByCell({A, Nan, B}), (Strings{"B", "Nan", "A"}));
}

TEST_F(InventorySort, ItemsThatDoNotFitKeepTheirCells)
{
	Inventory->InventorySize = FIntPoint(2, 1);
	UInventoryBaseItem* A = Stack(UTestItem::StaticClass(), 3, TEXT("A"));
	UInventoryBaseItem* B = Stack(UTestItem::StaticClass(), 2, TEXT("B"));
	UInventoryBaseItem* C = Stack(UTestItem::StaticClass(), 1, TEXT("C"));
	// No placement in a 2x1 grid gives (8,8), so finding it afterwards proves the sort left C
	// alone. C also stays in the list, whereas ResetItemXY drops items that don't fit.
	C->ItemData.Location = FIntPoint(8, 8);
	Inventory->SortItemXYByInput({A, B, C}, false);
	EXPECT_EQ(Layout(), (Strings{"3@0,0", "2@1,0", "1@8,8"}));
}

class InventoryFilter : public InventoryTestBase
{
protected:
	// Keeps order and repeats, because some filters return an item more than once and the tests
	// check that.
	static Strings Labels(const TArray<UInventoryBaseItem*>& Items)
	{
		Strings Out;
		for (const UInventoryBaseItem* Item : Items) Out.push_back(LabelOf(Item));
		return Out;
	}
};

// X is the lower bound and Y the upper one, both included. A range of (0,0) means exactly zero
// here, not an open range as in the date filter.
TEST_F(InventoryFilter, RangesAreInclusiveAndAReversedRangeLetsNothingPass)
{
	UInventoryBaseItem* Zero = Stack(UTestItem::StaticClass(), 0, TEXT("Zero"));
	UInventoryBaseItem* Three = Stack(UTestItem::StaticClass(), 3, TEXT("Three"));
	UInventoryBaseItem* Five = Stack(UTestItem::StaticClass(), 5, TEXT("Five"));
	for (UInventoryBaseItem* Item : {Zero, Three, Five})
	{
		FItemInformation& D = Item->ItemData;
		// One value goes into all the integer fields, so the same expectations serve each of the
		// six filters.
		D.Durability = D.Level = D.Price = D.Priority = D.Quality = D.Count;
		D.Weight = static_cast<float>(D.Count) + 0.5f;
	}
	// The null entry must be skipped by the filters without ending the search, as items after it
	// are still expected.
	const TArray<UInventoryBaseItem*> All{Zero, nullptr, Three, Five};
	using FFilter = TArray<UInventoryBaseItem*> (*)(TArray<UInventoryBaseItem*>, FIntPoint);
	const FFilter Filters[] = {&UInventoryFUClibrary::FilterItemSBYCount, &UInventoryFUClibrary::FilterItemSBYDurability,
		&UInventoryFUClibrary::FilterItemSBYLevel, &UInventoryFUClibrary::FilterItemSBYPrice, &UInventoryFUClibrary::FilterItemSBYPriority,
		&UInventoryFUClibrary::FilterItemSBYQuality};
	for (FFilter Filter : Filters)
	{
		EXPECT_EQ(Labels(Filter(All, FIntPoint(0, 0))), (Strings{"Zero"}));
		EXPECT_EQ(Labels(Filter(All, FIntPoint(3, 5))), (Strings{"Three", "Five"}));
		EXPECT_EQ(Labels(Filter(All, FIntPoint(5, 2))), Strings{});
	}
	EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYWeight(All, FVector2D(3.5, 5.5))), (Strings{"Three", "Five"}));
	// The weights are 0.5, 3.5 and 5.5, so this range lies just inside the first two and catches
	// neither.
	EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYWeight(All, FVector2D(0.6, 3.4))), Strings{});
}

TEST_F(InventoryFilter, ClassTypeAndLocation)
{
	UPDA_InventoryType* Potions = NewObject<UPDA_InventoryType>(GetTransientPackage());
	UInventoryBaseItem* A = Stack(UTestItem::StaticClass(), 1, TEXT("A"));
	Stack(UTestSubItem::StaticClass(), 1, TEXT("Sub"));
	UInventoryBaseItem* Row1 = Stack(UTestItem::StaticClass(), 1, TEXT("Row1"));
	Row1->ItemData.Location = FIntPoint(1, 2);
	A->ItemData.Type = Potions;
	const TArray<UInventoryBaseItem*> All = Inventory->ItemDatas;

	// The class must match exactly, so the UTestSubItem entry isn't returned. A null class finds
	// nothing, while a null type finds the items that have no type.
	EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYClass(All, UTestItem::StaticClass())), (Strings{"A", "Row1"}));
	EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYClass(All, nullptr)), Strings{});
	EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYType(All, Potions)), (Strings{"A"}));
	EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYType(All, nullptr)), (Strings{"Sub", "Row1"}));

	// A is at (0,0), Sub at (1,0) and Row1 at (1,2). A coordinate of -1 leaves that axis out of
	// the test, but leaving out both returns nothing rather than everything. The 1.5 is not
	// rounded to a cell, so it matches none.
	const struct
	{
		FVector2D Location;
		Strings Expected;
	} Cases[] = {
		{{-1, 2}, {"Row1"}},
		{{1, -1}, {"Sub", "Row1"}},
		{{1, 0}, {"Sub"}},
		{{1.5, -1}, {}},
		{{-1, -1}, {}},
	};
	for (const auto& C : Cases)
		EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYLocation(All, C.Location)), C.Expected) << C.Location.X << "," << C.Location.Y;
}

TEST_F(InventoryFilter, NamesKeywordsAndRelatedItems)
{
	UInventoryBaseItem* Sword = Stack(UTestItem::StaticClass(), 1, TEXT("Sword"));
	UInventoryBaseItem* Shield = Stack(UTestItem::StaticClass(), 1, TEXT("Shield"));
	Sword->ItemData.Name = FText::FromString(TEXT("Iron Sword"));
	Shield->ItemData.Name = FText::FromString(TEXT("Oak Shield"));
	Sword->ItemData.KeyWords = {TEXT("sword"), TEXT("swordfish")};
	Shield->ItemData.KeyWords = {TEXT("wood")};
	Sword->ItemData.RelatedItem.Add(UTestSubItem::StaticClass(), TEXT("sheath"));
	Shield->ItemData.RelatedItem.Add(UTestPairItem::StaticClass(), TEXT("strap"));
	const TArray<UInventoryBaseItem*> All{Sword, Shield};

	// With the last argument false the name need only contain the text, in any letter case, and an
	// empty text lets every item through. With true the whole name has to match, so "Oak" alone
	// misses "Oak Shield".
	EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYName(All, FText::FromString(TEXT("SWORD")), false)), (Strings{"Sword"}));
	EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYName(All, FText::GetEmpty(), false)), (Strings{"Sword", "Shield"}));
	EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYName(All, FText::FromString(TEXT("Oak Shield")), true)), (Strings{"Shield"}));
	EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYName(All, FText::FromString(TEXT("Oak")), true)), Strings{});

	// Sword is returned once per matching keyword: "sw" is found in both "sword" and "swordfish".
	EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYKeyWord(All, {TEXT("sw")})), (Strings{"Sword", "Sword"}));
	// Results follow the items, not the search words: Sword comes first although it matches
	// "fish", the last word. The empty word matches nothing, unlike an empty name.
	EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYKeyWord(All, {TEXT(""), TEXT("WOOD"), TEXT("fish")})), (Strings{"Sword", "Shield"}));
	EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYKeyWord(All, {TEXT("")})), Strings{});

	// Naming a class twice returns Sword twice, and both copies come before Shield because the
	// items form the outer order.
	EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYRelatedItem(All, {UTestSubItem::StaticClass(), UTestPairItem::StaticClass(),
		UTestSubItem::StaticClass()})), (Strings{"Sword", "Sword", "Shield"}));
	EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYRelatedItem(All, {UTestItem::StaticClass()})), Strings{});
}

// Year, month and day are tested separately, each against its own range, and don't form one span
// of time. A bound of 0 is open, and with all six bounds at 0 nothing passes.
TEST_F(InventoryFilter, DatesByYearMonthAndDay)
{
	auto Made = [&](FDateTime When, const TCHAR* Label)
	{
		UInventoryBaseItem* Item = Stack(UTestItem::StaticClass(), 1, Label);
		// Replaces the construction stamp, which would be the same for all five items.
		Item->ItemData.Time = When;
		return Item;
	};
	const TArray<UInventoryBaseItem*> All{Made(FDateTime(2023, 12, 31), TEXT("2023-12-31")), Made(FDateTime(2024, 1, 1), TEXT("2024-01-01")),
		Made(FDateTime(2024, 6, 10, 23, 59), TEXT("2024-06-10")), Made(FDateTime(2024, 6, 11), TEXT("2024-06-11")),
		Made(FDateTime(2025, 2, 3), TEXT("2025-02-03"))};
	// Months from 6 on let in 2023-12-31 because the year is left open. Days 1 to 10 of 2024 keep
	// June 10 at 23:59, as the hour plays no part, and drop June 11. An upper day of 3.9 takes in
	// day 3.
	const struct
	{
		FVector2D Year, Month, Day;
		Strings Expected;
	} Cases[] = {
		{{0, 0}, {0, 0}, {0, 0}, {}},
		{{2024, 0}, {0, 0}, {0, 0}, {"2024-01-01", "2024-06-10", "2024-06-11", "2025-02-03"}},
		{{2024, 2024}, {0, 0}, {1, 10}, {"2024-01-01", "2024-06-10"}},
		{{0, 0}, {6, 0}, {0, 0}, {"2023-12-31", "2024-06-10", "2024-06-11"}},
		{{0, 0}, {0, 0}, {0, 3.9}, {"2024-01-01", "2025-02-03"}},
		{{2025, 2024}, {0, 0}, {0, 0}, {}},
	};
	for (const auto& C : Cases)
		EXPECT_EQ(Labels(UInventoryFUClibrary::FilterItemSBYDate(All, C.Year, C.Month, C.Day)), C.Expected) << C.Year.X << "/" << C.Month.X << "/" << C.Day.X;
}
