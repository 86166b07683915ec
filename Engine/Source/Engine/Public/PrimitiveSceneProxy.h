/*
 * Carries drawing data from a primitive's proxy into per-view lists of mesh batches. A proxy
 * states in GetViewRelevance how it takes part in a view; its GetDynamicMeshElements then fills
 * batches obtained from an FMeshElementCollector and files them under view indices. The collector
 * owns those batches and the one-frame resources they point to, so both end with it. Its
 * PrimitiveProxy has to name the emitting proxy before AddMesh is called, because the filed entry
 * is tagged with it.
 */
#pragma once
// The render thread's copy of a primitive component: what it draws and where. The scene asks
// it for mesh batches per view each frame.
#include "CoreMinimal.h"
#include "Math/BoxSphereBounds.h"
#include "RenderResource.h"
#include "SceneView.h"
#include "ShaderParameterMacros.h"
#include "Templates/Function.h"

class UPrimitiveComponent;
class FMaterialRenderProxy;
class FVertexFactory;
class FSceneInterface;
class FMeshElementCollector;

BEGIN_GLOBAL_SHADER_PARAMETER_STRUCT(FPrimitiveUniformShaderParameters, )
	SHADER_PARAMETER(FMatrix44f, LocalToWorld)
	SHADER_PARAMETER(FMatrix44f, WorldToLocal)
	SHADER_PARAMETER(FVector4f, ObjectWorldPositionAndRadius)
	SHADER_PARAMETER(FVector3f, ActorWorldPosition)
	SHADER_PARAMETER(FVector3f, LocalObjectBoundsMin)
	SHADER_PARAMETER(FVector3f, LocalObjectBoundsMax)
	SHADER_PARAMETER(uint32, PrimitiveComponentId)
END_GLOBAL_SHADER_PARAMETER_STRUCT()

// Fills the primitive's shader values: FPrimitiveUniformShaderParametersBuilder{}.Defaults().LocalToWorld(M).Build().
class FPrimitiveUniformShaderParametersBuilder
{
public:
	// Replaces the whole struct, so it belongs first in a chain: values set before it are lost.
	// Both matrices become identity, which leaves positions unchanged if no transform follows.
	FPrimitiveUniformShaderParametersBuilder& Defaults()
	{
		Parameters = FPrimitiveUniformShaderParameters();
		Parameters.LocalToWorld = FMatrix44f::Identity;
		Parameters.WorldToLocal = FMatrix44f::Identity;
		return *this;
	}
	ENGINE_API FPrimitiveUniformShaderParametersBuilder& LocalToWorld(const FMatrix& M);
	ENGINE_API FPrimitiveUniformShaderParametersBuilder& WorldBounds(const FBoxSphereBounds& B);
	ENGINE_API FPrimitiveUniformShaderParametersBuilder& LocalBounds(const FBoxSphereBounds& B);
	// Narrows to float, which above 16,777,216 can no longer hold every whole number, so positions
	// very far from the origin lose precision.
	FPrimitiveUniformShaderParametersBuilder& ActorWorldPosition(const FVector& P) { Parameters.ActorWorldPosition = FVector3f(P); return *this; }
	FPrimitiveUniformShaderParametersBuilder& PrimitiveComponentId(uint32 Id) { Parameters.PrimitiveComponentId = Id; return *this; }
	// Returns a reference into the builder. With a temporary builder it is valid only until the
	// end of the full expression, so copy the struct to keep it.
	const FPrimitiveUniformShaderParameters& Build() const { return Parameters; }

private:
	FPrimitiveUniformShaderParameters Parameters;
};

// A primitive uniform buffer made for one frame's draw.
class FDynamicPrimitiveUniformBuffer
{
public:
	ENGINE_API void Set(const FMatrix& LocalToWorld, const FBoxSphereBounds& WorldBounds, const FBoxSphereBounds& LocalBounds);
	TUniformBufferRef<FPrimitiveUniformShaderParameters> UniformBuffer;
};

