#pragma once
// FIntRect: an integer rectangle, Min inclusive and Max exclusive, so Width = Max.X - Min.X
// and a point on the Max edge is outside.
#include "CoreTypes.h"
#include "Math/IntPoint.h"

struct FIntRect
{
	FIntPoint Min;
	FIntPoint Max;

	constexpr FIntRect() = default;
	constexpr FIntRect(int32 X0, int32 Y0, int32 X1, int32 Y1) : Min(X0, Y0), Max(X1, Y1) {}
	constexpr FIntRect(FIntPoint InMin, FIntPoint InMax) : Min(InMin), Max(InMax) {}

	constexpr bool operator==(const FIntRect& O) const { return Min == O.Min && Max == O.Max; }
	constexpr bool operator!=(const FIntRect& O) const { return !(*this == O); }
	constexpr FIntRect operator+(const FIntPoint& P) const { return FIntRect(Min + P, Max + P); }
	constexpr FIntRect operator-(const FIntPoint& P) const { return FIntRect(Min - P, Max - P); }

	constexpr int32 Width() const { return Max.X - Min.X; }
	constexpr int32 Height() const { return Max.Y - Min.Y; }
	constexpr int32 Area() const { return Width() * Height(); }
	constexpr FIntPoint Size() const { return FIntPoint(Width(), Height()); }
	constexpr bool IsEmpty() const { return Width() == 0 && Height() == 0; }
	constexpr FIntPoint GetCenter() const { return FIntPoint((Min.X + Max.X) / 2, (Min.Y + Max.Y) / 2); }

	constexpr bool Contains(FIntPoint P) const { return P.X >= Min.X && P.X < Max.X && P.Y >= Min.Y && P.Y < Max.Y; }
	// True when the two share at least one cell; touching edges share none.
	constexpr bool Intersect(const FIntRect& O) const
	{
		return !(O.Max.X <= Min.X || O.Min.X >= Max.X || O.Max.Y <= Min.Y || O.Min.Y >= Max.Y);
	}
	// Clips this rectangle to O; an empty overlap leaves a zero-sized rectangle.
	void Clip(const FIntRect& O)
	{
		Min.X = Min.X > O.Min.X ? Min.X : O.Min.X;
		Min.Y = Min.Y > O.Min.Y ? Min.Y : O.Min.Y;
		Max.X = Max.X < O.Max.X ? Max.X : O.Max.X;
		Max.Y = Max.Y < O.Max.Y ? Max.Y : O.Max.Y;
		Max.X = Max.X > Min.X ? Max.X : Min.X;
		Max.Y = Max.Y > Min.Y ? Max.Y : Min.Y;
	}
	void Union(const FIntRect& O)
	{
		Min = FIntPoint::ComponentMin(Min, O.Min);
		Max = FIntPoint::ComponentMax(Max, O.Max);
	}
	void InflateRect(int32 Amount) { Min.X -= Amount; Min.Y -= Amount; Max.X += Amount; Max.Y += Amount; }

	FString ToString() const { return FString::Printf(TEXT("Min=(%s) Max=(%s)"), Min.ToString(), Max.ToString()); }
};

inline uint32 GetTypeHash(const FIntRect& R) { return HashCombine(GetTypeHash(R.Min), GetTypeHash(R.Max)); }
