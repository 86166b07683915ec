/*
 * Equal minimum and maximum on an axis attach the child at one point; different ones stretch it
 * between them. Values are stored as given, neither clamped nor ordered.
 */
#pragma once
// FAnchors: where a child's edges attach inside its parent, as fractions of the parent's size.
#include "CoreMinimal.h"
#include "UObject/NoExportTypes.h"

struct FAnchors
{
	FVector2D Minimum = FVector2D(0, 0);
	FVector2D Maximum = FVector2D(0, 0);

	FAnchors() = default;
	explicit FAnchors(float UnifiedAnchor) : Minimum(UnifiedAnchor, UnifiedAnchor), Maximum(UnifiedAnchor, UnifiedAnchor) {}
	FAnchors(float Horizontal, float Vertical) : Minimum(Horizontal, Vertical), Maximum(Horizontal, Vertical) {}
	FAnchors(float MinX, float MinY, float MaxX, float MaxY) : Minimum(MinX, MinY), Maximum(MaxX, MaxY) {}

	// Compared exactly: (0, 0.5, 1, 0.5) stretches horizontally but not vertically.
	bool IsStretchedVertical() const { return Minimum.Y != Maximum.Y; }
	bool IsStretchedHorizontal() const { return Minimum.X != Maximum.X; }
	bool operator==(const FAnchors& Other) const { return Minimum == Other.Minimum && Maximum == Other.Maximum; }
	bool operator!=(const FAnchors& Other) const { return !(*this == Other); }
};

UE_REFLECT_EXTERNAL_STRUCT(FAnchors, Slate, Minimum, Maximum)
