#pragma once
// The global object array: every object has a slot, and a slot's serial number changes each
// time it is reused, so a weak pointer (index and serial) can tell its object is gone.
#include "CoreTypes.h"
#include "UObject/ObjectMacros.h"

#include <mutex>
#include <vector>

class UObjectBase;

struct FUObjectItem
{
	UObjectBase* Object = nullptr;
	int32 Flags = 0;
	int32 SerialNumber = 0;

	bool HasAnyFlags(EInternalObjectFlags InFlags) const { return (Flags & (int32)InFlags) != 0; }
	void SetFlags(EInternalObjectFlags InFlags) { Flags |= (int32)InFlags; }
	void ClearFlags(EInternalObjectFlags InFlags) { Flags &= ~(int32)InFlags; }
	bool IsUnreachable() const { return HasAnyFlags(EInternalObjectFlags::Unreachable); }
	bool IsGarbage() const { return HasAnyFlags(EInternalObjectFlags::Garbage); }
	bool IsRootSet() const { return HasAnyFlags(EInternalObjectFlags::RootSet); }
};

class FUObjectArray
{
public:
	// Told of every object as its memory is about to be freed. May be called off the game
	// thread by a collector that frees on a worker, so keep the work small and thread-safe.
	class FUObjectDeleteListener
	{
	public:
		virtual ~FUObjectDeleteListener() = default;
		virtual void NotifyUObjectDeleted(const UObjectBase* Object, int32 Index) = 0;
		virtual void OnUObjectArrayShutdown() = 0;
	};

	void AddUObjectDeleteListener(FUObjectDeleteListener* Listener);
	void RemoveUObjectDeleteListener(FUObjectDeleteListener* Listener);

	int32 GetObjectArrayNum() const { return static_cast<int32>(Objects.size()); }
	// Live object count (slots in use).
	int32 GetObjectArrayNumMinusAvailable() const { return static_cast<int32>(Objects.size() - FreeSlots.size()); }
	FUObjectItem* IndexToObject(int32 Index)
	{
		return Index >= 0 && Index < static_cast<int32>(Objects.size()) ? &Objects[Index] : nullptr;
	}
	const FUObjectItem* IndexToObject(int32 Index) const { return const_cast<FUObjectArray*>(this)->IndexToObject(Index); }
	FUObjectItem* ObjectToObjectItem(const UObjectBase* Object);
	int32 ObjectToIndex(const UObjectBase* Object) const;
	bool IsValid(const UObjectBase* Object) const;

	// The object system's own bookkeeping.
	int32 AllocateUObjectIndex(UObjectBase* Object);
	void FreeUObjectIndex(UObjectBase* Object);
	void NotifyDeleted(const UObjectBase* Object, int32 Index);

private:
	std::vector<FUObjectItem> Objects;
	std::vector<int32> FreeSlots;
	int32 NextSerialNumber = 1;
	std::mutex ListenerLock;
	std::vector<FUObjectDeleteListener*> DeleteListeners;
};

extern FUObjectArray GUObjectArray;
