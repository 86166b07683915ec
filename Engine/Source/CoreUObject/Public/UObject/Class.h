#pragma once
// The reflected types: structs (fields in declaration order, inherited first), classes,
// functions (a struct of parameters) and enumerations.
#include "UObject/ObjectCore.h"
#include "Serialization/CustomVersion.h"
#include "Templates/Tuple.h"

#include <functional>
#include <utility>
#include <vector>

class FProperty;
struct FFrame;
namespace UE::CoreUObject::Private { class FMemberBuilder; struct FClassParams; }

// For the object system's own types, whose StaticClass lives in a source file.
#define DECLARE_INTRINSIC_CLASS(TClass, TSuperClass) \
public: \
	using ThisClass = TClass; \
	using Super = TSuperClass; \
	static UClass* StaticClass(); \
	static UStruct* StaticReflectionOwner();

class UField : public UObject
{
	DECLARE_INTRINSIC_CLASS(UField, UObject)
};

class UStruct : public UField
{
	DECLARE_INTRINSIC_CLASS(UStruct, UField)
public:
	using FDescriber = void (*)(UE::CoreUObject::Private::FMemberBuilder&);

	UStruct();
	~UStruct() override;

	UStruct* GetSuperStruct() const { return SuperStruct; }
	void SetSuperStruct(UStruct* InSuper) { SuperStruct = InSuper; bLinked = false; }
	bool IsChildOf(const UStruct* SomeBase) const;
	template <typename T>
	bool IsChildOf() const { return IsChildOf(T::StaticClass()); }

	int32 GetPropertiesSize() const { return PropertiesSize; }
	int32 GetMinAlignment() const { return MinAlignment; }
	void SetPropertiesSize(int32 Size, int32 Alignment) { PropertiesSize = Size; MinAlignment = Alignment; }

	// Every property, inherited first, each in declaration order.
	const TArray<FProperty*>& GetPropertyLink() const;
	// Properties declared by this struct itself.
	const TArray<FProperty*>& GetOwnProperties() const { EnsureLinked(); return ChildProperties; }
	// Properties that hold strong object references (directly or inside containers and structs).
	const TArray<FProperty*>& GetRefLink() const;
	// Searches this struct, then its supers.
	FProperty* FindPropertyByName(FName InName) const;
	// Functions declared by this struct itself, in declaration order.
	const TArray<UFunction*>& GetOwnFunctions() const { EnsureLinked(); return Functions; }

	// Adds a property built at run time (script classes). Takes ownership.
	void AddCppProperty(FProperty* Property);
	void AddFunction(UFunction* Function);

	// Registration: member describers run when the struct is first used.
	void AddDescriber(FDescriber Describer);
	void EnsureLinked() const;
	virtual void Link();

	// Values of this struct in raw memory.
	virtual void InitializeStruct(void* Dest, int32 ArrayDim = 1) const;
	virtual void DestroyStruct(void* Dest, int32 ArrayDim = 1) const;

protected:
	UStruct* SuperStruct = nullptr;
	int32 PropertiesSize = 0;
	int32 MinAlignment = 1;
	TArray<FProperty*> ChildProperties;
	TArray<UFunction*> Functions;
	mutable TArray<FProperty*> PropertyLink;
	mutable TArray<FProperty*> RefLink;
	std::vector<FDescriber> PendingDescribers;
	TMap<FName, FProperty*> PropertiesByName;
	uint32 LinkedGeneration = 0;
	mutable bool bLinked = false;
	mutable bool bLinking = false;
	friend class UE::CoreUObject::Private::FMemberBuilder;
};

// How a native struct is constructed, copied, compared and destroyed.
struct FCppStructOps
{
	int32 Size = 0;
	int32 Alignment = 1;
	void (*Construct)(void* Dest) = nullptr;
	void (*Destruct)(void* Dest) = nullptr;
	void (*Copy)(void* Dest, const void* Src) = nullptr;
	// Null when the type has no operator==: the struct then compares field by field.
	bool (*Identical)(const void* A, const void* B) = nullptr;
	// Set when the type writes or reads its own text (ExportTextItem / ImportTextItem) or its
	// own archive form (Serialize); otherwise the struct's fields are used.
	bool (*ExportTextItem)(FString& ValueStr, const void* Value, const void* Default, UObject* Parent, int32 PortFlags) = nullptr;
	bool (*ImportTextItem)(const TCHAR*& Buffer, void* Value, int32 PortFlags, UObject* Parent, FOutputDevice* ErrorText) = nullptr;
	bool (*Serialize)(FArchive& Ar, void* Value) = nullptr;
};

class UScriptStruct : public UStruct
{
	DECLARE_INTRINSIC_CLASS(UScriptStruct, UStruct)
public:
	const FCppStructOps& GetCppStructOps() const { return CppStructOps; }
	void SetCppStructOps(const FCppStructOps& Ops) { CppStructOps = Ops; SetPropertiesSize(Ops.Size, Ops.Alignment); }
	FString GetStructCPPName() const { return TEXT("F") + GetName(); }

