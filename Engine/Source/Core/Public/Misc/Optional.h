/*
 * Wraps std::optional so that GetValue, -> and * check that a value is set, while Get and
 * GetPtrOrNull accept the empty state.
 */
#pragma once
#include "CoreTypes.h"

#include <optional>
#include <utility>

template <typename T>
class TOptional
{
public:
	TOptional() = default;
	TOptional(const T& V) : Value(V) {}
	TOptional(T&& V) : Value(std::move(V)) {}

	bool IsSet() const { return Value.has_value(); }
	explicit operator bool() const { return IsSet(); }
	T& GetValue() { check(IsSet()); return *Value; }
	const T& GetValue() const { check(IsSet()); return *Value; }
	T* operator->() { return &GetValue(); }
	const T* operator->() const { return &GetValue(); }
	T& operator*() { return GetValue(); }
	const T& operator*() const { return GetValue(); }
	/* May return a reference to Default itself, so a temporary passed here must outlive the use of
	   the result. */
	const T& Get(const T& Default) const { return IsSet() ? *Value : Default; }
	T* GetPtrOrNull() { return IsSet() ? &*Value : nullptr; }
	const T* GetPtrOrNull() const { return IsSet() ? &*Value : nullptr; }
	void Reset() { Value.reset(); }
	/* Destroys a held value before constructing the new one, so Args must not refer into it. */
	template <typename... ArgTypes>
	T& Emplace(ArgTypes&&... Args) { return Value.emplace(std::forward<ArgTypes>(Args)...); }
	/* Two empty optionals are equal; an empty and a set one are not. */
	friend bool operator==(const TOptional& A, const TOptional& B) { return A.Value == B.Value; }
	friend bool operator!=(const TOptional& A, const TOptional& B) { return !(A == B); }

private:
	std::optional<T> Value;
};
