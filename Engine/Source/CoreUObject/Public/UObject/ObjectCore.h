#pragma once
// The object itself, without the rest of the object system's API that Object.h brings along.
// The headers that make up that API include this one, so that whichever of them a file
// includes first sees every declaration it uses before its own body.
// UObject: the base of every reflected, collected object. An object has a name unique within
// its outer, an outer (the object it lives in; packages have none), a class and flags. The
// collector owns every object: nothing deletes one directly.
#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/UObjectArray.h"

class UPackage;
class UWorld;
class FArchive;
class FReferenceCollector;
class FOutputDevice;

// The fields every object has, apart from its behaviour. The deletion listener is handed
// these, since by then nothing more of the object may be used.
class UObjectBase
{
public:
	UClass* GetClass() const { return ClassPrivate; }
	UObject* GetOuter() const { return OuterPrivate; }
	FName GetFName() const { return NamePrivate; }
	EObjectFlags GetFlags() const { return ObjectFlags; }
	// Index in the global object array; weak pointers hold it with the slot's serial number.
	[[gnu::always_inline]] int32 GetUniqueID() const { return InternalIndex; }
	bool IsValidLowLevel() const;
	bool IsValidLowLevelFast(bool = true) const { return IsValidLowLevel(); }

protected:
	UObjectBase() = default;
	virtual ~UObjectBase() = default;

	EObjectFlags ObjectFlags = RF_NoFlags;
	int32 InternalIndex = INDEX_NONE;
	UClass* ClassPrivate = nullptr;
	FName NamePrivate;
	UObject* OuterPrivate = nullptr;

	friend class UObject;
	friend struct FObjectSystemAccess;
};

class UObject : public UObjectBase
{
public:
	using ThisClass = UObject;
	using Super = UObject;

	// Every object is made by NewObject (or the loader), which prepares name, outer, class and
	// flags for this constructor to pick up; a constructor never sees an object without them.
	UObject();
	explicit UObject(const FObjectInitializer& ObjectInitializer);
	virtual ~UObject();
	UObject(const UObject&) = delete;
	UObject& operator=(const UObject&) = delete;

	static UClass* StaticClass();
	static UStruct* StaticReflectionOwner();
	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

	// Names and places --------------------------------------------------------------------------
	FString GetName() const { return NamePrivate.ToString(); }
	// The path from the outermost package: "/Game/Maps/A.A", sub-objects of an object directly
	// in a package with ':' ("/Game/A.A:Sub"), deeper ones with '.'. Stops below StopOuter.
	FString GetPathName(const UObject* StopOuter = nullptr) const;
	// "ClassName PathName".
	FString GetFullName(const UObject* StopOuter = nullptr) const;
	UPackage* GetOutermost() const;
	// The version of Key that the object's package file recorded; 0 when it recorded none.
	int32 GetLinkerCustomVersion(const FGuid& Key) const;
	UPackage* GetPackage() const { return GetOutermost(); }
	UObject* GetOutermostObject() const;
	UObject* GetTypedOuter(UClass* Target) const;
	template <typename T>
	T* GetTypedOuter() const { return static_cast<T*>(GetTypedOuter(T::StaticClass())); }
	// True when SomeOuter is on this object's outer chain (or is this object's package).
	bool IsIn(const UObject* SomeOuter) const;
	bool IsInOuter(const UObject* SomeOuter) const { return IsIn(SomeOuter); }
	// Moves the object to another name and/or outer; false (and nothing changed) when the name
	// is taken there.
	bool Rename(const TCHAR* NewName = nullptr, UObject* NewOuter = nullptr);
	// The world this object belongs to, found through its outers; null for default objects.
	virtual UWorld* GetWorld() const;

