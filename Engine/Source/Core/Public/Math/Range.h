/*
 * Describes an interval and answers whether it holds a value, is empty or meets another interval.
 * Each end is a separate bound that is inclusive, exclusive or open, and the queries branch on
 * those kinds before comparing values. Values are ordered through operator< alone, so that is the
 * only comparison ElementType has to supply to the queries. Nothing forces the lower bound below
 * the upper; a reversed pair simply counts as empty.
 */
#pragma once
// A range between two bounds; by default [Lower, Upper).
#include "CoreTypes.h"
#include "Math/RangeBound.h"

template <typename ElementType>
class TRange
{
public:
	using BoundsType = TRangeBound<ElementType>;

	// Empty: (0, 0).
	TRange() : LowerBound(BoundsType::Exclusive(ElementType{})), UpperBound(BoundsType::Exclusive(ElementType{})) {}
	// The single value A, as [A, A]. Both ends must be inclusive, since [A, A) would be empty.
	explicit TRange(const ElementType& A) : LowerBound(BoundsType::Inclusive(A)), UpperBound(BoundsType::Inclusive(A)) {}
	TRange(const ElementType& A, const ElementType& B) : LowerBound(BoundsType::Inclusive(A)), UpperBound(BoundsType::Exclusive(B)) {}
	TRange(const BoundsType& InLower, const BoundsType& InUpper) : LowerBound(InLower), UpperBound(InUpper) {}

	// With both ends open, none of the tests in Contains apply, so every element is inside.
	static TRange All() { return TRange(BoundsType::Open(), BoundsType::Open()); }
	static TRange Empty() { return TRange(); }
	static TRange Inclusive(const ElementType& A, const ElementType& B) { return TRange(BoundsType::Inclusive(A), BoundsType::Inclusive(B)); }
	static TRange Exclusive(const ElementType& A, const ElementType& B) { return TRange(BoundsType::Exclusive(A), BoundsType::Exclusive(B)); }

	const BoundsType& GetLowerBound() const { return LowerBound; }
	const BoundsType& GetUpperBound() const { return UpperBound; }
	// Check HasLowerBound first, and HasUpperBound for the other end: an open bound has no limit
	// to report.
	const ElementType& GetLowerBoundValue() const { return LowerBound.GetValue(); }
	const ElementType& GetUpperBoundValue() const { return UpperBound.GetValue(); }
	void SetLowerBound(const BoundsType& Bound) { LowerBound = Bound; }
	void SetUpperBound(const BoundsType& Bound) { UpperBound = Bound; }
	void SetLowerBoundValue(const ElementType& Value) { LowerBound.SetValue(Value); }
	void SetUpperBoundValue(const ElementType& Value) { UpperBound.SetValue(Value); }
	bool HasLowerBound() const { return LowerBound.IsClosed(); }
	bool HasUpperBound() const { return UpperBound.IsClosed(); }

	// Each test can only reject, and an open end is neither inclusive nor exclusive, so it rejects
	// nothing. For [0, 5), 0 passes, and 5 fails because 5 < 5 is false.
	bool Contains(const ElementType& Element) const
	{
		if (LowerBound.IsInclusive() && Element < LowerBound.GetValue()) return false;
		if (LowerBound.IsExclusive() && !(LowerBound.GetValue() < Element)) return false;
		if (UpperBound.IsInclusive() && UpperBound.GetValue() < Element) return false;
		if (UpperBound.IsExclusive() && !(Element < UpperBound.GetValue())) return false;
		return true;
	}

	bool IsEmpty() const
	{
		// A range without a limit on one side cannot be empty, and its bound has no value to
		// compare.
		if (LowerBound.IsOpen() || UpperBound.IsOpen()) return false;
		// Equal values are empty unless both ends are inclusive: [5, 5] holds 5, while [5, 5) and
		// (5, 5) hold nothing.
		if (LowerBound.IsInclusive() && UpperBound.IsInclusive()) return UpperBound.GetValue() < LowerBound.GetValue();
		return !(LowerBound.GetValue() < UpperBound.GetValue());
	}

	bool Overlaps(const TRange& Other) const
	{
		// Needed because the bound tests alone would let the empty (3, 3) overlap [0, 10).
		if (IsEmpty() || Other.IsEmpty()) return false;
		const auto Before = [](const BoundsType& Upper, const BoundsType& Lower) {
			// Whether a range ending at Upper lies wholly before one starting at Lower.
			if (Upper.IsOpen() || Lower.IsOpen()) return false;
			// Two inclusive ends that touch share that value, so [0, 5] and [5, 10] overlap; with
			// [0, 5) the line below finds them apart.
			if (Upper.IsInclusive() && Lower.IsInclusive()) return Upper.GetValue() < Lower.GetValue();
			return !(Lower.GetValue() < Upper.GetValue());
		};
		// Two ranges that are not empty overlap exactly when neither lies wholly before the other.
		return !Before(UpperBound, Other.LowerBound) && !Before(Other.UpperBound, LowerBound);
	}

	// Compares the bounds, not the contents, so empty ranges are not treated as equal merely for
	// being empty.
	friend bool operator==(const TRange& A, const TRange& B) { return A.LowerBound == B.LowerBound && A.UpperBound == B.UpperBound; }
	friend bool operator!=(const TRange& A, const TRange& B) { return !(A == B); }

private:
	BoundsType LowerBound;
	BoundsType UpperBound;
};
