// Adding one element to arrays, sparse arrays and sets: each element is made once, in its
// place, from arguments that may refer into the container itself, across every growth; a
// constructor that throws leaves the container as it was.
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Counts what is made, copied, moved and unmade; a copy or conversion can be told to throw.
struct FTally
{
	static inline int32 Live = 0;
	static inline int32 Copies = 0;
	static inline int32 Moves = 0;
	static inline int32 Made = 0;
	static inline int32 ThrowAtMade = -1;
	int32 Value = 0;

	// Implicit on purpose: arrays of ints convert to arrays of these.
	FTally(int32 InValue) : Value(InValue) { Count(); }
	FTally(const FTally& Other) : Value(Other.Value)
	{
		Count();
		++Copies;
	}
	FTally(FTally&& Other) noexcept : Value(Other.Value)
	{
		++Live;
		++Moves;
		Other.Value = -1;
	}
	FTally& operator=(const FTally&) = default;
	FTally& operator=(FTally&&) = default;
	~FTally() { --Live; }
	friend bool operator==(const FTally& A, const FTally& B) { return A.Value == B.Value; }
	friend uint32 GetTypeHash(const FTally& T) { return static_cast<uint32>(T.Value) * 2654435761u; }

	static void Reset()
	{
		Live = Copies = Moves = Made = 0;
		ThrowAtMade = -1;
	}

private:
	void Count()
	{
		if (Made == ThrowAtMade) throw std::runtime_error("refused");
		++Made;
		++Live;
	}
};

std::vector<int32> Values(const TArray<FTally>& Array)
{
	std::vector<int32> Out;
	for (const FTally& T : Array) Out.push_back(T.Value);
	return Out;
}
template <typename ContainerType>
std::vector<int32> ValuesInOrder(const ContainerType& Container)
{
	std::vector<int32> Out;
	for (const FTally& T : Container) Out.push_back(T.Value);
	return Out;
}

// Sizes that reach and pass each capacity edge of the arrays' growth (4, 22, 49, 89, ...) and
// the sparse slots' doubling (4, 8, 16, 32, 64).
constexpr int32 MaxSize = 100;
} // namespace

TEST(TArrayEmplaceTest, AnAddOfAnOwnElementIsOneCopyAtEveryGrowth)
{
	FTally::Reset();
	{
		TArray<FTally> Array;
		std::vector<int32> Expected;
		for (int32 N = 0; N < MaxSize; ++N)
		{
			// The element copied is the first or the last: both live in the block a growth frees.
			const int32 Source = N % 2 == 0 ? 0 : N - 1;
			const bool bAtCapacity = Array.Num() == Array.Max();
			const int32 CopiesBefore = FTally::Copies;
			const int32 MovesBefore = FTally::Moves;
			if (N == 0) Array.Emplace(7);
			else Array.Add(Array[Source]);
			Expected.push_back(N == 0 ? 7 : Expected[Source]);
			ASSERT_EQ(Values(Array), Expected) << "N " << N;
			EXPECT_EQ(FTally::Copies - CopiesBefore, N == 0 ? 0 : 1) << "N " << N;
			// A growth moves the old elements once each and the new one not at all.
			EXPECT_EQ(FTally::Moves - MovesBefore, bAtCapacity ? N : 0) << "N " << N;
			EXPECT_EQ(FTally::Live, N + 1);
		}
		// Moving an own element in at capacity: it is taken before its old place goes.
		while (Array.Num() != Array.Max()) Array.Emplace(Array.Num());
		const int32 Last = Array.Num() - 1;
		const int32 Moved = Array[Last].Value;
		Array.Add(std::move(Array[Last]));
		EXPECT_EQ(Array.Last().Value, Moved);
		EXPECT_EQ(Array[Last].Value, -1);
	}
	EXPECT_EQ(FTally::Live, 0);
}

TEST(TArrayEmplaceTest, AThrowingConstructorLeavesTheArrayAsItWas)
{
	// At capacity (the growth path) and below it, on empty and full arrays.
	for (const int32 Num : {0, 1, 3, 4, 5, 21, 22, 23})
	{
		FTally::Reset();
		{
			TArray<FTally> Array;
			for (int32 I = 0; I < Num; ++I) Array.Emplace(I);
			const int32 MaxBefore = Array.Max();
			const FTally* DataBefore = Array.GetData();
			const std::vector<int32> Before = Values(Array);
			FTally::ThrowAtMade = FTally::Made;
			EXPECT_THROW(Array.Emplace(99), std::runtime_error) << "Num " << Num;
			EXPECT_EQ(Values(Array), Before) << "Num " << Num;
			EXPECT_EQ(Array.Max(), MaxBefore) << "Num " << Num;
			EXPECT_EQ(Array.GetData(), DataBefore) << "Num " << Num;
			EXPECT_EQ(FTally::Live, Num);
			FTally::ThrowAtMade = -1;
			Array.Emplace(99);
			EXPECT_EQ(Array.Last().Value, 99);
		}
		EXPECT_EQ(FTally::Live, 0) << "Num " << Num;
	}
}

