// The bulk operations of TArray and TBitArray against the same edits made one element (or
// one bit) at a time.
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Padding between B and C, so a fill that copies only the members still compares equal.
struct FPlain
{
	int32 A;
	uint8 B;
	float C;
	friend bool operator==(const FPlain& L, const FPlain& R) { return L.A == R.A && L.B == R.B && L.C == R.C; }
};

// Zero bytes would be wrong for this type: AddZeroed has to run the initialisers and give 5 and
// -1.
struct FWithDefaults
{
	int32 A = 5;
	int16 B = -1;
};

// Exists only to give FMemberPointer a class to point into.
struct FHolder
{
	int32 X;
	int32 Y;
};
// Trivially made, but its value-initialised null is not zero bytes.
struct FMemberPointer
{
	// Offset 0 is a real member, X, so common platforms store a null member pointer as -1. A plain
	// memset to zero would make it point at X.
	int32 FHolder::*Field;
	int32 Tag;
};

// Counts what is made and unmade; Value tells how each element came to be.
struct FCounted
{
	static inline int32 Live = 0;
	static inline int32 Defaults = 0;
	static inline int32 Copies = 0;
	// The default constructor throws once this many have succeeded; -1 never matches, so it turns
	// throwing off.
	static inline int32 ThrowAtDefault = -1;
	int32 Value;

	FCounted() : Value(-7)
	{
		// Throws before counting. No destructor runs for an object whose constructor throws, so
		// raising Live first would leave it one too high.
		if (Defaults == ThrowAtDefault) throw std::runtime_error("made too many");
		++Defaults;
		++Live;
	}
	explicit FCounted(int32 InValue) : Value(InValue) { ++Live; }
	// Copies and moves both make an object and raise Live, but only this one raises Copies, so
	// needless copying shows up. Assignment makes no object and counts nothing.
	FCounted(const FCounted& Other) : Value(Other.Value) { ++Copies; ++Live; }
	FCounted(FCounted&& Other) noexcept : Value(Other.Value) { ++Live; }
	FCounted& operator=(const FCounted&) = default;
	FCounted& operator=(FCounted&&) = default;
	~FCounted() { --Live; }

	// Call this while no FCounted exists; otherwise later destructors would take Live below zero.
	static void ResetCounts()
	{
		Live = Defaults = Copies = 0;
		ThrowAtDefault = -1;
	}
};

TArray<int32> Iota(int32 Count, int32 From = 1)
{
	TArray<int32> Out;
	for (int32 I = 0; I < Count; ++I) Out.Add(From + I);
	return Out;
}
std::vector<int32> ToVector(const TArray<int32>& Array) { return std::vector<int32>(Array.begin(), Array.end()); }

// A fixed pseudo-random bit pattern, different for each seed.
bool PatternBit(int32 Index, uint32 Seed) { return ((static_cast<uint32>(Index) * 2654435761u + Seed * 40503u) >> 13) & 1u; }

// Builds the array one Add at a time, so the bulk operations are compared with an array they had
// no part in making.
TBitArray<> BitsOf(const std::vector<bool>& Ref)
{
	TBitArray<> Bits;
	for (bool B : Ref) Bits.Add(B);
	return Bits;
}
// The same count and seed give the same bits each time, so a test can rebuild its starting state
// instead of copying it.
std::vector<bool> PatternOf(int32 Count, uint32 Seed)
{
	std::vector<bool> Ref(Count);
	for (int32 I = 0; I < Count; ++I) Ref[I] = PatternBit(I, Seed);
	return Ref;
}
// Every bit, the set-bit count (which also sees stray bits past the end) and equality with the
// same bits added one by one.
::testing::AssertionResult SameBits(const TBitArray<>& Bits, const std::vector<bool>& Ref)
{
	if (Bits.Num() != static_cast<int32>(Ref.size())) return ::testing::AssertionFailure() << "Num " << Bits.Num() << " against " << Ref.size();
	int32 Set = 0;
	for (int32 I = 0; I < Bits.Num(); ++I)
	{
		if (Bits[I] != Ref[I]) return ::testing::AssertionFailure() << "bit " << I;
		Set += Ref[I];
	}
	if (Bits.CountSetBits() != Set) return ::testing::AssertionFailure() << "CountSetBits " << Bits.CountSetBits() << " against " << Set;
	if (!(Bits == BitsOf(Ref))) return ::testing::AssertionFailure() << "words differ from the bit-by-bit array";
	return ::testing::AssertionSuccess();
}
}

