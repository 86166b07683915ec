/*
 * Runs the reflection system's types: native classes, structs and enums are registered, their
 * members gathered on demand, and lookups answered by name, value or ancestry. Registration builds
 * an object, publishes its pointer, roots it and moves it into a script package. Members come
 * later, from describers that run when a struct is first linked. One shared generation counter
 * rises with each added member, so a linked struct rebuilds its flattened property lists on next
 * use. Function, interface and script override lookups climb from the derived class towards its
 * base.
 */
#include "ObjectSystem.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#include "UObject/ReflectionBuilder.h"

#include <atomic>
#include <cstring>
#include <unordered_map>

using namespace UE::CoreUObject::Private;

namespace
{
// Bumped whenever a struct gains members, so that every struct relinks once on next use.
std::atomic<uint32> GLinkGeneration{1};

// Drops the C++ prefix by its first letter alone, so UObject becomes Object; a lone letter is
// kept. Names are expected to carry their prefix, since one without it that starts with U, A or F
// loses a real letter.
FName ShortTypeName(const TCHAR* CppName)
{
	const TCHAR First = CppName[0];
	if ((First == TEXT('U') || First == TEXT('A') || First == TEXT('F')) && CppName[1] != 0) return FName(CppName + 1);
	return FName(CppName);
}

// The object system's own objects are made before NewObject can work (the class of a class is
// a class); this makes one with the given class, patched afterwards where needed.
template <typename T>
T* ConstructBootstrapObject(FName Name, UClass* Class)
{
	void* Memory = UE::CoreUObject::Private::AllocateObjectMemory(sizeof(T), 16);
	std::memset(Memory, 0, sizeof(T));
	FObjectInitializer Init;
	Init.Class = Class;
	Init.Name = Name;
	Init.Flags = (EObjectFlags)(RF_Public | RF_Standalone | RF_MarkAsNative);
	// T() takes no arguments, so class, name and flags are offered through the current initializer
	// slot, which this scope fills until the function returns.
	UE::CoreUObject::Private::FObjectInitializerScope Scope(Init);
	T* Object = ::new (Memory) T();
	return Object;
}

// Gives the object its final outer, such as /Script/CoreUObject for the module CoreUObject. It is
// unhashed before the change and hashed again after it, so the tables never hold an entry whose
// outer changed underneath it.
void MoveIntoPackage(UObject* Object, const TCHAR* Module)
{
	UPackage* Package = CreatePackage(*(FString(TEXT("/Script/")) + Module));
	Package->AddToRoot();
	UnhashObject(Object);
	FObjectSystemAccess::SetOuter(Object, Package);
	HashObject(Object);
}
}

// UStruct ----------------------------------------------------------------------------------------

UStruct::UStruct() = default;

// A struct owns just the properties it declared. PropertyLink and RefLink also hold the parent's
// pointers, so deleting through them would free those twice.
UStruct::~UStruct()
{
	for (FProperty* P : ChildProperties) delete P;
}

// A struct counts as a child of itself; a null base gives false.
bool UStruct::IsChildOf(const UStruct* SomeBase) const
{
	if (SomeBase == nullptr) return false;
	for (const UStruct* S = this; S; S = S->GetSuperStruct())
	{
		if (S == SomeBase) return true;
	}
	return false;
}

// Queues the describer without running it; Link does that when members are first needed. The bump
// makes a struct that is already linked, and those derived from it, pick up the new members.
void UStruct::AddDescriber(FDescriber Describer)
{
	PendingDescribers.push_back(Describer);
	++GLinkGeneration;
}

// Takes ownership of the property: the destructor deletes it.
void UStruct::AddCppProperty(FProperty* Property)
{
	Property->SetOwner(this);
	ChildProperties.Add(Property);
	++GLinkGeneration;
}

// Functions are not flattened into derived structs, and the destructor leaves them alone.
void UStruct::AddFunction(UFunction* Function)
{
	Functions.Add(Function);
	++GLinkGeneration;
}

// Relinks when the recorded generation is behind: if a new member raises the counter from 5 to 6,
// a struct linked at 5 rebuilds once on next use. While Link is running it returns at once, so a
// describer that asks for members sees the state so far instead of recursing.
void UStruct::EnsureLinked() const
{
	if (bLinking || (bLinked && LinkedGeneration == GLinkGeneration.load(std::memory_order_relaxed))) return;
	const_cast<UStruct*>(this)->Link();
}

