/*
 * Copies a component's generated triangles into GPU buffers and submits them as one dynamic mesh
 * batch per visible view. The constructor snapshots the material, blend flags, counts and
 * render-target state, fills one heap-allocated section and queues its resources for
 * initialisation. Relevance then routes drawing to GetDynamicMeshElements, which reads that
 * snapshot without touching the component. UpdateSection rewrites vertices and indices in place,
 * but only while both counts stay what they were at construction. The destructor releases the
 * resources before freeing the section.
 */
#include "VessaUIRenderTargetGeometrySourceSceneProxy.h"

#include "Engine/TextureRenderTarget2D.h"
#include "Materials/MaterialInterface.h"
#include "RHI.h"

#include <cstring>

namespace VessaGeometrySourceProxyLocal
{
// Bounds the UV loop as well as the buffer allocation, so both must change together and stay
// within the size of FDynamicMeshVertex::TextureCoordinate.
constexpr uint32 TexCoordChannels = 4;

// Positions, tangents (Y rebuilt from Z, X and the basis sign), four UV channels and colours
// into the CPU side of the vertex buffers, sized to the vertices.
void FillVertexBuffers(FStaticMeshVertexBuffers& Buffers, const TArray<FDynamicMeshVertex>& Vertices)
{
	const uint32 Count = uint32(Vertices.Num());
	// The position buffer's count stands for all three buffers, which are always initialised
	// together here. A refill with an unchanged count skips Init and overwrites the existing CPU
	// storage.
	if (Buffers.PositionVertexBuffer.GetNumVertices() != Count)
	{
		Buffers.PositionVertexBuffer.Init(Count);
		Buffers.ColorVertexBuffer.Init(Count);
		Buffers.StaticMeshVertexBuffer.Init(Count, TexCoordChannels, true);
	}
	for (uint32 Index = 0; Index < Count; ++Index)
	{
		const FDynamicMeshVertex& Vertex = Vertices[int32(Index)];
		Buffers.PositionVertexBuffer.VertexPosition(Index) = Vertex.Position;
		const FVector3f TangentX = Vertex.TangentX.ToFVector3f();
		const FVector4f TangentZ = Vertex.TangentZ.ToFVector4f();
		const FVector3f Normal(TangentZ.X, TangentZ.Y, TangentZ.Z);
		// Only X and Z are stored as vectors; the sign in Z's W gives the handedness. With Z
		// (0,0,1) and X (1,0,0) the cross product is (0,1,0), and a W of -1 turns it into
		// (0,-1,0), as mirrored UVs need.
		const FVector3f TangentY = FVector3f::CrossProduct(Normal, TangentX) * (TangentZ.W < 0.f ? -1.f : 1.f);
		Buffers.StaticMeshVertexBuffer.SetVertexTangents(Index, TangentX, TangentY, Normal);
		for (uint32 Channel = 0; Channel < TexCoordChannels; ++Channel)
		{
			Buffers.StaticMeshVertexBuffer.SetVertexUV(Index, Channel, Vertex.TextureCoordinate[Channel]);
		}
		Buffers.ColorVertexBuffer.VertexColor(Index) = Vertex.Color;
	}
}

void AddRelevance(const UMaterialInterface* Material, bool& bOpaque, bool& bMasked, bool& bTranslucent)
{
	// Without a material the flags keep their values, so the proxy claims no blend pass.
	if (!Material)
	{
		return;
	}
	switch (Material->GetBlendMode())
	{
	case BLEND_Opaque: bOpaque = true; break;
	case BLEND_Masked: bMasked = true; break;
	// Every mode other than opaque and masked, additive and modulate included, counts as
	// translucent.
	default: bTranslucent = true; break;
	}
}
}

using namespace VessaGeometrySourceProxyLocal;