TEST(TArrayEmplaceTest, ConvertingConstructionMakesEachElementOnceWithExactCapacity)
{
	for (int32 Count = 0; Count < 40; ++Count)
	{
		TArray<int32> Ints;
		for (int32 I = 0; I < Count; ++I) Ints.Add(I * 3 - 5);
		FTally::Reset();
		{
			const TArray<FTally> Converted(Ints);
			ASSERT_EQ(Converted.Num(), Count);
			EXPECT_EQ(Converted.Max(), Count);
			for (int32 I = 0; I < Count; ++I) EXPECT_EQ(Converted[I].Value, Ints[I]);
			EXPECT_EQ(FTally::Made, Count);
			EXPECT_EQ(FTally::Copies + FTally::Moves, 0);
		}
		EXPECT_EQ(FTally::Live, 0);

		// A conversion that throws part way unmakes what it made.
		for (int32 ThrowAt = 0; ThrowAt < Count; ThrowAt += 7)
		{
			FTally::Reset();
			FTally::ThrowAtMade = ThrowAt;
			EXPECT_THROW((void)TArray<FTally>(Ints), std::runtime_error);
			EXPECT_EQ(FTally::Made, ThrowAt);
			EXPECT_EQ(FTally::Live, 0) << "Count " << Count << " throw at " << ThrowAt;
		}
	}
	// Between other element types, too.
	const TArray<int64> Wide(TArray<int32>{1, -2, 2147483647});
	EXPECT_EQ(Wide, (TArray<int64>{1, -2, 2147483647}));
}

TEST(TSparseArrayEmplaceTest, NewAndReusedSlotsAreMadeOnceFromOwnElements)
{
	FTally::Reset();
	{
		TSparseArray<FTally> Array;
		std::vector<int32> Expected;
		for (int32 N = 0; N < MaxSize; ++N)
		{
			const int32 CopiesBefore = FTally::Copies;
			const int32 MadeBefore = FTally::Made;
			const int32 Index = N == 0 ? Array.Emplace(11) : Array.Add(Array[N / 2]);
			EXPECT_EQ(Index, N);
			Expected.push_back(N == 0 ? 11 : Expected[N / 2]);
			ASSERT_EQ(ValuesInOrder(Array), Expected) << "N " << N;
			EXPECT_EQ(FTally::Made - MadeBefore, 1) << "N " << N;
			EXPECT_EQ(FTally::Copies - CopiesBefore, N == 0 ? 0 : 1) << "N " << N;
		}
		EXPECT_EQ(FTally::Live, MaxSize);

		// Freed slots come back last freed first, copied from an element that stays.
		for (const int32 Index : {5, 63, 64, 0}) Array.RemoveAt(Index);
		for (const int32 Expect : {0, 64, 63, 5})
		{
			const int32 CopiesBefore = FTally::Copies;
			EXPECT_EQ(Array.Add(Array[1]), Expect);
			EXPECT_EQ(Array[Expect].Value, Array[1].Value);
			EXPECT_EQ(FTally::Copies - CopiesBefore, 1);
		}
		EXPECT_EQ(Array.GetMaxIndex(), MaxSize);
		EXPECT_EQ(FTally::Live, MaxSize);
	}
	EXPECT_EQ(FTally::Live, 0);
}

TEST(TSparseArrayEmplaceTest, AThrowingConstructorTakesNoSlot)
{
	for (const int32 Num : {0, 3, 4, 5, 8, 16})
	{
		for (const bool bFreeSlot : {false, true})
		{
			if (bFreeSlot && Num < 3) continue;
			FTally::Reset();
			{
				TSparseArray<FTally> Array;
				for (int32 I = 0; I < Num; ++I) Array.Emplace(I);
				if (bFreeSlot)
				{
					Array.RemoveAt(2);
					Array.RemoveAt(0);
				}
				const std::vector<int32> Before = ValuesInOrder(Array);
				const int32 MaxIndexBefore = Array.GetMaxIndex();
				FTally::ThrowAtMade = FTally::Made;
				EXPECT_THROW(Array.Emplace(99), std::runtime_error);
				EXPECT_EQ(ValuesInOrder(Array), Before);
				EXPECT_EQ(Array.GetMaxIndex(), MaxIndexBefore);
				EXPECT_EQ(Array.Num(), static_cast<int32>(Before.size()));
				FTally::ThrowAtMade = -1;
				// The free list is untouched: the next additions take its slots in order.
				if (bFreeSlot)
				{
					EXPECT_EQ(Array.Emplace(100), 0);
					EXPECT_EQ(Array.Emplace(101), 2);
				}
				EXPECT_EQ(Array.Emplace(102), MaxIndexBefore);
			}
			EXPECT_EQ(FTally::Live, 0) << "Num " << Num << " free " << bFreeSlot;
		}
	}
}