void UStruct::Link()
{
	bLinking = true;
	// The parent has to be current first, because its flattened lists are copied below.
	if (SuperStruct) SuperStruct->EnsureLinked();
	// Describers may register further members (never themselves): run until none are pending.
	while (!PendingDescribers.empty())
	{
		// The batch is swapped out before it runs: a describer may push to PendingDescribers,
		// which would invalidate this loop's iterators. The outer loop then takes up whatever was
		// pushed.
		std::vector<FDescriber> Pending;
		Pending.swap(PendingDescribers);
		for (FDescriber D : Pending)
		{
			FMemberBuilder Builder(this);
			D(Builder);
		}
	}
	// Both lists are rebuilt from nothing; appending on a relink would enter the parent's
	// properties twice.
	PropertyLink.Reset();
	RefLink.Reset();
	if (SuperStruct)
	{
		PropertyLink.Append(SuperStruct->PropertyLink);
		RefLink.Append(SuperStruct->RefLink);
	}
	for (FProperty* P : ChildProperties)
	{
		PropertyLink.Add(P);
		if (P->ContainsObjectReference()) RefLink.Add(P);
	}
	PropertiesByName.Empty();
	// Inherited properties come first in the list, so if a child reuses a name its own property
	// replaces the parent's in the map.
	for (FProperty* P : PropertyLink) PropertiesByName.Add(P->GetFName(), P);
	// Read after the describers, whose additions raise the counter themselves. A value taken at
	// the start would look stale at once and cause a needless relink.
	LinkedGeneration = GLinkGeneration.load(std::memory_order_relaxed);
	bLinked = true;
	bLinking = false;
}

const TArray<FProperty*>& UStruct::GetPropertyLink() const
{
	EnsureLinked();
	return PropertyLink;
}

const TArray<FProperty*>& UStruct::GetRefLink() const
{
	EnsureLinked();
	return RefLink;
}

FProperty* UStruct::FindPropertyByName(FName InName) const
{
	EnsureLinked();
	FProperty* const* Found = PropertiesByName.Find(InName);
	return Found ? *Found : nullptr;
}

// Initializes raw memory property by property, inherited ones first. Elements lie PropertiesSize
// bytes apart, so with a size of 24 the third begins at byte 48. Bytes that belong to no property
// are not touched.
void UStruct::InitializeStruct(void* Dest, int32 ArrayDim) const
{
	for (int32 I = 0; I < ArrayDim; ++I)
	{
		uint8* Element = static_cast<uint8*>(Dest) + I * PropertiesSize;
		for (FProperty* P : GetPropertyLink()) P->InitializeValue_InContainer(Element);
	}
}

void UStruct::DestroyStruct(void* Dest, int32 ArrayDim) const
{
	for (int32 I = 0; I < ArrayDim; ++I)
	{
		uint8* Element = static_cast<uint8*>(Dest) + I * PropertiesSize;
		for (FProperty* P : GetPropertyLink()) P->DestroyValue_InContainer(Element);
	}
}

// UScriptStruct ----------------------------------------------------------------------------------

void UScriptStruct::InitializeStruct(void* Dest, int32 ArrayDim) const
{
	// Runs the C++ type's own constructor instead of walking the properties, so members unknown to
	// reflection are set up too. The stride is the C++ size.
	for (int32 I = 0; I < ArrayDim; ++I) CppStructOps.Construct(static_cast<uint8*>(Dest) + I * CppStructOps.Size);
}

void UScriptStruct::DestroyStruct(void* Dest, int32 ArrayDim) const
{
	for (int32 I = 0; I < ArrayDim; ++I) CppStructOps.Destruct(static_cast<uint8*>(Dest) + I * CppStructOps.Size);
}

void UScriptStruct::CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim) const
{
	for (int32 I = 0; I < ArrayDim; ++I)
		CppStructOps.Copy(static_cast<uint8*>(Dest) + I * CppStructOps.Size, static_cast<const uint8*>(Src) + I * CppStructOps.Size);
}

// The type's own comparison decides if it has one, and PortFlags then plays no part. Otherwise the
// properties are compared up to the first difference, so a struct without properties compares
// equal and unreflected members are not looked at.
bool UScriptStruct::CompareScriptStruct(const void* A, const void* B, uint32 PortFlags) const
{
	if (CppStructOps.Identical) return CppStructOps.Identical(A, B);
	for (FProperty* P : GetPropertyLink())
	{
		if (!P->Identical_InContainer(A, B, 0, PortFlags)) return false;
	}
	return true;
}

