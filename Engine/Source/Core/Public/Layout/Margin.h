/*
 * A value type of four independent side widths with per-side arithmetic, which converts to vectors
 * for the top-left offset and the total space taken. Nothing clamps the sides, so subtraction or a
 * negative scale can leave them negative.
 */
#pragma once
// FMargin: space around a rectangle's four sides, as floats.
#include "CoreTypes.h"
#include "Math/Vector2D.h"

struct FMargin
{
	float Left = 0.f;
	float Top = 0.f;
	float Right = 0.f;
	float Bottom = 0.f;

	constexpr FMargin() = default;
	// Not explicit, so a plain float converts to a margin equal on all sides.
	constexpr FMargin(float UniformMargin) : Left(UniformMargin), Top(UniformMargin), Right(UniformMargin), Bottom(UniformMargin) {}
	// FMargin(4, 2) gives Left 4, Top 2, Right 4, Bottom 2.
	constexpr FMargin(float Horizontal, float Vertical) : Left(Horizontal), Top(Vertical), Right(Horizontal), Bottom(Vertical) {}
	// X for left and right, Y for top and bottom.
	FMargin(const FVector2D& InHorizontalAndVertical)
		: Left(float(InHorizontalAndVertical.X)), Top(float(InHorizontalAndVertical.Y)), Right(float(InHorizontalAndVertical.X)),
		  Bottom(float(InHorizontalAndVertical.Y))
	{
	}
	// The order is clockwise from the left, unlike CSS, which starts at the top.
	constexpr FMargin(float InLeft, float InTop, float InRight, float InBottom) : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom) {}

	constexpr FMargin operator*(float Scale) const { return FMargin(Left * Scale, Top * Scale, Right * Scale, Bottom * Scale); }
	constexpr FMargin operator*(const FMargin& O) const { return FMargin(Left * O.Left, Top * O.Top, Right * O.Right, Bottom * O.Bottom); }
	constexpr FMargin operator+(const FMargin& O) const { return FMargin(Left + O.Left, Top + O.Top, Right + O.Right, Bottom + O.Bottom); }
	constexpr FMargin operator-(const FMargin& O) const { return FMargin(Left - O.Left, Top - O.Top, Right - O.Right, Bottom - O.Bottom); }
	// Compares floats exactly, with no tolerance, so margins reached by different arithmetic may
	// differ; a NaN side makes a margin unequal even to itself.
	constexpr bool operator==(const FMargin& O) const { return Left == O.Left && Top == O.Top && Right == O.Right && Bottom == O.Bottom; }
	constexpr bool operator!=(const FMargin& O) const { return !(*this == O); }

	FVector2D GetTopLeft() const { return FVector2D(Left, Top); }
	// Left + Right and Top + Bottom.
	FVector2D GetDesiredSize() const { return FVector2D(Left + Right, Top + Bottom); }
};
