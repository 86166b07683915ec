#include "ObjectSystem.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectThreadContext.h"
#include "UObject/UnrealType.h"
#include "UObject/GCObject.h"
#include "UObject/GarbageMarks.h"
#include "UObject/ObjectValiditySerial.h"
#include "HAL/HugePageRegion.h"

#include <atomic>
#include <cstring>
#include <thread>

DEFINE_LOG_CATEGORY(LogUObject);

// Constant-initialised: classes register objects from static initialisers of other files.
constinit FUObjectArray GUObjectArray;
constinit std::atomic<uint64> UE::CoreUObject::GObjectValiditySerial{0};

using namespace UE::CoreUObject::Private;

// The object array -----------------------------------------------------------------------------

void FUObjectArray::AddUObjectDeleteListener(FUObjectDeleteListener* Listener)
{
	std::lock_guard<std::recursive_mutex> Lock(ListenerLock);
	DeleteListeners.push_back(Listener);
}

void FUObjectArray::RemoveUObjectDeleteListener(FUObjectDeleteListener* Listener)
{
	std::lock_guard<std::recursive_mutex> Lock(ListenerLock);
	std::erase(DeleteListeners, Listener);
}

FUObjectItem* FUObjectArray::ObjectToObjectItem(const UObjectBase* Object)
{
	return Object ? IndexToObject(Object->GetUniqueID()) : nullptr;
}

int32 FUObjectArray::ObjectToIndex(const UObjectBase* Object) const
{
	return Object ? Object->GetUniqueID() : INDEX_NONE;
}

int32 FUObjectArray::AllocateUObjectIndex(UObjectBase* Object)
{
	int32 Index;
	if (!FreeSlots.empty())
	{
		Index = FreeSlots.back();
		FreeSlots.pop_back();
	}
	else
	{
		Index = NumSlots.load(std::memory_order_relaxed);
		const int32 Chunk = Index >> ChunkShift;
		checkf(Chunk < MaxChunks, "Too many objects");
		if (!Chunks[Chunk]) Chunks[Chunk] = new FUObjectItem[ChunkSize];
	}
	FUObjectItem& Item = Chunks[Index >> ChunkShift][Index & (ChunkSize - 1)];
	Item.Object = Object;
	Item.Flags = 0;
	// Serials only grow, so they also give the order of creation.
	Item.SerialNumber = NextSerialNumber++;
	if (Index == NumSlots.load(std::memory_order_relaxed)) NumSlots.store(Index + 1, std::memory_order_release);
	return Index;
}

void FUObjectArray::FreeUObjectIndex(UObjectBase* Object)
{
	const int32 Index = Object->GetUniqueID();
	FUObjectItem* Item = IndexToObject(Index);
	if (!Item || Item->Object != Object) return;
	Item->Object = nullptr;
	Item->Flags = 0;
	Item->SerialNumber = 0;
	FreeSlots.push_back(Index);
	UE::CoreUObject::NoteObjectValidityChange();
}

void FUObjectArray::NotifyDeleted(const UObjectBase* Object, int32 Index)
{
	std::lock_guard<std::recursive_mutex> Lock(ListenerLock);
	// Listeners are told under the lock, so one being removed on another thread is never
	// called after its removal returned; by index, since a listener may remove itself.
	for (size_t I = 0; I < DeleteListeners.size(); ++I) DeleteListeners[I]->NotifyUObjectDeleted(Object, Index);
}

bool FUObjectArray::IsValid(const UObjectBase* Object) const
{
	const FUObjectItem* Item = Object ? IndexToObject(Object->GetUniqueID()) : nullptr;
	return Item && Item->Object == Object;
}

bool UObjectBase::IsValidLowLevel() const
{
	return ClassPrivate != nullptr && GUObjectArray.IsValid(this);
}

// Object memory ----------------------------------------------------------------------------------

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool bPoolObjectMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool bPoolObjectMemory = false;
#else
constexpr bool bPoolObjectMemory = true;
#endif
#else
constexpr bool bPoolObjectMemory = true;
#endif

