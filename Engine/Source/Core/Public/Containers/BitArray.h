#pragma once
// TBitArray: a packed array of bools. The allocator's inline word count (four 32-bit words by
// default) is kept inside the object, so small bit arrays on hot paths never touch the heap;
// Empty gives a grown array its inline storage back.
#include "CoreTypes.h"
#include "Containers/ContainerAllocationPolicies.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

template <typename Allocator>
class TConstSetBitIterator;

template <typename Allocator = FDefaultBitArrayAllocator>
class TBitArray
{
	friend class TConstSetBitIterator<Allocator>;
	static constexpr int32 InlineWords = static_cast<int32>(Allocator::NumInlineElements);
	static constexpr int32 BitsPerWord = 32;

public:
	class FBitReference
	{
	public:
		FBitReference(uint32& InWord, uint32 InMask) : Word(InWord), Mask(InMask) {}
		operator bool() const { return (Word & Mask) != 0; }
		FBitReference& operator=(bool bValue)
		{
			if (bValue) Word |= Mask;
			else Word &= ~Mask;
			return *this;
		}
		FBitReference& operator=(const FBitReference& Other) { return *this = static_cast<bool>(Other); }

	private:
		uint32& Word;
		uint32 Mask;
	};

	TBitArray() = default;
	TBitArray(bool bValue, int32 InNumBits) { Init(bValue, InNumBits); }
	TBitArray(const TBitArray& Other) { Assign(Other); }
	TBitArray(TBitArray&& Other) noexcept { Take(std::move(Other)); }
	~TBitArray() { FreeHeap(); }
	TBitArray& operator=(const TBitArray& Other)
	{
		if (this != &Other) Assign(Other);
		return *this;
	}
	TBitArray& operator=(TBitArray&& Other) noexcept
	{
		if (this != &Other)
		{
			FreeHeap();
			Take(std::move(Other));
		}
		return *this;
	}

