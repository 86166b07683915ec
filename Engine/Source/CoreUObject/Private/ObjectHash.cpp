// The object system's indices: objects by outer and name, and the inner objects of each outer.
// Every object made or freed passes through here, so neither index allocates per object.
#include "ObjectSystem.h"

namespace UE::CoreUObject::Private
{
// Names -------------------------------------------------------------------------------------------

uint32 FObjectNameTable::HashOf(const FNameKey& Key)
{
	// Names made one after another differ only in their number suffix: runs of sixteen numbers
	// share a home block, so that making (and freeing) many objects of one class in one outer
	// walks the table nearly in order instead of missing the cache once per object.
	const uint32 Number = static_cast<uint32>(Key.Name.GetNumber());
	uint64 H = reinterpret_cast<uint64>(Key.Outer) * 0x9E3779B97F4A7C15ull;
	H ^= static_cast<uint64>(Key.Name.GetComparisonIndex()) << 32 | (Number >> 4);
	H ^= H >> 33;
	H *= 0xff51afd7ed558ccdull;
	H ^= H >> 33;
	H *= 0xc4ceb9fe1a85ec53ull;
	H ^= H >> 33;
	return (static_cast<uint32>(H) & ~15u) | (Number & 15u);
}

UObject* FObjectNameTable::ObjectAt(int32 Index)
{
	return static_cast<UObject*>(GUObjectArray.IndexToObject(Index)->Object);
}

bool FObjectNameTable::Matches(const FEntry& Entry, uint32 Hash, const FNameKey& Key)
{
	if (Entry.Hash != Hash) return false;
	const UObject* Object = ObjectAt(Entry.Index);
	return Object->GetOuter() == Key.Outer && Object->GetFName() == Key.Name;
}

UObject* FObjectNameTable::Find(const FNameKey& Key) const
{
	if (Entries.empty()) return nullptr;
	const uint32 Hash = HashOf(Key);
	const size_t Mask = Entries.size() - 1;
	for (size_t I = Hash & Mask;; I = (I + 1) & Mask)
	{
		const FEntry& Entry = Entries[I];
		if (Entry.Index == INDEX_NONE) return nullptr;
		if (Matches(Entry, Hash, Key)) return ObjectAt(Entry.Index);
	}
}

void FObjectNameTable::Add(UObject* Object)
{
	// At most three quarters full, so that a miss ends within a few entries.
	if ((Count + 1) * 4 > Entries.size() * 3) Grow();
	const FNameKey Key{Object->GetOuter(), Object->GetFName()};
	const uint32 Hash = HashOf(Key);
	const size_t Mask = Entries.size() - 1;
	for (size_t I = Hash & Mask;; I = (I + 1) & Mask)
	{
		FEntry& Entry = Entries[I];
		if (Entry.Index == INDEX_NONE)
		{
			Entry = FEntry{Hash, Object->GetUniqueID()};
			++Count;
			return;
		}
		if (Matches(Entry, Hash, Key))
		{
			Entry.Index = Object->GetUniqueID();
			return;
		}
	}
}

void FObjectNameTable::Remove(const FNameKey& Key, const UObject* Object)
{
	if (Entries.empty()) return;
	const uint32 Hash = HashOf(Key);
	const size_t Mask = Entries.size() - 1;
	const int32 Index = Object->GetUniqueID();
	size_t Hole = Hash & Mask;
	for (;; Hole = (Hole + 1) & Mask)
	{
		const FEntry& Entry = Entries[Hole];
		if (Entry.Index == INDEX_NONE) return;
		if (Entry.Index == Index && Entry.Hash == Hash) break;
	}
	--Count;
	// Pull later entries of the run back over the hole, so that no lookup stops early at it.
	for (size_t Next = (Hole + 1) & Mask;; Next = (Next + 1) & Mask)
	{
		const FEntry& Entry = Entries[Next];
		if (Entry.Index == INDEX_NONE) break;
		const size_t Home = Entry.Hash & Mask;
		// The entry may move to the hole when its home is not within (Hole, Next].
		const bool bStays = Hole <= Next ? (Home > Hole && Home <= Next) : (Home > Hole || Home <= Next);
		if (bStays) continue;
		Entries[Hole] = Entry;
		Hole = Next;
	}
	Entries[Hole] = FEntry{0, INDEX_NONE};
}

void FObjectNameTable::Grow()
{
	std::vector<FEntry> Old(std::max<size_t>(Entries.size() * 2, 1024), FEntry{0, INDEX_NONE});
	Old.swap(Entries);
	const size_t Mask = Entries.size() - 1;
	for (const FEntry& Entry : Old)
	{
		if (Entry.Index == INDEX_NONE) continue;
		size_t I = Entry.Hash & Mask;
		while (Entries[I].Index != INDEX_NONE) I = (I + 1) & Mask;
		Entries[I] = Entry;
	}
}

// Outers ------------------------------------------------------------------------------------------

FObjectOuterLists::FLinks& FObjectOuterLists::LinksOf(int32 Index)
{
	const size_t At = static_cast<size_t>(Index);
	if (At >= Links.size()) Links.resize(std::max(At + 1, Links.size() * 2));
	return Links[At];
}

int32 FObjectOuterLists::HeadOf(const UObject* Outer) const
{
	if (!Outer) return RootFirst;
	const size_t At = static_cast<size_t>(Outer->GetUniqueID());
	return At < Links.size() ? Links[At].FirstInner : INDEX_NONE;
}

void FObjectOuterLists::Link(UObject* Object)
{
	const int32 Index = Object->GetUniqueID();
	const int32 Owner = Object->GetOuter() ? Object->GetOuter()->GetUniqueID() : RootList;
	// Sized first: the references taken below must not move.
	LinksOf(std::max(Index, Owner));
	if (Links[static_cast<size_t>(Index)].ListOwner != NotListed) Unlink(Object);
	const int32 Serial = GetSerial(Object);
	// A new object is the newest of its outer; one moved in by a rename finds its place.
	int32 After = LastOf(Owner);
	while (After != INDEX_NONE && GetSerial(static_cast<UObject*>(GUObjectArray.IndexToObject(After)->Object)) > Serial) After = LinksOf(After).Prev;
	const int32 Before = After == INDEX_NONE ? FirstOf(Owner) : LinksOf(After).Next;
	FLinks& L = LinksOf(Index);
	L.ListOwner = Owner;
	L.Prev = After;
	L.Next = Before;
	(After == INDEX_NONE ? FirstOf(Owner) : LinksOf(After).Next) = Index;
	(Before == INDEX_NONE ? LastOf(Owner) : LinksOf(Before).Prev) = Index;
	if (Owner != RootList)
	{
		if (FUObjectItem* Item = GUObjectArray.IndexToObject(Owner)) Item->SetFlags(OuterOfObjectsSlotFlag);
	}
}

void FObjectOuterLists::Unlink(UObject* Object)
{
	FLinks& L = LinksOf(Object->GetUniqueID());
	if (L.ListOwner == NotListed) return;
	const int32 Owner = L.ListOwner;
	const int32 Prev = L.Prev, Next = L.Next;
	(Prev == INDEX_NONE ? FirstOf(Owner) : LinksOf(Prev).Next) = Next;
	(Next == INDEX_NONE ? LastOf(Owner) : LinksOf(Next).Prev) = Prev;
	L.ListOwner = NotListed;
	L.Prev = L.Next = INDEX_NONE;
	if (Owner != RootList && FirstOf(Owner) == INDEX_NONE)
	{
		if (FUObjectItem* Item = GUObjectArray.IndexToObject(Owner)) Item->ClearFlags(OuterOfObjectsSlotFlag);
	}
}

void FObjectOuterLists::ForgetOuter(const UObject* Object)
{
	FLinks& Own = LinksOf(Object->GetUniqueID());
	for (int32 Inner = Own.FirstInner; Inner != INDEX_NONE;)
	{
		FLinks& L = LinksOf(Inner);
		Inner = L.Next;
		L.ListOwner = NotListed;
		L.Prev = L.Next = INDEX_NONE;
	}
	Own.FirstInner = Own.LastInner = INDEX_NONE;
	if (FUObjectItem* Item = GUObjectArray.IndexToObject(Object->GetUniqueID())) Item->ClearFlags(OuterOfObjectsSlotFlag);
}

// The object system's entry points ----------------------------------------------------------------

FObjectHashTables& GetHashTables()
{
	static FObjectHashTables* Tables = new FObjectHashTables();
	return *Tables;
}

int32 GetSerial(const UObject* Object)
{
	const FUObjectItem* Item = GUObjectArray.IndexToObject(Object->GetUniqueID());
	return Item ? Item->SerialNumber : 0;
}

void HashObject(UObject* Object)
{
	FObjectHashTables& T = GetHashTables();
	T.ByName.Add(Object);
	T.ByOuter.Link(Object);
}

void UnhashObject(UObject* Object)
{
	FObjectHashTables& T = GetHashTables();
	T.ByName.Remove(FNameKey{Object->GetOuter(), Object->GetFName()}, Object);
	T.ByOuter.Unlink(Object);
}
}
