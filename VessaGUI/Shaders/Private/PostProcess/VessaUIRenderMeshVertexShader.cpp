// The render-mesh pass draws an element's processed region back through the element's own mesh:
// the position goes through LocalToClip, the texture coordinates, the world point and the point in
// the canvas go on.
#include "VessaUIShaders.h"

namespace
{
void RenderMeshVS(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIRenderMeshVS::FParameters& P = Bindings.As<FVessaUIRenderMeshVS::FParameters>();
	const FVector4f Local(In.Attributes[0].X, In.Attributes[0].Y, In.Attributes[0].Z, 1.f);
	Out.Position = P.LocalToClip.TransformFVector4(Local);
	Out.Interpolants[0] = FVector4f(In.Attributes[1].X, In.Attributes[1].Y, In.Attributes[2].X, In.Attributes[2].Y);
	Out.Interpolants[1] = P.LocalToWorld.TransformFVector4(Local);
	// The mesh stands in its canvas: the pixel stage clips at this point.
	Out.Interpolants[2] = Local;
	Out.NumInterpolants = 3;
}
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/PostProcess/VessaUIRenderMeshVertexShader", "RenderMeshVS", &RenderMeshVS)