	// Flags and state ---------------------------------------------------------------------------
	void SetFlags(EObjectFlags NewFlags) { ObjectFlags = ObjectFlags | NewFlags; }
	void ClearFlags(EObjectFlags Flags) { ObjectFlags = (EObjectFlags)(ObjectFlags & ~Flags); }
	bool HasAnyFlags(EObjectFlags Flags) const { return (ObjectFlags & Flags) != 0; }
	bool HasAllFlags(EObjectFlags Flags) const { return (ObjectFlags & Flags) == Flags; }
	EObjectFlags GetMaskedFlags(EObjectFlags Mask = RF_AllFlags) const { return (EObjectFlags)(ObjectFlags & Mask); }
	// Forced inline: every validity check of the system asks this, many times a frame.
	[[gnu::always_inline]] bool HasAnyInternalFlags(EInternalObjectFlags Flags) const
	{
		const FUObjectItem* Item = GUObjectArray.IndexToObject(InternalIndex);
		return Item && Item->HasAnyFlags(Flags);
	}
	// A class default object or an archetype: data for making objects, not a live instance.
	bool IsTemplate(EObjectFlags TemplateTypes = (EObjectFlags)(RF_ArchetypeObject | RF_ClassDefaultObject)) const;
	[[gnu::always_inline]] bool IsGarbage() const { return HasAnyInternalFlags(EInternalObjectFlags::Garbage); }
	[[gnu::always_inline]] bool IsUnreachable() const { return HasAnyInternalFlags(EInternalObjectFlags::Unreachable); }
	[[gnu::always_inline]] bool IsRooted() const { return HasAnyInternalFlags(EInternalObjectFlags::RootSet); }
	void AddToRoot();
	void RemoveFromRoot();
	// Invalid for every live check at once; the memory stays until the next collection.
	void MarkAsGarbage();
	void ClearGarbage();
	bool HasAnyInternalFlagsForTest(EInternalObjectFlags Flags) const { return HasAnyInternalFlags(Flags); }

	// Classes -----------------------------------------------------------------------------------
	bool IsA(const UClass* SomeBase) const;
	template <typename T>
	bool IsA() const { return IsA(T::StaticClass()); }
	// Address of the native interface part implementing the interface class, or null.
	void* GetInterfaceAddress(UClass* InterfaceClass);
	const void* GetInterfaceAddress(UClass* InterfaceClass) const { return const_cast<UObject*>(this)->GetInterfaceAddress(InterfaceClass); }
	// The class default object of this object's class (template objects: the same).
	UObject* GetArchetype() const;

	// Life cycle hooks --------------------------------------------------------------------------
	// After construction and the copy of defaults or template values.
	virtual void PostInitProperties() {}
	// After a load has filled the object's properties.
	virtual void PostLoad() {}
	virtual void PostDuplicate(bool bDuplicateForPIE) { (void)bDuplicateForPIE; }
	// The collector found the object unreachable (or it is being torn down): let go of resources.
	virtual void BeginDestroy();
	virtual bool IsReadyForFinishDestroy() { return true; }
	virtual void FinishDestroy();
	virtual void Serialize(FArchive& Ar);
	bool ConditionalBeginDestroy();
	bool ConditionalFinishDestroy();
	bool HasBegunDestroy() const { return HasAnyFlags(RF_BeginDestroyed); }

	// Reflection calls --------------------------------------------------------------------------
	UFunction* FindFunction(FName InName) const;
	UFunction* FindFunctionChecked(FName InName) const;
	// Calls the function with a parameter block laid out as the function's parameters, in
	// declaration order with their natural alignment and the return value last.
	virtual void ProcessEvent(UFunction* Function, void* Parms);

	// Configuration -----------------------------------------------------------------------------
	// Reads the class's config properties from its section; see ConfigCacheIni.
	void LoadConfig(UClass* ConfigClass = nullptr, const TCHAR* Filename = nullptr);
	void ReloadConfig(UClass* ConfigClass = nullptr, const TCHAR* Filename = nullptr) { LoadConfig(ConfigClass, Filename); }

	// Creates a sub-object of this object while it is being constructed, with the same
	// transient and public flags; a template copy later replaces it with an instance of the
	// template's sub-object.
	template <typename T>
	T* CreateDefaultSubobject(FName SubobjectName, bool bTransient = false)
	{
		return static_cast<T*>(CreateDefaultSubobjectImpl(T::StaticClass(), SubobjectName, bTransient));
	}

private:
	UObject* CreateDefaultSubobjectImpl(UClass* Class, FName SubobjectName, bool bTransient);
	friend struct FObjectSystemAccess;
};

// Live: not null, not garbage, not unreachable. Every walk of the system skips what is not.
[[gnu::always_inline]] inline bool IsValid(const UObject* Test)
{
	return Test && !Test->HasAnyInternalFlags(EInternalObjectFlags::Garbage | EInternalObjectFlags::Unreachable);
}
inline bool IsValidChecked(const UObject* Test) { return IsValid(Test); }
