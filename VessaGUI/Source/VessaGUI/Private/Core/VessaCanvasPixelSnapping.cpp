/*
 * Moves text onto whole pixels of the root canvas by shifting each character as a unit.
 * FVessaCanvasPixelGrid holds the transform from a widget to the root canvas, along with that
 * canvas's scale and half size; Init has to succeed before the other methods are used.
 * SnapTextGeometryToPixels finds a character's lowest corner in canvas space, snaps that corner,
 * and adds the resulting step to the character's vertices.
 */
#include "Core/VessaCanvasPixelSnapping.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Visuals/VessaUIGeometry.h"

#include <cmath>
#include <limits>

bool FVessaCanvasPixelGrid::Init(UVessaWidget* Widget)
{
	// A widget under a render layer gets no grid, so its text stays unsnapped.
	if (!Widget || Widget->GetRenderLayerRoot())
	{
		return false;
	}
	UVessaCanvas* Root = Widget->GetRootCanvas();
	UVessaWidget* RootWidget = IsValid(Root) ? Root->GetWidget() : nullptr;
	if (!RootWidget)
	{
		return false;
	}
	const FTransform RootWorld = RootWidget->GetWorldTransform();
	const FVector RootScale = RootWorld.GetScale3D();
	// A root scaled to zero on all axes has no usable inverse; identity takes its place.
	const bool bDegenerate = FMath::Abs(RootScale.X) <= 1e-8 && FMath::Abs(RootScale.Y) <= 1e-8 && FMath::Abs(RootScale.Z) <= 1e-8;
	LocalToRoot = Widget->GetWorldTransform() * (bDegenerate ? FTransform() : RootWorld.Inverse());
	if (!IsWithinUICoordinateLimit(LocalToRoot))
	{
		return false;
	}
	Scale = Root->GetCanvasScale();
	HalfWidth = RootWidget->GetWidth() * 0.5f;
	HalfHeight = RootWidget->GetHeight() * 0.5f;
	// Snap divides by Scale, so a scale of 0 is refused.
	return Scale != 0.f;
}

FVector2f FVessaCanvasPixelGrid::ToCanvas(const FVector3f& Local) const
{
	const FVector P = LocalToRoot.TransformPosition(FVector(Local.X, Local.Y, Local.Z));
	return FVector2f(float(P.Y), float(P.Z));
}

FVector3f FVessaCanvasPixelGrid::FromCanvas(const FVector3f& Local, const FVector2f& Canvas) const
{
	const FVector Back = LocalToRoot.InverseTransformPosition(FVector(Local.X, Canvas.X, Canvas.Y));
	return FVector3f(float(Back.X), float(Back.Y), float(Back.Z));
}

FVector3f FVessaCanvasPixelGrid::Snap(const FVector3f& Local) const
{
	const FVector2f P = ToCanvas(Local);
	// Pixels are counted from the canvas centre. With half width 100 and scale 2, X 30.3 is -139.4
	// pixels from it, rounds to -139 and becomes 30.5.
	const float X = std::floor((P.X - HalfWidth) * Scale + 0.5f) / Scale + HalfWidth;
	const float Y = std::floor((P.Y - HalfHeight) * Scale + 0.5f) / Scale + HalfHeight;
	return FromCanvas(Local, FVector2f(X, Y));
}

void VessaUI::SnapTextGeometryToPixels(UVessaCanvas* Canvas, FVessaUIGeometry& Geometry, const TArray<FVessaUITextCharProperty>& Chars,
	const UVessaVisual* Visual)
{
	(void)Canvas;
	FVessaCanvasPixelGrid Grid;
	if (!Visual || !Grid.Init(Visual->GetWidget()))
	{
		return;
	}
	const int32 VertexCount = Geometry.LocalVertices.Num();
	for (const FVessaUITextCharProperty& Char : Chars)
	{
		const int32 First = FMath::Max(Char.StartVertIndex, 0);
		// The range is cut to the vertices that exist: start -2 with count 6 leaves 0 to 3.
		const int32 End = FMath::Min(Char.StartVertIndex + FMath::Max(Char.VertCount, 0), VertexCount);
		if (First >= End)
		{
			continue;
		}
		FVector2f Corner(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
		for (int32 I = First; I < End; ++I)
		{
			const FVector2f P = Grid.ToCanvas(Geometry.LocalVertices[I].Position);
			Corner.X = FMath::Min(Corner.X, P.X);
			Corner.Y = FMath::Min(Corner.Y, P.Y);
		}
		const FVector3f CornerLocal = Grid.FromCanvas(Geometry.LocalVertices[First].Position, Corner);
		// One step for the whole character keeps its shape; snapping vertices singly would distort
		// it.
		const FVector2f Step = Grid.ToCanvas(Grid.Snap(CornerLocal)) - Corner;
		if (Step.X == 0.f && Step.Y == 0.f)
		{
			continue;
		}
		for (int32 I = First; I < End; ++I)
		{
			FVector3f& Position = Geometry.LocalVertices[I].Position;
			Position = Grid.FromCanvas(Position, Grid.ToCanvas(Position) + Step);
		}
	}
}
