/*
 * Pairs a weak object reference with a raw interface address, so the address is handed out only
 * while the object still resolves. Constructors fill both halves; Get() and ToScriptInterface()
 * check the weak half before they expose the raw one.
 */
#pragma once
// TWeakInterfacePtr: a weak reference to an object through one of its native interfaces.
#include "UObject/ScriptInterface.h"
#include "UObject/WeakObjectPtr.h"

template <typename T>
struct TWeakInterfacePtr
{
	TWeakInterfacePtr() = default;
	TWeakInterfacePtr(std::nullptr_t) {}
	template <typename U, typename = std::enable_if_t<std::is_base_of_v<UObject, U>>>
	TWeakInterfacePtr(U* Object)
	{
		// An object without the interface leaves both halves null, the same state as a
		// default-constructed pointer.
		InterfaceInstance = Object ? static_cast<T*>(Object->GetInterfaceAddress(T::UClassType::StaticClass())) : nullptr;
		if (InterfaceInstance) ObjectInstance = static_cast<UObject*>(Object);
	}
	TWeakInterfacePtr(T& Interface) : ObjectInstance(Interface._getUObject()), InterfaceInstance(&Interface) {}
	TWeakInterfacePtr(const TScriptInterface<T>& Interface)
		: ObjectInstance(Interface.GetObject()), InterfaceInstance(Interface.GetInterface()) {}

	// With true, an object marked garbage but not yet freed still counts. Get() uses the default,
	// so it returns null for that object.
	bool IsValid(bool bEvenIfGarbage = false) const { return InterfaceInstance && ObjectInstance.IsValid(bEvenIfGarbage); }
	bool IsStale() const { return ObjectInstance.IsStale(); }
	explicit operator bool() const { return IsValid(); }
	T* Get() const { return IsValid() ? InterfaceInstance : nullptr; }
	UObject* GetObject() const { return ObjectInstance.Get(); }
	T* operator->() const { return Get(); }
	T& operator*() const { return *Get(); }
	void Reset() { InterfaceInstance = nullptr; ObjectInstance.Reset(); }
	TScriptInterface<T> ToScriptInterface() const
	{
		UObject* Object = ObjectInstance.Get();
		TScriptInterface<T> Result;
		if (Object && InterfaceInstance) { Result.SetObject(Object); Result.SetInterface(InterfaceInstance); }
		return Result;
	}

	friend bool operator==(const TWeakInterfacePtr& A, const TWeakInterfacePtr& B)
	{
		return A.InterfaceInstance == B.InterfaceInstance && A.ObjectInstance == B.ObjectInstance;
	}
	friend bool operator!=(const TWeakInterfacePtr& A, const TWeakInterfacePtr& B) { return !(A == B); }
	// Hashing the object alone agrees with operator==: equal pointers hold equal objects. Two
	// interfaces of one object share a hash but compare unequal.
	friend uint32 GetTypeHash(const TWeakInterfacePtr& P) { return GetTypeHash(P.ObjectInstance); }

private:
	TWeakObjectPtr<UObject> ObjectInstance;
	// Not cleared when the object dies, so read it only after ObjectInstance has been checked.
	T* InterfaceInstance = nullptr;
};
