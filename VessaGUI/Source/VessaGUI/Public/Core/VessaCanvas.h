#pragma once
// UVessaCanvas: the component that roots a drawable tree. This is the side of it the widget
// core works with: which canvas encloses which, the render mode of the root, and the marks
// widgets leave for the canvas's next update (a queue of widgets for a partial update that
// turns into a full update once it grows past half the canvas's widgets).
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Camera/CameraTypes.h"
#include "Math/IntPoint.h"
#include "Math/Matrix.h"
#include "Math/Rotator.h"
#include "Templates/SharedPointer.h"
#include "VessaCanvasViewProvider.h"
#include "UObject/WeakObjectPtr.h"
#include "Core/VessaCanvasBatchingWorker.h"
#include "Core/VessaCanvasDrawEntry.h"
#include "Core/VessaClipNode.h"
#include "Templates/UniquePtr.h"

class UVessaVisual;
class UVessaUIDataAsTexture;
class FVessaCanvasAsyncFunctionQueue;
class USceneComponent;
class UVessaUIMeshComponent;
class FVessaUIRendererViewExtension;
class FVessaUIMaterialProxy;
class UTexture;
struct FVessaDrawTextureSet;

UENUM(EVessaRenderMode, uint8, VessaGUI, ScreenSpaceOverlay = 0, WorldSpace = 1, RenderTarget = 2, WorldSpace_VessaUI = 3, None = 255)

UENUM(EVessaCanvasScaleMode, uint8, VessaGUI, ConstantPixelSize = 0, ScaleWithScreenSize = 1, Custom = 2, ScaleWithEngineDPI = 3)
UENUM(EVessaCanvasScreenMatchMode, uint8, VessaGUI, MatchWidthOrHeight = 0, Expand = 1, Shrink = 2)
UENUM(EVessaCanvasRenderTargetSizeMode, uint8, VessaGUI, None = 0, CanvasFitToRenderTarget = 1, RenderTargetFitToCanvas = 2)
UENUM(EVessaCanvasRenderTargetUpdateMode, uint8, VessaGUI, Automatic = 0, Always = 1, WhenRequest = 2)

class UTextureRenderTarget2D;
class ULocalPlayer;
class APlayerController;
class UCameraComponent;
class UVessaCanvasCustomScale;

// Bits of OverrideParameters: the inheritable settings a canvas sets itself.
enum class EVessaCanvasOverrideParameters : uint8
{
	None = 0,
	DefaultMaterial = 1 << 0,
	RequireNormalAndTangent = 1 << 1,
	BlendDepth = 1 << 2,
	DepthFade = 1 << 3,
};

// Whether a transform keeps an element flat in the canvas plane: no depth offset and no pitch or
// yaw beyond the UI settings' AutoBatchThreshold (roll turns within the plane and is free).
VESSAGUI_API bool IsWithinUICoordinateLimit(const FTransform& Transform);
// A size to whole pixels; a non-finite or out-of-range one counts as 0.
VESSAGUI_API int32 VessaCanvasSizeToInt(double Value);
// A visual's data row: float pairs become two halves (the high half never reads as a denormal
// float), byte groups keep their bytes except a fourth byte of 128, stored as 129.
VESSAGUI_API uint32 VessaPackHalfPair(float A, float B);
VESSAGUI_API uint32 VessaPackByteGroup(const uint8 Bytes[4]);
// The 60-byte data block of a visual as the nine words its row holds at elements 4 to 12.
VESSAGUI_API void VessaEncodeWidgetDataBlock(const uint8 Block[60], uint32 OutWords[9]);
// The font atlas value of a draw call: the font texture's size, then the distance-field font's
// two shader values (z = 2 x SDFRadius, w = SampleFontSize, negated without small-text
// correction), z negated with field-text correction.
VESSAGUI_API FVector4f VessaComputeFontAtlasInfo(UObject* FontTexture, UObject* FontData);
// Bounds that become valid or invalid, or move, count as changed.
VESSAGUI_API bool VessaSectionBoundsChanged(const FBox& Before, const FBox& After);
VESSAGUI_API void VessaQueueWidgetDataRow(UVessaUIDataAsTexture* Texture, int32 Row, const uint8 Block[60]);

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
class UVessaUIRenderLayerTable;

// One render layer of a canvas: its widget (kept as a plain pointer too, trusted while the
// object-deletion epoch is unchanged), its table row and the matrix last written there.
struct FVessaCanvasRenderLayer
{
	TWeakObjectPtr<UVessaWidget> Widget;
	UVessaWidget* KeptWidget = nullptr;
	int32 Row = 0;
	FMatrix44f Matrix = FMatrix44f::Identity;
};

class UVessaCanvas : public UVessaUIBehaviour, public IVessaCanvasViewProvider
{
	UCLASS_BODY(UVessaCanvas, UVessaUIBehaviour, VessaGUI)

public:
	UVessaCanvas();

	// What the renderer reads of the canvas's camera.
	FVector GetViewLocation() override;
	FRotator GetViewRotation() override;
	FMatrix GetProjectionMatrix() override;
	bool IsViewDepthTestEnabled() override { return bEnableDepthTest; }
	float GetViewRenderScale() override { return ScreenSpaceRenderScale; }
	int32 GetViewportControllerId() override;

