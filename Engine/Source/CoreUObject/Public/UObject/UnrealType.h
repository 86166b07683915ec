/*
 * Gives generic code access to values whose C++ type it does not know at compile time. A property
 * combines an offset and an element size with a table of type operations, and its subclasses add
 * text, archive and reference handling for each kind of value. Container properties hold inner
 * properties and pass questions about the element type on to them. Typed accessors such as
 * GetPropertyValue work on raw memory and bypass getters and setters. The iterators at the end
 * walk a struct's property list and a class chain's functions.
 */
#pragma once
// Properties: the reflected description of one field (of a class, a struct or a function's
// parameters). A property knows where its value sits in a container, how to copy, compare,
// export and import it as text, serialise it, and which object references it holds.
// A property declared with accessors is read and written through them by GetValue_InContainer
// and SetValue_InContainer, and so by every reflected write (text import, config, animation).
#include "UObject/ObjectCore.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include "Misc/StructText.h"

#include <functional>
#include <type_traits>

class FArchive;
class FReferenceCollector;

// How a value of one C++ type is made, copied, compared and destroyed in raw memory.
struct FPropertyTypeOps
{
	// The defaults describe no type at all; GetPropertyTypeOps fills in a table for a real one.
	int32 Size = 0;
	int32 Alignment = 1;
	// Expects raw memory of at least Size bytes, aligned to Alignment. Each constructed value
	// needs a matching Destruct, or whatever it owns leaks.
	void (*Construct)(void* Dest) = nullptr;
	void (*Destruct)(void* Dest) = nullptr;
	// Assigns instead of constructing, so Dest must already hold a live value. For a type such as
	// FString, copying into raw memory would make the assignment work on garbage.
	void (*Copy)(void* Dest, const void* Src) = nullptr;
	// Stays null for a type without a usable ==, so test the pointer before calling it.
	bool (*Identical)(const void* A, const void* B) = nullptr;
};

// Whether values can be compared with ==, looking into containers (whose operator== is declared
// whatever their elements are).
template <typename T>
struct TIsEqualityComparable
{
	// Only asks whether the expression a == b is declared, not whether its body compiles. That is
	// why containers need the specialisations below: their operator== is found even when the
	// elements cannot be compared.
	static constexpr bool Value = requires(const T& A, const T& B) { { A == B } -> std::convertible_to<bool>; };
};
// Recurses through nesting: TArray<TArray<int32>> asks TArray<int32>, which asks int32, and the
// answer is true. An array of maps ends at the map's false.
template <typename E>
struct TIsEqualityComparable<TArray<E>> { static constexpr bool Value = TIsEqualityComparable<E>::Value; };
// Maps count as not comparable whatever they hold, so their table has no Identical, and
// FMapProperty overrides the comparison instead. Sets are treated the same way below.
template <typename K, typename V, typename... Rest>
struct TIsEqualityComparable<TMap<K, V, Rest...>> { static constexpr bool Value = false; };
template <typename E, typename... Rest>
struct TIsEqualityComparable<TSet<E, Rest...>> { static constexpr bool Value = false; };

// Builds one table per type on first use. It is a function-local static, so it lives until the
// program ends and a property can keep a plain pointer to it.
template <typename T>
const FPropertyTypeOps& GetPropertyTypeOps()
{
	static const FPropertyTypeOps Ops = []
	{
		FPropertyTypeOps O;
		O.Size = sizeof(T);
		O.Alignment = alignof(T);
		// The parentheses value-initialise, so a number starts at 0, a bool at false and a raw
		// pointer at null, not at whatever the memory held.
		O.Construct = [](void* Dest) { ::new (Dest) T(); };
		O.Destruct = [](void* Dest) { static_cast<T*>(Dest)->~T(); };
		O.Copy = [](void* Dest, const void* Src) { *static_cast<T*>(Dest) = *static_cast<const T*>(Src); };
		// Must be if constexpr: with a plain if, the lambda would still be compiled and a type
		// without == would break the build.
		if constexpr (TIsEqualityComparable<T>::Value)
		{
			O.Identical = [](const void* A, const void* B) { return *static_cast<const T*>(A) == *static_cast<const T*>(B); };
		}
		return O;
	}();
	return Ops;
}

// Base of what a struct can own by name. It cannot be copied, and the virtual destructor lets a
// derived field be deleted through an FField pointer. The owner is null until SetOwner is called.
class FField
{
public:
	FField(FName InName) : NamePrivate(InName) {}
	virtual ~FField() = default;
	FField(const FField&) = delete;
	FField& operator=(const FField&) = delete;

	FName GetFName() const { return NamePrivate; }
	FString GetName() const { return NamePrivate.ToString(); }
	FString GetAuthoredName() const { return GetName(); }
	UStruct* GetOwnerStruct() const { return Owner; }
	UClass* GetOwnerClass() const;
	void SetOwner(UStruct* InOwner) { Owner = InOwner; }

protected:
	FName NamePrivate;
	UStruct* Owner = nullptr;
};

class FProperty : public FField
{
public:
	using FGetter = std::function<void(const void* Container, void* OutValue)>;
	using FSetter = std::function<void(void* Container, const void* InValue)>;

	FProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps);

	// Layout --------------------------------------------------------------------------------------
	int32 ArrayDim = 1;
	// Bytes from one element of a fixed-size array to the next. With ElementSize 4 and ArrayDim 3,
	// GetSize gives 12; a property that is not an array keeps ArrayDim 1.
	int32 ElementSize = 0;
	int32 GetSize() const { return ElementSize * ArrayDim; }
	int32 GetMinAlignment() const { return Ops->Alignment; }
	int32 GetOffset_ForInternal() const { return Offset_Internal; }
	void SetOffset_Internal(int32 InOffset) { Offset_Internal = InOffset; }
	template <typename ValueType = void>
	ValueType* ContainerPtrToValuePtr(void* Container, int32 ArrayIndex = 0) const
	{
		// With offset 16 and ElementSize 4, element 2 lies 16 + 4 * 2 = 24 bytes into the
		// container. ArrayIndex is not checked against ArrayDim, and Container must be the address
		// the offset was measured from.
		return reinterpret_cast<ValueType*>(static_cast<uint8*>(Container) + Offset_Internal + ElementSize * ArrayIndex);
	}
	template <typename ValueType = void>
	const ValueType* ContainerPtrToValuePtr(const void* Container, int32 ArrayIndex = 0) const
	{
		return reinterpret_cast<const ValueType*>(static_cast<const uint8*>(Container) + Offset_Internal + ElementSize * ArrayIndex);
	}

	// Flags --------------------------------------------------------------------------------------
	EPropertyFlags PropertyFlags = CPF_None;
	EPropertyFlags GetPropertyFlags() const { return PropertyFlags; }
	// Adds to the flags already set and never removes one; use ClearPropertyFlags for that.
	void SetPropertyFlags(EPropertyFlags Flags) { PropertyFlags = PropertyFlags | Flags; }
	void ClearPropertyFlags(EPropertyFlags Flags) { PropertyFlags = (EPropertyFlags)(PropertyFlags & ~Flags); }
	// The two tests differ on CPF_None: this one gives false, while HasAllPropertyFlags gives
	// true, because no requested flag is absent.
	bool HasAnyPropertyFlags(EPropertyFlags Flags) const { return (PropertyFlags & Flags) != 0; }
	bool HasAllPropertyFlags(EPropertyFlags Flags) const { return (PropertyFlags & Flags) == Flags; }
	// Skipped by saving: transient, or (when the archive says so) duplicate-transient.
	bool ShouldSerializeValue(FArchive& Ar) const;

	// Accessors -----------------------------------------------------------------------------------
	bool HasGetter() const { return static_cast<bool>(Getter); }
	bool HasSetter() const { return static_cast<bool>(Setter); }
	bool HasSetterOrGetter() const { return HasGetter() || HasSetter(); }
	// Replaces both accessors at once. An empty function for either one removes it, so pass the
	// existing one again to change just the other.
	void SetAccessors(FGetter InGetter, FSetter InSetter) { Getter = std::move(InGetter); Setter = std::move(InSetter); }
	// Reads through the getter when there is one; OutValue is an initialised value of the type.
	void GetValue_InContainer(const void* Container, void* OutValue) const;
	// Writes through the setter when there is one.
	void SetValue_InContainer(void* Container, const void* InValue) const;
	// Calls without testing, and calling an empty std::function is an error, so check HasGetter
	// first. The same holds for CallSetter and HasSetter.
	void CallGetter(const void* Container, void* OutValue) const { Getter(Container, OutValue); }
	void CallSetter(void* Container, const void* InValue) const { Setter(Container, InValue); }

	// Values --------------------------------------------------------------------------------------
	void InitializeValue(void* Dest) const;
	void DestroyValue(void* Dest) const;
	// Copies one element only. For a property with ArrayDim above 1 the remaining elements are
	// left as they were.
	void CopySingleValue(void* Dest, const void* Src) const { Ops->Copy(Dest, Src); }
	void CopyCompleteValue(void* Dest, const void* Src) const;
	void CopyCompleteValue_InContainer(void* Dest, const void* Src) const
	{
		// Passes bare value addresses on. An accessor needs the container, so none runs here; use
		// SetValue_InContainer when the setter's side effects matter.
		CopyCompleteValue(ContainerPtrToValuePtr(Dest), ContainerPtrToValuePtr(Src));
	}
	void InitializeValue_InContainer(void* Container) const { InitializeValue(ContainerPtrToValuePtr(Container)); }
	void DestroyValue_InContainer(void* Container) const { DestroyValue(ContainerPtrToValuePtr(Container)); }
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const;
	bool Identical_InContainer(const void* A, const void* B, int32 ArrayIndex = 0, uint32 PortFlags = 0) const
	{
		// A null B stays null and does not become an offset from null, so Identical can recognise
		// that there is nothing to compare with. A gets no such test and must be a real container.
		return Identical(ContainerPtrToValuePtr(A, ArrayIndex), B ? ContainerPtrToValuePtr(B, ArrayIndex) : nullptr, PortFlags);
	}

	// Text ----------------------------------------------------------------------------------------
	// The ini form: numbers, True/False, names of enum entries, (A=..,B=..) for structs,
	// (a,b) for arrays and sets, ((k,v),(k,v)) for maps, paths for objects. With PPF_Delimited,
	// strings and names are quoted so that they nest.
	virtual void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const = 0;
	// Returns the text after the value, or null when the text is not a value of this type (the
	// value is then unchanged, and a warning names the property).
	virtual const TCHAR* ImportText_Direct(const TCHAR* Buffer, void* PropertyValue, UObject* OwnerObject,
		int32 PortFlags, FOutputDevice* ErrorText = nullptr) const;
	// The value from parsed struct text; false (value unchanged) when it does not fit.
	virtual bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const = 0;
	// Container forms honour the accessors.
	void ExportText_InContainer(int32 Index, FString& ValueStr, const void* Container, const void* DefaultContainer,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const;
	const TCHAR* ImportText_InContainer(const TCHAR* Buffer, void* Container, UObject* OwnerObject, int32 PortFlags,
		FOutputDevice* ErrorText = nullptr) const;

	// Serialisation and references ----------------------------------------------------------------
	// The value alone, in the archive's direction.
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const = 0;
	// True when the value may hold a strong object reference the collector must follow.
	virtual bool ContainsObjectReference() const { return false; }
	// Does nothing by default. A kind that answers true in ContainsObjectReference must override
	// this as well, or the collector is told of a reference that it is never given.
	virtual void AddReferencedObjects(void* Value, FReferenceCollector& Collector) const { (void)Value; (void)Collector; }
	// Instanced sub-object references below this property (for duplication and templates).
	virtual bool ContainsInstancedObjectProperty() const { return HasAnyPropertyFlags(CPF_InstancedReference); }

	// Names ---------------------------------------------------------------------------------------
	// The property kind, as the engine names it ("IntProperty", "StructProperty", ...).
	virtual FName GetID() const = 0;
	virtual FString GetCPPType() const = 0;
	// Returns the name of the property kind, not a UClass as GetClass does on an object.
	FName GetClass() const { return GetID(); }
	// Also true for derived kinds: a FClassProperty passes IsA<FObjectProperty>. Compare GetID
	// instead when the exact kind matters.
	template <typename T>
	bool IsA() const { return dynamic_cast<const T*>(this) != nullptr; }

	// Not owned. The table has to outlive the property, as the static ones from GetPropertyTypeOps
	// do.
	const FPropertyTypeOps* Ops = nullptr;

protected:
	int32 Offset_Internal = 0;
	FGetter Getter;
	FSetter Setter;
};