// Dest must already hold constructed values, since they are destroyed before new ones are built in
// place.
void UScriptStruct::ClearScriptStruct(void* Dest, int32 ArrayDim) const
{
	DestroyStruct(Dest, ArrayDim);
	InitializeStruct(Dest, ArrayDim);
}

// UFunction --------------------------------------------------------------------------------------

UClass* UFunction::GetOuterUClass() const
{
	return Cast<UClass>(GetOuter());
}

const FString& UFunction::GetMetaData(FName Key) const
{
	// Static, so the reference returned for a missing key stays valid after the call.
	static const FString None;
	const FString* Found = MetaData.Find(Key);
	return Found ? *Found : None;
}

// Null means the function returns nothing.
FProperty* UFunction::GetReturnProperty() const
{
	for (FProperty* P : GetPropertyLink())
	{
		if (P->HasAnyPropertyFlags(CPF_ReturnParm)) return P;
	}
	return nullptr;
}

void UFunction::Invoke(UObject* Object, void* Parms)
{
	// The script body is tried first, so it takes the place of a native function when both are
	// set.
	if (ScriptCallable)
	{
		ScriptCallable(Object, this, Parms);
		return;
	}
	if (NativeFunc)
	{
		NativeFunc(Object, Parms);
		return;
	}
	// An override without a body and without a native function: the event does nothing.
}

void UFunction::Link()
{
	UStruct::Link();
	if (UFunction* Super = GetSuperFunction())
	{
		// A script override keeps its parent's signature and layout.
		if (ParmsSize == 0) ParmsSize = Super->ParmsSize;
		if (NumParms == 0) NumParms = Super->NumParms;
		// The marker for an unset offset is 0xffff rather than 0, because a return value with no
		// parameters before it can lie at offset 0.
		if (ReturnValueOffset == 0xffff) ReturnValueOffset = Super->ReturnValueOffset;
		// Unlike the fields above, size and alignment are taken from the parent even if they were
		// already set.
		SetPropertiesSize(Super->GetPropertiesSize(), Super->GetMinAlignment());
	}
}

// UClass -----------------------------------------------------------------------------------------

UClass* UClass::GetNativeClass() const
{
	// Starts at the class itself, so a native class returns itself and a script class its nearest
	// native ancestor.
	for (const UClass* C = this; C; C = C->GetSuperClass())
	{
		if (C->IsNative()) return const_cast<UClass*>(C);
	}
	return nullptr;
}

FName UClass::GetDefaultObjectName() const
{
	return FName(*(FString(TEXT("Default__")) + GetName()));
}

// Makes the default object on first demand and caches it. A script class is built through its
// nearest native ancestor, and without a native constructor the result is null. Callers that pass
// false get whatever exists already, which may be null.
UObject* UClass::GetDefaultObject(bool bCreateIfNeeded) const
{
	if (ClassDefaultObject || !bCreateIfNeeded) return ClassDefaultObject;
	UClass* NativeClass = GetNativeClass();
	if (!NativeClass || !NativeClass->ClassConstructor) return nullptr;
	// The parent's default object first, as the engine does: a child's defaults build on it.
	if (UClass* Super = GetSuperClass()) Super->GetDefaultObject();
	// Building the parent's default object can run code that asks for this one, so it may exist by
	// now; a second must not replace it.
	if (ClassDefaultObject) return ClassDefaultObject;
	UClass* Self = const_cast<UClass*>(this);
	UObject* CDO = ConstructObjectInternal(Self, GetOuter(), GetDefaultObjectName(),
		(EObjectFlags)(RF_Public | RF_ClassDefaultObject | RF_ArchetypeObject), nullptr, true);
	if (!CDO) return nullptr;
	// Cached before config loading and PostInitProperties, so a call back into this method from
	// there finds this object instead of building another.
	ClassDefaultObject = CDO;
	CDO->AddToRoot();
	// A script class's own defaults on top of what its native constructor set.
	if (!IsNative())
	{
		// A parent exists here: a script class without a native ancestor has already returned
		// null.
		if (UObject* SuperCDO = GetSuperClass()->GetDefaultObject())
		{
			// Starts at the parent, because the values are read from the parent's default object.
			// The walk ends at the first native class, whose constructor has set its own members.
			for (UClass* C = GetSuperClass(); C && !C->IsNative(); C = C->GetSuperClass())
			{
				for (FProperty* P : C->ScriptDefaultProperties) UE::CoreUObject::Private::CopyScriptDefault(C, P, CDO, SuperCDO);
			}
		}
	}
	// Config comes after the inherited script defaults so that a configured value wins, and
	// PostInitProperties then sees the final values.
	if (IsConfigClass()) CDO->LoadConfig();
	CDO->PostInitProperties();
	return CDO;
}