	// View and projection. Matrices are row-vector, with reversed depth.
	FMatrix GetViewProjectionMatrix();
	static FMatrix BuildProjectionMatrix(int32 Width, int32 Height, ECameraProjectionMode Type, double HalfFovRadians, double FarPlane, double NearPlane);
	UFUNCTION(SetFieldOfView, FUNC_BlueprintCallable, "Value")
	void SetFieldOfView(float Value);
	UFUNCTION(SetNearClipPlane, FUNC_BlueprintCallable, "Value")
	void SetNearClipPlane(float Value);
	UFUNCTION(SetFarClipPlane, FUNC_BlueprintCallable, "Value")
	void SetFarClipPlane(float Value);
	UFUNCTION(SetProjectionType, FUNC_BlueprintCallable, "Value")
	void SetProjectionType(ECameraProjectionMode Value);
	UFUNCTION(SetProjectionParameters, FUNC_BlueprintCallable, "InProjectionType", "InFovAngle", "InNearClipPlane", "InFarClipPlane")
	void SetProjectionParameters(ECameraProjectionMode InProjectionType, float InFovAngle, float InNearClipPlane, float InFarClipPlane);
	UFUNCTION(SetOverrideFovAngle, FUNC_BlueprintCallable, "Override", "Value")
	void SetOverrideFovAngle(bool Override, float Value);
	UFUNCTION(SetOverrideProjectionMatrix, FUNC_BlueprintCallable, "Override", "Value")
	void SetOverrideProjectionMatrix(bool Override, const FMatrix& Value);
	UFUNCTION(SetOverrideViewLocation, FUNC_BlueprintCallable, "Override", "Value")
	void SetOverrideViewLocation(bool Override, const FVector& Value);
	UFUNCTION(SetOverrideViewRotation, FUNC_BlueprintCallable, "Override", "Value")
	void SetOverrideViewRotation(bool Override, const FRotator& Value);
	UFUNCTION(ConvertPositionFromViewportToCanvas, FUNC_BlueprintCallable, "InPosition", "Result")
	bool ConvertPositionFromViewportToCanvas(const FVector2D& InPosition, FVector2D& Result);
	UFUNCTION(ConvertPositionFromCanvasToViewport, FUNC_BlueprintCallable, "InPosition", "Result")
	bool ConvertPositionFromCanvasToViewport(const FVector2D& InPosition, FVector2D& Result);
	UFUNCTION(Project3DToScreen, FUNC_BlueprintCallable, "Position3D", "OutPosition2D")
	bool Project3DToScreen(const FVector& Position3D, FVector2D& OutPosition2D);
	UFUNCTION(ProjectWorldToScreenWithViewProjectionMatrix, FUNC_BlueprintCallable | FUNC_Static, "InViewProjectionMatrix", "InViewportSize", "InPosition", "OutPosition2D")
	static bool ProjectWorldToScreenWithViewProjectionMatrix(const FMatrix& InViewProjectionMatrix, const FVector2D& InViewportSize, const FVector& InPosition, FVector2D& OutPosition2D);
	// Where a world location lands on this root canvas, relative to the canvas's centre.
	UFUNCTION(ProjectWorldToAnchoredPosition, FUNC_BlueprintCallable, "Player", "InWorldLocation", "OutAnchoredPosition")
	bool ProjectWorldToAnchoredPosition(APlayerController* Player, const FVector& InWorldLocation, FVector2D& OutAnchoredPosition);
	// Viewport pixels (Y down) of a world position seen through a camera with the player's
	// projection.
	UFUNCTION(ProjectWorldToScreenWithPlayerCamera, FUNC_BlueprintCallable | FUNC_Static, "Player", "PlayerCamera", "InPosition", "OutPosition2D")
	static bool ProjectWorldToScreenWithPlayerCamera(APlayerController* Player, UCameraComponent* PlayerCamera, const FVector& InPosition, FVector2D& OutPosition2D);
	UFUNCTION(BuildViewProjectionMatrixForPlayerCamera, FUNC_BlueprintCallable | FUNC_Static, "Player", "PlayerCamera", "OutViewProjectionMatrix")
	static bool BuildViewProjectionMatrixForPlayerCamera(APlayerController* Player, UCameraComponent* PlayerCamera, FMatrix& OutViewProjectionMatrix);
	UFUNCTION(SetViewportPlayerIndex, FUNC_BlueprintCallable, "InLocalPlayerIndex")
	void SetViewportPlayerIndex(int32 InLocalPlayerIndex);
	UFUNCTION(GetViewportPlayerIndex, FUNC_BlueprintCallable)
	int32 GetViewportPlayerIndex() const { return ViewportPlayerIndex; }
	UFUNCTION(GetFieldOfView, FUNC_BlueprintCallable)
	float GetFieldOfView() const { return FieldOfView; }
	UFUNCTION(GetNearClipPlane, FUNC_BlueprintCallable)
	float GetNearClipPlane() const { return NearClipPlane; }
	UFUNCTION(GetFarClipPlane, FUNC_BlueprintCallable)
	float GetFarClipPlane() const { return FarClipPlane; }
	UFUNCTION(GetProjectionType, FUNC_BlueprintCallable)
	ECameraProjectionMode GetProjectionType() const { return ProjectionType; }

	// Size and scale against the viewport or the render target.
	void UpdateCanvasSize();
	void UpdateRenderTargetCanvasSize();
	void ApplyCanvasSizeAndScale();
	void CalculateCanvasSizeAndScale(FIntPoint ViewportSize, FVector2D& OutSize, float& OutScale);
	FIntPoint GetFullViewportSize();
	FIntPoint GetViewportSize();
	ULocalPlayer* GetViewportLocalPlayer();
	static bool GetPlayerViewportRect(const ULocalPlayer* Player, FIntPoint ViewportSize, FIntRect& OutRect);
	FIntRect GetViewportRect();
	bool IsPositionInPlayerViewport(const FVector2D& Position);
	// The part of the viewport the canvas is drawn into, in viewport pixels (left, top,
	// right, bottom): the region its size was last taken from.
	FIntRect GetViewRect() const { return FIntRect(ViewportOrigin, ViewportOrigin + CanvasPixelSize); }
	// Half-open, so that two canvases side by side never both claim the pixel between them;
	// a canvas with no viewport or an empty region claims every position.
	bool IsInsideViewRect(const FVector2D& Position);
	FIntPoint GetCanvasPixelSize() const { return CanvasPixelSize; }
	FIntPoint GetViewportOrigin() const { return ViewportOrigin; }
	void SetOverrideViewportSize(bool bHas, FIntPoint Size)
	{
		bHasOverrideViewportSize = bHas;
		OverrideViewportSize = Size;
	}
	void BindViewportResized();
	void UnbindViewportResized();

