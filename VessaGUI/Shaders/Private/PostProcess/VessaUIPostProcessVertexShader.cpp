// Vertex shaders of the post-process passes. The simple one draws the full-screen quad: its
// positions are clip space already, its first UV pair is the texture coordinate.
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
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessVertexShader", "SimplePostProcessVS", &SimplePostProcessVS)
