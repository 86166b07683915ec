#pragma once
// The collector's view of references: FReferenceCollector receives them, FGCObject lets a
// non-object hold objects alive by reporting them on every collection.
#include "UObject/ObjectPtr.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

class UObject;

class FReferenceCollector
{
public:
	virtual ~FReferenceCollector() = default;
	// The collector may clear the reference (to an object marked garbage); hence the reference.
	virtual void HandleObjectReference(UObject*& Object, const UObject* ReferencingObject) = 0;
	// A reference that cannot be cleared (a set element, a map key: clearing would break their
	// hashing): its object is kept even when marked garbage, until the reference goes.
	virtual void HandleUnclearableReference(UObject* Object, const UObject* ReferencingObject)
	{
		HandleObjectReference(Object, ReferencingObject);
	}

	template <typename T>
	void AddReferencedObject(T*& Object, const UObject* ReferencingObject = nullptr)
	{
		UObject* Raw = Object;
		HandleObjectReference(Raw, ReferencingObject);
		if (Raw == nullptr) Object = nullptr;
	}
	template <typename T>
	void AddReferencedObject(TObjectPtr<T>& Object, const UObject* ReferencingObject = nullptr)
	{
		T* Raw = Object.Get();
		AddReferencedObject(Raw, ReferencingObject);
		Object = Raw;
	}
	template <typename T>
	void AddReferencedObject(const T*& Object, const UObject* ReferencingObject = nullptr)
	{
		T* Raw = const_cast<T*>(Object);
		AddReferencedObject(Raw, ReferencingObject);
		Object = Raw;
	}
	template <typename T>
	void AddReferencedObjects(TArray<T>& Objects, const UObject* ReferencingObject = nullptr)
	{
		for (T& Object : Objects) AddReferencedObject(Object, ReferencingObject);
	}
	template <typename T>
	void AddStableReference(T** Object) { AddReferencedObject(*Object); }
	template <typename T>
	void AddStableReference(TObjectPtr<T>* Object) { AddReferencedObject(*Object); }
};

class FGCObject
{
public:
	FGCObject();
	virtual ~FGCObject();
	FGCObject(const FGCObject&);
	FGCObject& operator=(const FGCObject&) { return *this; }

	virtual void AddReferencedObjects(FReferenceCollector& Collector) = 0;
	virtual FString GetReferencerName() const { return TEXT("FGCObject"); }

	// The collector's walk over every holder.
	static void ForEachGCObject(void (*Visit)(FGCObject* Holder, void* Context), void* Context);
};
