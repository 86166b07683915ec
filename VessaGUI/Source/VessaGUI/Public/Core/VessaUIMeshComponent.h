#pragma once
// UVessaUIMeshComponent: the engine mesh component through which a canvas's draw calls are
// drawn, by the engine's mesh passes (engine scene mode) or by the UI renderer. The canvas makes
// one on its first update and hands it its draw calls at the end of every frame.
#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "Core/VessaCanvasDrawEntry.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtr.h"

class FVessaUIRendererViewExtension;
class UVessaCanvas;
struct FVessaUIDrawCall;
struct FVessaUIMeshSection;

class VESSAGUI_API UVessaUIMeshComponent : public UPrimitiveComponent
{
	UCLASS_BODY(UVessaUIMeshComponent, UPrimitiveComponent, VessaGUI)

public:
	UVessaUIMeshComponent();

	void SetCanvas(UVessaCanvas* InCanvas);
	UVessaCanvas* GetCanvas() const { return Canvas.Get(); }
	// With bUse the renderer draws the sections (weakly held); without, it is dropped.
	void SetRenderer(bool bUse, const TSharedPtr<FVessaUIRendererViewExtension>& InRenderer, bool bWorldSpace);
	void SetEngineSceneMode(bool bValue) { bEngineSceneMode = bValue; }
	bool IsEngineSceneMode() const { return bEngineSceneMode; }
	bool IsWorldSpaceRenderer() const { return bWorldSpaceRenderer; }
	bool IsDrawnByUIRenderer() const { return Renderer.IsValid() && !bEngineSceneMode; }
	TSharedPtr<FVessaUIRendererViewExtension> GetRenderer() const { return Renderer.Pin(); }

	void ClearSections();
	// The mesh's place among the canvases, and each section's place within the mesh.
	void SetUITranslucentSortPriority(int32 Priority);
	void SetSectionRenderPriority(const TSharedPtr<FVessaUIMeshSection>& Section, int32 Priority);
	// The parent canvas's mesh that draws this one as a child-canvas section; none at the top.
	UVessaUIMeshComponent* GetOwnerMesh() const { return OwnerMesh.Get(); }
	void ResetOwnerIfMatches(const UObject* Object);
	void UpdateSectionFromDrawCall(FVessaUIDrawCall& DrawCall);
	void FlushPendingSectionUpdates();
	void RefreshRenderState();
	void RefreshUsedMaterials();
	// The element lists of the sections that still hold uploaded geometry, for batching.
	TArray<FVessaSectionElementList> SnapshotSectionsForBatching() const;

	// What the canvas has handed over (for the passes' own checks).
	int32 GetSectionUpdateCount() const { return SectionUpdateCount; }
	int32 GetFlushCount() const { return FlushCount; }

private:
	TWeakObjectPtr<UVessaCanvas> Canvas;
	TWeakObjectPtr<UVessaUIMeshComponent> OwnerMesh;
	TWeakPtr<FVessaUIRendererViewExtension> Renderer;
	bool bWorldSpaceRenderer = false;
	bool bEngineSceneMode = true;
	int32 SectionUpdateCount = 0;
	int32 FlushCount = 0;
};