// Gives null both for a null field and for one of another kind, so the result of a lookup can be
// passed straight in.
template <typename T>
T* CastField(FProperty* Field) { return dynamic_cast<T*>(Field); }
template <typename T>
const T* CastField(const FProperty* Field) { return dynamic_cast<const T*>(Field); }
// Null input fails the check too, because the cast of null is null. Use CastField where the kind
// is uncertain.
template <typename T>
T* CastFieldChecked(FProperty* Field) { T* R = dynamic_cast<T*>(Field); check(R); return R; }
// Null can mean no owner, no property of that name, or a property of a different kind; the result
// does not tell which.
template <typename T>
T* FindFProperty(const UStruct* Owner, FName Name) { return Owner ? CastField<T>(Owner->FindPropertyByName(Name)) : nullptr; }

// Numbers -------------------------------------------------------------------------------------------
class FNumericProperty : public FProperty
{
public:
	using FProperty::FProperty;
	virtual bool IsFloatingPoint() const = 0;
	bool IsInteger() const { return !IsFloatingPoint(); }
	virtual int64 GetSignedIntPropertyValue(const void* Data) const = 0;
	virtual uint64 GetUnsignedIntPropertyValue(const void* Data) const = 0;
	virtual double GetFloatingPointPropertyValue(const void* Data) const = 0;
	// With both a signed and an unsigned overload, a plain int argument is ambiguous and does not
	// compile. Cast it to int64 or uint64 at the call.
	virtual void SetIntPropertyValue(void* Data, int64 Value) const = 0;
	virtual void SetIntPropertyValue(void* Data, uint64 Value) const = 0;
	virtual void SetFloatingPointPropertyValue(void* Data, double Value) const = 0;
	virtual FString GetNumericPropertyValueToString(const void* Data) const = 0;
	// Null means a plain number. FEnumProperty is not a numeric property, so an enum class has to
	// be found through its GetEnum instead.
	virtual UEnum* GetIntPropertyEnum() const { return nullptr; }
	bool CanHoldValue(int64 Value) const;
};

