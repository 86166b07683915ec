#pragma once
// The small records every layout container and rule passes around: a length constraint, the
// parts of a rectangle a layout object owns, and one arranged rectangle on its way to a child.
// Containers compute in a space with its origin at their top-left corner and y pointing down;
// the records written into children are anchored positions relative to the parent's centre.
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "UObject/NoExportTypes.h"

#include <cmath>

class UVessaWidget;

UENUM(EVessaLayoutConstraintMode, uint8, VessaGUI, None = 0, AtMost = 1, Exactly = 2)
UENUM(EVessaPanelHorizontalAlignment, uint8, VessaGUI, Fill, Left, Center, Right)
UENUM(EVessaPanelVerticalAlignment, uint8, VessaGUI, Fill, Top, Center, Bottom)
UENUM(EVessaPanelSizeRule, uint8, VessaGUI, Auto, Fill)
UENUM(EVessaPanelOrientation, uint8, VessaGUI, Horizontal, Vertical)
UENUM(EVessaLayoutInvalidation, uint8, VessaGUI, Measure, Arrange)

struct FVessaLayoutConstraint
{
	USTRUCT_BODY(FVessaLayoutConstraint, VessaGUI)

	UPROPERTY(Value)
	float Value = 0.f;
	UPROPERTY(Mode)
	EVessaLayoutConstraintMode Mode = EVessaLayoutConstraintMode::None;

	static FVessaLayoutConstraint Unconstrained() { return FVessaLayoutConstraint(); }
	static FVessaLayoutConstraint AtMost(float InValue) { return Make(InValue, EVessaLayoutConstraintMode::AtMost); }
	static FVessaLayoutConstraint Exactly(float InValue) { return Make(InValue, EVessaLayoutConstraintMode::Exactly); }
	static FVessaLayoutConstraint Make(float InValue, EVessaLayoutConstraintMode InMode)
	{
		FVessaLayoutConstraint Result;
		Result.Value = InValue;
		Result.Mode = InMode;
		return Result;
	}

	bool IsConstrained() const { return Mode != EVessaLayoutConstraintMode::None; }
	// The constraint rule applied to a measured length.
	float Apply(float Length) const
	{
		switch (Mode)
		{
		case EVessaLayoutConstraintMode::AtMost: return FMath::Min(Length, FMath::Max(Value, 0.f));
		case EVessaLayoutConstraintMode::Exactly: return Value;
		default: return Length;
		}
	}
	// Equal modes and, for real constraints, values within 0.001: the measure cache's key rule.
	bool Matches(const FVessaLayoutConstraint& Other) const
	{
		return Mode == Other.Mode && (Mode == EVessaLayoutConstraintMode::None || FMath::Abs(Value - Other.Value) <= 0.001f);
	}
};

struct FVessaLayoutControlAnchor
{
	USTRUCT_BODY(FVessaLayoutControlAnchor, VessaGUI)

	UPROPERTY(bControlsPositionX)
	bool bControlsPositionX = false;
	UPROPERTY(bControlsPositionY)
	bool bControlsPositionY = false;
	UPROPERTY(bControlsWidth)
	bool bControlsWidth = false;
	UPROPERTY(bControlsHeight)
	bool bControlsHeight = false;

	static FVessaLayoutControlAnchor All() { return Make(true, true, true, true); }
	static FVessaLayoutControlAnchor Make(bool bX, bool bY, bool bWidth, bool bHeight)
	{
		FVessaLayoutControlAnchor Result;
		Result.bControlsPositionX = bX;
		Result.bControlsPositionY = bY;
		Result.bControlsWidth = bWidth;
		Result.bControlsHeight = bHeight;
		return Result;
	}
	bool ControlsAnything() const { return bControlsPositionX || bControlsPositionY || bControlsWidth || bControlsHeight; }
};

// One arranged rectangle: what ApplyPlacements writes into a child.
struct FVessaChildPlacement
{
	UVessaWidget* Widget = nullptr;
	FVector2D Position = FVector2D(0, 0);
	float Width = 0.f;
	float Height = 0.f;
	bool bHasLayoutScale = false;
	FVector2f LayoutScale = FVector2f(1.f, 1.f);
	bool bCenterAnchors = false;
	bool bKeepPosition = false;
};

struct FVessaChildPlacementBatch
{
	TArray<FVessaChildPlacement> Placements;
};

// The arithmetic every container shares: nothing non-finite survives, nothing leaves ±1e9.
namespace VessaLayout
{
inline float Safe(double Value)
{
	return std::isfinite(Value) ? static_cast<float>(FMath::Clamp(Value, -1e9, 1e9)) : 0.f;
}
inline float SafeNonNegative(double Value) { return FMath::Max(Safe(Value), 0.f); }
inline FVector2D SafeVector(const FVector2D& Value) { return FVector2D(Safe(Value.X), Safe(Value.Y)); }
inline FVector2D SafeNonNegativeVector(const FVector2D& Value) { return FVector2D(SafeNonNegative(Value.X), SafeNonNegative(Value.Y)); }
inline float HorizontalTotal(const FMargin& Margin) { return Safe(Margin.Left) + Safe(Margin.Right); }
inline float VerticalTotal(const FMargin& Margin) { return Safe(Margin.Top) + Safe(Margin.Bottom); }
inline FMargin SafeMargin(const FMargin& Margin) { return FMargin(Safe(Margin.Left), Safe(Margin.Top), Safe(Margin.Right), Safe(Margin.Bottom)); }
inline FMargin SafeNonNegativeMargin(const FMargin& Margin)
{
	return FMargin(SafeNonNegative(Margin.Left), SafeNonNegative(Margin.Top), SafeNonNegative(Margin.Right), SafeNonNegative(Margin.Bottom));
}
// A constraint whose value is reduced by a padding (a negative total counts as 0), kept at 0 or
// more, as an upper bound; an unconstrained axis stays unconstrained.
inline FVessaLayoutConstraint Reduced(const FVessaLayoutConstraint& Constraint, float Padding)
{
	if (!Constraint.IsConstrained())
	{
		return Constraint;
	}
	return FVessaLayoutConstraint::AtMost(FMath::Max(Safe(Constraint.Value) - FMath::Max(Padding, 0.f), 0.f));
}
}
