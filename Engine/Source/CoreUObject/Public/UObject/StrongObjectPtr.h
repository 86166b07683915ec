#pragma once
// TStrongObjectPtr: keeps its object alive across collections until reset or destroyed.
// A holder outside the object graph (a test, a native singleton) uses it.
#include "UObject/GCObject.h"
#include "Templates/UniquePtr.h"

#include <memory>

namespace UE::CoreUObject::Private
{
class FStrongObjectReferencer final : public FGCObject
{
public:
	explicit FStrongObjectReferencer(UObject* InObject) : Object(InObject) {}
	void AddReferencedObjects(FReferenceCollector& Collector) override { Collector.AddReferencedObject(Object); }
	FString GetReferencerName() const override { return TEXT("TStrongObjectPtr"); }
	UObject* Object;
};
}

template <typename T>
class TStrongObjectPtr
{
public:
	TStrongObjectPtr() = default;
	TStrongObjectPtr(std::nullptr_t) {}
	explicit TStrongObjectPtr(T* Object) { Reset(Object); }
	TStrongObjectPtr(const TStrongObjectPtr& Other) { Reset(Other.Get()); }
	TStrongObjectPtr& operator=(const TStrongObjectPtr& Other) { if (this != &Other) Reset(Other.Get()); return *this; }
	TStrongObjectPtr(TStrongObjectPtr&&) noexcept = default;
	TStrongObjectPtr& operator=(TStrongObjectPtr&&) noexcept = default;

	T* Get() const { return Referencer ? static_cast<T*>(Referencer->Object) : nullptr; }
	T* operator->() const { return Get(); }
	T& operator*() const { return *Get(); }
	bool IsValid() const { return Get() != nullptr; }
	explicit operator bool() const { return IsValid(); }
	void Reset(T* Object = nullptr)
	{
		if (Object == nullptr) { Referencer.reset(); return; }
		if (Referencer) Referencer->Object = Object;
		else Referencer = std::make_unique<UE::CoreUObject::Private::FStrongObjectReferencer>(Object);
	}
	friend bool operator==(const TStrongObjectPtr& A, const TStrongObjectPtr& B) { return A.Get() == B.Get(); }
	friend uint32 GetTypeHash(const TStrongObjectPtr& P) { return GetTypeHash(static_cast<const void*>(P.Get())); }

private:
	// Heap-held so that the collector's list of holders points at a stable address.
	std::unique_ptr<UE::CoreUObject::Private::FStrongObjectReferencer> Referencer;
};
