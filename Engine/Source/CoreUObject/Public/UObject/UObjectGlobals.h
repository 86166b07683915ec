#pragma once
// Making, finding and collecting objects.
#include "UObject/ObjectCore.h"
#include "UObject/Class.h"
#include "Delegates/Delegate.h"
#include "Templates/Function.h"

class UPackage;

namespace UE::CoreUObject::Private
{
bool IsChildOfForNewObject(const UClass* Class, const UClass* Base);
}

// What NewObject hands to the constructor of the object it makes.
class FObjectInitializer
{
public:
	FObjectInitializer() = default;
	UObject* GetObj() const { return Obj; }
	UClass* GetClass() const { return Class; }
	UObject* GetArchetype() const { return Template; }
	template <typename T>
	T* CreateDefaultSubobject(UObject* Outer, FName SubobjectName, bool bTransient = false) const
	{
		return Outer->CreateDefaultSubobject<T>(SubobjectName, bTransient);
	}
	// The initializer of the object under construction on this thread (for the UObject constructor).
	static FObjectInitializer& Get();

	UClass* Class = nullptr;
	UObject* Outer = nullptr;
	FName Name;
	EObjectFlags Flags = RF_NoFlags;
	UObject* Template = nullptr;
	UObject* Obj = nullptr;
	FObjectInitializer* Previous = nullptr;
};

struct FStaticConstructObjectParameters
{
	explicit FStaticConstructObjectParameters(const UClass* InClass) : Class(InClass) {}
	const UClass* Class;
	UObject* Outer = nullptr;
	FName Name;
	EObjectFlags SetFlags = RF_NoFlags;
	UObject* Template = nullptr;
	// Duplication: copy the template's properties but do not instance its sub-objects.
	bool bCopyTransientsFromClassDefaults = false;
	struct FObjectInstancingGraph* InstanceGraph = nullptr;
};

// Makes an object. Outer defaults to the transient package, Name to a unique one made from the
// class name. A name already taken in the outer is not reused: the new object gets a unique
// name made from it and a warning is logged, so no existing object is replaced. Returns null
// (with a log line) for an abstract class or a class that is not a child of T.
UObject* StaticConstructObject_Internal(const FStaticConstructObjectParameters& Params);

template <typename T>
T* NewObject(UObject* Outer = nullptr)
{
	FStaticConstructObjectParameters Params(T::StaticClass());
	Params.Outer = Outer;
	return static_cast<T*>(StaticConstructObject_Internal(Params));
}
template <typename T>
T* NewObject(UObject* Outer, const UClass* Class, FName Name = NAME_None, EObjectFlags Flags = RF_NoFlags, UObject* Template = nullptr)
{
	if (Class == nullptr) Class = T::StaticClass();
	if (!UE::CoreUObject::Private::IsChildOfForNewObject(Class, T::StaticClass())) return nullptr;
	FStaticConstructObjectParameters Params(Class);
	Params.Outer = Outer;
	Params.Name = Name;
	Params.SetFlags = Flags;
	Params.Template = Template;
	return static_cast<T*>(StaticConstructObject_Internal(Params));
}
template <typename T>
T* NewObject(UObject* Outer, FName Name, EObjectFlags Flags = RF_NoFlags, UObject* Template = nullptr)
{
	return NewObject<T>(Outer, T::StaticClass(), Name, Flags, Template);
}

// A name not used by any object in Outer: BaseName (or the class name) with a number suffix.
FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName = NAME_None);

UPackage* GetTransientPackage();
// Finds or makes the package of that long name ("/Game/Maps/A").
UPackage* CreatePackage(const TCHAR* PackageName);
UPackage* FindPackage(UObject* InOuter, const TCHAR* PackageName);