// Objects are made and dropped by the thousand, and a pass over many of them (a teardown, a
// collection) reads a few fields of each. From the general heap large ones lie among everything
// else, spread over many small pages, and such a pass misses the address cache on nearly every
// object. Here they are packed one after another in large regions the kernel may back with huge
// pages; a dropped block goes back to a list of blocks of its size, and regions are kept for the
// process's life. Under a sanitizer every object comes from the heap, so that its checks see
// each one.
class FObjectMemory
{
public:
	// Before each object: its block's size class (0 for a block of its own from the heap). Eight
	// bytes, as the heap's own, so that objects of a class lie as far apart as the heap puts them
	// (a stride of whole lines would leave the low bits of their addresses, which pointer hashes
	// take, the same for every one).
	static constexpr SIZE_T HeaderBytes = 8;
	static constexpr SIZE_T Granule = 16;
	static constexpr SIZE_T LargestPooled = 64 * 1024;
	// A small object stays on the general heap, among the blocks made with it and read with it
	// (a tweener and its bindings): moved apart from those, a pass over many of them was slower.
	static constexpr SIZE_T SmallestPooled = 512;
	static constexpr SIZE_T RegionBytes = SIZE_T(32) << 20;

	void* Allocate(SIZE_T Size)
	{
		// A block starts eight bytes before a granule's bound, with the object on it.
		const SIZE_T Block = (Size + HeaderBytes + Granule - 1) & ~(Granule - 1);
		char* Object = nullptr;
		uint32 SizeClass = 0;
		if (Block >= SmallestPooled && Block <= LargestPooled)
		{
			SizeClass = static_cast<uint32>(Block / Granule);
			FLockScope Scope(Lock);
			Object = Free[SizeClass];
			if (Object)
			{
				std::memcpy(&Free[SizeClass], Object, sizeof(char*));
			}
			else if (char* BlockStart = Carve(Block))
			{
				Object = BlockStart + HeaderBytes;
			}
		}
		if (!Object)
		{
			SizeClass = 0;
			Object = static_cast<char*>(::operator new(Block + Granule - HeaderBytes, std::align_val_t(Granule))) + Granule;
		}
		FHeader* Header = HeaderOf(Object);
		Header->SizeClass = SizeClass;
		Header->Check = CheckValue;
		return Object;
	}

	void Release(void* Memory)
	{
		char* const Object = static_cast<char*>(Memory);
		FHeader* Header = HeaderOf(Object);
		checkf(Header->Check == CheckValue, "Object memory freed twice or not made as an object");
		Header->Check = 0;
		const uint32 SizeClass = Header->SizeClass;
		if (SizeClass == 0)
		{
			::operator delete(static_cast<void*>(Object - Granule), std::align_val_t(Granule));
			return;
		}
		// The link to the next free block of the size is kept in the dead object's first bytes.
		FLockScope Scope(Lock);
		std::memcpy(Object, &Free[SizeClass], sizeof(char*));
		Free[SizeClass] = Object;
	}

private:
	struct FHeader
	{
		uint32 SizeClass;
		uint32 Check;
	};
	static_assert(sizeof(FHeader) == HeaderBytes);
	static constexpr uint32 CheckValue = 0x4f424a4du;
	static FHeader* HeaderOf(char* Object) { return reinterpret_cast<FHeader*>(Object - HeaderBytes); }

	// A flag, not a mutex: a list is held for a few instructions, and objects are made on the
	// game thread, so a wait is rare.
	struct FLockScope
	{
		explicit FLockScope(std::atomic<bool>& InFlag) : Flag(InFlag)
		{
			while (Flag.exchange(true, std::memory_order_acquire))
			{
				while (Flag.load(std::memory_order_relaxed)) std::this_thread::yield();
			}
		}
		~FLockScope() { Flag.store(false, std::memory_order_release); }
		std::atomic<bool>& Flag;
	};

	// The rest of a region too short for a block is left unused: blocks are far smaller than a
	// region, so little is lost.
	char* Carve(SIZE_T Block)
	{
		if (SIZE_T(RegionEnd - Cursor) < Block && !NewRegion())
		{
			return nullptr;
		}
		char* const Start = Cursor;
		Cursor += Block;
		return Start;
	}

