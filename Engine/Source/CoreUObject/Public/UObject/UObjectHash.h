#pragma once
// Object lookups by outer and by class (declared with the other object functions).
#include "UObject/UObjectGlobals.h"

namespace UE::CoreUObject
{
// In an object's slot while some object, live, garbage or unreachable, has it as its outer. The
// lists of inner objects keep it whenever they link or unlink one (made, renamed, freed).
inline constexpr EInternalObjectFlags OuterOfObjectsSlotFlag = static_cast<EInternalObjectFlags>(1 << 23);
}

// False when no object has Outer as its outer, so that GetObjectsWithOuter(Outer) finds none:
// one read of the outer's slot, for walks that ask it of many objects that own nothing. Every
// object without an outer counts as an inner of null.
inline bool HasObjectsWithOuter(const UObject* Outer)
{
	if (!Outer)
	{
		return true;
	}
	const FUObjectItem* Item = GUObjectArray.IndexToObject(Outer->GetUniqueID());
	return Item && Item->HasAnyFlags(UE::CoreUObject::OuterOfObjectsSlotFlag);
}
