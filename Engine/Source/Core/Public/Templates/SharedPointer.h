/*
 * Wraps std::shared_ptr and std::weak_ptr so that strong, non-null and weak handles to one object
 * share one count and convert into one another through GetStd. Objects enter through MakeShared or
 * MakeShareable, and a weak handle gets back to its object through Pin. Mode is only part of the
 * type: both values use the same standard pointers, but handles of different modes don't convert
 * implicitly.
 */
#pragma once
// Reference-counted pointers with the engine's names, over the standard library's thread-safe ones.
#include "CoreTypes.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace ESPMode { enum class Type { NotThreadSafe, ThreadSafe }; }

// C++ allows a template's default arguments only once, so the definitions of these two further
// down must leave them out.
template <typename T, ESPMode::Type Mode = ESPMode::Type::ThreadSafe> class TSharedRef;
template <typename T, ESPMode::Type Mode = ESPMode::Type::ThreadSafe> class TWeakPtr;

template <typename T, ESPMode::Type Mode = ESPMode::Type::ThreadSafe>
class TSharedPtr
{
public:
	TSharedPtr() = default;
	TSharedPtr(std::nullptr_t) {}
	explicit TSharedPtr(std::shared_ptr<T> In) : Ptr(std::move(In)) {}
	// Takes a pointer to a derived or less const type and joins its count; the constraint removes
	// unrelated types from overload resolution.
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSharedPtr(const TSharedPtr<U, Mode>& Other) : Ptr(Other.GetStd()) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSharedPtr(const TSharedRef<U, Mode>& Other) : Ptr(Other.GetStd()) {}

	T* Get() const { return Ptr.get(); }
	bool IsValid() const { return Ptr != nullptr; }
	explicit operator bool() const { return IsValid(); }
	// Dereferencing checks for null, while Get hands a null back to the caller.
	T* operator->() const { check(Ptr); return Ptr.get(); }
	T& operator*() const { check(Ptr); return *Ptr; }
	void Reset() { Ptr.reset(); }
	// An empty pointer counts 0, so IsUnique is false for it.
	int32 GetSharedReferenceCount() const { return static_cast<int32>(Ptr.use_count()); }
	bool IsUnique() const { return Ptr.use_count() == 1; }
	// Defined below TSharedRef, which must be complete first. A null pointer fails the check in
	// TSharedRef's constructor.
	TSharedRef<T, Mode> ToSharedRef() const;
	const std::shared_ptr<T>& GetStd() const { return Ptr; }

	// Compares addresses, not ownership; GetTypeHash hashes the same address, so equal pointers
	// hash alike.
	template <typename U>
	friend bool operator==(const TSharedPtr& A, const TSharedPtr<U, Mode>& B) { return A.Get() == B.Get(); }
	friend bool operator==(const TSharedPtr& A, std::nullptr_t) { return !A.IsValid(); }
	friend uint32 GetTypeHash(const TSharedPtr& P) { return static_cast<uint32>(std::hash<const void*>()(P.Get())); }

private:
	std::shared_ptr<T> Ptr;
};

// Never null.
template <typename T, ESPMode::Type Mode>
class TSharedRef
{
public:
	// The check reads the member, because In is already empty after the move.
	explicit TSharedRef(std::shared_ptr<T> In) : Ptr(std::move(In)) { check(Ptr); }
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSharedRef(const TSharedRef<U, Mode>& Other) : Ptr(Other.GetStd()) {}

	T& Get() const { return *Ptr; }
	T* operator->() const { return Ptr.get(); }
	T& operator*() const { return *Ptr; }
	bool IsValid() const { return true; }
	int32 GetSharedReferenceCount() const { return static_cast<int32>(Ptr.use_count()); }
	TSharedPtr<T, Mode> ToSharedPtr() const { return TSharedPtr<T, Mode>(Ptr); }
	const std::shared_ptr<T>& GetStd() const { return Ptr; }
	friend bool operator==(const TSharedRef& A, const TSharedRef& B) { return A.Ptr == B.Ptr; }
	friend uint32 GetTypeHash(const TSharedRef& P) { return static_cast<uint32>(std::hash<const void*>()(P.Ptr.get())); }

private:
	std::shared_ptr<T> Ptr;
};

template <typename T, ESPMode::Type Mode>
class TWeakPtr
{
public:
	TWeakPtr() = default;
	TWeakPtr(std::nullptr_t) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakPtr(const TSharedPtr<U, Mode>& P) : Ptr(P.GetStd()) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakPtr(const TSharedRef<U, Mode>& P) : Ptr(P.GetStd()) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakPtr(const TWeakPtr<U, Mode>& P) : Ptr(P.GetStd()) {}

