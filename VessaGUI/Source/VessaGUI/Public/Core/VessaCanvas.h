#pragma once
// UVessaCanvas: the component that roots a drawable tree. This is the side of it the widget
// core works with: which canvas encloses which, the render mode of the root, and the marks
// widgets leave for the canvas's next update (a queue of widgets for a partial update that
// turns into a full update once it grows past half the canvas's widgets).
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtr.h"

class UVessaVisual;
class UVessaUIDataAsTexture;
class FVessaCanvasAsyncFunctionQueue;
class USceneComponent;

UENUM(EVessaRenderMode, uint8, VessaGUI, ScreenSpaceOverlay = 0, WorldSpace = 1, RenderTarget = 2, WorldSpace_VessaUI = 3, None = 255)

// Bits of OverrideParameters: the inheritable settings a canvas sets itself.
enum class EVessaCanvasOverrideParameters : uint8
{
	None = 0,
	RequireNormalAndTangent = 1 << 1,
	BlendDepth = 1 << 2,
	DepthFade = 1 << 3,
};

// Whether a transform keeps an element flat in the canvas plane: no depth offset and no pitch or
// yaw beyond the UI settings' AutoBatchThreshold (roll turns within the plane and is free).
VESSAGUI_API bool IsWithinUICoordinateLimit(const FTransform& Transform);
// The canvas's update requests.
namespace EVessaCanvasDirtyFlags
{
enum Type : uint32
{
	Update = 0x1,
	RebuildDrawCalls = 0x2,
	RebuildSuspended = 0x4,
	VertexRefresh = 0x8,
	NeedsResort = 0x10,
	RegisteredWithRenderer = 0x20,
	RenderTargetRedrawRequested = 0x40,
	RenderTargetContentChanged = 0x80,
	RenderTargetRedrawNextFrame = 0x100,
	WorldRendererFound = 0x200,
	UIMeshRefresh = 0x400,
	StructureChanged = 0x800,
	WidgetVisible = 0x1000,
	InResortList = 0x2000,
};
}

class UVessaUIManagerWorldSubsystem;

class UVessaCanvas : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaCanvas, UVessaUIBehaviour, VessaGUI)

public:
	UVessaCanvas();

	void OnRegister() override;
	void OnUnregister() override;

	UVessaCanvas* GetRootCanvas();
	UVessaCanvas* GetParentCanvas() const { return ParentCanvas.Get(); }
	void SetParentCanvas(UVessaCanvas* InParent);
	bool IsRootCanvas() { return GetRootCanvas() == this; }
	EVessaRenderMode GetRenderMode() const { return RenderMode; }
	void SetRenderMode(EVessaRenderMode Value);
	EVessaRenderMode GetActualRenderMode();
	bool IsScreenSpaceOverlay();
	bool IsWorldSpace();
	bool IsRenderTarget();
	// The root's explicit render target, else the one it made for itself; none without a root.
	UTextureRenderTarget2D* GetActualRenderTarget();
	bool IsRenderedByVessaUIRenderer();
	// The canvas's own setting, or the nearest parent's when it does not override it.
	bool GetActualRequireNormalAndTangent();
	bool GetRequireNormalAndTangent() const { return bRequireNormalAndTangent; }
	void SetRequireNormalAndTangent(bool bValue) { bRequireNormalAndTangent = bValue; }
	uint8 GetOverrideParameters() const { return OverrideParameters; }
	void SetOverrideParameters(uint8 Value) { OverrideParameters = Value; }
	// Canvas units to screen pixels, as the scale mode computed it.
	float GetCanvasScale() const { return CanvasScale; }
	void SetCanvasScale(float Value) { CanvasScale = Value; }
	// The scene component the root canvas hangs from; none until canvases attach to actors.
	USceneComponent* GetAttachedRootSceneComponent() const { return nullptr; }

	void MarkCanvasHierarchyChanged();
	void MarkViewProjectionDirty() { bViewProjectionDirty = true; }
	void MarkVisualDirty(UVessaVisual* Visual);
	void MarkWidgetDirty(UVessaWidget* Widget, bool bRebuildDrawCalls);
	void MarkWidgetMoved(UVessaWidget* Widget);
	void MarkWidgetRenderLayerDirty(UVessaWidget* Widget);
	void MarkWidgetStructureDirty(UVessaWidget* Widget);
	void RegisterWidgetDataRow(UVessaVisual* Visual);
	void UnregisterWidgetDataRow(UVessaVisual* Visual);
	// The texture whose rows the visuals' data rows are; made with the first row.
	UVessaUIDataAsTexture* GetWidgetPropertyDataAsTexture() const { return WidgetPropertyDataAsTexture; }
	// The queue of background callables (vertex transforms of large geometries); made on demand.
	FVessaCanvasAsyncFunctionQueue* GetAsyncFunctionQueue();
	void ReleaseWidgetRenderLayers(UVessaWidget* Widget);
	void RequestRenderLayerPlacement(UVessaWidget* Widget);
	void TrackWidgetForRenderLayerPromotion(UVessaWidget* Widget);

	// The flag word of update requests.
	uint32 GetDirtyFlags() const { return DirtyFlags; }
	bool HasDirtyFlags(uint32 Flags) const { return (DirtyFlags & Flags) != 0; }
	void AddDirtyFlags(uint32 Flags) { DirtyFlags |= Flags; }
	void ClearDirtyFlags(uint32 Flags) { DirtyFlags &= ~Flags; }

	// The manager's passes: the clip data of the tree, the update of a root canvas in the tick,
	// its finish in the end-of-frame pass, and the deferred draws and re-sorts.
	void RefreshClipData();
	void PrepareRootCanvasUpdate(UWorld* World);
	void FinishRootCanvasUpdate();
	// Draws the render target when a draw is pending; false when the draw has to wait.
	bool DrawRenderTargetIfPending();
	void ApplyPendingResort();

	// Set while the manager that registered the canvas keeps it.
	UVessaUIManagerWorldSubsystem* OwningManager = nullptr;
	bool bRenderTargetDrawPending = false;

	// What the marks left for the next update.
	bool NeedsUpdate() const { return bUpdateDirty; }
	bool NeedsDrawCallRebuild() const { return bRebuildDirty; }
	bool NeedsFullUpdate() const { return bFullUpdate; }
	bool IsViewProjectionDirty() const { return bViewProjectionDirty; }
	bool HasLayerPlacementRequest() const { return bLayerPlacementRequested; }
	bool HasUnlayeredWidgetMoved() const { return bUnlayeredWidgetMoved; }
	const TArray<TWeakObjectPtr<UVessaWidget>>& GetQueuedWidgets() const { return QueuedWidgets; }
	const TArray<TWeakObjectPtr<UVessaVisual>>& GetDataRowVisuals() const { return DataRowVisuals; }
	// The canvas's update takes the marks once it has acted on them.
	void ClearUpdateMarks();
	int32 GetWidgetCount() const { return WidgetCount; }
	void SetWidgetCount(int32 Count) { WidgetCount = Count; }

	// Sort order: a root sorts by its own order only when it overrides sorting; a nested canvas
	// takes the order of the nearest canvas above it that does.
	int32 GetActualSortOrder();
	int32 GetSortOrder() const { return SortOrder; }
	void SetSortOrder(int32 Value);
	bool GetOverrideSorting() const { return bOverrideSorting; }
	void SetOverrideSorting(bool Value) { bOverrideSorting = Value; }