	bool NewRegion()
	{
		char* const Start = static_cast<char*>(MapHugePageRegion(RegionBytes));
		if (!Start)
		{
			return false;
		}
		Cursor = Start + (Granule - HeaderBytes);
		RegionEnd = Start + RegionBytes;
		return true;
	}

	std::atomic<bool> Lock{false};
	char* Cursor = nullptr;
	char* RegionEnd = nullptr;
	char* Free[LargestPooled / Granule + 1] = {};
};
// Constant-initialised: objects are made from static initialisers of other files.
constinit FObjectMemory GObjectMemory;
}

namespace UE::CoreUObject::Private
{
void* AllocateObjectMemory(SIZE_T Size, SIZE_T Align)
{
	if (bPoolObjectMemory && Align <= FObjectMemory::Granule)
	{
		return GObjectMemory.Allocate(Size);
	}
	return ::operator new(Size, std::align_val_t(Align));
}

void FreeObjectMemory(void* Memory, SIZE_T Align)
{
	if (bPoolObjectMemory && Align <= FObjectMemory::Granule)
	{
		GObjectMemory.Release(Memory);
		return;
	}
	::operator delete(Memory, std::align_val_t(Align));
}
}

// Construction -----------------------------------------------------------------------------------

namespace UE::CoreUObject::Private
{
FObjectInitializer*& GetCurrentInitializerSlot()
{
	static thread_local FObjectInitializer* Current = nullptr;
	return Current;
}
}

FUObjectThreadContext& FUObjectThreadContext::Get()
{
	static FUObjectThreadContext Context;
	return Context;
}

FObjectInitializer* FUObjectThreadContext::TopInitializer() const
{
	return UE::CoreUObject::Private::GetCurrentInitializerSlot();
}

FObjectInitializer& FObjectInitializer::Get()
{
	FObjectInitializer* Current = GetCurrentInitializerSlot();
	checkf(Current != nullptr, "Objects are made with NewObject, never constructed directly");
	return *Current;
}

UObject::UObject()
{
	FObjectInitializer& Init = FObjectInitializer::Get();
	if (Init.Obj != nullptr) return; // A base constructor already registered this object.
	ClassPrivate = Init.Class;
	OuterPrivate = Init.Outer;
	NamePrivate = Init.Name;
	ObjectFlags = Init.Flags;
	Init.Obj = this;
	InternalIndex = GUObjectArray.AllocateUObjectIndex(this);
	if (ObjectFlags & RF_ClassDefaultObject) GUObjectArray.IndexToObject(InternalIndex)->SetFlags(DefaultObjectSlotFlag);
	HashObject(this);
}

UObject::UObject(const FObjectInitializer&) : UObject() {}

UObject::~UObject() = default;

namespace UE::CoreUObject::Private
{
UObject* ConstructObjectInternal(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags, UObject* Template, bool bIsDefaultObject)
{
	// The native class supplies the constructor; a script class adds its own storage after it.
	UClass* NativeClass = Class->GetNativeClass();
	if (!NativeClass || !NativeClass->ClassConstructor)
	{
		UE_LOG(LogUObject, Error, TEXT("Cannot make an object of class %s: it has no native constructor"), *Class->GetName());
		return nullptr;
	}
	Class->EnsureLinked();
	const SIZE_T Size = static_cast<SIZE_T>(std::max(Class->GetPropertiesSize(), NativeClass->GetPropertiesSize()));
	const SIZE_T Align = static_cast<SIZE_T>(std::max(Class->GetMinAlignment(), 16));
	void* Memory = AllocateObjectMemory(Size, Align);
	std::memset(Memory, 0, Size);

	FObjectInitializer Init;
	Init.Class = Class;
	Init.Outer = Outer;
	Init.Name = Name;
	Init.Flags = Flags;
	Init.Template = Template;
	{
		FObjectInitializerScope Scope(Init);
		NativeClass->ClassConstructor(Memory, Init);
	}
	UObject* Object = static_cast<UObject*>(Memory);
	checkf(Init.Obj == Object, "The object's UObject part must come first in its class");

	// Storage a script class added beyond the native object.
	for (UClass* C = Class; C && !C->IsNative(); C = C->GetSuperClass())
	{
		for (FProperty* P : C->GetOwnProperties()) P->InitializeValue_InContainer(Object);
	}
	if (!bIsDefaultObject) InitPropertiesFromTemplate(Object, Template, Class);
	return Object;
}
}

