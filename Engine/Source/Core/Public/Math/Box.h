/*
 * Grows, measures, moves and intersects axis-aligned boxes. Growth rests on the two += operators:
 * the array constructor and TransformBy feed points into a box that starts empty, and operator+
 * runs them on a copy. They read IsValid to tell real corners from the initial zeros. The
 * measuring, moving and containment methods work on Min and Max alone, so test IsValid before
 * giving their results a meaning.
 */
#pragma once
// TBox: an axis-aligned box with a valid flag. A default box is empty (invalid); adding a point
// to an empty box makes the box that point.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/Matrix.h"
#include "Math/Transform.h"
#include "Math/Vector.h"

namespace UE::Math
{
template <typename T>
struct TBox
{
	TVector<T> Min = TVector<T>(0, 0, 0);
	TVector<T> Max = TVector<T>(0, 0, 0);
	uint8 IsValid = 0;

	using FReal = T;

	constexpr TBox() = default;
	explicit constexpr TBox(EForceInit) {}
	// Marks the box valid without sorting the corners, so InMin must not exceed InMax on any axis.
	TBox(const TVector<T>& InMin, const TVector<T>& InMax) : Min(InMin), Max(InMax), IsValid(1) {}
	// The smallest box holding the points; empty for none.
	TBox(const TVector<T>* Points, int32 Count)
	{
		// The member initialisers have already made the box empty, so the first point replaces the
		// zero corners. Points (1,5,0) and (3,2,4) give Min (1,2,0) and Max (3,5,4).
		for (int32 I = 0; I < Count; ++I) *this += Points[I];
	}
	// Extent is half the size: origin 10 with extent 2 spans 8 to 12 on that axis.
	static TBox BuildAABB(const TVector<T>& Origin, const TVector<T>& Extent) { return TBox(Origin - Extent, Origin + Extent); }
	template <typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
	explicit TBox(const TBox<U>& B) : Min(TVector<T>(B.Min)), Max(TVector<T>(B.Max)), IsValid(B.IsValid) {}

	bool operator==(const TBox& O) const { return Min == O.Min && Max == O.Max && IsValid == O.IsValid; }
	bool operator!=(const TBox& O) const { return !(*this == O); }

	TBox& operator+=(const TVector<T>& P)
	{
		if (IsValid)
		{
			Min = Min.ComponentMin(P);
			Max = Max.ComponentMax(P);
		}
		else
		{
			// Merging here instead would keep the zero corners, and a first point of (5,5,5) would
			// give a box reaching back to the origin.
			Min = Max = P;
			IsValid = 1;
		}
		return *this;
	}
	TBox& operator+=(const TBox& Other)
	{
		// An empty Other falls through both branches and changes nothing; an empty target copies
		// Other whole.
		if (IsValid && Other.IsValid)
		{
			Min = Min.ComponentMin(Other.Min);
			Max = Max.ComponentMax(Other.Max);
		}
		else if (Other.IsValid)
		{
			*this = Other;
		}
		return *this;
	}
	TBox operator+(const TVector<T>& P) const { return TBox(*this) += P; }
	TBox operator+(const TBox& Other) const { return TBox(*this) += Other; }

	TVector<T> GetCenter() const { return (Min + Max) * T(0.5); }
	TVector<T> GetExtent() const { return (Max - Min) * T(0.5); }
	TVector<T> GetSize() const { return Max - Min; }
	T GetVolume() const { return (Max.X - Min.X) * (Max.Y - Min.Y) * (Max.Z - Min.Z); }
	// Extents is written first because Center is derived from it.
	void GetCenterAndExtents(TVector<T>& Center, TVector<T>& Extents) const { Extents = GetExtent(); Center = Min + Extents; }

	TBox ExpandBy(T W) const { return TBox(Min - TVector<T>(W), Max + TVector<T>(W)); }
	TBox ExpandBy(const TVector<T>& V) const { return TBox(Min - V, Max + V); }
	TBox ShiftBy(const TVector<T>& Offset) const { return TBox(Min + Offset, Max + Offset); }
	TBox MoveTo(const TVector<T>& Destination) const { const TVector<T> Offset = Destination - GetCenter(); return ShiftBy(Offset); }

	// Boxes that touch on a face intersect.
	bool Intersect(const TBox& Other) const
	{
		// The boxes are apart as soon as one axis shows a gap. The strict comparison is what lets
		// touching count: for spans 0 to 1 and 1 to 2, 1 > 1 is false.
		return !(Min.X > Other.Max.X || Other.Min.X > Max.X || Min.Y > Other.Max.Y || Other.Min.Y > Max.Y || Min.Z > Other.Max.Z
			|| Other.Min.Z > Max.Z);
	}
	// The overlap; an empty box when there is none.
	TBox Overlap(const TBox& Other) const
	{
		// Without this exit, separated boxes would yield crossed corners marked valid.
		if (!Intersect(Other)) return TBox();
		return TBox(Min.ComponentMax(Other.Min), Max.ComponentMin(Other.Max));
	}
	// Strictly inside; a point on a face is not.
	bool IsInside(const TVector<T>& P) const
	{
		return P.X > Min.X && P.X < Max.X && P.Y > Min.Y && P.Y < Max.Y && P.Z > Min.Z && P.Z < Max.Z;
	}
	bool IsInsideOrOn(const TVector<T>& P) const
	{
		return P.X >= Min.X && P.X <= Max.X && P.Y >= Min.Y && P.Y <= Max.Y && P.Z >= Min.Z && P.Z <= Max.Z;
	}
	bool IsInside(const TBox& Other) const { return IsInside(Other.Min) && IsInside(Other.Max); }

	// The box around the eight transformed corners; an empty box stays empty.
	TBox TransformBy(const TMatrix<T>& M) const
	{
		// The zero corners of an empty box would otherwise be transformed as a real point and
		// return a valid box.
		if (!IsValid) return TBox();
		TBox Result;
		for (int32 I = 0; I < 8; ++I)
		{
			const TVector<T> Corner((I & 1) ? Max.X : Min.X, (I & 2) ? Max.Y : Min.Y, (I & 4) ? Max.Z : Min.Z);
			Result += TVector<T>(M.TransformPosition(Corner));
		}
		return Result;
	}
	TBox TransformBy(const TTransform<T>& Transform) const { return TransformBy(Transform.ToMatrixWithScale()); }

	FString ToString() const
	{
		return FString::Printf(TEXT("IsValid=%s, Min=(%s), Max=(%s)"), IsValid ? TEXT("true") : TEXT("false"), Min.ToString(), Max.ToString());
	}
};
}
