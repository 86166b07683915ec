#pragma once
// Moving a visual's local vertices into the space its draws are batched in: the render canvas's
// widget space, or the space of the widget's render-layer root when it is drawn inside a layer.
// The context is gathered on the game thread; applying it touches only the geometry, so a worker
// may do that part.
#include "CoreMinimal.h"
#include "Math/Matrix.h"
#include "Math/Transform.h"
#include "UObject/WeakObjectPtr.h"

class UVessaCanvas;
class UVessaVisual;
struct FVessaUIGeometry;

struct VESSAGUI_API FVessaUIVertexTransformContext
{
	FTransform CanvasInverse;
	FTransform WidgetTransform;
	FMatrix WidgetMatrix;
	FVector2D LocalRectMin = FVector2D(0.0, 0.0);
	FVector2D LocalRectMax = FVector2D(0.0, 0.0);
	// Shear or perspective along the widget's parents: a plain transform cannot carry them.
	bool bUseMatrix = false;
	bool bPackNormals = false;
	TWeakObjectPtr<UObject> LayerRoot;
	int32 LayerId = 0;
	FTransform RelativeTransform;

	static FVessaUIVertexTransformContext Build(UVessaCanvas* Canvas, const UVessaVisual* Visual);
};

// The in-plane part of a transform: how x and y of the UI plane map, ignoring depth.
struct FVessaUIPlanarTransform
{
	float XX = 1.0f, XY = 0.0f;	// image of the plane's x axis
	float YX = 0.0f, YY = 1.0f;	// image of the plane's y axis
	float TX = 0.0f, TY = 0.0f;

	static VESSAGUI_API FVessaUIPlanarTransform FromTransform(const FTransform& T);
	FVector2D Map(const FVector2D& P) const
	{
		return FVector2D(double(float(P.X) * XX + float(P.Y) * YX + TX), double(float(P.X) * XY + float(P.Y) * YY + TY));
	}
};

// Bounds of the four mapped corners of a local rectangle.
VESSAGUI_API void MapPlanarBounds(const FVector2D& LocalMin, const FVector2D& LocalMax, const FVessaUIPlanarTransform& Planar, FVector2D& OutMin,
	FVector2D& OutMax);

// One signed byte of a packed normal or tangent component.
VESSAGUI_API int8 PackUINormalComponent(double Value);

// Writes the canvas-space positions, packed normals, transform, bounds and render layer.
VESSAGUI_API void ApplyVertexTransformContext(const FVessaUIVertexTransformContext& Context, FVessaUIGeometry& Geometry);

// Gathers the context of the visual and applies it.
VESSAGUI_API void TransformGeometryToCanvas(UVessaCanvas* Canvas, const UVessaVisual* Visual, FVessaUIGeometry& Geometry);
