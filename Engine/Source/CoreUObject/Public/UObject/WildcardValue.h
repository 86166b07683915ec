#pragma once
// A parameter that takes a value of any type: the caller's value together with the property
// that describes it, the stand-in for a custom thunk's wildcard pin. The body asks for the
// type it accepts and gets the value, or null for any other type. The value is borrowed for
// the duration of the call.
#include "UObject/Object.h"
#include "UObject/ReflectionBuilder.h"

#include <memory>

struct COREUOBJECT_API FWildcardValue
{
	USTRUCT_BODY(FWildcardValue, CoreUObject)

	FWildcardValue() = default;
	FWildcardValue(const FProperty* InProperty, const void* InValue) : Property(InProperty), Value(InValue) {}

	// A value of a C++ type, described by that type's property.
	template <typename T>
	static FWildcardValue Of(const T& InValue)
	{
		return FWildcardValue(PropertyOf<T>(), &InValue);
	}

	// The value when its type is T, else null.
	template <typename T>
	const T* GetIf() const
	{
		return IsOfType(PropertyOf<T>()) ? static_cast<const T*>(Value) : nullptr;
	}

	bool IsSet() const { return Property && Value; }
	// Same kind, same C++ type and same size: an array of strings is not an array of texts, and
	// a double is not a float.
	bool IsOfType(const FProperty* Type) const;

	// One property per C++ type, made on first use and kept for the process.
	template <typename T>
	static const FProperty* PropertyOf()
	{
		static const std::unique_ptr<FProperty> Made(UE::CoreUObject::Private::MakeProperty<T>(FName(TEXT("Value")), CPF_None, 0));
		return Made.get();
	}

	friend bool operator==(const FWildcardValue& A, const FWildcardValue& B) { return A.Property == B.Property && A.Value == B.Value; }

	const FProperty* Property = nullptr;
	const void* Value = nullptr;
};