TEST(TArrayBulkTest, AddedElementsAreValueInitialisedWithTheOneGrowth)
{
	// From (Num, Max), add Count: the array grows once, to the same capacity as before.
	struct FCase
	{
		int32 Num;
		int32 Reserved;
		int32 Count;
		int32 WantMax;
	};
	// When growth is needed, the capacity is the larger of one normal growth step and the exact
	// need. From a full 4, one more element gives 22, while 40 more need 44 and get just that.
	// With 3 of 10 used, 7 more fit without growing and 8 more lead to 31. A negative count adds
	// nothing and leaves the capacity at 9.
	const FCase Cases[] = {
		{0, 0, 0, 0}, {0, 0, 1, 4}, {0, 0, 3, 4}, {0, 0, 5, 5}, {4, 4, 1, 22}, {4, 4, 40, 44}, {3, 10, 7, 10}, {3, 10, 8, 31}, {5, 9, -2, 9},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "Num " << Case.Num << " Max " << Case.Reserved << " Count " << Case.Count);
		// Elements really added: a negative count counts as zero.
		const int32 Made = std::max(Case.Count, 0);

		TArray<FPlain> Plain;
		Plain.Reserve(Case.Reserved);
		for (int32 I = 0; I < Case.Num; ++I) Plain.Add(FPlain{I + 1, 9, 2.5f});
		TArray<FPlain> PlainDefaulted = Plain;
		// Reserved again so that the test does not depend on the copy having taken over the spare
		// capacity.
		PlainDefaulted.Reserve(Case.Reserved);
		// The result is the index of the first new element, which is the old Num even when nothing
		// is added.
		EXPECT_EQ(Plain.AddZeroed(Case.Count), Case.Num);
		EXPECT_EQ(PlainDefaulted.AddDefaulted(Case.Count), Case.Num);
		EXPECT_EQ(Plain.Max(), Case.WantMax);
		EXPECT_EQ(PlainDefaulted.Max(), Case.WantMax);
		ASSERT_EQ(Plain.Num(), Case.Num + Made);
		for (int32 I = 0; I < Case.Num; ++I) EXPECT_EQ(Plain[I], (FPlain{I + 1, 9, 2.5f}));
		for (int32 I = Case.Num; I < Plain.Num(); ++I)
		{
			EXPECT_EQ(Plain[I], (FPlain{0, 0, 0.0f}));
			EXPECT_EQ(PlainDefaulted[I], (FPlain{0, 0, 0.0f}));
		}

		TArray<FWithDefaults> Defaults;
		Defaults.Reserve(Case.Reserved);
		// These elements fit into the reserve, so the capacity checked below comes from the second
		// call alone.
		Defaults.AddZeroed(Case.Num);
		Defaults.AddZeroed(Case.Count);
		EXPECT_EQ(Defaults.Max(), Case.WantMax);
		for (const FWithDefaults& D : Defaults) EXPECT_TRUE(D.A == 5 && D.B == -1) << "member initialisers run";

		TArray<FMemberPointer> Pointers;
		Pointers.Reserve(Case.Reserved);
		Pointers.AddZeroed(Case.Num);
		Pointers.AddDefaulted(Case.Count);
		for (const FMemberPointer& P : Pointers) EXPECT_TRUE(P.Field == nullptr && P.Tag == 0);
		TArray<int32 FHolder::*> Bare;
		Bare.SetNumZeroed(Case.Num + Made);
		for (int32 FHolder::*P : Bare) EXPECT_EQ(P, nullptr);

		FCounted::ResetCounts();
		{
			TArray<FCounted> Counted;
			Counted.Reserve(Case.Reserved);
			for (int32 I = 0; I < Case.Num; ++I) Counted.Emplace(I);
			EXPECT_EQ(Counted.AddDefaulted(Case.Count), Case.Num);
			EXPECT_EQ(Counted.Max(), Case.WantMax);
			// Emplace(I) uses the int constructor, so Defaults counts only what AddDefaulted made.
			EXPECT_EQ(FCounted::Defaults, Made);
			// If growing moved elements without destroying the old ones, or destroyed them twice,
			// Live would differ from Num.
			EXPECT_EQ(FCounted::Live, Counted.Num());
			for (int32 I = Case.Num; I < Counted.Num(); ++I) EXPECT_EQ(Counted[I].Value, -7);
		}
		// The inner scope has destroyed the array, so anything but 0 is a leaked or doubly
		// destroyed element.
		EXPECT_EQ(FCounted::Live, 0);
	}

	// SetNum both ways, and the zeroed and uninitialised forms of it.
	TArray<uint8> Bytes{1, 2, 3};
	Bytes.SetNumUninitialized(70);
	EXPECT_EQ(Bytes.Max(), 70);
	for (int32 I = 3; I < 70; ++I) ASSERT_EQ(Bytes[I], 0);
	Bytes.SetNum(2);
	EXPECT_EQ(Bytes, (TArray<uint8>{1, 2}));
	Bytes.SetNumZeroed(4);
	// Index 2 held 3 before the array shrank and its storage was kept, so growing again must clear
	// it.
	EXPECT_EQ(Bytes, (TArray<uint8>{1, 2, 0, 0}));
	EXPECT_EQ(Bytes.Max(), 70) << "shrinking keeps the capacity";
}

