/*
 * Decides whether two property descriptors describe the same type. Cheap shared traits are
 * compared first, then whatever inner type matters for that property class: an enum, struct, class
 * or interface pointer, or the nested properties of a container, which are compared by recursion.
 * Which of these applies comes from a cast chain whose answer is remembered per thread, so the
 * cache needs no lock.
 */
#include "UObject/PropertySameType.h"

#include <typeinfo>

namespace
{
// Which inner types decide sameness for a property class, worked out once per class: the casts
// that find it compare type names across libraries, and a binding asks on every frame.
enum class EPropertySameTypeKind : uint8
{
	Plain,
	Byte,
	Enum,
	Struct,
	Class,
	SoftClass,
	Object,
	Interface,
	Array,
	Set,
	Map,
};

// The first matching cast wins, so order matters: class and soft class properties also derive from
// FObjectPropertyBase, and testing that first would classify them as Object and skip their
// MetaClass comparison.
EPropertySameTypeKind ClassifyPropertyForSameType(const FProperty* P)
{
	if (CastField<FByteProperty>(P)) return EPropertySameTypeKind::Byte;
	if (CastField<FEnumProperty>(P)) return EPropertySameTypeKind::Enum;
	if (CastField<FStructProperty>(P)) return EPropertySameTypeKind::Struct;
	if (CastField<FClassProperty>(P)) return EPropertySameTypeKind::Class;
	if (CastField<FSoftClassProperty>(P)) return EPropertySameTypeKind::SoftClass;
	if (CastField<FObjectPropertyBase>(P)) return EPropertySameTypeKind::Object;
	if (CastField<FInterfaceProperty>(P)) return EPropertySameTypeKind::Interface;
	if (CastField<FArrayProperty>(P)) return EPropertySameTypeKind::Array;
	if (CastField<FSetProperty>(P)) return EPropertySameTypeKind::Set;
	if (CastField<FMapProperty>(P)) return EPropertySameTypeKind::Map;
	return EPropertySameTypeKind::Plain;
}

// Keyed by the dynamic type's identity; the same class seen through another library's
// type_info only takes one more entry.
EPropertySameTypeKind PropertySameTypeKindOf(const FProperty* P)
{
	struct FKnownKind
	{
		const std::type_info* Type;
		EPropertySameTypeKind Kind;
	};
	static constexpr int32 MaxKnown = 64;
	thread_local FKnownKind Known[MaxKnown];
	thread_local int32 NumKnown = 0;
	const std::type_info* Type = &typeid(*P);
	// Comparing addresses keeps a hit cheap; a miss merely falls through to the casts.
	for (int32 Index = 0; Index < NumKnown; ++Index)
	{
		if (Known[Index].Type == Type)
		{
			return Known[Index].Kind;
		}
	}
	const EPropertySameTypeKind Kind = ClassifyPropertyForSameType(P);
	// Once 64 entries are stored nothing is evicted; further types are classified again on each
	// call, slower but with the same result.
	if (NumKnown < MaxKnown)
	{
		Known[NumKnown++] = FKnownKind{Type, Kind};
	}
	return Kind;
}
}

bool ArePropertiesSameType(const FProperty* A, const FProperty* B)
{
	// Two nulls are not the same type, so this test has to precede the pointer equality below.
	if (!A || !B)
	{
		return false;
	}
	if (A == B)
	{
		return true;
	}
	// Matching dynamic types let the switch classify A alone and static_cast B to the same class.
	// ArrayDim separates int32 X[4] from int32 X, 4 against 1.
	if (typeid(*A) != typeid(*B) || A->GetID() != B->GetID() || A->ArrayDim != B->ArrayDim || A->ElementSize != B->ElementSize)
	{
		return false;
	}
	switch (PropertySameTypeKindOf(A))
	{
	case EPropertySameTypeKind::Byte:
		// Plain bytes have a null Enum, so two of them match, while a plain byte and an
		// enum-backed one do not.
		return static_cast<const FByteProperty*>(A)->Enum == static_cast<const FByteProperty*>(B)->Enum;
	case EPropertySameTypeKind::Enum:
		return static_cast<const FEnumProperty*>(A)->GetEnum() == static_cast<const FEnumProperty*>(B)->GetEnum();
	case EPropertySameTypeKind::Struct:
		return static_cast<const FStructProperty*>(A)->Struct == static_cast<const FStructProperty*>(B)->Struct;
	case EPropertySameTypeKind::Class:
	{
		const FClassProperty* Class = static_cast<const FClassProperty*>(A);
		const FClassProperty* Other = static_cast<const FClassProperty*>(B);
		return Class->PropertyClass == Other->PropertyClass && Class->MetaClass == Other->MetaClass;
	}
	case EPropertySameTypeKind::SoftClass:
	{
		const FSoftClassProperty* SoftClass = static_cast<const FSoftClassProperty*>(A);
		const FSoftClassProperty* Other = static_cast<const FSoftClassProperty*>(B);
		return SoftClass->PropertyClass == Other->PropertyClass && SoftClass->MetaClass == Other->MetaClass;
	}
	case EPropertySameTypeKind::Object:
		return static_cast<const FObjectPropertyBase*>(A)->PropertyClass == static_cast<const FObjectPropertyBase*>(B)->PropertyClass;
	case EPropertySameTypeKind::Interface:
		return static_cast<const FInterfaceProperty*>(A)->InterfaceClass == static_cast<const FInterfaceProperty*>(B)->InterfaceClass;
	case EPropertySameTypeKind::Array:
		// TArray<int32> and TArray<float> pass the outer checks alike and are told apart here,
		// when the inner typeids differ.
		return ArePropertiesSameType(static_cast<const FArrayProperty*>(A)->Inner, static_cast<const FArrayProperty*>(B)->Inner);
	case EPropertySameTypeKind::Set:
		return ArePropertiesSameType(static_cast<const FSetProperty*>(A)->ElementProp, static_cast<const FSetProperty*>(B)->ElementProp);
	case EPropertySameTypeKind::Map:
	{
		const FMapProperty* Map = static_cast<const FMapProperty*>(A);
		const FMapProperty* Other = static_cast<const FMapProperty*>(B);
		// Values are compared only if the keys match.
		return ArePropertiesSameType(Map->KeyProp, Other->KeyProp) && ArePropertiesSameType(Map->ValueProp, Other->ValueProp);
	}
	case EPropertySameTypeKind::Plain:
		break;
	}
	return true;
}
