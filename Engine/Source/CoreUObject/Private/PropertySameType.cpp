#include "UObject/PropertySameType.h"

#include <typeinfo>

bool ArePropertiesSameType(const FProperty* A, const FProperty* B)
{
	if (!A || !B)
	{
		return false;
	}
	if (A == B)
	{
		return true;
	}
	if (typeid(*A) != typeid(*B) || A->GetID() != B->GetID() || A->ArrayDim != B->ArrayDim || A->ElementSize != B->ElementSize)
	{
		return false;
	}
	if (const FByteProperty* Byte = CastField<FByteProperty>(A))
	{
		return Byte->Enum == static_cast<const FByteProperty*>(B)->Enum;
	}
	if (const FEnumProperty* Enum = CastField<FEnumProperty>(A))
	{
		return Enum->GetEnum() == static_cast<const FEnumProperty*>(B)->GetEnum();
	}
	if (const FStructProperty* Struct = CastField<FStructProperty>(A))
	{
		return Struct->Struct == static_cast<const FStructProperty*>(B)->Struct;
	}
	if (const FClassProperty* Class = CastField<FClassProperty>(A))
	{
		const FClassProperty* Other = static_cast<const FClassProperty*>(B);
		return Class->PropertyClass == Other->PropertyClass && Class->MetaClass == Other->MetaClass;
	}
	if (const FSoftClassProperty* SoftClass = CastField<FSoftClassProperty>(A))
	{
		const FSoftClassProperty* Other = static_cast<const FSoftClassProperty*>(B);
		return SoftClass->PropertyClass == Other->PropertyClass && SoftClass->MetaClass == Other->MetaClass;
	}
	if (const FObjectPropertyBase* Object = CastField<FObjectPropertyBase>(A))
	{
		return Object->PropertyClass == static_cast<const FObjectPropertyBase*>(B)->PropertyClass;
	}
	if (const FInterfaceProperty* Interface = CastField<FInterfaceProperty>(A))
	{
		return Interface->InterfaceClass == static_cast<const FInterfaceProperty*>(B)->InterfaceClass;
	}
	if (const FArrayProperty* Array = CastField<FArrayProperty>(A))
	{
		return ArePropertiesSameType(Array->Inner, static_cast<const FArrayProperty*>(B)->Inner);
	}
	if (const FSetProperty* Set = CastField<FSetProperty>(A))
	{
		return ArePropertiesSameType(Set->ElementProp, static_cast<const FSetProperty*>(B)->ElementProp);
	}
	if (const FMapProperty* Map = CastField<FMapProperty>(A))
	{
		const FMapProperty* Other = static_cast<const FMapProperty*>(B);
		return ArePropertiesSameType(Map->KeyProp, Other->KeyProp) && ArePropertiesSameType(Map->ValueProp, Other->ValueProp);
	}
	return true;
}