// Holds what the number kinds have in common, with T as the stored type. The classes declared by
// the macro below add only their identifier and C++ type name.
template <typename T>
class TNumericProperty : public FNumericProperty
{
public:
	TNumericProperty(FName InName, EPropertyFlags InFlags, int32 InOffset)
		: FNumericProperty(InName, InFlags, InOffset, GetPropertyTypeOps<T>()) {}
	// Data is the address of the value itself, not of its container. Nothing checks that a T is
	// stored there.
	static T GetPropertyValue(const void* Data) { return *static_cast<const T*>(Data); }
	static void SetPropertyValue(void* Data, T Value) { *static_cast<T*>(Data) = Value; }
	// Goes straight to memory, so a getter declared on the property is not called; the setter is
	// likewise skipped in SetPropertyValue_InContainer.
	T GetPropertyValue_InContainer(const void* Container, int32 Index = 0) const { return *ContainerPtrToValuePtr<T>(Container, Index); }
	void SetPropertyValue_InContainer(void* Container, T Value, int32 Index = 0) const { *ContainerPtrToValuePtr<T>(Container, Index) = Value; }

	bool IsFloatingPoint() const override { return std::is_floating_point_v<T>; }
	// For a floating-point T the fraction is dropped towards zero: 2.9 reads as 2 and -2.9 as -2.
	int64 GetSignedIntPropertyValue(const void* Data) const override { return static_cast<int64>(GetPropertyValue(Data)); }
	// A negative integer wraps around: an int8 holding -1 reads as 18446744073709551615. Use the
	// signed form for signed types.
	uint64 GetUnsignedIntPropertyValue(const void* Data) const override { return static_cast<uint64>(GetPropertyValue(Data)); }
	double GetFloatingPointPropertyValue(const void* Data) const override { return static_cast<double>(GetPropertyValue(Data)); }
	// Narrows without a range check: 300 written to a uint8 value is stored as 300 - 256 = 44.
	// Callers that take outside input need to check the range beforehand.
	void SetIntPropertyValue(void* Data, int64 Value) const override { SetPropertyValue(Data, static_cast<T>(Value)); }
	void SetIntPropertyValue(void* Data, uint64 Value) const override { SetPropertyValue(Data, static_cast<T>(Value)); }
	// For an integer T the fraction is cut, so 3.9 is stored as 3. A value beyond the range of T
	// has no defined result, so it must be kept in range by the caller.
	void SetFloatingPointPropertyValue(void* Data, double Value) const override { SetPropertyValue(Data, static_cast<T>(Value)); }
	FString GetNumericPropertyValueToString(const void* Data) const override;
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const override;
	void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
};