// Finds an object by path ("/Game/A.A", "/Game/A.A:Sub") or by name inside Outer. With
// bExactClass the class must match exactly, else any child of Class matches. Garbage and
// unreachable objects are not found.
UObject* StaticFindObject(UClass* Class, UObject* InOuter, const TCHAR* Name, bool bExactClass = false);
UObject* StaticFindObjectFast(UClass* Class, UObject* InOuter, FName InName, bool bExactClass = false);
template <typename T>
T* FindObject(UObject* Outer, const TCHAR* Name, bool bExactClass = false)
{
	return static_cast<T*>(StaticFindObject(T::StaticClass(), Outer, Name, bExactClass));
}
template <typename T>
T* FindObject(const TCHAR* Path) { return FindObject<T>(nullptr, Path); }
// Finds, else loads from the asset package the path names; null (without a message) on failure.
UObject* StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = 0);
template <typename T>
T* LoadObject(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = 0)
{
	return static_cast<T*>(StaticLoadObject(T::StaticClass(), Outer, Name, Filename, LoadFlags));
}
UClass* StaticLoadClass(UClass* BaseClass, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = 0);
template <typename T>
UClass* LoadClass(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = 0)
{
	return StaticLoadClass(T::StaticClass(), Outer, Name, Filename, LoadFlags);
}
// A class by its path ("/Script/Module.Class") or, when unambiguous, its short name.
UClass* FindFirstClass(const TCHAR* ClassNameOrPath);

// Objects whose outer is Outer (and, with bIncludeNestedObjects, their inner objects too), in
// creation order. Unreachable objects are left out; garbage ones are included unless the
// exclusion flags name EInternalObjectFlags::Garbage.
void GetObjectsWithOuter(const UObject* Outer, TArray<UObject*>& Results, bool bIncludeNestedObjects = true,
	EObjectFlags ExclusionFlags = RF_NoFlags, EInternalObjectFlags ExclusionInternalFlags = EInternalObjectFlags::None);
void ForEachObjectWithOuter(const UObject* Outer, const TFunction<void(UObject*)>& Operation, bool bIncludeNestedObjects = true);
// Objects of the class (and its children unless bExact), live, default objects excluded.
void GetObjectsOfClass(const UClass* ClassToLookFor, TArray<UObject*>& Results, bool bIncludeDerivedClasses = true,
	EObjectFlags ExcludeFlags = RF_ClassDefaultObject);
void GetDerivedClasses(const UClass* ClassToLookFor, TArray<UClass*>& Results, bool bRecursive = true);

template <typename T>
const T* GetDefault() { return static_cast<const T*>(T::StaticClass()->GetDefaultObject()); }
template <typename T>
const T* GetDefault(UClass* Class) { return static_cast<const T*>(Class->GetDefaultObject()); }
template <typename T>
T* GetMutableDefault() { return static_cast<T*>(T::StaticClass()->GetDefaultObject()); }
template <typename T>
T* GetMutableDefault(UClass* Class) { return static_cast<T*>(Class->GetDefaultObject()); }

// Garbage collection ------------------------------------------------------------------------------
// Marks from the roots (root set, default objects, classes, packages of classes, FGCObject
// holders) along reflected strong references and AddReferencedObjects, then destroys the rest:
// BeginDestroy, FinishDestroy, the deletion listeners, then the memory. Objects marked garbage
// are destroyed even when referenced, and reflected references to them are cleared.
void CollectGarbage(EObjectFlags KeepFlags = RF_NoFlags, bool bPerformFullPurge = true);
bool TryCollectGarbage(EObjectFlags KeepFlags = RF_NoFlags, bool bPerformFullPurge = true);
bool IsGarbageCollecting();
bool IsInGarbageCollectorThread();
#define GARBAGE_COLLECTION_KEEPFLAGS RF_NoFlags

struct FCoreUObjectDelegates
{
	// After reachability is known, before anything is destroyed.
	static TMulticastDelegate<void()>& GetPostReachabilityAnalysis();
	static TMulticastDelegate<void()>& GetPreGarbageCollectDelegate();
	static TMulticastDelegate<void()>& GetPostGarbageCollect();
};

// Called once static registration is done (by the executable's start-up): makes the default
// objects of configuration classes, which load their values then.
void ProcessNewlyLoadedUObjects();