	int32 Num() const { return NumBits; }
	bool IsEmpty() const { return NumBits == 0; }
	int32 Max() const { return MaxWords * BitsPerWord; }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < NumBits; }
	// Heap bytes in use; zero while the bits fit the inline words.
	SIZE_T GetAllocatedSize() const { return Heap ? static_cast<SIZE_T>(MaxWords) * sizeof(uint32) : 0; }

	FBitReference operator[](int32 Index)
	{
		checkf(IsValidIndex(Index), "TBitArray index out of bounds");
		return FBitReference(Words()[Index / BitsPerWord], 1u << (Index % BitsPerWord));
	}
	bool operator[](int32 Index) const
	{
		checkf(IsValidIndex(Index), "TBitArray index out of bounds");
		return (Words()[Index / BitsPerWord] >> (Index % BitsPerWord)) & 1u;
	}

	int32 Add(bool bValue)
	{
		const int32 Index = NumBits;
		SetNumBits(NumBits + 1);
		SetBit(Index, bValue);
		return Index;
	}
	int32 Add(bool bValue, int32 Count)
	{
		const int32 Index = NumBits;
		if (Count > 0)
		{
			SetNumBits(NumBits + Count);
			SetRange(Index, Count, bValue);
		}
		return Index;
	}
	void Init(bool bValue, int32 InNumBits)
	{
		const int32 OldWords = WordsFor(NumBits);
		NumBits = 0;
		if (InNumBits <= 0)
		{
			std::fill(Words(), Words() + OldWords, 0u);
			return;
		}
		SetNumBits(InNumBits);
		// Whole words, the last one cut at the end, then the old words past it cleared.
		uint32* W = Words();
		const int32 NewWords = WordsFor(InNumBits);
		std::fill(W, W + NewWords, bValue ? ~0u : 0u);
		if (bValue && InNumBits % BitsPerWord) W[NewWords - 1] = (1u << (InNumBits % BitsPerWord)) - 1u;
		if (OldWords > NewWords) std::fill(W + NewWords, W + OldWords, 0u);
	}
	// Grows with bValue or shrinks to InNumBits.
	void SetNum(int32 InNumBits, bool bValue)
	{
		check(InNumBits >= 0);
		if (InNumBits > NumBits) Add(bValue, InNumBits - NumBits);
		else SetNumBits(InNumBits);
	}
	void SetRange(int32 Index, int32 Count, bool bValue)
	{
		check(Index >= 0 && Count >= 0 && Index + Count <= NumBits);
		if (Count == 0) return;
		uint32* W = Words();
		const int32 FirstWord = Index / BitsPerWord;
		const int32 LastWord = (Index + Count - 1) / BitsPerWord;
		const uint32 FirstMask = ~0u << (Index % BitsPerWord);
		const uint32 LastMask = ~0u >> (BitsPerWord - 1 - (Index + Count - 1) % BitsPerWord);
		if (FirstWord == LastWord)
		{
			SetMasked(W[FirstWord], FirstMask & LastMask, bValue);
			return;
		}
		SetMasked(W[FirstWord], FirstMask, bValue);
		std::fill(W + FirstWord + 1, W + LastWord, bValue ? ~0u : 0u);
		SetMasked(W[LastWord], LastMask, bValue);
	}
	void Insert(bool bValue, int32 Index)
	{
		check(Index >= 0 && Index <= NumBits);
		SetNumBits(NumBits + 1);
		// Every word from the last down to Index's moves up one bit, taking the top bit of
		// the word below; in Index's own word only the bits from Index up move.
		uint32* W = Words();
		const int32 FirstWord = Index / BitsPerWord;
		for (int32 WordIndex = (NumBits - 1) / BitsPerWord; WordIndex > FirstWord; --WordIndex)
			W[WordIndex] = (W[WordIndex] << 1) | (W[WordIndex - 1] >> (BitsPerWord - 1));
		const uint32 Below = (1u << (Index % BitsPerWord)) - 1u;
		W[FirstWord] = (W[FirstWord] & Below) | ((W[FirstWord] & ~Below) << 1);
		SetBit(Index, bValue);
	}
	void RemoveAt(int32 Index, int32 Count = 1)
	{
		check(Index >= 0 && Count >= 0 && Index + Count <= NumBits);
		if (Count == 0) return;
		// Forward, a destination word's worth at a time: the bits written lie below the
		// source bits still to be read.
		uint32* W = Words();
		int32 To = Index;
		int32 From = Index + Count;
		while (From < NumBits)
		{
			const int32 Offset = To % BitsPerWord;
			const int32 Take = std::min(BitsPerWord - Offset, NumBits - From);
			const uint32 Mask = (Take == BitsPerWord ? ~0u : (1u << Take) - 1u) << Offset;
			W[To / BitsPerWord] = (W[To / BitsPerWord] & ~Mask) | ((ReadBits(From, Take) << Offset) & Mask);
			To += Take;
			From += Take;
		}
		SetNumBits(NumBits - Count);
	}

	// Keeps the storage.
	void Reset() { SetNumBits(0); }
	void Empty(int32 ExpectedNumBits = 0)
	{
		SetNumBits(0);
		const int32 WantWords = WordsFor(ExpectedNumBits);
		if (Heap && WantWords <= InlineWords)
		{
			FreeHeap();
			MaxWords = InlineWords;
			std::fill(InlineData, InlineData + InlineStorageWords, 0u);
		}
		else if (WantWords > MaxWords)
		{
			Reserve(ExpectedNumBits);
		}
	}
	void Reserve(int32 InNumBits)
	{
		const int32 WantWords = WordsFor(InNumBits);
		if (WantWords > MaxWords) Reallocate(WantWords);
	}

	int32 Find(bool bValue) const
	{
		const uint32 Flip = bValue ? 0u : ~0u;
		const uint32* W = Words();
		for (int32 WordIndex = 0; WordIndex < WordsFor(NumBits); ++WordIndex)
		{
			const uint32 Bits = W[WordIndex] ^ Flip;
			if (Bits)
			{
				const int32 Index = WordIndex * BitsPerWord + std::countr_zero(Bits);
				return Index < NumBits ? Index : INDEX_NONE;
			}
		}
		return INDEX_NONE;
	}
	int32 FindLast(bool bValue) const
	{
		const uint32 Flip = bValue ? 0u : ~0u;
		const uint32* W = Words();
		for (int32 WordIndex = WordsFor(NumBits) - 1; WordIndex >= 0; --WordIndex)
		{
			uint32 Bits = W[WordIndex] ^ Flip;
			// The flipped zeros past the end of the last word are not bits of the array.
			const int32 Used = NumBits - WordIndex * BitsPerWord;
			if (Used < BitsPerWord) Bits &= (1u << Used) - 1u;
			if (Bits) return WordIndex * BitsPerWord + BitsPerWord - 1 - std::countl_zero(Bits);
		}
		return INDEX_NONE;
	}
	bool Contains(bool bValue) const { return Find(bValue) != INDEX_NONE; }
	int32 CountSetBits() const
	{
		int32 Count = 0;
		const uint32* W = Words();
		for (int32 WordIndex = 0; WordIndex < WordsFor(NumBits); ++WordIndex) Count += std::popcount(W[WordIndex]);
		return Count;
	}

	friend bool operator==(const TBitArray& A, const TBitArray& B)
	{
		return A.NumBits == B.NumBits && std::equal(A.Words(), A.Words() + WordsFor(A.NumBits), B.Words());
	}
	friend bool operator!=(const TBitArray& A, const TBitArray& B) { return !(A == B); }

