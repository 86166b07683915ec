#pragma once
// The geometry of one batch-mesh visual: local vertices, 16-bit triangles and the 64-byte
// canvas-space attribute records that the canvas merges into its draw calls. The visual, the
// canvas's worker jobs and the render side share it through shared pointers; the render side
// only ever reads snapshot copies.
#include "CoreMinimal.h"
#include "Math/Box2D.h"
#include "Math/PackedNormal.h"
#include "Math/Transform.h"
#include "Templates/Function.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaUIBlendMode.h"

#include <atomic>

class UObject;
class UTexture;
class UMaterialInterface;

// What the image builders drew.
enum class EVessaUIQuadLayout : uint8
{
	None = 0,
	SimpleQuad = 1,
	SlicedWithCenter = 2,
	SlicedWithoutCenter = 3,
};

struct FVessaUILocalVertex
{
	FVector3f Position = FVector3f(0.0f, 0.0f, 0.0f);
	FVector3f Normal = FVector3f(-1.0f, 0.0f, 0.0f);
	FVector3f Tangent = FVector3f(0.0f, 1.0f, 0.0f);
};

// One vertex as the UI shaders read it. UV1.x carries the visual's data row.
struct FVessaUIVertexAttribute
{
	FVector3f Position = FVector3f(0.0f, 0.0f, 0.0f);
	FColor Color = FColor(255, 255, 255, 255);
	FVector2f UV0 = FVector2f(0.0f, 0.0f);
	FVector2f UV1 = FVector2f(0.0f, 0.0f);
	FVector2f UV2 = FVector2f(0.0f, 0.0f);
	FVector2f UV3 = FVector2f(0.0f, 0.0f);
	FPackedNormal TangentX;
	FPackedNormal TangentZ;
	uint8 ExtraData[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};
static_assert(sizeof(FVessaUIVertexAttribute) == 64, "the shaders read 64-byte vertices");

// How finely a deformer wants its widget's mesh cut before it bends it.
struct FVessaSubdivisionSettings
{
	// Side of a grid cell in local units; below 0.25 counts as 0.25.
	float CellLength = 8.0f;
	// Vertex count allowed after cutting (never above 65534).
	int32 VertexBudget = 8192;
	// Cut quads by vertical lines only and leave other triangles whole.
	bool bColumnsOnly = false;
};

struct VESSAGUI_API FVessaUIGeometry
{
	FVessaUIGeometry() = default;
	// A copy for a snapshot: every field but bInUse and LocalVertices.
	FVessaUIGeometry(const FVessaUIGeometry& Other) { CopyForSnapshot(Other); }
	FVessaUIGeometry& operator=(const FVessaUIGeometry& Other)
	{
		if (this != &Other) CopyForSnapshot(Other);
		return *this;
	}

	// Equal for the draw calls: counts, references, the flag bytes and blend mode, clip
	// textures, render layer, bounds, transform (a rotation and its negative are one) and the
	// bytes of the attribute and index arrays.
	bool IsSameAs(const FVessaUIGeometry& Other) const;
	// The packed colour into every attribute record (when only the colour changed).
	void SetVertexColor(FColor InColor);
	// Adds vertices so that a smooth plane mapping can bend straight edges: axis-aligned quads
	// are cut along square grid cells, other triangles split evenly, the cell grown until the
	// result fits the budget. Old vertices keep their indices; new ones are appended and the
	// triangles replaced. Returns the number added (0: left as it was). OutSourceMap, when given,
	// names for every vertex the one it was made from.
	int32 Subdivide(const FVessaSubdivisionSettings& Settings, TArray<int32>* OutSourceMap = nullptr);
	// Moves every vertex through a mapping of the widget plane (Y, Z) and turns its tangent as
	// the mapping turns the plane there.
	void ApplyPlanarDeformation(TFunctionRef<FVector2f(const FVector2f&)> Mapping);
	// Set the element count of the position, attribute or index array. New elements are all
	// zero bytes; the allocation is given back only when asked, so rebuilt geometry keeps it.
	void ResizeUIVertexPositions(int32 Count, bool bShrinkAllocation = false);
	void ResizeUIVertexAttributes(int32 Count, bool bShrinkAllocation = false);
	void ResizeUIIndices(int32 Count, bool bShrinkAllocation = false);
	// Readies vertices that a modifier copied from FirstVertex on: a copy carries no paint
	// coordinate, and a text copy keeps only the face part of its layer code, colour-glyph faces
	// becoming the code of a copy.
	void PrepareCopiedVertices(int32 FirstVertex);

	std::atomic<uint8> bInUse{0};
	TArray<FVessaUILocalVertex> LocalVertices;
	TArray<FVessaUIVertexAttribute> VertexAttributes;
	TArray<uint16> Indices;
	TWeakObjectPtr<UObject> Texture;
	TWeakObjectPtr<UObject> Font;
	TWeakObjectPtr<UObject> Material;
	bool bIsTextGeometry = false;
	bool bRenderFlag = true;
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Alpha;
	// Parts of the element blend with what lies under it by modes of their own (a rounded block's
	// outer effects), so its draw needs a copy of the backdrop whatever BlendMode says.
	bool bReadsBackdrop = false;
	TWeakObjectPtr<UObject> ClipMaskTexture0;
	TWeakObjectPtr<UObject> ClipMaskTexture1;
	FTransform LocalToCanvas;
	FBox2D CanvasBounds;
	TWeakObjectPtr<UObject> RenderLayerOwner;
	int32 RenderLayerValue = 0;
	EVessaUIQuadLayout QuadLayout = EVessaUIQuadLayout::None;

private:
	void CopyForSnapshot(const FVessaUIGeometry& Other);
};