TEST(TArrayBulkTest, AConstructorThatThrowsLeavesTheElementsMadeBeforeIt)
{
	FCounted::ResetCounts();
	{
		TArray<FCounted> Counted;
		Counted.Emplace(1);
		// Three default constructions succeed and the fourth throws. With the emplaced element
		// that leaves four, and Num has to say so, or the destructor would skip live elements or
		// touch unmade ones.
		FCounted::ThrowAtDefault = 3;
		EXPECT_THROW(Counted.AddDefaulted(10), std::runtime_error);
		EXPECT_EQ(Counted.Num(), 4);
		EXPECT_EQ(FCounted::Live, 4);

		FCounted::ThrowAtDefault = -1;
		const FCounted Proto(3);
		Counted.Init(Proto, 6);
		EXPECT_EQ(Counted.Num(), 6);
		// Six elements and Proto itself. The four elements from before must have been destroyed by
		// Init.
		EXPECT_EQ(FCounted::Live, 7);
	}
	EXPECT_EQ(FCounted::Live, 0);
}

TEST(TArrayBulkTest, InitFillsExactlyCountWithCapacityCount)
{
	for (int32 Count : {-1, 0, 1, 2, 7, 33, 200})
	{
		// Starts empty, small and larger than every Count, so Init has to release capacity as well
		// as gain it to end at exactly Count.
		for (int32 Before : {0, 5, 300})
		{
			SCOPED_TRACE(testing::Message() << "Count " << Count << " from " << Before);
			const int32 Want = std::max(Count, 0);

			TArray<int32> Ints = Iota(Before);
			// INDEX_NONE is -1, the same byte four times over, so a bytewise fill can make it; the
			// value set next cannot be made that way.
			Ints.Init(INDEX_NONE, Count);
			EXPECT_EQ(Ints.Max(), Want);
			EXPECT_EQ(ToVector(Ints), std::vector<int32>(Want, INDEX_NONE));
			Ints.Init(0x01020304, Count);
			EXPECT_EQ(ToVector(Ints), std::vector<int32>(Want, 0x01020304)) << "bytes that differ are not one memset";

			TArray<bool> Flags;
			// Old elements start as false, so one that Init missed would show up.
			Flags.Init(false, Before);
			Flags.Init(true, Count);
			EXPECT_EQ(Flags.Num(), Want);
			for (bool B : Flags) EXPECT_TRUE(B);

			TArray<FPlain> Plain;
			Plain.AddZeroed(Before);
			Plain.Init(FPlain{-3, 200, 0.5f}, Count);
			EXPECT_EQ(Plain.Max(), Want);
			for (const FPlain& P : Plain) EXPECT_EQ(P, (FPlain{-3, 200, 0.5f}));

			FCounted::ResetCounts();
			{
				TArray<FCounted> Counted;
				for (int32 I = 0; I < Before; ++I) Counted.Emplace(I);
				const FCounted Proto(11);
				Counted.Init(Proto, Count);
				EXPECT_EQ(Counted.Max(), Want);
				// One copy for each element and no extra temporary.
				EXPECT_EQ(FCounted::Copies, Want);
				EXPECT_EQ(FCounted::Live, Want + 1);
				for (const FCounted& C : Counted) EXPECT_EQ(C.Value, 11);
			}
			EXPECT_EQ(FCounted::Live, 0);
		}
	}
	TArray<int32> Self{4, 5, 6};
	// The argument refers into the storage Init is about to refill, so the value has to be taken
	// out first.
	Self.Init(Self[1], 3);
	EXPECT_EQ(Self, (TArray<int32>{5, 5, 5})) << "an element of the array itself";
}

