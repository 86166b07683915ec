/*
 * Walks an object's properties and hands a callback one site per object reference found, including
 * those nested in structs, arrays, maps and sets. ForEachObjectReference starts from the object's
 * class, then VisitStruct and VisitValue call each other down the nesting. A site holds the
 * property, the value's address and a read-only flag, through which Get and Set read or replace
 * the reference in place.
 */
#include "UObject/ReferenceVisitor.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

namespace UE::CoreUObject
{
namespace
{
void VisitValue(const FProperty* Property, void* Value, bool bReadOnly, TFunctionRef<void(const FObjectReferenceSite&)> Visit);

void VisitStruct(const UStruct* Struct, void* Container, bool bReadOnly, TFunctionRef<void(const FObjectReferenceSite&)> Visit)
{
	for (const FProperty* Member : Struct->GetPropertyLink())
	{
		for (int32 Index = 0; Index < Member->ArrayDim; ++Index)
		{
			VisitValue(Member, Member->ContainerPtrToValuePtr<void>(Container, Index), bReadOnly, Visit);
		}
	}
}

void VisitValue(const FProperty* Property, void* Value, bool bReadOnly, TFunctionRef<void(const FObjectReferenceSite&)> Visit)
{
	// Must come before the next test: both kinds derive from FObjectPropertyBase and would
	// otherwise be reported as sites.
	if (CastField<FSoftObjectProperty>(Property) || CastField<FClassProperty>(Property))
	{
		return;
	}
	if (const FObjectPropertyBase* Object = CastField<FObjectPropertyBase>(Property))
	{
		Visit(FObjectReferenceSite{Object, Value, bReadOnly});
	}
	else if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
	{
		if (Struct->Struct)
		{
			VisitStruct(Struct->Struct, Value, bReadOnly, Visit);
		}
	}
	else if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
	{
		FScriptArrayHelper Helper(Array, Value);
		for (int32 Index = 0; Index < Helper.Num(); ++Index)
		{
			VisitValue(Array->Inner, Helper.GetRawPtr(Index), bReadOnly, Visit);
		}
	}
	else if (const FMapProperty* Map = CastField<FMapProperty>(Property))
	{
		Map->MapOps->ForEach(Value, [&](void* Key, void* MapValue) {
			// Keys, like set elements below, are read-only with everything nested in them, because
			// changing one in place would leave its container's hash out of date.
			VisitValue(Map->KeyProp, Key, true, Visit);
			VisitValue(Map->ValueProp, MapValue, bReadOnly, Visit);
		});
	}
	else if (const FSetProperty* Set = CastField<FSetProperty>(Property))
	{
		Set->SetOps->ForEach(Value, [&](void* Element, void*) { VisitValue(Set->ElementProp, Element, true, Visit); });
	}
}
}

UObject* FObjectReferenceSite::Get() const
{
	return Property && Value ? Property->GetObjectPropertyValue(Value) : nullptr;
}

bool FObjectReferenceSite::Set(UObject* Object) const
{
	// A null Object skips the class check, so a writable reference can be cleared.
	if (bReadOnly || !Property || !Value || (Object && Property->PropertyClass && !Object->IsA(Property->PropertyClass)))
	{
		return false;
	}
	Property->SetObjectPropertyValue(Value, Object);
	return true;
}

void ForEachObjectReference(UObject* Object, TFunctionRef<void(const FObjectReferenceSite&)> Visit)
{
	if (Object)
	{
		VisitStruct(Object->GetClass(), Object, false, Visit);
	}
}
}
