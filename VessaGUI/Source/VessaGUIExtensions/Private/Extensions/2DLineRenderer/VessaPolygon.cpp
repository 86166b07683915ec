/*
 * Builds a filled ellipse-shaped polygon, or a pie slice of one, as a triangle fan around a centre
 * vertex. Setters store a value and mark the affected vertex data dirty; OnUpdateGeometry later
 * rewrites just the parts flagged as changed. Vertex 0 is the centre and rim vertices follow from
 * 1, an order that the indices, positions and UVs rely on. VertexOffsetArray scales the rim points
 * one by one and is kept in step with the rim count.
 */
#include "Extensions/2DLineRenderer/VessaPolygon.h"

#include "Core/VessaWidget.h"
#include "Extensions/2DLineRenderer/Vessa2DLineRendererBase.h"

#include <cmath>

void UVessaPolygon::SetFullCycle(bool value)
{
	if (FullCycle != value)
	{
		FullCycle = value;
		Sides = FMath::Max(Sides, MinimumSides());
		MarkVerticesDirty(true, true, true, false);
	}
}

void UVessaPolygon::SetStartAngle(float value)
{
	if (StartAngle != value)
	{
		StartAngle = value;
		// The triangles depend on Sides and FullCycle, not on the angles, so the index buffer can
		// stay as it is.
		MarkVerticesDirty(false, true, true, false);
	}
}

void UVessaPolygon::SetEndAngle(float value)
{
	if (EndAngle != value)
	{
		EndAngle = value;
		MarkVerticesDirty(false, true, true, false);
	}
}

void UVessaPolygon::SetSides(int32 value)
{
	if (Sides == value)
	{
		return;
	}
	Sides = FMath::Max(value, MinimumSides());
	MarkVerticesDirty(true, true, true, true);
}

void UVessaPolygon::SetUVType(EVessaPolygonUVType value)
{
	if (UVType != value)
	{
		UVType = value;
		MarkVertexUVDirty();
	}
}

// An array whose length differs from the current rim count is ignored without notice, so set Sides
// and FullCycle before the offsets.
void UVessaPolygon::SetVertexOffsetArray(const TArray<float>& value)
{
	if (value.Num() == RimVertexCount())
	{
		VertexOffsetArray = value;
		MarkVertexPositionDirty();
	}
}

// The weak lambdas stop the tween from touching this object once it is destroyed. Writing through
// SetStartAngle is what marks the geometry dirty on each changed value.
UVessaTweener* UVessaPolygon::StartAngleTo(float endValue, float duration, float delay, EVessaTweenEase easeType)
{
	return UVessa2DLineRendererBase::MakeVisualFloatTween(this, FVessaTweenFloatGetterFunction::CreateWeakLambda(this, [this]() { return StartAngle; }),
		FVessaTweenFloatSetterFunction::CreateWeakLambda(this, [this](float V) { SetStartAngle(V); }), endValue, duration, delay, easeType, &StartAngleTweenKey);
}

UVessaTweener* UVessaPolygon::EndAngleTo(float endValue, float duration, float delay, EVessaTweenEase easeType)
{
	return UVessa2DLineRendererBase::MakeVisualFloatTween(this, FVessaTweenFloatGetterFunction::CreateWeakLambda(this, [this]() { return EndAngle; }),
		FVessaTweenFloatSetterFunction::CreateWeakLambda(this, [this](float V) { SetEndAngle(V); }), endValue, duration, delay, easeType, &EndAngleTweenKey);
}

