/*
 * Matches a held value's property to another by ID, element size and C++ type.
 */
#include "UObject/WildcardValue.h"

bool FWildcardValue::IsOfType(const FProperty* Type) const
{
	if (!Property || !Value || !Type) return false;
	return Property->GetID() == Type->GetID() && Property->ElementSize == Type->ElementSize && Property->GetCPPType() == Type->GetCPPType();
}
