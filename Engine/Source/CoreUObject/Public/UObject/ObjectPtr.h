/*
 * Wraps one raw pointer without counting references: copying or destroying a wrapper leaves the
 * object untouched. Conversions both ways let it stand in for a T*, and FReferenceCollector reads
 * it through Get and assigns the result back, which is how a cleared reference becomes null.
 */
#pragma once
// TObjectPtr: the form of a strong object reference in reflected members. Laid out as a raw
// pointer, so reflection reads both alike; the collector follows it when it is reflected.
#include "CoreTypes.h"
#include "Templates/TypeHash.h"

#include <cstddef>
#include <type_traits>

template <typename T>
class TObjectPtr
{
public:
	using ElementType = T;

	TObjectPtr() = default;
	TObjectPtr(std::nullptr_t) {}
	TObjectPtr(T* InPtr) : Ptr(InPtr) {}
	// Takes part only when U* converts to T*, so derived to base works and the reverse does not
	// compile.
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TObjectPtr(const TObjectPtr<U>& Other) : Ptr(Other.Get()) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TObjectPtr& operator=(U* InPtr) { Ptr = InPtr; return *this; }
	// U cannot be deduced from nullptr, so the template above does not accept it.
	TObjectPtr& operator=(std::nullptr_t) { Ptr = nullptr; return *this; }

	T* Get() const { return Ptr; }
	operator T*() const { return Ptr; }
	// No null check here or in operator*; test first.
	T* operator->() const { return Ptr; }
	T& operator*() const { return *Ptr; }
	explicit operator bool() const { return Ptr != nullptr; }
	bool operator!() const { return Ptr == nullptr; }

	friend bool operator==(const TObjectPtr& A, const TObjectPtr& B) { return A.Ptr == B.Ptr; }
	friend bool operator!=(const TObjectPtr& A, const TObjectPtr& B) { return A.Ptr != B.Ptr; }
	friend bool operator==(const TObjectPtr& A, std::nullptr_t) { return A.Ptr == nullptr; }
	friend bool operator!=(const TObjectPtr& A, std::nullptr_t) { return A.Ptr != nullptr; }
	// An exact match for raw pointers; otherwise converting either side would be equally good and
	// the comparison ambiguous.
	template <typename U>
	friend bool operator==(const TObjectPtr& A, U* B) { return A.Ptr == B; }
	template <typename U>
	friend bool operator!=(const TObjectPtr& A, U* B) { return A.Ptr != B; }
	template <typename U>
	friend bool operator==(U* B, const TObjectPtr& A) { return A.Ptr == B; }
	template <typename U>
	friend bool operator!=(U* B, const TObjectPtr& A) { return A.Ptr != B; }
	// Hashes the address, not the object's contents.
	friend uint32 GetTypeHash(const TObjectPtr& P) { return GetTypeHash(static_cast<const void*>(P.Ptr)); }

private:
	// Must stay the only member, or the raw pointer layout is lost.
	T* Ptr = nullptr;
};

template <typename T>
T* ToRawPtr(const TObjectPtr<T>& P) { return P.Get(); }
template <typename T>
T* ToRawPtr(T* P) { return P; }
template <typename T>
TObjectPtr<T> MakeObjectPtr(T* P) { return TObjectPtr<T>(P); }
