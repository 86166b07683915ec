/*
 * Turns C++ declarations into runtime type descriptions and lets native and reflected code call
 * each other. The RegisterNative templates reduce a type to sizes and function pointers that
 * non-template code can store, and the auto-register structs trigger work from their constructors.
 * Members pass through FMemberBuilder, where MakeProperty picks a property class from the C++ type
 * at compile time. For calls, TBlockFor fixes one parameter layout: AddFunction records its
 * offsets, CallThroughProcessEvent fills such a block and NativeThunk reads it, so the three must
 * agree. Map and set support and the weak delegate owner close the header.
 */
#pragma once
// What the declaration macros expand to: registration of native types and their members, the
// mapping from C++ member types to properties, and the thunks that call native functions and
// events with a parameter block. Nothing here is called by hand.
#include "UObject/ObjectCore.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#include "UObject/ObjectPtr.h"
#include "UObject/WeakObjectPtr.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/ScriptInterface.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/ParamBlock.h"
#include "Templates/SubclassOf.h"
#include "Templates/Casts.h"
#include "Containers/EnumAsByte.h"

#include <type_traits>
#include <utility>

namespace UE::CoreUObject::Private
{
// Lets a pointer to a type derived from UStruct convert implicitly to the base pointer; null
// passes through as null.
inline UStruct* AsStruct(UStruct* Struct) { return Struct; }

// Holds no state: constructing the object is what runs the registration function, and the returned
// type is dropped.
struct FTypeAutoRegister
{
	explicit FTypeAutoRegister(UStruct* (*Register)()) { Register(); }
};
// The owner is named by a getter, not a pointer, so it is looked up when this object is
// constructed and need not exist before that.
struct FMemberAutoRegister
{
	FMemberAutoRegister(UStruct* (*Owner)(), UStruct::FDescriber Describer) { Owner()->AddDescriber(Describer); }
};
// The cast function returns an untyped address, so it has to do any pointer adjustment from the
// object to its interface part itself.
struct FInterfaceAutoRegister
{
	FInterfaceAutoRegister(UClass* (*Class)(), UClass* (*Interface)(), void* (*CastToInterface)(UObject*));
};
struct FEnumAutoRegister
{
	explicit FEnumAutoRegister(UEnum* (*Register)()) { Register(); }
};

// Reads an enumeration entry's value whatever the entry's text ("A", "A = 3").
template <typename EnumType>
struct TEnumEntryEater
{
	// Not explicit, so an entry can be cast to this type. A cast binds tighter than "=", so with
	// one in front, "A = 3" becomes an eater holding A, to which 3 is then assigned.
	constexpr TEnumEntryEater(EnumType InValue) : Value(InValue) {}
	// Discards the assigned number. Nothing is lost, because the enumerator itself already has
	// that value: for "A = 3" the eater was built from A, which is 3.
	template <typename Any>
	constexpr TEnumEntryEater& operator=(Any) { return *this; }
	// Widens to int64 whatever the underlying type. A uint64 entry above the int64 maximum comes
	// out negative, for example 18446744073709551615 as -1.
	constexpr operator int64() const { return static_cast<int64>(Value); }
	EnumType Value;
};

// Collects a class declaration's options. Overloads of ApplyOne sort them by type, so flags and
// the config name may come in either order.
struct FClassParams
{
	EClassFlags Flags = CLASS_None;
	// The pointer is kept, not the text, so the string must outlive this object; a literal does.
	const TCHAR* ConfigName = nullptr;