	UFUNCTION(SetScaleMode, FUNC_BlueprintCallable, "Value")
	void SetScaleMode(EVessaCanvasScaleMode Value);
	UFUNCTION(GetCustomScale, FUNC_BlueprintCallable)
	UVessaCanvasCustomScale* GetCustomScale() const { return CustomScale; }
	UFUNCTION(SetCustomScale, FUNC_BlueprintCallable, "Value")
	void SetCustomScale(UVessaCanvasCustomScale* Value);
	UFUNCTION(SetScreenMatchMode, FUNC_BlueprintCallable, "Value")
	void SetScreenMatchMode(EVessaCanvasScreenMatchMode Value);
	UFUNCTION(SetMatchFromWidthToHeight, FUNC_BlueprintCallable, "Value")
	void SetMatchFromWidthToHeight(float Value);
	UFUNCTION(SetReferenceResolution, FUNC_BlueprintCallable, "Value")
	void SetReferenceResolution(const FVector2D& Value);
	UFUNCTION(SetScreenSpaceRenderScale, FUNC_BlueprintCallable, "Value")
	void SetScreenSpaceRenderScale(float Value);
	UFUNCTION(SetRenderTargetResolutionScale, FUNC_BlueprintCallable, "Value")
	void SetRenderTargetResolutionScale(float Value);
	UFUNCTION(SetRenderTargetSizeMode, FUNC_BlueprintCallable, "Value")
	void SetRenderTargetSizeMode(EVessaCanvasRenderTargetSizeMode Value);
	UFUNCTION(SetRenderTarget, FUNC_BlueprintCallable, "Value")
	void SetRenderTarget(UTextureRenderTarget2D* Value);
	UFUNCTION(SetEnableDepthTest, FUNC_BlueprintCallable, "Value")
	void SetEnableDepthTest(bool Value) { StoreSetting(bEnableDepthTest, Value); }
	UFUNCTION(GetEnableDepthTest, FUNC_BlueprintCallable)
	bool GetEnableDepthTest() const { return bEnableDepthTest; }
	UFUNCTION(GetScaleMode, FUNC_BlueprintCallable)
	EVessaCanvasScaleMode GetScaleMode() const { return ScaleMode; }
	UFUNCTION(GetScreenMatchMode, FUNC_BlueprintCallable)
	EVessaCanvasScreenMatchMode GetScreenMatchMode() const { return ScreenMatchMode; }
	UFUNCTION(GetMatchFromWidthToHeight, FUNC_BlueprintCallable)
	float GetMatchFromWidthToHeight() const { return MatchFromWidthToHeight; }
	UFUNCTION(GetReferenceResolution, FUNC_BlueprintCallable)
	FVector2D GetReferenceResolution() const { return ReferenceResolution; }
	UFUNCTION(GetScreenSpaceRenderScale, FUNC_BlueprintCallable)
	float GetScreenSpaceRenderScale() const { return ScreenSpaceRenderScale; }
	UFUNCTION(GetRenderTargetResolutionScale, FUNC_BlueprintCallable)
	float GetRenderTargetResolutionScale() const { return RenderTargetResolutionScale; }
	UFUNCTION(GetRenderTargetSizeMode, FUNC_BlueprintCallable)
	EVessaCanvasRenderTargetSizeMode GetRenderTargetSizeMode() const { return RenderTargetSizeMode; }
	UFUNCTION(GetRenderTarget, FUNC_BlueprintCallable)
	UTextureRenderTarget2D* GetRenderTarget() const { return RenderTarget; }

	void OnRegister() override;
	void OnUnregister() override;
	void Awake() override;
	void BeginDestroy() override;

	void UnregisterFromRenderer(bool bRecursive);
	void UpdateActualRenderMode(bool bRecursive);
	// The widget's events, subscribed while registered: a move in the tree finds the new parent
	// canvas; hiding or showing the widget rebuilds the parent's draw calls.
	void OnWidgetAttachmentChanged();
	void OnWidgetActiveChanged();
	bool IsTopLevelWidget() const { return bTopLevelWidget; }
	using FActualRenderModeChanged = TMulticastDelegate<void(UVessaCanvas*, EVessaRenderMode, EVessaRenderMode)>;
	FActualRenderModeChanged OnActualRenderModeChanged;
	// The target the canvas draws into now: the explicit one, else the one it made for itself.
	// Raised when the explicit target is replaced, when an update makes or resizes the canvas's
	// target, and with none when a canvas that had a target is torn down. Listeners bind with an
	// owner object so that RemoveAll drops them together.
	using FRenderTargetChanged = TMulticastDelegate<void(UTextureRenderTarget2D*)>;
	FRenderTargetChanged OnRenderTargetChanged;

