#include "ObjectSystem.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#include "UObject/GCObject.h"
#include "UObject/ObjectValiditySerial.h"

#include <algorithm>
#include <mutex>

using namespace UE::CoreUObject::Private;

namespace
{
bool GIsGarbageCollecting = false;

std::vector<FGCObject*>& GCObjects()
{
	static auto* Holders = new std::vector<FGCObject*>();
	return *Holders;
}

// Holders may be made and dropped on any thread (a task keeping an object alive).
std::recursive_mutex& GCObjectsLock()
{
	static auto* Lock = new std::recursive_mutex();
	return *Lock;
}

// Marks what it is handed and queues it for a walk of its own references.
class FMarkCollector final : public FReferenceCollector
{
public:
	explicit FMarkCollector(std::vector<uint8>& InMarks) : Marks(InMarks) {}

	void HandleObjectReference(UObject*& Object, const UObject* ReferencingObject) override
	{
		(void)ReferencingObject;
		if (Object == nullptr) return;
		FUObjectItem* Item = ItemOf(Object);
		if (!Item || Item->Object != Object)
		{
			// Not an object (freed or never one): drop the reference rather than follow it.
			Object = nullptr;
			return;
		}
		if (Item->IsGarbage() && !Item->IsRootSet())
		{
			// A reference to an object marked garbage is cleared; the object goes this time.
			Object = nullptr;
			return;
		}
		Mark(Object);
	}

	void HandleUnclearableReference(UObject* Object, const UObject*) override
	{
		FUObjectItem* Item = Object ? ItemOf(Object) : nullptr;
		if (Item && Item->Object == Object) Mark(Object);
	}

	void Mark(UObject* Object)
	{
		const int32 Index = Object->GetUniqueID();
		if (Marks[Index]) return;
		Marks[Index] = 1;
		Pending.push_back(Object);
	}

	void Drain()
	{
		while (!Pending.empty())
		{
			UObject* Object = Pending.back();
			Pending.pop_back();
			// The outer keeps an inner object's place: reachable inners keep their outers.
			if (UObject* Outer = Object->GetOuter()) MarkOuter(Outer);
			UClass* Class = Object->GetClass();
			if (Class) MarkOuter(Class);
			if (ItemOf(Object)->IsGarbage() || !Class) continue;
			for (FProperty* P : Class->GetRefLink()) P->AddReferencedObjects(P->ContainerPtrToValuePtr(Object), *this);
			for (UClass* C = Class; C; C = C->GetSuperClass())
			{
				if (C->ClassAddReferencedObjects)
				{
					C->ClassAddReferencedObjects(Object, *this);
					break;
				}
			}
		}
	}

private:
	void MarkOuter(UObject* Outer)
	{
		FUObjectItem* Item = ItemOf(Outer);
		if (Item && Item->Object == Outer) Mark(Outer);
	}
	static FUObjectItem* ItemOf(const UObject* Object) { return GUObjectArray.IndexToObject(Object->GetUniqueID()); }

	std::vector<uint8>& Marks;
	std::vector<UObject*> Pending;
};
}

FGCObject::FGCObject()
{
	std::lock_guard<std::recursive_mutex> Lock(GCObjectsLock());
	GCObjects().push_back(this);
}

FGCObject::FGCObject(const FGCObject&)
{
	std::lock_guard<std::recursive_mutex> Lock(GCObjectsLock());
	GCObjects().push_back(this);
}

FGCObject::~FGCObject()
{
	std::lock_guard<std::recursive_mutex> Lock(GCObjectsLock());
	std::erase(GCObjects(), this);
}

void FGCObject::ForEachGCObject(void (*Visit)(FGCObject* Holder, void* Context), void* Context)
{
	// Under the lock: a holder dropped on another thread meanwhile is never visited after it is gone.
	std::lock_guard<std::recursive_mutex> Lock(GCObjectsLock());
	// By index: a holder may make or drop another one on this thread while it reports.
	std::vector<FGCObject*>& Holders = GCObjects();
	for (size_t Index = 0; Index < Holders.size(); ++Index) Visit(Holders[Index], Context);
}

