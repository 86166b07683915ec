#pragma once
// One binding type for every kind of delegate target. A binding is an owner policy (who the
// call belongs to and whether it is still alive) and a callable. Owner policies provide:
//   explicit operator of construction from the object pointer,
//   bool IsAlive() const                  - may the binding run now;
//   const void* GetObject() const         - the object for RemoveAll, compared only;
//   Pin() const -> P                      - P keeps the object alive for one call, tests true
//                                           while it is, and P.Get() gives the object.
// Core has owners for "nobody" (static functions, lambdas), raw pointers and shared pointers.
// The object system adds its own by specialising TDelegateObjectOwner (see the end of this file).
#include "Delegates/IDelegateInstance.h"
#include "Templates/SharedPointer.h"

#include <cstdint>
#include <functional>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

namespace UE::Delegates::Private
{
// Stands in for a pinned object where nothing needs pinning.
template <typename T>
struct TRawPin
{
	T* Ptr;
	explicit operator bool() const { return Ptr != nullptr; }
	T* Get() const { return Ptr; }
};

// Arguments bound at bind time are passed after the call's own, as the engine does.
template <typename FunctorType, typename... VarTypes>
struct TPayloadFunctor
{
	FunctorType Functor;
	// Most bindings carry no payload: the empty tuple then takes no room.
	[[no_unique_address]] std::tuple<VarTypes...> Payload;

	template <typename... ArgTypes>
	decltype(auto) operator()(ArgTypes&&... Args)
	{
		return std::apply([&](VarTypes&... Vars) -> decltype(auto)
			{ return std::invoke(Functor, std::forward<ArgTypes>(Args)..., Vars...); }, Payload);
	}
};

template <typename FunctorType, typename... VarTypes>
auto MakePayloadFunctor(FunctorType&& Functor, VarTypes... Vars)
{
	return TPayloadFunctor<std::decay_t<FunctorType>, VarTypes...>{std::forward<FunctorType>(Functor), std::tuple<VarTypes...>(std::move(Vars)...)};
}
}

// Static functions and lambdas: always alive, belong to no object.
struct FDelegateNoOwner
{
	bool IsAlive() const { return true; }
	const void* GetObject() const { return nullptr; }
	struct FPin { explicit operator bool() const { return true; } };
	FPin Pin() const { return {}; }
};

// A raw pointer: the caller promises to unbind before the object dies.
template <typename UserClass>
struct TDelegateRawOwner
{
	explicit TDelegateRawOwner(UserClass* InObject) : Object(InObject) {}
	bool IsAlive() const { return true; }
	const void* GetObject() const { return Object; }
	UE::Delegates::Private::TRawPin<UserClass> Pin() const { return {Object}; }
	UserClass* Object;
};

// A shared pointer held weakly: dead once the last strong reference goes, and kept alive by
// the pin while a call runs, so the object cannot die halfway through its own method.
template <typename UserClass, ESPMode::Type Mode>
struct TDelegateSharedOwner
{
	explicit TDelegateSharedOwner(const TSharedPtr<UserClass, Mode>& InObject) : Weak(InObject), Object(InObject.Get()) {}
	bool IsAlive() const { return Weak.IsValid(); }
	const void* GetObject() const { return Object; }
	TSharedPtr<UserClass, Mode> Pin() const { return Weak.Pin(); }
	TWeakPtr<UserClass, Mode> Weak;
	const void* Object;
};

// The extension point for engine objects. CoreUObject specialises it for classes derived from
// UObject, e.g.
//   template <typename T> struct TDelegateObjectOwner<T, std::enable_if_t<std::is_base_of_v<UObject, T>>>
//   { explicit TDelegateObjectOwner(T* Object); bool IsAlive() const; const void* GetObject() const;
//     UE::Delegates::Private::TRawPin<T> Pin() const; };
// BindUObject, AddUObject, BindWeakLambda and AddWeakLambda compile only where it is defined.
template <typename UserClass, typename Enable = void>
struct TDelegateObjectOwner;

template <typename FuncType, typename OwnerType, typename FunctorType, bool bPassObject>
class TOwnedDelegateInstance;

// bPassObject: the callable takes the pinned object first (methods); otherwise only the call's arguments.
template <typename RetType, typename... ParamTypes, typename OwnerType, typename FunctorType, bool bPassObject>
class TOwnedDelegateInstance<RetType(ParamTypes...), OwnerType, FunctorType, bPassObject> final
	: public IBaseDelegateInstance<RetType(ParamTypes...)>
{
public:
	TOwnedDelegateInstance(OwnerType InOwner, FunctorType InFunctor) : Owner(std::move(InOwner)), Functor(std::move(InFunctor)) {}

	bool IsSafeToExecute() const override { return Owner.IsAlive(); }
	const void* GetOwnerObject() const override { return Owner.GetObject(); }

	RetType Execute(ParamTypes... Params) const override
	{
		auto Pinned = Owner.Pin();
		checkf(static_cast<bool>(Pinned), "Executing a delegate whose object is gone");
		return Call(Pinned, std::forward<ParamTypes>(Params)...);
	}

	bool ExecuteIfSafe(ParamTypes... Params) const override
	{
		auto Pinned = Owner.Pin();
		if (!Pinned || !Owner.IsAlive()) return false;
		Call(Pinned, std::forward<ParamTypes>(Params)...);
		return true;
	}

	IBaseDelegateInstance<RetType(ParamTypes...)>* Clone() const override { return new TOwnedDelegateInstance(*this); }
	IBaseDelegateInstance<RetType(ParamTypes...)>* CloneInto(void* Storage, std::size_t Size) const override
	{
		if (sizeof(TOwnedDelegateInstance) > Size || reinterpret_cast<std::uintptr_t>(Storage) % alignof(TOwnedDelegateInstance) != 0) return nullptr;
		return ::new (Storage) TOwnedDelegateInstance(*this);
	}

private:
	template <typename PinType>
	RetType Call(const PinType& Pinned, ParamTypes&&... Params) const
	{
		if constexpr (bPassObject)
			return static_cast<RetType>(std::invoke(Functor, Pinned.Get(), std::forward<ParamTypes>(Params)...));
		else
			return static_cast<RetType>(std::invoke(Functor, std::forward<ParamTypes>(Params)...));
	}

	// Lambdas and static functions have no owner to keep: it then takes no room.
	[[no_unique_address]] OwnerType Owner;
	// Mutable: a bound lambda may keep state between calls, as the engine allows.
	mutable FunctorType Functor;
};
