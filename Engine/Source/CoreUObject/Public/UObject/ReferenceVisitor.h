#pragma once
// Walks the object references an object holds in its reflected properties, so that callers can
// list them or point them elsewhere without knowing the types that hold them.
#include "UObject/Object.h"
#include "Templates/Function.h"

class FObjectPropertyBase;

namespace UE::CoreUObject
{
// One reference met by the walk: the object property that types it and the address of its value.
struct FObjectReferenceSite
{
	const FObjectPropertyBase* Property = nullptr;
	void* Value = nullptr;
	// Set elements and map keys: the container's hashing depends on them, so they are only read.
	bool bReadOnly = false;

	COREUOBJECT_API UObject* Get() const;
	// Replaces the reference; false (nothing changed) for a read-only site or an object that is
	// not of the property's class.
	COREUOBJECT_API bool Set(UObject* Object) const;
};

// Every strong and weak object reference of the object's reflected properties, in declaration
// order, through structs, fixed-size and dynamic arrays, map values and keys and set elements.
// Soft references and class references are not visited.
COREUOBJECT_API void ForEachObjectReference(UObject* Object, TFunctionRef<void(const FObjectReferenceSite&)> Visit);
}