protected:
	UPROPERTY(ParentCanvas, CPF_Transient)
	TWeakObjectPtr<UVessaCanvas> ParentCanvas;
	UPROPERTY(RenderMode, CPF_Edit)
	EVessaRenderMode RenderMode = EVessaRenderMode::ScreenSpaceOverlay;
	UPROPERTY(bRequireNormalAndTangent, CPF_Edit)
	bool bRequireNormalAndTangent = false;
	UPROPERTY(OverrideParameters, CPF_Edit)
	uint8 OverrideParameters = 0;

	UPROPERTY(SortOrder, CPF_Edit)
	int16 SortOrder = 0;
	UPROPERTY(bOverrideSorting, CPF_Edit)
	bool bOverrideSorting = false;
	UPROPERTY(RenderTarget, CPF_Edit)
	TObjectPtr<UTextureRenderTarget2D> RenderTarget;
	UPROPERTY(AutoRenderTarget, CPF_Transient)
	TObjectPtr<UTextureRenderTarget2D> AutoRenderTarget;
	UPROPERTY(WidgetPropertyDataAsTexture, CPF_Transient)
	TObjectPtr<UVessaUIDataAsTexture> WidgetPropertyDataAsTexture;

private:
	void QueueWidget(UVessaWidget* Widget);

	TWeakObjectPtr<UVessaCanvas> CachedRootCanvas;
	TArray<TWeakObjectPtr<UVessaCanvas>> ChildCanvases;
	TSharedPtr<FVessaCanvasAsyncFunctionQueue> AsyncFunctionQueue;
	TArray<TWeakObjectPtr<UVessaWidget>> QueuedWidgets;
	TArray<TWeakObjectPtr<UVessaVisual>> DataRowVisuals;
	int32 NextDataRow = 0;
	TArray<int32> FreeDataRows;
	int32 WidgetCount = 0;
	float CanvasScale = 1.0f;
	uint32 DirtyFlags = EVessaCanvasDirtyFlags::Update | EVessaCanvasDirtyFlags::RebuildDrawCalls | EVessaCanvasDirtyFlags::NeedsResort
		| EVessaCanvasDirtyFlags::RenderTargetRedrawRequested | EVessaCanvasDirtyFlags::RenderTargetContentChanged
		| EVessaCanvasDirtyFlags::RenderTargetRedrawNextFrame | EVessaCanvasDirtyFlags::UIMeshRefresh
		| EVessaCanvasDirtyFlags::StructureChanged | EVessaCanvasDirtyFlags::WidgetVisible;
	bool bUpdateDirty = false;
	bool bRebuildDirty = false;
	bool bFullUpdate = false;
	bool bStructureDirty = false;
	bool bViewProjectionDirty = false;
	bool bLayerPlacementRequested = false;
	bool bUnlayeredWidgetMoved = false;
};