	// Ends the recursion of the variadic Apply and also serves a class declared without options.
	void Apply() {}
	template <typename First, typename... Rest>
	void Apply(First Option, Rest... Others)
	{
		ApplyOne(Option);
		Apply(Others...);
	}
	// Flags add up over several options, while a second config name replaces the first.
	void ApplyOne(EClassFlags InFlags) { Flags = Flags | InFlags; }
	void ApplyOne(const TCHAR* InConfigName) { ConfigName = InConfigName; }
};

// SuperGetter is null for the root class and Constructor is null for an abstract one. Alignment
// and Size describe the memory that Constructor must be given.
void RegisterNativeClassImpl(UClass*& Out, const TCHAR* CppName, const TCHAR* Module, UClass* (*SuperGetter)(),
	int32 Size, int32 Alignment, UClass::FClassConstructor Constructor, UClass::FAddReferencedObjects AddReferencedObjects,
	const FClassParams& Params);
void RegisterNativeStructImpl(UScriptStruct*& Out, const TCHAR* CppName, const TCHAR* Module, UScriptStruct* Super,
	const FCppStructOps& Ops, UStruct::FDescriber ExtraDescriber);
// Size and signedness travel beside the values because int64 alone does not tell them: -1 in an
// int8 enumeration and the largest uint64 both arrive as -1.
void RegisterNativeEnum(UEnum*& Out, const TCHAR* CppName, const TCHAR* Module, const char* EntriesText,
	const int64* Values, int32 NumValues, int32 UnderlyingSize, bool bUnderlyingSigned);
void ReportEventWithoutObject(FName EventName);

// Builds a T in memory the caller has already allocated with T's size and alignment. A constructor
// taking the initializer is preferred; otherwise the default constructor is used and the
// initializer is ignored.
template <typename T>
void ConstructNative(void* Memory, const FObjectInitializer& Initializer)
{
	// This branch has to compile even though RegisterNativeClass passes null for abstract classes:
	// its conditional expression still names ConstructNative<T>, which instantiates it, and a
	// placement new of an abstract T would be an error.
	if constexpr (std::is_abstract_v<T>)
	{
		(void)Memory;
		(void)Initializer;
		checkf(false, "Constructing an object of an abstract C++ class");
	}
	else if constexpr (std::is_constructible_v<T, const FObjectInitializer&>)
	{
		::new (Memory) T(Initializer);
	}
	else
	{
		(void)Initializer;
		::new (Memory) T();
	}
}

template <typename T>
void RegisterNativeClass(UClass*& Out, const TCHAR* CppName, const TCHAR* Module, void (*ParamsFn)(FClassParams&))
{
	FClassParams Params;
	ParamsFn(Params);
	UClass* (*SuperGetter)() = nullptr;
	// A class whose Super is itself is the root and keeps the null getter. For others the getter
	// is handed on uncalled, so the implementation decides when the parent is fetched.
	if constexpr (!std::is_same_v<T, typename T::Super>) SuperGetter = &T::Super::StaticClass;
	// AddReferencedObjects is found by ordinary name lookup, so a class that declares none
	// registers the one it inherits.
	RegisterNativeClassImpl(Out, CppName, Module, SuperGetter, static_cast<int32>(sizeof(T)), static_cast<int32>(alignof(T)),
		std::is_abstract_v<T> ? nullptr : &ConstructNative<T>, &T::AddReferencedObjects, Params);
}

// Erases T into a table of functions over void pointers. Optional entries are assigned when T has
// the matching member or operator and otherwise keep their default, so users of the table must
// test them.
template <typename T>
FCppStructOps MakeCppStructOps()
{
	FCppStructOps Ops;
	Ops.Size = sizeof(T);
	Ops.Alignment = alignof(T);
	// Takes raw memory. The parentheses value-initialize, so a plain struct without a constructor
	// of its own starts zeroed, not with indeterminate members.
	Ops.Construct = [](void* Dest) { ::new (Dest) T(); };
	Ops.Destruct = [](void* Dest) { static_cast<T*>(Dest)->~T(); };
	// This is an assignment, not a construction: Dest must already hold a live T, made with
	// Construct, or the assignment would release or reuse garbage members.
	Ops.Copy = [](void* Dest, const void* Src) { *static_cast<T*>(Dest) = *static_cast<const T*>(Src); };
	if constexpr (TIsEqualityComparable<T>::Value)
		Ops.Identical = [](const void* A, const void* B) { return *static_cast<const T*>(A) == *static_cast<const T*>(B); };
	// The condition tests whether a call with these argument types compiles, not what it returns.
	// The cast to bool below adds the demand that the result converts to bool.
	if constexpr (requires(const T& V, FString& S) { V.ExportTextItem(S, V, (UObject*)nullptr, int32(0), (UObject*)nullptr); })
	{
		Ops.ExportTextItem = [](FString& S, const void* V, const void* D, UObject* Parent, int32 PortFlags)
		{
			const T& Value = *static_cast<const T*>(V);
			// Without a default to compare with, the value is passed as its own default, because
			// the member takes a reference and cannot be given null.
			return static_cast<bool>(Value.ExportTextItem(S, D ? *static_cast<const T*>(D) : Value, Parent, PortFlags, nullptr));
		};
	}
	// Buffer goes through by reference, so the member can move the caller's read position past the
	// text it has consumed.
	if constexpr (requires(T& V, const TCHAR*& B) { V.ImportTextItem(B, int32(0), (UObject*)nullptr, (FOutputDevice*)nullptr); })
	{
		Ops.ImportTextItem = [](const TCHAR*& Buffer, void* V, int32 PortFlags, UObject* Parent, FOutputDevice* Err)
		{
			return static_cast<bool>(static_cast<T*>(V)->ImportTextItem(Buffer, PortFlags, Parent, Err));
		};
	}
	if constexpr (requires(T& V, FArchive& Ar) { V.Serialize(Ar); })
		Ops.Serialize = [](FArchive& Ar, void* V) { return static_cast<bool>(static_cast<T*>(V)->Serialize(Ar)); };
	return Ops;
}

template <typename T, typename SuperStruct = void>
void RegisterNativeStruct(UScriptStruct*& Out, const TCHAR* CppName, const TCHAR* Module, UStruct::FDescriber Extra = nullptr)
{
	UScriptStruct* Super = nullptr;
	// The parent's StaticStruct is called here, before this struct is handed on, so the parent is
	// obtained first. With SuperStruct left as void, Super stays null.
	if constexpr (!std::is_void_v<SuperStruct>) Super = SuperStruct::StaticStruct();
	RegisterNativeStructImpl(Out, CppName, Module, Super, MakeCppStructOps<T>(), Extra);
}

// C++ member types to properties -------------------------------------------------------------------
template <typename T>
concept CHasStaticStruct = requires { { T::StaticStruct() } -> std::convertible_to<UScriptStruct*>; };
// The null pointer merely selects an overload by its type. Argument-dependent lookup finds a
// UE_StaticStruct declared in T's own namespace, which lets a type be reflected without adding a
// member to it.
template <typename T>
concept CHasExternalStruct = requires { { UE_StaticStruct(static_cast<T*>(nullptr)) } -> std::convertible_to<UScriptStruct*>; };
template <typename T>
concept CReflectedEnum = std::is_enum_v<T> && requires { { UE_StaticEnum(static_cast<T*>(nullptr)) } -> std::convertible_to<UEnum*>; };

// A StaticStruct member wins over an external UE_StaticStruct when a type has both.
template <typename T>
UScriptStruct* GetStructOf()
{
	if constexpr (CHasStaticStruct<T>) return T::StaticStruct();
	else return UE_StaticStruct(static_cast<T*>(nullptr));
}

template <typename T> struct TIsTArray : std::false_type {};
template <typename T> struct TIsTArray<TArray<T>> : std::true_type { using Element = T; };
template <typename T> struct TIsObjectPtr : std::false_type {};
template <typename T> struct TIsObjectPtr<TObjectPtr<T>> : std::true_type { using Element = T; };
// Raw pointers count when they point to a UObject type. T must be complete here, since is_base_of
// cannot examine a class that is merely forward-declared.
template <typename T> struct TIsObjectPtr<T*> : std::bool_constant<std::is_base_of_v<UObject, T>> { using Element = T; };
template <typename T> struct TIsSubclassOf : std::false_type {};
template <typename T> struct TIsSubclassOf<TSubclassOf<T>> : std::true_type { using Element = T; };
template <typename T> struct TIsWeakObjectPtr : std::false_type {};
template <typename T> struct TIsWeakObjectPtr<TWeakObjectPtr<T>> : std::true_type { using Element = T; };
template <typename T> struct TIsSoftObjectPtr : std::false_type {};
template <typename T> struct TIsSoftObjectPtr<TSoftObjectPtr<T>> : std::true_type { using Element = T; };
template <typename T> struct TIsSoftClassPtr : std::false_type {};
template <typename T> struct TIsSoftClassPtr<TSoftClassPtr<T>> : std::true_type { using Element = T; };
template <typename T> struct TIsEnumAsByte : std::false_type {};
template <typename E> struct TIsEnumAsByte<TEnumAsByte<E>> : std::true_type { using Enum = E; };
template <typename T> struct TIsScriptInterface : std::false_type {};
template <typename T> struct TIsScriptInterface<TScriptInterface<T>> : std::true_type { using Element = T; };

// Maps and sets register their container operations through this hook, defined with the
// containers (a map property needs the container's iteration and insertion).
template <typename T>
struct TContainerPropertyFactory
{
	// The primary template answers for types that are no map or set, which sends MakeProperty on
	// to its later branches.
	static constexpr bool bSupported = false;
};

// One table exists for each array type, built on first use and kept for the rest of the program,
// so properties may refer to it. ForEach and AddEntry are left unset, as arrays are reached
// through GetData and Resize.
template <typename T>
const FScriptContainerOps& GetArrayOps()
{
	using E = typename TIsTArray<T>::Element;
	static const FScriptContainerOps Ops = []
	{
		FScriptContainerOps O;
		O.Num = [](const void* C) { return static_cast<const TArray<E>*>(C)->Num(); };
		O.Empty = [](void* C) { static_cast<TArray<E>*>(C)->Empty(); };
		O.GetData = [](void* C) -> void* { return static_cast<TArray<E>*>(C)->GetData(); };
		// Resizing may move the elements, so an address taken from GetData before this call must
		// be fetched again after it.
		O.Resize = [](void* C, int32 N) { static_cast<TArray<E>*>(C)->SetNum(N); };
		return O;
	}();
	return Ops;
}

// Chooses the property class at compile time and allocates the property. Offset is the value's
// distance from the start of its container. Scalars are matched by exact type, and wrappers are
// unwrapped to find the class, enumeration or element they refer to. Array elements recurse:
// TArray<int32> gives an FArrayProperty around an FIntProperty.
template <typename T>
FProperty* MakeProperty(FName Name, EPropertyFlags Flags, int32 Offset)
{
	const FPropertyTypeOps& Ops = GetPropertyTypeOps<T>();
	if constexpr (std::is_same_v<T, bool>) return new FBoolProperty(Name, Flags, Offset);
	else if constexpr (std::is_same_v<T, int8>) return new FInt8Property(Name, Flags, Offset);
	else if constexpr (std::is_same_v<T, int16>) return new FInt16Property(Name, Flags, Offset);
	else if constexpr (std::is_same_v<T, int32>) return new FIntProperty(Name, Flags, Offset);
	else if constexpr (std::is_same_v<T, int64>) return new FInt64Property(Name, Flags, Offset);
	else if constexpr (std::is_same_v<T, uint8>) return new FByteProperty(Name, Flags, Offset);
	else if constexpr (std::is_same_v<T, uint16>) return new FUInt16Property(Name, Flags, Offset);
	else if constexpr (std::is_same_v<T, uint32>) return new FUInt32Property(Name, Flags, Offset);
	else if constexpr (std::is_same_v<T, uint64>) return new FUInt64Property(Name, Flags, Offset);
	else if constexpr (std::is_same_v<T, float>) return new FFloatProperty(Name, Flags, Offset);
	else if constexpr (std::is_same_v<T, double>) return new FDoubleProperty(Name, Flags, Offset);
	else if constexpr (std::is_same_v<T, FName>) return new FNameProperty(Name, Flags, Offset);
	else if constexpr (std::is_same_v<T, FString>) return new FStrProperty(Name, Flags, Offset);
	else if constexpr (std::is_same_v<T, FText>) return new FTextProperty(Name, Flags, Offset);
	else if constexpr (CReflectedEnum<T>)
	{
		using U = std::underlying_type_t<T>;
		// The underlying property sits at offset 0 because it describes the same bytes as the
		// enumeration value. An enumeration based on uint8 gets an FByteProperty here.
		FNumericProperty* Underlying = static_cast<FNumericProperty*>(MakeProperty<U>(TEXT("UnderlyingType"), CPF_None, 0));
		return new FEnumProperty(Name, Flags, Offset, Ops, UE_StaticEnum(static_cast<T*>(nullptr)), Underlying);
	}
	else if constexpr (TIsEnumAsByte<T>::value)
	{
		FByteProperty* Byte = new FByteProperty(Name, Flags, Offset);
		// The member is a TEnumAsByte rather than a plain uint8, so the operations set for a byte
		// are replaced by those of the real member type.
		Byte->Ops = &Ops;
		Byte->Enum = UE_StaticEnum(static_cast<typename TIsEnumAsByte<T>::Enum*>(nullptr));
		return Byte;
	}
	else if constexpr (TIsObjectPtr<T>::value)
	{
		using E = typename TIsObjectPtr<T>::Element;
		// A plain UClass pointer accepts a class of any kind, hence UObject as its base;
		// TSubclassOf below narrows it to its own element class.
		if constexpr (std::is_same_v<E, UClass>) return new FClassProperty(Name, Flags, Offset, Ops, UObject::StaticClass());
		else return new FObjectProperty(Name, Flags, Offset, Ops, E::StaticClass());
	}
	else if constexpr (TIsSubclassOf<T>::value)
		return new FClassProperty(Name, Flags, Offset, Ops, TIsSubclassOf<T>::Element::StaticClass());
	else if constexpr (TIsWeakObjectPtr<T>::value)
		return new FWeakObjectProperty(Name, Flags, Offset, Ops, TIsWeakObjectPtr<T>::Element::StaticClass());
	else if constexpr (TIsSoftObjectPtr<T>::value)
		return new FSoftObjectProperty(Name, Flags, Offset, Ops, TIsSoftObjectPtr<T>::Element::StaticClass());
	else if constexpr (TIsSoftClassPtr<T>::value)
		return new FSoftClassProperty(Name, Flags, Offset, Ops, TIsSoftClassPtr<T>::Element::StaticClass());
	else if constexpr (TIsScriptInterface<T>::value)
		return new FInterfaceProperty(Name, Flags, Offset, Ops, TIsScriptInterface<T>::Element::UClassType::StaticClass());
	else if constexpr (std::is_same_v<T, FScriptInterface>)
		return new FInterfaceProperty(Name, Flags, Offset, Ops, UInterface::StaticClass());
	else if constexpr (TIsTArray<T>::value)
	{
		using E = typename TIsTArray<T>::Element;
		// Elements inherit just these three flags. An array parameter with CPF_Parm and
		// CPF_Transient, for instance, passes on CPF_Transient alone, so its inner property is not
		// mistaken for a parameter.
		const EPropertyFlags InnerFlags = (EPropertyFlags)(Flags & (CPF_Instanced | CPF_Transient | CPF_Config));
		// Offset 0, because an element is addressed directly and not as a member of some
		// container.
		FProperty* Inner = MakeProperty<E>(Name, InnerFlags, 0);
		return new FArrayProperty(Name, Flags, Offset, Ops, GetArrayOps<T>(), Inner);
	}
	else if constexpr (TContainerPropertyFactory<T>::bSupported)
		return TContainerPropertyFactory<T>::Make(Name, Flags, Offset);
	else if constexpr (std::is_base_of_v<FMulticastScriptDelegate, T>)
		return new FMulticastDelegateProperty(Name, Flags, Offset, Ops, nullptr);
	else if constexpr (std::is_base_of_v<FScriptDelegate, T>)
		return new FDelegateProperty(Name, Flags, Offset, Ops, nullptr);
	else if constexpr (CHasStaticStruct<T> || CHasExternalStruct<T>)
		return new FStructProperty(Name, Flags, Offset, Ops, GetStructOf<T>());
	else
	{
		// The condition depends on T, so it fails when an unsupported type reaches this branch and
		// not whenever the header is parsed.
		static_assert(sizeof(T) == 0, "This member type cannot be reflected: declare it with USTRUCT_BODY or UENUM, or reflect it with UE_REFLECT_EXTERNAL_STRUCT");
		return nullptr;
	}
}

// Member function traits -------------------------------------------------------------------------
template <typename T> struct TFunctionTraits;
template <typename C, typename R, typename... P>
struct TFunctionTraits<R (C::*)(P...)> { using Class = C; using Ret = R; using Params = std::tuple<P...>; static constexpr bool bStatic = false; static constexpr bool bConst = false; };
template <typename C, typename R, typename... P>
struct TFunctionTraits<R (C::*)(P...) const> { using Class = C; using Ret = R; using Params = std::tuple<P...>; static constexpr bool bStatic = false; static constexpr bool bConst = true; };
template <typename R, typename... P>
struct TFunctionTraits<R (*)(P...)> { using Class = void; using Ret = R; using Params = std::tuple<P...>; static constexpr bool bStatic = true; static constexpr bool bConst = false; };
// Since C++17 noexcept is part of a function's type, so without these three forwarding
// specializations a noexcept member would match no traits.
template <typename C, typename R, typename... P>
struct TFunctionTraits<R (C::*)(P...) noexcept> : TFunctionTraits<R (C::*)(P...)> {};
template <typename C, typename R, typename... P>
struct TFunctionTraits<R (C::*)(P...) const noexcept> : TFunctionTraits<R (C::*)(P...) const> {};
template <typename R, typename... P>
struct TFunctionTraits<R (*)(P...) noexcept> : TFunctionTraits<R (*)(P...)> {};

template <typename R, typename ParamTuple> struct TBlockFor;
// Strips references and const, because a block stores values. The result, if there is one, takes
// the last slot: int32 F(float, const FString&) gives slots float, FString, int32, with the result
// at index 2.
template <typename R, typename... P>
struct TBlockFor<R, std::tuple<P...>>
{
	using Type = std::conditional_t<std::is_void_v<R>, TParamBlock<std::remove_cvref_t<P>...>, TParamBlock<std::remove_cvref_t<P>..., std::remove_cvref_t<R>>>;
	using Layout = std::conditional_t<std::is_void_v<R>, TParamLayout<std::remove_cvref_t<P>...>, TParamLayout<std::remove_cvref_t<P>..., std::remove_cvref_t<R>>>;
};

// The native part of an object of class C (an interface part for interface classes).
template <typename C>
C* ToNativeTarget(UObject* Object)
{
	// For an object class the cast is unchecked, so Object must really be a C. For an interface
	// the returned address is untyped and gets no adjustment, so it must already be that of the C
	// part.
	if constexpr (std::is_base_of_v<UObject, C>) return static_cast<C*>(Object);
	else return Object ? static_cast<C*>(Object->GetInterfaceAddress(C::UClassType::StaticClass())) : nullptr;
}

// The uniform entry point for a native function: unpacks Parms by the layout's offsets, calls
// Method and stores the result. Parms must hold a constructed value in each slot, the result's
// included.
template <auto Method>
void NativeThunk(UObject* Object, void* Parms)
{
	using FTraits = TFunctionTraits<decltype(Method)>;
	using R = typename FTraits::Ret;
	using FLayout = typename TBlockFor<R, typename FTraits::Params>::Layout;
	uint8* Base = static_cast<uint8*>(Parms);
	// The index sequence supplies 0 to N-1 for N parameters, which the expansions below use to
	// pair each type with its offset.
	[&]<size_t... Is>(std::index_sequence<Is...>)
	{
		auto Call = [&](auto&&... Args) -> decltype(auto)
		{
			if constexpr (FTraits::bStatic) return Method(std::forward<decltype(Args)>(Args)...);
			else
			{
				using C = typename FTraits::Class;
				// Static functions never get here and ignore Object. For members a null target,
				// from a null object or one without the interface, gives a default result instead
				// of a call.
				C* Target = ToNativeTarget<C>(Object);
				if (Target == nullptr)
				{
					if constexpr (std::is_void_v<R>) return;
					else if constexpr (std::is_reference_v<R>)
					{
						// A getter that hands out a reference answers a called-without-object with a
						// default that outlives the call.
						static std::remove_cvref_t<R> Default{};
						return static_cast<R>(Default);
					}
					else return R{};
				}
				return (Target->*Method)(std::forward<decltype(Args)>(Args)...);
			}
		};
		// Arguments are passed as lvalues in the block. A by-value parameter is copied from its
		// slot, while a reference parameter binds to the slot itself, so what the method writes to
		// an out parameter stays in the block for the caller.
		if constexpr (std::is_void_v<R>)
			Call(*std::launder(reinterpret_cast<std::remove_cvref_t<std::tuple_element_t<Is, typename FTraits::Params>>*>(Base + FLayout::Offsets[Is]))...);
		else
			*std::launder(reinterpret_cast<std::remove_cvref_t<R>*>(Base + FLayout::Offsets[sizeof...(Is)])) =
				Call(*std::launder(reinterpret_cast<std::remove_cvref_t<std::tuple_element_t<Is, typename FTraits::Params>>*>(Base + FLayout::Offsets[Is]))...);
	}(std::make_index_sequence<std::tuple_size_v<typename FTraits::Params>>{});
}

// Calls Function through ProcessEvent with the arguments packed into a block; copies out
// parameters back to the caller's references and returns the result.
template <auto Method, typename... ArgTypes>
decltype(auto) CallThroughProcessEvent(UObject* Object, UFunction* Function, ArgTypes&&... Args)
{
	using FTraits = TFunctionTraits<decltype(Method)>;
	using R = typename FTraits::Ret;
	using FParams = typename FTraits::Params;
	// Takes one argument for each parameter and none for the result, whose slot the block provides
	// last.
	typename TBlockFor<R, FParams>::Type Block(std::forward<ArgTypes>(Args)...);
	Object->ProcessEvent(Function, Block.GetData());
	// Out parameters (non-const references) travel back.
	auto CopyBack = [&]<size_t... Is>(std::index_sequence<Is...>, auto&&... Refs)
	{
		auto One = [&]<size_t I>(std::integral_constant<size_t, I>, auto&& Ref)
		{
			using P = std::tuple_element_t<I, FParams>;
			// Copies back when the parameter is a non-const reference and the argument is a
			// modifiable lvalue. An int32& given a variable is updated; a const FString& or a
			// by-value parameter is skipped.
			if constexpr (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>)
			{
				if constexpr (std::is_lvalue_reference_v<decltype(Ref)> && !std::is_const_v<std::remove_reference_t<decltype(Ref)>>)
					Ref = Block.template Get<I>();
			}
		};
		(void)One;
		(One(std::integral_constant<size_t, Is>{}, std::forward<decltype(Refs)>(Refs)), ...);
		(void)One; // an event without parameters copies nothing back
	};
	// The arguments are forwarded a second time, which is harmless although the block may have
	// moved from rvalues: those are not read here, and just modifiable lvalues are written.
	CopyBack(std::index_sequence_for<ArgTypes...>{}, std::forward<ArgTypes>(Args)...);
	// The result is moved out by value even if Method returns a reference, since a reference into
	// the local block would dangle.
	if constexpr (!std::is_void_v<R>) return std::remove_cvref_t<R>(std::move(Block.template Get<std::tuple_size_v<FParams>>()));
}

UFunction* FindScriptOverride(const UObject* Object, FName EventName);

// Runs a script override when the object has one and the native implementation otherwise. Self is
// dereferenced on the native path, so it must not be null.
template <auto Impl, typename ObjectType, typename... ArgTypes>
decltype(auto) CallEvent(ObjectType* Self, FName EventName, ArgTypes&&... Args)
{
	UObject* Object = Self;
	if (UFunction* Override = FindScriptOverride(Object, EventName))
		return CallThroughProcessEvent<Impl>(Object, Override, std::forward<ArgTypes>(Args)...);
	return (Self->*Impl)(std::forward<ArgTypes>(Args)...);
}

// Each path returns the result by value with references stripped, so that the deduced return types
// agree even when Impl returns a reference.
template <auto Impl, typename... ArgTypes>
decltype(auto) ExecuteInterfaceEvent(UObject* Object, FName EventName, ArgTypes&&... Args)
{
	using FTraits = TFunctionTraits<decltype(Impl)>;
	using R = typename FTraits::Ret;
	using C = typename FTraits::Class;
	if (Object == nullptr)
	{
		ReportEventWithoutObject(EventName);
		if constexpr (std::is_void_v<R>) return;
		else return std::remove_cvref_t<R>{};
	}
	// The override is looked for before the native part, so an object that has an override but no
	// native C part still answers the event.
	if (UFunction* Override = FindScriptOverride(Object, EventName))
		return CallThroughProcessEvent<Impl>(Object, Override, std::forward<ArgTypes>(Args)...);
	if (C* Native = ToNativeTarget<C>(Object))
	{
		if constexpr (std::is_void_v<R>) (Native->*Impl)(std::forward<ArgTypes>(Args)...);
		else return std::remove_cvref_t<R>((Native->*Impl)(std::forward<ArgTypes>(Args)...));
	}
	else if constexpr (!std::is_void_v<R>)
	{
		// With neither an override nor a native part the event yields a default value; a void
		// event simply does nothing.
		return std::remove_cvref_t<R>{};
	}
}

// Members ----------------------------------------------------------------------------------------
class FMemberBuilder
{
public:
	explicit FMemberBuilder(UStruct* InOwner) : Owner(InOwner) {}
	UStruct* GetOwner() const { return Owner; }

