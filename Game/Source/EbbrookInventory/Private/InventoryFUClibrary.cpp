/*
 * Picks items out of a caller's list and swaps the cells of two items, keeping no state of its
 * own. Most filters hand KeepIf a test on the item's data; those for class, keywords and related
 * items run their own loops, because they look beyond the data or may list an item more than once.
 * Null entries are dropped throughout. Results hold the same item pointers as the input, so a
 * change to a returned item shows in the source list too.
 */
#include "InventoryFUClibrary.h"

#include "PDA_InventoryType.h"

#include <cmath>

const TCHAR* const UInventoryFUClibrary::DestroyMarker = TEXT("DestroyAndDelete");

namespace
{
// Passes sees only the item's data and is never called for a null entry. An item that Items lists
// twice is tested and kept twice.
template <typename Predicate>
TArray<UInventoryBaseItem*> KeepIf(const TArray<UInventoryBaseItem*>& Items, Predicate Passes)
{
	TArray<UInventoryBaseItem*> Result;
	for (UInventoryBaseItem* Item : Items)
		if (Item && Passes(Item->ItemData)) Result.Add(Item);
	return Result;
}

// Both bounds count: (2, 5) keeps 2 and 5. A reversed range such as (5, 2) keeps nothing.
bool InRange(int32 Value, const FIntPoint& Range) { return Range.X <= Value && Value <= Range.Y; }

// A date range counts when either bound is at least 1; a missing upper bound excludes nothing.
struct FDatePartRange
{
	// Fractions are cut off and a bound below 1 is replaced: (2020.9, 0) with OpenUpper 9999
	// becomes 2020 to 9999, and (0, 6) becomes 0 to 6.
	FDatePartRange(const FVector2D& Range, double OpenUpper)
		: bActive(Range.X >= 1 || Range.Y >= 1), Lower(std::trunc(Range.X < 1 ? 0.0 : Range.X)), Upper(std::trunc(Range.Y < 1 ? OpenUpper : Range.Y))
	{
	}
	// An inactive range accepts any value, so it puts no limit on the other date parts.
	bool Holds(int32 Part) const { return !bActive || (Lower <= Part && Part <= Upper); }
	bool bActive;
	double Lower;
	double Upper;
};
}

void UInventoryFUClibrary::SwapItemXY(UInventoryBaseItem* Item1, UInventoryBaseItem* Item2)
{
	// A swap with a missing partner has nothing to exchange.
	if (!Item1 || !Item2) return;
	std::swap(Item1->ItemData.Location, Item2->ItemData.Location);
	// Both cells are exchanged before either item reports, so a listener of Item1 already finds
	// Item2 at its new cell.
	Item1->ChangeItemData();
	Item2->ChangeItemData();
}

TArray<UInventoryBaseItem*> UInventoryFUClibrary::FilterItemSBYClass(TArray<UInventoryBaseItem*> MapsIN, TSubclassOf<UInventoryBaseItem> Class)
{
	TArray<UInventoryBaseItem*> Result;
	if (!Class) return Result;
	// The class must match exactly; an item of a subclass is left out.
	for (UInventoryBaseItem* Item : MapsIN)
		if (Item && Item->GetClass() == Class.Get()) Result.Add(Item);
	return Result;
}

TArray<UInventoryBaseItem*> UInventoryFUClibrary::FilterItemSBYCount(TArray<UInventoryBaseItem*> MapsIN, FIntPoint CountRange)
{
	return KeepIf(MapsIN, [&](const FItemInformation& D) { return InRange(D.Count, CountRange); });
}

TArray<UInventoryBaseItem*> UInventoryFUClibrary::FilterItemSBYDurability(TArray<UInventoryBaseItem*> MapsIN, FIntPoint DurabilityRange)
{
	return KeepIf(MapsIN, [&](const FItemInformation& D) { return InRange(D.Durability, DurabilityRange); });
}

TArray<UInventoryBaseItem*> UInventoryFUClibrary::FilterItemSBYLevel(TArray<UInventoryBaseItem*> MapsIN, FIntPoint LevelRange)
{
	return KeepIf(MapsIN, [&](const FItemInformation& D) { return InRange(D.Level, LevelRange); });
}

TArray<UInventoryBaseItem*> UInventoryFUClibrary::FilterItemSBYPrice(TArray<UInventoryBaseItem*> MapsIN, FIntPoint PriceRange)
{
	return KeepIf(MapsIN, [&](const FItemInformation& D) { return InRange(D.Price, PriceRange); });
}

TArray<UInventoryBaseItem*> UInventoryFUClibrary::FilterItemSBYPriority(TArray<UInventoryBaseItem*> MapsIN, FIntPoint PriorityRange)
{
	return KeepIf(MapsIN, [&](const FItemInformation& D) { return InRange(D.Priority, PriorityRange); });
}