// Searches the functions of this class, then those of each parent, so an override is found before
// what it overrides. Interfaces are asked only after the whole chain has failed, and not at all
// when bIncludeSuper is false.
UFunction* UClass::FindFunctionByName(FName InName, bool bIncludeSuper) const
{
	EnsureLinked();
	for (const UClass* C = this; C; C = bIncludeSuper ? C->GetSuperClass() : nullptr)
	{
		// Functions arrive through describers, so an ancestor's list may be empty until it is
		// linked.
		C->EnsureLinked();
		for (UFunction* F : C->Functions)
		{
			if (F->GetFName() == InName) return F;
		}
		if (!bIncludeSuper) break;
	}
	if (bIncludeSuper)
	{
		for (const UClass* C = this; C; C = C->GetSuperClass())
		{
			for (const FImplementedInterface& I : C->Interfaces)
			{
				if (UFunction* F = I.Class ? I.Class->FindFunctionByName(InName) : nullptr) return F;
			}
		}
	}
	return nullptr;
}

// Also true for a parent of an implemented interface, and for interfaces listed by an ancestor
// class.
bool UClass::ImplementsInterface(const UClass* SomeInterface) const
{
	if (!SomeInterface) return false;
	for (const UClass* C = this; C; C = C->GetSuperClass())
	{
		for (const FImplementedInterface& I : C->Interfaces)
		{
			if (I.Class && I.Class->IsChildOf(SomeInterface)) return true;
		}
	}
	return false;
}

void UClass::Link()
{
	UStruct::Link();
	if (!IsNative() && GetSuperClass())
	{
		// A script class's storage follows its parent's; offsets were given as properties were added.
		int32 Size = GetSuperClass()->GetPropertiesSize();
		int32 Align = GetSuperClass()->GetMinAlignment();
		for (FProperty* P : ChildProperties)
		{
			// Takes the furthest end, not a sum, because offsets may include padding. With a
			// parent of 40 bytes, a 4-byte property at 44 gives 48. Native classes skip this and
			// keep the C++ size given at registration.
			Size = std::max(Size, P->GetOffset_ForInternal() + P->GetSize());
			Align = std::max(Align, P->GetMinAlignment());
		}
		SetPropertiesSize(Size, Align);
	}
}

// Clears only the lists of script defaults; properties and functions stay in place.
void UClass::PurgeClass(bool bRecompilingOnLoad)
{
	(void)bRecompilingOnLoad;
	ScriptDefaultProperties.Empty();
	ScriptDefaultMembers.Empty();
}

// UEnum ------------------------------------------------------------------------------------------

void UEnum::SetEnums(TArray<TPair<FName, int64>> InNames, ECppForm InForm)
{
	Names = std::move(InNames);
	CppForm = InForm;
	// DisplayNames runs parallel to Names by index; an empty string means no display name was
	// given.
	DisplayNames.SetNum(Names.Num());
}

FName UEnum::GetNameByIndex(int32 Index) const
{
	return Names.IsValidIndex(Index) ? Names[Index].Key : FName();
}

// An index out of range gives -1, which an enumerator may also have as its value; check the index
// where that matters.
int64 UEnum::GetValueByIndex(int32 Index) const
{
	return Names.IsValidIndex(Index) ? Names[Index].Value : static_cast<int64>(INDEX_NONE);
}

// When several names share a value, the first one declared is returned.
int32 UEnum::GetIndexByValue(int64 Value) const
{
	for (int32 I = 0; I < Names.Num(); ++I)
	{
		if (Names[I].Value == Value) return I;
	}
	return INDEX_NONE;
}

// An unknown value becomes index -1, which GetNameByIndex turns into the empty name.
FName UEnum::GetNameByValue(int64 Value) const
{
	return GetNameByIndex(GetIndexByValue(Value));
}

FString UEnum::GetNameStringByIndex(int32 Index) const
{
	if (!Names.IsValidIndex(Index)) return FString();
	const FString Full = Names[Index].Key.ToString();
	// Cuts the type prefix, so EColor::Red gives Red; a name without colons is returned whole.
	const int32 Colons = Full.Find(TEXT("::"));
	return Colons == INDEX_NONE ? Full : Full.Mid(Colons + 2);
}

FString UEnum::GetNameStringByValue(int64 Value) const
{
	return GetNameStringByIndex(GetIndexByValue(Value));
}