TEST(TArrayBulkTest, InsertionsAndSwapRemovalsMatchOneAtATime)
{
	for (int32 Num = 0; Num <= 9; ++Num)
	{
		// Index runs up to Num itself, which is insertion at the end.
		for (int32 Index = 0; Index <= Num; ++Index)
		{
			SCOPED_TRACE(testing::Message() << "Num " << Num << " Index " << Index);
			std::vector<int32> Want = ToVector(Iota(Num));
			Want.insert(Want.begin() + Index, 0);

			TArray<int32> Ints = Iota(Num);
			EXPECT_EQ(Ints.InsertZeroed(Index), Index);
			EXPECT_EQ(ToVector(Ints), Want);

			TArray<FString> Strings;
			// Strings own memory, so shifting them must keep each one owned exactly once, which
			// integers could not show.
			for (int32 V : Iota(Num)) Strings.Add(FString::FromInt(V));
			Strings.Insert(FString(TEXT("new")), Index);
			ASSERT_EQ(Strings.Num(), Num + 1);
			// Want has a 0 at Index, where the new string goes; from there on it already lines up
			// with the shifted elements.
			for (int32 I = 0; I < Strings.Num(); ++I) EXPECT_EQ(Strings[I], I == Index ? FString(TEXT("new")) : FString::FromInt(Want[I]));

			for (int32 Count : {0, 1, 3})
			{
				std::vector<int32> WantMany = ToVector(Iota(Num));
				const TArray<int32> Items = Iota(Count, 100);
				WantMany.insert(WantMany.begin() + Index, Items.begin(), Items.end());
				TArray<int32> Many = Iota(Num);
				Many.Insert(Items, Index);
				EXPECT_EQ(ToVector(Many), WantMany);
			}
			std::vector<int32> WantSelf = ToVector(Iota(Num));
			// A vector may not insert a range of its own iterators, so the reference needs a
			// separate copy.
			const std::vector<int32> Original = WantSelf;
			WantSelf.insert(WantSelf.begin() + Index, Original.begin(), Original.end());
			TArray<int32> Self = Iota(Num);
			// The source moves while it is being read. Inserting 1, 2, 3 into itself at index 1
			// must give 1, 1, 2, 3, 2, 3.
			Self.Insert(Self, Index);
			EXPECT_EQ(ToVector(Self), WantSelf);

			TArray<int32> FromInside = Iota(Num);
			if (Num > 0)
			{
				// The argument is the last element, which shifts or is reallocated during the
				// insertion; its old value, Num, must still arrive.
				FromInside.Insert(FromInside[Num - 1], Index);
				EXPECT_EQ(FromInside[Index], Num) << "an element of the array itself";
			}

			// Swap removal, as the one-element-at-a-time loop did it: each step moves the
			// current last element into the hole (unless it is the hole) and drops the last.
			for (int32 Count = 0; Index + Count <= Num; ++Count)
			{
				std::vector<int32> Ref = ToVector(Iota(Num));
				int32 RefNum = Num;
				// Removing two at index 1 from 1, 2, 3, 4, 5: the 5 fills index 1, then the 4
				// fills index 2, which leaves 1, 5, 4. A block copy of the tail would give 1, 4,
				// 5, so the order matters.
				for (int32 I = 0; I < Count; ++I)
				{
					const int32 Last = RefNum - 1;
					if (Index + I != Last) Ref[Index + I] = Ref[Last];
					--RefNum;
				}
				Ref.resize(RefNum);

				TArray<int32> Swapped = Iota(Num);
				Swapped.RemoveAtSwap(Index, Count);
				EXPECT_EQ(ToVector(Swapped), Ref) << "Count " << Count;

				FCounted::ResetCounts();
				{
					TArray<FCounted> Counted;
					for (int32 V : Iota(Num)) Counted.Emplace(V);
					Counted.RemoveAtSwap(Index, Count);
					ASSERT_EQ(Counted.Num(), RefNum);
					// Each removed element is destroyed once, and the moved ones leave nothing
					// alive behind them.
					EXPECT_EQ(FCounted::Live, RefNum);
					for (int32 I = 0; I < RefNum; ++I) EXPECT_EQ(Counted[I].Value, Ref[I]);
				}
				EXPECT_EQ(FCounted::Live, 0);
			}
		}
	}

	FCounted::ResetCounts();
	{
		TArray<FCounted> To;
		To.Emplace(1);
		TArray<FCounted> From;
		for (int32 V : {2, 3, 4}) From.Emplace(V);
		// Appending from an rvalue takes the elements over: From ends empty and no copy is made,
		// which the counts below confirm.
		To.Append(std::move(From));
		EXPECT_EQ(From.Num(), 0);
		ASSERT_EQ(To.Num(), 4);
		for (int32 I = 0; I < 4; ++I) EXPECT_EQ(To[I].Value, I + 1);
		EXPECT_EQ(FCounted::Live, 4);
		EXPECT_EQ(FCounted::Copies, 0);
	}
	EXPECT_EQ(FCounted::Live, 0);
}

