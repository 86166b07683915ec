#pragma once
// The object system's private state: name and outer indices, the allocator, logging.
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectArray.h"
#include "Logging/LogMacros.h"

#include <map>
#include <unordered_map>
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
struct FNameKey
{
	const UObject* Outer;
	FName Name;
	bool operator==(const FNameKey& O) const { return Outer == O.Outer && Name == O.Name; }
};
struct FNameKeyHash
{
	size_t operator()(const FNameKey& K) const
	{
		// Mixed well: the names of one outer differ only in their number suffix.
		uint64 H = reinterpret_cast<uint64>(K.Outer) ^ (static_cast<uint64>(K.Name.GetComparisonIndex()) << 32 | static_cast<uint32>(K.Name.GetNumber()));
		H ^= H >> 33;
		H *= 0xff51afd7ed558ccdull;
		H ^= H >> 33;
		H *= 0xc4ceb9fe1a85ec53ull;
		H ^= H >> 33;
		return static_cast<size_t>(H);
	}
};

struct FObjectHashTables
{
	std::unordered_map<FNameKey, UObject*, FNameKeyHash> ByName;
	// Inner objects of each outer, by creation serial (so walks run in creation order).
	std::unordered_map<const UObject*, std::map<int32, UObject*>> ByOuter;
	std::vector<UClass*> AllClasses;
};
FObjectHashTables& GetHashTables();

void HashObject(UObject* Object);
void UnhashObject(UObject* Object);
int32 GetSerial(const UObject* Object);
// Frees an object after its destroy hooks ran: listeners, destructor, memory, slot.
void DestroyAndFreeObject(UObject* Object);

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