	UFUNCTION(GetRootCanvas, FUNC_BlueprintCallable)
	UVessaCanvas* GetRootCanvas();
	UVessaCanvas* GetParentCanvas() const { return ParentCanvas.Get(); }
	void SetParentCanvas(UVessaCanvas* InParent);
	UFUNCTION(IsRootCanvas, FUNC_BlueprintCallable)
	bool IsRootCanvas() { return GetRootCanvas() == this; }
	UFUNCTION(GetRenderMode, FUNC_BlueprintCallable)
	EVessaRenderMode GetRenderMode() const { return RenderMode; }
	UFUNCTION(SetRenderMode, FUNC_BlueprintCallable, "Value")
	void SetRenderMode(EVessaRenderMode Value);
	UFUNCTION(GetActualRenderMode, FUNC_BlueprintCallable)
	EVessaRenderMode GetActualRenderMode();
	bool IsScreenSpaceOverlay();
	bool IsWorldSpace();
	bool IsRenderTarget();
	// The root's explicit render target, else the one it made for itself; none without a root.
	UFUNCTION(GetActualRenderTarget, FUNC_BlueprintCallable)
	UTextureRenderTarget2D* GetActualRenderTarget();
	bool IsRenderedByVessaUIRenderer();
	// The canvas's own setting, or the nearest parent's when it does not override it.
	UFUNCTION(GetActualRequireNormalAndTangent, FUNC_BlueprintCallable)
	bool GetActualRequireNormalAndTangent();
	UFUNCTION(GetRequireNormalAndTangent, FUNC_BlueprintCallable)
	bool GetRequireNormalAndTangent() const { return bRequireNormalAndTangent; }
	UFUNCTION(SetRequireNormalAndTangent, FUNC_BlueprintCallable, "Value")
	void SetRequireNormalAndTangent(bool Value);
	// The mesh component class the canvas draws through; a class that is no UI mesh component is
	// kept as given but counts as none.
	UFUNCTION(GetDefaultMeshType, FUNC_BlueprintCallable)
	UClass* GetDefaultMeshType() const { return DefaultMeshType; }
	UFUNCTION(SetDefaultMeshType, FUNC_BlueprintCallable, "InValue")
	void SetDefaultMeshType(UClass* InValue);
	static UClass* GetValidMeshType(UClass* InClass);
	uint8 GetOverrideParameters() const { return OverrideParameters; }
	void SetOverrideParameters(uint8 Value) { StoreSetting(OverrideParameters, Value); }
	// Canvas units to screen pixels, as the scale mode computed it.
	float GetCanvasScale() const { return CanvasScale; }
	void SetCanvasScale(float Value);
	// The scene component the root canvas hangs from; none until canvases attach to actors.
	UFUNCTION(GetAttachedRootSceneComponent, FUNC_BlueprintCallable)
	USceneComponent* GetAttachedRootSceneComponent() const;
	// A world-space root canvas follows the component: its widget's transform is refreshed
	// whenever the component moves.
	void SetAttachedRootSceneComponent(USceneComponent* Component);

	// Dirty marks: flag bits and queued widgets only; the manager's passes do the work.
	void MarkHierarchyChanged();
	void MarkViewProjectionDirty() { bViewProjectionDirty = true; }
	void MarkVisualDirty(UVessaVisual* Visual);
	void MarkWidgetDirty(UVessaWidget* Widget, bool bRebuildDrawCalls);
	void MarkWidgetMoved(UVessaWidget* Widget);
	void MarkWidgetRenderLayerModeChanged(UVessaWidget* Widget);
	void MarkWidgetStructureDirty(UVessaWidget* Widget);
	void MarkAllDirty(bool bRebuildDrawCalls);
	void RegisterWidgetDataRow(UVessaVisual* Visual);
	void UnregisterWidgetDataRow(UVessaVisual* Visual);
	// The texture whose rows the visuals' data rows are; made with the first row.
	UVessaUIDataAsTexture* GetWidgetPropertyDataAsTexture() const { return WidgetPropertyDataAsTexture; }
	// The root's clip data rows; made at registration with row 0 taken.
	UVessaUIDataAsTexture* GetClipDataAsTexture() const { return ClipDataAsTexture; }
	TArray<TSharedPtr<FVessaClipNode>>& GetClipDataEntries() { return ClipDataEntries; }
	// A clip-data record for the widget on the root's clip data rows, listed with the root; none
	// without a root, its texture or a widget.
	TSharedPtr<FVessaClipNode> RegisterClipData(UVessaWidget* Widget);
	// Takes the record, and the records chained behind it that the same widget owns, off the
	// root's list.
	void UnregisterClipData(UVessaWidget* Widget, const TSharedPtr<FVessaClipNode>& Handle);
	// Drops the records that only the list still holds, and those of destroyed widgets.
	void PruneClipDataEntries();
	// Background callables (vertex transforms of large geometries); made on demand.
	FVessaCanvasAsyncFunctionQueue* GetAsyncFunctionQueue();
	// Runs the callable on the deferred work queue, or at once when the queue is off.
	void EnqueueDeferredWork(TUniqueFunction<void()>&& Work);
	void ShutdownDeferredWorkQueue();
	// Render layers. The widget's render-transform setters report every change; placement is
	// requested by the transform notices of a layer (or of a widget under one).
	void ReleaseWidgetRenderLayers(UVessaWidget* Widget);
	void RequestRenderLayerPlacement(UVessaWidget* Widget);
	void TrackWidgetForRenderLayerPromotion(UVessaWidget* Widget);
	void UpdateRenderLayerMembership();
	void SetWidgetRenderLayer(UVessaWidget* Widget, bool bOn);
	void RemoveRenderLayer(int32 Index);
	bool CanBeRenderLayer(UVessaWidget* Widget);
	bool HasRenderLayersBelow() const;
	// The world's table, remembered; with bCreate made through the UI manager on first need.
	UVessaUIRenderLayerTable* GetRenderLayerTable(bool bCreate);
	void ClearRenderLayerCandidates();
	// The section bounds of batch draw calls whose layers moved (all of them with bAll).
	void RefreshRenderLayerBounds(bool bAll);
	const TArray<FVessaCanvasRenderLayer>& GetRenderLayers() const { return RenderLayers; }
	const TArray<TWeakObjectPtr<UVessaWidget>>& GetRenderLayerCandidates() const { return RenderLayerCandidates; }
	bool IsRenderLayerPlacementRequested() const { return bRenderLayerPlacementRequested; }

	// The flag word of update requests.
	uint32 GetDirtyFlags() const { return DirtyFlags; }
	bool HasDirtyFlags(uint32 Flags) const { return (DirtyFlags & Flags) != 0; }
	void AddDirtyFlags(uint32 Flags) { DirtyFlags |= Flags; }
	void ClearDirtyFlags(uint32 Flags) { DirtyFlags &= ~Flags; }

