#pragma once
// Weak object references: an index in the object array and that slot's serial number. Get()
// is null once the object is gone, garbage or unreachable; Get(true) still returns a garbage
// object that has not been freed. Two references compare by index and serial, so stale ones
// to the same object stay equal.
#include "UObject/ObjectCore.h"
#include "UObject/UObjectArray.h"
#include "UObject/ObjectPtr.h"
#include "Templates/TypeHash.h"

struct FWeakObjectPtr
{
	FWeakObjectPtr() = default;
	FWeakObjectPtr(std::nullptr_t) {}
	// Setting and resolving are an index into the object array and a serial compare, done many
	// thousands of times a frame by UI code. They are forced inline together with the array
	// look-up they make: left to itself the compiler kept some of them out of line, and a call
	// from another library goes through that library's table.
	[[gnu::always_inline]] FWeakObjectPtr(const UObject* Object) { *this = Object; }
	template <typename T>
	[[gnu::always_inline]] FWeakObjectPtr(TObjectPtr<T> Object) { *this = static_cast<const UObject*>(Object.Get()); }
	[[gnu::always_inline]] FWeakObjectPtr& operator=(const UObject* Object)
	{
		const FUObjectItem* Item = Object ? GUObjectArray.IndexToObject(Object->GetUniqueID()) : nullptr;
		if (Item && Item->Object == Object)
		{
			ObjectIndex = Object->GetUniqueID();
			ObjectSerialNumber = Item->SerialNumber;
		}
		else
		{
			Reset();
		}
		return *this;
	}

	[[gnu::always_inline]] UObject* Get(bool bEvenIfGarbage = false) const
	{
		const FUObjectItem* Item = ResolveItem();
		if (!Item) return nullptr;
		const int32 Dead = (int32)EInternalObjectFlags::Unreachable | (bEvenIfGarbage ? 0 : (int32)EInternalObjectFlags::Garbage);
		return (Item->Flags & Dead) != 0 ? nullptr : static_cast<UObject*>(Item->Object);
	}
	[[gnu::always_inline]] UObject* GetEvenIfUnreachable() const
	{
		const FUObjectItem* Item = ResolveItem();
		return Item ? static_cast<UObject*>(Item->Object) : nullptr;
	}
	[[gnu::always_inline]] bool IsValid(bool bEvenIfGarbage = false, bool /*bThreadsafeTest*/ = false) const { return Get(bEvenIfGarbage) != nullptr; }
	// Set once, now gone (or, with bIncludingGarbage, garbage).
	[[gnu::always_inline]] bool IsStale(bool bIncludingGarbage = true, bool /*bThreadsafeTest*/ = false) const
	{
		if (ObjectIndex == INDEX_NONE) return false;
		const FUObjectItem* Item = ResolveItem();
		if (!Item) return true;
		return Item->IsUnreachable() || (bIncludingGarbage && Item->IsGarbage());
	}
	bool IsExplicitlyNull() const { return ObjectIndex == INDEX_NONE; }
	void Reset() { ObjectIndex = INDEX_NONE; ObjectSerialNumber = 0; }
	bool HasSameIndexAndSerialNumber(const FWeakObjectPtr& Other) const { return *this == Other; }

	friend bool operator==(const FWeakObjectPtr& A, const FWeakObjectPtr& B)
	{
		return A.ObjectIndex == B.ObjectIndex && A.ObjectSerialNumber == B.ObjectSerialNumber;
	}
	friend bool operator!=(const FWeakObjectPtr& A, const FWeakObjectPtr& B) { return !(A == B); }
	friend uint32 GetTypeHash(const FWeakObjectPtr& P)
	{
		return HashCombineFast(GetTypeHash(P.ObjectIndex), GetTypeHash(P.ObjectSerialNumber));
	}

