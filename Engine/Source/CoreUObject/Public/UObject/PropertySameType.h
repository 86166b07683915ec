#pragma once
// The reflection system's same-type test: whether a value of one property can be copied raw
// over a value of the other. Kept beside the property classes rather than in them so that the
// properties' header stays as it is for everything that includes it.
#include "UObject/UnrealType.h"

// The same property class and, for enumerations, structs, object and class references and
// containers, the same inner types; fixed-size arrays must have the same length.
COREUOBJECT_API bool ArePropertiesSameType(const FProperty* A, const FProperty* B);
