#pragma once
// How the Execute_ dispatchers of the widget event interfaces reach an object: a function of
// the operation's name on the object's class (a script override, or any reflected function
// with exactly the operation's parameters and result) runs through the engine's event call;
// otherwise the native implementation runs when the class implements the interface natively;
// otherwise nothing runs and the result is false.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ParamBlock.h"
#include "UObject/ReflectionBuilder.h"

// Registers an interface operation with the interface class, so that lookup by name, script
// overrides and the engine's event call know it. Its dispatcher is declared beside it.
#define VESSA_INTERFACE_OPERATION(Name, ...) \
	static void UE_DescribeFunction_##Name(::UE::CoreUObject::Private::FMemberBuilder& Builder) \
	{ \
		Builder.AddFunction<ThisClass, &ThisClass::Name##_Implementation>(TEXT(#Name), \
			FUNC_Event | FUNC_BlueprintEvent | FUNC_BlueprintCallable __VA_OPT__(,) __VA_ARGS__); \
	} \
	static inline const ::UE::CoreUObject::Private::FMemberAutoRegister UE_FunctionRegister_##Name{ \
		&ThisClass::StaticReflectionOwner, &ThisClass::UE_DescribeFunction_##Name};

// The same for an operation a script class may implement but a script may not call.
#define VESSA_INTERFACE_EVENT(Name, ...) \
	static void UE_DescribeFunction_##Name(::UE::CoreUObject::Private::FMemberBuilder& Builder) \
	{ \
		Builder.AddFunction<ThisClass, &ThisClass::Name##_Implementation>(TEXT(#Name), FUNC_Event | FUNC_BlueprintEvent __VA_OPT__(,) __VA_ARGS__); \
	} \
	static inline const ::UE::CoreUObject::Private::FMemberAutoRegister UE_FunctionRegister_##Name{ \
		&ThisClass::StaticReflectionOwner, &ThisClass::UE_DescribeFunction_##Name};

// The operation names, made once with the module's globals.
namespace VessaEventNames
{
extern const FName OnNavigate;
extern const FName CanNavigateHere;
extern const FName OnAnalogValueChanged;
extern const FName OnKeyChar;
extern const FName OnKeyUp;
extern const FName OnKeyDown;
extern const FName OnPointerClick;
extern const FName OnPointerDoubleClick;
extern const FName OnPointerUp;
extern const FName OnPointerDown;
extern const FName OnPointerDragDrop;
extern const FName OnPointerEndDrag;
extern const FName OnPointerDrag;
extern const FName OnPointerBeginDrag;
extern const FName OnPointerExit;
extern const FName OnPointerEnter;
extern const FName OnPointerSwipe;
extern const FName OnPointerPinch;
extern const FName OnPointerLongPress;
extern const FName OnPointerScroll;
extern const FName OnPointerDeselect;
extern const FName OnPointerSelect;
}

namespace VessaEventDispatch
{
// The function of the object's class named like the operation, when it may be handed the
// operation's parameter block: its parameters and result are exactly the operation's. Null
// when there is none, when it takes other parameters (it would read and write the block
// wrongly), and when it is the interface's own native operation (the caller then calls the
// native implementation directly).
UFunction* FindCallable(const UObject* Object, FName OperationName, UClass* InterfaceClass);

template <typename InterfaceType>
InterfaceType* NativeOf(UObject* Object)
{
	return static_cast<InterfaceType*>(Object->GetInterfaceAddress(InterfaceType::UClassType::StaticClass()));
}

template <typename InterfaceType, typename ResultType, typename MethodType, typename... ArgTypes>
ResultType Dispatch(const UObject* ConstObject, FName OperationName, MethodType Method, ArgTypes... Args)
{
	using namespace UE::CoreUObject::Private;
	UObject* Object = const_cast<UObject*>(ConstObject);
	if (Object == nullptr)
	{
		if constexpr (std::is_void_v<ResultType>) return;
		else return ResultType();
	}
	if (UFunction* Function = FindCallable(Object, OperationName, InterfaceType::UClassType::StaticClass()))
	{
		if constexpr (std::is_void_v<ResultType>)
		{
			TParamBlock<ArgTypes...> Block(Args...);
			Object->ProcessEvent(Function, Block.GetData());
			return;
		}
		else
		{
			TParamBlock<ArgTypes..., ResultType> Block(Args..., ResultType());
			Object->ProcessEvent(Function, Block.GetData());
			return Block.template Get<sizeof...(ArgTypes)>();
		}
	}
	if (InterfaceType* Native = NativeOf<InterfaceType>(Object))
	{
		return (Native->*Method)(Args...);
	}
	if constexpr (!std::is_void_v<ResultType>) return ResultType();
}
}
