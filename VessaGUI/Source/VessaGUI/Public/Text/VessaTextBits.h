#pragma once
// A flag per element of a laid-out text (tag reads, cluster and unit starts, break chances). An
// edit opens or closes a window in these flags as it does in the element arrays beside them, so
// they are kept a byte each: the flags after the window move in one block, not one by one.
#include "CoreMinimal.h"

#include <algorithm>
#include <cstring>

class FVessaTextBits
{
public:
	class FReference
	{
	public:
		explicit FReference(uint8& InFlag) : Flag(InFlag) {}
		operator bool() const { return Flag != 0; }
		FReference& operator=(bool bValue)
		{
			Flag = bValue ? 1 : 0;
			return *this;
		}
		FReference& operator=(const FReference& Other) { return *this = static_cast<bool>(Other); }

	private:
		uint8& Flag;
	};

	FVessaTextBits() = default;
	FVessaTextBits(bool bValue, int32 Count) { Init(bValue, Count); }

	int32 Num() const { return Flags.Num(); }
	bool IsEmpty() const { return Flags.IsEmpty(); }
	bool IsValidIndex(int32 Index) const { return Flags.IsValidIndex(Index); }
	SIZE_T GetAllocatedSize() const { return Flags.GetAllocatedSize(); }

	// The flags, a byte each.
	const uint8* GetData() const { return Flags.GetData(); }
	uint8* GetData() { return Flags.GetData(); }
	FReference operator[](int32 Index) { return FReference(Flags[Index]); }
	bool operator[](int32 Index) const { return Flags[Index] != 0; }

	int32 Add(bool bValue) { return Flags.Add(bValue ? 1 : 0); }
	int32 Add(bool bValue, int32 Count)
	{
		const int32 Index = Flags.Num();
		if (Count > 0)
		{
			Grow(Count);
			std::memset(Flags.GetData() + Index, bValue ? 1 : 0, size_t(Count));
		}
		return Index;
	}
	void Init(bool bValue, int32 Count)
	{
		Flags.Reset();
		Add(bValue, Count);
	}
	void SetNum(int32 Count, bool bValue)
	{
		if (Count > Flags.Num())
		{
			Add(bValue, Count - Flags.Num());
		}
		else
		{
			Flags.SetNum(Count);
		}
	}
	void SetRange(int32 Index, int32 Count, bool bValue)
	{
		check(Index >= 0 && Count >= 0 && Index + Count <= Flags.Num());
		if (Count > 0)
		{
			std::memset(Flags.GetData() + Index, bValue ? 1 : 0, size_t(Count));
		}
	}
	void Insert(bool bValue, int32 Index, int32 Count = 1)
	{
		check(Index >= 0 && Index <= Flags.Num() && Count >= 0);
		if (Count > 0)
		{
			const int32 Tail = Flags.Num() - Index;
			Grow(Count);
			std::memmove(Flags.GetData() + Index + Count, Flags.GetData() + Index, size_t(Tail));
			std::memset(Flags.GetData() + Index, bValue ? 1 : 0, size_t(Count));
		}
	}
	void RemoveAt(int32 Index, int32 Count = 1)
	{
		if (Count > 0)
		{
			Flags.RemoveAt(Index, Count);
		}
	}
	// Keeps the storage.
	void Reset() { Flags.Reset(); }
	void Empty() { Flags.Empty(); }
	void Reserve(int32 Count) { Flags.Reserve(Count); }

	int32 Find(bool bValue) const
	{
		const uint8* Found = std::find(Flags.GetData(), Flags.GetData() + Flags.Num(), uint8(bValue ? 1 : 0));
		const int32 Index = int32(Found - Flags.GetData());
		return Index < Flags.Num() ? Index : INDEX_NONE;
	}
	bool Contains(bool bValue) const { return Find(bValue) != INDEX_NONE; }
	int32 CountSetBits() const { return int32(std::count(Flags.GetData(), Flags.GetData() + Flags.Num(), uint8(1))); }

	friend bool operator==(const FVessaTextBits& A, const FVessaTextBits& B)
	{
		return A.Flags.Num() == B.Flags.Num() && (A.Flags.IsEmpty() || std::memcmp(A.Flags.GetData(), B.Flags.GetData(), size_t(A.Flags.Num())) == 0);
	}
	friend bool operator!=(const FVessaTextBits& A, const FVessaTextBits& B) { return !(A == B); }

private:
	// The array grows itself a byte at a time, and as a byte store may alias its count, the count
	// is written and read back for every byte: flags are added as block copies instead, with the
	// capacity grown as the array grows it.
	void Grow(int32 Count)
	{
		const int32 Needed = Flags.Num() + Count;
		if (Needed > Flags.Max())
		{
			const int32 Grown = Flags.Max() < 4 ? 4 : Flags.Max() + Flags.Max() / 2 + 16;
			Flags.Reserve(Needed > Grown ? Needed : Grown);
		}
		static constexpr int32 BlockSize = 1024;
		static constexpr uint8 Block[BlockSize] = {};
		for (int32 Left = Count; Left > 0; Left -= BlockSize)
		{
			Flags.Append(Block, Left < BlockSize ? Left : BlockSize);
		}
	}

	// Each 0 or 1.
	TArray<uint8> Flags;
};
