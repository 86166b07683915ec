/*
 * Models one end of a range as a kind plus a value, where the kind decides whether the value means
 * anything. The named factories and the constructors set both together; afterwards SetValue
 * changes the value alone, so an open bound stays open.
 */
#pragma once
// One end of a range: inclusive, exclusive, or open (no limit).
#include "CoreTypes.h"

namespace ERangeBoundTypes
{
enum Type : uint8
{
	// This enumerator is 0, so zero-filled memory reads as Exclusive; the open default comes from
	// the member initialiser.
	Exclusive,
	Inclusive,
	Open,
};
}

template <typename ElementType>
class TRangeBound
{
public:
	TRangeBound() = default;
	// Not explicit, so a plain value passed where a bound is expected becomes an inclusive one.
	TRangeBound(const ElementType& InValue) : Type(ERangeBoundTypes::Inclusive), Value(InValue) {}

	static TRangeBound Exclusive(const ElementType& InValue) { return TRangeBound(ERangeBoundTypes::Exclusive, InValue); }
	static TRangeBound Inclusive(const ElementType& InValue) { return TRangeBound(ERangeBoundTypes::Inclusive, InValue); }
	static TRangeBound Open() { return TRangeBound(); }

	const ElementType& GetValue() const { return Value; }
	void SetValue(const ElementType& InValue) { Value = InValue; }
	bool IsClosed() const { return Type != ERangeBoundTypes::Open; }
	bool IsExclusive() const { return Type == ERangeBoundTypes::Exclusive; }
	bool IsInclusive() const { return Type == ERangeBoundTypes::Inclusive; }
	bool IsOpen() const { return Type == ERangeBoundTypes::Open; }
	ERangeBoundTypes::Type GetType() const { return Type; }

	friend bool operator==(const TRangeBound& A, const TRangeBound& B)
	{
		// Two open bounds are equal whatever values they still hold, because an open bound's Value
		// is not a limit.
		return A.Type == B.Type && (A.IsOpen() || A.Value == B.Value);
	}
	friend bool operator!=(const TRangeBound& A, const TRangeBound& B) { return !(A == B); }

private:
	TRangeBound(ERangeBoundTypes::Type InType, const ElementType& InValue) : Type(InType), Value(InValue) {}

	ERangeBoundTypes::Type Type = ERangeBoundTypes::Open;
	ElementType Value{};
};
