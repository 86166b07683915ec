#pragma once
// FVessaUIDrawCall: one draw call of a canvas. Batch draw calls carry the merged geometry of
// one or more batch-mesh visuals (64-byte vertices, 16-bit indices, always fewer than 65535
// vertices); the other kinds name the one thing they draw. A canvas's draw-call array owns
// its records; each record owns its arrays and shared references, and a kind leaves the
// fields it does not use at their defaults.
#include "CoreMinimal.h"
#include "Math/Box.h"
#include "Math/Matrix.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtr.h"
#include "Visuals/VessaUIGeometry.h"

class UObject;
class UTexture;
class UMaterialInterface;
class UVessaCanvas;
class UVessaVisual;
struct FVessaUISectionData;
struct FVessaUIMeshSection;
struct FVessaUIRectQuadTree;

// One byte; draw entries and draw calls share the values.
enum class EVessaUIDrawCallKind : uint8
{
	None = 0,
	Batch = 1,
	PostProcess = 2,
	DirectMesh = 3,
	ChildCanvas = 4,
	LayerBegin = 5,
	LayerEnd = 6,
};

// The bounds of a run of consecutive elements under one render layer, in the layer's space.
struct FVessaUIDrawCallLayerBox
{
	int32 LayerRow = 0;
	FBox Box = FBox(ForceInit);
};

struct VESSAGUI_API FVessaUIDrawCall
{
	FVessaUIDrawCall() = default;
	explicit FVessaUIDrawCall(EVessaUIDrawCallKind InKind) : Kind(static_cast<uint8>(InKind)) {}

	EVessaUIDrawCallKind GetKind() const { return static_cast<EVessaUIDrawCallKind>(Kind); }

	// Whether a geometry may join this batch: same material, blend mode and compatible clip
	// and texture slots, and room below 65535 merged vertices.
	bool CanAppend(const FVessaUIGeometry& Geometry) const;
	// The element bounds and layer boxes again from the elements' snapshots.
	void RecalculateBounds();
	// One element's canvas bounds into a box, or into the layer box of its render layer.
	static void AddElementBounds(const FVessaUIGeometry& Geometry, FBox& InOutBox, TArray<FVessaUIDrawCallLayerBox>& InOutLayerBoxes);
	// Merges the elements' vertices and indices.
	void RebuildGeometry();
	// The merge owed by a kept draw call, done when its section's data is needed.
	void RebuildGeometryIfPending();
	// Takes each visual's newest snapshot and patches the merged vertices of the changed ones;
	// false when the draw call's structure must be rebuilt or nothing changed.
	bool RefreshInPlace();
	// The section bounds with the layer boxes where their render layers are now (rows of the
	// world's render-layer table; none means every layer is where it started).
	void UpdateSectionBounds(const TArray<FMatrix44f>* LayerTransforms);
	// The same with each layer's matrix looked up by its row.
	void UpdateSectionBounds(TFunctionRef<FMatrix44f(int32 LayerRow)> LayerTransform);

	uint8 Kind = 0;
	TWeakObjectPtr<UObject> MainTexture;
	TWeakObjectPtr<UObject> FontTexture;
	TWeakObjectPtr<UObject> FontData;
	TWeakObjectPtr<UObject> Material;
	TWeakObjectPtr<UObject> PostProcessVisual;
	FVector2D PostProcessRectMin = FVector2D(0.0, 0.0);
	FVector2D PostProcessRectMax = FVector2D(0.0, 0.0);
	TWeakObjectPtr<UObject> DirectMeshVisual;
	uint32 SectionIndex = 0;
	bool bSectionDrawn = false;
	bool bUsesUIShader = false;
	TSharedPtr<FVessaUIMeshSection> Section;
	TSharedPtr<FVessaUIMeshSection> ReuseCandidate;
	bool bReusedByContent = false;
	TArray<TWeakObjectPtr<UVessaVisual>> Visuals;
	// The geometry snapshots of the visuals, in the same order.
	TArray<TSharedPtr<FVessaUIGeometry>> Elements;
	TArray<FVessaUIVertexAttribute> Vertices;
	TArray<uint16> Indices;
	// Union of the elements that lie under no render layer.
	FBox ElementBounds = FBox(ForceInit);
	TArray<FVessaUIDrawCallLayerBox> LayerBoxes;
	// What the section is told: the element bounds grown by the layer boxes where their layers
	// are now.
	FBox SectionBounds = FBox(ForceInit);
	TSharedPtr<FVessaUIRectQuadTree> QuadTree;
	int32 VertexCount = 0;
	int32 IndexCount = 0;
	// Later auto-batchable elements may still be merged in.
	bool bOpen = false;
	uint8 BlendMode = 0;
	// Its elements read the backdrop though BlendMode draws by blend state alone (see
	// FVessaUIGeometry::bReadsBackdrop); such elements batch only with each other.
	bool bReadsBackdrop = false;
	TWeakObjectPtr<UObject> ClipMaskTexture0;
	TWeakObjectPtr<UObject> ClipMaskTexture1;
	TWeakObjectPtr<UVessaCanvas> ChildCanvas;
	TSharedPtr<FVessaUISectionData> LayerSectionData;
	TWeakObjectPtr<UObject> LayerGroup;
	TWeakObjectPtr<UObject> CustomSectionVisual;
	TWeakObjectPtr<UObject> LayerVisual;
	TWeakObjectPtr<UObject> LayerStyle;
	bool bLayerBegin = false;
	// The last in-place refresh found every element's indices unchanged.
	bool bIndicesUnchanged = true;
	// The element list matched a live section, so its geometry was not merged: the merge is
	// owed until the section's data is needed.
	bool bGeometryKept = false;
};

// Whether two element lists draw the same triangles: same length (not 0) and, per place, the
// same snapshot or one of the same vertex count and index list.
VESSAGUI_API bool HasSameElementTopology(const TArray<TSharedPtr<FVessaUIGeometry>>& A, const TArray<TSharedPtr<FVessaUIGeometry>>& B);