	void InitializeStruct(void* Dest, int32 ArrayDim = 1) const override;
	void DestroyStruct(void* Dest, int32 ArrayDim = 1) const override;
	void CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim = 1) const;
	bool CompareScriptStruct(const void* A, const void* B, uint32 PortFlags = 0) const;
	void ClearScriptStruct(void* Dest, int32 ArrayDim = 1) const;
	// The struct's archive form: its own Serialize when it has one, else the tagged property
	// stream (name, kind, size, value for each field; unknown fields are skipped on load).
	void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const;

private:
	FCppStructOps CppStructOps;
};

class UFunction : public UStruct
{
	DECLARE_INTRINSIC_CLASS(UFunction, UStruct)
public:
	// A native function: Object is the object (null for static functions), Parms the block.
	using FNativeThunk = void (*)(UObject* Object, void* Parms);
	// A script override: the callable receives the object, this function and the block.
	using FScriptCallable = std::function<void(UObject* Object, UFunction* Function, void* Parms)>;

	EFunctionFlags FunctionFlags = FUNC_None;
	uint8 NumParms = 0;
	uint16 ParmsSize = 0;
	uint16 ReturnValueOffset = 0xffff;

	bool HasAnyFunctionFlags(EFunctionFlags Flags) const { return (FunctionFlags & Flags) != 0; }
	bool HasAllFunctionFlags(EFunctionFlags Flags) const { return (FunctionFlags & Flags) == Flags; }
	UFunction* GetSuperFunction() const { return static_cast<UFunction*>(GetSuperStruct()); }
	// The class (or interface class) that declares this function.
	UClass* GetOuterUClass() const;
	FProperty* GetReturnProperty() const;
	bool IsScriptFunction() const { return static_cast<bool>(ScriptCallable); }

	// Runs the function on Object with the parameter block.
	void Invoke(UObject* Object, void* Parms);

	void SetNativeFunc(FNativeThunk Thunk) { NativeFunc = Thunk; }
	FNativeThunk GetNativeFunc() const { return NativeFunc; }
	void SetScriptCallable(FScriptCallable Callable) { ScriptCallable = std::move(Callable); }
	void Link() override;

	// The value of a parameter of this function in a block (null when there is none of that name).
	template <typename T>
	T* GetParam(void* Parms, FName ParamName) const;

	// Text notes on the function that callers building a call read: a parameter's default
	// value is kept under "CPP_Default_<Parameter>" as the parameter's own text form.
	const FString* FindMetaData(FName Key) const { return MetaData.Find(Key); }
	bool HasMetaData(FName Key) const { return MetaData.Contains(Key); }
	// The note, or an empty text when there is none.
	const FString& GetMetaData(FName Key) const;
	void SetMetaData(FName Key, FString Value) { MetaData.Add(Key, std::move(Value)); }

private:
	FNativeThunk NativeFunc = nullptr;
	FScriptCallable ScriptCallable;
	TMap<FName, FString> MetaData;
};

struct FImplementedInterface
{
	UClass* Class = nullptr;
	// From the object to the native interface part; null for interfaces implemented in script only.
	void* (*CastToInterface)(UObject* Object) = nullptr;
};

class UClass : public UStruct
{
	DECLARE_INTRINSIC_CLASS(UClass, UStruct)
public:
	using FClassConstructor = void (*)(void* Memory, const FObjectInitializer& Initializer);
	using FAddReferencedObjects = void (*)(UObject* Object, FReferenceCollector& Collector);

	EClassFlags ClassFlags = CLASS_None;
	FName ClassConfigName;
	FClassConstructor ClassConstructor = nullptr;
	FAddReferencedObjects ClassAddReferencedObjects = nullptr;
	TArray<FImplementedInterface> Interfaces;
	// Counter behind the unique-name rule.
	int32 ClassUnique = 0;
	// Script classes: the properties whose defaults the script class itself sets.
	TArray<FProperty*> ScriptDefaultProperties;
	// Script classes: for a struct property whose defaults name some of its members, the paths
	// of those members ({"MaxCount"}, {"Inner", "X"}); a property of ScriptDefaultProperties
	// without an entry here is set whole. New objects get only what the defaults named.
	TMap<FProperty*, TArray<TArray<FName>>> ScriptDefaultMembers;
	// Set on the class object of a script class: the native class it is built on.
	UClass* ClassGeneratedBy = nullptr;

	UClass* GetSuperClass() const { return static_cast<UClass*>(GetSuperStruct()); }
	bool HasAnyClassFlags(EClassFlags Flags) const { return (ClassFlags & Flags) != 0; }
	bool HasAllClassFlags(EClassFlags Flags) const { return (ClassFlags & Flags) == Flags; }
	bool IsNative() const { return HasAnyClassFlags(CLASS_Native); }
	// The nearest native class on the super chain (this one when it is native).
	UClass* GetNativeClass() const;
	UClass* GetAuthoritativeClass() { return this; }

