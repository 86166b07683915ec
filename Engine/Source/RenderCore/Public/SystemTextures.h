/*
 * Declares the getters that give a graph builder black, white and depth placeholder textures,
 * reached through one global object.
 */
#pragma once
// The system's placeholder textures as graph textures.
#include "RenderGraphBuilder.h"
#include "RenderResource.h"

class FSystemTextures
{
public:
	RENDERCORE_API FRDGTextureRef GetBlackDummy(FRDGBuilder& GraphBuilder) const;
	RENDERCORE_API FRDGTextureRef GetWhiteDummy(FRDGBuilder& GraphBuilder) const;
	RENDERCORE_API FRDGTextureRef GetDepthDummy(FRDGBuilder& GraphBuilder) const;
};
RENDERCORE_API extern FSystemTextures GSystemTextures;
