#pragma once
// Callable wrappers with the engine's names:
// - TFunction<R(A...)>: owns a copyable callable;
// - TUniqueFunction<R(A...)>: owns a callable that may be move-only (a task holding a TUniquePtr);
// - TFunctionRef<R(A...)>: borrows a callable for the length of a call, never owns or allocates.
// Calling an empty TFunction or TUniqueFunction is a programming error and stops the program,
// as the engine's does; test with IsSet() or operator bool first.
#include "CoreTypes.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <typename FuncType> class TFunction;
template <typename FuncType> class TUniqueFunction;
template <typename FuncType> class TFunctionRef;

template <typename R, typename... ArgTypes>
class TFunction<R(ArgTypes...)>
{
public:
	TFunction() = default;
	TFunction(std::nullptr_t) {}
	template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TFunction> &&
		std::is_invocable_r_v<R, std::decay_t<F>&, ArgTypes...>>>
	TFunction(F&& Func) : Impl(std::forward<F>(Func))
	{
		// A null function pointer or an empty std::function makes an unset TFunction, not a trap.
	}

	R operator()(ArgTypes... Args) const
	{
		checkf(static_cast<bool>(Impl), "Attempting to call an unbound TFunction");
		return Impl(std::forward<ArgTypes>(Args)...);
	}
	bool IsSet() const { return static_cast<bool>(Impl); }
	explicit operator bool() const { return IsSet(); }
	void Reset() { Impl = nullptr; }
	friend bool operator==(const TFunction& F, std::nullptr_t) { return !F.IsSet(); }

private:
	std::function<R(ArgTypes...)> Impl;
};

template <typename R, typename... ArgTypes>
class TUniqueFunction<R(ArgTypes...)>
{
	struct FCallable
	{
		virtual ~FCallable() = default;
		virtual R Call(ArgTypes&&... Args) = 0;
	};
	template <typename F>
	struct TCallable final : FCallable
	{
		template <typename U> explicit TCallable(U&& In) : Func(std::forward<U>(In)) {}
		R Call(ArgTypes&&... Args) override { return std::invoke(Func, std::forward<ArgTypes>(Args)...); }
		F Func;
	};

public:
	TUniqueFunction() = default;
	TUniqueFunction(std::nullptr_t) {}
	template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TUniqueFunction> &&
		std::is_invocable_r_v<R, std::decay_t<F>&, ArgTypes...>>>
	TUniqueFunction(F&& Func)
	{
		using FDecayed = std::decay_t<F>;
		if constexpr (std::is_pointer_v<FDecayed> || std::is_member_pointer_v<FDecayed>)
		{
			if (Func == nullptr) return;
		}
		Impl = std::make_unique<TCallable<FDecayed>>(std::forward<F>(Func));
	}
	// Takes over a copyable TFunction's callable, as the engine allows.
	TUniqueFunction(TFunction<R(ArgTypes...)>&& Func)
	{
		if (Func.IsSet()) Impl = std::make_unique<TCallable<TFunction<R(ArgTypes...)>>>(std::move(Func));
	}
	TUniqueFunction(TUniqueFunction&&) noexcept = default;
	TUniqueFunction& operator=(TUniqueFunction&&) noexcept = default;
	TUniqueFunction(const TUniqueFunction&) = delete;
	TUniqueFunction& operator=(const TUniqueFunction&) = delete;

	R operator()(ArgTypes... Args) const
	{
		checkf(Impl != nullptr, "Attempting to call an unbound TUniqueFunction");
		return Impl->Call(std::forward<ArgTypes>(Args)...);
	}
	bool IsSet() const { return Impl != nullptr; }
	explicit operator bool() const { return IsSet(); }
	void Reset() { Impl.reset(); }
	friend bool operator==(const TUniqueFunction& F, std::nullptr_t) { return !F.IsSet(); }

private:
	std::unique_ptr<FCallable> Impl;
};

template <typename R, typename... ArgTypes>
class TFunctionRef<R(ArgTypes...)>
{
public:
	template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TFunctionRef> &&
		std::is_invocable_r_v<R, F&, ArgTypes...>>>
	TFunctionRef(F&& Func)
		: Callable(const_cast<void*>(static_cast<const void*>(std::addressof(Func))))
		, Thunk([](void* Obj, ArgTypes&&... Args) -> R
			{
				return std::invoke(*static_cast<std::add_pointer_t<F>>(Obj), std::forward<ArgTypes>(Args)...);
			})
	{
	}
	TFunctionRef(const TFunctionRef&) = default;
	TFunctionRef& operator=(const TFunctionRef&) = delete;

	R operator()(ArgTypes... Args) const { return Thunk(Callable, std::forward<ArgTypes>(Args)...); }

private:
	void* Callable;
	R (*Thunk)(void*, ArgTypes&&...);
};