void UVessaPolygon::OnUpdateGeometry(FVessaUIGeometry& G, bool InTriangleChanged, bool InVertexPositionChanged, bool InVertexUVChanged,
	bool InVertexColorChanged)
{
	// Repeats the setter's clamp because Sides is a divisor further down.
	Sides = FMath::Max(Sides, MinimumSides());
	G.Indices.SetNum(3 * Sides);
	if (InTriangleChanged)
	{
		int32 W = 0;
		auto Tri = [&G, &W](int32 A, int32 B, int32 C) {
			G.Indices[W++] = uint16(A);
			G.Indices[W++] = uint16(B);
			G.Indices[W++] = uint16(C);
		};
		if (FullCycle)
		{
			for (int32 i = 0; i < Sides - 1; ++i)
			{
				Tri(0, i + 1, i + 2);
			}
			// The last triangle joins the final rim vertex back to the first. Four sides give
			// (0,1,2), (0,2,3), (0,3,4), (0,4,1).
			Tri(0, Sides, 1);
		}
		else
		{
			// An open slice isn't joined up and needs one rim vertex more than it has sides: with
			// four sides the last triangle is (0,4,5).
			for (int32 k = 0; k < Sides; ++k)
			{
				Tri(0, k + 1, k + 2);
			}
		}
	}
	const int32 RimCount = RimVertexCount();
	const int32 VertexCount = RimCount + 1;
	G.LocalVertices.SetNum(VertexCount);
	G.VertexAttributes.SetNum(VertexCount);
	if (!InVertexPositionChanged && !InVertexUVChanged && !InVertexColorChanged)
	{
		return;
	}
	// After a change of rim count, surviving offsets keep their index, surplus ones are cut and
	// new ones start at 1, the unscaled rim.
	if (VertexOffsetArray.Num() > RimCount)
	{
		VertexOffsetArray.SetNum(RimCount);
	}
	while (VertexOffsetArray.Num() < RimCount)
	{
		VertexOffsetArray.Add(1.0f);
	}
	constexpr float DegreesToRadians = 3.14159265358979323846f / 180.0f;
	const float End = FullCycle ? StartAngle + 360.0f : EndAngle;
	// From 0 to 90 degrees with three sides the step is 30, which puts the open rim at 0, 30, 60
	// and 90. For a full cycle the point at 360 is left out, since it would repeat the first.
	const float StepRadians = ((End - StartAngle) / float(Sides)) * DegreesToRadians;
	TArray<float> Angles;
	Angles.SetNum(RimCount);
	float Angle = StartAngle * DegreesToRadians;
	for (int32 j = 0; j < RimCount; ++j)
	{
		Angles[j] = Angle;
		Angle += StepRadians;
	}
	if (InVertexPositionChanged)
	{
		const UVessaWidget* Widget = GetWidget();
		// Without a widget both radii are zero and the rim collapses onto the centre vertex.
		const float HalfWidth = Widget ? Widget->GetWidth() * 0.5f : 0.0f;
		const float HalfHeight = Widget ? Widget->GetHeight() * 0.5f : 0.0f;
		const FVector2f Offset = UVessa2DLineRendererBase::GetWidgetPivotOffset(this);
		G.LocalVertices[0].Position = FVector3f(0.0f, Offset.X, Offset.Y);
		for (int32 j = 0; j < RimCount; ++j)
		{
			const float O = VertexOffsetArray[j];
			// The plane's horizontal axis is the vertex Y and its vertical axis is Z. The offset
			// factor scales the distance from the centre: 1 lies on the ellipse, 0.5 halfway in.
			G.LocalVertices[j + 1].Position =
				FVector3f(0.0f, std::cos(Angles[j]) * HalfWidth * O + Offset.X, std::sin(Angles[j]) * HalfHeight * O + Offset.Y);
		}
	}
	if (InVertexUVChanged)
	{
		const FVector4f Rect = UVessa2DLineRendererBase::GetUVRectOf(this);
		const float Left = Rect.X, Bottom = Rect.Y, Right = Rect.Z, Top = Rect.W;
		const float MidU = (Left + Right) * 0.5f;
		const float MidV = (Bottom + Top) * 0.5f;
		switch (UVType)
		{
		// Lays the ellipse inscribed in the sprite's rectangle over the polygon. Vertex offsets
		// are left out here, so moving a rim point stretches the picture instead of revealing more
		// of it.
		case EVessaPolygonUVType::SpriteRect:
			G.VertexAttributes[0].UV0 = FVector2f(MidU, MidV);
			for (int32 j = 0; j < RimCount; ++j)
			{
				G.VertexAttributes[j + 1].UV0 =
					FVector2f(MidU + std::cos(Angles[j]) * (Right - Left) * 0.5f, MidV + std::sin(Angles[j]) * (Top - Bottom) * 0.5f);
			}
			break;
		// Samples the middle row of the sprite, from its left edge at the centre to its right edge
		// at the rim.
		case EVessaPolygonUVType::HeightCenter:
			G.VertexAttributes[0].UV0 = FVector2f(Left, MidV);
			for (int32 k = 1; k < VertexCount; ++k)
			{
				G.VertexAttributes[k].UV0 = FVector2f(Right, MidV);
			}
			break;
		case EVessaPolygonUVType::StretchSpriteHeight:
		default:
			G.VertexAttributes[0].UV0 = FVector2f(Left, MidV);
			for (int32 k = 1; k < VertexCount; ++k)
			{
				// Spreads the rim evenly over the sprite's height. With five vertices the divisor
				// is 3, so k = 1 lands on Bottom and k = 4 on Top.
				G.VertexAttributes[k].UV0 = FVector2f(Right, Bottom + float(k - 1) * (Top - Bottom) / float(VertexCount - 2));
			}
			break;
		}
	}
	if (InVertexColorChanged)
	{
		const FColor Color = GetFinalColor();
		for (FVessaUIVertexAttribute& A : G.VertexAttributes)
		{
			A.Color = Color;
		}
	}
	UVessa2DLineRendererBase::WriteDefaultNormalsIfRequired(G, this);
}