	// Folds the options into flags and accessors, then makes the property for T. Options may come
	// in any order; flags accumulate, and a later getter or setter replaces an earlier one.
	template <typename C, typename T, typename... Options>
	void AddProperty(const TCHAR* Name, size_t Offset, Options... Opts)
	{
		EPropertyFlags Flags = CPF_None;
		FProperty::FGetter Getter;
		FProperty::FSetter Setter;
		(ApplyPropertyOption<C, T>(Flags, Getter, Setter, Opts), ...);
		FProperty* Property = MakeProperty<T>(FName(Name), Flags, static_cast<int32>(Offset));
		Property->SetAccessors(std::move(Getter), std::move(Setter));
		Add(Property);
	}

	// Describes Method to the reflection system: its flags, a property for each parameter, its
	// block's size and alignment, and the thunk that calls it. FUNC_Static and FUNC_Const come
	// from the signature, so the declaration need not state them.
	template <typename C, auto Method, typename... Options>
	void AddFunction(const TCHAR* Name, Options... Opts)
	{
		using FTraits = TFunctionTraits<decltype(Method)>;
		using R = typename FTraits::Ret;
		EFunctionFlags Flags = FUNC_Native;
		if constexpr (FTraits::bStatic) Flags = Flags | FUNC_Static;
		if constexpr (FTraits::bConst) Flags = Flags | FUNC_Const;
		// Text options become parameter names by position. "Damage" followed by "Scale=2" names
		// parameter 0 and gives parameter 1 a name and a default; flags in between do not shift
		// the count.
		TArray<FString> ParamNames;
		(ApplyFunctionOption(Flags, ParamNames, Opts), ...);
		UFunction* Function = BeginFunction(Name, Flags);
		using FLayout = typename TBlockFor<R, typename FTraits::Params>::Layout;
		// Parameters are added in declaration order and the result last, at the offset after
		// theirs. With two parameters it uses Offsets[2], the slot NativeThunk writes.
		[&]<size_t... Is>(std::index_sequence<Is...>)
		{
			(AddParam<std::tuple_element_t<Is, typename FTraits::Params>>(Function, ParamNames, static_cast<int32>(Is), FLayout::Offsets[Is]), ...);
			if constexpr (!std::is_void_v<R>)
				AddReturn<R>(Function, FLayout::Offsets[sizeof...(Is)]);
		}(std::make_index_sequence<std::tuple_size_v<typename FTraits::Params>>{});
		// Runs after the parameters are added, because a default's text can be checked only
		// against a parameter that exists.
		NoteParamDefaults(Function, ParamNames);
		EndFunction(Function, static_cast<int32>(FLayout::Size), static_cast<int32>(FLayout::MaxAlign), &NativeThunk<Method>);
	}

private:
	void Add(FProperty* Property);
	UFunction* BeginFunction(const TCHAR* Name, EFunctionFlags Flags);
	void EndFunction(UFunction* Function, int32 Size, int32 Alignment, UFunction::FNativeThunk Thunk);
	static void AddParamProperty(UFunction* Function, FProperty* Property);
	static FName ParamName(const TArray<FString>& Names, int32 Index);
	// A parameter written "Name=Text" has the default Text; it must read as a value of the
	// parameter's type, so a mistyped default stops the program where it is registered.
	static void NoteParamDefaults(UFunction* Function, const TArray<FString>& Names);