// Both sides are reduced to their short form and compared without case, so red and EColor::Red
// find the same entry. The type prefix is dropped unchecked: EOther::Red matches as well.
int32 UEnum::GetIndexByNameString(const FString& InName) const
{
	FString Short = InName;
	const int32 Colons = Short.Find(TEXT("::"));
	if (Colons != INDEX_NONE) Short = Short.Mid(Colons + 2);
	for (int32 I = 0; I < Names.Num(); ++I)
	{
		if (GetNameStringByIndex(I).Equals(Short, ESearchCase::IgnoreCase)) return I;
	}
	return INDEX_NONE;
}

int32 UEnum::GetIndexByName(FName InName) const
{
	return GetIndexByNameString(InName.ToString());
}

int64 UEnum::GetValueByNameString(const FString& InName) const
{
	const int32 Index = GetIndexByNameString(InName);
	return Index == INDEX_NONE ? static_cast<int64>(INDEX_NONE) : Names[Index].Value;
}

int64 UEnum::GetValueByName(FName InName) const
{
	return GetValueByNameString(InName.ToString());
}

int64 UEnum::GetMaxEnumValue() const
{
	// Starting at 0 means an empty or wholly negative enum reports 0. An added _MAX entry counts
	// too, so values 0 to 2 report 3.
	int64 Max = 0;
	for (const auto& Entry : Names) Max = std::max(Max, Entry.Value);
	return Max;
}

// Falls back to the short name when no display name is set; an unknown value gives an empty
// string.
FString UEnum::GetDisplayNameStringByValue(int64 Value) const
{
	const int32 Index = GetIndexByValue(Value);
	if (Index == INDEX_NONE) return FString();
	return DisplayNames.IsValidIndex(Index) && !DisplayNames[Index].IsEmpty() ? DisplayNames[Index] : GetNameStringByIndex(Index);
}

void UEnum::SetDisplayName(int32 Index, const FString& DisplayName)
{
	if (DisplayNames.Num() < Names.Num()) DisplayNames.SetNum(Names.Num());
	if (DisplayNames.IsValidIndex(Index)) DisplayNames[Index] = DisplayName;
}

// Registration -----------------------------------------------------------------------------------

