/*
 * Declares the scene proxy and the section of buffers it owns. The section keeps CPU data, GPU
 * resources and vertex factory together, so they are created, updated and released as a unit,
 * while the proxy holds the state that decides whether and how it is drawn.
 */
#pragma once
// The render-thread side of a render-target geometry source: one section of the built
// triangles, drawn with the surface's material instance.
#include "CoreMinimal.h"
#include "LocalVertexFactory.h"
#include "PrimitiveSceneProxy.h"
#include "RenderResource.h"
#include "WorldHosts/VessaUIRenderTargetGeometrySource.h"

class FMaterialRenderProxy;

// 16-bit triangle-list indices.
class FVessaUIGeometrySourceIndexBuffer : public FIndexBuffer
{
public:
	// CPU copy that InitRHI uploads; assign it before initialising or updating the resource.
	TArray<uint16> Indices;
	void InitRHI(FRHICommandListBase& RHICmdList) override;
};

struct FVessaUIGeometrySourceSection
{
	FVessaUIGeometrySourceSection();
	FStaticMeshVertexBuffers VertexBuffers;
	FVessaUIGeometrySourceIndexBuffer IndexBuffer;
	FLocalVertexFactory VertexFactory;
	// Counts fixed at construction; UpdateSection accepts only data that matches them.
	int32 VertexCount = 0;
	int32 IndexCount = 0;
};

class FVessaUIRenderTargetGeometrySourceSceneProxy : public FPrimitiveSceneProxy
{
public:
	explicit FVessaUIRenderTargetGeometrySourceSceneProxy(UVessaUIRenderTargetGeometrySource* Component);
	~FVessaUIRenderTargetGeometrySourceSceneProxy() override;

	SIZE_T GetTypeHash() const override;
	FPrimitiveViewRelevance GetViewRelevance(const FSceneView* View) const override;
	void GetDynamicMeshElements(const TArray<const FSceneView*>& Views, const FSceneViewFamily& ViewFamily, uint32 VisibilityMap,
		FMeshElementCollector& Collector) const override;
	uint32 GetMemoryFootprint() const override { return uint32(sizeof(*this)); }

	// Render thread: new data of the same counts into the existing buffers.
	void UpdateSection(FRHICommandListBase& RHICmdList, const TArray<FDynamicMeshVertex>& Vertices, const TArray<uint16>& Indices);

	// The proxy keeps ownership, so the pointer is valid only during its lifetime.
	const FVessaUIGeometrySourceSection* GetSection() const { return Section; }

private:
	const FMaterialRenderProxy* MaterialProxy = nullptr;
	EVessaUIRenderTargetGeometryMode GeometryMode = EVessaUIRenderTargetGeometryMode::Plane;
	bool bRenderTargetHadResource = false;
	// Set from the material's blend mode; all three stay false without a material.
	bool bOpaque = false;
	bool bMasked = false;
	bool bTranslucent = false;
	FVessaUIGeometrySourceSection* Section = nullptr;
};
