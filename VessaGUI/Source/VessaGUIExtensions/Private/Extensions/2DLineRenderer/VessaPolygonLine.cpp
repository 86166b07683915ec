/*
 * Produces the outline of an ellipse-shaped polygon or pie slice as points for the line renderer.
 * CalculatePoints settles the side count and the offsets, then AppendArcPoints walks the ellipse
 * in equal angle steps. The custom directions come from EllipseTangent, which the ring visual also
 * uses. Points are relative to the ellipse's centre, with no pivot offset added here.
 */
#include "Extensions/2DLineRenderer/VessaPolygonLine.h"

#include "Core/VessaWidget.h"

#include <cmath>

namespace
{
constexpr float DegreesToRadians = 3.14159265358979323846f / 180.0f;

// A visual without a widget gets zero sizes, so its points all fall on the centre instead of the
// call failing.
void WidgetHalfSize(const UVessaVisual* Visual, float& OutHalfWidth, float& OutHalfHeight)
{
	const UVessaWidget* Widget = Visual->GetWidget();
	OutHalfWidth = Widget ? Widget->GetWidth() * 0.5f : 0.0f;
	OutHalfHeight = Widget ? Widget->GetHeight() * 0.5f : 0.0f;
}
}

UVessaPolygonLine::UVessaPolygonLine()
{
	// A polygon outline is a loop, so its end joins its start by default.
	EndType = EVessa2DLineRenderer_EndType::ConnectStartAndEnd;
}

void UVessaPolygonLine::SetFullCycle(bool value)
{
	if (FullCycle != value)
	{
		FullCycle = value;
		Sides = FMath::Max(Sides, MinimumSides());
		MarkVerticesDirty(true, true, true, false);
	}
}

void UVessaPolygonLine::SetStartAngle(float value)
{
	if (StartAngle != value)
	{
		StartAngle = value;
		MarkVerticesDirty(false, true, true, false);
	}
}

void UVessaPolygonLine::SetEndAngle(float value)
{
	if (EndAngle != value)
	{
		EndAngle = value;
		MarkVerticesDirty(false, true, true, false);
	}
}

void UVessaPolygonLine::SetSides(int32 value)
{
	if (Sides == value)
	{
		return;
	}
	Sides = FMath::Max(value, MinimumSides());
	MarkVerticesDirty(true, true, true, true);
}

// Accepts just an array that matches the current vertex count; other lengths leave the old offsets
// in place.
void UVessaPolygonLine::SetVertexOffsetArray(const TArray<float>& value)
{
	if (value.Num() == ArcVertexCount())
	{
		VertexOffsetArray = value;
		MarkVertexPositionDirty();
	}
}

UVessaTweener* UVessaPolygonLine::StartAngleTo(float endValue, float duration, float delay, EVessaTweenEase easeType)
{
	return MakeVisualFloatTween(this, FVessaTweenFloatGetterFunction::CreateWeakLambda(this, [this]() { return StartAngle; }),
		FVessaTweenFloatSetterFunction::CreateWeakLambda(this, [this](float V) { SetStartAngle(V); }), endValue, duration, delay, easeType, &StartAngleTweenKey);
}

UVessaTweener* UVessaPolygonLine::EndAngleTo(float endValue, float duration, float delay, EVessaTweenEase easeType)
{
	return MakeVisualFloatTween(this, FVessaTweenFloatGetterFunction::CreateWeakLambda(this, [this]() { return EndAngle; }),
		FVessaTweenFloatSetterFunction::CreateWeakLambda(this, [this](float V) { SetEndAngle(V); }), endValue, duration, delay, easeType, &EndAngleTweenKey);
}

// Differentiates (W/2 cos A, H/2 sin A). Using full sizes doubles the vector, which normalising
// cancels. For 200 by 100 at angle 0 the raw vector is (0, 100) and the result (0, 1). Per-vertex
// offsets don't enter into it, and a vanishing tangent, as with a zero-sized widget, yields a zero
// vector.
FVector2D UVessaPolygonLine::EllipseTangent(const UVessaVisual* Visual, float AngleDegrees)
{
	const UVessaWidget* Widget = Visual->GetWidget();
	const float W = Widget ? Widget->GetWidth() : 0.0f;
	const float H = Widget ? Widget->GetHeight() : 0.0f;
	const float A = AngleDegrees * DegreesToRadians;
	const FVector2D D(-W * std::sin(A), H * std::cos(A));
	const double SizeSquared = D.X * D.X + D.Y * D.Y;
	return SizeSquared <= 1e-8 ? FVector2D(0.0, 0.0) : D / std::sqrt(SizeSquared);
}

// Adds to Out without clearing it, which lets the caller put a centre point first. An index with
// no entry in Factors counts as 1.
void UVessaPolygonLine::AppendArcPoints(
	TArray<FVector2D>& Out, const UVessaVisual* Visual, float Start, float Step, int32 Count, const TArray<float>& Factors)
{
	float HalfWidth = 0.0f, HalfHeight = 0.0f;
	WidgetHalfSize(Visual, HalfWidth, HalfHeight);
	float Angle = Start * DegreesToRadians;
	const float StepRadians = Step * DegreesToRadians;
	for (int32 j = 0; j < Count; ++j)
	{
		const float Factor = Factors.IsValidIndex(j) ? Factors[j] : 1.0f;
		Out.Add(FVector2D(std::cos(Angle) * HalfWidth * Factor, std::sin(Angle) * HalfHeight * Factor));
		Angle += StepRadians;
	}
}

void UVessaPolygonLine::CalculatePoints()
{
	Sides = FMath::Max(Sides, MinimumSides());
	const int32 Count = ArcVertexCount();
	// Must precede AppendArcPoints so that there is one factor for each arc vertex; added entries
	// of 1 leave the radius unchanged.
	if (VertexOffsetArray.Num() > Count)
	{
		VertexOffsetArray.SetNum(Count);
	}
	while (VertexOffsetArray.Num() < Count)
	{
		VertexOffsetArray.Add(1.0f);
	}
	const float End = FullCycle ? StartAngle + 360.0f : EndAngle;
	const float Step = (End - StartAngle) / float(Sides);
	CurrentPointArray.Reset();
	// A slice starts at the centre, so the joined outline runs out along one straight side, round
	// the arc and back along the other.
	if (!FullCycle)
	{
		CurrentPointArray.Add(FVector2D(0.0, 0.0));
	}
	AppendArcPoints(CurrentPointArray, this, StartAngle, Step, Count, VertexOffsetArray);
}

FVector2D UVessaPolygonLine::GetCustomStartDirection()
{
	return EllipseTangent(this, StartAngle);
}

FVector2D UVessaPolygonLine::GetCustomEndDirection()
{
	// On a full cycle the end meets the start and EndAngle plays no part in the shape, so both
	// ends use the tangent at StartAngle.
	return EllipseTangent(this, FullCycle ? StartAngle : EndAngle);
}