	// Locking is atomic: the result either keeps the object alive or is null. With other threads
	// about, pin once and test the result, since IsValid may be out of date as soon as it returns.
	TSharedPtr<T, Mode> Pin() const { return TSharedPtr<T, Mode>(Ptr.lock()); }
	bool IsValid() const { return !Ptr.expired(); }
	void Reset() { Ptr.reset(); }
	// An expired pointer pins to null and so matches a null Other.
	bool HasSameObject(const void* Other) const { return Pin().Get() == Other; }
	const std::weak_ptr<T>& GetStd() const { return Ptr; }
	// Equal when neither orders before the other, meaning both share one control block. This still
	// works after the object is gone, when there is no address left to compare.
	friend bool operator==(const TWeakPtr& A, const TWeakPtr& B) { return !A.Ptr.owner_before(B.Ptr) && !B.Ptr.owner_before(A.Ptr); }

private:
	std::weak_ptr<T> Ptr;
};

template <typename T, ESPMode::Type Mode>
TSharedRef<T, Mode> TSharedPtr<T, Mode>::ToSharedRef() const
{
	return TSharedRef<T, Mode>(Ptr);
}

template <typename T, ESPMode::Type Mode = ESPMode::Type::ThreadSafe>
class TSharedFromThis : public std::enable_shared_from_this<T>
{
public:
	// Works only once a shared pointer owns the object; called from T's constructor,
	// shared_from_this throws std::bad_weak_ptr.
	TSharedRef<T, Mode> AsShared() { return TSharedRef<T, Mode>(this->shared_from_this()); }
	TSharedRef<const T, Mode> AsShared() const { return TSharedRef<const T, Mode>(this->shared_from_this()); }
	// Goes through a temporary strong pointer, so it needs a living owner just as AsShared does.
	TWeakPtr<T, Mode> AsWeak() { return TWeakPtr<T, Mode>(TSharedPtr<T, Mode>(this->shared_from_this())); }
	bool DoesSharedInstanceExist() const { return !this->weak_from_this().expired(); }
};

template <typename T, ESPMode::Type Mode = ESPMode::Type::ThreadSafe, typename... ArgTypes>
TSharedRef<T, Mode> MakeShared(ArgTypes&&... Args)
{
	// Object and count share one allocation, so the object's memory is freed only after the last
	// weak pointer has gone too.
	return TSharedRef<T, Mode>(std::make_shared<T>(std::forward<ArgTypes>(Args)...));
}

// Carries the raw pointer until the target type is known. Ownership starts at the conversion, so
// convert exactly once: a second conversion would start a second count and delete the object
// twice, and without one nothing deletes it.
template <typename T>
struct FSharedPointerMaker
{
	T* Raw;
	// The shared_ptr is built from a T*, so it deletes as T even when U is a base class.
	template <typename U, ESPMode::Type Mode>
	operator TSharedPtr<U, Mode>() const { return TSharedPtr<U, Mode>(std::shared_ptr<U>(Raw)); }
	template <typename U, ESPMode::Type Mode>
	operator TSharedRef<U, Mode>() const { return TSharedRef<U, Mode>(std::shared_ptr<U>(Raw)); }
};
template <typename T>
FSharedPointerMaker<T> MakeShareable(T* Raw) { return FSharedPointerMaker<T>{Raw}; }

// The four casts share the source's count. The static ones make no run-time check, so the object
// must really be a To.
template <typename To, typename From, ESPMode::Type Mode>
TSharedPtr<To, Mode> StaticCastSharedPtr(const TSharedPtr<From, Mode>& P) { return TSharedPtr<To, Mode>(std::static_pointer_cast<To>(P.GetStd())); }
template <typename To, typename From, ESPMode::Type Mode>
TSharedRef<To, Mode> StaticCastSharedRef(const TSharedRef<From, Mode>& P) { return TSharedRef<To, Mode>(std::static_pointer_cast<To>(P.GetStd())); }
template <typename To, typename From, ESPMode::Type Mode>
TSharedPtr<To, Mode> ConstCastSharedPtr(const TSharedPtr<From, Mode>& P) { return TSharedPtr<To, Mode>(std::const_pointer_cast<To>(P.GetStd())); }
template <typename To, typename From, ESPMode::Type Mode>
TSharedRef<To, Mode> ConstCastSharedRef(const TSharedRef<From, Mode>& P) { return TSharedRef<To, Mode>(std::const_pointer_cast<To>(P.GetStd())); }
