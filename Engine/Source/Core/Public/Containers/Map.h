#pragma once
// TMap: key-value pairs in a TSet keyed by the pair's Key. Iteration order, replacement on a
// repeated key (the new key's spelling is kept) and slot reuse are the set's.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Templates/Tuple.h"

#include <initializer_list>
#include <utility>

template <typename KeyType, typename ValueType, bool bInAllowDuplicateKeys = false>
struct TDefaultMapKeyFuncs : BaseKeyFuncs<TPair<KeyType, ValueType>, KeyType, bInAllowDuplicateKeys>
{
	static const KeyType& GetSetKey(const TPair<KeyType, ValueType>& Element) { return Element.Key; }
	static bool Matches(const KeyType& A, const KeyType& B) { return A == B; }
	static uint32 GetKeyHash(const KeyType& Key) { return GetTypeHash(Key); }
};
template <typename KeyType, typename ValueType, bool bInAllowDuplicateKeys = false>
struct TDefaultMapHashableKeyFuncs : TDefaultMapKeyFuncs<KeyType, ValueType, bInAllowDuplicateKeys> {};

template <typename InKeyType, typename InValueType, typename SetAllocator = FDefaultSetAllocator,
	typename KeyFuncs = TDefaultMapHashableKeyFuncs<InKeyType, InValueType, false>>
class TMap
{
public:
	using KeyType = InKeyType;
	using ValueType = InValueType;
	using ElementType = TPair<KeyType, ValueType>;
	using KeyInitType = typename KeyFuncs::KeyInitType;
	using SetType = TSet<ElementType, KeyFuncs, SetAllocator>;

	TMap() = default;
	TMap(std::initializer_list<ElementType> Init)
	{
		for (const ElementType& Pair : Init) Pairs.Add(Pair);
	}

	int32 Num() const { return Pairs.Num(); }
	bool IsEmpty() const { return Pairs.IsEmpty(); }
	void Empty(int32 ExpectedNumElements = 0) { Pairs.Empty(ExpectedNumElements); }
	void Reset() { Pairs.Reset(); }
	void Reserve(int32 Number) { Pairs.Reserve(Number); }
	void Compact() { Pairs.Compact(); }

	// Adding an existing key replaces its pair in place: the value and the key's spelling.
	ValueType& Add(const KeyType& Key, const ValueType& Value) { return Emplace(Key, Value); }
	ValueType& Add(const KeyType& Key, ValueType&& Value) { return Emplace(Key, std::move(Value)); }
	ValueType& Add(KeyType&& Key, const ValueType& Value) { return Emplace(std::move(Key), Value); }
	ValueType& Add(KeyType&& Key, ValueType&& Value) { return Emplace(std::move(Key), std::move(Value)); }
	ValueType& Add(const KeyType& Key) { return Emplace(Key); }
	ValueType& Add(KeyType&& Key) { return Emplace(std::move(Key)); }
	ValueType& Add(const ElementType& Pair) { return Emplace(Pair.Key, Pair.Value); }
	template <typename K, typename V>
	ValueType& Emplace(K&& Key, V&& Value)
	{
		return Pairs[Pairs.Emplace(std::forward<K>(Key), std::forward<V>(Value))].Value;
	}
	template <typename K>
	ValueType& Emplace(K&& Key)
	{
		return Pairs[Pairs.Emplace(std::forward<K>(Key), ValueType())].Value;
	}

	ValueType& FindOrAdd(const KeyType& Key)
	{
		if (ValueType* Found = Find(Key)) return *Found;
		return Emplace(Key);
	}
	ValueType& FindOrAdd(KeyType&& Key)
	{
		if (ValueType* Found = Find(Key)) return *Found;
		return Emplace(std::move(Key));
	}
	template <typename V>
	ValueType& FindOrAdd(const KeyType& Key, V&& Value)
	{
		if (ValueType* Found = Find(Key)) return *Found;
		return Emplace(Key, std::forward<V>(Value));
	}