namespace UE::CoreUObject::Private
{
// Initializers form a stack through Previous, so one object may be constructed while another still
// is. Scopes must end in reverse order, and Init has to outlive its scope.
FObjectInitializerScope::FObjectInitializerScope(FObjectInitializer& Init)
{
	Init.Previous = GetCurrentInitializerSlot();
	GetCurrentInitializerSlot() = &Init;
	Slot = &Init;
}

FObjectInitializerScope::~FObjectInitializerScope()
{
	GetCurrentInitializerSlot() = Slot->Previous;
}

void RegisterNativeClassImpl(UClass*& Out, const TCHAR* CppName, const TCHAR* Module, UClass* (*SuperGetter)(),
	int32 Size, int32 Alignment, UClass::FClassConstructor Constructor, UClass::FAddReferencedObjects AddReferencedObjects,
	const FClassParams& Params)
{
	if (Out) return;
	UClass* Class = ConstructBootstrapObject<UClass>(ShortTypeName(CppName), nullptr);
	// Published before any other class is asked for. While UClass itself is being registered, the
	// StaticClass call below has to find this pointer set, or it would start the registration
	// again.
	Out = Class;
	FObjectSystemAccess::SetClass(Class, UClass::StaticClass());
	Class->ClassConstructor = Constructor;
	Class->ClassAddReferencedObjects = AddReferencedObjects;
	Class->ClassFlags = CLASS_Native | CLASS_Constructed | Params.Flags;
	Class->SetPropertiesSize(Size, Alignment);
	UClass* Super = SuperGetter ? SuperGetter() : nullptr;
	if (Super)
	{
		Class->SetSuperStruct(Super);
		// Configuration is inherited with its file, as are the instancing defaults.
		Class->ClassFlags = Class->ClassFlags | (Super->ClassFlags & (CLASS_Config | CLASS_DefaultConfig | CLASS_GlobalUserConfig |
			CLASS_ProjectUserConfig | CLASS_DefaultToInstanced | CLASS_EditInlineNew));
		Class->ClassConfigName = Super->ClassConfigName;
	}
	// Comes after the inherited settings, so a class that names its own config file overrides its
	// parent's.
	if (Params.ConfigName)
	{
		Class->ClassConfigName = FName(Params.ConfigName);
		Class->ClassFlags = Class->ClassFlags | CLASS_Config;
	}
	Class->AddToRoot();
	GetHashTables().AllClasses.push_back(Class);
	MoveIntoPackage(Class, Module);
}

// Does nothing if the struct is already registered. The extra describer is only queued here, and
// its members appear at the first link.
void RegisterNativeStructImpl(UScriptStruct*& Out, const TCHAR* CppName, const TCHAR* Module, UScriptStruct* Super,
	const FCppStructOps& Ops, UStruct::FDescriber ExtraDescriber)
{
	if (Out) return;
	UScriptStruct* Struct = ConstructBootstrapObject<UScriptStruct>(ShortTypeName(CppName), UScriptStruct::StaticClass());
	Out = Struct;
	Struct->SetCppStructOps(Ops);
	if (Super) Struct->SetSuperStruct(Super);
	if (ExtraDescriber) Struct->AddDescriber(ExtraDescriber);
	Struct->AddToRoot();
	MoveIntoPackage(Struct, Module);
}

// Pairs names parsed from the declaration's text with Values by position. For EColor, the text Red
// UMETA(DisplayName="Deep red"), Blue with values 0 and 1 yields EColor::Red shown as Deep red,
// EColor::Blue, and an added EColor::EColor_MAX of 2.
void RegisterNativeEnum(UEnum*& Out, const TCHAR* CppName, const TCHAR* Module, const char* EntriesText,
	const int64* Values, int32 NumValues, int32 UnderlyingSize, bool bUnderlyingSigned)
{
	if (Out) return;
	UEnum* Enum = ConstructBootstrapObject<UEnum>(FName(CppName), UEnum::StaticClass());
	Out = Enum;
	// Split the entries' text at the commas outside parentheses and quotes.
	TArray<FString> Entries;
	{
		std::string Current;
		int32 Depth = 0;
		bool bQuote = false;
		for (const char* P = EntriesText; *P; ++P)
		{
			const char C = *P;
			// A quote after a backslash does not open or close a string. The first character is
			// tested separately so that P[-1] never reads before the text.
			if (C == '"' && (P == EntriesText || P[-1] != '\\')) bQuote = !bQuote;
			if (!bQuote && C == '(') ++Depth;
			if (!bQuote && C == ')') --Depth;
			if (!bQuote && Depth == 0 && C == ',')
			{
				Entries.Add(FString(Current));
				Current.clear();
				continue;
			}
			Current.push_back(C);
		}
		// After a trailing comma only blanks remain, and they must not become an entry.
		if (!FString(Current).TrimStartAndEnd().IsEmpty()) Entries.Add(FString(Current));
	}
	TArray<TPair<FName, int64>> Names;
	TArray<FString> DisplayNames;
	const FString Prefix = FString(CppName) + TEXT("::");
	for (int32 I = 0; I < Entries.Num() && I < NumValues; ++I)
	{
		FString Entry = Entries[I].TrimStartAndEnd();
		FString Display;
		const int32 Meta = Entry.Find(TEXT("UMETA"));
		if (Meta != INDEX_NONE)
		{
			const FString MetaText = Entry.Mid(Meta);
			const int32 Key = MetaText.Find(TEXT("DisplayName"));
			if (Key != INDEX_NONE)
			{
				// The display name is whatever stands between the first two quotes after the key;
				// if either is missing it stays empty.
				const int32 Open = MetaText.Find(TEXT("\""), ESearchCase::CaseSensitive, ESearchDir::FromStart, Key);
				const int32 Close = Open == INDEX_NONE ? INDEX_NONE : MetaText.Find(TEXT("\""), ESearchCase::CaseSensitive, ESearchDir::FromStart, Open + 1);
				if (Close != INDEX_NONE) Display = MetaText.Mid(Open + 1, Close - Open - 1);
			}
			Entry = Entry.Left(Meta);
		}
		// The name ends at the first character that cannot belong to an identifier, so Red = 1 <<
		// 2 leaves Red. The number itself comes from Values.
		int32 End = 0;
		while (End < Entry.Len() && (FChar::IsAlnum(Entry[End]) || Entry[End] == TEXT('_'))) ++End;
		Names.Add(TPair<FName, int64>(FName(*(Prefix + Entry.Left(End))), Values[I]));
		DisplayNames.Add(Display);
	}
	// Begins with a real value instead of 0, so -5 and -3 give a _MAX of -2. With no values it
	// begins at -1, and _MAX becomes 0.
	int64 Max = NumValues > 0 ? Values[0] : -1;
	for (int32 I = 0; I < NumValues; ++I) Max = std::max(Max, Values[I]);
	const FString MaxName = Prefix + CppName + TEXT("_MAX");
	bool bHasMax = false;
	for (const auto& N : Names) bHasMax |= N.Key.ToString().EndsWith(TEXT("_MAX"));
	if (!bHasMax)
	{
		Names.Add(TPair<FName, int64>(FName(*MaxName), Max + 1));
		DisplayNames.Add(FString());
	}
	Enum->SetEnums(std::move(Names));
	// Has to follow SetEnums, because SetDisplayName ignores an index that has no entry yet.
	for (int32 I = 0; I < DisplayNames.Num(); ++I)
	{
		if (!DisplayNames[I].IsEmpty()) Enum->SetDisplayName(I, DisplayNames[I]);
	}
	Enum->SetUnderlying(UnderlyingSize, bUnderlyingSigned);
	Enum->AddToRoot();
	MoveIntoPackage(Enum, Module);
}

FInterfaceAutoRegister::FInterfaceAutoRegister(UClass* (*Class)(), UClass* (*Interface)(), void* (*CastToInterface)(UObject*))
{
	UClass* C = Class();
	FImplementedInterface Entry;
	Entry.Class = Interface();
	Entry.CastToInterface = CastToInterface;
	// Interface lookups read this list directly, without a link step, so the generation is not
	// raised.
	C->Interfaces.Add(Entry);
}

void ReportEventWithoutObject(FName EventName)
{
	UE_LOG(LogUObject, Warning, TEXT("Interface event %s called without an object"), *EventName.ToString());
}

// Stops at the first native class, so only script classes are searched and the most derived
// override wins. Object must not be null.
UFunction* FindScriptOverride(const UObject* Object, FName EventName)
{
	for (UClass* C = Object->GetClass(); C && !C->IsNative(); C = C->GetSuperClass())
	{
		for (UFunction* F : C->GetOwnFunctions())
		{
			if (F->GetFName() == EventName && F->IsScriptFunction()) return F;
		}
	}
	return nullptr;
}

// Members ----------------------------------------------------------------------------------------

void FMemberBuilder::Add(FProperty* Property)
{
	Owner->AddCppProperty(Property);
}

// Opens a function whose parameters are then added one at a time; EndFunction must come last, as
// it counts them. The function is rehashed because its outer becomes the struct that owns it.
UFunction* FMemberBuilder::BeginFunction(const TCHAR* Name, EFunctionFlags Flags)
{
	UFunction* Function = ConstructBootstrapObject<UFunction>(FName(Name), UFunction::StaticClass());
	Function->FunctionFlags = Flags;
	Function->AddToRoot();
	UnhashObject(Function);
	FObjectSystemAccess::SetOuter(Function, Owner);
	HashObject(Function);
	return Function;
}

void FMemberBuilder::EndFunction(UFunction* Function, int32 Size, int32 Alignment, UFunction::FNativeThunk Thunk)
{
	// Size and return offset are stored in 16 bits and the parameter count in 8, which limits how
	// large a signature can be.
	Function->ParmsSize = static_cast<uint16>(Size);
	Function->SetPropertiesSize(Size, Alignment);
	int32 NumParms = 0;
	for (FProperty* P : Function->GetOwnProperties())
	{
		// The return value is counted among the parameters. A property marked as both return and
		// out is treated as the return value, so by itself it does not set FUNC_HasOutParms.
		++NumParms;
		if (P->HasAnyPropertyFlags(CPF_ReturnParm)) Function->ReturnValueOffset = static_cast<uint16>(P->GetOffset_ForInternal());
		else if (P->HasAnyPropertyFlags(CPF_OutParm)) Function->FunctionFlags = Function->FunctionFlags | FUNC_HasOutParms;
	}
	Function->NumParms = static_cast<uint8>(NumParms);
	Function->SetNativeFunc(Thunk);
	Owner->AddFunction(Function);
}

void FMemberBuilder::AddParamProperty(UFunction* Function, FProperty* Property)
{
	Function->AddCppProperty(Property);
}

namespace
{
// "Name=Text" splits at its first '='; a name without one has no default.
bool SplitParamDefault(const FString& Written, FString& OutName, FString& OutDefault)
{
	// Count = 3 gives Count and 3, and later equals signs stay in the default. Name= counts as
	// having a default, an empty one. Without an equals sign OutDefault is left untouched.
	int32 Equals = INDEX_NONE;
	if (!Written.FindChar(TEXT('='), Equals))
	{
		OutName = Written;
		return false;
	}
	OutName = Written.Left(Equals).TrimStartAndEnd();
	OutDefault = Written.Mid(Equals + 1).TrimStartAndEnd();
	return true;
}
}

FName FMemberBuilder::ParamName(const TArray<FString>& Names, int32 Index)
{
	if (Names.IsValidIndex(Index))
	{
		FString Name, Default;
		SplitParamDefault(Names[Index], Name, Default);
		return FName(*Name);
	}
	// A parameter without a written name gets one from its position, such as Param2.
	return FName(*FString::Printf(TEXT("Param%d"), Index));
}

void FMemberBuilder::NoteParamDefaults(UFunction* Function, const TArray<FString>& Names)
{
	int32 Index = 0;
	for (FProperty* Param : Function->GetOwnProperties())
	{
		// The return value has no entry in Names, so it is passed over without advancing Index;
		// otherwise later names would shift by one.
		if (Param->HasAnyPropertyFlags(CPF_ReturnParm)) continue;
		FString Name, Default;
		if (Names.IsValidIndex(Index) && SplitParamDefault(Names[Index], Name, Default))
		{
			// Read into a scratch value: a default that is not a value of the type is a typing
			// slip in a declaration, found at the first use of the class instead of by a caller.
			TArray<uint8> Scratch;
			// The 16 spare bytes let the address be rounded up to a multiple of 16, a move of at
			// most 15, with GetSize bytes still left behind it.
			Scratch.SetNumZeroed(Param->GetSize() + 16);
			void* Value = reinterpret_cast<void*>((reinterpret_cast<UPTRINT>(Scratch.GetData()) + 15) & ~static_cast<UPTRINT>(15));
			Param->InitializeValue(Value);
			const TCHAR* Rest = Param->ImportText_Direct(*Default, Value, nullptr, PPF_None);
			while (Rest && FChar::IsWhitespace(*Rest)) ++Rest;
			// The whole text has to be used up apart from trailing blanks, so a valid value
			// followed by anything else is rejected.
			const bool bReads = Rest && *Rest == TEXT('\0');
			// Scratch is just bytes to the array, so whatever the value holds must be released by
			// the property itself.
			Param->DestroyValue(Value);
			checkf(bReads, TCHAR_TO_UTF8(*FString::Printf(TEXT("the default \"%s\" of %s's parameter %s is not a value of its type"),
				*Default, *Function->GetName(), *Name)));
			// Stored under a key such as CPP_Default_Count, where GetMetaData can find it.
			Function->SetMetaData(FName(*(FString(TEXT("CPP_Default_")) + Name)), Default);
		}
		++Index;
	}
}
}

