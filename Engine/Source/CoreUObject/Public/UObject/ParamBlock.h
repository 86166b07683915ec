#pragma once
// Parameter blocks: a function's parameters laid out in declaration order with their natural
// alignment, the return value last - the layout of a plain struct of those members, so a
// caller may pass such a struct to ProcessEvent.
#include "CoreTypes.h"

#include <algorithm>
#include <array>
#include <memory>
#include <tuple>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace UE::CoreUObject::Private
{
template <typename... Ts>
struct TParamLayout
{
	static constexpr size_t Count = sizeof...(Ts);
	static constexpr size_t MaxAlign = std::max({size_t(1), alignof(Ts)...});
	static constexpr std::array<size_t, Count + 1> Compute()
	{
		std::array<size_t, Count + 1> Result{};
		constexpr size_t Sizes[] = {sizeof(Ts)..., 0};
		constexpr size_t Aligns[] = {alignof(Ts)..., 1};
		size_t Cursor = 0;
		for (size_t I = 0; I < Count; ++I)
		{
			Cursor = (Cursor + Aligns[I] - 1) / Aligns[I] * Aligns[I];
			Result[I] = Cursor;
			Cursor += Sizes[I];
		}
		Result[Count] = (Cursor + MaxAlign - 1) / MaxAlign * MaxAlign;
		return Result;
	}
	static constexpr std::array<size_t, Count + 1> Offsets = Compute();
	static constexpr size_t Size = Offsets[Count];
};

// Storage for one call: each value constructed in place, destroyed with the block.
template <typename... Ts>
class TParamBlock
{
	using FLayout = TParamLayout<Ts...>;
	template <size_t I>
	using TAt = std::tuple_element_t<I, std::tuple<Ts...>>;

public:
	template <typename... ArgTypes>
	explicit TParamBlock(ArgTypes&&... Args)
	{
		Construct(std::index_sequence_for<ArgTypes...>{}, std::forward<ArgTypes>(Args)...);
		ConstructRest<sizeof...(ArgTypes)>();
	}
	~TParamBlock() { Destroy(std::index_sequence_for<Ts...>{}); }
	TParamBlock(const TParamBlock&) = delete;
	TParamBlock& operator=(const TParamBlock&) = delete;

	void* GetData() { return Data; }
	template <size_t I>
	TAt<I>& Get() { return *std::launder(reinterpret_cast<TAt<I>*>(Data + FLayout::Offsets[I])); }

private:
	template <size_t... Is, typename... ArgTypes>
	void Construct(std::index_sequence<Is...>, ArgTypes&&... Args)
	{
		(::new (static_cast<void*>(Data + FLayout::Offsets[Is])) TAt<Is>(std::forward<ArgTypes>(Args)), ...);
	}
	template <size_t I>
	void ConstructRest()
	{
		if constexpr (I < sizeof...(Ts))
		{
			::new (static_cast<void*>(Data + FLayout::Offsets[I])) TAt<I>();
			ConstructRest<I + 1>();
		}
	}
	template <size_t... Is>
	void Destroy(std::index_sequence<Is...>) { (std::destroy_at(&Get<Is>()), ...); }

	alignas(FLayout::MaxAlign) uint8 Data[FLayout::Size > 0 ? FLayout::Size : 1];
};
}