	int32 ObjectIndex = INDEX_NONE;
	int32 ObjectSerialNumber = 0;

private:
	[[gnu::always_inline]] const FUObjectItem* ResolveItem() const
	{
		// A negative index (never set) finds no slot.
		const FUObjectItem* Item = GUObjectArray.IndexToObject(ObjectIndex);
		return (Item && Item->Object && Item->SerialNumber == ObjectSerialNumber) ? Item : nullptr;
	}
};

template <typename T = UObject>
struct TWeakObjectPtr
{
	using ElementType = T;

	TWeakObjectPtr() = default;
	TWeakObjectPtr(std::nullptr_t) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	[[gnu::always_inline]] TWeakObjectPtr(U* Object) : Weak(static_cast<const UObject*>(static_cast<const T*>(Object))) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	[[gnu::always_inline]] TWeakObjectPtr(const TObjectPtr<U>& Object) : Weak(static_cast<const UObject*>(static_cast<const T*>(Object.Get()))) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakObjectPtr(const TWeakObjectPtr<U>& Other) : Weak(Other.GetWeakPtr()) {}
	explicit TWeakObjectPtr(const FWeakObjectPtr& InWeak) : Weak(InWeak) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	[[gnu::always_inline]] TWeakObjectPtr& operator=(U* Object) { Weak = static_cast<const UObject*>(static_cast<const T*>(Object)); return *this; }
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	[[gnu::always_inline]] TWeakObjectPtr& operator=(const TObjectPtr<U>& Object) { return *this = Object.Get(); }

	[[gnu::always_inline]] T* Get(bool bEvenIfGarbage = false) const { return static_cast<T*>(Weak.Get(bEvenIfGarbage)); }
	[[gnu::always_inline]] T* GetEvenIfUnreachable() const { return static_cast<T*>(Weak.GetEvenIfUnreachable()); }
	[[gnu::always_inline]] T* operator->() const { return Get(); }
	[[gnu::always_inline]] T& operator*() const { return *Get(); }
	[[gnu::always_inline]] bool IsValid(bool bEvenIfGarbage = false, bool bThreadsafeTest = false) const { return Weak.IsValid(bEvenIfGarbage, bThreadsafeTest); }
	[[gnu::always_inline]] bool IsStale(bool bIncludingGarbage = true, bool bThreadsafeTest = false) const { return Weak.IsStale(bIncludingGarbage, bThreadsafeTest); }
	bool IsExplicitlyNull() const { return Weak.IsExplicitlyNull(); }
	[[gnu::always_inline]] explicit operator bool() const { return IsValid(); }
	void Reset() { Weak.Reset(); }
	const FWeakObjectPtr& GetWeakPtr() const { return Weak; }
	bool HasSameIndexAndSerialNumber(const TWeakObjectPtr& Other) const { return Weak == Other.Weak; }

	template <typename U>
	friend bool operator==(const TWeakObjectPtr& A, const TWeakObjectPtr<U>& B) { return A.Weak == B.GetWeakPtr(); }
	template <typename U>
	friend bool operator!=(const TWeakObjectPtr& A, const TWeakObjectPtr<U>& B) { return !(A.Weak == B.GetWeakPtr()); }
	// Against a raw pointer: what it resolves to now.
	template <typename U>
	[[gnu::always_inline]] friend bool operator==(const TWeakObjectPtr& A, const U* B) { return A.Get() == B; }
	template <typename U>
	[[gnu::always_inline]] friend bool operator!=(const TWeakObjectPtr& A, const U* B) { return A.Get() != B; }
	[[gnu::always_inline]] friend bool operator==(const TWeakObjectPtr& A, std::nullptr_t) { return !A.IsValid(); }
	[[gnu::always_inline]] friend bool operator!=(const TWeakObjectPtr& A, std::nullptr_t) { return A.IsValid(); }
	friend uint32 GetTypeHash(const TWeakObjectPtr& P) { return GetTypeHash(P.Weak); }

private:
	FWeakObjectPtr Weak;
};

template <typename T>
TWeakObjectPtr<T> MakeWeakObjectPtr(T* Object) { return TWeakObjectPtr<T>(Object); }
