#pragma once
// TSet: a hash set over a sparse array. Elements iterate in the order of their slots: insertion
// order, except that a later addition fills the slot most recently freed by a removal.
// Adding an element whose key is already present replaces the stored element (so the new
// spelling of a case-insensitive key wins) and keeps its slot.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/ContainerAllocationPolicies.h"
#include "Containers/SparseArray.h"
#include "Templates/TypeHash.h"

#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

// The engine's key-function protocol: GetSetKey, Matches and GetKeyHash, plus the argument types.
template <typename InElementType, typename InKeyType, bool bInAllowDuplicateKeys = false>
struct BaseKeyFuncs
{
	using KeyType = InKeyType;
	using KeyInitType = const InKeyType&;
	using ElementInitType = const InElementType&;
	static constexpr bool bAllowDuplicateKeys = bInAllowDuplicateKeys;
};

template <typename ElementType, bool bInAllowDuplicateKeys = false>
struct DefaultKeyFuncs : BaseKeyFuncs<ElementType, ElementType, bInAllowDuplicateKeys>
{
	static const ElementType& GetSetKey(const ElementType& Element) { return Element; }
	static bool Matches(const ElementType& A, const ElementType& B) { return A == B; }
	static uint32 GetKeyHash(const ElementType& Key) { return GetTypeHash(Key); }
};

class FSetElementId
{
public:
	FSetElementId() = default;
	bool IsValidId() const { return Index != INDEX_NONE; }
	int32 AsInteger() const { return Index; }
	static FSetElementId FromInteger(int32 Integer) { FSetElementId Id; Id.Index = Integer; return Id; }
	friend bool operator==(FSetElementId A, FSetElementId B) { return A.Index == B.Index; }
	friend bool operator!=(FSetElementId A, FSetElementId B) { return A.Index != B.Index; }

private:
	int32 Index = INDEX_NONE;
};

template <typename InElementType, typename KeyFuncs = DefaultKeyFuncs<InElementType>, typename Allocator = FDefaultSetAllocator>
class TSet
{
	static_assert(!KeyFuncs::bAllowDuplicateKeys, "TSet: duplicate keys are not supported");

public:
	using ElementType = InElementType;
	using KeyInitType = typename KeyFuncs::KeyInitType;
	using SizeType = int32;

	TSet() = default;
	TSet(std::initializer_list<ElementType> Init) { Append(Init); }
	explicit TSet(const TArray<ElementType>& Items) { Append(Items); }

	int32 Num() const { return Elements.Num(); }
	bool IsEmpty() const { return Elements.IsEmpty(); }
	// One past the highest element index; ids stay below it.
	int32 GetMaxIndex() const { return Elements.GetMaxIndex(); }
	bool IsValidId(FSetElementId Id) const { return Elements.IsAllocated(Id.AsInteger()); }
	ElementType& operator[](FSetElementId Id) { return Elements[Id.AsInteger()].Value; }
	const ElementType& operator[](FSetElementId Id) const { return Elements[Id.AsInteger()].Value; }
	ElementType& Get(FSetElementId Id) { return (*this)[Id]; }
	const ElementType& Get(FSetElementId Id) const { return (*this)[Id]; }

	template <typename... ArgsType>
	FSetElementId Emplace(ArgsType&&... Args) { return EmplaceImpl(nullptr, std::forward<ArgsType>(Args)...); }
	FSetElementId Add(const ElementType& Element, bool* bIsAlreadyInSetPtr = nullptr) { return EmplaceImpl(bIsAlreadyInSetPtr, Element); }
	FSetElementId Add(ElementType&& Element, bool* bIsAlreadyInSetPtr = nullptr) { return EmplaceImpl(bIsAlreadyInSetPtr, std::move(Element)); }
	ElementType& FindOrAdd(const ElementType& Element)
	{
		if (ElementType* Found = Find(KeyFuncs::GetSetKey(Element))) return *Found;
		return (*this)[Add(Element)];
	}
	ElementType& FindOrAdd(ElementType&& Element)
	{
		if (ElementType* Found = Find(KeyFuncs::GetSetKey(Element))) return *Found;
		return (*this)[Add(std::move(Element))];
	}

	void Append(const TArray<ElementType>& Items)
	{
		for (const ElementType& Item : Items) Add(Item);
	}
	void Append(const TSet& Other)
	{
		for (const ElementType& Item : Other) Add(Item);
	}
	void Append(std::initializer_list<ElementType> Init)
	{
		for (const ElementType& Item : Init) Add(Item);
	}

