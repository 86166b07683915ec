/*
 * Wraps std::shared_future and std::promise so that copies of a TFuture share one result, and a
 * default-made or Reset one answers the status calls with false instead of failing.
 */
#pragma once
#include "CoreTypes.h"

#include <chrono>
#include <future>
#include <utility>

template <typename T>
class TFuture
{
public:
	TFuture() = default;
	explicit TFuture(std::shared_future<T> In) : Inner(std::move(In)) {}

	bool IsValid() const { return Inner.valid(); }
	bool IsReady() const { return Inner.valid() && Inner.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
	void Wait() const { if (Inner.valid()) Inner.wait(); }
	bool WaitFor(double Seconds) const
	{
		return Inner.valid() && Inner.wait_for(std::chrono::duration<double>(Seconds)) == std::future_status::ready;
	}
	decltype(auto) Get() const { return Inner.get(); }
	void Reset() { Inner = {}; }

private:
	std::shared_future<T> Inner;
};

template <typename T>
class TPromise
{
public:
	/* get_future may be called once per promise, so the shared future is taken here and GetFuture
	   hands out copies. Promise must stay declared before Future, which is initialised from it. */
	TPromise() : Future(Promise.get_future().share()) {}
	TFuture<T> GetFuture() { return TFuture<T>(Future); }
	template <typename U = T>
	void SetValue(U&& Value) { Promise.set_value(std::forward<U>(Value)); }
	void SetValue() requires std::is_void_v<T> { Promise.set_value(); }
	void EmplaceValue() requires std::is_void_v<T> { Promise.set_value(); }

private:
	std::promise<T> Promise;
	std::shared_future<T> Future;
};