	ValueType* Find(KeyInitType Key)
	{
		ElementType* Pair = Pairs.Find(Key);
		return Pair ? &Pair->Value : nullptr;
	}
	const ValueType* Find(KeyInitType Key) const { return const_cast<TMap*>(this)->Find(Key); }
	ValueType FindRef(KeyInitType Key) const
	{
		const ValueType* Found = Find(Key);
		return Found ? *Found : ValueType();
	}
	ValueType& FindChecked(KeyInitType Key)
	{
		ValueType* Found = Find(Key);
		checkf(Found, "TMap::FindChecked: key not present");
		return *Found;
	}
	const ValueType& FindChecked(KeyInitType Key) const { return const_cast<TMap*>(this)->FindChecked(Key); }
	ValueType& operator[](KeyInitType Key) { return FindChecked(Key); }
	const ValueType& operator[](KeyInitType Key) const { return FindChecked(Key); }
	bool Contains(KeyInitType Key) const { return Pairs.Contains(Key); }
	int32 Remove(KeyInitType Key) { return Pairs.Remove(Key); }
	ValueType FindAndRemoveChecked(KeyInitType Key)
	{
		const FSetElementId Id = Pairs.FindId(Key);
		checkf(Id.IsValidId(), "TMap::FindAndRemoveChecked: key not present");
		ValueType Result(std::move(Pairs[Id].Value));
		Pairs.Remove(Id);
		return Result;
	}
	bool RemoveAndCopyValue(KeyInitType Key, ValueType& OutRemovedValue)
	{
		const FSetElementId Id = Pairs.FindId(Key);
		if (!Id.IsValidId()) return false;
		OutRemovedValue = std::move(Pairs[Id].Value);
		Pairs.Remove(Id);
		return true;
	}

	int32 GetKeys(TArray<KeyType>& OutKeys) const
	{
		OutKeys.Reset();
		for (const ElementType& Pair : Pairs) OutKeys.Add(Pair.Key);
		return OutKeys.Num();
	}
	int32 GetKeys(TSet<KeyType>& OutKeys) const
	{
		OutKeys.Reset();
		for (const ElementType& Pair : Pairs) OutKeys.Add(Pair.Key);
		return OutKeys.Num();
	}
	// The Generate* functions append, as the engine's do.
	void GenerateKeyArray(TArray<KeyType>& OutArray) const
	{
		OutArray.Reserve(OutArray.Num() + Num());
		for (const ElementType& Pair : Pairs) OutArray.Add(Pair.Key);
	}
	void GenerateValueArray(TArray<ValueType>& OutArray) const
	{
		OutArray.Reserve(OutArray.Num() + Num());
		for (const ElementType& Pair : Pairs) OutArray.Add(Pair.Value);
	}
	void Append(const TMap& Other)
	{
		for (const ElementType& Pair : Other.Pairs) Pairs.Add(Pair);
	}

	// Sorting packs the pairs into sorted order; removal holes are gone afterwards.
	template <typename Predicate>
	void KeySort(Predicate Pred)
	{
		Pairs.Sort([&Pred](const ElementType& A, const ElementType& B) { return Pred(A.Key, B.Key); });
	}
	template <typename Predicate>
	void ValueSort(Predicate Pred)
	{
		Pairs.Sort([&Pred](const ElementType& A, const ElementType& B) { return Pred(A.Value, B.Value); });
	}
	template <bool bConst>
	class TBaseIterator
	{
		using SetIterator = std::conditional_t<bConst, typename SetType::TConstIterator, typename SetType::TIterator>;
		using PairRef = std::conditional_t<bConst, const ElementType&, ElementType&>;
		using PairPtr = std::conditional_t<bConst, const ElementType*, ElementType*>;
		using ValueRef = std::conditional_t<bConst, const ValueType&, ValueType&>;

	public:
		explicit TBaseIterator(SetIterator InIt) : It(InIt) {}
		TBaseIterator& operator++() { ++It; return *this; }
		explicit operator bool() const { return static_cast<bool>(It); }
		bool operator!() const { return !static_cast<bool>(It); }
		PairRef operator*() const { return *It; }
		PairPtr operator->() const { return &*It; }
		const KeyType& Key() const { return It->Key; }
		ValueRef Value() const { return It->Value; }
		FSetElementId GetId() const { return It.GetId(); }
		friend bool operator==(const TBaseIterator& A, const TBaseIterator& B) { return A.It == B.It; }
		friend bool operator!=(const TBaseIterator& A, const TBaseIterator& B) { return A.It != B.It; }
		void RemoveCurrent() { It.RemoveCurrent(); }

	private:
		SetIterator It;
	};
	using TIterator = TBaseIterator<false>;
	using TConstIterator = TBaseIterator<true>;

	TIterator CreateIterator() { return TIterator(Pairs.CreateIterator()); }
	TConstIterator CreateConstIterator() const { return TConstIterator(Pairs.CreateConstIterator()); }
	TIterator begin() { return TIterator(Pairs.begin()); }
	TIterator end() { return TIterator(Pairs.end()); }
	TConstIterator begin() const { return TConstIterator(Pairs.begin()); }
	TConstIterator end() const { return TConstIterator(Pairs.end()); }

private:
	SetType Pairs;
};