	FSetElementId FindId(KeyInitType Key) const
	{
		if (Elements.IsEmpty()) return FSetElementId();
		return FSetElementId::FromInteger(FindIndex(Key, KeyFuncs::GetKeyHash(Key)));
	}
	ElementType* Find(KeyInitType Key)
	{
		const FSetElementId Id = FindId(Key);
		return Id.IsValidId() ? &Elements[Id.AsInteger()].Value : nullptr;
	}
	const ElementType* Find(KeyInitType Key) const { return const_cast<TSet*>(this)->Find(Key); }
	ElementType& FindChecked(KeyInitType Key)
	{
		ElementType* Found = Find(Key);
		checkf(Found, "TSet::FindChecked: key not present");
		return *Found;
	}
	const ElementType& FindChecked(KeyInitType Key) const { return const_cast<TSet*>(this)->FindChecked(Key); }
	bool Contains(KeyInitType Key) const { return FindId(Key).IsValidId(); }

	int32 Remove(KeyInitType Key)
	{
		const FSetElementId Id = FindId(Key);
		if (!Id.IsValidId()) return 0;
		Remove(Id);
		return 1;
	}
	void Remove(FSetElementId Id)
	{
		const int32 Index = Id.AsInteger();
		checkf(Elements.IsAllocated(Index), "TSet::Remove: invalid element id");
		int32* Link = &Hash.GetData()[BucketOf(Elements.GetUnchecked(Index).KeyHash)];
		while (*Link != Index) Link = &Elements.GetUnchecked(*Link).HashNextId;
		*Link = Elements.GetUnchecked(Index).HashNextId;
		Elements.RemoveAt(Index);
	}

	void Empty(int32 ExpectedNumElements = 0)
	{
		Elements.Empty(ExpectedNumElements);
		Hash.Empty();
	}
	void Reset()
	{
		Elements.Reset();
		for (int32& Head : Hash) Head = INDEX_NONE;
	}
	void Reserve(int32 Number) { Elements.Reserve(Number); }
	// Packs the elements together in their current order; ids change.
	void Compact()
	{
		Elements.Compact();
		Rehash();
	}

	template <typename Predicate>
	void Sort(Predicate Pred)
	{
		TArray<ElementType> Sorted = MoveToArray();
		Sorted.Sort(Pred);
		for (ElementType& Item : Sorted) Add(std::move(Item));
	}
	TArray<ElementType> Array() const
	{
		TArray<ElementType> Result;
		Result.Reserve(Num());
		for (const ElementType& Item : *this) Result.Add(Item);
		return Result;
	}

	// The set algebra follows the engine: Union lets the other set's spelling win; Intersect
	// walks the smaller set and keeps its elements.
	TSet Union(const TSet& Other) const
	{
		TSet Result;
		Result.Reserve(Num() + Other.Num());
		Result.Append(*this);
		Result.Append(Other);
		return Result;
	}
	TSet Intersect(const TSet& Other) const
	{
		const bool bOtherSmaller = Num() > Other.Num();
		const TSet& Small = bOtherSmaller ? Other : *this;
		const TSet& Large = bOtherSmaller ? *this : Other;
		TSet Result;
		for (const ElementType& Item : Small)
			if (Large.Contains(KeyFuncs::GetSetKey(Item))) Result.Add(Item);
		return Result;
	}
	TSet Difference(const TSet& Other) const
	{
		TSet Result;
		for (const ElementType& Item : *this)
			if (!Other.Contains(KeyFuncs::GetSetKey(Item))) Result.Add(Item);
		return Result;
	}
	bool Includes(const TSet& Other) const
	{
		if (Other.Num() > Num()) return false;
		for (const ElementType& Item : Other)
			if (!Contains(KeyFuncs::GetSetKey(Item))) return false;
		return true;
	}

	template <bool bConst>
	class TBaseIterator
	{
		using SetType = std::conditional_t<bConst, const TSet, TSet>;
		using RefType = std::conditional_t<bConst, const ElementType&, ElementType&>;
		using PtrType = std::conditional_t<bConst, const ElementType*, ElementType*>;

	public:
		TBaseIterator(SetType& InSet, int32 StartIndex) : Set(&InSet), Index(StartIndex) { Skip(); }
		TBaseIterator& operator++() { ++Index; Skip(); return *this; }
		explicit operator bool() const { return Index < Set->GetMaxIndex(); }
		bool operator!() const { return !static_cast<bool>(*this); }
		RefType operator*() const { return Set->Elements[Index].Value; }
		PtrType operator->() const { return &Set->Elements[Index].Value; }
		FSetElementId GetId() const { return FSetElementId::FromInteger(Index); }
		friend bool operator==(const TBaseIterator& A, const TBaseIterator& B) { return A.Index == B.Index && A.Set == B.Set; }
		friend bool operator!=(const TBaseIterator& A, const TBaseIterator& B) { return !(A == B); }
		// The walk goes on with the next element; later additions may refill the freed slot.
		void RemoveCurrent()
		{
			static_assert(!bConst, "RemoveCurrent needs a mutable iterator");
			Set->Remove(FSetElementId::FromInteger(Index));
		}

