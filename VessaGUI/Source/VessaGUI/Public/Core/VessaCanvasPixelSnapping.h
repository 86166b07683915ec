#pragma once
// Moving local vertices onto the device pixel grid of the root canvas a visual draws into. The
// batch-mesh builders snap each vertex; text snaps per character, so that a glyph keeps the size
// it was rasterised at and only its place moves.
#include "CoreMinimal.h"
#include "Visuals/VessaUITextCharProperty.h"

class UVessaCanvas;
class UVessaVisual;
class UVessaWidget;
struct FVessaUIGeometry;

// The mapping from a widget's local space to its root canvas's pixels, taken once per geometry.
class VESSAGUI_API FVessaCanvasPixelGrid
{
public:
	// False when the widget's vertices have no grid to land on: under a render layer (drawn with
	// a transform of its own later), without a root canvas, or placed beyond the UI's range.
	bool Init(UVessaWidget* Widget);
	// The local point whose root-canvas position is the nearest pixel corner to Local's.
	FVector3f Snap(const FVector3f& Local) const;
	// The root-canvas position (horizontal, vertical) of a local point, and back.
	FVector2f ToCanvas(const FVector3f& Local) const;
	FVector3f FromCanvas(const FVector3f& Local, const FVector2f& Canvas) const;

private:
	FTransform LocalToRoot;
	float Scale = 1.f;
	float HalfWidth = 0.f;
	float HalfHeight = 0.f;
};

namespace VessaUI
{
// The canvas's pixel snapping of text geometry: each character's vertices (its range in the
// character property array) move together by the step that puts the character's lower-left
// corner on the grid. Vertices outside every character's range stay where they are.
VESSAGUI_API void SnapTextGeometryToPixels(UVessaCanvas* Canvas, FVessaUIGeometry& Geometry, const TArray<FVessaUITextCharProperty>& Chars,
	const UVessaVisual* Visual);
}