// Apart from bRenderInMainPass the flags start false, so an override of GetViewRelevance that
// starts from a fresh value has to switch on what it needs.
struct FPrimitiveViewRelevance
{
	bool bDrawRelevance = false;
	bool bDynamicRelevance = false;
	bool bStaticRelevance = false;
	bool bOpaque = false;
	bool bMasked = false;
	bool bNormalTranslucency = false;
	bool bRenderInMainPass = true;
	bool bRenderCustomDepth = false;
	bool bShadowRelevance = false;
	bool bEditorPrimitiveRelevance = false;
	bool HasTranslucency() const { return bNormalTranslucency; }
};

struct FMeshBatchElement
{
	// Not owned, like the uniform buffer pointers below: what they point to must outlive the use
	// of the batch.
	const FIndexBuffer* IndexBuffer = nullptr;
	uint32 FirstIndex = 0;
	// Counts primitives of the batch's Type, not indices: a quad drawn as a triangle list with 6
	// indices has 2.
	uint32 NumPrimitives = 0;
	uint32 NumInstances = 1;
	uint32 BaseVertexIndex = 0;
	uint32 MinVertexIndex = 0;
	uint32 MaxVertexIndex = 0;
	// The primitive's shader values; falls back to the proxy's when null.
	FRHIUniformBuffer* PrimitiveUniformBuffer = nullptr;
	const TUniformBufferRef<FPrimitiveUniformShaderParameters>* PrimitiveUniformBufferResource = nullptr;
};

// Elements share one vertex factory and one material proxy, so geometry with another material
// needs its own batch.
struct FMeshBatch
{
	TArray<FMeshBatchElement> Elements;
	const FVertexFactory* VertexFactory = nullptr;
	const FMaterialRenderProxy* MaterialRenderProxy = nullptr;
	EPrimitiveType Type = PT_TriangleList;
	uint8 DepthPriorityGroup = 0;
	bool bWireframe = false;
	bool ReverseCulling = false;
	bool bDisableBackfaceCulling = false;
	bool bCanApplyViewModeOverrides = true;
	bool bUseForMaterial = true;
	bool CastShadow = false;
	int32 LODIndex = 0;
	int32 SegmentIndex = 0;

	// Starts with one default element, so a simple mesh can fill Elements[0] directly; add
	// elements only from the second on.
	FMeshBatch() { Elements.AddDefaulted(); }
	uint32 GetNumPrimitives() const
	{
		uint32 N = 0;
		// An instance count of 0 is counted as 1. Elements of 12 primitives with 3 instances and
		// 10 primitives with 0 instances give 36 + 10 = 46.
		for (const FMeshBatchElement& E : Elements) N += E.NumPrimitives * FMath::Max(E.NumInstances, 1u);
		return N;
	}
};

// Collects the mesh batches proxies emit for the views of one frame.
class FMeshElementCollector
{
public:
	explicit FMeshElementCollector(int32 NumViews) : MeshBatchesPerView(), PrimitiveProxy(nullptr) { MeshBatchesPerView.SetNum(NumViews); }
	// Frees the one-frame resources first; the batches go afterwards, when Meshes is destroyed.
	// References handed out by either allocate method are dead from then on.
	~FMeshElementCollector() { for (auto& Free : OneFrameResources) Free(); }
	FMeshBatch& AllocateMesh() { return *Meshes.Add_GetRef(new FMeshBatch); }
	void AddMesh(int32 ViewIndex, FMeshBatch& Mesh)
	{
		// Stores the batch's address, so one batch can be filed for several views and later edits
		// to it show in all of them. An index outside the views is ignored without notice.
		if (MeshBatchesPerView.IsValidIndex(ViewIndex)) MeshBatchesPerView[ViewIndex].Add({&Mesh, PrimitiveProxy});
	}
	template <typename T, typename... Args>
	T& AllocateOneFrameResource(Args&&... InArgs)
	{
		T* Resource = new T(std::forward<Args>(InArgs)...);
		// The lambda keeps the concrete type, so one list can delete unrelated types and T needs
		// no virtual destructor.
		OneFrameResources.Add([Resource] { delete Resource; });
		return *Resource;
	}
	int32 GetMeshBatchCount(int32 ViewIndex) const { return MeshBatchesPerView.IsValidIndex(ViewIndex) ? MeshBatchesPerView[ViewIndex].Num() : 0; }

