/*
 * Stores elements in one heap block it owns, tracked by a pointer, a count of live elements and a
 * capacity. Adding goes mainly through Emplace, Append or MakeValues, which get room from the
 * growth helpers near the bottom and build objects in the raw slots past the count. Element
 * removals close the gap by moving elements, destroy the leftover tail and lower the count, while
 * the block stays. A call that reallocates invalidates pointers, references and iterators into the
 * array, so several calls that may be handed their own elements copy or build first.
 */
#pragma once
// TArray: a contiguous array with the engine's semantics (int32 indices, Remove takes
// every equal element, Reset keeps capacity). Its own buffer, so TArray<bool> is a real array.
#include "CoreTypes.h"
#include "Containers/ContainerAllocationPolicies.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

template <typename ElementType> class TSparseArray;

// The allocator names the engine's policy; every policy here allocates on the heap, so an
// "inline" array behaves the same and only its type differs.
template <typename T, typename AllocatorType = FDefaultAllocator>
class TArray
{
	template <typename, typename> friend class TArray;
	template <typename> friend class TSparseArray;

public:
	using ElementType = T;
	using SizeType = int32;

	TArray() = default;
	TArray(std::initializer_list<T> Init) { Append(Init.begin(), static_cast<int32>(Init.size())); }
	TArray(const T* Ptr, int32 Count) { Append(Ptr, Count); }
	TArray(const TArray& Other) { Append(Other.Data, Other.ArrayNum); }
	TArray(TArray&& Other) noexcept
		: Data(std::exchange(Other.Data, nullptr)), ArrayNum(std::exchange(Other.ArrayNum, 0)), ArrayMax(std::exchange(Other.ArrayMax, 0)) {}
	// Takes part only for a different allocator type; a same-type copy goes to the ordinary copy
	// constructor.
	template <typename OtherAllocator, typename = std::enable_if_t<!std::is_same_v<OtherAllocator, AllocatorType>>>
	TArray(const TArray<T, OtherAllocator>& Other) { Append(Other.GetData(), Other.Num()); }
	// conjunction stops at the same-type test, so that an array of a type that holds arrays of
	// itself never asks whether the still incomplete type is constructible.
	template <typename U, typename OtherAllocator, typename = std::enable_if_t<std::conjunction_v<std::negation<std::is_same<U, T>>, std::is_constructible<T, const U&>>>>
	explicit TArray(const TArray<U, OtherAllocator>& Other)
	{
		const int32 Count = Other.Num();
		if (Count <= 0) return;
		Reallocate(Count);
		T* P = Data;
		try
		{
			for (const U* Src = Other.GetData(), *End = Src + Count; Src != End; ++Src, ++P) ::new (static_cast<void*>(P)) T(*Src);
		}
		catch (...)
		{
			// No destructor runs for an object whose constructor throws.
			ArrayNum = static_cast<int32>(P - Data);
			Free();
			throw;
		}
		ArrayNum = Count;
	}
	~TArray() { Free(); }

	TArray& operator=(const TArray& Other)
	{
		// Reset destroys the old elements but keeps the block if it is large enough, so repeated
		// assignment need not allocate. The self test matters: Reset would destroy the source.
		if (this != &Other) { Reset(Other.ArrayNum); Append(Other.Data, Other.ArrayNum); }
		return *this;
	}
	TArray& operator=(TArray&& Other) noexcept
	{
		if (this != &Other)
		{
			Free();
			Data = std::exchange(Other.Data, nullptr);
			ArrayNum = std::exchange(Other.ArrayNum, 0);
			ArrayMax = std::exchange(Other.ArrayMax, 0);
		}
		return *this;
	}
	TArray& operator=(std::initializer_list<T> Init)
	{
		Reset(static_cast<int32>(Init.size()));
		Append(Init.begin(), static_cast<int32>(Init.size()));
		return *this;
	}

