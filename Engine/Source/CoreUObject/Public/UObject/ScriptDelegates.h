/*
 * Packs typed arguments into an untyped parameter block and hands it to functions known only by
 * object and name at run time. The untyped classes hold the bindings; the templates derived from
 * them add no data, only typed calls that build the block through TDynamicDelegateCall and pass
 * its size along. The macros at the end take the function name from the method expression at the
 * place of binding and declare the named delegate classes. As the name is the only link to the
 * handler, the delegate's parameter types must agree with the handler's in order and layout.
 */
#pragma once
// Dynamic (script) delegates: bound by object and function name, called through the
// function's parameter block. A binding is live while its object is live and its class has
// the function; dead bindings are skipped.
#include "UObject/WeakObjectPtr.h"
#include "UObject/ParamBlock.h"
#include "UObject/NameTypes.h"

class UObject;

class FScriptDelegate
{
public:
	FScriptDelegate() = default;

	void BindUFunction(UObject* InObject, FName InFunctionName);
	// Clears both halves because equality compares both: a name left behind would make this differ
	// from a default-constructed delegate.
	void Unbind() { Object.Reset(); FunctionName = FName(); }
	void Clear() { Unbind(); }
	bool IsBound() const;
	bool IsBoundToObject(const void* InObject) const;
	bool IsBoundToObjectEvenIfUnreachable(const void* InObject) const { return IsBoundToObject(InObject); }
	bool IsCompactable() const { return !IsBound(); }
	UObject* GetUObject() const;
	UObject* GetUObjectEvenIfUnreachable() const;
	FName GetFunctionName() const { return FunctionName; }
	// Calls the bound function with the block; nothing when not bound. With the block's size
	// given, a function whose parameters take another size is not called (and is logged).
	void ProcessDelegate(void* Parameters, int32 ParmsSize = -1) const;
	template <typename UObjectTemplate>
	void ProcessDelegate(void* Parameters) const { ProcessDelegate(Parameters); }
	FString ToString() const;

	friend bool operator==(const FScriptDelegate& A, const FScriptDelegate& B)
	{
		// Compares the binding itself without asking whether it is live. One object bound with two
		// function names gives two different delegates, so both can stand in one multicast list.
		return A.Object == B.Object && A.FunctionName == B.FunctionName;
	}
	friend bool operator!=(const FScriptDelegate& A, const FScriptDelegate& B) { return !(A == B); }

private:
	// Weak, so a binding does not keep its listener alive, and a listener may be destroyed without
	// unbinding first.
	FWeakObjectPtr Object;
	FName FunctionName;
};

class FMulticastScriptDelegate
{
public:
	bool IsBound() const;
	bool Contains(const FScriptDelegate& Delegate) const;
	bool Contains(const UObject* InObject, FName InFunctionName) const;
	// Adds unless the same object and function are bound already.
	void Add(const FScriptDelegate& Delegate) { AddUnique(Delegate); }
	void AddUnique(const FScriptDelegate& Delegate);
	void Remove(const FScriptDelegate& Delegate);
	void Remove(const UObject* InObject, FName InFunctionName);
	void RemoveAll(const UObject* InObject);
	void Clear() { InvocationList.Empty(); }
	// Calls every live binding in the order added. The list is copied first, so bindings
	// added or removed by a listener take effect from the next broadcast.
	void ProcessMulticastDelegate(void* Parameters, int32 ParmsSize = -1) const;
	template <typename UObjectTemplate>
	void ProcessMulticastDelegate(void* Parameters) const { ProcessMulticastDelegate(Parameters); }
	TArray<UObject*> GetAllObjects() const;
	// Counts entries without testing them, so a binding whose object has died still counts for as
	// long as it stays in the list.
	int32 Num() const { return InvocationList.Num(); }
	const TArray<FScriptDelegate>& GetInvocationList() const { return InvocationList; }

	// Compares the lists element by element, so the same bindings added in another order compare
	// unequal.
	friend bool operator==(const FMulticastScriptDelegate& A, const FMulticastScriptDelegate& B) { return A.InvocationList == B.InvocationList; }

private:
	void Compact() const;
	// Mutable because Compact is const yet has to change the list.
	mutable TArray<FScriptDelegate> InvocationList;
};

