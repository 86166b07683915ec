#pragma once
// The engine scene's view of a UI mesh component. In engine scene mode it draws the render
// root's mesh sections in the engine's own mesh passes; in UI renderer mode it only keeps the
// root attached to an owner, and the UI renderer draws the root instead.
#include "CoreMinimal.h"
#include "Core/VessaUIRenderRoot.h"
#include "PrimitiveSceneProxy.h"

class UVessaUIMeshComponent;

class FVessaUIMeshSceneProxy final : public FPrimitiveSceneProxy
{
public:
	// Game thread: made by the component when it has sections and a root.
	FVessaUIMeshSceneProxy(const UVessaUIMeshComponent* Component, const FVessaUIRenderRootRef& InRoot);
	~FVessaUIMeshSceneProxy() override;

	SIZE_T GetTypeHash() const override;
	uint32 GetMemoryFootprint() const override { return uint32(sizeof(*this)); }
	FPrimitiveViewRelevance GetViewRelevance(const FSceneView* View) const override;
	void GetDynamicMeshElements(const TArray<const FSceneView*>& Views, const FSceneViewFamily& ViewFamily, uint32 VisibilityMap,
		FMeshElementCollector& Collector) const override;

	// Fixed at construction, so the game thread may read them.
	const FVessaUIRenderRootRef& GetRoot() const { return Root; }
	bool WasMadeWithoutOwnerMesh() const { return bNoOwnerMesh; }

private:
	// A root's enabled mesh sections as batches; child canvases drawn nested, with the material
	// of the section above them as the fallback.
	void CollectRootMeshes(FVessaUIRenderRoot& From, const FMaterialRenderProxy* ParentMaterial, int32 ViewIndex, FMeshElementCollector& Collector,
		int32 Depth) const;

	FVessaUIRenderRootRef Root;
	bool bEngineSceneMode = true;
	bool bNoOwnerMesh = true;
	// The used materials' relevance, merged into every answer.
	bool bMaterialOpaque = false;
	bool bMaterialMasked = false;
	bool bMaterialTranslucent = false;
};