	// The class default object, made (and configured) on first use.
	UObject* GetDefaultObject(bool bCreateIfNeeded = true) const;
	template <typename T>
	T* GetDefaultObject() const { return static_cast<T*>(GetDefaultObject()); }
	FName GetDefaultObjectName() const;
	bool HasDefaultObject() const { return ClassDefaultObject != nullptr; }

	// Searches this class, its supers and (for interface events) its interfaces.
	UFunction* FindFunctionByName(FName InName, bool bIncludeSuper = true) const;
	bool ImplementsInterface(const UClass* SomeInterface) const;
	FName GetConfigName() const { return ClassConfigName; }
	bool IsConfigClass() const { return HasAnyClassFlags(CLASS_Config); }

	void Link() override;

	// Releases what the class caches for making objects: its records of script defaults. Classes
	// live for the whole process here, so nothing calls it in a running game; a class that caches
	// objects of its own releases them in its override, after this one.
	virtual void PurgeClass(bool bRecompilingOnLoad);

protected:
	// The class no longer answers its default object (which is not destroyed by this).
	void ForgetDefaultObject() { ClassDefaultObject = nullptr; }

private:
	mutable UObject* ClassDefaultObject = nullptr;
	friend struct FObjectSystemAccess;
};

class UEnum : public UField
{
	DECLARE_INTRINSIC_CLASS(UEnum, UField)
public:
	enum class ECppForm : uint8 { Regular, Namespaced, EnumClass };

	// Names are stored in full ("EFoo::Bar"); the short forms drop the type.
	void SetEnums(TArray<TPair<FName, int64>> InNames, ECppForm InForm = ECppForm::EnumClass);
	int32 NumEnums() const { return Names.Num(); }
	FName GetNameByIndex(int32 Index) const;
	int64 GetValueByIndex(int32 Index) const;
	FName GetNameByValue(int64 Value) const;
	FString GetNameStringByValue(int64 Value) const;
	FString GetNameStringByIndex(int32 Index) const;
	FString GetAuthoredNameStringByValue(int64 Value) const { return GetNameStringByValue(Value); }
	// Accepts the short and the full name, ignoring case; INDEX_NONE when there is none.
	int64 GetValueByName(FName InName) const;
	int64 GetValueByNameString(const FString& InName) const;
	int32 GetIndexByValue(int64 Value) const;
	int32 GetIndexByName(FName InName) const;
	int32 GetIndexByNameString(const FString& InName) const;
	bool IsValidEnumValue(int64 Value) const { return GetIndexByValue(Value) != INDEX_NONE; }
	bool IsValidEnumName(FName InName) const { return GetIndexByName(InName) != INDEX_NONE; }
	int64 GetMaxEnumValue() const;
	FString GetDisplayNameStringByValue(int64 Value) const;
	void SetDisplayName(int32 Index, const FString& DisplayName);
	FString GenerateEnumPrefix() const { return GetName(); }
	int32 GetUnderlyingSize() const { return UnderlyingSize; }
	bool IsUnderlyingSigned() const { return bUnderlyingSigned; }
	void SetUnderlying(int32 Size, bool bSigned) { UnderlyingSize = Size; bUnderlyingSigned = bSigned; }

private:
	TArray<TPair<FName, int64>> Names;
	TArray<FString> DisplayNames;
	ECppForm CppForm = ECppForm::EnumClass;
	int32 UnderlyingSize = 1;
	bool bUnderlyingSigned = false;
};

// The reflected enumeration of a UENUM type.
template <typename EnumType>
UEnum* StaticEnum() { return UE_StaticEnum(static_cast<EnumType*>(nullptr)); }

class UInterface : public UObject
{
	DECLARE_INTRINSIC_CLASS(UInterface, UObject)
};

// The package of a class or of an asset; its name is the whole long package name.
class UPackage : public UObject
{
	DECLARE_INTRINSIC_CLASS(UPackage, UObject)
public:
	// Where the package was loaded from or is saved to (empty for script and transient ones).
	FString FileName;
	bool bDirty = false;
	void SetDirtyFlag(bool bIsDirty) { bDirty = bIsDirty; }
	bool IsDirty() const { return bDirty; }
	bool MarkPackageDirty() { bDirty = true; return true; }
	// The custom versions the package's file recorded ("CustomVersions": name to number).
	FCustomVersionContainer LinkerCustomVersions;
};

// A class built at run time, by tests and by assets, on a native class: it overrides events
// with callables and may set defaults and add properties. It counts as blueprint-generated.
class UBlueprintGeneratedClass : public UClass
{
	DECLARE_INTRINSIC_CLASS(UBlueprintGeneratedClass, UClass)
};