	int32 Num() const { return ArrayNum; }
	int32 Max() const { return ArrayMax; }
	bool IsEmpty() const { return ArrayNum == 0; }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < ArrayNum; }
	SIZE_T GetAllocatedSize() const { return static_cast<SIZE_T>(ArrayMax) * sizeof(T); }
	static constexpr SIZE_T GetTypeSize() { return sizeof(T); }

	T* GetData() { return Data; }
	const T* GetData() const { return Data; }

	T& operator[](int32 Index) { RangeCheck(Index); return Data[Index]; }
	const T& operator[](int32 Index) const { RangeCheck(Index); return Data[Index]; }
	// Last(0) is the final element and Last(1) the one before it. On an empty array the index
	// becomes -1 and RangeCheck catches it.
	T& Last(int32 IndexFromEnd = 0) { return (*this)[ArrayNum - 1 - IndexFromEnd]; }
	const T& Last(int32 IndexFromEnd = 0) const { return (*this)[ArrayNum - 1 - IndexFromEnd]; }
	T& Top() { return Last(); }
	const T& Top() const { return Last(); }

	T* begin() { return Data; }
	T* end() { return Data + ArrayNum; }
	const T* begin() const { return Data; }
	const T* end() const { return Data + ArrayNum; }

	template <typename... ArgsType>
	int32 Emplace(ArgsType&&... Args)
	{
		const int32 Index = ArrayNum;
		if (Index == ArrayMax)
		{
			EmplaceGrowing(GrownMax(Index + 1), std::forward<ArgsType>(Args)...);
		}
		else
		{
			::new (static_cast<void*>(Data + Index)) T(std::forward<ArgsType>(Args)...);
			// Raised after the constructor returns, so a throw leaves the count as it was.
			ArrayNum = Index + 1;
		}
		return Index;
	}
	template <typename... ArgsType>
	T& Emplace_GetRef(ArgsType&&... Args)
	{
		// Index first: Data[...] would read the buffer pointer before a growth replaces it.
		const int32 Index = Emplace(std::forward<ArgsType>(Args)...);
		return Data[Index];
	}
	int32 Add(const T& Item) { return Emplace(Item); }
	int32 Add(T&& Item) { return Emplace(std::move(Item)); }
	T& Add_GetRef(const T& Item) { return Emplace_GetRef(Item); }
	T& Add_GetRef(T&& Item) { return Emplace_GetRef(std::move(Item)); }
	void Push(const T& Item) { Add(Item); }
	void Push(T&& Item) { Add(std::move(Item)); }
	int32 AddUnique(const T& Item)
	{
		const int32 Index = Find(Item);
		return Index != INDEX_NONE ? Index : Add(Item);
	}
	// Returns the index of the first new element, which is the old count; a Count of zero or less
	// adds nothing and still returns it.
	int32 AddDefaulted(int32 Count = 1)
	{
		const int32 First = ArrayNum;
		if (Count > 0)
		{
			EnsureCapacity(ArrayNum + Count);
			MakeValues<false>(Count);
		}
		return First;
	}
	T& AddDefaulted_GetRef()
	{
		const int32 Index = AddDefaulted();
		return Data[Index];
	}
	int32 AddZeroed(int32 Count = 1)
	{
		const int32 First = ArrayNum;
		if (Count > 0)
		{
			EnsureCapacity(ArrayNum + Count);
			MakeValues<true>(Count);
		}
		return First;
	}
	// New slots are built as in AddZeroed, so each counted slot holds a live object that later
	// removal can destroy.
	int32 AddUninitialized(int32 Count = 1) { return AddZeroed(Count); }

	void Append(const T* Ptr, int32 Count)
	{
		if (Count <= 0) return;
		// Growing may free the block Ptr points into, so a range inside this array is copied out
		// first; the second call then sees a foreign pointer.
		if (Ptr >= Data && Ptr < Data + ArrayNum)
		{
			TArray Copy(Ptr, Count);
			Append(Copy.Data, Count);
			return;
		}
		EnsureCapacity(ArrayNum + Count);
		ConstructFrom<false>(Data + ArrayNum, Ptr, Count);
		ArrayNum += Count;
	}
	template <typename OtherAllocator>
	void Append(const TArray<T, OtherAllocator>& Other) { Append(Other.GetData(), Other.Num()); }
	void Append(TArray&& Other)
	{
		EnsureCapacity(ArrayNum + Other.ArrayNum);
		ConstructFrom<true>(Data + ArrayNum, Other.Data, Other.ArrayNum);
		ArrayNum += Other.ArrayNum;
		// The moved-from elements still need destroying; Empty does that and frees the source's
		// block.
		Other.Empty();
	}
	void Append(std::initializer_list<T> Init) { Append(Init.begin(), static_cast<int32>(Init.size())); }
	template <typename OtherAllocator>
	TArray& operator+=(const TArray<T, OtherAllocator>& Other) { Append(Other); return *this; }

	int32 Insert(const T& Item, int32 Index) { T Copy(Item); return Insert(std::move(Copy), Index); }
	int32 Insert(T&& Item, int32 Index)
	{
		check(Index >= 0 && Index <= ArrayNum);
		// Taken first: the item may be an element of this array, which the shift moves.
		T Temp(std::move(Item));
		if (Index == ArrayNum)
		{
			Emplace(std::move(Temp));
			return Index;
		}
		EnsureCapacity(ArrayNum + 1);
		// Trivially copyable elements shift as raw bytes. Others need a constructed target: for
		// [A, B, C] with X at 1, C is move-constructed into raw slot 3, B is move-assigned to slot
		// 2, and X is assigned to slot 1.
		if constexpr (std::is_trivially_copyable_v<T>)
		{
			std::memmove(static_cast<void*>(Data + Index + 1), static_cast<const void*>(Data + Index), sizeof(T) * static_cast<SIZE_T>(ArrayNum - Index));
			std::memcpy(static_cast<void*>(Data + Index), static_cast<const void*>(&Temp), sizeof(T));
		}
		else
		{
			::new (static_cast<void*>(Data + ArrayNum)) T(std::move(Data[ArrayNum - 1]));
			std::move_backward(Data + Index, Data + ArrayNum - 1, Data + ArrayNum);
			Data[Index] = std::move(Temp);
		}
		++ArrayNum;
		return Index;
	}
	int32 Insert(const TArray& Items, int32 Index)
	{
		check(Index >= 0 && Index <= ArrayNum);
		const int32 Count = Items.Num();
		if constexpr (std::is_trivially_copyable_v<T>)
		{
			if (Count <= 0) return Index;
			// Shifting the tail would overwrite part of the source, so inserting an array into
			// itself goes through a copy.
			if (&Items == this)
			{
				const TArray Copy(Items);
				return Insert(Copy, Index);
			}
			EnsureCapacity(ArrayNum + Count);
			std::memmove(static_cast<void*>(Data + Index + Count), static_cast<const void*>(Data + Index), sizeof(T) * static_cast<SIZE_T>(ArrayNum - Index));
			std::memcpy(static_cast<void*>(Data + Index), static_cast<const void*>(Items.Data), sizeof(T) * static_cast<SIZE_T>(Count));
			ArrayNum += Count;
		}
		else
		{
			// For [1, 2, 3, 4] with [8, 9] at 1, appending gives [1, 2, 3, 4, 8, 9] and the
			// rotation gives [1, 8, 9, 2, 3, 4]. Self-insertion works because Count was read
			// before and Append copies an overlapping range.
			Append(Items);
			std::rotate(Data + Index, Data + ArrayNum - Count, Data + ArrayNum);
		}
		return Index;
	}
	int32 InsertDefaulted(int32 Index) { return Insert(T(), Index); }
	int32 InsertZeroed(int32 Index) { return Insert(T{}, Index); }

	void RemoveAt(int32 Index, int32 Count = 1, bool bAllowShrinking = true)
	{
		(void)bAllowShrinking;
		if (Count <= 0) return;
		check(Index >= 0 && Count >= 0 && Index + Count <= ArrayNum);
		// Removing 2 at 1 from [A, B, C, D, E] assigns D and E to slots 1 and 2, then destroys
		// slots 3 and 4. Capacity stays, whatever bAllowShrinking says.
		std::move(Data + Index + Count, Data + ArrayNum, Data + Index);
		std::destroy(Data + ArrayNum - Count, Data + ArrayNum);
		ArrayNum -= Count;
	}
	void RemoveAtSwap(int32 Index, int32 Count = 1, bool bAllowShrinking = true)
	{
		(void)bAllowShrinking;
		check(Index >= 0 && Count >= 0 && Index + Count <= ArrayNum);
		// The hole takes the kept tail's elements last first; where the hole reaches into the
		// last Count slots, only the kept ones past it move.
		const int32 OldNum = ArrayNum;
		// Ten elements, Index 2, Count 3: slots 2, 3, 4 take 9, 8, 7. Six elements with the same
		// arguments: just slot 5 is kept past the hole, so Moved is 1 and 0, 1, 5 remain.
		const int32 Moved = std::min(Count, OldNum - Index - Count);
		for (int32 I = 0; I < Moved; ++I) Data[Index + I] = std::move(Data[OldNum - 1 - I]);
		std::destroy(Data + OldNum - Count, Data + OldNum);
		ArrayNum = OldNum - Count;
	}
	template <typename Predicate>
	int32 RemoveAll(Predicate Pred)
	{
		// remove_if packs the kept elements forward in order and leaves moved-from ones at the
		// tail, which still have to be destroyed. Removing 5 from [5, 2, 5, 7] leaves [2, 7] and
		// returns 2.
		T* NewEnd = std::remove_if(Data, Data + ArrayNum, Pred);
		const int32 Removed = static_cast<int32>((Data + ArrayNum) - NewEnd);
		std::destroy(NewEnd, Data + ArrayNum);
		ArrayNum -= Removed;
		return Removed;
	}
	// Keeps the order too, as it is the same work as RemoveAll.
	template <typename Predicate>
	int32 RemoveAllSwap(Predicate Pred) { return RemoveAll(Pred); }
	template <typename KeyType>
	int32 Remove(const KeyType& Item)
	{
		const T* Begin = Data;
		const T* End = Data + ArrayNum;
		// Copy the key when it lives in this array: removal shifts the elements under it.
		if (static_cast<const void*>(&Item) >= Begin && static_cast<const void*>(&Item) < End)
		{
			const T Copy(Item);
			return RemoveAll([&Copy](const T& E) { return E == Copy; });
		}
		return RemoveAll([&Item](const T& E) { return E == Item; });
	}
	template <typename KeyType>
	int32 RemoveSingle(const KeyType& Item)
	{
		const int32 Index = Find(Item);
		if (Index == INDEX_NONE) return 0;
		RemoveAt(Index);
		return 1;
	}
	template <typename KeyType>
	int32 RemoveSwap(const KeyType& Item) { return Remove(Item); }
	template <typename KeyType>
	int32 RemoveSingleSwap(const KeyType& Item)
	{
		const int32 Index = Find(Item);
		if (Index == INDEX_NONE) return 0;
		RemoveAtSwap(Index);
		return 1;
	}
	T Pop(bool bAllowShrinking = true)
	{
		(void)bAllowShrinking;
		// Moved out before RemoveAt destroys the slot; Last checks for an empty array.
		T Result(std::move(Last()));
		RemoveAt(ArrayNum - 1);
		return Result;
	}

	void Reset(int32 NewSize = 0)
	{
		std::destroy(Data, Data + ArrayNum);
		ArrayNum = 0;
		Reserve(NewSize);
	}
	void Empty(int32 Slack = 0)
	{
		std::destroy(Data, Data + ArrayNum);
		ArrayNum = 0;
		// Reallocates to exactly Slack, so Empty() frees the block, in contrast to Reset, which
		// lets go of no capacity.
		if (ArrayMax != Slack) Reallocate(Slack);
	}
	void Reserve(int32 Number)
	{
		// Exact, without the spare room GrownMax adds; a smaller Number is ignored.
		if (Number > ArrayMax) Reallocate(Number);
	}
	void Shrink()
	{
		if (ArrayMax != ArrayNum) Reallocate(ArrayNum);
	}
	void SetNum(int32 NewNum, bool bAllowShrinking = true)
	{
		(void)bAllowShrinking;
		check(NewNum >= 0);
		if (NewNum > ArrayNum) AddDefaulted(NewNum - ArrayNum);
		else if (NewNum < ArrayNum) RemoveAt(NewNum, ArrayNum - NewNum);
	}
	void SetNumZeroed(int32 NewNum, bool bAllowShrinking = true)
	{
		(void)bAllowShrinking;
		check(NewNum >= 0);
		if (NewNum > ArrayNum) AddZeroed(NewNum - ArrayNum);
		else if (NewNum < ArrayNum) RemoveAt(NewNum, ArrayNum - NewNum);
	}
	void SetNumUninitialized(int32 NewNum, bool bAllowShrinking = true) { SetNumZeroed(NewNum, bAllowShrinking); }
	void Init(const T& Element, int32 Count)
	{
		if constexpr (std::is_trivially_copyable_v<T>)
		{
			// Taken before Empty, because Element may refer into this array's block, which Empty
			// can free.
			const T Value(Element);
			Empty(Count);
			if (Count <= 0) return;
			// A value of one repeated byte (0, INDEX_NONE, a bool) is a memset.
			unsigned char Bytes[sizeof(T)];
			std::memcpy(Bytes, static_cast<const void*>(&Value), sizeof(T));
			bool bOneByte = true;
			for (unsigned char B : Bytes) bOneByte &= B == Bytes[0];
			// For int32, -1 is four FF bytes and takes the memset; 1 has one byte unlike the
			// others and is copied element by element.
			if (bOneByte)
			{
				std::memset(static_cast<void*>(Data), Bytes[0], sizeof(T) * static_cast<SIZE_T>(Count));
			}
			else
			{
				for (T* P = Data, *End = Data + Count; P != End; ++P) std::memcpy(static_cast<void*>(P), static_cast<const void*>(&Value), sizeof(T));
			}
			ArrayNum = Count;
		}
		else
		{
			Empty(Count);
			if (Count <= 0) return;
			T* P = Data;
			T* const End = Data + Count;
			try
			{
				for (; P != End; ++P) ::new (static_cast<void*>(P)) T(Element);
			}
			catch (...)
			{
				// Counts just the finished elements, so the destructor later destroys those and no
				// raw slot.
				ArrayNum = static_cast<int32>(P - Data);
				throw;
			}
			ArrayNum = Count;
		}
	}

	// Linear search with operator==; KeyType may differ from T if the two compare. Gives the first
	// match or INDEX_NONE, and the lookups built on it do the same.
	template <typename KeyType>
	int32 Find(const KeyType& Item) const
	{
		for (int32 I = 0; I < ArrayNum; ++I)
			if (Data[I] == Item) return I;
		return INDEX_NONE;
	}
	bool Find(const T& Item, int32& OutIndex) const
	{
		OutIndex = Find(Item);
		return OutIndex != INDEX_NONE;
	}
	template <typename KeyType>
	int32 FindLast(const KeyType& Item) const
	{
		for (int32 I = ArrayNum - 1; I >= 0; --I)
			if (Data[I] == Item) return I;
		return INDEX_NONE;
	}
	bool FindLast(const T& Item, int32& OutIndex) const
	{
		OutIndex = FindLast(Item);
		return OutIndex != INDEX_NONE;
	}
	template <typename KeyType>
	int32 IndexOfByKey(const KeyType& Key) const { return Find(Key); }
	template <typename Predicate>
	int32 IndexOfByPredicate(Predicate Pred) const
	{
		for (int32 I = 0; I < ArrayNum; ++I)
			if (Pred(Data[I])) return I;
		return INDEX_NONE;
	}
	template <typename Predicate>
	int32 FindLastByPredicate(Predicate Pred) const
	{
		for (int32 I = ArrayNum - 1; I >= 0; --I)
			if (Pred(Data[I])) return I;
		return INDEX_NONE;
	}
	template <typename KeyType>
	T* FindByKey(const KeyType& Key)
	{
		const int32 I = Find(Key);
		return I == INDEX_NONE ? nullptr : Data + I;
	}
	template <typename KeyType>
	const T* FindByKey(const KeyType& Key) const { return const_cast<TArray*>(this)->FindByKey(Key); }
	// The pointer goes into the block, so it lasts until the next reallocation or shift.
	template <typename Predicate>
	T* FindByPredicate(Predicate Pred)
	{
		const int32 I = IndexOfByPredicate(Pred);
		return I == INDEX_NONE ? nullptr : Data + I;
	}
	template <typename Predicate>
	const T* FindByPredicate(Predicate Pred) const { return const_cast<TArray*>(this)->FindByPredicate(Pred); }
	template <typename KeyType>
	bool Contains(const KeyType& Item) const { return Find(Item) != INDEX_NONE; }
	template <typename Predicate>
	bool ContainsByPredicate(Predicate Pred) const { return IndexOfByPredicate(Pred) != INDEX_NONE; }
	template <typename Predicate>
	TArray FilterByPredicate(Predicate Pred) const
	{
		TArray Result;
		for (const T& Item : *this)
			if (Pred(Item)) Result.Add(Item);
		return Result;
	}

	// Unstable, as the engine's introsort is.
	void Sort() { std::sort(Data, Data + ArrayNum, [](const T& A, const T& B) { return A < B; }); }
	// Pred must be a strict weak ordering, true when its first argument goes before the second;
	// returning true for equal elements breaks std::sort.
	template <typename Predicate>
	void Sort(Predicate Pred) { std::sort(Data, Data + ArrayNum, Pred); }
	void StableSort() { std::stable_sort(Data, Data + ArrayNum, [](const T& A, const T& B) { return A < B; }); }
	template <typename Predicate>
	void StableSort(Predicate Pred) { std::stable_sort(Data, Data + ArrayNum, Pred); }

	void Swap(int32 A, int32 B)
	{
		RangeCheck(A);
		RangeCheck(B);
		std::swap(Data[A], Data[B]);
	}

	// Compares counts, then elements in order; capacity plays no part. Elements need just
	// operator==, not operator!=.
	friend bool operator==(const TArray& A, const TArray& B)
	{
		if (A.ArrayNum != B.ArrayNum) return false;
		for (int32 I = 0; I < A.ArrayNum; ++I)
			if (!(A.Data[I] == B.Data[I])) return false;
		return true;
	}
	friend bool operator!=(const TArray& A, const TArray& B) { return !(A == B); }

