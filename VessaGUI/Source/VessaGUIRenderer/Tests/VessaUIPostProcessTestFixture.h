#pragma once
// A layer target holding a known picture, an element quad over some of its pixels and the walk
// context a post-process element is drawn with, for the post-process and backdrop tests.
#include "CoreMinimal.h"
#include "GlobalShader.h"
#include "RHICommandList.h"
#include "RenderGraphBuilder.h"
#include "RenderTargetPool.h"
#include "Templates/Function.h"
#include "VessaPostProcessProxies.h"
#include "VessaUIRenderElementContext.h"

namespace VessaUIPostProcessTest
{
inline FGlobalShaderMap* ShaderMap() { return GetGlobalShaderMap(GMaxRHIShaderPlatform); }

// Each pixel's colour by its coordinates.
using FPicture = TFunction<FLinearColor(int32, int32)>;

// A gradient that gives every pixel of a small screen its own colour.
inline FLinearColor Gradient(int32 X, int32 Y) { return FLinearColor(float(X) / 64.f, float(Y) / 64.f, 0.5f, 1.f); }

FTextureRHIRef MakeTexture(FIntPoint Size, const FPicture& Picture, EPixelFormat Format = PF_FloatRGBA, uint8 NumSamples = 1,
	const TCHAR* Name = TEXT("VessaUITestScreen"));

// The UI's plane x = 0 in the screen's pixels: local (0, x, y) lands on pixel (x, y).
FMatrix44f PixelViewProjection(FIntPoint Size);

// Sets the element's mesh and region vertices to the quad [X0, X1) × [Y0, Y1) and its pixel size.
void SetElementQuad(FVessaPostProcessRenderElementProxy& Proxy, float X0, float Y0, float X1, float Y1);

struct FScreenFixture
{
	explicit FScreenFixture(FIntPoint InSize, FPicture Picture = Gradient, uint8 NumSamples = 1);
	// The context a screen-space walk would hand the element.
	FVessaUIRenderElementContext Context(FRDGBuilder& GraphBuilder) const;
	FLinearColor Texel(int32 X, int32 Y) const { return Texture->ReadTexel(X, Y); }

	FIntPoint Size;
	FTextureRHIRef Texture;
	TRefCountPtr<IPooledRenderTarget> Pooled;
};

TArray<FString> PassNames(FRDGBuilder& GraphBuilder);
int32 CountOf(const TArray<FString>& Names, const TCHAR* Name);
// Textures the graph made under Name.
TArray<FRDGTextureRef> TexturesNamed(FRDGBuilder& GraphBuilder, const TCHAR* Name);
void ExpectNear(const FLinearColor& Actual, const FLinearColor& Expected, float Tolerance = 4e-3f);
}
