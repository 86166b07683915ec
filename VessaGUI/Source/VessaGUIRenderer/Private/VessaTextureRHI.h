#pragma once
// What the render thread takes of a texture: its stable reference, which follows every re-made
// resource by itself, and the texture and sampler of its resource of the moment, which do not.
#include "Engine/Texture.h"
#include "TextureResource.h"

namespace VessaTextureRHI
{
inline FRHITexture* StableReference(UTexture* Texture)
{
	return Texture ? Texture->TextureReference.TextureReferenceRHI.GetReference() : nullptr;
}

inline FRHISamplerState* CurrentSampler(UTexture* Texture)
{
	const FTextureResource* Resource = Texture ? Texture->GetResource() : nullptr;
	return Resource ? Resource->SamplerStateRHI.GetReference() : nullptr;
}

inline FRHITexture* CurrentTexture(UTexture* Texture)
{
	const FTextureResource* Resource = Texture ? Texture->GetResource() : nullptr;
	return Resource ? Resource->TextureRHI.GetReference() : nullptr;
}
}