TEST(TBitArrayBulkTest, RangesAtEveryOffsetAndLengthAcrossWordEdges)
{
	// Running to 130 passes the word edges at 32, 64, 96 and 128 bits with both ends of the range.
	for (int32 Offset = 0; Offset <= 130; ++Offset)
	{
		for (int32 Length = 0; Length <= 130; ++Length)
		{
			// The 37 further bits show a write past the end of the range; with 0 the range ends
			// where the array does.
			for (int32 Tail : {0, 37})
			{
				const int32 Num = Offset + Length + Tail;
				std::vector<bool> Ref = PatternOf(Num, static_cast<uint32>(Offset + Length));
				TBitArray<> Bits = BitsOf(Ref);
				// 37 is odd, so the two tails give opposite values and each offset and length is
				// tried with both true and false.
				const bool bValue = (Offset + Length + Tail) % 2 == 0;
				Bits.SetRange(Offset, Length, bValue);
				for (int32 I = Offset; I < Offset + Length; ++I) Ref[I] = bValue;
				ASSERT_TRUE(SameBits(Bits, Ref)) << "SetRange(" << Offset << ", " << Length << ", " << bValue << ") of " << Num;

				// Adding Length bits after Offset bits.
				std::vector<bool> Added = PatternOf(Offset, 3);
				TBitArray<> Grown = BitsOf(Added);
				// Returns the index of the first added bit, which is the old length, even when
				// Length is 0.
				EXPECT_EQ(Grown.Add(bValue, Length), Offset);
				Added.insert(Added.end(), Length, bValue);
				ASSERT_TRUE(SameBits(Grown, Added)) << "Add(" << bValue << ", " << Length << ") after " << Offset;
			}
		}
	}
}

TEST(TBitArrayBulkTest, InitClearsEveryBitItDoesNotSet)
{
	for (int32 Before = 0; Before <= 200; Before += 7)
	{
		for (int32 Count = -1; Count <= 130; ++Count)
		{
			for (bool bValue : {false, true})
			{
				// All bits start set, so any old word that Init leaves behind can be seen.
				TBitArray<> Bits(true, Before);
				Bits.Init(bValue, Count);
				std::vector<bool> Ref(std::max(Count, 0), bValue);
				ASSERT_TRUE(SameBits(Bits, Ref)) << "Init(" << bValue << ", " << Count << ") over " << Before << " set bits";
				// Growing by insertion at the end shifts whatever the words past the end hold
				// into the count: the old set words must be gone.
				while (Bits.Num() < Before)
				{
					// Inserting at the end appends a clear bit. A stale set bit past the end would
					// raise the set-bit count checked below.
					Bits.Insert(false, Bits.Num());
					Ref.push_back(false);
				}
				ASSERT_TRUE(SameBits(Bits, Ref)) << "grown back to " << Before << " after Init(" << bValue << ", " << Count << ")";
				TBitArray<> Fresh(bValue, Count);
				ASSERT_TRUE(SameBits(Fresh, std::vector<bool>(std::max(Count, 0), bValue)));
			}
		}
	}
	// The inline words are given up only past 128 bits, and a grown array's capacity follows the growth.
	TBitArray<> Inline(true, 128);
	// 128 bits fill the four inline 32-bit words exactly, so no heap memory is in use.
	EXPECT_EQ(Inline.GetAllocatedSize(), 0u);
	TBitArray<> Heap(false, 129);
	// 4 + 2 + 4 is ten words, and ten times 32 bits is 320.
	EXPECT_EQ(Heap.Max(), 320) << "four inline words grow by half and four more, to ten";
}

