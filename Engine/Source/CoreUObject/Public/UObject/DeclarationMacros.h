#pragma once
// The declaration macros of reflected types. Every reflected member is declared once, on the
// line above the member itself; the macro registers it with its class at static
// initialisation, in declaration order. No generator runs at build time. See the README.
#include "UObject/PreprocessorForEach.h"

#define UE_OFFSETOF_BEGIN _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define UE_OFFSETOF_END _Pragma("GCC diagnostic pop")

// In the body of a class deriving from UObject:
//   UCLASS_BODY(UMyThing, UObject, MyModule [, CLASS_... flags] [, TEXT("Game") config file])
// The class lives in the package "/Script/MyModule" under its name without the prefix letter.
#define UCLASS_BODY(TClass, TSuperClass, Module, ...) \
public: \
	using ThisClass = TClass; \
	using Super = TSuperClass; \
	static UClass* StaticClass() \
	{ \
		static UClass* Registered = nullptr; \
		if (!Registered) \
		{ \
			::UE::CoreUObject::Private::RegisterNativeClass<TClass>(Registered, TEXT(#TClass), TEXT(#Module), \
				[]([[maybe_unused]] ::UE::CoreUObject::Private::FClassParams& Params) { Params.Apply(__VA_ARGS__); }); \
		} \
		return Registered; \
	} \
	static UStruct* StaticReflectionOwner() { return ::UE::CoreUObject::Private::AsStruct(StaticClass()); } \
\
private: \
	static inline const ::UE::CoreUObject::Private::FTypeAutoRegister UE_ClassAutoRegister{&TClass::StaticReflectionOwner}; \
\
public:

// A UInterface class; its native side is declared with IINTERFACE_BODY.
#define UINTERFACE_BODY(TClass, Module, ...) \
	UCLASS_BODY(TClass, UInterface, Module, CLASS_Interface | CLASS_Abstract __VA_OPT__(,) __VA_ARGS__)

// In the body of the native interface class IMyThing paired with UMyThing.
#define IINTERFACE_BODY(TInterface, TUClass) \
public: \
	using ThisClass = TInterface; \
	using UClassType = TUClass; \
	static UStruct* StaticReflectionOwner() { return ::UE::CoreUObject::Private::AsStruct(TUClass::StaticClass()); } \
	virtual ~TInterface() = default; \
	UObject* _getUObject() const { return const_cast<UObject*>(dynamic_cast<const UObject*>(this)); } \
\
public:

// In the body of a class that implements a native interface (also named in its base list).
#define IMPLEMENTS_INTERFACE(TInterface) \
	static void* UE_InterfaceCast_##TInterface(UObject* Object) \
	{ \
		return static_cast<TInterface*>(static_cast<ThisClass*>(Object)); \
	} \
	static inline const ::UE::CoreUObject::Private::FInterfaceAutoRegister UE_InterfaceRegister_##TInterface{ \
		&ThisClass::StaticClass, &TInterface::UClassType::StaticClass, &ThisClass::UE_InterfaceCast_##TInterface};

// In the body of a reflected struct: USTRUCT_BODY(FMyRecord, MyModule [, FSuperRecord]).
#define USTRUCT_BODY(TStruct, Module, ...) \
public: \
	using ThisClass = TStruct; \
	static UScriptStruct* StaticStruct() \
	{ \
		static UScriptStruct* Registered = nullptr; \
		if (!Registered) \
		{ \
			::UE::CoreUObject::Private::RegisterNativeStruct<TStruct __VA_OPT__(,) __VA_ARGS__>(Registered, TEXT(#TStruct), TEXT(#Module)); \
		} \
		return Registered; \
	} \
	static UStruct* StaticReflectionOwner() { return ::UE::CoreUObject::Private::AsStruct(StaticStruct()); } \
\
private: \
	static inline const ::UE::CoreUObject::Private::FTypeAutoRegister UE_StructAutoRegister{&TStruct::StaticReflectionOwner}; \
\
public:

// Reflects a property: write it on the line above the member.
//   UPROPERTY(Width, CPF_Transient, &ThisClass::GetWidth, &ThisClass::SetWidth)
//   float Width = 0.f;
// Options: CPF_ flags (combined with |), a getter (a const method taking nothing) and a
// setter (a method taking the value); with them, reflected reads and writes go through them.
#define UPROPERTY(Name, ...) \
	static void UE_DescribeProperty_##Name(::UE::CoreUObject::Private::FMemberBuilder& Builder) \
	{ \
		UE_OFFSETOF_BEGIN \
		Builder.AddProperty<ThisClass, decltype(ThisClass::Name)>(TEXT(#Name), offsetof(ThisClass, Name) __VA_OPT__(,) __VA_ARGS__); \
		UE_OFFSETOF_END \
	} \
	static inline const ::UE::CoreUObject::Private::FMemberAutoRegister UE_PropertyRegister_##Name{ \
		&ThisClass::StaticReflectionOwner, &ThisClass::UE_DescribeProperty_##Name};

// A property whose type needs a class the header can only declare ahead (a soft class
// reference to a class whose own header reaches this one): the header writes
//   UPROPERTY_OUT_OF_LINE(PreviewClass)
//   TSoftClassPtr<UThing> PreviewClass;
// and one source file, where the class is complete, describes it with the same options:
//   UPROPERTY_DEFINITION(UMyThing, PreviewClass [, options...])
// The property keeps its place in the declaration order.
#define UPROPERTY_OUT_OF_LINE(Name) \
	static void UE_DescribeProperty_##Name(::UE::CoreUObject::Private::FMemberBuilder& Builder); \
	static inline const ::UE::CoreUObject::Private::FMemberAutoRegister UE_PropertyRegister_##Name{ \
		&ThisClass::StaticReflectionOwner, &ThisClass::UE_DescribeProperty_##Name};

#define UPROPERTY_DEFINITION(TClass, Name, ...) \
	void TClass::UE_DescribeProperty_##Name(::UE::CoreUObject::Private::FMemberBuilder& Builder) \
	{ \
		UE_OFFSETOF_BEGIN \
		Builder.AddProperty<TClass, decltype(TClass::Name)>(TEXT(#Name), offsetof(TClass, Name) __VA_OPT__(,) __VA_ARGS__); \
		UE_OFFSETOF_END \
	}

// Reflects a method (or static function) so it can be found by name and called with a
// parameter block. Options: FUNC_ flags and the parameter names as strings, in order
// (unnamed parameters are "Param0", ...; the result is always "ReturnValue"). A parameter
// with a default is written "Name=Text", Text in the parameter's text form ("0.5", "true",
// an enum entry, "(R=1,G=1,B=1,A=1)", "None" for no object); it becomes the function's
// note "CPP_Default_Name".
//   UFUNCTION(SetWidth, FUNC_BlueprintCallable, "Value", "bAnimate=false")
//   void SetWidth(float Value, bool bAnimate = false);
#define UFUNCTION(Name, ...) \
	static void UE_DescribeFunction_##Name(::UE::CoreUObject::Private::FMemberBuilder& Builder) \
	{ \
		Builder.AddFunction<ThisClass, &ThisClass::Name>(TEXT(#Name) __VA_OPT__(,) __VA_ARGS__); \
	} \
	static inline const ::UE::CoreUObject::Private::FMemberAutoRegister UE_FunctionRegister_##Name{ \
		&ThisClass::StaticReflectionOwner, &ThisClass::UE_DescribeFunction_##Name};

// The same for a name that is overloaded natively: Signature (a function or member-function
// pointer type) picks the overload that scripts reach.
//   UFUNCTION_OVERLOAD(FloatTo, UTweener* (*)(UObject*, float), FUNC_BlueprintCallable, "WorldContextObject", "Value")
#define UFUNCTION_OVERLOAD(Name, Signature, ...) \
	static void UE_DescribeFunction_##Name(::UE::CoreUObject::Private::FMemberBuilder& Builder) \
	{ \
		Builder.AddFunction<ThisClass, static_cast<Signature>(&ThisClass::Name)>(TEXT(#Name) __VA_OPT__(,) __VA_ARGS__); \
	} \
	static inline const ::UE::CoreUObject::Private::FMemberAutoRegister UE_FunctionRegister_##Name{ \
		&ThisClass::StaticReflectionOwner, &ThisClass::UE_DescribeFunction_##Name};

// An event a script class may override: declares Name(...), which calls the script class's
// override when the object's class has one and Name_Implementation otherwise. Write the
// native implementation as Name_Implementation (virtual, so native subclasses override it).
//   UEVENT(ReceiveTick, "DeltaSeconds")
//   virtual void ReceiveTick_Implementation(float DeltaSeconds) {}
#define UEVENT(Name, ...) \
	template <typename... ArgTypes> \
	decltype(auto) Name(ArgTypes&&... Args) const \
	{ \
		static const FName EventName(TEXT(#Name)); \
		return ::UE::CoreUObject::Private::CallEvent<&ThisClass::Name##_Implementation>( \
			const_cast<ThisClass*>(this), EventName, std::forward<ArgTypes>(Args)...); \
	} \
	static void UE_DescribeFunction_##Name(::UE::CoreUObject::Private::FMemberBuilder& Builder) \
	{ \
		Builder.AddFunction<ThisClass, &ThisClass::Name##_Implementation>(TEXT(#Name), FUNC_Event | FUNC_BlueprintEvent __VA_OPT__(,) __VA_ARGS__); \
	} \
	static inline const ::UE::CoreUObject::Private::FMemberAutoRegister UE_FunctionRegister_##Name{ \
		&ThisClass::StaticReflectionOwner, &ThisClass::UE_DescribeFunction_##Name};

// An interface event: declares the static dispatcher Execute_Name(Object, ...), which calls a
// script override when the object's class has one, else the native Name_Implementation when
// the class implements the interface natively, else does nothing (a default result).
#define UINTERFACE_EVENT(Name, ...) \
	template <typename... ArgTypes> \
	static decltype(auto) Execute_##Name(const UObject* Object, ArgTypes&&... Args) \
	{ \
		static const FName EventName(TEXT(#Name)); \
		return ::UE::CoreUObject::Private::ExecuteInterfaceEvent<&ThisClass::Name##_Implementation>( \
			const_cast<UObject*>(Object), EventName, std::forward<ArgTypes>(Args)...); \
	} \
	static void UE_DescribeFunction_##Name(::UE::CoreUObject::Private::FMemberBuilder& Builder) \
	{ \
		Builder.AddFunction<ThisClass, &ThisClass::Name##_Implementation>(TEXT(#Name), FUNC_Event | FUNC_BlueprintEvent __VA_OPT__(,) __VA_ARGS__); \
	} \
	static inline const ::UE::CoreUObject::Private::FMemberAutoRegister UE_FunctionRegister_##Name{ \
		&ThisClass::StaticReflectionOwner, &ThisClass::UE_DescribeFunction_##Name};

// A reflected enumeration, at namespace scope; each entry is written once:
//   UENUM(EVisibility, uint8, MyModule, Visible, Collapsed = 3, Hidden)
// Entries may carry UMETA(DisplayName = "...").
#define UMETA(...)
#define UE_ENUM_ENTRY_VALUE(EnumName, Entry) static_cast<int64>(((::UE::CoreUObject::Private::TEnumEntryEater<EnumName>)EnumName::Entry)),
#define UENUM(EnumName, Underlying, Module, ...) \
	enum class EnumName : Underlying { __VA_ARGS__ }; \
	inline UEnum* UE_StaticEnum(EnumName*) \
	{ \
		static UEnum* Registered = nullptr; \
		if (!Registered) \
		{ \
			static const int64 Values[] = {UE_FOR_EACH(UE_ENUM_ENTRY_VALUE, EnumName, __VA_ARGS__)}; \
			::UE::CoreUObject::Private::RegisterNativeEnum(Registered, TEXT(#EnumName), TEXT(#Module), #__VA_ARGS__, Values, \
				static_cast<int32>(sizeof(Values) / sizeof(Values[0])), sizeof(Underlying), std::is_signed_v<Underlying>); \
		} \
		return Registered; \
	} \
	inline const ::UE::CoreUObject::Private::FEnumAutoRegister UE_EnumAutoRegister_##EnumName{[] { return UE_StaticEnum(static_cast<EnumName*>(nullptr)); }};

// Reflects a struct this module does not own (a math type, say) with the listed fields:
//   UE_REFLECT_EXTERNAL_STRUCT(FVector2D, CoreUObject, X, Y)
#define UE_EXTERNAL_STRUCT_FIELD(TStruct, Field) Builder.AddProperty<TStruct, decltype(TStruct::Field)>(TEXT(#Field), offsetof(TStruct, Field));
#define UE_REFLECT_EXTERNAL_STRUCT(TStruct, Module, ...) \
	inline UScriptStruct* UE_StaticStruct(TStruct*) \
	{ \
		static UScriptStruct* Registered = nullptr; \
		if (!Registered) \
		{ \
			::UE::CoreUObject::Private::RegisterNativeStruct<TStruct>(Registered, TEXT(#TStruct), TEXT(#Module), \
				[](::UE::CoreUObject::Private::FMemberBuilder& Builder) { UE_OFFSETOF_BEGIN UE_FOR_EACH(UE_EXTERNAL_STRUCT_FIELD, TStruct, __VA_ARGS__) UE_OFFSETOF_END }); \
		} \
		return Registered; \
	} \
	inline const ::UE::CoreUObject::Private::FTypeAutoRegister UE_ExternalStructAutoRegister_##TStruct{ \
		[] { return ::UE::CoreUObject::Private::AsStruct(UE_StaticStruct(static_cast<TStruct*>(nullptr))); }};
