/*
 * Supplies a key and value pair that compares and hashes by both parts, plus engine names for
 * std::tuple and std::tie.
 */
#pragma once
#include "CoreTypes.h"
#include "Templates/TypeHash.h"

#include <tuple>
#include <utility>

template <typename KeyType, typename ValueType>
struct TPair
{
	KeyType Key;
	ValueType Value;

	TPair() = default;
	template <typename K, typename V>
	TPair(K&& InKey, V&& InValue) : Key(std::forward<K>(InKey)), Value(std::forward<V>(InValue)) {}

	friend bool operator==(const TPair& A, const TPair& B) { return A.Key == B.Key && A.Value == B.Value; }
	friend bool operator!=(const TPair& A, const TPair& B) { return !(A == B); }
	/* Needs only < from both types: (1, 5) < (1, 7) because neither key is less and 5 < 7. */
	friend bool operator<(const TPair& A, const TPair& B) { return A.Key < B.Key || (!(B.Key < A.Key) && A.Value < B.Value); }
	/* Any index other than 0 gives Value. */
	template <int32 Index>
	auto& Get() { if constexpr (Index == 0) return Key; else return Value; }
	template <int32 Index>
	const auto& Get() const { if constexpr (Index == 0) return Key; else return Value; }
};

template <typename K, typename V>
uint32 GetTypeHash(const TPair<K, V>& P) { return HashCombine(GetTypeHash(P.Key), GetTypeHash(P.Value)); }

/* Builds a TPair, not a TTuple; decay makes it hold its own values rather than references. */
template <typename K, typename V>
TPair<std::decay_t<K>, std::decay_t<V>> MakeTuple(K&& Key, V&& Value) { return {std::forward<K>(Key), std::forward<V>(Value)}; }

template <typename... Types>
using TTuple = std::tuple<Types...>;

/* Holds references, so assigning a TTuple to the result fills the variables. */
template <typename... Types>
auto Tie(Types&... Args) { return std::tie(Args...); }