namespace UE::CoreUObject::Private
{
bool IsChildOfForNewObject(const UClass* Class, const UClass* Base)
{
	if (Class && Class->IsChildOf(Base)) return true;
	UE_LOG(LogUObject, Error, TEXT("NewObject: class %s is not a child of %s"), Class ? *Class->GetName() : TEXT("None"), *Base->GetName());
	return false;
}
}

UObject* StaticConstructObject_Internal(const FStaticConstructObjectParameters& Params)
{
	UClass* Class = const_cast<UClass*>(Params.Class);
	if (Class == nullptr)
	{
		UE_LOG(LogUObject, Error, TEXT("NewObject with no class"));
		return nullptr;
	}
	if (Class->HasAnyClassFlags(CLASS_Abstract) && !(Params.SetFlags & RF_ClassDefaultObject))
	{
		UE_LOG(LogUObject, Error, TEXT("Cannot make an object of the abstract class %s"), *Class->GetName());
		return nullptr;
	}
	UObject* Outer = Params.Outer;
	if (Outer == nullptr && Class != UPackage::StaticClass()) Outer = GetTransientPackage();
	FName Name = Params.Name;
	if (Name.IsNone())
	{
		Name = MakeUniqueObjectName(Outer, Class);
	}
	else if (UObject* Existing = GetHashTables().ByName.Find(FNameKey{Outer, Name}); Existing && !IsValid(Existing))
	{
		// The name's holder is on its way out: it moves aside and the new object takes the name.
		Existing->Rename(*MakeUniqueObjectName(Outer, Existing->GetClass(), Name).ToString(), nullptr);
	}
	else if (Existing)
	{
		// Replacing the object of that name would pull it from under everyone who holds it.
		const FName Unique = MakeUniqueObjectName(Outer, Class, Name);
		UE_LOG(LogUObject, Warning, TEXT("An object named %s already exists in %s; the new one is named %s"),
			*Name.ToString(), Outer ? *Outer->GetPathName() : TEXT("None"), *Unique.ToString());
		Name = Unique;
	}
	UObject* Object = ConstructObjectInternal(Class, Outer, Name, Params.SetFlags, Params.Template, false);
	if (Object) Object->PostInitProperties();
	return Object;
}

FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName)
{
	if (BaseName.IsNone()) BaseName = Class ? Class->GetFName() : FName(TEXT("Object"));
	UClass* MutableClass = const_cast<UClass*>(Class);
	FObjectHashTables& T = GetHashTables();
	for (;;)
	{
		const int32 Number = MutableClass ? MutableClass->ClassUnique++ : 0;
		const FName Candidate(BaseName, NAME_EXTERNAL_TO_INTERNAL(Number));
		if (!T.ByName.Contains(FNameKey{Outer, Candidate})) return Candidate;
		if (!MutableClass) BaseName = FName(BaseName, BaseName.GetNumber() + 1);
	}
}

UObject* UObject::CreateDefaultSubobjectImpl(UClass* Class, FName SubobjectName, bool bTransient)
{
	EObjectFlags Flags = (EObjectFlags)((ObjectFlags & (RF_Public | RF_Transient | RF_ArchetypeObject)) | RF_DefaultSubObject);
	if (HasAnyFlags(RF_ClassDefaultObject)) Flags = Flags | RF_ArchetypeObject;
	if (bTransient) Flags = Flags | RF_Transient;
	FStaticConstructObjectParameters Params(Class);
	Params.Outer = this;
	Params.Name = SubobjectName;
	Params.SetFlags = Flags;
	return StaticConstructObject_Internal(Params);
}

// Names and places -------------------------------------------------------------------------------

