// Vertex shaders of the post-process passes. The simple one draws the full-screen quad: its
// positions are clip space already, its first UV pair is the texture coordinate. The mesh-region
// copy places each region vertex at its clip position in the work texture and hands its local
// point on, for the pixel shader to project into the screen.
#include "VessaUIShaders.h"

namespace
{
void SimplePostProcessVS(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings&)
{
	const FVector4f& Position = In.Attributes[0];
	Out.Position = FVector4f(Position.X, Position.Y, Position.Z, 1.f);
	Out.Interpolants[0] = FVector4f(In.Attributes[1].X, In.Attributes[1].Y, 0.f, 0.f);
	Out.NumInterpolants = 1;
}

void CopyMeshRegionVS(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings&)
{
	const FVector4f& Position = In.Attributes[0];
	const FVector4f& Local = In.Attributes[1];
	Out.Position = FVector4f(Position.X, Position.Y, 0.f, 1.f);
	Out.Interpolants[0] = FVector4f(Local.X, Local.Y, Local.Z, 1.f);
	Out.NumInterpolants = 1;
}
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessVertexShader", "CopyMeshRegionVS", &CopyMeshRegionVS)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessVertexShader", "SimplePostProcessVS", &SimplePostProcessVS)
