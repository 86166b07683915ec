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

template <typename Allocator = FDefaultBitArrayAllocator>
class TBitArray
{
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
		NumBits = 0;
		Add(bValue, InNumBits);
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
		for (int32 I = Index; I < Index + Count; ++I) SetBit(I, bValue);
	}
	void Insert(bool bValue, int32 Index)
	{
		check(Index >= 0 && Index <= NumBits);
		SetNumBits(NumBits + 1);
		for (int32 I = NumBits - 1; I > Index; --I) SetBit(I, GetBit(I - 1));
		SetBit(Index, bValue);
	}
	void RemoveAt(int32 Index, int32 Count = 1)
	{
		check(Index >= 0 && Count >= 0 && Index + Count <= NumBits);
		for (int32 I = Index; I + Count < NumBits; ++I) SetBit(I, GetBit(I + Count));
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
		for (int32 I = NumBits - 1; I >= 0; --I)
			if (GetBit(I) == bValue) return I;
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
		do ++Index;
		while (Index < Array.Num() && !Array[Index]);
		return *this;
	}
	explicit operator bool() const { return Index < Array.Num(); }
	int32 GetIndex() const { return Index; }

private:
	const TBitArray<Allocator>& Array;
	int32 Index;
};
