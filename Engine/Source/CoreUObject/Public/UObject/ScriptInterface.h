/*
 * Pairs an object pointer with the address of its interface part, which the typed template looks
 * up through the object's class when an object is assigned. Identity, hash and the bool test
 * follow the object alone, so a true value does not promise a usable interface pointer.
 */
#pragma once
// TScriptInterface: an object and its native interface part. The interface pointer is null
// for an object that implements the interface in script only; calls then go through the
// interface's Execute_ dispatchers with GetObject().
#include "UObject/ObjectCore.h"
#include "UObject/Class.h"
#include "UObject/ObjectPtr.h"

class FScriptInterface
{
public:
	FScriptInterface() = default;
	FScriptInterface(UObject* InObject, void* InInterface) : ObjectPointer(InObject), InterfacePointer(InInterface) {}
	UObject* GetObject() const { return ObjectPointer; }
	UObject*& GetObjectRef() { return ObjectPointer; }
	// Tests the object as well, because GetObjectRef lets a caller null the object without
	// touching InterfacePointer.
	void* GetInterface() const { return ObjectPointer ? InterfacePointer : nullptr; }
	// A new non-null object leaves the previous interface address in place, so SetInterface must
	// follow, as the typed assignment does.
	void SetObject(UObject* InObject) { ObjectPointer = InObject; if (!InObject) InterfacePointer = nullptr; }
	void SetInterface(void* InInterface) { InterfacePointer = InInterface; }
	explicit operator bool() const { return ObjectPointer != nullptr; }
	friend bool operator==(const FScriptInterface& A, const FScriptInterface& B) { return A.ObjectPointer == B.ObjectPointer; }
	friend bool operator!=(const FScriptInterface& A, const FScriptInterface& B) { return !(A == B); }
	friend uint32 GetTypeHash(const FScriptInterface& P) { return GetTypeHash(static_cast<const void*>(P.ObjectPointer)); }

private:
	UObject* ObjectPointer = nullptr;
	void* InterfacePointer = nullptr;
};

template <typename InterfaceType>
class TScriptInterface : public FScriptInterface
{
public:
	TScriptInterface() = default;
	TScriptInterface(std::nullptr_t) {}
	template <typename U, typename = std::enable_if_t<std::is_base_of_v<UObject, U>>>
	TScriptInterface(U* Object) { *this = Object; }
	template <typename U, typename = std::enable_if_t<std::is_base_of_v<UObject, U>>>
	TScriptInterface(const TObjectPtr<U>& Object) { *this = Object.Get(); }
	template <typename U, typename = std::enable_if_t<std::is_base_of_v<UObject, U>>>
	TScriptInterface& operator=(U* Object)
	{
		SetObject(Object);
		// The interface part may lie at another address than the object, so it is looked up rather
		// than cast.
		SetInterface(Object ? Object->GetInterfaceAddress(InterfaceType::UClassType::StaticClass()) : nullptr);
		return *this;
	}
	InterfaceType* GetInterface() const { return static_cast<InterfaceType*>(FScriptInterface::GetInterface()); }
	// Null for a script-only implementer even though operator bool is true; test GetInterface()
	// before using this.
	InterfaceType* operator->() const { return GetInterface(); }
	InterfaceType& operator*() const { return *GetInterface(); }
};
