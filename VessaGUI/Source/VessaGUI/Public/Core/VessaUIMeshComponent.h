#pragma once
// UVessaUIMeshComponent: the engine mesh component through which a canvas's draw calls are
// drawn, by the engine's mesh passes (engine scene mode) or by the UI renderer. It keeps one
// section record per draw call, pools the records (and their render-thread proxies) across
// rebuilds, owns the canvas's render root and turns section changes into render commands,
// at most one command per kind of change and frame.
#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "Core/VessaCanvasDrawEntry.h"
#include "Core/VessaUIRenderRoot.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaDrawTextureSet.h"
#include "VessaUISectionData.h"

class FVessaUIMaterialProxy;
class FVessaUIRendererViewExtension;
class UMaterialInterface;
class UVessaCanvas;
class UVessaUIMeshComponent;
struct FVessaUIDrawCall;
struct FVessaUIGeometry;

// The game thread's record of one section.
struct VESSAGUI_API FVessaUIMeshSection
{
	EVessaUISectionKind Kind = EVessaUISectionKind::Mesh;
	int32 RenderPriority = 0;
	FVessaUIRenderSectionProxy* Proxy = nullptr;
	FBox Bounds = FBox(ForceInit);
	// Mesh and direct mesh. The arrays may be larger than the counts in use.
	TArray<uint16> Indices;
	TArray<FVessaUIVertex> Vertices;
	int32 VertexCount = 0;
	int32 IndexCount = 0;
	TWeakObjectPtr<UMaterialInterface> Material;
	FVessaDrawTextureSet Textures;
	TSharedPtr<FVessaUIMaterialProxy> MaterialProxy;
	TArray<TSharedPtr<FVessaUIGeometry>> Snapshots;
	uint8 bRequireNormalAndTangent = 0;
	FBox BackdropBounds = FBox(ForceInit);
	// Handed to a draw call by content, not by the same snapshots: its vertices are patched.
	bool bMatchedByContent = false;
	// Direct mesh, post-process: the visual; child canvas: the child's mesh.
	TWeakObjectPtr<UObject> Visual;
	int32 VisualSectionIndex = 0;
	TWeakObjectPtr<UVessaUIMeshComponent> ChildMesh;
	// Layer.
	uint8 bLayerBegin = 0;
	FVessaUISectionData SectionData;
};

using FVessaUIMeshSectionRef = TSharedPtr<FVessaUIMeshSection>;

class VESSAGUI_API UVessaUIMeshComponent : public UPrimitiveComponent
{
	UCLASS_BODY(UVessaUIMeshComponent, UPrimitiveComponent, VessaGUI)

public:
	// Idle mesh sections by vertex count: below each bound, and the rest.
	static constexpr int32 IdleBucketBounds[5] = {128, 1024, 8192, 32768, 65536};
	static constexpr int32 NumIdleBuckets = 6;
	static int32 GetIdleBucket(int32 VertexCount);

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

	// The render root, made on first need: not while unregistered, without a world scene or
	// without a live canvas.
	FVessaUIRenderRoot* GetOrCreateRenderRoot();
	const FVessaUIRenderRootRef& GetRenderRoot() const { return RenderRoot; }
	void ReleaseRenderRoot();
	void ClearSections();

	// Sections.
	FVessaUIMeshSectionRef AcquireSection(EVessaUISectionKind Kind, FVessaUIDrawCall& DrawCall);
	void PoolAllSections();
	void MatchPooledSections(TArray<FVessaUIDrawCall>& DrawCalls);
	void UpdateSectionFromDrawCall(FVessaUIDrawCall& DrawCall);
	void UpdateSectionGeometry(const FVessaUIMeshSectionRef& Section, bool bTopologyChanged);
	void UpdateSection(const FVessaUIMeshSectionRef& Section, bool bTopologyChanged, UMaterialInterface* InMaterial);
	// Patches a mesh section's vertices from changed snapshots; false when it cannot.
	bool TryPatchMeshSection(const FVessaUIMeshSectionRef& Section, const TArray<TSharedPtr<FVessaUIGeometry>>& Snapshots);
	void QueueMeshUpload(FVessaUIMeshSection& Section, bool bRequireNormalAndTangent);
	void RemakeSectionProxy(FVessaUIMeshSection& Section);
	void SetLayerSectionData(const FVessaUIMeshSectionRef& Section, const FVessaUISectionData& Data);
	void UpdateLayerSection(FVessaUIRenderSectionProxy* Proxy, bool bLayerBegin, const FVessaUISectionData& Data);

	// The mesh's place among the canvases, and each section's place within the mesh.
	void SetUITranslucentSortPriority(int32 Priority);
	void SetSectionRenderPriority(const FVessaUIMeshSectionRef& Section, int32 Priority);
	void SetSectionMaterial(const FVessaUIMeshSectionRef& Section, UMaterialInterface* InMaterial);
	void QueueSectionMaterial(const FVessaUIMeshSectionRef& Section, UMaterialInterface* InMaterial, const TSharedPtr<FVessaUIMaterialProxy>& Proxy);
	void SetSectionBackdropBounds(const FVessaUIMeshSectionRef& Section, const FBox& InBounds);
	void SetSectionTextures(const FVessaUIMeshSectionRef& Section, const FVessaDrawTextureSet& InTextures);
	// The section's world bounds from the draw call's section bounds.
	void UpdateSectionBounds(const FVessaUIMeshSectionRef& Section, const FVessaUIDrawCall& DrawCall);
	bool HasSectionTextures(const FVessaUIMeshSectionRef& Section) const { return Section && Section->Textures.bHasDrawTextures != 0; }