	// Flags follow from how the parameter is passed: FString gives CPF_Parm alone, const FString&
	// adds the const and reference flags, and FString& adds the out and reference flags.
	template <typename P>
	static void AddParam(UFunction* Function, const TArray<FString>& Names, int32 Index, size_t Offset)
	{
		using V = std::remove_cvref_t<P>;
		EPropertyFlags Flags = CPF_Parm;
		if constexpr (std::is_lvalue_reference_v<P>)
		{
			if constexpr (std::is_const_v<std::remove_reference_t<P>>) Flags = Flags | CPF_ConstParm | CPF_ReferenceParm;
			else Flags = Flags | CPF_OutParm | CPF_ReferenceParm;
		}
		AddParamProperty(Function, MakeProperty<V>(ParamName(Names, Index), Flags, static_cast<int32>(Offset)));
	}
	template <typename R>
	static void AddReturn(UFunction* Function, size_t Offset)
	{
		// The result is also marked as an out parameter, with CPF_ReturnParm to tell it from the
		// ordinary ones.
		AddParamProperty(Function, MakeProperty<std::remove_cvref_t<R>>(FName(TEXT("ReturnValue")), CPF_Parm | CPF_OutParm | CPF_ReturnParm, static_cast<int32>(Offset)));
	}

	// Tells options apart by type at compile time: flags, a member function without parameters as
	// the getter, or one with a single parameter as the setter.
	template <typename C, typename T, typename Option>
	static void ApplyPropertyOption(EPropertyFlags& Flags, FProperty::FGetter& Getter, FProperty::FSetter& Setter, Option Opt)
	{
		if constexpr (std::is_same_v<Option, EPropertyFlags>)
		{
			Flags = Flags | Opt;
		}
		else if constexpr (std::is_member_function_pointer_v<Option>)
		{
			using FTraits = TFunctionTraits<Option>;
			if constexpr (std::tuple_size_v<typename FTraits::Params> == 0)
			{
				static_assert(!std::is_void_v<typename FTraits::Ret>, "A property getter returns the value");
				// Container is the address of the whole C object, not of the value, since the
				// method is called on the object. Out must hold a live T, because the result is
				// assigned to it.
				Getter = [Opt](const void* Container, void* Out)
				{
					// A getter may refresh a cache and so need not be const.
					*static_cast<T*>(Out) = (const_cast<C*>(static_cast<const C*>(Container))->*Opt)();
				};
			}
			else
			{
				static_assert(std::tuple_size_v<typename FTraits::Params> == 1, "A property setter takes the value");
				Setter = [Opt](void* Container, const void* In)
				{
					(static_cast<C*>(Container)->*Opt)(*static_cast<const T*>(In));
				};
			}
		}
		else
		{
			static_assert(sizeof(Option) == 0, "UPROPERTY options are CPF_ flags, a getter and a setter");
		}
	}
	static void ApplyFunctionOption(EFunctionFlags& Flags, TArray<FString>&, EFunctionFlags Opt) { Flags = Flags | Opt; }
	// Two text overloads accept both narrow and TCHAR literals as parameter names.
	static void ApplyFunctionOption(EFunctionFlags&, TArray<FString>& Names, const char* ParamNameText) { Names.Add(FString(ParamNameText)); }
	static void ApplyFunctionOption(EFunctionFlags&, TArray<FString>& Names, const TCHAR* ParamNameText) { Names.Add(FString(ParamNameText)); }