// Declares one concrete number kind. The identifier is passed separately because it is not the
// class name: FIntProperty reports IntProperty. The FName is a function-local static, so it is
// built on the first call and reused afterwards. The C++ type name is the macro argument turned
// into text.
#define UE_DECLARE_NUMERIC_PROPERTY(ClassName, CppType, Id) \
	class ClassName : public TNumericProperty<CppType> \
	{ \
	public: \
		using TNumericProperty::TNumericProperty; \
		FName GetID() const override { static const FName N(TEXT(Id)); return N; } \
		FString GetCPPType() const override { return TEXT(#CppType); } \
	};
// uint8 is absent from this list because FByteProperty, written out below, also has to carry an
// optional enum.
UE_DECLARE_NUMERIC_PROPERTY(FInt8Property, int8, "Int8Property")
UE_DECLARE_NUMERIC_PROPERTY(FInt16Property, int16, "Int16Property")
UE_DECLARE_NUMERIC_PROPERTY(FIntProperty, int32, "IntProperty")
UE_DECLARE_NUMERIC_PROPERTY(FInt64Property, int64, "Int64Property")
UE_DECLARE_NUMERIC_PROPERTY(FUInt16Property, uint16, "UInt16Property")
UE_DECLARE_NUMERIC_PROPERTY(FUInt32Property, uint32, "UInt32Property")
UE_DECLARE_NUMERIC_PROPERTY(FUInt64Property, uint64, "UInt64Property")
UE_DECLARE_NUMERIC_PROPERTY(FFloatProperty, float, "FloatProperty")
UE_DECLARE_NUMERIC_PROPERTY(FDoubleProperty, double, "DoubleProperty")

// A byte, or an enumeration stored in a byte (TEnumAsByte) when Enum is set.
class FByteProperty : public TNumericProperty<uint8>
{
public:
	using TNumericProperty::TNumericProperty;
	// Null for a plain byte. Text export and import are overridden here, but SerializeItem is
	// inherited, so the archive code is the same with or without an enum.
	UEnum* Enum = nullptr;
	UEnum* GetIntPropertyEnum() const override { return Enum; }
	FName GetID() const override { static const FName N(TEXT("ByteProperty")); return N; }
	FString GetCPPType() const override { return TEXT("uint8"); }
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const override;
};

class FBoolProperty : public FProperty
{
public:
	// The table for bool means that each value occupies a whole bool.
	FBoolProperty(FName InName, EPropertyFlags InFlags, int32 InOffset)
		: FProperty(InName, InFlags, InOffset, GetPropertyTypeOps<bool>()) {}
	static bool GetPropertyValue(const void* Data) { return *static_cast<const bool*>(Data); }
	static void SetPropertyValue(void* Data, bool Value) { *static_cast<bool*>(Data) = Value; }
	bool GetPropertyValue_InContainer(const void* Container, int32 Index = 0) const { return *ContainerPtrToValuePtr<bool>(Container, Index); }
	void SetPropertyValue_InContainer(void* Container, bool Value, int32 Index = 0) const { *ContainerPtrToValuePtr<bool>(Container, Index) = Value; }
	// Constant because values are read and written through a bool pointer. A single bit of a
	// bitfield has no address and cannot be described by this class.
	bool IsNativeBool() const { return true; }
	FName GetID() const override { static const FName N(TEXT("BoolProperty")); return N; }
	FString GetCPPType() const override { return TEXT("bool"); }
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const override;
	void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
};

// An enumeration (enum class) with its underlying integer property.
class FEnumProperty : public FProperty
{
public:
	// InOps describes the enum type itself and has to be passed in, as that C++ type is not known
	// here. InUnderlying treats the same bytes as an integer and must match the enum's size.
	FEnumProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps, UEnum* InEnum, FNumericProperty* InUnderlying);
	~FEnumProperty() override;
	UEnum* GetEnum() const { return Enum; }
	// Gives integer access to the enum. Pass its numeric methods the address of the enum value
	// itself, not that of the container.
	FNumericProperty* GetUnderlyingProperty() const { return UnderlyingProp; }
	FName GetID() const override { static const FName N(TEXT("EnumProperty")); return N; }
	FString GetCPPType() const override;
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const override;
	void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

private:
	UEnum* Enum;
	FNumericProperty* UnderlyingProp;
};

// Text-like ---------------------------------------------------------------------------------------
class FNameProperty : public FProperty
{
public:
	FNameProperty(FName InName, EPropertyFlags InFlags, int32 InOffset)
		: FProperty(InName, InFlags, InOffset, GetPropertyTypeOps<FName>()) {}
	// Returns a copy, unlike the string and text versions below, which return references.
	static FName GetPropertyValue(const void* Data) { return *static_cast<const FName*>(Data); }
	FName GetPropertyValue_InContainer(const void* Container, int32 Index = 0) const { return *ContainerPtrToValuePtr<FName>(Container, Index); }
	FName GetID() const override { static const FName N(TEXT("NameProperty")); return N; }
	FString GetCPPType() const override { return TEXT("FName"); }
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const override;
	const TCHAR* ImportText_Direct(const TCHAR* Buffer, void* PropertyValue, UObject* OwnerObject,
		int32 PortFlags, FOutputDevice* ErrorText = nullptr) const override;
	void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
};

class FStrProperty : public FProperty
{
public:
	FStrProperty(FName InName, EPropertyFlags InFlags, int32 InOffset)
		: FProperty(InName, InFlags, InOffset, GetPropertyTypeOps<FString>()) {}
	// Refers to the stored string itself, so the reference follows later changes and must not be
	// used once the container is destroyed. Copy the string to keep it.
	static const FString& GetPropertyValue(const void* Data) { return *static_cast<const FString*>(Data); }
	const FString& GetPropertyValue_InContainer(const void* Container, int32 Index = 0) const { return *ContainerPtrToValuePtr<FString>(Container, Index); }
	// Assigns in place, without running a setter. The target must already be a constructed
	// FString.
	void SetPropertyValue_InContainer(void* Container, const FString& Value, int32 Index = 0) const { *ContainerPtrToValuePtr<FString>(Container, Index) = Value; }
	FName GetID() const override { static const FName N(TEXT("StrProperty")); return N; }
	FString GetCPPType() const override { return TEXT("FString"); }
	// Case matters: two strings differing in case are different values.
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const override;
	const TCHAR* ImportText_Direct(const TCHAR* Buffer, void* PropertyValue, UObject* OwnerObject,
		int32 PortFlags, FOutputDevice* ErrorText = nullptr) const override;
	void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
};

class FTextProperty : public FProperty
{
public:
	FTextProperty(FName InName, EPropertyFlags InFlags, int32 InOffset)
		: FProperty(InName, InFlags, InOffset, GetPropertyTypeOps<FText>()) {}
	static const FText& GetPropertyValue(const void* Data) { return *static_cast<const FText*>(Data); }
	// A reference into the container, valid only as long as the container is. No getter is called.
	const FText& GetPropertyValue_InContainer(const void* Container, int32 Index = 0) const { return *ContainerPtrToValuePtr<FText>(Container, Index); }
	FName GetID() const override { static const FName N(TEXT("TextProperty")); return N; }
	FString GetCPPType() const override { return TEXT("FText"); }
	// Same identity (namespace and key) or, for texts without one, the same string.
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const override;
	void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
};

// Structs -----------------------------------------------------------------------------------------
class FStructProperty : public FProperty
{
public:
	// Takes two descriptions of one type: InOps constructs, copies and destroys the C++ struct as
	// a whole, while InStruct is its reflected counterpart. Both must describe the same type.
	FStructProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps, UScriptStruct* InStruct);
	UScriptStruct* Struct;
	FName GetID() const override { static const FName N(TEXT("StructProperty")); return N; }
	FString GetCPPType() const override;
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const override;
	void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	bool ContainsObjectReference() const override;
	void AddReferencedObjects(void* Value, FReferenceCollector& Collector) const override;
	bool ContainsInstancedObjectProperty() const override;
};