namespace UE::CoreUObject::Private
{
// "&UFoo::OnClicked" -> "OnClicked".
FName FunctionNameFromQualified(const TCHAR* Qualified);

template <typename... ParamTypes>
struct TDynamicDelegateCall
{
	template <typename... ArgTypes>
	static void Broadcast(const FMulticastScriptDelegate& Delegate, ArgTypes&&... Args)
	{
		// The block holds plain values: for ParamTypes <const FString&, int32> it stores an
		// FString and an int32. One block serves the whole broadcast and dies with this call, so
		// what a listener writes to a reference parameter is not copied back to the caller's
		// variable.
		TParamBlock<std::remove_cvref_t<ParamTypes>...> Block(std::forward<ArgTypes>(Args)...);
		Delegate.ProcessMulticastDelegate(Block.GetData(), static_cast<int32>(TParamLayout<std::remove_cvref_t<ParamTypes>...>::Size));
	}
	template <typename... ArgTypes>
	static void Execute(const FScriptDelegate& Delegate, ArgTypes&&... Args)
	{
		TParamBlock<std::remove_cvref_t<ParamTypes>...> Block(std::forward<ArgTypes>(Args)...);
		Delegate.ProcessDelegate(Block.GetData(), static_cast<int32>(TParamLayout<std::remove_cvref_t<ParamTypes>...>::Size));
	}
	template <typename RetType, typename... ArgTypes>
	static RetType ExecuteRetVal(const FScriptDelegate& Delegate, ArgTypes&&... Args)
	{
		// The return value takes one extra slot after the parameters, and no argument is passed
		// for it. The size given below includes that slot, so it matches a function that has the
		// return value as its last parameter.
		TParamBlock<std::remove_cvref_t<ParamTypes>..., RetType> Block(std::forward<ArgTypes>(Args)...);
		Delegate.ProcessDelegate(Block.GetData(), static_cast<int32>(TParamLayout<std::remove_cvref_t<ParamTypes>..., RetType>::Size));
		// Slots count from zero, so with two parameters the return value is slot 2. When nothing
		// is bound, no function has written it, and the caller gets what the block's constructor
		// left there. The move is needed because the slot is part of a local block about to be
		// destroyed.
		return std::move(Block.template Get<sizeof...(ParamTypes)>());
	}
};
}

// The multicast form: AddDynamic(Object, &UFoo::Handler), RemoveDynamic, Broadcast(...).
template <typename... ParamTypes>
class TBaseDynamicMulticastDelegate : public FMulticastScriptDelegate
{
public:
	template <typename... ArgTypes>
	void Broadcast(ArgTypes&&... Args) const
	{
		UE::CoreUObject::Private::TDynamicDelegateCall<ParamTypes...>::Broadcast(*this, std::forward<ArgTypes>(Args)...);
	}
	template <typename UserClass, typename MethodType>
	void __Internal_AddDynamic(UserClass* InUserObject, MethodType, FName InFunctionName)
	{
		FScriptDelegate D;
		D.BindUFunction(InUserObject, InFunctionName);
		AddUnique(D);
	}
	template <typename UserClass, typename MethodType>
	void __Internal_AddUniqueDynamic(UserClass* InUserObject, MethodType Method, FName InFunctionName)
	{
		// The plain form already refuses duplicates, so both forms behave alike.
		__Internal_AddDynamic(InUserObject, Method, InFunctionName);
	}
	template <typename UserClass, typename MethodType>
	void __Internal_RemoveDynamic(UserClass* InUserObject, MethodType, FName InFunctionName)
	{
		// Matches by object and name, so the handler can be removed from anywhere that can name
		// it, with no handle kept from the time of adding.
		Remove(InUserObject, InFunctionName);
	}
	template <typename UserClass, typename MethodType>
	bool __Internal_IsAlreadyBound(UserClass* InUserObject, MethodType, FName InFunctionName) const
	{
		return Contains(InUserObject, InFunctionName);
	}
};

template <typename RetType, typename... ParamTypes>
class TBaseDynamicDelegate : public FScriptDelegate
{
public:
	template <typename... ArgTypes>
	RetType Execute(ArgTypes&&... Args) const
	{
		// A void delegate has no return slot, so the branch is chosen at compile time; an ordinary
		// if would also compile the other call with RetType void.
		if constexpr (std::is_void_v<RetType>)
			UE::CoreUObject::Private::TDynamicDelegateCall<ParamTypes...>::Execute(*this, std::forward<ArgTypes>(Args)...);
		else
			return UE::CoreUObject::Private::TDynamicDelegateCall<ParamTypes...>::template ExecuteRetVal<RetType>(*this, std::forward<ArgTypes>(Args)...);
	}
	template <typename... ArgTypes>
	bool ExecuteIfBound(ArgTypes&&... Args) const
	{
		// Tells an unbound delegate apart from one that ran, which Execute alone does not. Any
		// return value is dropped here; call IsBound and then Execute when it is needed.
		if (!IsBound()) return false;
		Execute(std::forward<ArgTypes>(Args)...);
		return true;
	}
	template <typename UserClass, typename MethodType>
	void __Internal_BindDynamic(UserClass* InUserObject, MethodType, FName InFunctionName)
	{
		BindUFunction(InUserObject, InFunctionName);
	}
};

