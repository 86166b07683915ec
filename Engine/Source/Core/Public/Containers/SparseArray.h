#pragma once
// TSparseArray: an array whose removed slots stay in place and are handed out again by later
// additions, the most recently freed first. Allocated slots iterate in index order, which is
// why sets and maps built on it keep insertion order until a removal leaves a hole to refill.
#include "CoreTypes.h"
#include "Containers/Array.h"

#include <optional>
#include <utility>

template <typename ElementType>
class TSparseArray
{
	struct FSlot
	{
		FSlot() = default;
		template <typename... ArgsType>
		explicit FSlot(std::in_place_t, ArgsType&&... Args) : Value(std::in_place, std::forward<ArgsType>(Args)...) {}
		std::optional<ElementType> Value;
		int32 NextFree = INDEX_NONE;
	};

public:
	int32 Num() const { return NumAllocated; }
	bool IsEmpty() const { return NumAllocated == 0; }
	// One past the highest slot ever used; iteration runs over [0, GetMaxIndex()).
	int32 GetMaxIndex() const { return Slots.Num(); }
	bool IsAllocated(int32 Index) const { return Slots.IsValidIndex(Index) && Slots[Index].Value.has_value(); }
	bool IsValidIndex(int32 Index) const { return IsAllocated(Index); }

	ElementType& operator[](int32 Index)
	{
		checkf(IsAllocated(Index), "TSparseArray: slot not allocated");
		return *Slots[Index].Value;
	}
	const ElementType& operator[](int32 Index) const
	{
		checkf(IsAllocated(Index), "TSparseArray: slot not allocated");
		return *Slots[Index].Value;
	}

	// For the containers built on this one, whose indices are known to be allocated.
	ElementType& GetUnchecked(int32 Index) { return *Slots.GetData()[Index].Value; }
	const ElementType& GetUnchecked(int32 Index) const { return *Slots.GetData()[Index].Value; }

	template <typename... ArgsType>
	int32 Emplace(ArgsType&&... Args)
	{
		if (FirstFree != INDEX_NONE)
		{
			const int32 Index = FirstFree;
			FSlot& Slot = Slots.GetData()[Index];
			Slot.Value.emplace(std::forward<ArgsType>(Args)...);
			FirstFree = Slot.NextFree;
			Slot.NextFree = INDEX_NONE;
			--NumFree;
			++NumAllocated;
			return Index;
		}
		// Doubling from four: slots are large, and the array's own growth would jump from
		// four straight to a block the allocator treats as large (and tidies its heap for).
		const int32 Index = Slots.Num();
		if (Index == Slots.Max()) Slots.EmplaceGrowing(Index < 4 ? 4 : Index * 2, std::in_place, std::forward<ArgsType>(Args)...);
		else Slots.Emplace(std::in_place, std::forward<ArgsType>(Args)...);
		++NumAllocated;
		return Index;
	}
	int32 Add(const ElementType& Element) { return Emplace(Element); }
	int32 Add(ElementType&& Element) { return Emplace(std::move(Element)); }

	void RemoveAt(int32 Index)
	{
		checkf(IsAllocated(Index), "TSparseArray: removing a slot that is not allocated");
		FSlot& Slot = Slots[Index];
		Slot.Value.reset();
		Slot.NextFree = FirstFree;
		FirstFree = Index;
		++NumFree;
		--NumAllocated;
	}

	void Empty(int32 ExpectedNumElements = 0)
	{
		Slots.Empty(ExpectedNumElements);
		FirstFree = INDEX_NONE;
		NumFree = NumAllocated = 0;
	}
	void Reset()
	{
		Slots.Reset();
		FirstFree = INDEX_NONE;
		NumFree = NumAllocated = 0;
	}
	void Reserve(int32 ExpectedNumElements) { Slots.Reserve(ExpectedNumElements); }

	// Moves the allocated elements together, keeping their order; indices change.
	void Compact()
	{
		if (NumFree == 0) return;
		TArray<FSlot> Packed;
		Packed.Reserve(NumAllocated);
		for (FSlot& Slot : Slots)
			if (Slot.Value) Packed.Emplace(std::in_place, std::move(*Slot.Value));
		Slots = std::move(Packed);
		FirstFree = INDEX_NONE;
		NumFree = 0;
	}

	template <bool bConst>
	class TBaseIterator
	{
		using ArrayType = std::conditional_t<bConst, const TSparseArray, TSparseArray>;
		using RefType = std::conditional_t<bConst, const ElementType&, ElementType&>;

	public:
		TBaseIterator(ArrayType& InArray, int32 StartIndex) : Array(&InArray), Index(StartIndex) { Skip(); }
		TBaseIterator& operator++() { ++Index; Skip(); return *this; }
		explicit operator bool() const { return Index < Array->GetMaxIndex(); }
		int32 GetIndex() const { return Index; }
		RefType operator*() const { return (*Array)[Index]; }
		auto* operator->() const { return &(*Array)[Index]; }
		friend bool operator==(const TBaseIterator& A, const TBaseIterator& B) { return A.Index == B.Index && A.Array == B.Array; }
		friend bool operator!=(const TBaseIterator& A, const TBaseIterator& B) { return !(A == B); }
		// Removing the current element is safe: its slot is freed, the walk goes on from it.
		void RemoveCurrent() { const_cast<TSparseArray*>(Array)->RemoveAt(Index); }

	private:
		void Skip()
		{
			while (Index < Array->GetMaxIndex() && !Array->IsAllocated(Index)) ++Index;
		}
		ArrayType* Array;
		int32 Index;
	};
	using TIterator = TBaseIterator<false>;
	using TConstIterator = TBaseIterator<true>;

	TIterator CreateIterator() { return TIterator(*this, 0); }
	TConstIterator CreateConstIterator() const { return TConstIterator(*this, 0); }
	TIterator begin() { return TIterator(*this, 0); }
	TIterator end() { return TIterator(*this, GetMaxIndex()); }
	TConstIterator begin() const { return TConstIterator(*this, 0); }
	TConstIterator end() const { return TConstIterator(*this, GetMaxIndex()); }

private:
	TArray<FSlot> Slots;
	int32 FirstFree = INDEX_NONE;
	int32 NumFree = 0;
	int32 NumAllocated = 0;
};
