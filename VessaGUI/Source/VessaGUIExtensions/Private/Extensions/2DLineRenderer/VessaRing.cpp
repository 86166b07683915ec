/*
 * Draws an elliptical arc as a line fitted to the widget's size. CalculatePoints spaces points
 * evenly in angle from StartAngle to EndAngle, and the custom directions supply the ellipse's
 * tangents at those two angles. Segment counts the points between the two ends, so it alone sets
 * how many points there are.
 */
#include "Extensions/2DLineRenderer/VessaRing.h"

#include "Core/VessaWidget.h"
#include "Extensions/2DLineRenderer/VessaPolygonLine.h"

#include <cmath>

void UVessaRing::SetStartAngle(float newValue)
{
	if (StartAngle != newValue)
	{
		StartAngle = newValue;
		// Angles move points but don't change their number, so updating positions is enough.
		MarkVertexPositionDirty();
	}
}

void UVessaRing::SetEndAngle(float newValue)
{
	if (EndAngle != newValue)
	{
		EndAngle = newValue;
		MarkVertexPositionDirty();
	}
}

void UVessaRing::SetSegment(int32 newValue)
{
	// Clamping before the comparison means a negative value on a ring already at 0 causes no
	// rebuild.
	newValue = FMath::Max(newValue, 0);
	if (Segment != newValue)
	{
		Segment = newValue;
		MarkVerticesDirty(true, true, true, true);
	}
}

UVessaTweener* UVessaRing::StartAngleTo(float endValue, float duration, float delay, EVessaTweenEase easeType)
{
	return MakeVisualFloatTween(this, FVessaTweenFloatGetterFunction::CreateWeakLambda(this, [this]() { return StartAngle; }),
		FVessaTweenFloatSetterFunction::CreateWeakLambda(this, [this](float V) { SetStartAngle(V); }), endValue, duration, delay, easeType, &StartAngleTweenKey);
}

UVessaTweener* UVessaRing::EndAngleTo(float endValue, float duration, float delay, EVessaTweenEase easeType)
{
	return MakeVisualFloatTween(this, FVessaTweenFloatGetterFunction::CreateWeakLambda(this, [this]() { return EndAngle; }),
		FVessaTweenFloatSetterFunction::CreateWeakLambda(this, [this](float V) { SetEndAngle(V); }), endValue, duration, delay, easeType, &EndAngleTweenKey);
}

void UVessaRing::CalculatePoints()
{
	Segment = FMath::Max(Segment, 0);
	const UVessaWidget* Widget = GetWidget();
	const float HalfWidth = Widget ? Widget->GetWidth() * 0.5f : 0.0f;
	const float HalfHeight = Widget ? Widget->GetHeight() * 0.5f : 0.0f;
	constexpr float DegreesToRadians = 3.14159265358979323846f / 180.0f;
	CurrentPointArray.Reset();
	// Gives Segment + 2 points and never divides by zero: Segment = 0 leaves just the two ends,
	// while Segment = 2 over 0 to 90 degrees gives 0, 30, 60 and 90. Computing each angle from i
	// avoids a rounding error that grows along the arc.
	for (int32 i = 0; i <= Segment + 1; ++i)
	{
		const float Angle = (StartAngle + float(i) * (EndAngle - StartAngle) / float(Segment + 1)) * DegreesToRadians;
		CurrentPointArray.Add(FVector2D(HalfWidth * std::cos(Angle), HalfHeight * std::sin(Angle)));
	}
}

FVector2D UVessaRing::GetCustomStartDirection()
{
	// The true tangent is used because the first chord leans away from the curve, more so with few
	// segments.
	return UVessaPolygonLine::EllipseTangent(this, StartAngle);
}

FVector2D UVessaRing::GetCustomEndDirection()
{
	return UVessaPolygonLine::EllipseTangent(this, EndAngle);
}