// Object references -------------------------------------------------------------------------------
class FObjectPropertyBase : public FProperty
{
public:
	// Common base of the strong, weak and soft kinds, which differ in what they store. InOps
	// therefore comes from the caller, and each subclass supplies the get and set functions that
	// translate its stored form to and from a plain object pointer.
	FObjectPropertyBase(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps, UClass* InClass)
		: FProperty(InName, InFlags, InOffset, InOps), PropertyClass(InClass) {}
	UClass* PropertyClass;
	void SetPropertyClass(UClass* NewClass) { PropertyClass = NewClass; }
	// The object the value refers to (loaded soft references only), or null.
	virtual UObject* GetObjectPropertyValue(const void* PropertyValueAddress) const = 0;
	virtual void SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const = 0;
	// Index selects an element of a fixed-size array and is not checked. Declared accessors are
	// not called, here or in the setter below.
	UObject* GetObjectPropertyValue_InContainer(const void* Container, int32 Index = 0) const { return GetObjectPropertyValue(ContainerPtrToValuePtr(Container, Index)); }
	void SetObjectPropertyValue_InContainer(void* Container, UObject* Value, int32 Index = 0) const { SetObjectPropertyValue(ContainerPtrToValuePtr(Container, Index), Value); }
	FString GetCPPType() const override;
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const override;
	void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	// Finds (or loads) the object a text reference names; null when there is none.
	static UObject* FindImportedObject(const FProperty* Property, UObject* OwnerObject, UClass* ObjectClass, const FString& Text);
};

// A strong reference: raw pointer or TObjectPtr.
class FObjectProperty : public FObjectPropertyBase
{
public:
	using FObjectPropertyBase::FObjectPropertyBase;
	FName GetID() const override { static const FName N(TEXT("ObjectProperty")); return N; }
	// Reads the memory as one raw pointer, which also works for TObjectPtr only while that has the
	// same size and representation as a raw pointer.
	UObject* GetObjectPropertyValue(const void* PropertyValueAddress) const override { return *static_cast<UObject* const*>(PropertyValueAddress); }
	// Stores the pointer without testing it against PropertyClass. The caller must pass null or an
	// object of a suitable class, since code using the field relies on its declared type.
	void SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const override { *static_cast<UObject**>(PropertyValueAddress) = Value; }
	// Speaks of the kind of value, not its current content, so it is true even while the pointer
	// is null.
	bool ContainsObjectReference() const override { return true; }
	void AddReferencedObjects(void* Value, FReferenceCollector& Collector) const override;
};

// TSubclassOf: a strong reference to a class derived from MetaClass.
class FClassProperty : public FObjectProperty
{
public:
	FClassProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps, UClass* InMetaClass);
	UClass* MetaClass;
	// Changes the bound on the class held and leaves PropertyClass as it is. SetPropertyClass,
	// inherited from the base, does the reverse.
	void SetMetaClass(UClass* NewClass) { MetaClass = NewClass; }
	FName GetID() const override { static const FName N(TEXT("ClassProperty")); return N; }
	FString GetCPPType() const override;
};

// Leaves ContainsObjectReference at the base's false, so the collector is not told to follow the
// value and this reference does not keep its target alive. Test the result of each read for null.
class FWeakObjectProperty : public FObjectPropertyBase
{
public:
	using FObjectPropertyBase::FObjectPropertyBase;
	FName GetID() const override { static const FName N(TEXT("WeakObjectProperty")); return N; }
	FString GetCPPType() const override;
	UObject* GetObjectPropertyValue(const void* PropertyValueAddress) const override;
	void SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const override;
};

// Inherits false from ContainsObjectReference, so it does not hold its target in memory. A null
// from GetObjectPropertyValue may just mean that the target is not loaded, not that the reference
// is empty. Text and archive handling are overridden as well, so they need not go through that
// pointer.
class FSoftObjectProperty : public FObjectPropertyBase
{
public:
	using FObjectPropertyBase::FObjectPropertyBase;
	FName GetID() const override { static const FName N(TEXT("SoftObjectProperty")); return N; }
	FString GetCPPType() const override;
	UObject* GetObjectPropertyValue(const void* PropertyValueAddress) const override;
	void SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const override;
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const override;
	void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
};

// Also matches CastField<FSoftObjectProperty>, so code that treats the two differently must test
// for this class first.
class FSoftClassProperty : public FSoftObjectProperty
{
public:
	FSoftClassProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps, UClass* InMetaClass);
	UClass* MetaClass;
	FName GetID() const override { static const FName N(TEXT("SoftClassProperty")); return N; }
	FString GetCPPType() const override;
};