TMulticastDelegate<void()>& FCoreUObjectDelegates::GetPostReachabilityAnalysis()
{
	static auto* D = new TMulticastDelegate<void()>();
	return *D;
}

TMulticastDelegate<void()>& FCoreUObjectDelegates::GetPreGarbageCollectDelegate()
{
	static auto* D = new TMulticastDelegate<void()>();
	return *D;
}

TMulticastDelegate<void()>& FCoreUObjectDelegates::GetPostGarbageCollect()
{
	static auto* D = new TMulticastDelegate<void()>();
	return *D;
}

bool IsGarbageCollecting() { return GIsGarbageCollecting; }
bool IsInGarbageCollectorThread() { return GIsGarbageCollecting; }

bool TryCollectGarbage(EObjectFlags KeepFlags, bool bPerformFullPurge)
{
	if (GIsGarbageCollecting) return false;
	CollectGarbage(KeepFlags, bPerformFullPurge);
	return true;
}

void CollectGarbage(EObjectFlags KeepFlags, bool bPerformFullPurge)
{
	(void)bPerformFullPurge;
	if (GIsGarbageCollecting) return;
	FCoreUObjectDelegates::GetPreGarbageCollectDelegate().Broadcast();
	GIsGarbageCollecting = true;

	const int32 NumSlots = GUObjectArray.GetObjectArrayNum();
	std::vector<uint8> Marks(static_cast<size_t>(NumSlots), 0);
	FMarkCollector Collector(Marks);

	// Roots: the root set, default objects, the reflected types themselves and what the caller
	// asks to keep.
	// Only the slots are read here, not the objects (unless the caller names flags to keep).
	for (int32 I = 0; I < NumSlots; ++I)
	{
		FUObjectItem* Item = GUObjectArray.IndexToObject(I);
		if (!Item->Object) continue;
		UObject* Object = static_cast<UObject*>(Item->Object);
		Item->ClearFlags(EInternalObjectFlags::Unreachable);
		const bool bRoot = Item->HasAnyFlags(EInternalObjectFlags::RootSet | DefaultObjectSlotFlag) ||
			(KeepFlags != RF_NoFlags && Object->HasAnyFlags(KeepFlags) && !Item->IsGarbage());
		if (bRoot) Collector.Mark(Object);
	}
	FGCObject::ForEachGCObject([](FGCObject* Holder, void* Context) { Holder->AddReferencedObjects(*static_cast<FMarkCollector*>(Context)); }, &Collector);
	Collector.Drain();

	std::vector<UObject*> Unreachable;
	for (int32 I = 0; I < NumSlots; ++I)
	{
		FUObjectItem* Item = GUObjectArray.IndexToObject(I);
		if (!Item->Object || Marks[I]) continue;
		Item->SetFlags(EInternalObjectFlags::Unreachable);
		Unreachable.push_back(static_cast<UObject*>(Item->Object));
	}
	// From here on these objects are invalid, though not yet freed.
	if (!Unreachable.empty()) UE::CoreUObject::NoteObjectValidityChange();
	FCoreUObjectDelegates::GetPostReachabilityAnalysis().Broadcast();

	// Every unreachable object gets BeginDestroy before any gets FinishDestroy, and all stay
	// addressable until the last hook has run.
	for (UObject* Object : Unreachable) Object->ConditionalBeginDestroy();
	for (UObject* Object : Unreachable) Object->ConditionalFinishDestroy();
	// Instances before the types that describe them.
	std::stable_partition(Unreachable.begin(), Unreachable.end(), [](UObject* O) { return !O->IsA(UField::StaticClass()); });
	for (UObject* Object : Unreachable) DestroyAndFreeObject(Object);

	GIsGarbageCollecting = false;
	FCoreUObjectDelegates::GetPostGarbageCollect().Broadcast();
}