private:
	void RangeCheck(int32 Index) const
	{
		checkf(Index >= 0 && Index < ArrayNum, "TArray index out of bounds");
	}
	// Makes Count value-initialised elements past the last in one pass (the capacity is there);
	// T{} when Zeroed, T() otherwise, as one-at-a-time addition would.
	template <bool Zeroed>
	void MakeValues(int32 Count)
	{
		T* const Begin = Data + ArrayNum;
		T* const End = Begin + Count;
		if constexpr (std::is_trivially_default_constructible_v<T> && std::is_trivially_copyable_v<T>)
		{
			// Such a value is zero bytes for every type but a pointer to data member (whose null
			// is all ones) and classes holding one: the first element, made over zeroed bytes
			// (so its padding is zero too), says which.
			std::memset(static_cast<void*>(Begin), 0, sizeof(T) * static_cast<SIZE_T>(Count));
			if constexpr (Zeroed) ::new (static_cast<void*>(Begin)) T{};
			else ::new (static_cast<void*>(Begin)) T();
			// If the first element is all zero bytes the memset has already made the rest, as for
			// int32; otherwise its bytes are copied to each later slot.
			if (!IsZeroBytes(Begin))
			{
				for (T* P = Begin + 1; P != End; ++P) std::memcpy(static_cast<void*>(P), static_cast<const void*>(Begin), sizeof(T));
			}
			ArrayNum += Count;
		}
		else
		{
			T* P = Begin;
			try
			{
				for (; P != End; ++P)
				{
					if constexpr (Zeroed) ::new (static_cast<void*>(P)) T{};
					else ::new (static_cast<void*>(P)) T();
				}
			}
			catch (...)
			{
				// What was made before the throw stays in the array, and only that.
				ArrayNum = static_cast<int32>(P - Data);
				throw;
			}
			ArrayNum += Count;
		}
	}
	// Copies (or moves) Count elements into raw storage. The standard copies are byte copies
	// only for trivial types; any trivially copyable one (a vector with constructors, say) may
	// be, and for such a type a move is the same bytes as a copy.
	template <bool bMove>
	static void ConstructFrom(T* Dest, std::conditional_t<bMove, T*, const T*> Src, int32 Count)
	{
		if constexpr (std::is_trivially_copyable_v<T>)
		{
			// Appending an empty rvalue array can arrive here with null pointers and Count 0,
			// which memcpy must not get.
			if (Count > 0) std::memcpy(static_cast<void*>(Dest), static_cast<const void*>(Src), sizeof(T) * static_cast<SIZE_T>(Count));
		}
		else if constexpr (bMove)
		{
			std::uninitialized_move(Src, Src + Count, Dest);
		}
		else
		{
			std::uninitialized_copy(Src, Src + Count, Dest);
		}
	}
	// Goes through a byte copy, so it works for any trivially copyable T; padding counts too,
	// which is why MakeValues zeroes the storage first.
	static bool IsZeroBytes(const T* Item)
	{
		unsigned char Bytes[sizeof(T)];
		std::memcpy(Bytes, static_cast<const void*>(Item), sizeof(T));
		unsigned char Any = 0;
		for (unsigned char B : Bytes) Any |= B;
		return Any == 0;
	}
	void EnsureCapacity(int32 Needed)
	{
		if (Needed > ArrayMax) Grow(Needed);
	}
	int32 GrownMax(int32 MinMax) const
	{
		// Half again plus 16 once there are four slots: capacity goes 0, 4, 22, 49 under single
		// adds. A larger request wins, so appending 100 elements to an empty array gives 100.
		const int32 NewMax = ArrayMax < 4 ? 4 : ArrayMax + ArrayMax / 2 + 16;
		return NewMax < MinMax ? MinMax : NewMax;
	}
	void Grow(int32 MinMax) { Reallocate(GrownMax(MinMax)); }
	static T* Allocate(int32 NewMax)
	{
		// Zero capacity is a null pointer. The aligned form also serves over-aligned types, and
		// each matching delete must pass the same alignment.
		return NewMax > 0 ? static_cast<T*>(::operator new(sizeof(T) * static_cast<SIZE_T>(NewMax), std::align_val_t(alignof(T)))) : nullptr;
	}
	// Moves the elements into NewData (of NewMax) and frees the old block.
	void Adopt(T* NewData, int32 NewMax)
	{
		if (Data)
		{
			// Moves the first ArrayNum elements to the same indices, then destroys the moved-from
			// originals before their block goes. ArrayNum is untouched, so callers see the same
			// count.
			ConstructFrom<true>(NewData, Data, ArrayNum);
			std::destroy(Data, Data + ArrayNum);
			::operator delete(Data, std::align_val_t(alignof(T)));
		}
		Data = NewData;
		ArrayMax = NewMax;
	}
	void Reallocate(int32 NewMax)
	{
		// Capacity cannot fall below the live elements, so Shrink or a small request drops none.
		if (NewMax < ArrayNum) NewMax = ArrayNum;
		Adopt(Allocate(NewMax), NewMax);
	}
	// Adds one element in a new block of NewMax (> Num). It is made there before the old
	// elements move, since an argument may refer to one of them; if it throws, nothing changed.
	template <typename... ArgsType>
	void EmplaceGrowing(int32 NewMax, ArgsType&&... Args)
	{
		T* const NewData = Allocate(NewMax);
		try
		{
			::new (static_cast<void*>(NewData + ArrayNum)) T(std::forward<ArgsType>(Args)...);
		}
		catch (...)
		{
			::operator delete(NewData, std::align_val_t(alignof(T)));
			throw;
		}
		// Adopt moves the old ArrayNum elements in beside the new one already standing at index
		// ArrayNum; the count may rise only afterwards, or Adopt would move one too many.
		Adopt(NewData, NewMax);
		++ArrayNum;
	}
	void Free()
	{
		if (Data)
		{
			std::destroy(Data, Data + ArrayNum);
			::operator delete(Data, std::align_val_t(alignof(T)));
		}
		// Left as a valid empty array, since move assignment goes on using the object.
		Data = nullptr;
		ArrayNum = ArrayMax = 0;
	}

	// Slots from 0 to ArrayNum - 1 hold live objects and those from there up to ArrayMax are raw
	// memory. Data is null exactly when ArrayMax is 0, and 0 <= ArrayNum <= ArrayMax holds between
	// calls.
	T* Data = nullptr;
	int32 ArrayNum = 0;
	int32 ArrayMax = 0;
};
