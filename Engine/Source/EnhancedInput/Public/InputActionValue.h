/*
 * Holds every kind of action value in one three-component vector plus a type tag. The constructors
 * funnel into the one that takes a type and a vector, which clears the components the type lacks,
 * so the readers need not look at the tag.
 */
#pragma once
// What an input action holds: a button (bool), one axis, two or three.
#include "UObject/Object.h"
#include "CoreMinimal.h"
#include "UObject/DeclarationMacros.h"

UENUM(EInputActionValueType, uint8, EnhancedInput, Boolean, Axis1D, Axis2D, Axis3D)

struct FInputActionValue
{
	FInputActionValue() = default;
	FInputActionValue(EInputActionValueType InValueType, const FVector& InValue) : Value(InValue), ValueType(InValueType)
	{
		// A button is on or off, and only the axes the type has carry a value.
		switch (ValueType)
		{
		case EInputActionValueType::Boolean:
			// Any non-zero vector counts as pressed: (0.3, 0.4, 0) has a squared size of 0.25 and
			// is stored as (1, 0, 0).
			Value = FVector(Value.SizeSquared() > 0.0 ? 1.0 : 0.0, 0, 0);
			break;
		case EInputActionValueType::Axis1D:
			Value = FVector(Value.X, 0, 0);
			break;
		case EInputActionValueType::Axis2D:
			Value.Z = 0.0;
			break;
		// Axis3D keeps all three components.
		default:
			break;
		}
	}
	explicit FInputActionValue(bool bValue) : FInputActionValue(EInputActionValueType::Boolean, FVector(bValue ? 1.0 : 0.0, 0, 0)) {}
	explicit FInputActionValue(float InValue) : FInputActionValue(EInputActionValueType::Axis1D, FVector(InValue, 0, 0)) {}
	explicit FInputActionValue(const FVector2D& InValue) : FInputActionValue(EInputActionValueType::Axis2D, FVector(InValue.X, InValue.Y, 0)) {}

	template <typename T>
	T Get() const;
	EInputActionValueType GetValueType() const { return ValueType; }
	double GetMagnitudeSq() const { return Value.SizeSquared(); }
	double GetMagnitude() const { return Value.Size(); }
	// Compares squares to spare a square root. A Tolerance of 0 makes this true even for a zero
	// value.
	bool IsNonZero(double Tolerance = 1e-8) const { return GetMagnitudeSq() >= Tolerance * Tolerance; }

private:
	FVector Value = FVector(0, 0, 0);
	EInputActionValueType ValueType = EInputActionValueType::Boolean;
};

// The Get forms do not check the type: an Axis1D value of 0.5 reads as true, and an Axis2D value
// read as float gives X alone.
template <>
inline bool FInputActionValue::Get<bool>() const { return IsNonZero(); }
template <>
inline float FInputActionValue::Get<float>() const { return static_cast<float>(Value.X); }
template <>
inline FVector2D FInputActionValue::Get<FVector2D>() const { return FVector2D(Value.X, Value.Y); }
template <>
inline FVector FInputActionValue::Get<FVector>() const { return Value; }