// The object system's own classes ------------------------------------------------------------------

#define IMPLEMENT_INTRINSIC_CLASS(TClass, TSuperClass, Flags) \
	UClass* TClass::StaticClass() \
	{ \
		static UClass* Registered = nullptr; \
		if (!Registered) \
		{ \
			RegisterNativeClass<TClass>(Registered, TEXT(#TClass), TEXT("CoreUObject"), \
				[](FClassParams& Params) { Params.Apply(Flags); }); \
		} \
		return Registered; \
	} \
	UStruct* TClass::StaticReflectionOwner() { return TClass::StaticClass(); } \
	static const FTypeAutoRegister GAutoRegister_##TClass{&TClass::StaticReflectionOwner};

// These lines need not follow the order of inheritance, because a class is registered the first
// time its StaticClass is called. Each one also defines a static object that passes the class on
// for automatic registration.
IMPLEMENT_INTRINSIC_CLASS(UObject, UObject, CLASS_None)
IMPLEMENT_INTRINSIC_CLASS(UField, UObject, CLASS_Abstract)
IMPLEMENT_INTRINSIC_CLASS(UStruct, UField, CLASS_None)
IMPLEMENT_INTRINSIC_CLASS(UScriptStruct, UStruct, CLASS_None)
IMPLEMENT_INTRINSIC_CLASS(UFunction, UStruct, CLASS_None)
IMPLEMENT_INTRINSIC_CLASS(UClass, UStruct, CLASS_None)
IMPLEMENT_INTRINSIC_CLASS(UBlueprintGeneratedClass, UClass, CLASS_None)
IMPLEMENT_INTRINSIC_CLASS(UEnum, UField, CLASS_None)
IMPLEMENT_INTRINSIC_CLASS(UInterface, UObject, CLASS_Interface | CLASS_Abstract)
IMPLEMENT_INTRINSIC_CLASS(UPackage, UObject, CLASS_None)

#undef IMPLEMENT_INTRINSIC_CLASS
