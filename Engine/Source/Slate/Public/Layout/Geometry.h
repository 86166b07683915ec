#pragma once
// Where a widget sits on the desktop: its top-left corner in absolute (desktop) pixels, its
// size in its own local units and the scale from local units to absolute pixels.
#include "CoreMinimal.h"
#include "Math/Vector2D.h"

struct FGeometry
{
	FGeometry() = default;
	FGeometry(const FVector2D& InAbsolutePosition, const FVector2D& InLocalSize, float InScale)
		: Size(InLocalSize), Scale(InScale), AbsolutePosition(InAbsolutePosition)
	{
	}

	// A scale of zero would map every local point onto one spot; such a geometry answers the
	// origin instead of dividing by zero.
	FVector2D AbsoluteToLocal(const FVector2D& AbsoluteCoordinate) const
	{
		if (Scale == 0.0f)
		{
			return FVector2D(0, 0);
		}
		return (AbsoluteCoordinate - AbsolutePosition) / static_cast<double>(Scale);
	}
	FVector2D LocalToAbsolute(const FVector2D& LocalCoordinate) const { return AbsolutePosition + LocalCoordinate * static_cast<double>(Scale); }
	const FVector2D& GetLocalSize() const { return Size; }
	FVector2D GetAbsoluteSize() const { return Size * static_cast<double>(Scale); }
	const FVector2D& GetAbsolutePosition() const { return AbsolutePosition; }
	float GetAccumulatedRenderTransform() const { return Scale; }
	// Left and top edges belong to the widget, right and bottom ones to whatever lies beyond.
	bool IsUnderLocation(const FVector2D& AbsoluteCoordinate) const
	{
		const FVector2D AbsSize = GetAbsoluteSize();
		return AbsoluteCoordinate.X >= AbsolutePosition.X && AbsoluteCoordinate.Y >= AbsolutePosition.Y
			&& AbsoluteCoordinate.X < AbsolutePosition.X + AbsSize.X && AbsoluteCoordinate.Y < AbsolutePosition.Y + AbsSize.Y;
	}

	FVector2D Size = FVector2D(0, 0);
	float Scale = 1.0f;
	FVector2D AbsolutePosition = FVector2D(0, 0);
};
