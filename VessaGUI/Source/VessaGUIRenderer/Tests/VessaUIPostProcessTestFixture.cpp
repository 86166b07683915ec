/*
 * Builds the inputs that the post-process tests draw with, and the small queries they check
 * results with. A picture function becomes a texture, the texture is wrapped as a pooled layer
 * target, and a context or projection maps element coordinates straight onto its pixels. Quads
 * laid out in those same pixel units can then be compared texel by texel with the picture.
 */
#include "VessaUIPostProcessTestFixture.h"

#include <gtest/gtest.h>

namespace VessaUIPostProcessTest
{
FTextureRHIRef MakeTexture(FIntPoint Size, const FPicture& Picture, EPixelFormat Format, uint8 NumSamples, const TCHAR* Name)
{
	FTextureRHIRef Texture = RHICreateTexture(FRHITextureCreateDesc::Create2D(Name, Size.X, Size.Y, Format)
												  .SetFlags(TexCreate_RenderTargetable | TexCreate_ShaderResource)
												  .SetNumSamples(NumSamples)
												  .SetClearValue(FClearValueBinding::Black));
	// Every sample of a pixel gets the same colour, so averaging the samples of a multisampled
	// texture gives the picture back.
	for (int32 Y = 0; Y < Size.Y; ++Y)
		for (int32 X = 0; X < Size.X; ++X)
			for (int32 S = 0; S < NumSamples; ++S) Texture->WriteTexel(X, Y, Picture(X, Y), 0, 0, S);
	return Texture;
}

FMatrix44f PixelViewProjection(FIntPoint Size)
{
	// Laid out for row vectors: (0, x, y, 1) * M gives (2x / W - 1, 1 - 2y / H, 0, 1). On a 48 by
	// 40 target, (12, 10) lands at (-0.5, 0.5). Row 0 stays zero, so local x has no effect.
	FMatrix44f M;
	for (int32 R = 0; R < 4; ++R)
		for (int32 C = 0; C < 4; ++C) M.M[R][C] = 0.f;
	M.M[1][0] = 2.f / float(Size.X);
	M.M[2][1] = -2.f / float(Size.Y);
	M.M[3][0] = -1.f;
	M.M[3][1] = 1.f;
	M.M[3][3] = 1.f;
	return M;
}

void SetElementQuad(FVessaPostProcessRenderElementProxy& Proxy, float X0, float Y0, float X1, float Y1)
{
	// Top left, top right, bottom left, bottom right: the order of the quad index buffer.
	const FVector2f Corners[4] = {FVector2f(X0, Y0), FVector2f(X1, Y0), FVector2f(X0, Y1), FVector2f(X1, Y1)};
	const FVector2f UVs[4] = {FVector2f(0, 0), FVector2f(1, 0), FVector2f(0, 1), FVector2f(1, 1)};
	Proxy.MeshVertices.SetNum(4);
	Proxy.RegionVertices.SetNum(4);
	for (int32 I = 0; I < 4; ++I)
	{
		Proxy.MeshVertices[I].Position = FVector3f(0.f, Corners[I].X, Corners[I].Y);
		Proxy.MeshVertices[I].UV0 = UVs[I];
		Proxy.MeshVertices[I].UV1 = UVs[I];
		// Region vertices fill the whole clip space, UV (0, 0) at (-1, 1) and UV (1, 1) at (1,
		// -1), while Extra carries the matching local corner.
		Proxy.RegionVertices[I].Position = FVector3f(UVs[I].X * 2.f - 1.f, 1.f - UVs[I].Y * 2.f, 0.f);
		Proxy.RegionVertices[I].Extra = FVector3f(0.f, Corners[I].X, Corners[I].Y);
	}
	Proxy.PixelSize = FVector2f(X1 - X0, Y1 - Y0);
	Proxy.Bounds = FBox(FVector(0.0, X0, Y0), FVector(0.0, X1, Y1));
}

FScreenFixture::FScreenFixture(FIntPoint InSize, FPicture Picture, uint8 NumSamples)
	: Size(InSize), Texture(MakeTexture(InSize, Picture, PF_FloatRGBA, NumSamples)), Pooled(CreateRenderTarget(Texture, TEXT("VessaUITestScreen")))
{
}

FVessaUIRenderElementContext FScreenFixture::Context(FRDGBuilder& GraphBuilder) const
{
	FVessaUIRenderElementContext C;
	C.GraphBuilder = &GraphBuilder;
	C.ShaderMap = ShaderMap();
	C.LayerTarget = Pooled;
	C.ViewProjection = PixelViewProjection(Size);
	C.ViewportRect = FIntRect(0, 0, Size.X, Size.Y);
	return C;
}

TArray<FString> PassNames(FRDGBuilder& GraphBuilder)
{
	TArray<FString> Names;
	for (FRDGPass* Pass : GraphBuilder.GetPasses()) Names.Add(Pass->GetName());
	return Names;
}

int32 CountOf(const TArray<FString>& Names, const TCHAR* Name)
{
	int32 N = 0;
	for (const FString& Each : Names) N += Each == Name ? 1 : 0;
	return N;
}

TArray<FRDGTextureRef> TexturesNamed(FRDGBuilder& GraphBuilder, const TCHAR* Name)
{
	// The result is empty when nothing matches, and duplicates are kept so that tests can count
	// them.
	TArray<FRDGTextureRef> Found;
	for (FRDGTextureRef Texture : GraphBuilder.GetTextures())
		if (FString(Texture->GetName()) == Name) Found.Add(Texture);
	return Found;
}

void ExpectNear(const FLinearColor& Actual, const FLinearColor& Expected, float Tolerance)
{
	EXPECT_NEAR(Actual.R, Expected.R, Tolerance);
	EXPECT_NEAR(Actual.G, Expected.G, Tolerance);
	EXPECT_NEAR(Actual.B, Expected.B, Tolerance);
	EXPECT_NEAR(Actual.A, Expected.A, Tolerance);
}
}
