/*
 * Wraps an enum in one byte, converting implicitly both ways, while raw integers need an explicit
 * constructor.
 */
#pragma once
// TEnumAsByte: an enumeration stored in one byte (reflected as a byte property with its enum).
#include "CoreTypes.h"
#include "Templates/TypeHash.h"

#include <type_traits>

template <typename TEnum>
class TEnumAsByte
{
public:
	using EnumType = TEnum;

	TEnumAsByte() = default;
	TEnumAsByte(TEnum InValue) : Value(static_cast<uint8>(InValue)) {}
	// Keeps only the low eight bits: 256 becomes 0 and -1 becomes 255.
	explicit TEnumAsByte(int32 InValue) : Value(static_cast<uint8>(InValue)) {}
	explicit TEnumAsByte(uint8 InValue) : Value(InValue) {}

	TEnumAsByte& operator=(TEnum InValue) { Value = static_cast<uint8>(InValue); return *this; }
	operator TEnum() const { return static_cast<TEnum>(Value); }
	TEnum GetValue() const { return static_cast<TEnum>(Value); }
	uint8 GetIntValue() const { return Value; }

	friend bool operator==(TEnumAsByte A, TEnumAsByte B) { return A.Value == B.Value; }
	friend bool operator==(TEnumAsByte A, TEnum B) { return A.GetValue() == B; }
	// Equal bytes hash alike, in step with operator==.
	friend uint32 GetTypeHash(TEnumAsByte E) { return GetTypeHash(E.Value); }

private:
	// Zero by default, even when the enum has no such entry.
	uint8 Value = 0;
};