FString UObject::GetPathName(const UObject* StopOuter) const
{
	if (this == StopOuter) return TEXT("None");
	FString Result;
	const UObject* Outer = GetOuter();
	if (Outer && Outer != StopOuter)
	{
		Result = Outer->GetPathName(StopOuter);
		// A sub-object of an object that sits directly in a package is written after ':'.
		const UObject* OuterOuter = Outer->GetOuter();
		const bool bSubobjectDelimiter = !Outer->IsA(UPackage::StaticClass()) && OuterOuter && OuterOuter->IsA(UPackage::StaticClass());
		Result += bSubobjectDelimiter ? TEXT(":") : TEXT(".");
	}
	Result += GetName();
	return Result;
}

FString UObject::GetFullName(const UObject* StopOuter) const
{
	return (GetClass() ? GetClass()->GetName() : FString(TEXT("None"))) + TEXT(" ") + GetPathName(StopOuter);
}

UPackage* UObject::GetOutermost() const
{
	const UObject* Top = this;
	while (Top->GetOuter()) Top = Top->GetOuter();
	return Top->IsA(UPackage::StaticClass()) ? static_cast<UPackage*>(const_cast<UObject*>(Top)) : nullptr;
}

UObject* UObject::GetOutermostObject() const
{
	const UObject* Top = this;
	while (Top->GetOuter() && !Top->GetOuter()->IsA(UPackage::StaticClass())) Top = Top->GetOuter();
	return const_cast<UObject*>(Top);
}

UObject* UObject::GetTypedOuter(UClass* Target) const
{
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (Outer->IsA(Target)) return Outer;
	}
	return nullptr;
}

bool UObject::IsIn(const UObject* SomeOuter) const
{
	for (const UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (Outer == SomeOuter) return true;
	}
	return false;
}

bool UObject::Rename(const TCHAR* NewName, UObject* NewOuter)
{
	const FName TargetName = NewName ? FName(NewName) : GetFName();
	UObject* TargetOuter = NewOuter ? NewOuter : GetOuter();
	if (TargetName == GetFName() && TargetOuter == GetOuter()) return true;
	if (GetHashTables().ByName.Contains(FNameKey{TargetOuter, TargetName}))
	{
		UE_LOG(LogUObject, Warning, TEXT("Cannot rename %s to %s: the name is taken"), *GetPathName(), NewName ? NewName : TEXT(""));
		return false;
	}
	// A class's default object lives beside it under its name: left behind, it would keep the
	// old name taken in the old package and be found there in place of the next class's.
	UClass* AsClass = Cast<UClass>(this);
	UObject* Defaults = AsClass ? AsClass->GetDefaultObject(false) : nullptr;
	if (Defaults && Defaults->GetOuter() == GetOuter())
	{
		const FName DefaultsName(*(FString(TEXT("Default__")) + TargetName.ToString()));
		if (Defaults->GetFName() != DefaultsName || TargetOuter != GetOuter())
		{
			if (GetHashTables().ByName.Contains(FNameKey{TargetOuter, DefaultsName}))
			{
				UE_LOG(LogUObject, Warning, TEXT("Cannot rename %s: the name of its default object %s is taken"), *GetPathName(), *DefaultsName.ToString());
				return false;
			}
			UnhashObject(Defaults);
			Defaults->NamePrivate = DefaultsName;
			Defaults->OuterPrivate = TargetOuter;
			HashObject(Defaults);
		}
	}
	const bool bMoves = TargetOuter != GetOuter();
	UnhashObject(this);
	NamePrivate = TargetName;
	OuterPrivate = TargetOuter;
	HashObject(this);
	if (bMoves) UE::CoreUObject::NoteObjectValidityChange();
	return true;
}

UWorld* UObject::GetWorld() const
{
	if (HasAnyFlags(RF_ClassDefaultObject)) return nullptr;
	UObject* Outer = GetOuter();
	return Outer ? Outer->GetWorld() : nullptr;
}

// Flags and state --------------------------------------------------------------------------------

bool UObject::IsTemplate(EObjectFlags TemplateTypes) const
{
	for (const UObject* Test = this; Test; Test = Test->GetOuter())
	{
		if (Test->HasAnyFlags(TemplateTypes)) return true;
	}
	return false;
}

void UObject::AddToRoot()
{
	if (FUObjectItem* Item = GUObjectArray.IndexToObject(InternalIndex)) Item->SetFlags(EInternalObjectFlags::RootSet);
}

