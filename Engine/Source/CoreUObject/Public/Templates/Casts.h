/*
 * Turns an object or interface pointer into another type, choosing the route at compile time by
 * whether each side is a native interface. Cast overloads, including those for const and
 * TObjectPtr sources, funnel into CastImpl, and CastChecked adds an assertion on top. ExactCast
 * bypasses that path and compares classes directly.
 */
#pragma once
// Cast<T>: to a class (checked with IsA) or to a native interface (through the class's
// implemented interfaces); null when the object is not one.
#include "UObject/ObjectCore.h"
#include "UObject/Class.h"
#include "UObject/ObjectPtr.h"

#include <type_traits>

namespace UE::CoreUObject::Private
{
// A class implementing a native interface inherits its UClassType, so the base test is what keeps
// such a class treated as an object.
template <typename T>
concept CNativeInterface = requires { typename T::UClassType; } && !std::is_base_of_v<UObject, T>;

template <typename To, typename From>
To* CastImpl(From* Src)
{
	if (Src == nullptr) return nullptr;
	if constexpr (CNativeInterface<std::remove_cv_t<From>>)
	{
		// The interface is not itself a UObject, so the owning object is fetched first; it can be
		// null.
		UObject* Object = Src->_getUObject();
		if constexpr (CNativeInterface<std::remove_cv_t<To>>)
			return Object ? static_cast<To*>(Object->GetInterfaceAddress(To::UClassType::StaticClass())) : nullptr;
		else
			return Object && Object->IsA(std::remove_cv_t<To>::StaticClass()) ? static_cast<To*>(Object) : nullptr;
	}
	else if constexpr (CNativeInterface<std::remove_cv_t<To>>)
	{
		// The const_cast only serves the lookup; for a const source, To is const already.
		return static_cast<To*>(const_cast<UObject*>(static_cast<const UObject*>(Src))->GetInterfaceAddress(To::UClassType::StaticClass()));
	}
	else
	{
		return Src->IsA(std::remove_cv_t<To>::StaticClass()) ? static_cast<To*>(Src) : nullptr;
	}
}
}

template <typename To, typename From>
To* Cast(From* Src) { return UE::CoreUObject::Private::CastImpl<To>(Src); }
template <typename To, typename From>
const To* Cast(const From* Src) { return UE::CoreUObject::Private::CastImpl<const To>(Src); }
template <typename To, typename From>
To* Cast(const TObjectPtr<From>& Src) { return Cast<To>(Src.Get()); }
template <typename To, typename From>
To* CastChecked(From* Src)
{
	To* Result = Cast<To>(Src);
	// A null Src passes and returns null; only a non-null object of the wrong type trips this.
	checkf(Result || !Src, "CastChecked to a class the object is not");
	return Result;
}
template <typename To, typename From>
To* CastChecked(const TObjectPtr<From>& Src) { return CastChecked<To>(Src.Get()); }
// An instance of a child of To gives null here, where Cast would succeed.
template <typename To, typename From>
To* ExactCast(From* Src) { return Src && Src->GetClass() == To::StaticClass() ? static_cast<To*>(Src) : nullptr; }
