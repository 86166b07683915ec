/*
 * Checks what the containers promise about order, identity and storage, using only their public
 * calls. Maps, sets and sparse arrays iterate by slot: a removal leaves a hole, and the next
 * addition fills the hole freed last before the end grows. Expected orders are therefore written
 * as literal arrays, and two helpers flatten a map or a set so that one comparison covers both
 * order and count. String and name keys compare without ASCII case, so tests that care about a
 * stored spelling ask for a case-sensitive Equals. The array and bit array tests look at edits in
 * place, growth and references into the buffer.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
template <typename K, typename V>
TArray<K> KeysInOrder(const TMap<K, V>& Map)
{
	TArray<K> Keys;
	for (const auto& Pair : Map) Keys.Add(Pair.Key);
	return Keys;
}

template <typename T>
TArray<T> InOrder(const TSet<T>& Set)
{
	TArray<T> Items;
	for (const T& Item : Set) Items.Add(Item);
	return Items;
}
}

TEST(TMapTest, IterationKeepsInsertionOrderAndRefillsFreedSlotsMostRecentFirst)
{
	TMap<int32, int32> Map;
	for (int32 K : {10, 20, 30, 40, 50}) Map.Add(K, K * 2);
	EXPECT_EQ(KeysInOrder(Map), (TArray<int32>{10, 20, 30, 40, 50}));

	EXPECT_EQ(Map.Remove(20), 1);
	EXPECT_EQ(Map.Remove(40), 1);
	// A repeated removal finds nothing and must not free the slot again, or 60 and 70 below would
	// both be given 40's place.
	EXPECT_EQ(Map.Remove(40), 0);
	EXPECT_EQ(KeysInOrder(Map), (TArray<int32>{10, 30, 50}));

	// 40's slot was freed last, so it is refilled first; then 20's; then the end.
	Map.Add(60, 0);
	EXPECT_EQ(KeysInOrder(Map), (TArray<int32>{10, 30, 60, 50}));
	Map.Add(70, 0);
	EXPECT_EQ(KeysInOrder(Map), (TArray<int32>{10, 70, 30, 60, 50}));
	Map.Add(80, 0);
	EXPECT_EQ(KeysInOrder(Map), (TArray<int32>{10, 70, 30, 60, 50, 80}));
	EXPECT_EQ(Map.Num(), 6);
	// 30 never moved while its neighbours were removed and refilled, so it still has its first
	// value, 30 * 2.
	EXPECT_EQ(Map.FindRef(30), 60);
}

TEST(TMapTest, AddingAnExistingKeyReplacesValueAndSpellingInPlace)
{
	TMap<FString, int32> Map;
	Map.Add(TEXT("Alpha"), 1);
	Map.Add(TEXT("Beta"), 2);
	Map.Add(TEXT("ALPHA"), 3);
	ASSERT_EQ(Map.Num(), 2);
	EXPECT_EQ(Map[TEXT("alpha")], 3);
	// The pair keeps its slot (first) but takes the new key's spelling.
	const TArray<FString> Keys = KeysInOrder(Map);
	// The plain == would accept either spelling, hence the explicit case-sensitive comparison.
	EXPECT_TRUE(Keys[0].Equals(TEXT("ALPHA"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Keys[1].Equals(TEXT("Beta"), ESearchCase::CaseSensitive));

	// Non-ASCII letters are not folded, as FString's == does not fold them.
	Map.Add(TEXT("\u00C9t\u00E9"), 4);
	EXPECT_EQ(Map.Find(TEXT("\u00E9t\u00E9")), nullptr);
	// Only the ASCII t differs in case here, so this lookup matches while the one above, which
	// differs in an accented letter, does not.
	EXPECT_NE(Map.Find(TEXT("\u00C9T\u00E9")), nullptr);
}

TEST(TMapTest, LookupAndRemovalOperations)
{
	TMap<FName, FString> Map;
	Map.Emplace(FName(TEXT("One")), TEXT("1"));
	Map.FindOrAdd(FName(TEXT("Two"))) = TEXT("2");
	// The name differs only in case, so this appends to the existing "2" and adds no third entry.
	Map.FindOrAdd(FName(TEXT("two"))) += TEXT("!");
	EXPECT_EQ(Map.FindOrAdd(FName(TEXT("Three")), FString(TEXT("3"))), FString(TEXT("3")));
	EXPECT_EQ(Map.Num(), 3);
	EXPECT_EQ(Map.FindChecked(FName(TEXT("TWO"))), FString(TEXT("2!")));
	EXPECT_TRUE(Map.Contains(FName(TEXT("one"))));
	EXPECT_EQ(Map.Find(FName(TEXT("Four"))), nullptr);
	// A missing key gives a default value, here an empty string.
	EXPECT_TRUE(Map.FindRef(FName(TEXT("Four"))).IsEmpty());
	EXPECT_EQ(Map.Num(), 3) << "FindRef must not add";

	FString Removed;
	EXPECT_FALSE(Map.RemoveAndCopyValue(FName(TEXT("Four")), Removed));
	EXPECT_TRUE(Map.RemoveAndCopyValue(FName(TEXT("One")), Removed));
	EXPECT_EQ(Removed, FString(TEXT("1")));
	EXPECT_EQ(Map.FindAndRemoveChecked(FName(TEXT("Three"))), FString(TEXT("3")));
	EXPECT_EQ(Map.Num(), 1);

	TArray<FName> Keys;
	EXPECT_EQ(Map.GetKeys(Keys), 1);
	EXPECT_EQ(Keys[0], FName(TEXT("Two")));
	// The array starts with an element to show that GenerateValueArray appends and does not clear
	// first.
	TArray<FString> Values{TEXT("kept")};
	Map.GenerateValueArray(Values);
	EXPECT_EQ(Values, (TArray<FString>{TEXT("kept"), TEXT("2!")}));

	Map.Reset();
	EXPECT_TRUE(Map.IsEmpty());
	// Reset has to clear the lookup as well as the elements, or an old key could still lead to a
	// dead slot.
	EXPECT_EQ(Map.Find(FName(TEXT("Two"))), nullptr);
	Map.Add(FName(TEXT("Again")), TEXT("a"));
	EXPECT_EQ(Map.FindRef(FName(TEXT("again"))), FString(TEXT("a")));
}

TEST(TMapTest, ManyKeysSurviveRehashAndRemoval)
{
	TMap<int32, int32> Map;
	for (int32 I = 0; I < 1000; ++I) Map.Add(I, -I);
	// Multiples of 3 from 0 to 999 are 334 keys, which leaves the 666 counted at the end.
	for (int32 I = 0; I < 1000; I += 3) EXPECT_EQ(Map.Remove(I), 1);
	for (int32 I = 0; I < 1000; ++I)
	{
		const int32* V = Map.Find(I);
		if (I % 3 == 0) EXPECT_EQ(V, nullptr) << I;
		else { ASSERT_NE(V, nullptr) << I; EXPECT_EQ(*V, -I); }
	}
	EXPECT_EQ(Map.Num(), 666);
}

TEST(TMapTest, IteratorRemoveCurrentKeepsWalking)
{
	TMap<int32, FString> Map;
	for (int32 K = 1; K <= 6; ++K) Map.Add(K, FString::FromInt(K));
	int32 Visited = 0;
	// RemoveCurrent frees the slot without shifting later pairs, so the normal ++It still reaches
	// the next one: six visits although three pairs go.
	for (auto It = Map.CreateIterator(); It; ++It)
	{
		++Visited;
		if (It.Key() % 2 == 0) It.RemoveCurrent();
		else It.Value() += TEXT("!");
	}
	EXPECT_EQ(Visited, 6);
	EXPECT_EQ(KeysInOrder(Map), (TArray<int32>{1, 3, 5}));
	EXPECT_EQ(Map[3], FString(TEXT("3!")));
	// The binding refers to the stored pair, so the assignment changes the map; 5 goes from "5!"
	// to "50".
	for (auto& [Key, Value] : Map) Value = FString::FromInt(Key * 10);
	EXPECT_EQ(Map.FindRef(5), FString(TEXT("50")));
}

TEST(TMapTest, SortsPackTheOrder)
{
	TMap<FString, int32> Map;
	Map.Add(TEXT("c"), 1);
	Map.Add(TEXT("a"), 3);
	Map.Add(TEXT("x"), 0);
	Map.Add(TEXT("b"), 2);
	// Leaves a hole between "a" and "b", which the sort must close.
	Map.Remove(TEXT("x"));
	Map.KeySort([](const FString& A, const FString& B) { return A < B; });
	EXPECT_EQ(KeysInOrder(Map), (TArray<FString>{TEXT("a"), TEXT("b"), TEXT("c")}));
	Map.ValueSort([](int32 A, int32 B) { return A < B; });
	EXPECT_EQ(KeysInOrder(Map), (TArray<FString>{TEXT("c"), TEXT("b"), TEXT("a")}));
	// After sorting there is no hole left to refill: a new key goes to the end.
	Map.Add(TEXT("d"), 9);
	EXPECT_EQ(KeysInOrder(Map).Last(), FString(TEXT("d")));
	// Sorting moves pairs to other slots, so a lookup afterwards shows that the hash follows them.
	EXPECT_EQ(Map.FindRef(TEXT("B")), 2);
}

TEST(TMapTest, HoldsMoveOnlyValues)
{
	// A unique_ptr cannot be copied, so this compiles only while adding and taking out both move
	// the value.
	TMap<int32, std::unique_ptr<int32>> Map;
	Map.Add(1, std::make_unique<int32>(7));
	Map.Emplace(2, std::make_unique<int32>(8));
	std::unique_ptr<int32> Taken = Map.FindAndRemoveChecked(1);
	EXPECT_EQ(*Taken, 7);
	EXPECT_EQ(*Map.FindChecked(2), 8);
}

TEST(TSetTest, OrderReplacementAndSlotReuse)
{
	TSet<FString> Set;
	// Starts as true so that the first Add has to write false for the check to pass.
	bool bAlready = true;
	Set.Add(TEXT("One"), &bAlready);
	EXPECT_FALSE(bAlready);
	Set.Add(TEXT("Two"));
	Set.Emplace(TEXT("Three"));
	Set.Add(TEXT("ONE"), &bAlready);
	EXPECT_TRUE(bAlready);
	ASSERT_EQ(Set.Num(), 3);
	EXPECT_TRUE(Set.Array()[0].Equals(TEXT("ONE"), ESearchCase::CaseSensitive));
	ASSERT_NE(Set.Find(TEXT("three")), nullptr);
	EXPECT_TRUE(Set.Find(TEXT("three"))->Equals(TEXT("Three"), ESearchCase::CaseSensitive));

	EXPECT_EQ(Set.Remove(TEXT("two")), 1);
	EXPECT_EQ(Set.Remove(TEXT("two")), 0);
	Set.Add(TEXT("Four"));
	// "Four" takes the slot "two" left in the middle. The first element is spelled "ONE" by now,
	// but this comparison ignores case.
	EXPECT_EQ(InOrder(Set), (TArray<FString>{TEXT("One"), TEXT("Four"), TEXT("Three")}));
	EXPECT_TRUE(Set.Contains(TEXT("FOUR")));
}

TEST(TSetTest, SetAlgebra)
{
	const TSet<int32> A{1, 2, 3, 4};
	const TSet<int32> B{3, 4, 5};
	struct FCase { const char* Name; TSet<int32> Result; TArray<int32> Expected; };
	const FCase Cases[] = {
		{"Union", A.Union(B), {1, 2, 3, 4, 5}},
		{"Intersect", A.Intersect(B), {3, 4}},
		{"Difference", A.Difference(B), {1, 2}},
		{"Difference reversed", B.Difference(A), {5}},
	};
	for (const FCase& Case : Cases) EXPECT_EQ(InOrder(Case.Result), Case.Expected) << Case.Name;
	EXPECT_TRUE(A.Includes(TSet<int32>{2, 4}));
	EXPECT_FALSE(A.Includes(B));
	// The empty set is included in every set.
	EXPECT_TRUE(A.Includes(TSet<int32>{}));

	// Union lets the right-hand spelling win, as a repeated Add does.
	const TSet<FString> Lower{TEXT("key")};
	const TSet<FString> Upper{TEXT("KEY")};
	EXPECT_TRUE(Lower.Union(Upper).Array()[0].Equals(TEXT("KEY"), ESearchCase::CaseSensitive));
}

TEST(TSetTest, IteratorRemoveCurrentAndNameKeys)
{
	TSet<FName> Set;
	// "a_1" is the same name as "A_1", so four additions give three elements.
	for (const TCHAR* N : {TEXT("A_1"), TEXT("A_2"), TEXT("a_1"), TEXT("B")}) Set.Add(FName(N));
	EXPECT_EQ(Set.Num(), 3);
	// The plain name leaves out the number, so A_1 and A_2 both match and are removed during the
	// walk; only B stays.
	for (auto It = Set.CreateIterator(); It; ++It)
		if (It->GetPlainNameString() == TEXT("A")) It.RemoveCurrent();
	EXPECT_EQ(Set.Num(), 1);
	EXPECT_TRUE(Set.Contains(FName(TEXT("b"))));
	EXPECT_FALSE(Set.Contains(FName(TEXT("A_2"))));
}

TEST(TSparseArrayTest, FreeListIsLastInFirstOut)
{
	TSparseArray<FString> Array;
	for (const TCHAR* S : {TEXT("a"), TEXT("b"), TEXT("c"), TEXT("d")}) Array.Add(S);
	Array.RemoveAt(0);
	Array.RemoveAt(2);
	EXPECT_EQ(Array.Num(), 2);
	EXPECT_EQ(Array.Add(TEXT("e")), 2);
	EXPECT_EQ(Array.Add(TEXT("f")), 0);
	// Both holes are filled by now, so the next index is the end, 4.
	EXPECT_EQ(Array.Add(TEXT("g")), 4);
	Array.RemoveAt(1);
	// Slots hold f, hole, e, d, g. Compacting closes the hole, and the index range shrinks from 5
	// to 4.
	Array.Compact();
	TArray<FString> Order;
	for (const FString& S : Array) Order.Add(S);
	EXPECT_EQ(Order, (TArray<FString>{TEXT("f"), TEXT("e"), TEXT("d"), TEXT("g")}));
	EXPECT_EQ(Array.GetMaxIndex(), 4);
}

TEST(TArrayTest, RemoveTakesEveryEqualElementAndKeepsOrder)
{
	TArray<FString> Array{TEXT("a"), TEXT("B"), TEXT("b"), TEXT("c"), TEXT("b")};
	EXPECT_EQ(Array.Remove(FString(TEXT("b"))), 3) << "FString == ignores ASCII case";
	EXPECT_EQ(Array, (TArray<FString>{TEXT("a"), TEXT("c")}));

	TArray<int32> Ints{1, 2, 1, 3, 1};
	// The argument refers to slot 0 of the array being edited. If 2 were shifted into that slot
	// while comparisons still read it, the later 1s would be missed.
	EXPECT_EQ(Ints.Remove(Ints[0]), 3) << "a key that lives in the array itself";
	EXPECT_EQ(Ints, (TArray<int32>{2, 3}));
	EXPECT_EQ(Ints.Remove(7), 0);
	TArray<int32> Single{4, 5, 4};
	EXPECT_EQ(Single.RemoveSingle(4), 1);
	EXPECT_EQ(Single, (TArray<int32>{5, 4}));
}

TEST(TArrayTest, GetRefAdditionsReturnTheNewElementAcrossGrowth)
{
	TArray<FString> Array;
	for (int32 I = 0; I < 50; ++I)
	{
		// Each of these may reallocate; the reference must point into the new buffer.
		Array.AddDefaulted_GetRef() = FString::FromInt(I);
		Array.Add_GetRef(FString(TEXT("x"))) += TEXT("y");
		Array.Emplace_GetRef(TEXT("z")) += TEXT("!");
	}
	ASSERT_EQ(Array.Num(), 150);
	// Three additions a round put the last round, I = 49, at 147 to 149.
	EXPECT_EQ(Array[147], FString(TEXT("49")));
	EXPECT_EQ(Array[148], FString(TEXT("xy")));
	EXPECT_EQ(Array[149], FString(TEXT("z!")));
}

TEST(TBitArrayTest, EditsKeepEveryBitInPlace)
{
	TBitArray<> Bits;
	for (int32 I = 0; I < 70; ++I) Bits.Add(I % 3 == 0);
	EXPECT_EQ(Bits.Num(), 70);
	// Multiples of 3 from 0 to 69: 24 bits, spread over more than one word.
	EXPECT_EQ(Bits.CountSetBits(), 24);
	Bits[1] = true;
	EXPECT_TRUE(Bits[1]);
	Bits.RemoveAt(0, 2); // shifts everything after down by two
	EXPECT_FALSE(Bits[0]);
	EXPECT_TRUE(Bits[1]);
	EXPECT_EQ(Bits.Num(), 68);
	Bits.Insert(true, 0);
	EXPECT_TRUE(Bits[0]);
	EXPECT_FALSE(Bits[1]);
	EXPECT_EQ(Bits.Find(false), 1);
	// Old bit 69 moved down two to 67, then up one to 68 with the insertion.
	EXPECT_EQ(Bits.FindLast(true), 68);

	Bits.SetNum(40, false);
	// Bit 0 and bits 2, 5, ... 38 remain: 1 + 13.
	EXPECT_EQ(Bits.CountSetBits(), 14);
	Bits.SetNum(100, false);
	EXPECT_EQ(Bits.CountSetBits(), 14) << "bits cut off by shrinking must not come back when growing";
	EXPECT_EQ(Bits.Find(true), 0);

	TBitArray<> Clear(false, 33);
	EXPECT_FALSE(Clear.Contains(true));
	EXPECT_EQ(Clear.Find(true), INDEX_NONE);
	// Bits 31 and 32 lie on both sides of a 32-bit boundary.
	Clear.SetRange(31, 2, true);
	TArray<int32> SetIndices;
	for (TConstSetBitIterator<> It(Clear); It; ++It) SetIndices.Add(It.GetIndex());
	EXPECT_EQ(SetIndices, (TArray<int32>{31, 32}));
	EXPECT_EQ(TBitArray<>(true, 5), TBitArray<>(true, 5));
	// Equal bits are not enough; the lengths must match too.
	EXPECT_NE(TBitArray<>(true, 5), TBitArray<>(true, 6));
}

TEST(TBitArrayTest, FirstHundredTwentyEightBitsStayInline)
{
	TBitArray<> Bits(false, 128);
	Bits[127] = true;
	EXPECT_EQ(Bits.GetAllocatedSize(), 0u);
	// The 129th bit forces a heap allocation, and bit 127, set before it, must be carried over.
	Bits.Add(true);
	EXPECT_GT(Bits.GetAllocatedSize(), 0u);
	EXPECT_TRUE(Bits[127]);
	EXPECT_TRUE(Bits[128]);

	TBitArray<> Moved(std::move(Bits));
	EXPECT_EQ(Moved.Num(), 129);
	EXPECT_TRUE(Moved[128]);
	TBitArray<> Copy(Moved);
	EXPECT_EQ(Copy, Moved);

	Moved.Empty();
	EXPECT_EQ(Moved.GetAllocatedSize(), 0u) << "Empty gives the inline storage back";
	Moved.Add(false, 64);
	EXPECT_FALSE(Moved.Contains(true)) << "no stale bits from before the growth";
}