void FVessaUIGeometrySourceIndexBuffer::InitRHI(FRHICommandListBase&)
{
	// Empty index data creates no RHI buffer; the draw path rejects fewer than three indices, so
	// such a section is never submitted.
	if (Indices.Num() == 0)
	{
		return;
	}
	FRHIResourceCreateInfo Info(TEXT("FVessaUIGeometrySourceIndexBuffer"));
	// Size in bytes, not elements: six indices take 12 bytes. The same figure drives creation,
	// lock and copy, so they cannot disagree.
	const uint32 Bytes = uint32(Indices.Num()) * sizeof(uint16);
	IndexBufferRHI = RHICreateIndexBuffer(sizeof(uint16), Bytes, BUF_Dynamic, Info);
	void* Data = RHILockBuffer(IndexBufferRHI, 0, Bytes, RLM_WriteOnly);
	std::memcpy(Data, Indices.GetData(), Bytes);
	RHIUnlockBuffer(IndexBufferRHI);
}

FVessaUIGeometrySourceSection::FVessaUIGeometrySourceSection()
	: VertexFactory(ERHIFeatureLevel::SM5, "FVessaUIRenderTargetGeometrySourceMeshProxySection")
{
}

FVessaUIRenderTargetGeometrySourceSceneProxy::FVessaUIRenderTargetGeometrySourceSceneProxy(UVessaUIRenderTargetGeometrySource* Component)
	: FPrimitiveSceneProxy(Component, FName(TEXT("VessaUIRenderTargetGeometrySource"))), GeometryMode(Component->GetGeometryMode())
{
	const UTextureRenderTarget2D* Target = Component->GetRenderTarget();
	// Sampled once. A target that gains its resource later stays undrawn until a new proxy is
	// built.
	bRenderTargetHadResource = Target && Target->GetResource() != nullptr;
	if (UMaterialInstanceDynamic* Material = Component->GetMaterialInstance())
	{
		MaterialProxy = Material->GetRenderProxy();
		AddRelevance(Material, bOpaque, bMasked, bTranslucent);
	}
	// The proxy owns this allocation until its destructor. Counts are kept beside the data because
	// UpdateSection compares against them.
	Section = new FVessaUIGeometrySourceSection();
	Section->VertexCount = Component->GetVertices().Num();
	Section->IndexCount = Component->GetIndices().Num();
	Section->IndexBuffer.Indices = Component->GetIndices();
	FillVertexBuffers(Section->VertexBuffers, Component->GetVertices());
	FLocalVertexFactory::FDataType Data;
	// Each Bind call fills its part of Data with streams that refer to the section's buffers, so
	// the section has to stay at one address while the factory lives. SetData comes after all
	// four, once the description is complete.
	Section->VertexBuffers.PositionVertexBuffer.BindPositionVertexBuffer(&Section->VertexFactory, Data);
	Section->VertexBuffers.StaticMeshVertexBuffer.BindTangentVertexBuffer(&Section->VertexFactory, Data);
	Section->VertexBuffers.StaticMeshVertexBuffer.BindTexCoordVertexBuffer(&Section->VertexFactory, Data);
	Section->VertexBuffers.ColorVertexBuffer.BindColorVertexBuffer(&Section->VertexFactory, Data);
	Section->VertexFactory.SetData(Data);
	// These calls only queue work for the render thread, so the CPU arrays must be filled by now.
	// The factory is queued last, after the buffers it streams from.
	BeginInitResource(&Section->IndexBuffer);
	BeginInitResource(&Section->VertexBuffers.PositionVertexBuffer);
	BeginInitResource(&Section->VertexBuffers.StaticMeshVertexBuffer);
	BeginInitResource(&Section->VertexBuffers.ColorVertexBuffer);
	BeginInitResource(&Section->VertexFactory);
}

FVessaUIRenderTargetGeometrySourceSceneProxy::~FVessaUIRenderTargetGeometrySourceSceneProxy()
{
	if (Section)
	{
		// Render resources must be released before their destructors run, hence the explicit
		// releases ahead of the delete.
		Section->VertexBuffers.PositionVertexBuffer.ReleaseResource();
		Section->VertexBuffers.StaticMeshVertexBuffer.ReleaseResource();
		Section->VertexBuffers.ColorVertexBuffer.ReleaseResource();
		Section->IndexBuffer.ReleaseResource();
		Section->VertexFactory.ReleaseResource();
		delete Section;
		Section = nullptr;
	}
}

SIZE_T FVessaUIRenderTargetGeometrySourceSceneProxy::GetTypeHash() const
{
	// The static's address is unique in the process, which gives all proxies of this class one
	// shared hash that differs from other proxy types.
	static size_t UniquePointer;
	return reinterpret_cast<size_t>(&UniquePointer);
}

