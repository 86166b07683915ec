/*
 * Keeps an axis-aligned rectangle that grows by points or by other rectangles. Both += operators
 * use bIsValid to decide between replacing the corners and widening them, and the array
 * constructor and operator+ go through them. Overlap relies on Intersect first and reports a miss
 * as an empty rectangle. Size, containment and clamping read the corners without the flag, so they
 * describe a real area only once it is set.
 */
#pragma once
// TBox2: an axis-aligned rectangle with a valid flag; empty until a point or box is added.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/Vector2D.h"

namespace UE::Math
{
template <typename T>
struct TBox2
{
	TVector2<T> Min = TVector2<T>(0, 0);
	TVector2<T> Max = TVector2<T>(0, 0);
	bool bIsValid = false;

	using FReal = T;

	constexpr TBox2() = default;
	explicit constexpr TBox2(EForceInit) {}
	TBox2(const TVector2<T>& InMin, const TVector2<T>& InMax) : Min(InMin), Max(InMax), bIsValid(true) {}
	TBox2(const TVector2<T>* Points, int32 Count)
	{
		// A Count of zero or less skips the loop, so the rectangle stays empty and Points is not
		// read.
		for (int32 I = 0; I < Count; ++I) *this += Points[I];
	}
	// The flag travels with the converted corners, so an empty rectangle stays empty in the other
	// precision.
	template <typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
	explicit TBox2(const TBox2<U>& B) : Min(TVector2<T>(B.Min)), Max(TVector2<T>(B.Max)), bIsValid(B.bIsValid) {}

	bool operator==(const TBox2& O) const { return Min == O.Min && Max == O.Max && bIsValid == O.bIsValid; }
	bool operator!=(const TBox2& O) const { return !(*this == O); }

	TBox2& operator+=(const TVector2<T>& P)
	{
		if (bIsValid)
		{
			Min = TVector2<T>::Min(Min, P);
			Max = TVector2<T>::Max(Max, P);
		}
		else
		{
			// The first point becomes both corners, giving a valid rectangle of zero area.
			Min = Max = P;
			bIsValid = true;
		}
		return *this;
	}
	TBox2& operator+=(const TBox2& Other)
	{
		if (bIsValid && Other.bIsValid)
		{
			Min = TVector2<T>::Min(Min, Other.Min);
			Max = TVector2<T>::Max(Max, Other.Max);
		}
		else if (Other.bIsValid)
		{
			*this = Other;
		}
		return *this;
	}
	TBox2 operator+(const TVector2<T>& P) const { return TBox2(*this) += P; }
	TBox2 operator+(const TBox2& Other) const { return TBox2(*this) += Other; }

	TVector2<T> GetCenter() const { return (Min + Max) * T(0.5); }
	TVector2<T> GetExtent() const { return (Max - Min) * T(0.5); }
	TVector2<T> GetSize() const { return Max - Min; }
	T GetArea() const { return (Max.X - Min.X) * (Max.Y - Min.Y); }
	// A negative W shrinks the rectangle; each side moves by W, so the width changes by twice
	// that.
	TBox2 ExpandBy(T W) const { return TBox2(Min - TVector2<T>(W, W), Max + TVector2<T>(W, W)); }
	TBox2 ShiftBy(const TVector2<T>& Offset) const { return TBox2(Min + Offset, Max + Offset); }

	// Rectangles that touch on an edge intersect.
	bool Intersect(const TBox2& Other) const
	{
		return !(Min.X > Other.Max.X || Other.Min.X > Max.X || Min.Y > Other.Max.Y || Other.Min.Y > Max.Y);
	}
	TBox2 Overlap(const TBox2& Other) const
	{
		if (!Intersect(Other)) return TBox2();
		// The overlap runs from the larger Min to the smaller Max: 0 to 4 and 3 to 9 give 3 to 4.
		// Rectangles sharing just an edge give a valid result with zero area.
		return TBox2(TVector2<T>::Max(Min, Other.Min), TVector2<T>::Min(Max, Other.Max));
	}
	// Strictly inside; a point on an edge is not.
	bool IsInside(const TVector2<T>& P) const { return P.X > Min.X && P.X < Max.X && P.Y > Min.Y && P.Y < Max.Y; }
	bool IsInsideOrOn(const TVector2<T>& P) const { return P.X >= Min.X && P.X <= Max.X && P.Y >= Min.Y && P.Y <= Max.Y; }
	// Two opposite corners are enough because the sides are parallel to the axes. The test is
	// strict, so a rectangle is not inside itself.
	bool IsInside(const TBox2& Other) const { return IsInside(Other.Min) && IsInside(Other.Max); }
	TVector2<T> GetClosestPointTo(const TVector2<T>& P) const
	{
		// Each axis is clamped on its own, and a point already inside comes back unchanged. With
		// Min (0,0) and Max (4,2), point (6,1) gives (4,1).
		return TVector2<T>(FMath::Clamp(P.X, Min.X, Max.X), FMath::Clamp(P.Y, Min.Y, Max.Y));
	}

	FString ToString() const
	{
		return FString::Printf(TEXT("bIsValid=%s, Min=(%s), Max=(%s)"), bIsValid ? TEXT("true") : TEXT("false"), Min.ToString(), Max.ToString());
	}
};
}