	private:
		void Skip()
		{
			while (Index < Set->GetMaxIndex() && !Set->Elements.IsAllocated(Index)) ++Index;
		}
		SetType* Set;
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
	struct FElement
	{
		template <typename... ArgsType>
		explicit FElement(ArgsType&&... Args) : Value(std::forward<ArgsType>(Args)...) {}
		ElementType Value;
		int32 HashNextId = INDEX_NONE;
		// Kept so that a probe skips other keys without comparing them and a rehash never
		// hashes a key again.
		uint32 KeyHash = 0;
	};

	// The element of Key in its bucket's chain, or INDEX_NONE.
	int32 FindIndex(KeyInitType Key, uint32 KeyHash) const
	{
		for (int32 Id = Hash.GetData()[BucketOf(KeyHash)]; Id != INDEX_NONE;)
		{
			const FElement& Element = Elements.GetUnchecked(Id);
			if (Element.KeyHash == KeyHash && KeyFuncs::Matches(KeyFuncs::GetSetKey(Element.Value), Key)) return Id;
			Id = Element.HashNextId;
		}
		return INDEX_NONE;
	}

	template <typename... ArgsType>
	FSetElementId EmplaceImpl(bool* bIsAlreadyInSetPtr, ArgsType&&... Args)
	{
		if constexpr (sizeof...(ArgsType) == 1 && (std::is_same_v<std::remove_cv_t<std::remove_reference_t<ArgsType>>, ElementType> && ...))
		{
			// A whole element hashes as it is, and goes straight into its slot when new.
			return AddElement(bIsAlreadyInSetPtr, std::forward<ArgsType>(Args)...);
		}
		else
		{
			// Other arguments make the element first, for its key; an argument may refer into this set.
			ElementType Element(std::forward<ArgsType>(Args)...);
			return AddElement(bIsAlreadyInSetPtr, std::move(Element));
		}
	}
	template <typename ArgType>
	FSetElementId AddElement(bool* bIsAlreadyInSetPtr, ArgType&& Element)
	{
		const uint32 KeyHash = KeyFuncs::GetKeyHash(KeyFuncs::GetSetKey(Element));
		const int32 Existing = Elements.IsEmpty() ? INDEX_NONE : FindIndex(KeyFuncs::GetSetKey(Element), KeyHash);
		if (bIsAlreadyInSetPtr) *bIsAlreadyInSetPtr = Existing != INDEX_NONE;
		if (Existing != INDEX_NONE)
		{
			// The element may be the stored one itself (a self-move would empty it).
			ElementType& Stored = Elements.GetUnchecked(Existing).Value;
			if (std::addressof(Stored) != std::addressof(Element)) Stored = std::forward<ArgType>(Element);
			return FSetElementId::FromInteger(Existing);
		}
		return EmplaceNew(KeyHash, std::forward<ArgType>(Element));
	}
	template <typename... ArgsType>
	FSetElementId EmplaceNew(uint32 KeyHash, ArgsType&&... Args)
	{
		const int32 Index = Elements.Emplace(std::forward<ArgsType>(Args)...);
		Elements.GetUnchecked(Index).KeyHash = KeyHash;
		if (!ConditionalRehash()) Link(Index);
		return FSetElementId::FromInteger(Index);
	}

	static int32 DesiredHashSize(int32 NumElements)
	{
		// A set that holds anything starts with room for a few dozen keys: one bucket array
		// instead of a second one (and a rehash) at the fourth key.
		if (NumElements == 0) return 1;
		if (NumElements < 4) return 16;
		int32 Size = 1;
		while (Size < NumElements / 2 + 8) Size <<= 1;
		return Size;
	}
	int32 BucketOf(uint32 KeyHash) const { return static_cast<int32>(KeyHash & static_cast<uint32>(Hash.Num() - 1)); }
	void Link(int32 Index)
	{
		FElement& Element = Elements.GetUnchecked(Index);
		int32& Head = Hash.GetData()[BucketOf(Element.KeyHash)];
		Element.HashNextId = Head;
		Head = Index;
	}
	// Grows the bucket table when the element count calls for it; true when it relinked everything.
	bool ConditionalRehash()
	{
		if (Hash.Num() >= DesiredHashSize(Num())) return false;
		Rehash();
		return true;
	}
	void Rehash()
	{
		Hash.Reset();
		Hash.Init(INDEX_NONE, DesiredHashSize(Num()));
		for (int32 Index = 0; Index < Elements.GetMaxIndex(); ++Index)
			if (Elements.IsAllocated(Index)) Link(Index);
	}
	TArray<ElementType> MoveToArray()
	{
		TArray<ElementType> Result;
		Result.Reserve(Num());
		for (FElement& Element : Elements) Result.Add(std::move(Element.Value));
		Empty();
		return Result;
	}

	TSparseArray<FElement> Elements;
	TArray<int32> Hash;
};
