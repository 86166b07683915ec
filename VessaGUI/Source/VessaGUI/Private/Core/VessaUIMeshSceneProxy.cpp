/*
 * Stands in for a UI mesh component in the engine's scene and, in engine scene mode, turns the
 * sections of its render root into mesh batches. The constructor folds the blend modes of the
 * component's materials into three flags and queues a command that makes this proxy the root's
 * owner. After that the render thread asks GetViewRelevance whether and how to draw, and
 * GetDynamicMeshElements walks the root and its nested canvases depth first to collect the
 * batches. The destructor takes the owner link back, and a root without an owner is not drawn.
 */
#include "VessaUIMeshSceneProxy.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaUIMeshComponent.h"
#include "LocalVertexFactory.h"
#include "Materials/MaterialInterface.h"
#include "RenderingThread.h"
#include "VessaUIMaterialProxy.h"

namespace
{
// Nested canvases are a tree, but a broken link must not recurse without end.
constexpr int32 MaxNestedCanvasDepth = 64;

// Sets at most one flag per call and clears none, so calls for several materials add up. Blend
// modes other than opaque and masked, additive for one, count as translucent.
void AddMaterialRelevance(const UMaterialInterface* Material, bool& bOpaque, bool& bMasked, bool& bTranslucent)
{
	if (!Material)
	{
		return;
	}
	switch (Material->GetBlendMode())
	{
	case BLEND_Opaque: bOpaque = true; break;
	case BLEND_Masked: bMasked = true; break;
	default: bTranslucent = true; break;
	}
}
}

FVessaUIMeshSceneProxy::FVessaUIMeshSceneProxy(const UVessaUIMeshComponent* Component, const FVessaUIRenderRootRef& InRoot)
	: FPrimitiveSceneProxy(Component, FName(TEXT("VessaUIMesh"))), Root(InRoot), bEngineSceneMode(Component->IsEngineSceneMode())
{
	for (const FVessaUIMeshSectionRef& Section : Component->GetSections())
	{
		if (Section->Kind == EVessaUISectionKind::Mesh || Section->Kind == EVessaUISectionKind::DirectMesh)
		{
			// A section without a material draws with the engine's default surface material.
			const UMaterialInterface* Material = Section->Material.Get();
			AddMaterialRelevance(Material ? Material : UMaterial::GetDefaultMaterial(MD_Surface), bMaterialOpaque, bMaterialMasked, bMaterialTranslucent);
		}
	}
	// A material already met in a section changes nothing here, because the flags are only ever
	// switched on.
	for (const UMaterialInterface* Material : Component->GetUsedMaterials())
	{
		AddMaterialRelevance(Material, bMaterialOpaque, bMaterialMasked, bMaterialTranslucent);
	}
	bNoOwnerMesh = Component->GetOwnerMesh() == nullptr;
	// The command captures this copy of the reference, which keeps the root alive until the
	// command has run.
	FVessaUIRenderRootRef Attached = Root;
	ENQUEUE_RENDER_COMMAND(FVessaUIRenderRoot_AttachOwner)([Attached, Proxy = static_cast<FPrimitiveSceneProxy*>(this), bNoOwner = bNoOwnerMesh]() {
		Attached->AttachOwner(Proxy, bNoOwner);
	});
}

// The link is cleared only while it still points here. If a newer proxy has attached to the same
// root in the meantime, its link must stay.
FVessaUIMeshSceneProxy::~FVessaUIMeshSceneProxy()
{
	// The scene deletes its proxies on the render thread; the root must not keep naming this one.
	if (Root && Root->OwnerSceneProxy == this)
	{
		Root->OwnerSceneProxy = nullptr;
	}
}

SIZE_T FVessaUIMeshSceneProxy::GetTypeHash() const
{
	// The address of a local static is unique within the process and the same for every instance,
	// so it can serve as the type's id.
	static size_t UniquePointer;
	return reinterpret_cast<size_t>(&UniquePointer);
}

FPrimitiveViewRelevance FVessaUIMeshSceneProxy::GetViewRelevance(const FSceneView* View) const
{
	FPrimitiveViewRelevance Result;
	if (bEngineSceneMode)
	{
		Result.bDrawRelevance = IsShown(View);
		// UI components cast no shadows and have no custom depth.
		Result.bShadowRelevance = false;
		// Dynamic relevance is what makes the engine call GetDynamicMeshElements; static relevance
		// would call for cached batches, which this class does not supply.
		Result.bDynamicRelevance = true;
		Result.bStaticRelevance = false;
		Result.bRenderCustomDepth = false;
		Result.bRenderInMainPass = true;
	}
	else
	{
		Result.bDrawRelevance = false;
		Result.bShadowRelevance = false;
		Result.bDynamicRelevance = false;
		Result.bStaticRelevance = false;
		Result.bRenderCustomDepth = false;
		Result.bRenderInMainPass = false;
	}
	Result.bOpaque = bMaterialOpaque;
	Result.bMasked = bMaterialMasked;
	Result.bNormalTranslucency = bMaterialTranslucent;
	return Result;
}

