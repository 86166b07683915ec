#pragma once
// The object system's private state: name and outer indices, the allocator, logging.
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectArray.h"
#include "UObject/UObjectHash.h"
#include "Logging/LogMacros.h"

#include <vector>

DECLARE_LOG_CATEGORY_EXTERN(LogUObject, Log, All);

struct FObjectSystemAccess
{
	static void SetName(UObjectBase* Object, FName Name) { Object->NamePrivate = Name; }
	static void SetOuter(UObjectBase* Object, UObject* Outer) { Object->OuterPrivate = Outer; }
	static void SetClass(UObjectBase* Object, UClass* Class) { Object->ClassPrivate = Class; }
	static UObject*& DefaultObjectSlot(const UClass* Class) { return const_cast<UClass*>(Class)->ClassDefaultObject; }
};

namespace UE::CoreUObject::Private
{
// Set on the slot of an object made as a class default object (the only way an object gets
// that flag), so that the collector finds its roots without reading every object. (The bit
// below it is OuterOfObjectsSlotFlag.)
inline constexpr EInternalObjectFlags DefaultObjectSlotFlag = static_cast<EInternalObjectFlags>(1 << 24);

struct FNameKey
{
	const UObject* Outer;
	FName Name;
	bool operator==(const FNameKey& O) const { return Outer == O.Outer && Name == O.Name; }
};

// (Outer, Name) -> object, open-addressed with linear probing: one flat array of hash and
// object index, so that a lookup touches one cache line and adding an object allocates nothing.
// Adding a key already present replaces its object.
class FObjectNameTable
{
public:
	FObjectNameTable() = default;
	FObjectNameTable(const FObjectNameTable&) = delete;
	FObjectNameTable& operator=(const FObjectNameTable&) = delete;

	UObject* Find(const FNameKey& Key) const;
	bool Contains(const FNameKey& Key) const { return Find(Key) != nullptr; }
	void Add(UObject* Object);
	// Drops the entry of Key when it holds this very object.
	void Remove(const FNameKey& Key, const UObject* Object);

private:
	struct FEntry
	{
		uint32 Hash;
		int32 Index; // in the object array; INDEX_NONE: free
	};
	static uint32 HashOf(const FNameKey& Key);
	static UObject* ObjectAt(int32 Index);
	static bool Matches(const FEntry& Entry, uint32 Hash, const FNameKey& Key);
	void Grow();

	std::vector<FEntry> Entries;
	size_t Count = 0;
};

// The inner objects of each object, as intrusive lists by object index in creation order, so
// that making and freeing an object only relinks neighbours.
class FObjectOuterLists
{
public:
	void Link(UObject* Object);
	void Unlink(UObject* Object);
	// The object is being freed: inners still listed under it are no longer anyone's.
	void ForgetOuter(const UObject* Object);
	template <typename FunctionType>
	void ForEachInner(const UObject* Outer, FunctionType&& Function) const
	{
		const int32 Head = HeadOf(Outer);
		for (int32 Index = Head; Index != INDEX_NONE; Index = Links[static_cast<size_t>(Index)].Next)
			Function(static_cast<UObject*>(GUObjectArray.IndexToObject(Index)->Object));
	}

private:
	struct FLinks
	{
		int32 FirstInner = INDEX_NONE;
		int32 LastInner = INDEX_NONE;
		int32 Prev = INDEX_NONE;
		int32 Next = INDEX_NONE;
		// The list the object is in: its outer's index, RootList for outer-less objects.
		int32 ListOwner = NotListed;
	};
	static constexpr int32 RootList = -1;
	static constexpr int32 NotListed = -2;
	FLinks& LinksOf(int32 Index);
	int32 HeadOf(const UObject* Outer) const;
	int32& FirstOf(int32 Owner) { return Owner == RootList ? RootFirst : LinksOf(Owner).FirstInner; }
	int32& LastOf(int32 Owner) { return Owner == RootList ? RootLast : LinksOf(Owner).LastInner; }

	std::vector<FLinks> Links;
	int32 RootFirst = INDEX_NONE;
	int32 RootLast = INDEX_NONE;
};

struct FObjectHashTables
{
	FObjectNameTable ByName;
	FObjectOuterLists ByOuter;
	std::vector<UClass*> AllClasses;
};
FObjectHashTables& GetHashTables();

void HashObject(UObject* Object);
void UnhashObject(UObject* Object);
int32 GetSerial(const UObject* Object);
// Frees an object after its destroy hooks ran: listeners, destructor, memory, slot.
void DestroyAndFreeObject(UObject* Object);
// An object's memory, and its return; Align is the same for both.
void* AllocateObjectMemory(SIZE_T Size, SIZE_T Align);
void FreeObjectMemory(void* Memory, SIZE_T Align);

FObjectInitializer*& GetCurrentInitializerSlot();
// Makes an initializer current for the constructors run inside the scope.
struct FObjectInitializerScope
{
	explicit FObjectInitializerScope(FObjectInitializer& Init);
	~FObjectInitializerScope();
	FObjectInitializer* Slot;
};

// Creates an object without the checks of NewObject (default objects, the bootstrap).
UObject* ConstructObjectInternal(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags, UObject* Template, bool bIsDefaultObject);
// The config hook (set once configuration is available).
void LoadConfigForObject(UObject* Object, UClass* ConfigClass, const TCHAR* Filename);
void SerializeTaggedProperties(FArchive& Ar, const UStruct* Struct, void* Data, const void* Defaults);
// Copies the template's values (or the default object's config and script-set values) into a
// newly constructed object and instances the template's sub-objects.
void InitPropertiesFromTemplate(UObject* Object, UObject* Template, UClass* Class);
}

class FStructTextValue;
class FJsonObject;
namespace UE::CoreUObject::Private
{
// The member paths a struct default names, from its text or from its JSON object; false when
// the value is not a set of named members of a struct (it is then set whole).
bool CollectMemberPaths(const FProperty* Property, const FStructTextValue& Text, TArray<FName>& Prefix, TArray<TArray<FName>>& OutPaths);
bool CollectMemberPaths(const FProperty* Property, const FJsonObject& Json, TArray<FName>& Prefix, TArray<TArray<FName>>& OutPaths);
// Notes that the script class sets the property's default (whole when MemberPaths is null).
void RecordScriptDefault(UClass* Class, FProperty* Property, const TArray<TArray<FName>>* MemberPaths);
// Copies what the class's script defaults name of the property from Src to Dest (containers).
void CopyScriptDefault(const UClass* Class, FProperty* Property, void* Dest, const void* Src);
}
