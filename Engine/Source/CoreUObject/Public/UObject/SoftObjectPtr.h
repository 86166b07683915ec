/*
 * Keeps the path as the identity of a reference and a weak pointer as a shortcut to the object.
 * Typed wrappers hold one untyped FSoftObjectPtr and pass whatever it finds through Checked before
 * handing it out. A reference is null without a path, pending with a path but no loaded object,
 * and valid once the object is found.
 */
#pragma once
// Soft references: a path plus a weak cache of the object once it has been found.
#include "UObject/SoftObjectPath.h"
#include "UObject/WeakObjectPtr.h"

struct FSoftObjectPtr
{
	FSoftObjectPtr() = default;
	FSoftObjectPtr(const FSoftObjectPath& InPath) : Path(InPath) {}
	// Fills the cache at once, while construction from a path leaves it empty until a look-up.
	FSoftObjectPtr(const UObject* Object) : Path(Object), Weak(Object) {}

	// The object when loaded and live, else null; never loads.
	UObject* Get() const;
	UObject* LoadSynchronous() const;
	bool IsNull() const { return Path.IsNull(); }
	bool IsValid() const { return Get() != nullptr; }
	// Has a path but nothing loaded for it.
	bool IsPending() const { return !IsNull() && Get() == nullptr; }
	// Speaks of the cache only: a reference built from a path and not yet looked up has an empty
	// cache, whatever its path names.
	bool IsStale() const { return Weak.IsStale(); }
	const FSoftObjectPath& ToSoftObjectPath() const { return Path; }
	const FSoftObjectPath& GetUniqueID() const { return Path; }
	FString ToString() const { return Path.ToString(); }
	void Reset() { Path.Reset(); Weak.Reset(); }

	friend bool operator==(const FSoftObjectPtr& A, const FSoftObjectPtr& B) { return A.Path == B.Path; }
	friend bool operator!=(const FSoftObjectPtr& A, const FSoftObjectPtr& B) { return !(A == B); }
	// Hashes the path, as equality does, so filling the cache does not disturb a reference used as
	// a map key.
	friend uint32 GetTypeHash(const FSoftObjectPtr& P) { return GetTypeHash(P.Path); }

	// Changing this alone leaves Weak on the former object; assign a whole FSoftObjectPtr or reset
	// Weak too.
	FSoftObjectPath Path;
	// Mutable so that the const look-ups can fill it.
	mutable FWeakObjectPtr Weak;
};

template <typename T = UObject>
struct TSoftObjectPtr
{
	TSoftObjectPtr() = default;
	TSoftObjectPtr(std::nullptr_t) {}
	TSoftObjectPtr(const FSoftObjectPath& Path) : SoftObjectPtr(Path) {}
	// Goes through T first, so only pointers that convert to T* are accepted, then drops to the
	// untyped base.
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSoftObjectPtr(const U* Object) : SoftObjectPtr(static_cast<const UObject*>(static_cast<const T*>(Object))) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSoftObjectPtr(const TObjectPtr<U>& Object) : TSoftObjectPtr(Object.Get()) {}
	// Copies path and cache without a look-up, so a pending reference stays pending.
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSoftObjectPtr(const TSoftObjectPtr<U>& Other) : SoftObjectPtr(Other.GetSoftObjectPtr()) {}

	T* Get() const { return Checked(SoftObjectPtr.Get()); }
	T* LoadSynchronous() const { return Checked(SoftObjectPtr.LoadSynchronous()); }
	// Does not load, so it gives null while the reference is pending; call LoadSynchronous or test
	// IsValid first.
	T* operator->() const { return Get(); }
	bool IsNull() const { return SoftObjectPtr.IsNull(); }
	bool IsValid() const { return Get() != nullptr; }
	bool IsPending() const { return SoftObjectPtr.IsPending(); }
	explicit operator bool() const { return IsValid(); }
	const FSoftObjectPath& ToSoftObjectPath() const { return SoftObjectPtr.ToSoftObjectPath(); }
	FString ToString() const { return SoftObjectPtr.ToString(); }
	FString GetAssetName() const { return ToSoftObjectPath().GetAssetName(); }
	FString GetLongPackageName() const { return ToSoftObjectPath().GetLongPackageName(); }
	void Reset() { SoftObjectPtr.Reset(); }
	const FSoftObjectPtr& GetSoftObjectPtr() const { return SoftObjectPtr; }

	friend bool operator==(const TSoftObjectPtr& A, const TSoftObjectPtr& B) { return A.SoftObjectPtr == B.SoftObjectPtr; }
	friend bool operator!=(const TSoftObjectPtr& A, const TSoftObjectPtr& B) { return !(A == B); }
	friend uint32 GetTypeHash(const TSoftObjectPtr& P) { return GetTypeHash(P.SoftObjectPtr); }

private:
	static T* Checked(UObject* Object);
	FSoftObjectPtr SoftObjectPtr;
};

// The object referred to is a UClass itself, and T is the base that class must have.
template <typename T = UObject>
struct TSoftClassPtr
{
	TSoftClassPtr() = default;
	TSoftClassPtr(std::nullptr_t) {}
	TSoftClassPtr(const FSoftObjectPath& Path) : SoftObjectPtr(Path) {}
	TSoftClassPtr(const UClass* Class);

	// The class when loaded and a child of T, else null.
	UClass* Get() const { return Checked(SoftObjectPtr.Get()); }
	UClass* LoadSynchronous() const { return Checked(SoftObjectPtr.LoadSynchronous()); }
	bool IsNull() const { return SoftObjectPtr.IsNull(); }
	bool IsValid() const { return Get() != nullptr; }
	// Asks the untyped reference, so a loaded class that is not a child of T is neither pending
	// nor valid, and not null either.
	bool IsPending() const { return SoftObjectPtr.IsPending(); }
	explicit operator bool() const { return IsValid(); }
	const FSoftObjectPath& ToSoftObjectPath() const { return SoftObjectPtr.ToSoftObjectPath(); }
	FString ToString() const { return SoftObjectPtr.ToString(); }
	void Reset() { SoftObjectPtr.Reset(); }
	const FSoftObjectPtr& GetSoftObjectPtr() const { return SoftObjectPtr; }

	friend bool operator==(const TSoftClassPtr& A, const TSoftClassPtr& B) { return A.SoftObjectPtr == B.SoftObjectPtr; }
	friend bool operator!=(const TSoftClassPtr& A, const TSoftClassPtr& B) { return !(A == B); }
	friend uint32 GetTypeHash(const TSoftClassPtr& P) { return GetTypeHash(P.SoftObjectPtr); }

private:
	// Both Get and LoadSynchronous pass through here, so a loaded class meets the same test as one
	// already in memory.
	static UClass* Checked(UObject* Object);
	FSoftObjectPtr SoftObjectPtr;
};