// TScriptInterface: the object and its native interface part.
class FInterfaceProperty : public FProperty
{
public:
	// Derives from FProperty directly, so CastField<FObjectPropertyBase> gives null for it. Code
	// that handles object references must deal with interfaces separately, even though they too
	// hold a strong one.
	FInterfaceProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps, UClass* InInterfaceClass)
		: FProperty(InName, InFlags, InOffset, InOps), InterfaceClass(InInterfaceClass) {}
	UClass* InterfaceClass;
	FName GetID() const override { static const FName N(TEXT("InterfaceProperty")); return N; }
	FString GetCPPType() const override;
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const override;
	void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	bool ContainsObjectReference() const override { return true; }
	void AddReferencedObjects(void* Value, FReferenceCollector& Collector) const override;
};

// Containers --------------------------------------------------------------------------------------
// What a container property needs of its native container type.
struct FScriptContainerOps
{
	// The container argument is the address of the native container, not of the object that holds
	// it. Entries for another kind of container may be null, so call only those that suit the
	// property's kind.
	int32 (*Num)(const void* Container) = nullptr;
	void (*Empty)(void* Container) = nullptr;
	// Arrays: element storage and resizing (new elements default-constructed).
	void* (*GetData)(void* Container) = nullptr;
	// Growing can move the elements, so a pointer obtained from GetData earlier must be fetched
	// again afterwards.
	void (*Resize)(void* Container, int32 NewNum) = nullptr;
	// Maps and sets: visit every entry in iteration order (Value null for sets), and add one.
	void (*ForEach)(void* Container, const std::function<void(void* Key, void* Value)>& Visit) = nullptr;
	void (*AddEntry)(void* Container, const void* Key, const void* Value) = nullptr;
};

class FArrayProperty : public FProperty
{
public:
	// InOps handles the array as a single value, InArrayOps reaches inside it, and InInner
	// describes one element. All three must agree on the element type.
	FArrayProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps,
		const FScriptContainerOps& InArrayOps, FProperty* InInner);
	~FArrayProperty() override;
	FProperty* Inner;
	const FScriptContainerOps* ArrayOps;
	FName GetID() const override { static const FName N(TEXT("ArrayProperty")); return N; }
	FString GetCPPType() const override;
	// The type table cannot serve every array: its Identical is null when the elements have no ==,
	// for example structs without one.
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const override;
	void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	// Asks about the element type, so an empty array of objects still gives true. Inner is used
	// without a test and must not be null.
	bool ContainsObjectReference() const override { return Inner->ContainsObjectReference(); }
	void AddReferencedObjects(void* Value, FReferenceCollector& Collector) const override;
	bool ContainsInstancedObjectProperty() const override { return Inner->ContainsInstancedObjectProperty(); }
};

class FMapProperty : public FProperty
{
public:
	// The key and value properties must match the native map that InMapOps works on, since entries
	// are passed around as untyped pointers.
	FMapProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps,
		const FScriptContainerOps& InMapOps, FProperty* InKey, FProperty* InValue);
	~FMapProperty() override;
	FProperty* KeyProp;
	FProperty* ValueProp;
	const FScriptContainerOps* MapOps;
	FName GetID() const override { static const FName N(TEXT("MapProperty")); return N; }
	FString GetCPPType() const override;
	// Needed for every map, because a table from GetPropertyTypeOps has no Identical for this
	// type.
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const override;
	void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	// One side is enough: a map from FName to an object gives true through its value, and a map
	// from an object to int32 gives true through its key.
	bool ContainsObjectReference() const override { return KeyProp->ContainsObjectReference() || ValueProp->ContainsObjectReference(); }
	void AddReferencedObjects(void* Value, FReferenceCollector& Collector) const override;
	bool ContainsInstancedObjectProperty() const override { return KeyProp->ContainsInstancedObjectProperty() || ValueProp->ContainsInstancedObjectProperty(); }
};

class FSetProperty : public FProperty
{
public:
	// Has a single inner property. The shared visitor passes null in place of a value for sets, so
	// only the key pointer may be read.
	FSetProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps,
		const FScriptContainerOps& InSetOps, FProperty* InElement);
	~FSetProperty() override;
	FProperty* ElementProp;
	const FScriptContainerOps* SetOps;
	FName GetID() const override { static const FName N(TEXT("SetProperty")); return N; }
	FString GetCPPType() const override;
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const override;
	void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
	// Depends on the element type alone, so a set of numbers is passed over by the collector
	// whatever its size.
	bool ContainsObjectReference() const override { return ElementProp->ContainsObjectReference(); }
	void AddReferencedObjects(void* Value, FReferenceCollector& Collector) const override;
};

