#pragma once
// The scene renderer: each view draws its scene's opaque and masked meshes with depth writes,
// then the translucent ones by sort priority and back to front, each through its material
// (there are no lights), and copies the view into the family's target; view extensions draw
// after each view in the same render graph.
#include "CoreMinimal.h"
#include "MaterialShader.h"
#include "PrimitiveSceneProxy.h"
#include "RenderGraphBuilder.h"
#include "SceneView.h"

// Draws one mesh batch with its material into the bound pass (for passes that draw meshes of
// their own). Null material shaders or a missing vertex factory skip the batch.
RENDERER_API void DrawMeshBatch(FRHICommandList& RHICmdList, const FSceneView& View, const FMeshBatch& Mesh,
	const FPrimitiveSceneProxy* Proxy, bool bDepthTest, bool bDepthWrite, bool bForceWireframe);

// Records the rendering of a whole family into a graph (the family must outlive the graph).
RENDERER_API void AddSceneRenderPasses(FRDGBuilder& GraphBuilder, FSceneViewFamily& ViewFamily);

// The renderer's base pass shaders, compiled into every material.
class FBasePassVS : public FMaterialShader
{
	DECLARE_SHADER_TYPE(FBasePassVS, Material);

public:
	FBasePassVS() = default;
	explicit FBasePassVS(const FShaderCompiledInitializer& I) : FMaterialShader(I) {}
};

class FBasePassPS : public FMaterialShader
{
	DECLARE_SHADER_TYPE(FBasePassPS, Material);

public:
	FBasePassPS() = default;
	explicit FBasePassPS(const FShaderCompiledInitializer& I) : FMaterialShader(I) {}
};
