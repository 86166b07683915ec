#pragma once
// The global object array: every object has a slot, and a slot's serial number changes each
// time it is reused, so a weak pointer (index and serial) can tell its object is gone.
#include "CoreTypes.h"
#include "UObject/ObjectMacros.h"

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

class UObjectBase;

struct FUObjectItem
{
	UObjectBase* Object = nullptr;
	int32 Flags = 0;
	int32 SerialNumber = 0;

	[[gnu::always_inline]] bool HasAnyFlags(EInternalObjectFlags InFlags) const { return (Flags & (int32)InFlags) != 0; }
	void SetFlags(EInternalObjectFlags InFlags) { Flags |= (int32)InFlags; }
	void ClearFlags(EInternalObjectFlags InFlags) { Flags &= ~(int32)InFlags; }
	[[gnu::always_inline]] bool IsUnreachable() const { return HasAnyFlags(EInternalObjectFlags::Unreachable); }
	[[gnu::always_inline]] bool IsGarbage() const { return HasAnyFlags(EInternalObjectFlags::Garbage); }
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

	[[gnu::always_inline]] int32 GetObjectArrayNum() const { return NumSlots.load(std::memory_order_acquire); }
	// Live object count (slots in use).
	int32 GetObjectArrayNumMinusAvailable() const { return GetObjectArrayNum() - static_cast<int32>(FreeSlots.size()); }
	// Items live in fixed chunks that never move, so another thread may look an index up while
	// the game thread makes objects. Forced inline: every weak pointer and validity test is this
	// look-up, and where the compiler left it out of line each of those became a call.
	[[gnu::always_inline]] FUObjectItem* IndexToObject(int32 Index)
	{
		// One unsigned compare also turns a negative index (never set) away.
		if (static_cast<uint32>(Index) >= static_cast<uint32>(GetObjectArrayNum())) return nullptr;
		return &Chunks[static_cast<size_t>(Index) >> ChunkShift][static_cast<size_t>(Index) & (ChunkSize - 1)];
	}
	[[gnu::always_inline]] const FUObjectItem* IndexToObject(int32 Index) const { return const_cast<FUObjectArray*>(this)->IndexToObject(Index); }
	FUObjectItem* ObjectToObjectItem(const UObjectBase* Object);
	int32 ObjectToIndex(const UObjectBase* Object) const;
	bool IsValid(const UObjectBase* Object) const;

	// The object system's own bookkeeping.
	int32 AllocateUObjectIndex(UObjectBase* Object);
	void FreeUObjectIndex(UObjectBase* Object);
	void NotifyDeleted(const UObjectBase* Object, int32 Index);

private:
	static constexpr int32 ChunkShift = 16;
	static constexpr int32 ChunkSize = 1 << ChunkShift;
	static constexpr int32 MaxChunks = 2048;
	std::array<FUObjectItem*, MaxChunks> Chunks{};
	std::atomic<int32> NumSlots{0};
	std::vector<int32> FreeSlots;
	int32 NextSerialNumber = 1;
	std::recursive_mutex ListenerLock;
	std::vector<FUObjectDeleteListener*> DeleteListeners;
};

extern FUObjectArray GUObjectArray;
