#pragma once
// Drawing runs of UI sections: with the built-in UI shaders, or with a material's UI material
// shaders, in the screen-space and the world-space variant. Every pass keeps the layer's
// target (loaded) and sets the pipeline only when what it depends on changes between items.
#include "CoreMinimal.h"
#include "Math/Box.h"
#include "MaterialShared.h"
#include "RenderGraphBuilder.h"
#include "Templates/SharedPointer.h"
#include "VessaDrawTextureSet.h"

class FSceneView;

// What a section hands the renderer: its GPU buffers and its texture set.
struct FVessaUIDrawBundle
{
	FBufferRHIRef VertexBuffer;
	FBufferRHIRef IndexBuffer;
	FVessaDrawTextureSet TextureSet;
};

struct FVessaUIPrimitiveRange
{
	uint32 FirstIndex = 0;
	uint32 NumPrimitives = 0;
};

// One section to draw, as the render root records it.
struct FVessaUIDrawItem
{
	// Drawn with the built-in UI shaders; otherwise with MaterialRenderProxy.
	bool bBuiltIn = true;
	FMatrix LocalToWorld = FMatrix::Identity;
	TSharedPtr<const FVessaUIDrawBundle> Bundle;
	const FMaterialRenderProxy* MaterialRenderProxy = nullptr;
	// Bit 0 flips the culling direction of material draws.
	uint8 SectionFlags = 0;
	uint32 VertexCount = 0;
	uint32 FirstIndex = 0;
	uint32 NumPrimitives = 0;
	// World-space items: their primitive count is the sum of these.
	TArray<FVessaUIPrimitiveRange> PrimitiveRanges;
	// An item merged into another takes that item's buffers, first index and primitive count.
	int32 MergedInto = INDEX_NONE;
	// Valid when the section blends against what lies under it: the world box to copy.
	FBox BackdropBounds = FBox(ForceInit);
};

// What a pass counts while it runs; for diagnostics.
struct FVessaUIDrawPassStats
{
	int32 PipelineStateSets = 0;
	int32 ItemsDrawn = 0;
	int32 ItemsSkipped = 0;
};

struct FVessaUIDrawPassSetup
{
	TSharedPtr<const TArray<FVessaUIDrawItem>> Items;
	int32 FirstItem = 0;
	int32 EndItem = 0;
	FRDGTextureRef Target = nullptr;
	// The screen-space depth texture of the base layer, when it has one; the first pass that
	// binds it clears it.
	FRDGTextureRef DepthTarget = nullptr;
	bool bClearDepthTarget = false;
	FRDGTextureRef Backdrop = nullptr;
	FIntPoint BackdropOrigin = FIntPoint(0, 0);
	bool bBackdropValid = false;
	// The walk draws straight into the view's target with only the base layer on its stack.
	bool bDrawsIntoViewTarget = false;
	bool bDepthTest = false;
	float Gamma = 2.2f;
	FVector4f SceneDepthScaleOffset = FVector4f(1, 1, 0, 0);
	FIntRect PassRect;
	const FSceneView* View = nullptr;
	const FMaterialRenderProxy* WireframeMaterialProxy = nullptr;
	bool bDrawNormal = true;
	bool bDrawWireframe = false;
	// Filled while the pass runs, when set; must outlive the graph's execution.
	FVessaUIDrawPassStats* Stats = nullptr;
};

struct FVessaUIWorldCanvasRange
{
	int32 FirstItem = 0;
	int32 EndItem = 0;
	float BlendDepth = 0.f;
	int32 DepthFade = 0;
};

struct FVessaUIWorldDrawPassSetup : FVessaUIDrawPassSetup
{
	TArray<FVessaUIWorldCanvasRange> CanvasRanges;
	FRDGTextureRef SceneDepth = nullptr;
};

// Record one draw pass over the items; each adds the batch to the frame statistics.
VESSAGUIRENDERER_API void AddScreenDrawPass(FRDGBuilder& GraphBuilder, const FVessaUIDrawPassSetup& Setup);
VESSAGUIRENDERER_API void AddWorldDrawPass(FRDGBuilder& GraphBuilder, const FVessaUIWorldDrawPassSetup& Setup);

// Counts one recorded batch of draw items into BatchesRecorded and VerticesRecorded.
VESSAGUIRENDERER_API void RecordDrawBatchStats(const TArray<FVessaUIDrawItem>& Items, int32 FirstItem, int32 EndItem);