	UStruct* Owner;
};
}

template <typename T>
T* TSoftObjectPtr<T>::Checked(UObject* Object)
{
	// An object of another class gives null, as does a null object.
	return Cast<T>(Object);
}

template <typename T>
TSoftClassPtr<T>::TSoftClassPtr(const UClass* Class) : SoftObjectPtr(Class) {}

template <typename T>
UClass* TSoftClassPtr<T>::Checked(UObject* Object)
{
	UClass* Class = Cast<UClass>(Object);
	// T itself passes the test, not just classes derived from it. An object that is no class, or
	// an unrelated class, gives null.
	return Class && Class->IsChildOf(T::StaticClass()) ? Class : nullptr;
}

// Native delegates bound to engine objects (BindUObject, AddUObject, BindWeakLambda,
// AddWeakLambda): the binding is weak and runs only while the object is live.
template <typename UserClass>
struct TDelegateObjectOwner<UserClass, std::enable_if_t<std::is_base_of_v<UObject, UserClass>>>
{
	// Keeps two views of one object: the weak pointer decides whether it is live, and the raw one
	// keeps the exact type that calls need.
	explicit TDelegateObjectOwner(UserClass* InObject) : Weak(static_cast<const UObject*>(InObject)), Object(InObject) {}
	bool IsAlive() const { return IsValid(Weak.Get()); }
	// Returns the address even after the object is gone, so it can serve to compare bindings but
	// must not be dereferenced; Pin is the way to reach the object.
	const void* GetObject() const { return Object; }
	// Tests liveness at the moment of the call and yields null for a dead object, so the caller
	// must check the pin before using it.
	UE::Delegates::Private::TRawPin<UserClass> Pin() const { return {IsAlive() ? Object : nullptr}; }
	FWeakObjectPtr Weak;
	UserClass* Object;
};

