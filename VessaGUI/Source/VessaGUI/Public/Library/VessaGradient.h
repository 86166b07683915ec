#pragma once
// The paint gradient of the UI (text paints, rectangle blocks, gradient assets): its value type,
// the reader of its one-line text form and its evaluation at a point of the painted box. The
// reader and the evaluation are pure and may run on any thread.
#include "CoreMinimal.h"
#include "UObject/NoExportTypes.h"

// Values are stored in data: never renumber.
UENUM(EVessaPaintType, uint8, VessaGUI, None, Linear, Radial, Conic, Diamond, Corners, Reflected)
UENUM(EVessaPaintSpread, uint8, VessaGUI, Pad, Repeat, Reflect)
UENUM(EVessaPaintInterpolation, uint8, VessaGUI, SRGB, Linear, Oklab)
UENUM(EVessaPaintRadialShape, uint8, VessaGUI, Ellipse, Circle)
UENUM(EVessaPaintRadialSize, uint8, VessaGUI, FarthestCorner, FarthestSide, ClosestCorner, ClosestSide, Explicit)

struct FVessaGradientStop
{
	USTRUCT_BODY(FVessaGradientStop, VessaGUI)

	// A fraction of the gradient's length (0.1 stands for 10%).
	UPROPERTY(Position, CPF_Edit)
	float Position = 0.f;
	// sRGB.
	UPROPERTY(Color, CPF_Edit)
	FColor Color = FColor(0, 0, 0, 0);

	FVessaGradientStop() = default;
	FVessaGradientStop(float InPosition, FColor InColor) : Position(InPosition), Color(InColor) {}
	friend bool operator==(const FVessaGradientStop&, const FVessaGradientStop&) = default;
};

// What a caller adds to a gradient when it paints: a phase along it, a turn, a shift of its
// centre and a stretch. All zero with Scale 1 is the identity.
struct FVessaPaintTransform
{
	float Phase = 0.f;
	float AngleOffset = 0.f;
	FVector2f CenterOffset = FVector2f(0.f, 0.f);
	float Scale = 1.f;
};

struct VESSAGUI_API FVessaGradient
{
	USTRUCT_BODY(FVessaGradient, VessaGUI)

	UPROPERTY(Type, CPF_Edit)
	EVessaPaintType Type = EVessaPaintType::Linear;
	UPROPERTY(Stops, CPF_Edit)
	TArray<FVessaGradientStop> Stops;
	// Degrees, clockwise from up.
	UPROPERTY(Angle, CPF_Edit)
	float Angle = 180.f;
	// In fractions of the box, (0, 0) at the top left.
	UPROPERTY(Center, CPF_Edit)
	FVector2f Center = FVector2f(0.5f, 0.5f);
	UPROPERTY(Shape, CPF_Edit)
	EVessaPaintRadialShape Shape = EVessaPaintRadialShape::Ellipse;
	UPROPERTY(Size, CPF_Edit)
	EVessaPaintRadialSize Size = EVessaPaintRadialSize::FarthestCorner;
	UPROPERTY(Radius, CPF_Edit)
	FVector2f Radius = FVector2f(0.5f, 0.5f);
	UPROPERTY(Spread, CPF_Edit)
	EVessaPaintSpread Spread = EVessaPaintSpread::Pad;
	UPROPERTY(Scale, CPF_Edit)
	float Scale = 1.f;
	UPROPERTY(Offset, CPF_Edit)
	float Offset = 0.f;
	UPROPERTY(Interpolation, CPF_Edit)
	EVessaPaintInterpolation Interpolation = EVessaPaintInterpolation::SRGB;

	// Reads the text form, "linear-gradient(to right, red, #00f 80%)". On failure OutGradient
	// is left as it was and OutMessage (when given) says where and why.
	static bool ParseText(const FString& Text, FVessaGradient& OutGradient, FString* OutMessage = nullptr);

	// A type that paints and at least one stop.
	bool IsSet() const;
	// The colour (linear, straight alpha) at (u, v) in fractions of a box of that aspect ratio
	// (width / height). Without type or stops: opaque white.
	FLinearColor Evaluate(FVector2f Point, float Aspect = 1.f, const FVessaPaintTransform& Transform = FVessaPaintTransform()) const;
	// The radii, in box heights, of a radial or diamond gradient at its own centre.
	FVector2f ComputeRadialExtent(float Aspect) const;
	// The gradient as the UI shader reads it: one data-texture row of 32 texels (settings, stop
	// positions, premultiplied stop colours in the mixing space). Zeros and NaNs are written as
	// +0, so equal gradients give byte-identical rows and the rows can be shared by content.
	void WritePaintRow(TArray<FVector4f>& OutRow) const;
	static constexpr int32 PaintRowTexels = 32;

	friend bool operator==(const FVessaGradient&, const FVessaGradient&) = default;
};
