/*
 * Stores a class pointer as given and checks it against T on every read, not on assignment. The
 * conversions, dereference and default object lookup all go through Get, while comparison and
 * hashing use the stored pointer directly.
 */
#pragma once
// TSubclassOf: a class reference restricted to T and its children (null otherwise).
#include "UObject/ObjectCore.h"
#include "UObject/Class.h"

template <typename T>
class TSubclassOf
{
public:
	TSubclassOf() = default;
	TSubclassOf(std::nullptr_t) {}
	TSubclassOf(UClass* InClass) : Class(InClass) {}
	// Accepted only when U* converts to T*. Other.Get() applies the other side's check, so a class
	// that fails it arrives as null.
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSubclassOf(const TSubclassOf<U>& Other) : Class(Other.Get()) {}

	// Null when the class stored is not a child of T.
	UClass* Get() const { return Class && Class->IsChildOf(T::StaticClass()) ? Class : nullptr; }
	operator UClass*() const { return Get(); }
	UClass* operator->() const { return Get(); }
	// Requires a non-null Get(); test the reference with operator bool first.
	UClass& operator*() const { return *Get(); }
	T* GetDefaultObject() const { UClass* C = Get(); return C ? static_cast<T*>(C->GetDefaultObject()) : nullptr; }
	explicit operator bool() const { return Get() != nullptr; }

	friend bool operator==(const TSubclassOf& A, const TSubclassOf& B) { return A.Class == B.Class; }
	friend bool operator!=(const TSubclassOf& A, const TSubclassOf& B) { return A.Class != B.Class; }
	friend bool operator==(const TSubclassOf& A, const UClass* B) { return A.Class == B; }
	friend bool operator!=(const TSubclassOf& A, const UClass* B) { return A.Class != B; }
	friend bool operator==(const TSubclassOf& A, std::nullptr_t) { return A.Class == nullptr; }
	friend bool operator!=(const TSubclassOf& A, std::nullptr_t) { return A.Class != nullptr; }
	// Hashes the same stored pointer that operator== compares, so equal references hash alike.
	friend uint32 GetTypeHash(const TSubclassOf& P) { return GetTypeHash(static_cast<const void*>(P.Class)); }

private:
	UClass* Class = nullptr;
};