void UObject::RemoveFromRoot()
{
	if (FUObjectItem* Item = GUObjectArray.IndexToObject(InternalIndex)) Item->ClearFlags(EInternalObjectFlags::RootSet);
}

void UObject::MarkAsGarbage()
{
	if (FUObjectItem* Item = GUObjectArray.IndexToObject(InternalIndex))
	{
		if (Item->IsRootSet())
		{
			UE_LOG(LogUObject, Warning, TEXT("%s is in the root set and stays live; remove it from the root first"), *GetPathName());
			return;
		}
		Item->SetFlags(EInternalObjectFlags::Garbage);
		UE::CoreUObject::NoteObjectValidityChange();
	}
}

void MarkObjectsAsGarbage(UObject* const* Objects, int32 Num)
{
	// Many objects, likely out of cache: each one's first line (its index) is asked for some
	// places ahead and its slot half as far, once that line has had time to arrive.
	constexpr int32 Ahead = 16;
	bool bMarked = false;
	for (int32 Index = 0; Index < Num; ++Index)
	{
		if (Index + Ahead < Num)
		{
			__builtin_prefetch(Objects[Index + Ahead], 0, 3);
		}
		if (Index + Ahead / 2 < Num)
		{
			if (const FUObjectItem* Slot = GUObjectArray.IndexToObject(Objects[Index + Ahead / 2]->GetUniqueID()))
			{
				__builtin_prefetch(Slot, 1, 3);
			}
		}
		UObject* Object = Objects[Index];
		FUObjectItem* Item = GUObjectArray.IndexToObject(Object->GetUniqueID());
		if (!Item)
		{
			continue;
		}
		if (Item->IsRootSet())
		{
			UE_LOG(LogUObject, Warning, TEXT("%s is in the root set and stays live; remove it from the root first"), *Object->GetPathName());
			continue;
		}
		Item->SetFlags(EInternalObjectFlags::Garbage);
		bMarked = true;
	}
	if (bMarked)
	{
		UE::CoreUObject::NoteObjectValidityChange();
	}
}

void UObject::ClearGarbage()
{
	if (FUObjectItem* Item = GUObjectArray.IndexToObject(InternalIndex))
	{
		Item->ClearFlags(EInternalObjectFlags::Garbage);
		UE::CoreUObject::NoteObjectValidityChange();
	}
}

// Classes ----------------------------------------------------------------------------------------

bool UObject::IsA(const UClass* SomeBase) const
{
	return SomeBase && GetClass() && GetClass()->IsChildOf(SomeBase);
}

void* UObject::GetInterfaceAddress(UClass* InterfaceClass)
{
	if (!InterfaceClass) return nullptr;
	for (UClass* C = GetClass(); C; C = C->GetSuperClass())
	{
		for (const FImplementedInterface& I : C->Interfaces)
		{
			if (I.Class && I.Class->IsChildOf(InterfaceClass) && I.CastToInterface) return I.CastToInterface(this);
		}
	}
	return nullptr;
}

UObject* UObject::GetArchetype() const
{
	if (HasAnyFlags(RF_ClassDefaultObject)) return GetClass()->GetSuperClass() ? GetClass()->GetSuperClass()->GetDefaultObject() : nullptr;
	return GetClass()->GetDefaultObject();
}

// Life cycle -------------------------------------------------------------------------------------

void UObject::BeginDestroy()
{
	SetFlags(RF_BeginDestroyed);
}

void UObject::FinishDestroy()
{
	SetFlags(RF_FinishDestroyed);
}

bool UObject::ConditionalBeginDestroy()
{
	if (HasAnyFlags(RF_BeginDestroyed)) return false;
	BeginDestroy();
	checkf(HasAnyFlags(RF_BeginDestroyed), "An override of BeginDestroy must call Super::BeginDestroy");
	return true;
}

bool UObject::ConditionalFinishDestroy()
{
	if (HasAnyFlags(RF_FinishDestroyed)) return false;
	FinishDestroy();
	checkf(HasAnyFlags(RF_FinishDestroyed), "An override of FinishDestroy must call Super::FinishDestroy");
	return true;
}