	// The manager's tick pass: the clip data of the tree, then the update of a root canvas.
	void RefreshClipData();
	void PrepareRootCanvasUpdate();
	void UpdateCanvas();
	void CollectDrawEntries(TArray<FVessaCanvasDrawEntry>& Entries);
	bool ApplyPartialEntryRefresh();
	void GatherWidgetDrawEntries(UVessaWidget* Widget, TArray<FVessaCanvasDrawEntry>& Entries);
	// The end-of-frame pass: R collects canvases whose vertices must be refreshed, U those that
	// finished.
	void FinishCanvasUpdateRecursive(TArray<UVessaCanvas*>& R, TArray<UVessaCanvas*>& U);
	void FlushMeshUpdates();
	// Draws the render target when a draw is pending.
	void DrawRenderTargetIfPending();
	// Gives the meshes of this canvas and its nested ones their scene proxies before a draw.
	void SendMeshRenderStateBeforeDraw();
	int32 GetRenderTargetDrawCount() const { return RenderTargetDraws; }
	void ApplyPendingResort();
	// Canvas extent for culling: the widget's rectangle, each side at least 100.
	void GetCullRect(FVector2D& OutMin, FVector2D& OutMax);
	bool ShouldCullElements();
	// What the parts of the passes other canvases and the mesh component own do with this one.
	void SyncDrawCallSections();
	void BindDrawCallMaterials();
	void ApplySectionOrder();
	void RefreshDrawCallVertices();
	void UpdateLayerScopeBounds();
	bool PrepareRenderLayers();
	bool TendRenderLayers();
	void PlaceRenderLayers();
	void InsertLayerScopes(TArray<FVessaCanvasDrawEntry>& Entries);
	void ClearDrawCalls();
	void CollectCanvasesRecursive(TArray<UVessaCanvas*>& OutCanvases, bool bIncludeSelf);
	bool UpdateRootCanvas(bool bForce);

