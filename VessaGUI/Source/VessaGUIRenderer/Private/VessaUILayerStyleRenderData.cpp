/*
 * Keeps, for each of two patterns, the texture to bind and a stable reference that tells which
 * texture it came from, so that a replaced texture can be matched and picked up without touching
 * the other pattern.
 */
#include "VessaUILayerStyleRenderData.h"

#include "VessaTextureRHI.h"

void FVessaUILayerStyleRenderData::UpdateRenderResources(UTexture* InPattern0, UTexture* InPattern1) const
{
	Pattern0 = VessaTextureRHI::CurrentTexture(InPattern0);
	Pattern1 = VessaTextureRHI::CurrentTexture(InPattern1);
	PatternReference0 = VessaTextureRHI::StableReference(InPattern0);
	PatternReference1 = VessaTextureRHI::StableReference(InPattern1);
}

bool FVessaUILayerStyleRenderData::RefreshReplacedTexture(UTexture* Texture) const
{
	FRHITexture* Reference = VessaTextureRHI::StableReference(Texture);
	if (!Reference) return false;
	bool bTaken = false;
	if (PatternReference0.GetReference() == Reference)
	{
		Pattern0 = VessaTextureRHI::CurrentTexture(Texture);
		bTaken = true;
	}
	// Not an else, since one texture may fill both patterns.
	if (PatternReference1.GetReference() == Reference)
	{
		Pattern1 = VessaTextureRHI::CurrentTexture(Texture);
		bTaken = true;
	}
	return bTaken;
}