void UObject::AddReferencedObjects(UObject*, FReferenceCollector&) {}

namespace UE::CoreUObject::Private
{
void DestroyAndFreeObject(UObject* Object)
{
	const int32 Index = Object->GetUniqueID();
	const SIZE_T Align = static_cast<SIZE_T>(std::max(Object->GetClass()->GetMinAlignment(), 16));
	UnhashObject(Object);
	GetHashTables().ByOuter.ForgetOuter(Object);
	GUObjectArray.NotifyDeleted(Object, Index);
	GUObjectArray.FreeUObjectIndex(Object);
	Object->~UObject();
	FreeObjectMemory(static_cast<void*>(Object), Align);
}
}

// Reflection calls -------------------------------------------------------------------------------

UFunction* UObject::FindFunction(FName InName) const
{
	return GetClass() ? GetClass()->FindFunctionByName(InName) : nullptr;
}

UFunction* UObject::FindFunctionChecked(FName InName) const
{
	UFunction* Function = FindFunction(InName);
	checkf(Function, "Function not found");
	return Function;
}

void UObject::ProcessEvent(UFunction* Function, void* Parms)
{
	if (Function == nullptr) return;
	// A native function of another class would be called on the wrong type of object.
	UClass* Owner = Function->GetOuterUClass();
	if (Owner && !Function->HasAnyFunctionFlags(FUNC_Static) && !IsA(Owner) &&
		!(Owner->HasAnyClassFlags(CLASS_Interface) && GetClass()->ImplementsInterface(Owner)))
	{
		UE_LOG(LogUObject, Error, TEXT("ProcessEvent: %s is not a function of %s"), *Function->GetName(), *GetFullName());
		return;
	}
	Function->Invoke(this, Parms);
}

// Packages ---------------------------------------------------------------------------------------

UPackage* GetTransientPackage()
{
	static UPackage* Transient = []
	{
		UPackage* P = CreatePackage(TEXT("/Engine/Transient"));
		P->SetFlags(RF_Transient);
		P->AddToRoot();
		return P;
	}();
	return Transient;
}

UPackage* FindPackage(UObject* InOuter, const TCHAR* PackageName)
{
	UObject* Found = GetHashTables().ByName.Find(FNameKey{InOuter, FName(PackageName)});
	return Found && Found->IsA(UPackage::StaticClass()) ? static_cast<UPackage*>(Found) : nullptr;
}

UPackage* CreatePackage(const TCHAR* PackageName)
{
	if (UPackage* Existing = FindPackage(nullptr, PackageName)) return Existing;
	return static_cast<UPackage*>(ConstructObjectInternal(UPackage::StaticClass(), nullptr, FName(PackageName), RF_Public, nullptr, false));
}

// Finding ----------------------------------------------------------------------------------------

static bool ClassMatches(const UObject* Object, const UClass* Class, bool bExactClass)
{
	if (!Class) return true;
	return bExactClass ? Object->GetClass() == Class : Object->IsA(Class);
}

UObject* StaticFindObjectFast(UClass* Class, UObject* InOuter, FName InName, bool bExactClass)
{
	UObject* Found = GetHashTables().ByName.Find(FNameKey{InOuter, InName});
	if (!Found) return nullptr;
	if (!IsValid(Found) || !ClassMatches(Found, Class, bExactClass)) return nullptr;
	return Found;
}

