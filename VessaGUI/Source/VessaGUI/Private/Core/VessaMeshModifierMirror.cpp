/*
 * Mirrors a widget's vertices about its local centre along one axis or both. The setters mark
 * triangles as well as positions dirty because a single flip also reorders the indices; UVs and
 * colours are left alone.
 */
#include "Core/VessaMeshModifierMirror.h"
#include "Core/VessaWidget.h"
#include "Visuals/VessaUIGeometry.h"

#include <utility>

void UVessaMeshModifierMirror::SetMirrorHorizontally(bool Value)
{
	if (Value != bMirrorHorizontally)
	{
		bMirrorHorizontally = Value;
		MarkMeshDirty(true, true, false, false);
	}
}

void UVessaMeshModifierMirror::SetMirrorVertically(bool Value)
{
	if (Value != bMirrorVertically)
	{
		bMirrorVertically = Value;
		MarkMeshDirty(true, true, false, false);
	}
}

void UVessaMeshModifierMirror::ModifyUIGeometry(FVessaUIGeometry& Geometry, bool bTrianglesChanged, bool bUVsChanged, bool bColorsChanged, bool bPositionsChanged)
{
	(void)bTrianglesChanged;
	(void)bUVsChanged;
	(void)bColorsChanged;
	(void)bPositionsChanged;
	const UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget) || (!bMirrorHorizontally && !bMirrorVertically))
	{
		return;
	}
	const FVector2D Centre = Widget->GetLocalSpaceCenter();
	// Reflecting p about a centre c gives 2c - p: with a centre of 50, a vertex at 20 moves to 80.
	const float TwiceX = float(2.0 * Centre.X);
	const float TwiceY = float(2.0 * Centre.Y);
	for (FVessaUILocalVertex& Vertex : Geometry.LocalVertices)
	{
		if (bMirrorHorizontally)
		{
			// The widget's X runs along the vertex's Y, and its Y along the vertex's Z. A tangent
			// is a direction, so it is negated without an offset.
			Vertex.Position.Y = TwiceX - Vertex.Position.Y;
			Vertex.Tangent.Y = -Vertex.Tangent.Y;
		}
		if (bMirrorVertically)
		{
			Vertex.Position.Z = TwiceY - Vertex.Position.Z;
			Vertex.Tangent.Z = -Vertex.Tangent.Z;
		}
	}
	if (bMirrorHorizontally != bMirrorVertically)
	{
		// One flip turns every triangle over; swapping two corners keeps it facing the viewer.
		for (int32 Index = 0; Index + 2 < Geometry.Indices.Num(); Index += 3)
		{
			std::swap(Geometry.Indices[Index + 1], Geometry.Indices[Index + 2]);
		}
	}
}