TEST(TSetEmplaceTest, AddsMakeTheElementOnceAndRepeatsReplaceInPlace)
{
	// Reserved, the counts show the adds alone; unreserved, the values hold across the growths.
	for (const bool bReserved : {true, false})
	{
		FTally::Reset();
		{
			TSet<FTally> Set;
			if (bReserved) Set.Reserve(MaxSize);
			std::vector<int32> Expected;
			for (int32 N = 0; N < MaxSize; ++N)
			{
				// Copies, moves and other arguments, through sparse growth and every rehash.
				const FTally Item(N * 5);
				const int32 CopiesBefore = FTally::Copies;
				const int32 MovesBefore = FTally::Moves;
				bool bAlready = true;
				switch (N % 3)
				{
				case 0: Set.Add(Item, &bAlready); break;
				case 1: Set.Add(FTally(Item), &bAlready); break;
				default: Set.Emplace(N * 5); break;
				}
				Expected.push_back(N * 5);
				if (N % 3 != 2)
				{
					EXPECT_FALSE(bAlready);
				}
				ASSERT_EQ(ValuesInOrder(Set), Expected) << "N " << N;
				// The copy the caller made for case 1 aside, the set copies a const element once
				// and otherwise moves at most once (a made element that had to be hashed first).
				const int32 Copies = FTally::Copies - CopiesBefore - (N % 3 == 1 ? 1 : 0);
				const int32 Moves = FTally::Moves - MovesBefore;
				EXPECT_EQ(Copies, N % 3 == 0 ? 1 : 0) << "N " << N;
				if (bReserved)
				{
					EXPECT_EQ(Moves, N % 3 == 0 ? 0 : 1) << "N " << N;
				}
			}
			for (int32 N = 0; N < MaxSize; ++N) ASSERT_NE(Set.Find(FTally(N * 5)), nullptr) << N;
			EXPECT_EQ(Set.Find(FTally(1)), nullptr);

			// A repeated key keeps its slot, copies (or moves) the value over, and adds nothing.
			const int32 LiveBefore = FTally::Live;
			bool bAlready = false;
			const FSetElementId Id = Set.Add(FTally(10), &bAlready);
			EXPECT_TRUE(bAlready);
			EXPECT_EQ(Id.AsInteger(), 2);
			EXPECT_EQ(FTally::Live, LiveBefore);
			EXPECT_EQ(Set.Num(), MaxSize);
			EXPECT_EQ(ValuesInOrder(Set), Expected);
		}
		EXPECT_EQ(FTally::Live, 0);
	}
}

TEST(TSetEmplaceTest, AddingAStoredElementItselfKeepsIt)
{
	TSet<FString> Set;
	for (int32 I = 0; I < 30; ++I) Set.Add(FString::Printf(TEXT("Key_%d"), I));
	for (const int32 I : {0, 17, 29})
	{
		const FSetElementId Id = Set.FindId(FString::Printf(TEXT("Key_%d"), I));
		ASSERT_TRUE(Id.IsValidId());
		bool bAlready = false;
		EXPECT_EQ(Set.Add(Set[Id], &bAlready), Id);
		EXPECT_TRUE(bAlready);
		EXPECT_EQ(Set.Add(std::move(Set[Id])), Id);
		EXPECT_EQ(Set[Id], FString::Printf(TEXT("Key_%d"), I));
	}
	EXPECT_EQ(Set.Num(), 30);
	// A new spelling of a stored key still replaces it.
	Set.Add(FString(TEXT("KEY_17")));
	EXPECT_TRUE(Set.Find(TEXT("key_17"))->Equals(TEXT("KEY_17"), ESearchCase::CaseSensitive));
}

TEST(TSetEmplaceTest, AThrowingCopyLeavesTheSetAsItWas)
{
	// New slots at and below the sparse capacity, a freed slot, and a rehash edge (18 elements).
	for (const int32 Num : {0, 3, 4, 8, 17})
	{
		for (const bool bFreeSlot : {false, true})
		{
			if (bFreeSlot && Num < 3) continue;
			FTally::Reset();
			{
				TSet<FTally> Set;
				for (int32 I = 0; I < Num; ++I) Set.Emplace(I);
				if (bFreeSlot) Set.Remove(FTally(1));
				const std::vector<int32> Before = ValuesInOrder(Set);
				const int32 MaxIndexBefore = Set.GetMaxIndex();
				const FTally Item(500);
				FTally::ThrowAtMade = FTally::Made;
				EXPECT_THROW(Set.Add(Item), std::runtime_error);
				FTally::ThrowAtMade = -1;
				EXPECT_EQ(ValuesInOrder(Set), Before);
				EXPECT_EQ(Set.GetMaxIndex(), MaxIndexBefore);
				EXPECT_FALSE(Set.Contains(Item));
				for (const int32 V : Before) EXPECT_TRUE(Set.Contains(FTally(V))) << V;
				EXPECT_EQ(Set.Add(Item).AsInteger(), bFreeSlot ? 1 : MaxIndexBefore);
				EXPECT_TRUE(Set.Contains(Item));
			}
			EXPECT_EQ(FTally::Live, 0) << "Num " << Num << " free " << bFreeSlot;
		}
	}
}