UObject* StaticFindObject(UClass* Class, UObject* InOuter, const TCHAR* Name, bool bExactClass)
{
	if (Name == nullptr || *Name == 0) return nullptr;
	FString Path(Name);
	// The export form: Class'/Path/To.Object'.
	const int32 Quote = Path.Find(TEXT("'"));
	if (Quote != INDEX_NONE && Path.EndsWith(TEXT("'")) && Path.Len() > Quote + 1) Path = Path.Mid(Quote + 1, Path.Len() - Quote - 2);

	const bool bIsPath = Path.StartsWith(TEXT("/")) || Path.Contains(TEXT(".")) || Path.Contains(TEXT(":"));
	if (!bIsPath || InOuter != nullptr)
	{
		if (!Path.Contains(TEXT(".")) && !Path.Contains(TEXT(":"))) return StaticFindObjectFast(Class, InOuter, FName(*Path), bExactClass);
	}
	// Walk the path from the package: "/Pkg.Obj:Sub.Inner".
	TArray<FString> Parts;
	FString Current;
	for (TCHAR C : Path)
	{
		if (C == TEXT('.') || C == TEXT(':'))
		{
			Parts.Add(Current);
			Current.Empty();
		}
		else
		{
			Current.AppendChar(C);
		}
	}
	Parts.Add(Current);
	UObject* Outer = InOuter;
	for (int32 I = 0; I < Parts.Num(); ++I)
	{
		const bool bLast = I == Parts.Num() - 1;
		UObject* Found = GetHashTables().ByName.Find(FNameKey{Outer, FName(*Parts[I])});
		if (!Found || !IsValid(Found)) return nullptr;
		Outer = Found;
		if (bLast) return ClassMatches(Outer, Class, bExactClass) ? Outer : nullptr;
	}
	return nullptr;
}

void ForEachObjectWithOuter(const UObject* Outer, const TFunction<void(UObject*)>& Operation, bool bIncludeNestedObjects)
{
	TArray<UObject*> Objects;
	GetObjectsWithOuter(Outer, Objects, bIncludeNestedObjects);
	for (UObject* Object : Objects) Operation(Object);
}

void GetObjectsWithOuter(const UObject* Outer, TArray<UObject*>& Results, bool bIncludeNestedObjects,
	EObjectFlags ExclusionFlags, EInternalObjectFlags ExclusionInternalFlags)
{
	const FObjectOuterLists& ByOuter = GetHashTables().ByOuter;
	const int32 Start = Results.Num();
	auto Collect = [&](const UObject* O)
	{
		ByOuter.ForEachInner(O, [&](UObject* Object)
		{
			if (Object->HasAnyFlags(ExclusionFlags)) return;
			if (ExclusionInternalFlags != EInternalObjectFlags::None && Object->HasAnyInternalFlags(ExclusionInternalFlags)) return;
			if (!IsValid(Object) && ExclusionInternalFlags == EInternalObjectFlags::None &&
				Object->HasAnyInternalFlags(EInternalObjectFlags::Unreachable)) return;
			Results.Add(Object);
		});
	};
	Collect(Outer);
	if (bIncludeNestedObjects)
	{
		for (int32 I = Start; I < Results.Num(); ++I) Collect(Results[I]);
	}
}

void GetObjectsOfClass(const UClass* ClassToLookFor, TArray<UObject*>& Results, bool bIncludeDerivedClasses, EObjectFlags ExcludeFlags)
{
	for (int32 I = 0; I < GUObjectArray.GetObjectArrayNum(); ++I)
	{
		FUObjectItem* Item = GUObjectArray.IndexToObject(I);
		if (!Item->Object) continue;
		UObject* Object = static_cast<UObject*>(Item->Object);
		if (!IsValid(Object) || Object->HasAnyFlags(ExcludeFlags)) continue;
		if (bIncludeDerivedClasses ? Object->IsA(ClassToLookFor) : Object->GetClass() == ClassToLookFor) Results.Add(Object);
	}
}

void GetDerivedClasses(const UClass* ClassToLookFor, TArray<UClass*>& Results, bool bRecursive)
{
	for (UClass* C : GetHashTables().AllClasses)
	{
		if (C == ClassToLookFor || !IsValid(C)) continue;
		if (bRecursive ? C->IsChildOf(ClassToLookFor) : C->GetSuperClass() == ClassToLookFor) Results.Add(C);
	}
}

UClass* FindFirstClass(const TCHAR* ClassNameOrPath)
{
	const FString Text(ClassNameOrPath);
	if (Text.StartsWith(TEXT("/"))) return Cast<UClass>(StaticFindObject(UClass::StaticClass(), nullptr, ClassNameOrPath));
	FString Short = Text;
	for (UClass* C : GetHashTables().AllClasses)
	{
		if (IsValid(C) && C->GetName() == Short) return C;
	}
	return nullptr;
}