	UFUNCTION(SetDrawCallRebuildSuspended, FUNC_BlueprintCallable, "Value")
	void SetDrawCallRebuildSuspended(bool Value);
	UFUNCTION(GetDrawCallRebuildSuspended, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetDrawCallRebuildSuspended() const { return HasDirtyFlags(EVessaCanvasDirtyFlags::RebuildSuspended); }
	UFUNCTION(GetDrawCallCount, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetDrawCallCount() const;
	UFUNCTION(RequestUpdateForRenderTarget, FUNC_BlueprintCallable)
	void RequestUpdateForRenderTarget();
	UFUNCTION(GetCullElementsOutsideCanvas, FUNC_BlueprintCallable)
	bool GetCullElementsOutsideCanvas() const { return bCullElementsOutsideCanvas; }
	UFUNCTION(SetCullElementsOutsideCanvas, FUNC_BlueprintCallable, "Value")
	void SetCullElementsOutsideCanvas(bool Value);
	bool GetAllowDropFrame() const { return bAllowDropFrame; }
	void SetAllowDropFrame(bool Value) { StoreSetting(bAllowDropFrame, Value); }
	UFUNCTION(GetRenderTargetUpdateMode, FUNC_BlueprintCallable)
	EVessaCanvasRenderTargetUpdateMode GetRenderTargetUpdateMode() const { return RenderTargetUpdateMode; }
	UFUNCTION(SetRenderTargetUpdateMode, FUNC_BlueprintCallable, "Value")
	void SetRenderTargetUpdateMode(EVessaCanvasRenderTargetUpdateMode Value);
	UFUNCTION(GetRenderTargetClearColor, FUNC_BlueprintCallable)
	FColor GetRenderTargetClearColor() const { return RenderTargetClearColor; }
	UFUNCTION(SetRenderTargetClearColor, FUNC_BlueprintCallable, "Value")
	void SetRenderTargetClearColor(FColor Value);
	UFUNCTION(GetForceRenderToTarget, FUNC_BlueprintCallable)
	bool GetForceRenderToTarget() const { return bForceRenderToTarget; }
	UFUNCTION(SetForceRenderToTarget, FUNC_BlueprintCallable, "Value")
	void SetForceRenderToTarget(bool Value);
	UFUNCTION(GetBlendDepth, FUNC_BlueprintCallable)
	float GetBlendDepth() const { return BlendDepth; }
	UFUNCTION(SetBlendDepth, FUNC_BlueprintCallable, "Value")
	void SetBlendDepth(float Value);
	UFUNCTION(GetDepthFade, FUNC_BlueprintCallable)
	int32 GetDepthFade() const { return DepthFade; }
	UFUNCTION(SetDepthFade, FUNC_BlueprintCallable, "Value")
	void SetDepthFade(int32 Value);
	// The own value, or the nearest parent's when this canvas does not override it.
	UFUNCTION(GetActualBlendDepth, FUNC_BlueprintCallable)
	float GetActualBlendDepth();
	UFUNCTION(GetActualDepthFade, FUNC_BlueprintCallable)
	int32 GetActualDepthFade();
	UFUNCTION(GetTraceChannel, FUNC_BlueprintCallable)
	uint8 GetTraceChannel() const { return TraceChannel; }
	UFUNCTION(SetTraceChannel, FUNC_BlueprintCallable, "InTraceChannel")
	void SetTraceChannel(uint8 InTraceChannel) { StoreSetting(TraceChannel, InTraceChannel); }
	UFUNCTION(GetDefaultMaterial, FUNC_BlueprintCallable)
	UMaterialInterface* GetDefaultMaterial();
	UFUNCTION(SetDefaultMaterial, FUNC_BlueprintCallable, "InMaterial")
	void SetDefaultMaterial(UMaterialInterface* InMaterial);
	// The root's clip data texture object; none without a root or texture.
	UTexture* GetClipDataTexture();
	bool IsInGameWorld();

	// Set while the manager that registered the canvas keeps it.
	UVessaUIManagerWorldSubsystem* OwningManager = nullptr;
	bool bRenderTargetDrawPending = false;

	// What the marks left for the next update.
	bool NeedsUpdate() const { return HasDirtyFlags(EVessaCanvasDirtyFlags::Update); }
	bool NeedsDrawCallRebuild() const { return HasDirtyFlags(EVessaCanvasDirtyFlags::RebuildDrawCalls); }
	bool NeedsFullUpdate() const { return bFullUpdate; }
	bool IsViewProjectionDirty() const { return bViewProjectionDirty; }
	bool HasMovedWidgetsPending() const { return bMovedWidgetsPending; }
	bool IsBatchJobPending() const { return bBatchJobPending; }
	bool AreDrawEntriesInvalid() const { return bDrawEntriesInvalid; }
	const TArray<TWeakObjectPtr<UVessaWidget>>& GetPartialUpdateQueue() const { return PartialUpdateQueue; }
	const TArray<TWeakObjectPtr<UVessaWidget>>& GetEntryRefreshQueue() const { return EntryRefreshQueue; }
	const TArray<TWeakObjectPtr<UVessaVisual>>& GetVisualList() const { return VisualList; }
	const TArray<TObjectPtr<UVessaWidget>>& GetWidgetList() const { return WidgetList; }
	const TArray<FVessaCanvasDrawEntry>& GetCachedDrawEntries() const { return CachedDrawEntries; }
	const TArray<FVessaUIDrawCall>& GetDrawCalls() const { return BatchResult.DrawCalls; }
	const TArray<TObjectPtr<UObject>>& GetMaterialProxyReferences() const { return MaterialProxyReferences; }
	int32 GetMaterialProxyPoolSize(UMaterialInterface* Material) const
	{
		const FVessaMaterialProxyPool* Pool = MaterialProxyPools.Find(TWeakObjectPtr<UMaterialInterface>(Material));
		return Pool ? Pool->Proxies.Num() : 0;
	}
	const FVessaUIBatchResult& GetBatchResult() const { return BatchResult; }
	UVessaUIMeshComponent* GetUIMesh() const { return UIMesh; }
	const TArray<TWeakObjectPtr<UVessaCanvas>>& GetChildrenCanvasArray() const { return ChildrenCanvasArray; }
	EVessaRenderMode GetCachedActualRenderMode() const { return CachedActualRenderMode; }
	// Both widget queues hold at most max(32, widgets / 2).
	int32 GetQueueLimit() const;
	// Drops what the marks left, as if an update had taken them.
	void ClearUpdateMarks();

	// Sort order: a root sorts by its own order only when it overrides sorting; a nested canvas
	// takes the order of the nearest canvas above it that does.
	UFUNCTION(GetActualSortOrder, FUNC_BlueprintCallable)
	int32 GetActualSortOrder();
	UFUNCTION(GetSortOrder, FUNC_BlueprintCallable)
	int32 GetSortOrder() const { return SortOrder; }
	// Out-of-range values are reported and clamped; with propagation the whole subtree shifts by
	// the same difference instead.
	UFUNCTION(SetSortOrder, FUNC_BlueprintCallable, "Value", "PropagateToChildrenCanvas=false")
	void SetSortOrder(int32 Value, bool PropagateToChildrenCanvas = false);
	// Stops, with a report, at the first canvas the shift would push out of range; canvases
	// already shifted keep their new order.
	void SetSortOrderAdditionalValueRecursive(int32 Difference);
	UFUNCTION(SetSortOrderToHighestOfHierarchy, FUNC_BlueprintCallable, "PropagateToChildrenCanvas")
	void SetSortOrderToHighestOfHierarchy(bool PropagateToChildrenCanvas);
	UFUNCTION(SetSortOrderToLowestOfHierarchy, FUNC_BlueprintCallable, "PropagateToChildrenCanvas")
	void SetSortOrderToLowestOfHierarchy(bool PropagateToChildrenCanvas);
	// Widens Min and Max by the actual orders of this canvas and of its drawn-inline subtree.
	void GetSortOrderRangeRecursive(int32& Min, int32& Max);
	UFUNCTION(GetOverrideSorting, FUNC_BlueprintCallable)
	bool GetOverrideSorting() const { return bOverrideSorting; }
	UFUNCTION(SetOverrideSorting, FUNC_BlueprintCallable, "Value")
	void SetOverrideSorting(bool Value);
	// The last range report of a sort-order setter, for the problems log and its tests.
	const FText& GetLastSortOrderReport() const { return LastSortOrderReport; }

protected:
	// Kept equal to the cached root by GetRootCanvas, so scripts and the editor see the root.
	UPROPERTY(RootCanvas, CPF_Transient)
	TWeakObjectPtr<UVessaCanvas> RootCanvas;
	UPROPERTY(ParentCanvas, CPF_Transient)
	TWeakObjectPtr<UVessaCanvas> ParentCanvas;
	UPROPERTY(ScreenSpaceRenderScale, CPF_Edit)
	float ScreenSpaceRenderScale = 1.0f;
	UPROPERTY(RenderTargetSizeMode, CPF_Edit)
	EVessaCanvasRenderTargetSizeMode RenderTargetSizeMode = EVessaCanvasRenderTargetSizeMode::RenderTargetFitToCanvas;
	UPROPERTY(RenderTargetResolutionScale, CPF_Edit)
	float RenderTargetResolutionScale = 1.0f;
	UPROPERTY(bEnableDepthTest, CPF_Edit)
	bool bEnableDepthTest = false;
	UPROPERTY(ProjectionType, CPF_Edit)
	ECameraProjectionMode ProjectionType = ECameraProjectionMode::Perspective;
	UPROPERTY(FieldOfView, CPF_Edit)
	float FieldOfView = 60.0f;
	UPROPERTY(NearClipPlane, CPF_Edit)
	float NearClipPlane = 1.0f;
	UPROPERTY(FarClipPlane, CPF_Edit)
	float FarClipPlane = 10000.0f;
	UPROPERTY(ScaleMode, CPF_Edit)
	EVessaCanvasScaleMode ScaleMode = EVessaCanvasScaleMode::ConstantPixelSize;
	UPROPERTY(CustomScale, CPF_Edit | CPF_Instanced)
	TObjectPtr<UVessaCanvasCustomScale> CustomScale;
	UPROPERTY(ReferenceResolution, CPF_Edit)
	FVector2D ReferenceResolution = FVector2D(1280.0, 720.0);
	UPROPERTY(MatchFromWidthToHeight, CPF_Edit)
	float MatchFromWidthToHeight = 1.0f;
	UPROPERTY(ScreenMatchMode, CPF_Edit)
	EVessaCanvasScreenMatchMode ScreenMatchMode = EVessaCanvasScreenMatchMode::MatchWidthOrHeight;
	UPROPERTY(bForceRenderToTarget, CPF_Edit)
	bool bForceRenderToTarget = false;
	UPROPERTY(RenderMode, CPF_Edit)
	EVessaRenderMode RenderMode = EVessaRenderMode::WorldSpace;
	UPROPERTY(bRequireNormalAndTangent, CPF_Edit)
	bool bRequireNormalAndTangent = false;
	UPROPERTY(DefaultMeshType, CPF_Edit)
	TObjectPtr<UClass> DefaultMeshType;
	UPROPERTY(AttachedRootSceneComponent, CPF_Transient)
	TWeakObjectPtr<USceneComponent> AttachedRootSceneComponent;
	FDelegateHandle AttachedTransformHandle;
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
	UPROPERTY(ClipDataAsTexture, CPF_Transient)
	TObjectPtr<UVessaUIDataAsTexture> ClipDataAsTexture;
	UPROPERTY(bCullElementsOutsideCanvas, CPF_Edit)
	bool bCullElementsOutsideCanvas = true;
	UPROPERTY(RenderTargetClearColor, CPF_Edit)
	FColor RenderTargetClearColor = FColor(0, 0, 0, 0);
	UPROPERTY(RenderTargetUpdateMode, CPF_Edit)
	EVessaCanvasRenderTargetUpdateMode RenderTargetUpdateMode = EVessaCanvasRenderTargetUpdateMode::Automatic;
	UPROPERTY(BlendDepth, CPF_Edit)
	float BlendDepth = 0.0f;
	UPROPERTY(DepthFade, CPF_Edit)
	int32 DepthFade = 0;
	UPROPERTY(TraceChannel, CPF_Edit)
	uint8 TraceChannel = 0;
	UPROPERTY(DefaultMaterial, CPF_Edit)
	TObjectPtr<UMaterialInterface> DefaultMaterial;
	UPROPERTY(bAllowDropFrame, CPF_Edit)
	bool bAllowDropFrame = false;
	UPROPERTY(VisualList, CPF_Transient)
	TArray<TWeakObjectPtr<UVessaVisual>> VisualList;
	UPROPERTY(WidgetList, CPF_Transient)
	TArray<TObjectPtr<UVessaWidget>> WidgetList;
	UPROPERTY(UIMesh, CPF_Transient)
	TObjectPtr<UVessaUIMeshComponent> UIMesh;
	UPROPERTY(ChildrenCanvasArray, CPF_Transient)
	TArray<TWeakObjectPtr<UVessaCanvas>> ChildrenCanvasArray;
	// Keeps alive what the draw calls' material proxies name.
	UPROPERTY(MaterialProxyReferences, CPF_Transient)
	TArray<TObjectPtr<UObject>> MaterialProxyReferences;

private:
	// Every setter that changes one of the canvas's settings ends here: each visual the canvas
	// renders hears of it.
	void NotifyVisualsOfSettingsChange();
	// The plain settings need nothing but the store and the notice, and only when they change.
	template <typename T>
	void StoreSetting(T& Setting, T Value)
	{
		if (Value != Setting)
		{
			Setting = Value;
			NotifyVisualsOfSettingsChange();
		}
	}
	void QueueWidget(UVessaWidget* Widget);
	void RequestFullUpdate();
	void RebuildWidgetList();
	void AppendWidgetsOf(UVessaWidget* Widget, TSet<const UVessaWidget*>& Seen);
	bool PreparePartialList(TArray<UVessaWidget*>& OutWidgets);
	void UpdateWidget(UVessaWidget* Widget, UVessaCanvas* Root);
	bool CanKeepDrawCalls();
	void SubmitBatchJob();
	// A rebuild whose queued widgets only changed what their elements draw, not how they batch,
	// patches those elements into the kept draw calls; false leaves everything for a rebuild.
	bool TryPatchDrawCalls();
	// Whether a queued widget and its new entry leave the canvas without layer scopes.
	bool KeepsLayerScopesAbsent(UVessaWidget* Widget, const FVessaCanvasDrawEntry& Entry) const;
	void DecideRenderTargetRedraw();
	void EnsureUIMesh();
	void EnsureWidgetPropertyDataAsTexture();
	void RebuildWidgetOrderMap();
	bool DrawsWidget(const UVessaWidget* Widget) const;
	void VerifyPartialEntries();
	TSharedPtr<FVessaUIRendererViewExtension> GetOrCreateRenderTargetRenderer();
	void EnsureRenderTargetForRedraw();
	void ApplyPendingSectionOrders();
	EVessaRenderMode GetRootRenderModeForSections();
	FVessaDrawTextureSet MakeDrawTextureSet(const FVessaUIDrawCall& Call, UTexture* LayerTable, UTexture* RectBlock, UTexture* Paint);
	void BindPlainMaterialTextures(const FVessaUIDrawCall& Call, UTexture* LayerTable);
	void MarkRootForResort();
	void ReportSortOrderOutOfRange(const TCHAR* Function, int32 Line);
	UVessaCanvas* FindCanvasSetting(uint8 OverrideBit);
	void PushDepthParams();

	TWeakObjectPtr<UVessaCanvas> CachedRootCanvas;
	FText LastSortOrderReport;
	TSharedPtr<FVessaCanvasAsyncFunctionQueue> DeferredWorkQueue;
	TUniquePtr<FVessaCanvasBatchingWorker> BatchJob;
	FVessaUIBatchResult BatchResult;
	uint64 LastSubmitFrame = 0;
	// Where each batched visual's element lies in BatchResult: draw call, place, first merged vertex.
	struct FVessaDrawCallSlot
	{
		int32 Call = 0;
		int32 Element = 0;
		int32 Vertex = 0;
	};
	TMap<const UVessaVisual*, FVessaDrawCallSlot> DrawCallSlots;
	bool bDrawCallSlotsBuilt = false;
	// BatchResult's draw calls are as batching made them, but for elements swapped for ones that
	// batch the same way; anything else that touches their elements clears it.
	bool bDrawCallsAsBatched = false;
	// The last request's entries needed no layer scope.
	bool bLayerScopesAbsent = false;
	// This frame's rebuild patched the kept draw calls; the end-of-frame pass binds their
	// materials and applies section orders as it does for a batching result.
	bool bDrawCallsPatched = false;
	TSharedPtr<FVessaUIRendererViewExtension> RenderTargetRenderer;
	UVessaWidget* CachedWidget = nullptr;
	EVessaRenderMode CachedActualRenderMode = EVessaRenderMode::None;
	TArray<TSharedPtr<FVessaClipNode>> ClipDataEntries;
	bool bTopLevelWidget = false;
	TArray<TWeakObjectPtr<UVessaWidget>> PartialUpdateQueue;
	TArray<TWeakObjectPtr<UVessaWidget>> InProgressUpdateQueue;
	TMap<const UVessaWidget*, int32> WidgetOrderMap;
	bool bWidgetOrderMapValid = false;
	TArray<FVessaCanvasDrawEntry> CachedDrawEntries;
	TArray<TWeakObjectPtr<UVessaWidget>> EntryRefreshQueue;
	bool bDrawEntriesInvalid = true;
	bool bDrawEntriesCached = false;
	bool bDrawEntryOrderChanged = false;
	bool bMovedWidgetsPending = false;
	bool bBatchJobPending = true;
	bool bFullUpdate = true;
	bool bStructureChangedThisUpdate = false;
	// Render layers.
	bool IsDrawnByUIRendererForLayers() const;
	FMatrix GetLayerCanvasSpace() const;
	bool IsSubtreeLayerable(UVessaWidget* Widget) const;
	void RebuildLayerSubtreeGeometry(UVessaWidget* Widget);
	void RefreshKeptLayerWidgets();
	UVessaWidget* GetLayerWidget(const FVessaCanvasRenderLayer& Layer, const TCHAR* Label) const;
	void RefreshLayerParents();
	uint64 RenderLayerSweepPhase() const;
	TArray<FVessaCanvasRenderLayer> RenderLayers;
	TArray<TWeakObjectPtr<UVessaWidget>> RenderLayerCandidates;
	TWeakObjectPtr<UVessaUIRenderLayerTable> RenderLayerTable;
	uint64 RenderLayerEpoch = 0;
	bool bRenderLayerPromotionPending = false;
	bool bRenderLayerMembershipDirty = false;
	bool bRenderLayerPlacementRequested = false;
	bool bRenderLayersEnabled = true;
	bool bRenderLayersTended = false;
	bool bPlaceLayerParents = false;
	bool bRenderLayersMoved = false;
	// Material proxies per material, handed out in draw-call order.
	struct FVessaMaterialProxyPool
	{
		TArray<TSharedPtr<FVessaUIMaterialProxy>> Proxies;
		int32 HandedOut = 0;
		int32 IdlePasses = 0;
	};
	TMap<TWeakObjectPtr<UMaterialInterface>, FVessaMaterialProxyPool> MaterialProxyPools;
	TArray<TWeakObjectPtr<UObject>> PerFrameDirectMeshVisuals;
	bool bNeedsLayerBounds = false;
	// Draw calls whose sections must be sent again, and whether the mesh's bounds moved.
	TArray<int32> SectionUploadList;
	bool bBoundsChanged = false;
	bool bRenderModeChangedForMesh = true;
	int32 RenderTargetDraws = 0;
	float CanvasScale = 1.0f;
	FIntPoint CanvasPixelSize = FIntPoint(2, 2);
	FIntPoint ViewportOrigin = FIntPoint(0, 0);
	FIntPoint OverrideViewportSize = FIntPoint(0, 0);
	bool bHasOverrideViewportSize = false;
	int32 ViewportPlayerIndex = -1;
	FDelegateHandle ViewportResizedHandle;
	// View state: the overrides, with the last view-projection matrix.
	bool bOverrideViewLocation = false;
	bool bOverrideViewRotation = false;
	bool bOverrideProjectionMatrix = false;
	bool bOverrideFovAngle = false;
	FVector OverrideViewLocation = FVector(0.0, 0.0, 0.0);
	FRotator OverrideViewRotation = FRotator(0.0, 0.0, 0.0);
	float OverrideFovAngle = 0.0f;
	FMatrix OverrideProjectionMatrix = FMatrix::Identity;
	FMatrix CachedViewProjectionMatrix = FMatrix::Identity;
	uint32 DirtyFlags = EVessaCanvasDirtyFlags::Update | EVessaCanvasDirtyFlags::RebuildDrawCalls | EVessaCanvasDirtyFlags::NeedsResort
		| EVessaCanvasDirtyFlags::RenderTargetRedrawRequested | EVessaCanvasDirtyFlags::RenderTargetContentChanged
		| EVessaCanvasDirtyFlags::RenderTargetRedrawNextFrame | EVessaCanvasDirtyFlags::UIMeshRefresh
		| EVessaCanvasDirtyFlags::StructureChanged | EVessaCanvasDirtyFlags::WidgetVisible;
	bool bViewProjectionDirty = true;
};

// The types this class reflects references to.
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaUIRenderLayerTable.h"
#include "Core/VessaCanvasCustomScale.h"
#include "Camera/CameraComponent.h"
#include "GameFramework/PlayerController.h"
