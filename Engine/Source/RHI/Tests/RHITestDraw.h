/*
 * Draws test geometry given in target pixels through the real command list. FQuadDrawer::AddQuad
 * appends triangles to a vertex list, and Draw uploads the list, binds the shaders and states and
 * issues one draw. Draw takes the target size from the current render pass, so it has to run
 * between BeginRenderPass and EndRenderPass. QuadVS uses that size to turn pixels into clip space.
 */
#pragma once
// Test drawing helpers: quads given in pixels, a vertex colour and a UV, drawn by a small pair
// of shaders that pass the colour through (optionally times a texture).
#include "RHICommandList.h"
#include "RHIStaticStates.h"

#include <vector>

namespace RHITest
{
// The vertex declaration in FQuadDrawer repeats this layout as byte offsets 0, 12 and 16, so a
// field moved or added here must be changed there too.
struct FVertex
{
	float X, Y, Z;
	FColor Color;
	float U, V;
};

// On a 12 x 12 target, pixel position (6, 3) becomes (0, 0.5); y is flipped because clip space
// points up. With w at 1, Z is the depth itself and interpolation is linear. TargetSize has to be
// set, as an unset value reads 0 and is divided by.
inline void QuadVS(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings& B)
{
	const FVector4f Size = B.GetVector(TEXT("TargetSize"));
	const FVector4f P = In.Attributes[0];
	Out.Position = FVector4f(P.X / Size.X * 2.f - 1.f, 1.f - P.Y / Size.Y * 2.f, P.Z, 1.f);
	Out.Interpolants[0] = In.Attributes[1];
	Out.Interpolants[1] = In.Attributes[2];
	Out.NumInterpolants = 2;
}

inline bool ColorPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& B)
{
	FVector4f C = In.Get(0);
	if (FRHITexture* Tex = B.GetTexture(TEXT("Tex")))
		C = C * RHIShader::Sample(Tex, B.GetSampler(TEXT("TexSampler")), In.UV(1), In.DUVDX(1), In.DUVDY(1));
	// Every colour output is filled, so the shader serves a pass with any number of targets.
	for (FVector4f& O : Out.Color) O = C;
	return true;
}

struct FQuadDrawer
{
	FVertexDeclarationRHIRef Decl;
	// Both shaders are open to replacement before Draw; tests put their own in.
	FVertexShaderRHIRef VS = RHICreateVertexShader(&QuadVS, TEXT("QuadVS"));
	FPixelShaderRHIRef PS = RHICreatePixelShader(&ColorPS, TEXT("ColorPS"));

	FQuadDrawer()
	{
		FVertexDeclarationElementList E;
		// The fourth argument is the index at which QuadVS finds the value in In.Attributes.
		E.Add(FVertexElement(0, 0, VET_Float3, 0, sizeof(FVertex)));
		E.Add(FVertexElement(0, 12, VET_Color, 1, sizeof(FVertex)));
		E.Add(FVertexElement(0, 16, VET_Float2, 2, sizeof(FVertex)));
		Decl = RHICreateVertexDeclaration(E);
	}

	static void AddQuad(std::vector<FVertex>& V, float X0, float Y0, float X1, float Y1, FColor C, float Z = 0.5f)
	{
		// A, B, D and E are the top left, top right, bottom left and bottom right corners. Both
		// triangles share the diagonal A to E and wind clockwise on screen as long as X0 < X1 and
		// Y0 < Y1; swapping one pair reverses the winding.
		const FVertex A{X0, Y0, Z, C, 0, 0}, B{X1, Y0, Z, C, 1, 0}, D{X0, Y1, Z, C, 0, 1}, E{X1, Y1, Z, C, 1, 1};
		V.insert(V.end(), {A, B, E, A, E, D});
	}

	// Draws triangles into the bound pass with the given states.
	void Draw(FRHICommandList& RHICmdList, const std::vector<FVertex>& Vertices, FRHIBlendState* Blend,
		FRHIDepthStencilState* Depth = TStaticDepthStencilState<false, CF_Always>::GetRHI(),
		FRHIRasterizerState* Raster = TStaticRasterizerState<>::GetRHI(), FRHITexture* Tex = nullptr,
		FRHISamplerState* Sampler = nullptr)
	{
		// The list must not be empty, because a buffer of zero bytes is refused.
		FRHIResourceCreateInfo Info(TEXT("TestQuads"), Vertices.data(), uint32(Vertices.size() * sizeof(FVertex)));
		FBufferRHIRef VB = RHICreateVertexBuffer(uint32(Vertices.size() * sizeof(FVertex)), BUF_Volatile, Info);
		FGraphicsPipelineStateInitializer PSO;
		RHICmdList.ApplyCachedRenderTargets(PSO);
		PSO.BoundShaderState.VertexDeclarationRHI = Decl;
		PSO.BoundShaderState.VertexShaderRHI = VS;
		PSO.BoundShaderState.PixelShaderRHI = PS;
		PSO.BlendState = Blend;
		PSO.DepthStencilState = Depth;
		PSO.RasterizerState = Raster;
		SetGraphicsPipelineState(RHICmdList, PSO);
		const FRHITexture* Target = RHICmdList.GetRenderPassInfo().ColorRenderTargets[0].RenderTarget;
		// A depth-only pass has no colour target, so the size then comes from its depth target.
		const FIntPoint Size = Target ? Target->GetSizeXY() : RHICmdList.GetRenderPassInfo().DepthStencilRenderTarget.DepthStencilTarget->GetSizeXY();
		const FVector4f SizeValue(float(Size.X), float(Size.Y), 0.f, 0.f);
		RHICmdList.SetShaderValue(VS, FName(TEXT("TargetSize")), &SizeValue, sizeof(SizeValue));
		RHICmdList.SetShaderTexture(PS, FName(TEXT("Tex")), Tex);
		RHICmdList.SetShaderSampler(PS, FName(TEXT("TexSampler")), Sampler);
		RHICmdList.SetStreamSource(0, VB, 0);
		// Three vertices make a triangle, so one quad's six give 2; a remainder of one or two is
		// not drawn.
		RHICmdList.DrawPrimitive(0, uint32(Vertices.size() / 3), 1);
	}
};

// The flags let a test draw into the texture and then read it in a shader, as a resolve does. An
// unsupported sample count such as 3 gives an invalid reference.
inline FTextureRHIRef MakeTarget(int32 W, int32 H, EPixelFormat Format, FLinearColor Clear, int32 Samples = 1, bool bSRGB = false)
{
	return RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("TestTarget"), W, H, Format)
								.SetFlags(TexCreate_RenderTargetable | TexCreate_ShaderResource | (bSRGB ? TexCreate_SRGB : TexCreate_None))
								.SetClearValue(FClearValueBinding(Clear))
								.SetNumSamples(Samples));
}
}