private:
	static int32 WordsFor(int32 Bits) { return (Bits + BitsPerWord - 1) / BitsPerWord; }
	uint32* Words() { return Heap ? Heap : InlineData; }
	const uint32* Words() const { return Heap ? Heap : InlineData; }
	bool GetBit(int32 Index) const { return (Words()[Index / BitsPerWord] >> (Index % BitsPerWord)) & 1u; }
	static void SetMasked(uint32& Word, uint32 Mask, bool bValue)
	{
		if (bValue) Word |= Mask;
		else Word &= ~Mask;
	}
	// Take (1..32) bits from Index, in the low bits.
	uint32 ReadBits(int32 Index, int32 Take) const
	{
		const uint32* W = Words();
		const int32 WordIndex = Index / BitsPerWord;
		const int32 Offset = Index % BitsPerWord;
		uint32 Bits = W[WordIndex] >> Offset;
		if (Offset && Offset + Take > BitsPerWord) Bits |= W[WordIndex + 1] << (BitsPerWord - Offset);
		return Take == BitsPerWord ? Bits : Bits & ((1u << Take) - 1u);
	}
	void SetBit(int32 Index, bool bValue)
	{
		uint32& Word = Words()[Index / BitsPerWord];
		const uint32 Mask = 1u << (Index % BitsPerWord);
		if (bValue) Word |= Mask;
		else Word &= ~Mask;
	}
	// Bits past NumBits are kept clear so that word-wise search, count and compare stay exact.
	void SetNumBits(int32 NewNumBits)
	{
		if (WordsFor(NewNumBits) > MaxWords)
		{
			const int32 Need = WordsFor(NewNumBits);
			Reallocate(std::max(Need, MaxWords + MaxWords / 2 + 4));
		}
		if (NewNumBits < NumBits)
		{
			uint32* W = Words();
			const int32 FirstWord = NewNumBits / BitsPerWord;
			if (NewNumBits % BitsPerWord) W[FirstWord] &= (1u << (NewNumBits % BitsPerWord)) - 1u;
			const int32 ClearFrom = WordsFor(NewNumBits);
			std::fill(W + ClearFrom, W + WordsFor(NumBits), 0u);
		}
		NumBits = NewNumBits;
	}
	void Reallocate(int32 NewMaxWords)
	{
		uint32* NewHeap = new uint32[static_cast<SIZE_T>(NewMaxWords)]();
		std::copy_n(Words(), std::min(WordsFor(NumBits), NewMaxWords), NewHeap);
		FreeHeap();
		Heap = NewHeap;
		MaxWords = NewMaxWords;
	}
	void FreeHeap()
	{
		delete[] Heap;
		Heap = nullptr;
	}
	void Assign(const TBitArray& Other)
	{
		SetNumBits(0);
		Reserve(Other.NumBits);
		std::copy(Other.Words(), Other.Words() + WordsFor(Other.NumBits), Words());
		NumBits = Other.NumBits;
	}
	void Take(TBitArray&& Other)
	{
		NumBits = Other.NumBits;
		if (Other.Heap)
		{
			Heap = std::exchange(Other.Heap, nullptr);
			MaxWords = std::exchange(Other.MaxWords, InlineWords);
		}
		else
		{
			Heap = nullptr;
			MaxWords = InlineWords;
			std::copy(Other.InlineData, Other.InlineData + InlineStorageWords, InlineData);
		}
		Other.NumBits = 0;
		std::fill(Other.InlineData, Other.InlineData + InlineStorageWords, 0u);
	}

	static constexpr int32 InlineStorageWords = InlineWords > 0 ? InlineWords : 1;
	uint32 InlineData[InlineStorageWords] = {};
	uint32* Heap = nullptr;
	int32 NumBits = 0;
	int32 MaxWords = InlineWords;
};

// Walks the indices of the set bits in increasing order.
template <typename Allocator = FDefaultBitArrayAllocator>
class TConstSetBitIterator
{
public:
	explicit TConstSetBitIterator(const TBitArray<Allocator>& InArray, int32 StartIndex = 0) : Array(InArray), Index(StartIndex - 1) { ++*this; }
	TConstSetBitIterator& operator++()
	{
		// A word at a time; the bits past the end are clear, so the walk stops at Num().
		const int32 NumBits = Array.Num();
		const uint32* W = Array.Words();
		++Index;
		while (Index < NumBits)
		{
			const uint32 Bits = W[Index / 32] >> (Index % 32);
			if (Bits)
			{
				Index = std::min(Index + std::countr_zero(Bits), NumBits);
				return *this;
			}
			Index = (Index / 32 + 1) * 32;
		}
		Index = NumBits;
		return *this;
	}
	explicit operator bool() const { return Index < Array.Num(); }
	int32 GetIndex() const { return Index; }

private:
	const TBitArray<Allocator>& Array;
	int32 Index;
};