// Maps and sets as reflected members.
namespace UE::CoreUObject::Private
{
// MakeProperty reaches this specialization through bSupported. It must be declared before a map
// member is first instantiated, or the primary template would already have been chosen.
template <typename K, typename V>
struct TContainerPropertyFactory<TMap<K, V>>
{
	static constexpr bool bSupported = true;
	static const FScriptContainerOps& Ops()
	{
		static const FScriptContainerOps O = []
		{
			FScriptContainerOps R;
			R.Num = [](const void* C) { return static_cast<const TMap<K, V>*>(C)->Num(); };
			R.Empty = [](void* C) { static_cast<TMap<K, V>*>(C)->Empty(); };
			R.ForEach = [](void* C, const std::function<void(void*, void*)>& Visit)
			{
				// Keys lose their const to fit the shared callback type. A visitor may change the
				// value but not the key, whose hash fixes its place in the map.
				for (auto& Pair : *static_cast<TMap<K, V>*>(C)) Visit(const_cast<K*>(&Pair.Key), &Pair.Value);
			};
			R.AddEntry = [](void* C, const void* Key, const void* Value)
			{
				// Copies both key and value in. A key already present has its value replaced, so
				// adding the same key twice leaves one entry.
				static_cast<TMap<K, V>*>(C)->Add(*static_cast<const K*>(Key), *static_cast<const V*>(Value));
			};
			return R;
		}();
		return O;
	}
	static FProperty* Make(FName Name, EPropertyFlags Flags, int32 Offset)
	{
		const EPropertyFlags InnerFlags = (EPropertyFlags)(Flags & (CPF_Instanced | CPF_Transient | CPF_Config));
		// Key and value properties both have offset 0, as ForEach hands out the two addresses
		// separately. They share the map's name and its filtered flags.
		return new FMapProperty(Name, Flags, Offset, GetPropertyTypeOps<TMap<K, V>>(), Ops(),
			MakeProperty<K>(Name, InnerFlags, 0), MakeProperty<V>(Name, InnerFlags, 0));
	}
};

template <typename E>
struct TContainerPropertyFactory<TSet<E>>
{
	static constexpr bool bSupported = true;
	static const FScriptContainerOps& Ops()
	{
		static const FScriptContainerOps O = []
		{
			FScriptContainerOps R;
			R.Num = [](const void* C) { return static_cast<const TSet<E>*>(C)->Num(); };
			R.Empty = [](void* C) { static_cast<TSet<E>*>(C)->Empty(); };
			R.ForEach = [](void* C, const std::function<void(void*, void*)>& Visit)
			{
				// A set has no value part, so the visitor's second argument is null. Elements must
				// not be changed in place, since their hash decides where they are found.
				for (auto& Element : *static_cast<TSet<E>*>(C)) Visit(const_cast<E*>(&Element), nullptr);
			};
			// The value argument is there to fit the shared signature and is ignored. Adding an
			// element equal to one already present does not increase the count.
			R.AddEntry = [](void* C, const void* Key, const void*) { static_cast<TSet<E>*>(C)->Add(*static_cast<const E*>(Key)); };
			return R;
		}();
		return O;
	}
	static FProperty* Make(FName Name, EPropertyFlags Flags, int32 Offset)
	{
		// Unlike arrays and maps, a set does not pass CPF_Instanced on to its elements.
		const EPropertyFlags InnerFlags = (EPropertyFlags)(Flags & (CPF_Transient | CPF_Config));
		return new FSetProperty(Name, Flags, Offset, GetPropertyTypeOps<TSet<E>>(), Ops(), MakeProperty<E>(Name, InnerFlags, 0));
	}
};
}