FPrimitiveViewRelevance FVessaUIRenderTargetGeometrySourceSceneProxy::GetViewRelevance(const FSceneView* View) const
{
	FPrimitiveViewRelevance Result;
	Result.bDrawRelevance = IsShown(View);
	Result.bShadowRelevance = false;
	// Dynamic relevance makes the renderer call GetDynamicMeshElements; no static draw path is set
	// up here.
	Result.bDynamicRelevance = true;
	Result.bRenderInMainPass = true;
	Result.bOpaque = bOpaque;
	Result.bMasked = bMasked;
	Result.bNormalTranslucency = bTranslucent;
	return Result;
}

void FVessaUIRenderTargetGeometrySourceSceneProxy::GetDynamicMeshElements(const TArray<const FSceneView*>& Views, const FSceneViewFamily& ViewFamily,
	uint32 VisibilityMap, FMeshElementCollector& Collector) const
{
	(void)ViewFamily;
	const bool bSurface = GeometryMode == EVessaUIRenderTargetGeometryMode::Plane || GeometryMode == EVessaUIRenderTargetGeometryMode::Cylinder;
	// Two indices cannot form a triangle, and a vertex count of zero would wrap MaxVertexIndex
	// below to a huge unsigned value.
	if (!bSurface || !bRenderTargetHadResource || !Section || !MaterialProxy || Section->IndexCount < 3 || Section->VertexCount <= 0)
	{
		return;
	}
	// A mirroring transform, such as scale (-1,1,1) with determinant -1, flips triangle winding,
	// so culling is reversed to keep the same faces visible.
	const bool bReverse = GetLocalToWorld().Determinant() < 0.0;
	for (int32 ViewIndex = 0; ViewIndex < Views.Num(); ++ViewIndex)
	{
		// One bit per view: a mask of 5 (binary 101) draws in views 0 and 2 and skips view 1.
		if (!(VisibilityMap & (1u << ViewIndex)))
		{
			continue;
		}
		FMeshBatch& Batch = Collector.AllocateMesh();
		FMeshBatchElement& Element = Batch.Elements[0];
		Element.IndexBuffer = &Section->IndexBuffer;
		Element.FirstIndex = 0;
		// Integer division drops an incomplete trailing triangle: 6 indices give 2 primitives, and
		// so do 7.
		Element.NumPrimitives = uint32(Section->IndexCount / 3);
		Element.MinVertexIndex = 0;
		// The range is inclusive, so 4 vertices give 0 to 3.
		Element.MaxVertexIndex = uint32(Section->VertexCount - 1);
		Element.PrimitiveUniformBufferResource = &GetUniformBuffer();
		Batch.VertexFactory = &Section->VertexFactory;
		Batch.MaterialRenderProxy = MaterialProxy;
		Batch.ReverseCulling = bReverse;
		Batch.Type = PT_TriangleList;
		Collector.AddMesh(ViewIndex, Batch);
	}
}

void FVessaUIRenderTargetGeometrySourceSceneProxy::UpdateSection(FRHICommandListBase& RHICmdList, const TArray<FDynamicMeshVertex>& Vertices,
	const TArray<uint16>& Indices)
{
	// Data with different counts is ignored and the old geometry stays. Equal counts also ensure
	// that FillVertexBuffers does not reinitialise the buffers the factory is bound to.
	if (!Section || Vertices.Num() != Section->VertexCount || Indices.Num() != Section->IndexCount)
	{
		return;
	}
	FillVertexBuffers(Section->VertexBuffers, Vertices);
	Section->IndexBuffer.Indices = Indices;
	// The streams name the buffer objects, so the factory keeps reading the same ones.
	Section->VertexBuffers.PositionVertexBuffer.UpdateRHI(RHICmdList);
	// UpdateRHI rebuilds the RHI side from CPU data, so it has to follow the refill and the index
	// assignment above.
	Section->VertexBuffers.StaticMeshVertexBuffer.UpdateRHI(RHICmdList);
	Section->VertexBuffers.ColorVertexBuffer.UpdateRHI(RHICmdList);
	Section->IndexBuffer.UpdateRHI(RHICmdList);
}