// Depth is 0 for the proxy's own root and grows by one per nested canvas, so levels 0 to 64 are
// drawn and level 65 returns at once. The method is const but may re-sort From, hence the
// non-const reference.
void FVessaUIMeshSceneProxy::CollectRootMeshes(FVessaUIRenderRoot& From, const FMaterialRenderProxy* ParentMaterial, int32 ViewIndex,
	FMeshElementCollector& Collector, int32 Depth) const
{
	if (Depth > MaxNestedCanvasDepth)
	{
		return;
	}
	// The first view to reach a changed root sorts it; later views find the flag clear and reuse
	// that order.
	if (From.bDirty)
	{
		From.bDirty = false;
		From.SortSectionProxies();
	}
	// A nested canvas's vertices are in its own component's space.
	const FPrimitiveSceneProxy* Space = From.OwnerSceneProxy ? From.OwnerSceneProxy : this;
	// A mirrored transform, such as a scale of (-1, 1, 1) with determinant -1, flips the winding
	// of the triangles, so culling has to flip with it.
	const bool bReverse = Space->GetLocalToWorld().Determinant() < 0.0;
	// A nested canvas falls back on the material of the section drawn before it.
	const FMaterialRenderProxy* LastMaterial = ParentMaterial;
	for (FVessaUIRenderSectionProxy* Base : From.SectionProxies)
	{
		if (!Base || !Base->bEnabled)
		{
			continue;
		}
		if (Base->ProxyKind == FVessaUIRenderSectionProxy::KindMesh)
		{
			const FVessaUISectionProxy_Mesh& Mesh = static_cast<const FVessaUISectionProxy_Mesh&>(*Base);
			// Empty sections must stop here: a VertexCount of 0 would turn MaxVertexIndex below
			// into 4294967295.
			if (!Mesh.VertexFactory || Mesh.VertexCount <= 0 || Mesh.TriangleCount <= 0)
			{
				continue;
			}
			// The explicit proxy comes first, then the section's own material, then the material
			// handed down from the parent canvas.
			const FMaterialRenderProxy* Material = nullptr;
			if (Mesh.ExplicitMaterialProxy)
			{
				Mesh.ExplicitMaterialProxy->SyncWithMaterial(ERHIFeatureLevel::Type(From.FeatureLevel));
				Material = Mesh.ExplicitMaterialProxy.Get();
			}
			else if (Mesh.Material)
			{
				Material = Mesh.Material->GetRenderProxy();
			}
			if (!Material)
			{
				Material = ParentMaterial;
			}
			if (!Material)
			{
				continue;
			}
			FMeshBatch& Batch = Collector.AllocateMesh();
			FMeshBatchElement& Element = Batch.Elements[0];
			Element.IndexBuffer = &Mesh.IndexBuffer;
			Element.FirstIndex = 0;
			Element.NumPrimitives = uint32(Mesh.TriangleCount);
			Element.MinVertexIndex = 0;
			Element.MaxVertexIndex = uint32(Mesh.VertexCount - 1);
			Element.PrimitiveUniformBufferResource = &Space->GetUniformBuffer();
			Batch.VertexFactory = Mesh.VertexFactory.get();
			Batch.MaterialRenderProxy = Material;
			Batch.ReverseCulling = bReverse;
			Batch.Type = PT_TriangleList;
			Collector.AddMesh(ViewIndex, Batch);
			LastMaterial = Material;
		}
		else if (Base->ProxyKind == FVessaUIRenderSectionProxy::KindChildCanvas)
		{
			FVessaUIRenderRoot* Child = static_cast<const FVessaUISectionProxy_ChildCanvas&>(*Base).ChildRoot;
			// A child without an owner has no transform of its own to offer, and Space would fall
			// back on this proxy's.
			if (Child && Child->OwnerSceneProxy && !Child->bReleased)
			{
				CollectRootMeshes(*Child, LastMaterial, ViewIndex, Collector, Depth + 1);
			}
		}
	}
}

void FVessaUIMeshSceneProxy::GetDynamicMeshElements(const TArray<const FSceneView*>& Views, const FSceneViewFamily& ViewFamily, uint32 VisibilityMap,
	FMeshElementCollector& Collector) const
{
	(void)ViewFamily;
	if (!bEngineSceneMode || !Root || !Root->IsReadyToDraw())
	{
		return;
	}
	for (int32 ViewIndex = 0; ViewIndex < Views.Num(); ++ViewIndex)
	{
		// Bit N of the map stands for view N, so a map of 5 collects for views 0 and 2.
		if (VisibilityMap & (1u << ViewIndex))
		{
			CollectRootMeshes(*Root, nullptr, ViewIndex, Collector, 0);
		}
	}
}