	struct FMeshAndProxy
	{
		const FMeshBatch* Mesh;
		const class FPrimitiveSceneProxy* Proxy;
	};
	TArray<TArray<FMeshAndProxy>> MeshBatchesPerView;
	const class FPrimitiveSceneProxy* PrimitiveProxy;

private:
	struct FOwnedMeshes
	{
		// Holds pointers rather than batches, so growth of the list does not move a batch that a
		// caller still refers to.
		TArray<FMeshBatch*> List;
		~FOwnedMeshes() { for (FMeshBatch* M : List) delete M; }
		FMeshBatch*& Add_GetRef(FMeshBatch* M) { List.Add(M); return List.Last(); }
	} Meshes;
	TArray<TFunction<void()>> OneFrameResources;
};

class FPrimitiveSceneProxy
{
public:
	ENGINE_API explicit FPrimitiveSceneProxy(const UPrimitiveComponent* InComponent, FName ResourceName = NAME_None);
	ENGINE_API virtual ~FPrimitiveSceneProxy();
	FPrimitiveSceneProxy(const FPrimitiveSceneProxy&) = delete;

	virtual SIZE_T GetTypeHash() const = 0;
	// sizeof sees only this base class, so a derived proxy with members or allocations of its own
	// has to override this to have them counted.
	virtual uint32 GetMemoryFootprint() const { return uint32(sizeof(*this)); }
	// Whether and how the primitive draws in a view; the default draws dynamically in the
	// main pass when visible.
	ENGINE_API virtual FPrimitiveViewRelevance GetViewRelevance(const FSceneView* View) const;
	// Emits this frame's mesh batches for the views whose bit is set in VisibilityMap.
	virtual void GetDynamicMeshElements(const TArray<const FSceneView*>&, const FSceneViewFamily&, uint32, FMeshElementCollector&) const {}
	// Render thread, once the proxy is in its scene.
	virtual void CreateRenderThreadResources() {}
	virtual void DestroyRenderThreadResources() {}
	// Render thread, after a transform change.
	ENGINE_API virtual void SetTransform(const FMatrix& InLocalToWorld, const FBoxSphereBounds& InBounds, const FBoxSphereBounds& InLocalBounds);
	virtual void OnTransformChanged() {}

	FPrimitiveComponentId GetPrimitiveComponentId() const { return PrimitiveComponentId; }
	const FMatrix& GetLocalToWorld() const { return LocalToWorld; }
	const FBoxSphereBounds& GetBounds() const { return Bounds; }
	const FBoxSphereBounds& GetLocalBounds() const { return LocalBounds; }
	FVector GetActorPosition() const { return ActorPosition; }
	int32 GetTranslucencySortPriority() const { return TranslucencySortPriority; }
	// A null view gives false. If the view has a show-only set, that set alone decides and its
	// hidden set is not consulted; bVisible must be true in either case.
	bool IsShown(const FSceneView* View) const { return bVisible && View && View->IsPrimitiveVisibleInView(PrimitiveComponentId); }
	bool IsMovable() const { return true; }
	bool IsSelected() const { return false; }
	bool IsHovered() const { return false; }
	FName GetResourceName() const { return ResourceName; }
	// Dereferences without a check: valid only after SetScene has been given a non-null scene.
	FSceneInterface& GetScene() const { return *Scene; }
	void SetScene(FSceneInterface* InScene) { Scene = InScene; }
	// The primitive's shader values, rebuilt with the transform.
	const TUniformBufferRef<FPrimitiveUniformShaderParameters>& GetUniformBuffer() const { return UniformBuffer; }
	bool IsRayTracingRelevant() const { return false; }

private:
	FPrimitiveComponentId PrimitiveComponentId;
	FMatrix LocalToWorld = FMatrix::Identity;
	FBoxSphereBounds Bounds;
	FBoxSphereBounds LocalBounds;
	FVector ActorPosition = FVector::ZeroVector;
	int32 TranslucencySortPriority = 0;
	bool bVisible = true;
	FName ResourceName;
	FSceneInterface* Scene = nullptr;
	TUniformBufferRef<FPrimitiveUniformShaderParameters> UniformBuffer;
};