	void FlushPendingSectionUpdates();
	void SendRenderTransform();
	void RefreshRenderState();
	void RefreshUsedMaterials();
	void RefreshChildCanvasSectionBounds();
	// The element lists of the sections that still hold uploaded geometry, for batching.
	TArray<FVessaSectionElementList> SnapshotSectionsForBatching() const;

	// The parent canvas's mesh that draws this one as a child-canvas section; none at the top.
	UVessaUIMeshComponent* GetOwnerMesh() const { return OwnerMesh.Get(); }
	void ResetOwnerIfMatches(const UObject* Object);
	static void ReassignChildCanvasSectionData(UVessaUIMeshComponent* Parent, UVessaUIMeshComponent* Child);
	TMulticastDelegate<void(UVessaUIMeshComponent*)> OnRenderRootCreated;

	const TArray<FVessaUIMeshSectionRef>& GetSections() const { return Sections; }
	int32 GetIdleSectionCount() const { return IdleSections.Num(); }
	int32 GetIdleMeshSectionCount(int32 Bucket) const { return IdleMeshSections[Bucket].Num(); }
	// The pooled records themselves: they keep the room their arrays had, which the memory report counts.
	const TArray<FVessaUIMeshSectionRef>& GetIdleSections() const { return IdleSections; }
	const TArray<FVessaUIMeshSectionRef>& GetIdleMeshSections(int32 Bucket) const { return IdleMeshSections[Bucket]; }
	const TArray<UMaterialInterface*>& GetUsedMaterials() const { return UsedMaterials; }
	// What the canvas has handed over (for the passes' own checks).
	int32 GetSectionUpdateCount() const { return SectionUpdateCount; }
	int32 GetFlushCount() const { return FlushCount; }

	// Engine.
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
	int32 GetNumMaterials() const override;
	// Only with a section and a render root.
	FPrimitiveSceneProxy* CreateSceneProxy() override;
	// Asks the engine for a new scene proxy when the present one was made for another root or
	// owner state, or when none exists yet and the mesh has a section.
	void SyncSceneProxyState();

protected:
	void OnRegister() override;
	void OnUnregister() override;
	void BeginDestroy() override;
	void OnUpdateTransform(EUpdateTransformFlags UpdateTransformFlags, ETeleportType Teleport) override;

private:
	struct FPendingMeshUpload
	{
		TArray<FVessaUIVertex> Vertices;
		int32 VertexCount = 0;
		int32 TriangleCount = 0;
		TArray<uint16> Indices;
		uint8 bRequireNormalAndTangent = 0;
		FVessaUIRenderSectionProxy* Proxy = nullptr;
		TArray<FIntPoint> ChangedRanges;
	};
	struct FPendingPriority
	{
		FVessaUIRenderSectionProxy* Proxy = nullptr;
		int32 Priority = 0;
	};
	struct FPendingMaterial
	{
		FVessaUIRenderSectionProxy* Proxy = nullptr;
		UMaterialInterface* Material = nullptr;
		TSharedPtr<FVessaUIMaterialProxy> RenderData;
	};
	struct FPendingTextures
	{
		FVessaUIRenderSectionProxy* Proxy = nullptr;
		FVessaDrawTextureSet Textures;
		FVessaDrawTextureSet::FResolvedTextures Resolved{};
	};
	struct FPendingBackdrop
	{
		FVessaUIRenderSectionProxy* Proxy = nullptr;
		FBox Bounds = FBox(ForceInit);
	};

	void AddSectionToRoot(FVessaUIMeshSection& Section);
	void FillMeshSectionFromDrawCall(FVessaUIMeshSection& Section, FVessaUIDrawCall& DrawCall, bool& bOutGrew);
	void ResetSectionRecord(FVessaUIMeshSection& Section);
	void RedirectPending(FVessaUIRenderSectionProxy* Old, FVessaUIRenderSectionProxy* New);
	void EmptyPending();
	FBox ToWorld(const FBox& CanvasBox) const;
	bool GetActualRequireNormalAndTangent() const;

	TArray<FVessaUIMeshSectionRef> Sections;
	TArray<FVessaUIMeshSectionRef> IdleSections;
	TArray<FVessaUIMeshSectionRef> IdleMeshSections[NumIdleBuckets];
	TArray<FPendingMeshUpload> PendingMeshUploads;
	TArray<FPendingPriority> PendingRenderPriorities;
	TArray<FPendingMaterial> PendingMaterials;
	TArray<FPendingTextures> PendingTextureSets;
	TArray<FPendingBackdrop> PendingBackdropBounds;
	FVessaUIRenderRootRef RenderRoot;
	TWeakPtr<FVessaUIRendererViewExtension> Renderer;
	bool bWorldSpaceRenderer = false;
	TWeakObjectPtr<UVessaCanvas> Canvas;
	bool bEngineSceneMode = true;
	TWeakObjectPtr<UVessaUIMeshComponent> OwnerMesh;
	TArray<UMaterialInterface*> UsedMaterials;
	int32 SectionUpdateCount = 0;
	int32 FlushCount = 0;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Core/VessaCanvas.h"