TArray<UInventoryBaseItem*> UInventoryFUClibrary::FilterItemSBYQuality(TArray<UInventoryBaseItem*> MapsIN, FIntPoint QualityRange)
{
	return KeepIf(MapsIN, [&](const FItemInformation& D) { return InRange(D.Quality, QualityRange); });
}

TArray<UInventoryBaseItem*> UInventoryFUClibrary::FilterItemSBYWeight(TArray<UInventoryBaseItem*> MapsIN, FVector2D WeightRange)
{
	return KeepIf(MapsIN, [&](const FItemInformation& D)
	{
		const double Weight = D.Weight;
		return WeightRange.X <= Weight && Weight <= WeightRange.Y;
	});
}

TArray<UInventoryBaseItem*> UInventoryFUClibrary::FilterItemSBYType(TArray<UInventoryBaseItem*> MapsIN, UPDA_InventoryType* Type)
{
	// Compares asset pointers only. The SubType list of a type is not followed.
	return KeepIf(MapsIN, [&](const FItemInformation& D) { return D.Type.Get() == Type; });
}

TArray<UInventoryBaseItem*> UInventoryFUClibrary::FilterItemSBYLocation(TArray<UInventoryBaseItem*> MapsIN, FVector2D Location)
{
	const bool bColumn = Location.X >= 0;
	const bool bRow = Location.Y >= 0;
	// With both tests switched off the predicate below would accept any item, so this case has to
	// return early.
	if (!bColumn && !bRow) return {};
	return KeepIf(MapsIN, [&](const FItemInformation& D)
	{
		// A switched-off half passes by itself: (2, -1) keeps column 2 in any row.
		return (!bColumn || D.Location.X == Location.X) && (!bRow || D.Location.Y == Location.Y);
	});
}

TArray<UInventoryBaseItem*> UInventoryFUClibrary::FilterItemSBYName(TArray<UInventoryBaseItem*> MapsIN, FText Name, bool Precise)
{
	// An empty name here finds only items whose own name is empty; in the loose search below it
	// lets through any item.
	if (Precise) return KeepIf(MapsIN, [&](const FItemInformation& D) { return D.Name.EqualTo(Name); });
	const FString Wanted = Name.ToString();
	return KeepIf(MapsIN, [&](const FItemInformation& D)
		{ return Wanted.IsEmpty() || D.Name.ToString().Contains(Wanted, ESearchCase::IgnoreCase); });
}

TArray<UInventoryBaseItem*> UInventoryFUClibrary::FilterItemSBYKeyWord(TArray<UInventoryBaseItem*> MapsIN, TArray<FString> KeyWord)
{
	TArray<UInventoryBaseItem*> Result;
	for (UInventoryBaseItem* Item : MapsIN)
	{
		if (!Item) continue;
		for (const FString& Entry : KeyWord)
		{
			// Without this skip, whether an empty entry matches would be left to Contains.
			if (Entry.IsEmpty()) continue;
			for (const FString& Word : Item->ItemData.KeyWords)
				if (Word.Contains(Entry, ESearchCase::IgnoreCase)) Result.Add(Item);
		}
	}
	return Result;
}

TArray<UInventoryBaseItem*> UInventoryFUClibrary::FilterItemSBYRelatedItem(TArray<UInventoryBaseItem*> MapsIN, TArray<TSubclassOf<UInventoryBaseItem>> Class)
{
	TArray<UInventoryBaseItem*> Result;
	for (UInventoryBaseItem* Item : MapsIN)
	{
		if (!Item) continue;
		// Looks the class up as a map key, so a parent of a stored class does not match. A class
		// given twice lists the item twice.
		for (const TSubclassOf<UInventoryBaseItem>& Related : Class)
			if (Item->ItemData.RelatedItem.Contains(Related)) Result.Add(Item);
	}
	return Result;
}

TArray<UInventoryBaseItem*> UInventoryFUClibrary::FilterItemSBYDate(TArray<UInventoryBaseItem*> MapsIN, FVector2D YearRange, FVector2D MounthRange, FVector2D DayRange)
{
	// The open upper bounds only need to reach the largest possible part: years end at 9999,
	// months at 12 and days at 31.
	const FDatePartRange Year(YearRange, 9999);
	const FDatePartRange Month(MounthRange, 30);
	const FDatePartRange Day(DayRange, 90);
	if (!Year.bActive && !Month.bActive && !Day.bActive) return {};
	// The parts are tested separately, not as one span of time: years 2020 to 2021 with months 11
	// to 12 keep November and December of both years.
	return KeepIf(MapsIN, [&](const FItemInformation& D)
		{ return Year.Holds(D.Time.GetYear()) && Month.Holds(D.Time.GetMonth()) && Day.Holds(D.Time.GetDay()); });
}