// Array access without knowing the element type.
class FScriptArrayHelper
{
public:
	// Drops const so that one helper serves both reading and writing. When it is built on a const
	// array, use only the reading calls. Neither pointer is owned, so both the property and the
	// array must outlive the helper.
	FScriptArrayHelper(const FArrayProperty* InProperty, const void* InArray)
		: Property(InProperty), Array(const_cast<void*>(InArray)) {}
	int32 Num() const { return Property->ArrayOps->Num(Array); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
	// With ElementSize 8, index 3 lies 24 bytes past the start of the data. The index is not
	// checked, so use IsValidIndex first, and do not keep the pointer across Resize, AddValue or
	// EmptyValues.
	uint8* GetRawPtr(int32 Index = 0) const { return static_cast<uint8*>(Property->ArrayOps->GetData(Array)) + Index * Property->Inner->ElementSize; }
	void Resize(int32 NewNum) const { Property->ArrayOps->Resize(Array, NewNum); }
	// The old count is the index of the new element: an array of 3 grows to 4 and 3 is returned.
	// The element is default-constructed, ready to be assigned to.
	int32 AddValue() const { const int32 Index = Num(); Resize(Index + 1); return Index; }
	void EmptyValues() const { Property->ArrayOps->Empty(Array); }
	void RemoveValues(int32 Index, int32 Count = 1) const;

private:
	const FArrayProperty* Property;
	// The methods can be const and still change the array, because they alter what this points to
	// and not the helper itself.
	void* Array;
};

// Delegates ---------------------------------------------------------------------------------------
class FDelegateProperty : public FProperty
{
public:
	// InSignature is the function whose parameters a bound function is described by.
	// ContainsObjectReference stays false, so the collector does not follow bound objects through
	// this property.
	FDelegateProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps, UFunction* InSignature)
		: FProperty(InName, InFlags, InOffset, InOps), SignatureFunction(InSignature) {}
	UFunction* SignatureFunction;
	FName GetID() const override { static const FName N(TEXT("DelegateProperty")); return N; }
	FString GetCPPType() const override { return TEXT("FScriptDelegate"); }
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const override;
	void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
};

class FMulticastDelegateProperty : public FProperty
{
public:
	FMulticastDelegateProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps, UFunction* InSignature)
		: FProperty(InName, InFlags, InOffset, InOps), SignatureFunction(InSignature) {}
	UFunction* SignatureFunction;
	// The identifier contains Inline although the class name does not, so code that compares kinds
	// by name must use this exact text.
	FName GetID() const override { static const FName N(TEXT("MulticastInlineDelegateProperty")); return N; }
	FString GetCPPType() const override { return TEXT("FMulticastScriptDelegate"); }
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue,
		UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	bool ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* OwnerObject, int32 PortFlags) const override;
	void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;
};
using FMulticastInlineDelegateProperty = FMulticastDelegateProperty;

// Iterates the properties of a struct, inherited first.
template <typename T>
class TFieldIterator
{
public:
	// Keeps the address of the struct's own list and makes no copy, so the list must not change
	// during the walk. A null struct gives an iterator that is finished from the start.
	explicit TFieldIterator(const UStruct* InStruct)
		: Link(InStruct ? &InStruct->GetPropertyLink() : nullptr) { Advance(); }
	explicit operator bool() const { return Link && Index < Link->Num(); }
	// The static_cast relies on Advance having stopped at a T. Test the iterator before
	// dereferencing, as Index may be past the end.
	T* operator*() const { return static_cast<T*>((*Link)[Index]); }
	T* operator->() const { return **this; }
	TFieldIterator& operator++() { ++Index; Advance(); return *this; }

private:
	// Stops at the current index if that already fits, which is why operator++ raises Index first.
	// For a list of int, string, int and T = FIntProperty, the walk visits indexes 0 and 2.
	void Advance()
	{
		while (Link && Index < Link->Num() && !dynamic_cast<T*>((*Link)[Index])) ++Index;
	}
	const TArray<FProperty*>* Link;
	int32 Index = 0;
};

// Functions of a class: its own in declaration order, then each super class's.
template <>
class TFieldIterator<UFunction>
{
public:
	// Skip runs at once, so a class without functions of its own starts at the nearest super class
	// that has some, or is finished if there is none.
	explicit TFieldIterator(const UStruct* InStruct) : Struct(InStruct) { Skip(); }
	// The end is marked by Struct becoming null, after the last super class is used up.
	explicit operator bool() const { return Struct != nullptr; }
	UFunction* operator*() const { return Struct->GetOwnFunctions()[Index]; }
	UFunction* operator->() const { return **this; }
	TFieldIterator& operator++() { ++Index; Skip(); return *this; }

private:
	void Skip()
	{
		// A loop and not a single test, because several classes in a row may have no functions.
		// With 2 own functions, 0 in the parent and 1 in the grandparent, index 2 moves to the
		// parent, where 0 >= 0 moves on to the grandparent. Names are not compared, so a function
		// listed by both a class and its super class is visited twice.
		while (Struct && Index >= Struct->GetOwnFunctions().Num())
		{
			Struct = Struct->GetSuperStruct();
			// Each class has its own list, so counting restarts; otherwise the first functions of
			// the super class would be missed.
			Index = 0;
		}
	}
	const UStruct* Struct;
	int32 Index = 0;
};

// Finds an argument by name in a call's parameter block. The result points into Parms, so writing
// through it changes the argument, and it is null when the name is unknown. T is not checked
// against the property, so the caller must name the parameter's real type. The body stands here
// because it needs the full definition of FProperty.
template <typename T>
T* UFunction::GetParam(void* Parms, FName ParamName) const
{
	FProperty* P = FindPropertyByName(ParamName);
	return P ? P->ContainerPtrToValuePtr<T>(Parms) : nullptr;
}