TEST(TBitArrayBulkTest, InsertRemoveAndSearchesMatchBitByBit)
{
	// Sizes on and beside the 32-bit word edges, where carrying bits between words can go wrong,
	// plus empty and very short arrays.
	for (int32 Num : {0, 1, 5, 31, 32, 33, 63, 64, 65, 96, 127, 128, 129, 130})
	{
		const uint32 Seed = static_cast<uint32>(Num) + 17u;
		for (int32 Index = 0; Index <= Num; ++Index)
		{
			for (bool bValue : {false, true})
			{
				std::vector<bool> Ref = PatternOf(Num, Seed);
				TBitArray<> Bits = BitsOf(Ref);
				Bits.Insert(bValue, Index);
				Ref.insert(Ref.begin() + Index, bValue);
				ASSERT_TRUE(SameBits(Bits, Ref)) << "Insert(" << bValue << ", " << Index << ") into " << Num;
			}
			// Covers removing nothing, removing up to the end and, from index 0, removing
			// everything.
			for (int32 Count = 0; Index + Count <= Num; ++Count)
			{
				std::vector<bool> Ref = PatternOf(Num, Seed);
				TBitArray<> Bits = BitsOf(Ref);
				Bits.RemoveAt(Index, Count);
				Ref.erase(Ref.begin() + Index, Ref.begin() + Index + Count);
				ASSERT_TRUE(SameBits(Bits, Ref)) << "RemoveAt(" << Index << ", " << Count << ") from " << Num;
			}
		}

		// Searches and the set-bit walk, on the pattern and on all-clear/all-set arrays with
		// one bit flipped at each place.
		for (int32 Flip = -1; Flip < Num; ++Flip)
		{
			for (bool bFill : {false, true})
			{
				// Flip -1 stands for the mixed pattern, where bFill plays no part.
				std::vector<bool> Ref = Flip < 0 ? PatternOf(Num, Seed) : std::vector<bool>(Num, bFill);
				// With five clear bits and Flip 2, both searches for true give 2, while those for
				// false give 0 and 4.
				if (Flip >= 0) Ref[Flip] = !bFill;
				const TBitArray<> Bits = BitsOf(Ref);
				for (bool bValue : {false, true})
				{
					// INDEX_NONE stays when the value does not occur, as in an empty array or a
					// single bit of the other value.
					int32 First = INDEX_NONE;
					int32 Last = INDEX_NONE;
					for (int32 I = 0; I < Num; ++I)
					{
						if (Ref[I] != bValue) continue;
						if (First == INDEX_NONE) First = I;
						Last = I;
					}
					ASSERT_EQ(Bits.Find(bValue), First) << Num << " flip " << Flip;
					ASSERT_EQ(Bits.FindLast(bValue), Last) << Num << " flip " << Flip;
				}
				std::vector<int32> WantSet;
				for (int32 I = 0; I < Num; ++I)
					if (Ref[I]) WantSet.push_back(I);
				std::vector<int32> Walked;
				TConstSetBitIterator<> It(Bits);
				for (; It; ++It) Walked.push_back(It.GetIndex());
				ASSERT_EQ(Walked, WantSet) << Num << " flip " << Flip;
				// A finished walk rests at Num, not at the last set bit.
				EXPECT_EQ(It.GetIndex(), Num);
				for (int32 Start = 0; Start <= Num; Start += 13)
				{
					TConstSetBitIterator<> From(Bits, Start);
					const auto Next = std::lower_bound(WantSet.begin(), WantSet.end(), Start);
					// An iterator begun at Start must stand on the first set bit at or after it,
					// or on Num if there is none. With only bit 2 set, Start 0 gives 2 and Start
					// 13 gives Num.
					ASSERT_EQ(From.GetIndex(), Next == WantSet.end() ? Num : *Next) << "from " << Start;
				}
			}
		}
	}
}