#define STATIC_FUNCTION_FNAME(str) ::UE::CoreUObject::Private::FunctionNameFromQualified(str)
// Uses FuncName twice, as an expression and as text. AddDynamic(Obj, &UFoo::OnClicked) passes the
// method pointer and the text "&UFoo::OnClicked", which becomes the name OnClicked. Write the
// method out in full: a variable holding the pointer would give the variable's name instead.
#define AddDynamic(UserObject, FuncName) __Internal_AddDynamic(UserObject, FuncName, STATIC_FUNCTION_FNAME(TEXT(#FuncName)))
#define AddUniqueDynamic(UserObject, FuncName) __Internal_AddUniqueDynamic(UserObject, FuncName, STATIC_FUNCTION_FNAME(TEXT(#FuncName)))
#define RemoveDynamic(UserObject, FuncName) __Internal_RemoveDynamic(UserObject, FuncName, STATIC_FUNCTION_FNAME(TEXT(#FuncName)))
#define IsAlreadyBound(UserObject, FuncName) __Internal_IsAlreadyBound(UserObject, FuncName, STATIC_FUNCTION_FNAME(TEXT(#FuncName)))
#define BindDynamic(UserObject, FuncName) __Internal_BindDynamic(UserObject, FuncName, STATIC_FUNCTION_FNAME(TEXT(#FuncName)))

// Parameter names are part of the declaration as in the engine; the call uses the types.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE(Name) class Name : public TBaseDynamicMulticastDelegate<> {};
// Each use makes a class of its own, so two delegates with equal parameters are still different
// types. A type with a bare comma, such as TMap<FName, int32>, would be split into two macro
// arguments; give it an alias first.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(Name, T1, N1) class Name : public TBaseDynamicMulticastDelegate<T1> {};
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(Name, T1, N1, T2, N2) class Name : public TBaseDynamicMulticastDelegate<T1, T2> {};
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(Name, T1, N1, T2, N2, T3, N3) class Name : public TBaseDynamicMulticastDelegate<T1, T2, T3> {};
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(Name, T1, N1, T2, N2, T3, N3, T4, N4) class Name : public TBaseDynamicMulticastDelegate<T1, T2, T3, T4> {};
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5) class Name : public TBaseDynamicMulticastDelegate<T1, T2, T3, T4, T5> {};
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_SixParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6) class Name : public TBaseDynamicMulticastDelegate<T1, T2, T3, T4, T5, T6> {};

#define DECLARE_DYNAMIC_DELEGATE(Name) class Name : public TBaseDynamicDelegate<void> {};
#define DECLARE_DYNAMIC_DELEGATE_OneParam(Name, T1, N1) class Name : public TBaseDynamicDelegate<void, T1> {};
#define DECLARE_DYNAMIC_DELEGATE_TwoParams(Name, T1, N1, T2, N2) class Name : public TBaseDynamicDelegate<void, T1, T2> {};
#define DECLARE_DYNAMIC_DELEGATE_ThreeParams(Name, T1, N1, T2, N2, T3, N3) class Name : public TBaseDynamicDelegate<void, T1, T2, T3> {};
#define DECLARE_DYNAMIC_DELEGATE_FourParams(Name, T1, N1, T2, N2, T3, N3, T4, N4) class Name : public TBaseDynamicDelegate<void, T1, T2, T3, T4> {};
// The return type comes before the name here, and lands in RetType, ahead of the parameter types.
#define DECLARE_DYNAMIC_DELEGATE_RetVal(R, Name) class Name : public TBaseDynamicDelegate<R> {};
#define DECLARE_DYNAMIC_DELEGATE_RetVal_OneParam(R, Name, T1, N1) class Name : public TBaseDynamicDelegate<R, T1> {};
#define DECLARE_DYNAMIC_DELEGATE_RetVal_TwoParams(R, Name, T1, N1, T2, N2) class Name : public TBaseDynamicDelegate<R, T1, T2> {};
