#pragma once
// The image filters the backdrop effects are made of: a six-level blur pyramid built from one
// backdrop copy, and a separable Gaussian blur of one texture in place.
#include "CoreMinimal.h"
#include "RenderGraphBuilder.h"

class FGlobalShaderMap;

// Every backdrop reads all six levels, whatever the level count it asked for.
constexpr int32 VessaUIBlurPyramidLevels = 6;

// Level 0 is the input; level k (1..LevelCount, clamped to 0..5) is the input halved k times
// and brought back up to half the input's size; levels above the count repeat its last level.
VESSAGUIRENDERER_API void AddBlurPyramid(FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap, FRDGTextureRef Input, int32 LevelCount,
	FRDGTextureRef (&OutLevels)[VessaUIBlurPyramidLevels]);

// Blurs Texture in place, horizontally into an intermediate then vertically back; the tap
// spacing in pixels is pow(clamp(Strength, 0, 1), Exponent), so a strength of 0 changes nothing.
VESSAGUIRENDERER_API void AddGaussianBlurPasses(FRDGTextureRef Texture, float Strength, float Exponent, FRDGBuilder& GraphBuilder,
	FGlobalShaderMap* ShaderMap);

// How many halvings a background blur makes of its working texture: MaxDownSampleLevel, at
// most, and none for a short side under 16 pixels.
VESSAGUIRENDERER_API int32 GetBackgroundBlurDownsampleCount(FIntPoint WorkingSize, int32 MaxDownSampleLevel);

// A background blur of Working in place: halves it as often as the strength reaches, blurs each
// smaller image and lays it back over the next larger one, then blurs Working itself.
VESSAGUIRENDERER_API void AddBackgroundBlurPasses(FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap, FRDGTextureRef Working, float BlurStrength,
	int32 MaxDownSampleLevel);
